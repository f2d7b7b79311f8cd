/*
 * Writes tables, columns, autofilters, slicers and filter criteria to a JsonWriter in the form the
 * table reader takes back. Each function writes one complete value, and its caller puts the key or
 * the array element in front of it. A table and an autofilter both hand their filters to
 * column_filter_list_serialize, which calls filter_criterion_serialize for each entry. Styles and
 * colours inside them go through the style functions, so they look the same here as in the style
 * table.
 */
#include "docjson/table_text.h"

#include <variant>

#include "core/value_json.h"
#include "docjson/drawing_text.h"
#include "docjson/names.h"
#include "docjson/style_text.h"
#include "docjson/writer.h"

namespace docjson {

void table_serialize(const model::Table& table, core::JsonWriter& w) {
  w.begin_object();
  write_json_u32_field(w, "id", table.id);
  write_json_string_field(w, "name", table.name);
  // range_ref_serialize writes only a value, so the key has to be written first. The field helpers
  // around it write both.
  w.key("range");
  core::range_ref_serialize(w, table.range);
  write_json_bool_field(w, "header_row", table.header_row);
  write_json_bool_field(w, "totals_row", table.totals_row);
  // table_column_serialize is passed as the function that writes one element, which fixes its
  // argument order: value, then writer.
  write_json_list_field(w, "columns", table.columns, table_column_serialize);
  write_json_string_field(w, "style", table.style);
  write_json_bool_field(w, "banded_rows", table.banded_rows);
  write_json_bool_field(w, "banded_cols", table.banded_cols);
  write_json_bool_field(w, "first_col", table.first_col);
  write_json_bool_field(w, "last_col", table.last_col);
  write_json_bool_field(w, "filter_button", table.filter_button);
  w.key("filter");
  column_filter_list_serialize(table.filter, w);
  write_optional_string_field(w, "table_type", table.table_type);
  write_optional_u32_field(w, "connection_id", table.connection_id);
  // A table without this style still gets the key, with null as its value.
  write_optional_record_field(w, "header_style", table.header_style, style_serialize);
  write_optional_record_field(w, "data_style", table.data_style, style_serialize);
  w.end_object();
}

void table_column_serialize(const model::TableColumn& column, core::JsonWriter& w) {
  w.begin_object();
  write_json_string_field(w, "name", column.name);
  write_json_variant_field(w, "totals", kTotalsFunctionNames, column.totals);
  write_optional_string_field(w, "totals_label", column.totals_label);
  write_optional_string_field(w, "formula", column.formula);
  write_optional_string_field(w, "unique_name", column.unique_name);
  write_optional_record_field(w, "xml", column.xml, xml_column_pr_serialize);
  write_optional_u32_field(w, "query_field_id", column.query_field_id);
  write_optional_record_field(w, "data_style", column.data_style, style_serialize);
  write_json_bool_field(w, "filter_button_hidden", column.filter_button_hidden);
  w.end_object();
}

void xml_column_pr_serialize(const model::XmlColumnPr& xml, core::JsonWriter& w) {
  w.begin_object();
  write_json_u32_field(w, "map_id", xml.map_id);
  write_json_string_field(w, "xpath", xml.xpath);
  write_json_string_field(w, "data_type", xml.data_type);
  write_json_bool_field(w, "denormalized", xml.denormalized);
  w.end_object();
}

void auto_filter_serialize(const model::AutoFilter& filter, core::JsonWriter& w) {
  w.begin_object();
  w.key("range");
  core::range_ref_serialize(w, filter.range);
  w.key("criteria");
  column_filter_list_serialize(filter.criteria, w);
  w.end_object();
}

void slicer_serialize(const model::Slicer& slicer, core::JsonWriter& w) {
  w.begin_object();
  write_json_u32_field(w, "id", slicer.id);
  write_json_string_field(w, "table", slicer.table);
  write_json_string_field(w, "column", slicer.column);
  write_json_string_field(w, "caption", slicer.caption);
  w.key("anchor");
  anchor_serialize(slicer.anchor, w);
  w.key("selected");
  // Tested before it is dereferenced, since reading an empty optional is undefined behaviour. A
  // present but empty list is written as a list, not as null, which keeps the two cases apart when
  // read back.
  if (slicer.selected) {
    write_json_string_list(w, *slicer.selected);
  } else {
    w.null();
  }
  write_json_u32_field(w, "columns", slicer.columns);
  w.end_object();
}

void filter_criterion_serialize(const model::FilterCriterion& criterion, core::JsonWriter& w) {
  using C = model::FilterCriterion;
  // Opens a one-key object named after the variant held. The name is looked up by the variant's
  // index, so kFilterCriterionNames must list the names in the order of the alternatives of form.
  // The object stays open until the end_object after the visit.
  open_variant(w, kFilterCriterionNames[criterion.form.index()]);
  std::visit(
      [&](const auto& form) {
        using T = std::decay_t<decltype(form)>;
        // The branch is chosen at compile time for each alternative, so each one uses only the
        // members its own type has. T has its const and reference removed by decay_t; without that
        // no comparison would match.
        if constexpr (std::is_same_v<T, C::Values>) {
          w.begin_object();
          w.key("values");
          write_json_string_list(w, form.values);
          write_json_bool_field(w, "blanks", form.blanks);
          w.end_object();
        } else if constexpr (std::is_same_v<T, C::Custom>) {
          w.begin_object();
          w.key("a");
          write_json_string_pair(w, form.a);
          w.key("b");
          // The key is written either way, with null when there is no second condition.
          if (form.b) {
            write_json_string_pair(w, *form.b);
          } else {
            w.null();
          }
          write_json_bool_field(w, "and", form.and_);
          w.end_object();
        } else if constexpr (std::is_same_v<T, C::Top10>) {
          w.begin_object();
          write_json_bool_field(w, "bottom", form.bottom);
          write_json_bool_field(w, "percent", form.percent);
          write_json_u32_field(w, "count", form.count);
          w.end_object();
        } else if constexpr (std::is_same_v<T, C::AboveAverage>) {
          w.boolean(form.above);
        } else if constexpr (std::is_same_v<T, C::FillColor> || std::is_same_v<T, C::FontColor>) {
          // Both kinds have the same payload; the variant name already written tells them apart.
          color_serialize(form.color, w);
        } else {
          // Icon is what remains. A new alternative without a branch of its own would land here,
          // and compile only if it had set and id.
          w.begin_object();
          write_json_string_field(w, "set", form.set);
          write_optional_u32_field(w, "id", form.id);
          w.end_object();
        }
      },
      criterion.form);
  // Closes the object from open_variant; the branches close only what they open themselves.
  w.end_object();
}

void column_filter_list_serialize(std::span<const model::ColumnFilter> filters, core::JsonWriter& w) {
  w.begin_array();
  for (const auto& [column, criterion] : filters) {
    // element() is called for the entry and again for each of its two items. One filter on column
    // 2 gives [[2, criterion]], and an empty list gives [].
    w.element();
    w.begin_array();
    w.element();
    w.u64(column);
    w.element();
    filter_criterion_serialize(criterion, w);
    w.end_array();
  }
  w.end_array();
}

}  // namespace docjson
