/*
 * Converts model objects into the small JSON rows and text forms that command replies are made of.
 * Each builder copies what it needs from the model into the result and changes nothing. Lookups by
 * sheet index tolerate an index with no sheet, and optional fields become null, so that callers
 * can pass on what they hold without checking it first. Charts and names go through helpers that
 * turn enumerations and variants into fixed words.
 */
#include "engine/cmd/inspect/result_rows.h"

#include <fmt/format.h>

#include "core/cell_ref.h"
#include "engine/document.h"
#include "engine/params.h"
#include "model/sheet_cells.h"

namespace engine {

namespace {

// An index that matches no sheet gives null, so the row that uses it is still produced.
nlohmann::json sheet_name_json(const model::Workbook& workbook, size_t sheet) {
  const model::Sheet* s = model::sheet_at(workbook, sheet);
  if (!s) return nullptr;
  return s->name;
}

// Indexed by the enumeration's numeric value, so the names must stand in the same order as
// model::ChartKind.
constexpr std::string_view kChartKindNames[] = {
    "ColumnClustered", "ColumnStacked", "ColumnStacked100", "BarClustered", "BarStacked",
    "BarStacked100",   "Line",          "LineMarkers",      "LineStacked",  "Pie",
    "Doughnut",        "Area",          "AreaStacked",      "Scatter",      "ScatterLines",
    "Bubble",          "Radar",         "Histogram",        "Waterfall",    "Funnel",
    "Treemap",         "Sunburst",      "BoxWhisker",       "Stock",        "Combo",
};
// Catches a kind added before Combo without a name here, but compares only the number of entries,
// not their order. It relies on Combo staying the last kind.
static_assert(std::size(kChartKindNames) == size_t(model::ChartKind::Combo) + 1);

}  // namespace

// Joins with bare commas, as in "A1:B2,C3:D4"; no ranges give an empty string. The buffer is
// reused, and the length that write_range_ref returns says how much of it to append.
std::string ranges_a1_text(std::span<const core::RangeRef> ranges) {
  std::string out;
  char buf[core::kRefTextMax];
  for (size_t i = 0; i < ranges.size(); ++i) {
    if (i) out.push_back(',');
    out.append(buf, core::write_range_ref(ranges[i], buf));
  }
  return out;
}

// The sheet name is not quoted, so B2 on a sheet called My Data reads "My Data!B2". Without a
// matching sheet the result is "!B2".
std::string sheet_cell_address(const model::Workbook& workbook, size_t sheet, core::CellRef cell) {
  const model::Sheet* s = model::sheet_at(workbook, sheet);
  std::string out = s ? s->name : std::string();
  out.push_back('!');
  char buf[core::kRefTextMax];
  out.append(buf, core::write_cell_ref(cell, buf));
  return out;
}

// The bounds test keeps a value outside the enumeration from reading past the table; it is named
// as the first kind.
std::string_view chart_kind_name(model::ChartKind kind) {
  size_t index = size_t(kind);
  return index < std::size(kChartKindNames) ? kChartKindNames[index] : std::string_view("ColumnClustered");
}

std::string trendline_kind_text(const model::TrendKind& kind) {
  using K = model::TrendKind;
  if (std::holds_alternative<K::Linear>(kind.form)) return "Linear";
  if (std::holds_alternative<K::Exponential>(kind.form)) return "Exponential";
  if (std::holds_alternative<K::Logarithmic>(kind.form)) return "Logarithmic";
  if (std::holds_alternative<K::Power>(kind.form)) return "Power";
  // The order is part of the name, so a cubic trendline reads "Polynomial(3)".
  if (const auto* p = std::get_if<K::Polynomial>(&kind.form)) return fmt::format("Polynomial({})", p->order);
  // Moving average is taken as the one form left. A form added to the variant without a test above
  // would make std::get throw here.
  const auto& m = std::get<K::MovingAverage>(kind.form);
  return fmt::format("MovingAverage({})", m.period);
}

nlohmann::json precedent_range_json(const model::Workbook& workbook, size_t sheet,
                                    const core::RangeRef& range) {
  nlohmann::json row = nlohmann::json::object();
  row["range"] = core::range_ref_text(range);
  row["sheet"] = sheet_name_json(workbook, sheet);
  return row;
}

nlohmann::json dependent_cell_json(const model::Workbook& workbook, size_t sheet, core::CellRef cell) {
  nlohmann::json row = nlohmann::json::object();
  row["cell"] = core::cell_ref_text(cell);
  row["sheet"] = sheet_name_json(workbook, sheet);
  return row;
}

// Extends the row for a dependent cell, so a change to that row's keys shows up in search results
// too.
nlohmann::json find_result_json(const model::Workbook& workbook, size_t sheet, core::CellRef cell,
                                std::string_view text) {
  nlohmann::json row = dependent_cell_json(workbook, sheet, cell);
  row["value"] = text;
  return row;
}

nlohmann::json defined_name_json(const model::DefinedName& name) {
  nlohmann::json row = nlohmann::json::object();
  row["name"] = name.name;
  // The formula is kept without its equals sign, so Sheet1!$A$1 is reported as "=Sheet1!$A$1".
  row["refersTo"] = "=" + name.formula;
  row["scope"] = name.scope ? nlohmann::json(*name.scope) : nlohmann::json(nullptr);
  return row;
}

nlohmann::json table_summary_json(const model::Table& table) {
  nlohmann::json columns = nlohmann::json::array();
  for (const model::TableColumn& column : table.columns) columns.push_back(column.name);
  nlohmann::json row = nlohmann::json::object();
  row["columns"] = std::move(columns);
  row["name"] = table.name;
  row["range"] = core::range_ref_text(table.range);
  row["style"] = table.style;
  row["totals"] = table.totals_row;
  return row;
}

// Trendlines of all series go into one list, in series order, without saying which series each
// belongs to. A linear one on the first series and a quadratic one on the second give ["Linear",
// "Polynomial(2)"].
nlohmann::json chart_summary_json(const model::Chart& chart) {
  nlohmann::json trendlines = nlohmann::json::array();
  for (const model::Series& series : chart.series) {
    for (const model::Trendline& line : series.trendlines)
      trendlines.push_back(trendline_kind_text(line.kind));
  }
  nlohmann::json row = nlohmann::json::object();
  row["at"] = core::cell_ref_text(chart.anchor.cell);
  row["id"] = chart.id;
  row["kind"] = chart_kind_name(chart.kind);
  row["series"] = chart.series.size();
  // A chart without a title gives null, which stays distinct from an empty title.
  row["title"] = chart.title ? nlohmann::json(*chart.title) : nlohmann::json(nullptr);
  row["trendlines"] = std::move(trendlines);
  return row;
}

}  // namespace engine
