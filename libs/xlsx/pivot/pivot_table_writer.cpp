/*
 * Produces the XML text of one pivot table part from a model table and the cache fields already
 * prepared for it. derive first turns the model's names into cache field indexes and decides what
 * stands on rows, columns, pages and values; the write functions then only format that result.
 * Every reference in the output is a position in the pivotFields list, so that list has to follow
 * the order of the cache fields exactly. pivot_table_part_xml joins the pieces in the order that
 * the SpreadsheetML schema requires.
 */
#include "xlsx/pivot/pivot_table_writer.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "core/cell_ref.h"
#include "core/text_space.h"
#include "package/xml/xml_write.h"
#include "pivot/field_names.h"
#include "xlsx/package_names.h"
#include "xlsx/part_xml.h"
#include "xlsx/pivot/func_display_names.h"

namespace xlsx {
namespace {

using model::PivotFilter;
using model::PivotLayout;
using model::PivotTable;
using model::ShowAs;

// Spreadsheet programs recognise the rank extension by this namespace and the URI below, so both
// must stay exactly as written.
constexpr std::string_view kX14MainNs = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
constexpr std::string_view kRankExtUri = "{E15A36E0-9728-4e99-A89B-3F7291B0FE68}";

// Indexed by the numeric value of AggFunc, so the order must follow the enum.
constexpr std::string_view kSubtotalNames[] = {"sum",       "count",  "average", "max", "min", "product",
                                               "countNums", "stdDev", "stdDevp", "var", "varp"};

bool contains(const std::vector<uint32_t>& list, uint32_t i) {
  return std::find(list.begin(), list.end(), i) != list.end();
}

bool contains_label(const std::vector<std::string>& labels, std::string_view label) {
  return std::any_of(labels.begin(), labels.end(),
                     [&](const std::string& l) { return pivot::field_names_equal(l, label); });
}

// The numbers are cache field indexes and the pointers refer into the PivotTable passed to derive,
// which must outlive this struct. hidden holds axis filters as well as page filters, since either
// can hide items.
struct Derived {
  std::vector<uint32_t> rows, cols;
  std::vector<std::pair<uint32_t, const PivotFilter*>> pages;
  std::map<uint32_t, const PivotFilter*> hidden;
  std::vector<std::pair<uint32_t, const model::PivotValue*>> values;
  bool values_in_rows = false;
  bool values_in_cols = false;
  size_t values_position = 0;
  // Field index -> the axis field mapped to it (first in axis order).
  std::map<uint32_t, const model::PivotField*> axis_field;
};

Derived derive(const PivotPartInput& in) {
  const PivotTable& t = *in.table;
  const std::vector<WrittenCacheField>& fields = *in.fields;
  Derived d;
  auto mapped = [&](size_t k) -> std::optional<uint32_t> {
    // axis_mapping lists the row fields first and then the columns: with two row fields, the first
    // column is entry 2. Entries past the end count as unmapped.
    return k < in.axis_mapping.size() ? in.axis_mapping[k] : std::nullopt;
  };
  // A field stands on the axes once: a second use (two model fields on one
  // cache field) would make the part invalid.
  std::vector<size_t> row_positions;  // the model row field each written one comes from
  // emplace reports false for an index already in the map, which skips the repeat and keeps the
  // first field. The map is shared with the column loop, so a field on the rows is not written on
  // the columns too.
  for (size_t k = 0; k < t.rows.size(); ++k)
    if (auto i = mapped(k); i && d.axis_field.emplace(*i, &t.rows[k]).second) {
      d.rows.push_back(*i);
      row_positions.push_back(k);
    }
  for (size_t k = 0; k < t.columns.size(); ++k)
    if (auto i = mapped(t.rows.size() + k); i && d.axis_field.emplace(*i, &t.columns[k]).second)
      d.cols.push_back(*i);

  for (const PivotFilter& filter : t.filters) {
    // The outer optional tells whether the filter's column is on this axis, the inner one whether
    // that axis field has a cache field. They must stay separate: a column on an axis without a
    // cache field drops its filter, and does not turn it into a page filter.
    auto on_axis = [&](const std::vector<model::PivotField>& axis,
                       size_t offset) -> std::optional<std::optional<uint32_t>> {
      for (size_t k = 0; k < axis.size(); ++k)
        if (pivot::field_names_equal(axis[k].source_col, filter.source_col)) return mapped(offset + k);
      return std::nullopt;
    };
    auto row = on_axis(t.rows, 0);
    auto axis = row ? row : on_axis(t.columns, t.rows.size());
    if (axis) {
      if (*axis) d.hidden[**axis] = &filter;
      continue;
    }
    auto i = source_field_named(fields, filter.source_col);
    if (!i) continue;
    // The first page filter for a field wins, as a field can be a page only once.
    if (std::any_of(d.pages.begin(), d.pages.end(), [&](const auto& p) { return p.first == *i; })) continue;
    d.pages.emplace_back(*i, &filter);
    d.hidden[*i] = &filter;
  }

  for (const model::PivotValue& value : t.values) {
    // Source columns are tried before calculated fields of the same name. A value that matches
    // neither is left out, which also lowers the count tested below.
    std::optional<uint32_t> i = source_field_named(fields, value.source_col);
    for (uint32_t j = 0; !i && j < fields.size(); ++j)
      if (fields[j].formula && pivot::field_names_equal(fields[j].name, value.source_col)) i = j;
    if (i) d.values.emplace_back(*i, &value);
  }

  // The values pseudo-field is placed only when there are at least two values to tell apart.
  if (d.values.size() >= 2) {
    d.values_in_rows = t.values_on_rows;
    d.values_in_cols = !t.values_on_rows;
    if (t.values_on_rows) {
      if (t.values_position) {
        // Converts a position among the model's rows into one among the written rows. If the
        // second of three rows was not written, row_positions is {0, 2}, and a model position of 2
        // becomes 1.
        d.values_position = size_t(std::count_if(row_positions.begin(), row_positions.end(),
                                                 [&](size_t k) { return k < *t.values_position; }));
      } else {
        d.values_position = d.rows.size();
      }
    } else {
      d.values_position = d.cols.size();
    }
  }
  return d;
}

// Items of field i to hide: those not selected, unless that hides all of them.
std::vector<bool> hidden_items(const Derived& d, uint32_t i, const std::vector<std::string>& items) {
  std::vector<bool> hidden(items.size(), false);
  auto it = d.hidden.find(i);
  if (it == d.hidden.end() || !it->second->selected) return hidden;
  const std::vector<std::string>& selected = *it->second->selected;
  const bool page = std::any_of(d.pages.begin(), d.pages.end(), [&](const auto& p) { return p.first == i; });
  // A single choice on a page field is written as the item attribute of its pageField, so no item
  // is flagged here.
  if (page && selected.size() == 1) return hidden;
  size_t count = 0;
  for (size_t j = 0; j < items.size(); ++j) {
    // The result runs parallel to items. With items East and West, selecting East and an unknown
    // label hides West; selecting only the unknown label would hide both, so the flags are cleared
    // below.
    hidden[j] = !contains_label(selected, items[j]);
    count += hidden[j];
  }
  if (count == items.size()) std::fill(hidden.begin(), hidden.end(), false);
  return hidden;
}

void write_pivot_fields(std::string& out, const PivotTable& t, const std::vector<WrittenCacheField>& fields,
                        const Derived& d) {
  // Writes an entry for each cache field, used or not, because axis, page and data elements refer
  // to fields by their position in this list.
  out += fmt::format("<pivotFields count=\"{}\">", fields.size());
  for (uint32_t i = 0; i < fields.size(); ++i) {
    const WrittenCacheField& field = fields[i];
    const bool page =
        std::any_of(d.pages.begin(), d.pages.end(), [&](const auto& p) { return p.first == i; });
    out += "<pivotField";
    if (contains(d.rows, i)) {
      out += " axis=\"axisRow\"";
    } else if (contains(d.cols, i)) {
      out += " axis=\"axisCol\"";
    } else if (page) {
      out += " axis=\"axisPage\"";
    }
    // Separate from the axis choice above: a field can stand on an axis and be summarised as a
    // value at once.
    if (std::any_of(d.values.begin(), d.values.end(), [&](const auto& v) { return v.first == i; }))
      out += " dataField=\"1\"";
    if (field.formula) out += " dragToRow=\"0\" dragToCol=\"0\" dragToPage=\"0\"";
    if (t.layout == PivotLayout::Outline) out += " compact=\"0\"";
    if (t.layout == PivotLayout::Tabular) out += " compact=\"0\" outline=\"0\"";
    if (field.grouping) out += " numFmtId=\"14\"";
    auto axis_field = d.axis_field.find(i);
    const model::PivotField* on_axis = axis_field == d.axis_field.end() ? nullptr : axis_field->second;
    // Only axis and page fields carry an item list; the others get an empty one and are closed as
    // a single element below.
    const std::vector<std::string> items =
        on_axis || page ? written_field_items(field) : std::vector<std::string>();
    const std::vector<bool> hidden = hidden_items(d, i, items);
    // Hidden items on a page field mean that several were chosen, which needs this attribute.
    if (page && std::find(hidden.begin(), hidden.end(), true) != hidden.end())
      out += " multipleItemSelectionAllowed=\"1\"";
    out += " showAll=\"0\"";
    if (on_axis && on_axis->sort == model::SortOrder::Asc) out += " sortType=\"ascending\"";
    if (on_axis && on_axis->sort == model::SortOrder::Desc) out += " sortType=\"descending\"";
    if (!t.subtotals) out += " defaultSubtotal=\"0\"";
    if (!t.subtotals_top) out += " subtotalTop=\"0\"";
    if (!on_axis && !page) {
      out += "/>";
      continue;
    }
    // The count has to include the default subtotal item added after the loop: three items with
    // subtotals on give 4.
    out += fmt::format("><items count=\"{}\">", items.size() + (t.subtotals ? 1 : 0));
    for (size_t j = 0; j < items.size(); ++j) {
      out += fmt::format("<item x=\"{}\"", j);
      if (hidden[j]) out += " h=\"1\"";
      if (on_axis && contains_label(on_axis->collapsed_items, items[j])) out += " sd=\"0\"";
      out += "/>";
    }
    if (t.subtotals) out += "<item t=\"default\"/>";
    out += "</items></pivotField>";
  }
  out += "</pivotFields>";
}

void write_data_fields(std::string& out, const std::vector<WrittenCacheField>& fields, const Derived& d,
                       NumberFormatId number_format_id) {
  if (d.values.empty()) return;
  out += fmt::format("<dataFields count=\"{}\">", d.values.size());
  // Running totals and ranks need a field to run along: the first row field, else the first column
  // field, else 0.
  const uint32_t base = !d.rows.empty() ? d.rows.front() : !d.cols.empty() ? d.cols.front() : 0;
  std::vector<std::string> names;
  for (const auto& [i, value] : d.values) {
    const std::string base_name =
        core::trim_white_space(value->name).empty()
            ? fmt::format("{} of {}", kFuncDisplayNames[size_t(value->func)], fields[i].name)
            : value->name;
    std::string name = base_name;
    // Data field names must differ within a table, so repeats get a number starting at 2: a second
    // "Total" becomes "Total2" and a third "Total3".
    for (int counter = 2; contains_label(names, name); ++counter)
      name = fmt::format("{}{}", base_name, counter);
    names.push_back(name);
    out += fmt::format("<dataField name=\"{}\" fld=\"{}\"", xml_escape_attr(name), i);
    // Sum is the default of the attribute and can be left out.
    if (value->func != model::AggFunc::Sum)
      out += fmt::format(" subtotal=\"{}\"", kSubtotalNames[size_t(value->func)]);
    switch (value->show_as) {
      case ShowAs::Normal:
        out += " baseField=\"0\" baseItem=\"0\"";
        break;
      case ShowAs::PercentOfGrandTotal:
        out += " showDataAs=\"percentOfTotal\" baseField=\"0\" baseItem=\"0\"";
        break;
      case ShowAs::PercentOfColumnTotal:
        out += " showDataAs=\"percentOfCol\" baseField=\"0\" baseItem=\"0\"";
        break;
      case ShowAs::PercentOfRowTotal:
        out += " showDataAs=\"percentOfRow\" baseField=\"0\" baseItem=\"0\"";
        break;
      case ShowAs::RunningTotal:
        out += fmt::format(" showDataAs=\"runTotal\" baseField=\"{}\" baseItem=\"0\"", base);
        break;
      case ShowAs::Rank:
        // No showDataAs is written for rank; the mode itself goes into the extension list below,
        // while the base field stays on the main element.
        out += fmt::format(" baseField=\"{}\" baseItem=\"0\"", base);
        break;
    }
    // If no id is given for the code, the attribute is omitted and the value has no format of its
    // own.
    if (value->number_format)
      if (auto id = number_format_id(*value->number_format)) out += fmt::format(" numFmtId=\"{}\"", *id);
    if (value->show_as == ShowAs::Rank) {
      out += fmt::format(
          "><extLst><ext uri=\"{}\" xmlns:x14=\"{}\"><x14:dataField "
          "pivotShowAs=\"rankDescending\"/></ext></extLst>"
          "</dataField>",
          kRankExtUri, kX14MainNs);
    } else {
      out += "/>";
    }
  }
  out += "</dataFields>";
}

}  // namespace

// Writes nothing for an empty axis. The values pseudo-field goes before the index at its position:
// indexes 4 and 7 with position 1 give 4, -2, 7. A position at or past the end, or an axis with no
// other field, puts it last.
void write_axis_fields(std::string& out, std::string_view element, const std::vector<uint32_t>& indexes,
                       bool values_here, size_t values_position) {
  const size_t count = indexes.size() + (values_here ? 1 : 0);
  if (count == 0) return;
  out += fmt::format("<{} count=\"{}\">", element, count);
  for (size_t k = 0; k < indexes.size(); ++k) {
    if (values_here && k == values_position) out += "<field x=\"-2\"/>";
    out += fmt::format("<field x=\"{}\"/>", indexes[k]);
  }
  if (values_here && values_position >= indexes.size()) out += "<field x=\"-2\"/>";
  out += fmt::format("</{}>", element);
}

std::string pivot_table_part_xml(const PivotPartInput& input, NumberFormatId number_format_id) {
  const PivotTable& t = *input.table;
  const std::vector<WrittenCacheField>& fields = *input.fields;
  const Derived d = derive(input);

  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  const std::string name =
      core::trim_white_space(t.name).empty() ? fmt::format("PivotTable{}", input.pivot_index + 1) : t.name;
  out += fmt::format("<pivotTableDefinition xmlns=\"{}\" name=\"{}\" cacheId=\"{}\"", kSpreadsheetMainNs,
                     xml_escape_attr(name), input.cache_id);
  out +=
      " applyNumberFormats=\"0\" applyBorderFormats=\"0\" applyFontFormats=\"0\" applyPatternFormats=\"0\" "
      "applyAlignmentFormats=\"0\" applyWidthHeightFormats=\"1\" dataCaption=\"Values\" updatedVersion=\"6\" "
      "minRefreshableVersion=\"3\" useAutoFormatting=\"1\" itemPrintTitles=\"1\" createdVersion=\"6\" "
      "indent=\"0\"";
  // The layout is stated here for the table and again on each pivotField; the reader goes by the
  // field on an axis and uses these attributes only when there is none.
  switch (t.layout) {
    case PivotLayout::Compact:
      out += " outline=\"1\" outlineData=\"1\"";
      break;
    case PivotLayout::Outline:
      out += " compact=\"0\" compactData=\"0\" outline=\"1\" outlineData=\"1\"";
      break;
    case PivotLayout::Tabular:
      out += " compact=\"0\" compactData=\"0\"";
      break;
  }
  // Written even for a single value, where no -2 entry exists, so the reader can still recover the
  // placement.
  if (t.values_on_rows) out += " dataOnRows=\"1\"";
  if (!t.show_headers) out += " showHeaders=\"0\"";
  // Swapped names on purpose: see the reader.
  if (!t.grand_totals_cols) out += " rowGrandTotals=\"0\"";
  if (!t.grand_totals_rows) out += " colGrandTotals=\"0\"";
  out += " multipleFieldFilters=\"0\">";

  core::RangeRef location{t.anchor, t.anchor};
  if (t.last_range) {
    // The range starts at the anchor, not at last_range.start, which the reader moves up over the
    // page filters. Taking the maximum keeps the end from falling before the start; without a
    // last_range the location is one cell.
    location.end.row = std::max(t.anchor.row, t.last_range->end.row);
    location.end.col = std::max(t.anchor.col, t.last_range->end.col);
  }
  // Counted from the top of the location: 1 without column fields, otherwise one row per column
  // field, one for the header and one more for the values. Two column fields with values beside
  // them give 4.
  const size_t first_data_row = d.cols.empty() ? 1 : d.cols.size() + 1 + (d.values_in_cols ? 1 : 0);
  const size_t k = d.rows.size() + (d.values_in_rows ? 1 : 0);
  // Compact puts the row fields into one column, while the other layouts use one column each, plus
  // one for values on rows: two row fields with values give 3. It is 0 only when both axes are
  // empty.
  const size_t first_data_col = k == 0 && d.cols.empty()           ? 0
                                : t.layout == PivotLayout::Compact ? 1
                                                                   : std::max<size_t>(k, 1);
  // A single cell is written as "A3" and not as "A3:A3".
  const std::string ref =
      location.start == location.end ? core::cell_ref_text(location.start) : core::range_ref_text(location);
  out += fmt::format("<location ref=\"{}\" firstHeaderRow=\"1\" firstDataRow=\"{}\" firstDataCol=\"{}\"", ref,
                     first_data_row, first_data_col);
  if (!d.pages.empty()) out += fmt::format(" rowPageCount=\"{}\" colPageCount=\"1\"", d.pages.size());
  out += "/>";

  // The schema fixes the order of these elements, so new ones cannot simply be added at the end.
  write_pivot_fields(out, t, fields, d);
  write_axis_fields(out, "rowFields", d.rows, d.values_in_rows, d.values_position);
  write_axis_fields(out, "colFields", d.cols, d.values_in_cols, d.values_position);

  if (!d.pages.empty()) {
    out += fmt::format("<pageFields count=\"{}\">", d.pages.size());
    for (const auto& [i, filter] : d.pages) {
      out += fmt::format("<pageField fld=\"{}\"", i);
      // Counterpart of the early return in hidden_items: the one chosen label is given by its
      // position in the item list. If no item matches, the attribute is left out and the page
      // shows all items.
      if (filter->selected && filter->selected->size() == 1) {
        const std::vector<std::string> items = written_field_items(fields[i]);
        for (size_t j = 0; j < items.size(); ++j) {
          if (pivot::field_names_equal(items[j], filter->selected->front())) {
            out += fmt::format(" item=\"{}\"", j);
            break;
          }
        }
      }
      out += " hier=\"-1\"/>";
    }
    out += "</pageFields>";
  }

  write_data_fields(out, fields, d, number_format_id);

  out += "<pivotTableStyleInfo";
  if (!t.style.empty()) out += fmt::format(" name=\"{}\"", xml_escape_attr(t.style));
  out +=
      " showRowHeaders=\"1\" showColHeaders=\"1\" showRowStripes=\"0\" showColStripes=\"0\" "
      "showLastColumn=\"1\"/></pivotTableDefinition>";
  return out;
}

}  // namespace xlsx
