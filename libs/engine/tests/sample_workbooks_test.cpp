// The three sample workbooks built through file.new: every step of each
// script succeeds, and the finished sheets hold the figures they promise.
// A build needs every command its script runs; while one of them is not in
// this build the test says which and skips.

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/catalogue.h"
#include "engine/command_lookup.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/samples/sample_workbooks.h"
#include "model/chart.h"
#include "model/comments.h"
#include "model/rules.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "numfmt/cell_display.h"

using nlohmann::json;

namespace {

// Must name the commands the sample's script runs. One left out of the list while it has no
// handler would make the test fail instead of skip.
const std::vector<std::string_view> kSalesCommands = {
    "range.setValues",     "home.cellStyle",    "cell.set",
    "insert.sparkline",    "insert.table",      "table.totalRow",
    "table.totalFunction", "home.numberFormat", "home.conditionalFormat",
    "home.columnWidth",    "selection.set",     "insert.chart",
    "home.bold",           "home.borders",      "home.fillColor",
    "review.newNote"};
const std::vector<std::string_view> kBudgetCommands = {
    "range.setValues",  "home.cellStyle", "cell.set",     "home.numberFormat", "home.conditionalFormat",
    "home.columnWidth", "selection.set",  "insert.chart", "view.freezePanes"};
const std::vector<std::string_view> kGradesCommands = {"range.setValues",   "cell.set",
                                                       "home.numberFormat", "insert.table",
                                                       "home.columnWidth",  "home.conditionalFormat"};

// Returns the ids without a handler, joined with commas, or an empty text when all are bound. An
// id that the catalogue doesn't have counts as missing too.
std::string missing_handlers(const std::vector<std::string_view>& ids) {
  std::string missing;
  for (std::string_view id : ids) {
    bool bound = false;
    for (const engine::CommandSpec& spec : engine::command_catalogue())
      if (spec.id == id) bound = spec.handler != nullptr;
    if (!bound) missing += (missing.empty() ? "" : ", ") + std::string(id);
  }
  return missing;
}

// Global because the sink is a plain function, with no object to collect into. open_sample clears
// it first, so warnings don't carry over from one sample to the next.
std::vector<std::string> g_warnings;
// The message is only a view, so it is copied into a string that outlives the call.
void capture_warning(std::string_view, std::string_view message) { g_warnings.emplace_back(message); }

// Opens the sample through file.new in a fresh engine; fails the test with
// the warnings of the steps that failed.
engine::Engine open_sample(const char* name) {
  g_warnings.clear();
  // The sink must be in place before file.new runs, since that is when the script's steps report.
  // It is taken away right afterwards so that later commands don't add to the list.
  engine::set_sample_warning_sink(capture_warning);
  engine::Engine engine = engine::engine_new();
  engine::CommandResult r = engine::engine_execute(engine, "file.new", json{{"sample", name}});
  engine::set_sample_warning_sink(nullptr);
  std::string failed;
  for (const std::string& w : g_warnings) failed += w + "\n";
  // A failure here is recorded but doesn't stop the test, and the engine is returned either way.
  // error() is read only when the command failed.
  EXPECT_TRUE(r) << (r ? "" : engine::engine_error_display(r.error())) << "\n" << failed;
  return engine;
}

// at() throws on a missing document or sheet instead of reading out of bounds. The reference is
// into the engine's workbook, so it must not be kept past a change to that engine.
const model::Sheet& sheet0(const engine::Engine& e) {
  return *e.documents.at(e.active).workbook->sheets.at(0);
}

// Reads the raw value, before number formatting. A cell that isn't a number fails the test and
// gives NaN, which equals nothing, so the caller's comparison fails as well. a1 must be a valid
// address, since the parsed result is used unchecked.
double num(const engine::Engine& e, std::string_view a1) {
  const core::CellRef c = *core::parse_cell_ref(a1);
  const core::Value v = model::cell_value(sheet0(e), c.row, c.col);
  EXPECT_TRUE(v.is_number()) << a1;
  return v.is_number() ? v.as_number() : NAN;
}

// Gives the text as the grid would show it, so it checks the number format along with the value:
// 1381540 reads "$1,381,540".
std::string shown(const engine::Engine& e, std::string_view a1) {
  const core::CellRef c = *core::parse_cell_ref(a1);
  return numfmt::cell_text(*e.documents.at(e.active).workbook, sheet0(e), c.row, c.col);
}

// What every sample shares: one new document without path or history, the
// journal holding only file.new, the first sheet active on A1.
void expect_fresh_document(const engine::Engine& engine, const char* title, const char* sheet) {
  // Ends this helper if the count is wrong, because documents[0] is read next; the calling test
  // still goes on.
  ASSERT_EQ(engine.documents.size(), 1u);
  const engine::Document& doc = engine.documents[0];
  EXPECT_EQ(doc.title, title);
  EXPECT_FALSE(doc.path);
  EXPECT_TRUE(doc.undo.empty());
  EXPECT_FALSE(doc.dirty());
  // The script runs many commands, yet none may be left in the journal, just as none may be left
  // in the undo list.
  ASSERT_EQ(engine.journal.size(), 1u);
  EXPECT_EQ(engine.journal[0].id, "file.new");
  EXPECT_EQ(doc.workbook->active_sheet, 0u);
  EXPECT_EQ(doc.workbook->sheets[0]->name, sheet);
  EXPECT_EQ(doc.selection.active, (core::CellRef{0, 0}));
}

TEST(SalesSample, TableTotalsKeyFiguresChartsAndNote) {
  // Skips before anything is opened, so a command missing from the build isn't reported as a
  // broken sample.
  if (const std::string missing = missing_handlers(kSalesCommands); !missing.empty())
    GTEST_SKIP() << "not in this build yet: " << missing;
  engine::Engine engine = open_sample("sales");
  expect_fresh_document(engine, "Quarterly Sales Dashboard", "Sales");
  const model::Sheet& s = sheet0(engine);

  EXPECT_EQ(num(engine, "G5"), 217420);
  EXPECT_EQ(num(engine, "G10"), 362100);
  // The four quarters add up to the last figure: 304820 + 325520 + 354990 + 396210 = 1381540.
  const std::pair<const char*, double> totals[] = {
      {"C11", 304820}, {"D11", 325520}, {"E11", 354990}, {"F11", 396210}, {"G11", 1381540}};
  for (const auto& [a1, value] : totals) EXPECT_EQ(num(engine, a1), value) << a1;
  EXPECT_EQ(shown(engine, "B11"), "Total");
  EXPECT_EQ(shown(engine, "G11"), "$1,381,540");
  EXPECT_EQ(shown(engine, "H10"), "55.8%");
  EXPECT_EQ(shown(engine, "H11"), "27.7%");
  EXPECT_FALSE(model::cell(s, 10, 8)) << "the Trend total is empty";

  EXPECT_EQ(shown(engine, "C14"), "Online");
  // This equals the grand total over the 24 quarterly figures, 1381540 / 24. The fraction repeats,
  // hence a tolerance rather than an exact match.
  EXPECT_NEAR(num(engine, "C15"), 57564.1666667, 1e-6);
  EXPECT_EQ(shown(engine, "C15"), "$57,564");
  // Agrees with G10 / G11, 362100 / 1381540 = 0.2621.
  EXPECT_EQ(shown(engine, "C16"), "26.2%");
  // Agrees with the rise from C11 to F11, 396210 / 304820 - 1 = 0.2998, shown to one decimal.
  EXPECT_EQ(shown(engine, "C17"), "30.0%");

  ASSERT_EQ(s.tables.size(), 1u);
  EXPECT_EQ(s.tables[0].name, "Sales");
  // Indexes count from zero, so this is B4:I11: headings in row 4, six data rows and the totals in
  // row 11.
  EXPECT_EQ(s.tables[0].range, (core::RangeRef{{3, 1}, {10, 8}}));
  EXPECT_TRUE(s.tables[0].totals_row);

  ASSERT_EQ(s.sparklines.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    // One sparkline per data row, in I5 to I10. The totals cell under them, I11, is the one
    // checked to be empty above.
    EXPECT_EQ(s.sparklines[i].cell, (core::CellRef{uint32_t(4 + i), 8}));
    EXPECT_TRUE(s.sparklines[i].markers);
  }
  ASSERT_EQ(s.charts.size(), 2u);
  ASSERT_EQ(s.charts[1].series.size(), 1u);
  const model::Series& pie = s.charts[1].series[0];
  // The series holds references rather than copied values. They cover rows 5 to 10 and leave out
  // the totals row, which would otherwise become a seventh slice.
  EXPECT_EQ(pie.name, "Sales!$G$4");
  EXPECT_EQ(pie.categories, "Sales!$B$5:$B$10");
  EXPECT_EQ(pie.values, "Sales!$G$5:$G$10");
  EXPECT_FALSE(s.charts[0].series.empty());
  EXPECT_EQ(s.cond_formats.size(), 2u);
  EXPECT_TRUE(s.comments.contains(core::CellRef{3, 7}));
}

TEST(BudgetSample, TotalsShareUsedAndFrozenHeadings) {
  if (const std::string missing = missing_handlers(kBudgetCommands); !missing.empty())
    GTEST_SKIP() << "not in this build yet: " << missing;
  engine::Engine engine = open_sample("budget");
  expect_fresh_document(engine, "Household Budget", "Budget");
  // Amounts with cents have no exact binary form, so sums are compared with a tolerance. E15 is
  // C15 - D15 = 4265 - 4382.2 = -117.2.
  EXPECT_NEAR(num(engine, "C15"), 4265, 1e-9);
  EXPECT_NEAR(num(engine, "D15"), 4382.2, 1e-9);
  EXPECT_NEAR(num(engine, "E15"), -117.2, 1e-9);
  // 4382.2 / 4265 is 1.0275, which shows as 103% without decimals.
  EXPECT_EQ(shown(engine, "F15"), "103%");
  EXPECT_NEAR(num(engine, "E6"), -64.35, 1e-9);
  EXPECT_NEAR(num(engine, "E7"), 27.2, 1e-9);
  for (const char* a1 : {"F5", "F9", "F10", "F13"}) EXPECT_EQ(shown(engine, a1), "100%") << a1;
  // Dining out is the seventh category (row 11), Entertainment the eighth.
  EXPECT_EQ(shown(engine, "F11"), "133%");
  EXPECT_EQ(shown(engine, "F12"), "74%");
  EXPECT_EQ(shown(engine, "F14"), "115%");
  const model::Sheet& s = sheet0(engine);
  // Four frozen rows and no frozen column.
  EXPECT_EQ(s.freeze, (std::optional<std::pair<uint32_t, uint32_t>>{{4u, 0u}}));
  EXPECT_EQ(s.charts.size(), 1u);
  EXPECT_EQ(s.cond_formats.size(), 2u);
}

TEST(GradesSample, AveragesGradesAndTable) {
  if (const std::string missing = missing_handlers(kGradesCommands); !missing.empty())
    GTEST_SKIP() << "not in this build yet: " << missing;
  engine::Engine engine = open_sample("grades");
  expect_fresh_document(engine, "Gradebook", "Grades");
  // Averages in quarter steps are exact in binary, so plain equality works here. 89.75 must still
  // grade as B: it isn't rounded up to 90 first.
  const double averages[] = {91.5, 78.5, 89.75, 72.25, 97.25, 72.75, 87, 63.75};
  const char* grades[] = {"A", "C", "B", "C", "A", "C", "B", "D"};
  for (int i = 0; i < 8; ++i) {
    // Row 1 holds the headings, so the first student, i = 0, is in row 2.
    const std::string r = std::to_string(i + 2);
    EXPECT_EQ(num(engine, "F" + r), averages[i]) << r;
    EXPECT_EQ(shown(engine, "G" + r), grades[i]) << r;
  }
  EXPECT_EQ(shown(engine, "F3"), "78.5");
  const model::Sheet& s = sheet0(engine);
  ASSERT_EQ(s.tables.size(), 1u);
  EXPECT_EQ(s.tables[0].name, "Grades");
  // A1:G9, the heading row and eight students, with no totals row.
  EXPECT_EQ(s.tables[0].range, (core::RangeRef{{0, 0}, {8, 6}}));
  EXPECT_FALSE(s.tables[0].totals_row);
  EXPECT_EQ(s.tables[0].style, "TableStyleLight9");
  EXPECT_EQ(s.cond_formats.size(), 2u);
}

}  // namespace
