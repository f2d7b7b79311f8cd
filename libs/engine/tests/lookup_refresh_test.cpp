// Lookups that many formulas share into one table give fresh answers after
// every kind of change to the table: an edit inside it, rows and columns
// inserted into it, its sheet renamed or deleted. The same holds for the
// functions that read ranges in place and key their caches by the range.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine_test_support.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

using nlohmann::json;

namespace {

using engine::testing_support::first_book;
using engine::testing_support::run_ok;

constexpr int kTableRows = 100;
constexpr int kLookups = 40;

// Sheet1: lookups by key k in row k; T: keys 1..100 in A, 10*key in B.
engine::Engine engine_with_table() {
  engine::Engine engine = engine::testing_support::engine_with_blank();
  run_ok(engine, "home.insertSheet", {{"name", "T"}});
  for (int k = 1; k <= kTableRows; ++k) {
    run_ok(engine, "cell.set",
           {{"sheet", "T"}, {"cell", "A" + std::to_string(k)}, {"input", std::to_string(k)}});
    run_ok(engine, "cell.set",
           {{"sheet", "T"}, {"cell", "B" + std::to_string(k)}, {"input", std::to_string(k * 10)}});
  }
  for (int k = 1; k <= kLookups; ++k) {
    const std::string key = std::to_string(k);
    run_ok(
        engine, "cell.set",
        {{"sheet", "Sheet1"}, {"cell", "A" + key}, {"input", "=VLOOKUP(" + key + ",T!$A$1:$B$100,2,FALSE)"}});
    run_ok(engine, "cell.set",
           {{"sheet", "Sheet1"}, {"cell", "B" + key}, {"input", "=XMATCH(" + key + "0,T!$B$1:$B$100)"}});
    run_ok(engine, "cell.set",
           {{"sheet", "Sheet1"},
            {"cell", "C" + key},
            {"input", "=SUMIFS(T!$B$1:$B$100,T!$A$1:$A$100,\"<=\"&" + key + ")"}});
    run_ok(engine, "cell.set",
           {{"sheet", "Sheet1"}, {"cell", "D" + key}, {"input", "=VLOOKUP(A" + key + "/10,T!$A:$B,2,FALSE)"}});
  }
  return engine;
}

std::string shown(const engine::Engine& engine, const char* a1) {
  const model::Workbook& wb = first_book(engine);
  const auto sheet = model::sheet_index_by_name(wb, "Sheet1");
  if (!sheet) return "<no sheet>";
  const core::CellRef at = core::parse_cell_ref(a1).value();
  const core::Value v = model::cell_value(*wb.sheets[*sheet], at.row, at.col);
  if (v.is_number()) return core::number_to_text(v.as_number());
  if (v.is_error()) return std::string(core::error_display_text(v.as_error()));
  return v.is_text() ? std::string(v.as_text()) : "?";
}

TEST(LookupRefresh, AnswersFollowEveryChangeToTheTable) {
  engine::Engine engine = engine_with_table();
  EXPECT_EQ(shown(engine, "A7"), "70");
  EXPECT_EQ(shown(engine, "B7"), "7");
  EXPECT_EQ(shown(engine, "C3"), "60");
  EXPECT_EQ(shown(engine, "D7"), "70");

  // An edit inside the table.
  run_ok(engine, "cell.set", {{"sheet", "T"}, {"cell", "B7"}, {"input", "777"}});
  EXPECT_EQ(shown(engine, "A7"), "777");
  EXPECT_EQ(shown(engine, "B7"), "#N/A");
  EXPECT_EQ(shown(engine, "D7"), "#N/A");  // 77.7 is no key
  EXPECT_EQ(shown(engine, "C7"), "987");  // 10+20+...+60 + 777

  // A row inserted above key 3: the table grows and moves down a row.
  run_ok(engine, "home.insertRows", {{"sheet", "T"}, {"rows", "3:3"}});
  run_ok(engine, "cell.set", {{"sheet", "T"}, {"cell", "A3"}, {"input", "2"}});
  run_ok(engine, "cell.set", {{"sheet", "T"}, {"cell", "B3"}, {"input", "5"}});
  EXPECT_EQ(shown(engine, "A2"), "20");  // the first 2 still wins
  EXPECT_EQ(shown(engine, "D3"), "30");
  EXPECT_EQ(shown(engine, "C2"), "35");  // 10 + 20 + 5
  EXPECT_EQ(shown(engine, "B3"), "4");   // 30 is one row further down

  // A column inserted between the keys and the values: column 2 is blank.
  run_ok(engine, "home.insertColumns", {{"sheet", "T"}, {"cols", "B:B"}});
  EXPECT_EQ(shown(engine, "A7"), "0");
  EXPECT_EQ(shown(engine, "B7"), "#N/A");
  EXPECT_EQ(shown(engine, "D7"), "#N/A");  // no key 0

  // Renamed: the same answers under the new name.
  run_ok(engine, "sheet.rename", {{"sheet", "T"}, {"name", "Prices"}});
  EXPECT_EQ(shown(engine, "A7"), "0");
  EXPECT_EQ(shown(engine, "B5"), "6");

  // Deleted: every lookup loses its table.
  run_ok(engine, "home.deleteSheet", {{"sheet", "Prices"}});
  EXPECT_EQ(shown(engine, "A7"), "#REF!");
  EXPECT_EQ(shown(engine, "B5"), "#REF!");
  EXPECT_EQ(shown(engine, "D5"), "#REF!");
}

// Sheet1 row k: working days to a date past every holiday, the holidays
// joined, and how many holidays fall before day k; T!A holds 30 holidays.
TEST(LookupRefresh, RangesReadInPlaceFollowEveryChange) {
  engine::Engine engine = engine::testing_support::engine_with_blank();
  run_ok(engine, "home.insertSheet", {{"name", "T"}});
  for (int k = 1; k <= 30; ++k)
    run_ok(engine, "cell.set",
           {{"sheet", "T"}, {"cell", "A" + std::to_string(k)}, {"input", std::to_string(40000 + 7 * k)}});
  for (int k = 1; k <= 20; ++k) {
    const std::string row = std::to_string(k);
    run_ok(engine, "cell.set",
           {{"sheet", "Sheet1"},
            {"cell", "A" + row},
            {"input", "=NETWORKDAYS(40000,40300+" + row + ",T!$A$1:$A$30)"}});
    run_ok(engine, "cell.set",
           {{"sheet", "Sheet1"}, {"cell", "B" + row}, {"input", "=TEXTJOIN(\",\",TRUE,T!$A$1:$A$3)"}});
    run_ok(engine, "cell.set",
           {{"sheet", "Sheet1"},
            {"cell", "C" + row},
            {"input", "=COUNTIFS(T!$A$1:$A$30,\"<\"&(40000+7*" + row + "))"}});
  }
  // 40007, 40014, ... 40210 are all Mondays.
  EXPECT_EQ(shown(engine, "A1"), "186");
  EXPECT_EQ(shown(engine, "B2"), "40007,40014,40021");
  EXPECT_EQ(shown(engine, "C5"), "4");

  // An edit inside the range.
  run_ok(engine, "cell.set", {{"sheet", "T"}, {"cell", "A2"}, {"input", ""}});
  EXPECT_EQ(shown(engine, "B2"), "40007,40021");
  EXPECT_EQ(shown(engine, "C5"), "3");
  EXPECT_EQ(shown(engine, "A1"), "187");

  // A row inserted inside the range: it grows and keeps its holidays.
  run_ok(engine, "home.insertRows", {{"sheet", "T"}, {"rows", "2:2"}});
  run_ok(engine, "cell.set", {{"sheet", "T"}, {"cell", "A2"}, {"input", "40003"}});
  EXPECT_EQ(shown(engine, "B2"), "40007,40003,40021");
  EXPECT_EQ(shown(engine, "C5"), "4");
  EXPECT_EQ(shown(engine, "A1"), "186");  // 40003 is a Thursday

  // Renamed: the same answers; deleted: every reader loses its range.
  run_ok(engine, "sheet.rename", {{"sheet", "T"}, {"name", "Holidays"}});
  EXPECT_EQ(shown(engine, "B2"), "40007,40003,40021");
  EXPECT_EQ(shown(engine, "A1"), "186");
  EXPECT_EQ(shown(engine, "C5"), "4");
  run_ok(engine, "home.deleteSheet", {{"sheet", "Holidays"}});
  EXPECT_EQ(shown(engine, "A1"), "#REF!");
  EXPECT_EQ(shown(engine, "B2"), "#REF!");
}

}  // namespace
