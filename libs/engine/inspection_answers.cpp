/*
 * Turns parts of a workbook, and the store of scripts, into JSON answers. The work is read-only:
 * each function takes const references and returns a newly built value. The list functions walk a
 * collection and hand each item to the matching entry function, while the sheet summary gathers
 * charts, tables and merges through the helpers in the unnamed namespace. A missing optional part
 * is written as null rather than left out, so the set of keys stays the same from answer to
 * answer.
 */
#include "engine/inspection_answers.h"

#include <cmath>
#include <string>

#include "calc/eval_formula.h"
#include "core/cell_ref.h"
#include "engine/chart_helpers.h"
#include "model/sheet_cells.h"

namespace engine {

namespace {

// ---- Pieces the inspection commands share -------------------------------------
// The inspection commands build these same forms; one copy should serve both.

nlohmann::json value_json(const core::Value& value) {
  // Maps a calculated value to the nearest JSON form. Errors become an object with an "error" key,
  // so the text of an error can be told apart from a cell that merely holds the same text.
  switch (value.kind()) {
    case core::ValueKind::Empty:
      return nullptr;
    case core::ValueKind::Number:
      // JSON has no form for infinity or NaN, so both become null, the same as an empty value.
      return std::isfinite(value.as_number()) ? nlohmann::json(value.as_number()) : nlohmann::json();
    case core::ValueKind::Text:
      return std::string(value.as_text());
    case core::ValueKind::Bool:
      return value.as_bool();
    case core::ValueKind::Error:
      return {{"error", core::error_display_text(value.as_error())}};
    // Arrays become a list of rows, each element converted by these same rules: 2 rows by 3
    // columns gives [[a,b,c],[d,e,f]], and a single element still gives [[a]].
    case core::ValueKind::Array: {
      const core::Array& array = value.as_array();
      nlohmann::json rows = nlohmann::json::array();
      for (uint64_t r = 0; r < array.rows; ++r) {
        nlohmann::json row = nlohmann::json::array();
        for (uint64_t c = 0; c < array.cols; ++c) row.push_back(value_json(array.at(r, c)));
        rows.push_back(std::move(row));
      }
      return rows;
    }
  }
  return nullptr;
}

std::string_view chart_kind_text(model::ChartKind kind) {
  // Indexed by the enum's numeric value, so the order here must match the declaration of
  // ChartKind. A kind inserted in the middle of the enum without a name at the same place here
  // would shift every later label.
  static constexpr std::string_view kNames[] = {
      "ColumnClustered", "ColumnStacked", "ColumnStacked100", "BarClustered", "BarStacked",
      "BarStacked100",   "Line",          "LineMarkers",      "LineStacked",  "Pie",
      "Doughnut",        "Area",          "AreaStacked",      "Scatter",      "ScatterLines",
      "Bubble",          "Radar",         "Histogram",        "Waterfall",    "Funnel",
      "Treemap",         "Sunburst",      "BoxWhisker",       "Stock",        "Combo"};
  const size_t index = size_t(kind);
  // The 25 names cover indexes 0 to 24; a value beyond them reads as the first name instead of
  // running past the table.
  return index < std::size(kNames) ? kNames[index] : kNames[0];
}

nlohmann::json chart_json(const model::Chart& chart) {
  nlohmann::json trendlines = nlohmann::json::array();
  // Trendlines of all series go into one flat list, in series order, so the answer does not tell
  // which series owns which.
  for (const model::Series& series : chart.series)
    for (const model::Trendline& trend : series.trendlines)
      trendlines.push_back(trend_kind_label(trend.kind));
  // "series" is only a count. An absent title is null, while a title that is present but empty
  // stays an empty string.
  return {{"at", core::cell_ref_text(chart.anchor.cell)},
          {"id", chart.id},
          {"kind", chart_kind_text(chart.kind)},
          {"series", chart.series.size()},
          {"title", chart.title ? nlohmann::json(*chart.title) : nlohmann::json()},
          {"trendlines", std::move(trendlines)}};
}

nlohmann::json table_json(const model::Table& table) {
  nlohmann::json columns = nlohmann::json::array();
  for (const model::TableColumn& column : table.columns) columns.push_back(column.name);
  return {{"columns", std::move(columns)},
          {"name", table.name},
          {"range", core::range_ref_text(table.range)},
          {"style", table.style},
          {"totals", table.totals_row}};
}

std::string_view visibility_text(model::Visibility visibility) {
  switch (visibility) {
    case model::Visibility::Visible:
      return "Visible";
    case model::Visibility::Hidden:
      return "Hidden";
    case model::Visibility::VeryHidden:
      return "VeryHidden";
  }
  // Reached only by a value outside the three enumerators.
  return "Visible";
}

nlohmann::json optional_range_json(const std::optional<core::RangeRef>& range) {
  return range ? nlohmann::json(core::range_ref_text(*range)) : nlohmann::json();
}

}  // namespace

// Null has two causes: the sheet has no tab color, or the color gives no hex text. The theme is
// dereferenced only once a color is known to exist, and must then be set.
nlohmann::json tab_color_json(const model::Workbook& wb, const model::Sheet& sheet) {
  if (!sheet.tab_color) return nullptr;
  const std::optional<std::string> hex = model::color_to_hex(*sheet.tab_color, *wb.theme);
  return hex ? nlohmann::json(*hex) : nlohmann::json();
}

// Charts, tables and merges are described one by one; comments, images, shapes, validations and
// conditional formats are given as counts only.
nlohmann::json sheet_summary_json(const model::Workbook& wb, const model::Sheet& sheet) {
  nlohmann::json charts = nlohmann::json::array();
  for (const model::Chart& chart : sheet.charts) charts.push_back(chart_json(chart));
  nlohmann::json tables = nlohmann::json::array();
  for (const model::Table& table : sheet.tables) tables.push_back(table_json(table));
  nlohmann::json merges = nlohmann::json::array();
  for (const core::RangeRef& merge : sheet.merges) merges.push_back(core::range_ref_text(merge));
  nlohmann::json freeze = nullptr;
  if (sheet.freeze) freeze = nlohmann::json::array({sheet.freeze->first, sheet.freeze->second});

  return {{"autofilter", sheet.autofilter ? nlohmann::json(core::range_ref_text(sheet.autofilter->range))
                                          : nlohmann::json()},
          {"cells", sheet.cells.len()},
          {"charts", std::move(charts)},
          {"comments", sheet.comments.size()},
          {"conditionalFormats", sheet.cond_formats.size()},
          {"freeze", std::move(freeze)},
          {"images", sheet.images.size()},
          {"merges", std::move(merges)},
          {"name", sheet.name},
          {"protected", sheet.protection.has_value()},
          {"shapes", sheet.shapes.size()},
          {"tabColor", tab_color_json(wb, sheet)},
          {"tables", std::move(tables)},
          {"usedRange", optional_range_json(model::used_range(sheet))},
          {"validations", sheet.validations.size()},
          {"visibility", visibility_text(sheet.visibility)},
          {"zoom", sheet.zoom}};
}

// One row is taken off the range's height: a range 5 rows high reports 4, and one of a single row
// reports 0.
nlohmann::json table_list_entry_json(const model::Sheet& sheet, const model::Table& table) {
  return {{"name", table.name},
          {"range", core::range_ref_text(table.range)},
          {"rows", table.range.rows() - 1},  // rows() is at least 1
          {"sheet", sheet.name}};
}

// One flat list in sheet order, then in each sheet's table order; the sheet name in each entry
// shows where the table belongs.
nlohmann::json table_list_json(const model::Workbook& wb) {
  nlohmann::json list = nlohmann::json::array();
  for (const model::SheetSlot& slot : wb.sheets)
    for (const model::Table& table : slot->tables) list.push_back(table_list_entry_json(*slot, table));
  return list;
}

nlohmann::json name_manager_entry_json(const model::Workbook& wb, const model::DefinedName& name) {
  // A name without a scope is evaluated against the active sheet, so its "value" may change when
  // another sheet becomes active, although the name itself has not.
  const size_t sheet = name.scope ? *name.scope : wb.active_sheet;
  // The pointer stays null for a workbook-wide name, which is what selects the "Workbook" text
  // below.
  const model::Sheet* scope_sheet = name.scope ? model::sheet_at(wb, *name.scope) : nullptr;
  return {{"comment", name.comment},
          {"name", name.name},
          {"refersTo", "=" + name.formula},
          {"scope", scope_sheet ? scope_sheet->name : std::string("Workbook")},
          {"value", value_json(calc::eval_formula_text(wb, sheet, 0, 0, name.formula))}};
}

nlohmann::json name_manager_list_json(const model::Workbook& wb) {
  nlohmann::json list = nlohmann::json::array();
  // Hidden names are skipped before their entry is built, so their formulas are not evaluated.
  // Every listed name is evaluated anew on each call, which makes the cost grow with the formulas.
  for (const model::DefinedName& name : *wb.names)
    if (!name.hidden) list.push_back(name_manager_entry_json(wb, name));
  return list;
}

// A script that is not an array is still listed, with 0 steps.
nlohmann::json script_list_entry_json(std::string_view name, const nlohmann::json& script) {
  return {{"name", name}, {"steps", script.is_array() ? script.size() : 0}};
}

nlohmann::json script_list_json(const nlohmann::json& store) {
  nlohmann::json list = nlohmann::json::array();
  if (!store.is_object()) return list;
  // A json object keeps its members sorted by key, so scripts come out in name order, not in the
  // order they were saved.
  for (const auto& [name, script] : store.items()) list.push_back(script_list_entry_json(name, script));
  return list;
}

}  // namespace engine
