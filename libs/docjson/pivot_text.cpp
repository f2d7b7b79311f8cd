/*
 * Streams a pivot table to a JsonWriter as one object, writing each key and its value in turn. The
 * table writer hands its rows, columns, values, filters and calculated fields to the smaller
 * writers below, which each emit one complete object per list element. Enum values are written as
 * names from the tables that pivot_reader.cpp also uses, so a change to those tables affects both
 * directions.
 */
#include "docjson/pivot_text.h"

#include "core/value_json.h"
#include "docjson/names.h"
#include "docjson/writer.h"

namespace docjson {

// Keys are written in the order of the field numbers in pivot_table_deserialize, from id as 0 to
// values_position as 18. No field is skipped when it holds its default.
void pivot_table_serialize(const model::PivotTable& pivot, core::JsonWriter& w) {
  w.begin_object();
  write_json_u32_field(w, "id", pivot.id);
  write_json_string_field(w, "name", pivot.name);
  write_json_string_field(w, "source", pivot.source);
  // The key has to be written immediately before its value, since cell_ref_serialize is given only
  // the writer and the anchor.
  w.key("anchor");
  core::cell_ref_serialize(w, pivot.anchor);
  write_json_list_field(w, "rows", pivot.rows, pivot_field_serialize);
  write_json_list_field(w, "columns", pivot.columns, pivot_field_serialize);
  write_json_list_field(w, "values", pivot.values, pivot_value_serialize);
  write_json_list_field(w, "filters", pivot.filters, pivot_filter_serialize);
  write_json_variant_field(w, "layout", kPivotLayoutNames, pivot.layout);
  write_json_bool_field(w, "grand_totals_rows", pivot.grand_totals_rows);
  write_json_bool_field(w, "grand_totals_cols", pivot.grand_totals_cols);
  write_json_bool_field(w, "subtotals", pivot.subtotals);
  write_json_bool_field(w, "subtotals_top", pivot.subtotals_top);
  write_json_string_field(w, "style", pivot.style);
  write_json_bool_field(w, "show_headers", pivot.show_headers);
  w.key("last_range");
  // The key is already out at this point, so a missing range must still write a value, here null.
  if (pivot.last_range) {
    core::range_ref_serialize(w, *pivot.last_range);
  } else {
    w.null();
  }
  write_json_list_field(w, "calculated_fields", pivot.calculated_fields, pivot_calc_field_serialize);
  write_json_bool_field(w, "values_on_rows", pivot.values_on_rows);
  write_optional_u64_field(w, "values_position", pivot.values_position);
  w.end_object();
}

// Serves both rows and columns, so a change here alters both lists.
void pivot_field_serialize(const model::PivotField& field, core::JsonWriter& w) {
  w.begin_object();
  write_json_string_field(w, "source_col", field.source_col);
  write_json_variant_field(w, "sort", kSortOrderNames, field.sort);
  write_json_variant_field(w, "date_group", kDateGroupNames, field.date_group);
  w.key("collapsed_items");
  write_json_string_list(w, field.collapsed_items);
  w.end_object();
}

void pivot_value_serialize(const model::PivotValue& value, core::JsonWriter& w) {
  w.begin_object();
  write_json_string_field(w, "source_col", value.source_col);
  write_json_variant_field(w, "func", kAggFuncNames, value.func);
  write_json_string_field(w, "name", value.name);
  write_json_variant_field(w, "show_as", kShowAsNames, value.show_as);
  write_optional_string_field(w, "number_format", value.number_format);
  w.end_object();
}

void pivot_filter_serialize(const model::PivotFilter& filter, core::JsonWriter& w) {
  w.begin_object();
  write_json_string_field(w, "source_col", filter.source_col);
  w.key("selected");
  // A selection that exists but is empty takes the list path; only a missing one becomes null.
  if (filter.selected) {
    write_json_string_list(w, *filter.selected);
  } else {
    w.null();
  }
  w.end_object();
}

void pivot_calc_field_serialize(const model::PivotCalcField& field, core::JsonWriter& w) {
  w.begin_object();
  write_json_string_field(w, "name", field.name);
  write_json_string_field(w, "formula", field.formula);
  w.end_object();
}

}  // namespace docjson
