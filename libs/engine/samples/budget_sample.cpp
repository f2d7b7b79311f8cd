// The "budget" sample: a monthly household budget on the sheet Budget: ten
// categories with budget, actual, difference and share used, a total row,
// two conditional formats, a bar chart and frozen heading rows.

#include <fmt/format.h>

#include "engine/samples/sample_workbooks.h"

namespace engine {

namespace {

using nlohmann::json;

struct BudgetLine {
  const char* category;
  int budget;
  double actual;
};

constexpr BudgetLine kLines[] = {
    {"Rent", 1850, 1850},         {"Groceries", 620, 684.35},    {"Utilities", 240, 212.8},
    {"Transport", 180, 203.5},    {"Internet & phone", 95, 95},  {"Insurance", 210, 210},
    {"Dining out", 200, 265.9},   {"Entertainment", 120, 88.25}, {"Savings", 600, 600},
    {"Art supplies", 150, 172.4},
};

}  // namespace

bool build_budget_sample(Engine& engine) {
  bool ok = true;
  auto step = [&](std::string_view id, json params) {
    ok = sample_step(engine, id, std::move(params)) && ok;
  };

  step("range.setValues",
       {{"range", "B2"}, {"values", json::array({json::array({"Monthly Budget \u2014 October 2026"})})}});
  step("home.cellStyle", {{"range", "B2"}, {"name", "Title"}});
  json table = json::array({json::array({"Category", "Budget", "Actual", "Difference", "% Used"})});
  for (const BudgetLine& line : kLines) {
    // Whole amounts go in as whole JSON numbers.
    json actual =
        line.actual == double(int64_t(line.actual)) ? json(int64_t(line.actual)) : json(line.actual);
    table.push_back(json::array({line.category, line.budget, std::move(actual)}));
  }
  step("range.setValues", {{"range", "B4"}, {"values", std::move(table)}});
  for (int r = 5; r <= 14; ++r) {
    step("cell.set", {{"cell", fmt::format("E{}", r)}, {"input", fmt::format("=C{0}-D{0}", r)}});
    step("cell.set", {{"cell", fmt::format("F{}", r)}, {"input", fmt::format("=D{0}/C{0}", r)}});
  }
  step("range.setValues", {{"range", "B15"}, {"values", json::array({json::array({"Total"})})}});
  for (const char* x : {"C", "D", "E"})
    step("cell.set", {{"cell", fmt::format("{}15", x)}, {"input", fmt::format("=SUM({0}5:{0}14)", x)}});
  step("cell.set", {{"cell", "F15"}, {"input", "=D15/C15"}});
  step("home.cellStyle", {{"range", "B4:F4"}, {"name", "Heading 3"}});
  step("home.cellStyle", {{"range", "B15:F15"}, {"name", "Total"}});
  step("home.numberFormat", {{"range", "C5:E15"}, {"format", "Accounting"}});
  step("home.numberFormat", {{"range", "F5:F15"}, {"code", "0%"}});
  step("home.conditionalFormat",
       {{"range", "E5:E14"},
        {"rule",
         {{"type", "cellIs"}, {"operator", "less"}, {"value", 0}, {"preset", "lightRedFillDarkRedText"}}}});
  step("home.conditionalFormat",
       {{"range", "F5:F14"},
        {"rule", {{"type", "colorScale"}, {"colors", json::array({"#63BE7B", "#FFEB84", "#F8696B"})}}}});
  step("home.columnWidth", {{"cols", "B:B"}, {"width", 130}});
  step("home.columnWidth", {{"cols", "C:E"}, {"width", 90}});
  step("selection.set", {{"range", "B4:D14"}});
  step("insert.chart",
       {{"type", "bar"}, {"title", "Budget vs Actual"}, {"at", "H3"}, {"width", 440}, {"height", 300}});
  step("view.freezePanes", {{"cell", "A5"}});
  step("selection.set", {{"cell", "B2"}});
  return ok;
}

}  // namespace engine
