// The "sales" sample: a quarterly sales dashboard on the sheet Sales: six
// regions by four quarters as a table with totals, growth and sparklines, a
// column chart, a pie chart of the totals, four key figures and a note.

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/samples/sample_workbooks.h"
#include "model/chart.h"

namespace engine {

namespace {

using nlohmann::json;

struct RegionFigures {
  const char* region;
  int q1, q2, q3, q4;
};

constexpr RegionFigures kRegions[] = {
    {"North", 48200, 51340, 56010, 61870},   {"South", 39150, 37980, 42400, 45120},
    {"East", 55300, 58910, 57230, 63480},    {"West", 61020, 64400, 70150, 76390},
    {"Central", 28740, 31260, 33980, 36510}, {"Online", 72410, 81630, 95220, 112840},
};

constexpr const char* kDollars = "\"$\"#,##0";

struct KeyFigure {
  const char* label;
  const char* formula;
};

constexpr KeyFigure kKeyFigures[] = {
    {"Best region", "=INDEX(Sales[Region],MATCH(MAX(Sales[Total]),Sales[Total],0))"},
    {"Average quarter", "=AVERAGE(C5:F10)"},
    {"Online share", "=G10/SUM(G5:G10)"},
    {"Year-over-year", "=SUM(F5:F10)/SUM(C5:C10)-1"},
};

// The pie chart shows one slice per region valued by its total; insert.chart
// cannot express that split of names and values, so its series is set here.
void point_pie_at_totals(Engine& engine) {
  if (!engine.has_active_document()) return;
  Document& doc = engine.documents[engine.active];
  if (!doc.workbook || doc.workbook->sheets.empty()) return;
  if (doc.workbook->sheets[0]->charts.empty()) return;
  auto wb = std::make_shared<model::Workbook>(*doc.workbook);
  model::Sheet& sheet = model::make_sheet_mut(wb->sheets[0]);
  model::Series series;
  series.name = "Sales!$G$4";
  series.categories = "Sales!$B$5:$B$10";
  series.values = "Sales!$G$5:$G$10";
  model::Chart& pie = sheet.charts.back();
  pie.series.clear();
  pie.series.push_back(std::move(series));
  doc.workbook = std::move(wb);
}

}  // namespace

bool build_sales_sample(Engine& engine) {
  bool ok = true;
  auto step = [&](std::string_view id, json params) {
    ok = sample_step(engine, id, std::move(params)) && ok;
  };

  json table = json::array({json::array({"Region", "Q1", "Q2", "Q3", "Q4", "Total", "Growth", "Trend"})});
  for (const RegionFigures& r : kRegions) table.push_back(json::array({r.region, r.q1, r.q2, r.q3, r.q4}));
  step("range.setValues", {{"range", "B4"}, {"values", std::move(table)}});
  step("range.setValues",
       {{"range", "B2"}, {"values", json::array({json::array({"Quarterly Sales Dashboard"})})}});
  step("home.cellStyle", {{"range", "B2"}, {"name", "Title"}});
  step("range.setValues",
       {{"range", "B3"},
        {"values", json::array({json::array({"Fiscal year 2026 \u00b7 all figures in USD"})})}});
  step("home.cellStyle", {{"range", "B3"}, {"name", "Explanatory Text"}});
  for (int r = 5; r <= 10; ++r) {
    step("cell.set", {{"cell", fmt::format("G{}", r)}, {"input", fmt::format("=SUM(C{0}:F{0})", r)}});
    step("cell.set", {{"cell", fmt::format("H{}", r)}, {"input", fmt::format("=F{0}/C{0}-1", r)}});
    step("insert.sparkline", {{"range", fmt::format("C{0}:F{0}", r)},
                              {"location", fmt::format("I{}", r)},
                              {"type", "line"},
                              {"markers", true}});
  }
  step("insert.table", {{"range", "B4:I10"}, {"style", "TableStyleMedium2"}, {"name", "Sales"}});
  step("table.totalRow", {{"table", "Sales"}, {"on", true}});
  for (const char* column : {"Q1", "Q2", "Q3", "Q4", "Total"})
    step("table.totalFunction", {{"table", "Sales"}, {"column", column}, {"function", "sum"}});
  step("table.totalFunction", {{"table", "Sales"}, {"column", "Growth"}, {"function", "average"}});
  step("table.totalFunction", {{"table", "Sales"}, {"column", "Trend"}, {"function", "none"}});
  step("home.numberFormat", {{"range", "C5:G11"}, {"code", kDollars}});
  step("home.numberFormat", {{"range", "H5:H11"}, {"code", "0.0%"}});
  step("home.conditionalFormat",
       {{"range", "G5:G10"}, {"rule", {{"type", "dataBar"}, {"color", "#5B9BD5"}}}});
  step("home.conditionalFormat", {{"range", "H5:H10"}, {"rule", {{"type", "iconSet"}, {"set", "3Arrows"}}}});
  step("home.columnWidth", {{"cols", "A:A"}, {"width", 20}});
  step("home.columnWidth", {{"cols", "B:B"}, {"width", 132}});
  step("home.columnWidth", {{"cols", "C:G"}, {"width", 84}});
  step("home.columnWidth", {{"cols", "H:I"}, {"width", 76}});
  step("selection.set", {{"range", "B4:F10"}});
  step("insert.chart",
       {{"type", "column"}, {"title", "Revenue by Region"}, {"at", "K3"}, {"width", 460}, {"height", 270}});
  step("selection.set", {{"range", "B4:B10"}});
  step("insert.chart", {{"range", "B4:B10"},
                        {"type", "pie"},
                        {"title", "Share of Annual Total"},
                        {"at", "K19"},
                        {"width", 460},
                        {"height", 260}});
  point_pie_at_totals(engine);

  json labels = json::array();
  for (const KeyFigure& k : kKeyFigures) labels.push_back(json::array({k.label}));
  step("range.setValues", {{"range", "B14"}, {"values", std::move(labels)}});
  for (int i = 0; i < 4; ++i)
    step("cell.set", {{"cell", fmt::format("C{}", 14 + i)}, {"input", kKeyFigures[i].formula}});
  step("home.numberFormat", {{"range", "C15"}, {"code", kDollars}});
  step("home.numberFormat", {{"range", "C16:C17"}, {"code", "0.0%"}});
  step("home.bold", {{"range", "B14:B17"}, {"on", true}});
  step("home.borders", {{"range", "B14:C17"}, {"preset", "outside"}});
  step("home.fillColor", {{"range", "B14:C17"}, {"color", "#F2F7FC"}});
  step("review.newNote", {{"cell", "H4"}, {"text", "Q4 vs Q1 growth for each region."}});
  step("selection.set", {{"cell", "B2"}});
  return ok;
}

}  // namespace engine
