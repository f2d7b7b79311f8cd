// Exact VLOOKUP and HLOOKUP calls compiled into programs: over random
// tables of numbers, texts of every case, blanks, errors, logicals and
// duplicates, every formula shows what the plain evaluator gives, misses
// #N/A, columns past the table #REF!, approximate lookups as before; a
// column of lookups into one table is answered from the round's index after
// the two calls that build it, and edits or a sheet that changes its name
// between rounds are seen.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "calc/cell_key_sort.h"
#include "calc/program_cache.h"
#include "calc/recalc_context.h"
#include "calc/round_cells.h"
#include "plain_path_check.h"
#include "recalc_fixture.h"

namespace {

using recalc_test::Doc;

constexpr int kTableRows = 60;
constexpr int kFormulaRows = 80;

core::Value random_entry(std::mt19937& rng) {
  static const double numbers[] = {1, 2, 3, 7, 0.3, 0.1 + 0.2, -0.0, 0, 1e15 + 1, 123456789012345.6, 2.5};
  static const char* const texts[] = {"apple",
                                      "APPLE",
                                      "Apple",
                                      "b",
                                      "B",
                                      "x*",
                                      "1",
                                      "",
                                      "\xc3\x9c"
                                      "ber",
                                      "\xc3\xbc"
                                      "ber"};
  switch (rng() % 8) {
    case 0:
      return core::Value();
    case 1:
    case 2:
    case 3:
      return core::Value::number(numbers[rng() % std::size(numbers)]);
    case 4:
    case 5:
      return core::Value::text(texts[rng() % std::size(texts)]);
    case 6:
      return core::Value::boolean(rng() % 2 == 0);
    default:
      return core::Value::error(rng() % 2 ? core::CellError::NA : core::CellError::Div0);
  }
}

// Keys as formula text: constants of each kind, wildcards, and cells of the
// formula's row (a stored value, and a formula cell of the round). Formulas
// whose keys are numbers share programs and hold their keys apart, the
// third number of a key being the program's own.
std::string random_key(std::mt19937& rng, int row) {
  const std::string r = std::to_string(row);
  const std::string keys[] = {"1",         "2",        "7",       "0.3",         "0.1+0.2",
                              "0",         "1E+15+1",  "\"apple\"", "\"APPLE\"",  "\"b\"",
                              "\"x*\"",    "\"a?\"",   "TRUE",    "#N/A",        "\"\"",
                              "\"\xc3\xbc" "ber\"",    "A" + r,   "A" + r + "&\"\"", "B" + r,
                              "A" + r + "*1", "123456789012345.6", "-0", "1+2+4", "2.5", "-7"};
  return keys[rng() % std::size(keys)];
}

void put_value(Doc& d, uint32_t row, uint32_t col, core::Value v, uint64_t sheet) {
  if (v.is_empty()) return;
  model::sheet_set_cell(d.sheet_mut(sheet), row, col, model::Cell{std::move(v), nullptr, 0});
}

// Keys 1..rows in A of the sheet, `factor` times the key beside them in B.
void put_keyed_table(Doc& d, uint64_t sheet, int rows, int factor) {
  for (int r = 1; r <= rows; ++r) {
    d.put("A" + std::to_string(r), std::to_string(r), sheet);
    d.put("B" + std::to_string(r), std::to_string(r * factor), sheet);
  }
}

std::string a1(uint32_t col, uint32_t row) { return core::column_letters(col) + std::to_string(row + 1); }

// Sheet1: keys in A, formulas over them in B, lookups from C on; "T" a
// table in A:C with formulas in D, "U" another in A:C; "W" a table four
// rows deep for HLOOKUP; "S" a table beside a spilled array (its ranges are
// read as arrays).
std::vector<std::string> build(Doc& d, std::mt19937& rng) {
  const uint64_t t = d.add_sheet("T"), w = d.add_sheet("W"), s = d.add_sheet("S"), u = d.add_sheet("U");
  for (int r = 0; r < kTableRows; ++r) {
    for (uint32_t c = 0; c < 3; ++c) {
      put_value(d, uint32_t(r), c, random_entry(rng), t);
      put_value(d, uint32_t(r), c, random_entry(rng), s);
      put_value(d, uint32_t(r), c, random_entry(rng), u);
    }
    const std::string row = std::to_string(r + 1);
    d.put("D" + row, "=IF(ISNUMBER(B" + row + "),B" + row + "*2,\"t\")", t);
  }
  for (uint32_t r = 0; r < 4; ++r)
    for (uint32_t c = 0; c < kTableRows; ++c) put_value(d, r, c, random_entry(rng), w);
  d.put("E1", "=SEQUENCE(9,1,0,0.5)", s);

  const std::string n = std::to_string(kTableRows);
  const std::vector<std::string> shapes = {
      "VLOOKUP(@K,T!$A$1:$D$" + n + ",2,FALSE)",
      "VLOOKUP(@K,T!$A$1:$D$" + n + ",4,0)",
      "VLOOKUP(@K,T!$A:$D,3,FALSE)",
      "VLOOKUP(@K,T!$A$1:$D$" + n + ",5,FALSE)",
      "VLOOKUP(@K,T!$A$1:$D$" + n + ",1.9,FALSE)",
      "VLOOKUP(@K,T!$A@R:$D$" + n + ",2,FALSE)",
      "VLOOKUP(@K,T!A$1:D$" + n + ",3,FALSE)",
      "VLOOKUP(@K,T!$A@R:$D@S,2,FALSE)",
      "VLOOKUP(@K,T!$A$1:$C$" + n + ",3,FALSE)",
      "VLOOKUP(@K,U!$A$1:$C$" + n + ",3,FALSE)",
      "VLOOKUP(@K,t!$a$1:$c$" + n + ",3,FALSE)",
      "VLOOKUP(@K,$A$1:$B$" + std::to_string(kFormulaRows) + ",2,FALSE)",
      "VLOOKUP(@K,T!$A$1:$D$" + n + ",2,)",
      "HLOOKUP(@K,W!$A$1:$BH$4,3,FALSE)",
      "HLOOKUP(@K,W!$1:$4,2,FALSE)",
      "HLOOKUP(@K,W!$A$1:$BH$4,5,FALSE)",
      "VLOOKUP(@K,S!$A$1:$C$" + n + ",2,FALSE)",
      "VLOOKUP(@K,Gone!$A$1:$B$9,2,FALSE)",
      "VLOOKUP(@K,T!$A$1:$D$" + n + ",2,FALSE)*2+1",
      "VLOOKUP(VLOOKUP(@K,T!$A$1:$B$" + n + ",2,FALSE),T!$B$1:$D$" + n + ",3,FALSE)",
      "IFERROR(VLOOKUP(@K,T!$A$1:$D$" + n + ",2,FALSE),\"none\")",
      "VLOOKUP(@K,T!$A$1:$D$" + n + ",2,TRUE)",
      "VLOOKUP(@K,T!$A$1:$D$" + n + ",2)",
      "HLOOKUP(@K,W!$A$1:$BH$4,2)",
  };
  std::vector<std::string> cells;
  for (int r = 0; r < kFormulaRows; ++r) {
    const std::string row = std::to_string(r + 1);
    put_value(d, uint32_t(r), 0, random_entry(rng), 0);
    d.put("B" + row, "=IF(ISNUMBER(A" + row + "),A" + row + "+1,A" + row + ")");
    for (size_t k = 0; k < shapes.size(); ++k) {
      std::string f = shapes[k];
      for (size_t at; (at = f.find("@K")) != std::string::npos;) f.replace(at, 2, random_key(rng, r + 1));
      for (size_t at; (at = f.find("@R")) != std::string::npos;) f.replace(at, 2, row);
      for (size_t at; (at = f.find("@S")) != std::string::npos;) f.replace(at, 2, std::to_string(r + 21));
      const std::string cell = a1(uint32_t(k + 2), uint32_t(r));
      d.put(cell, "=" + f);
      cells.push_back(cell);
    }
  }
  return cells;
}

TEST(ProgramLookups, RandomTablesMatchThePlainPath) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    Doc d;
    const std::vector<std::string> cells = build(d, rng);
    d.recalc_all();
    recalc_test::expect_same_as_plain_path(d, cells);
    d.recalc_all();  // programs compiled by the first run
    recalc_test::expect_same_as_plain_path(d, cells);

    // Keys and answers inside the tables, and keys on the formulas' sheet.
    d.edit({{"A5", "apple"}, {"B7", "3"}, {"A1", "2"}, {"C9", ""}, {"B2", "=1/0"}}, 1);
    recalc_test::expect_same_as_plain_path(d, cells);
    d.edit({{"A2", "APPLE"}, {"C3", "7"}}, 2);
    recalc_test::expect_same_as_plain_path(d, cells);
    d.edit({{"A3", "7"}, {"A4", "b"}, {"A6", ""}});
    recalc_test::expect_same_as_plain_path(d, cells);
  }
}

// 200 lookups of 50 keys: the first goes through the tree, which notes the
// key column, the second builds its index, every later one is answered from
// it; an iterative round keeps no indexes and leaves all to the tree.
TEST(ProgramLookups, AColumnOfLookupsIsAnsweredFromTheIndex) {
  Doc d;
  put_keyed_table(d, d.add_sheet("T"), 50, 10);
  for (int r = 1; r <= 200; ++r)
    d.put("A" + std::to_string(r), "=VLOOKUP(" + std::to_string(r % 50 + 1) + ",T!$A$1:$B$50,2,FALSE)");
  calc::rebuild_dependency_index(d.state, d.wb);
  std::vector<calc::CellKey> keys;
  for (const auto& entry : d.state.index.formulas) keys.push_back(entry.first);
  calc::sort_unique_cell_keys(keys);
  calc::RoundCells cells;
  cells.assign(d.wb, keys, &d.state.programs);

  for (bool iterative : {false, true}) {
    SCOPED_TRACE(iterative);
    uint64_t rng = 1;
    calc::RecalcContext context(d.wb, cells, rng, 45000);
    context.iterative = iterative;
    for (uint32_t slot = 0; slot < cells.size(); ++slot) context.compute(slot);
    ASSERT_EQ(context.result_count(), 200u);
    for (uint32_t slot = 0; slot < cells.size(); ++slot) {
      ASSERT_NE(cells.program(slot), nullptr);
      EXPECT_EQ(context.result(slot).as_number(), (cells.key(slot).row + 1) % 50 * 10 + 10);
    }
    EXPECT_EQ(context.program_lookups_answered_for_testing(), iterative ? 0u : 198u);
  }
  // Their keys are the formulas' own numbers: one program serves them all.
  EXPECT_EQ(d.state.programs.program_count_for_testing(), 1u);
}

// What a program resolved in one round holds nothing into the next: a
// table's sheet renamed between rounds is looked up by its name again.
TEST(ProgramLookups, TablesAreFoundByNameInEveryRound) {
  Doc d;
  const uint64_t t = d.add_sheet("T");
  const uint64_t u = d.add_sheet("U");
  put_keyed_table(d, t, 30, 10);
  put_keyed_table(d, u, 30, 100);
  for (int r = 1; r <= 30; ++r)
    d.put("A" + std::to_string(r), "=VLOOKUP(" + std::to_string(r) + ",T!$A$1:$B$30,2,FALSE)");
  d.recalc_all();
  EXPECT_EQ(d.shown("A7"), "70");
  EXPECT_EQ(d.shown("A30"), "300");

  d.sheet_mut(t).name = "Old";
  d.sheet_mut(u).name = "T";
  d.recalc_all();
  EXPECT_EQ(d.shown("A7"), "700");
  EXPECT_EQ(d.shown("A30"), "3000");

  d.sheet_mut(u).name = "Other";
  d.recalc_all();
  EXPECT_EQ(d.shown("A7"), "#REF!");

  d.sheet_mut(t).name = "t";
  d.edit("B7", "5", t);
  d.recalc_all();
  EXPECT_EQ(d.shown("A7"), "5");
  EXPECT_EQ(d.shown("A8"), "80");
}

// A filled column whose tables move with their rows: each formula reads
// its own window of the table (long enough to be indexed), the last key of
// which it looks up, and the key just above it, which it misses.
TEST(ProgramLookups, TablesThatMoveWithTheirCellsAreReadAtEachCell) {
  Doc d;
  put_keyed_table(d, d.add_sheet("T"), 70, 10);
  for (int r = 1; r <= 40; ++r) {
    const std::string window = "T!$A" + std::to_string(r) + ":$B" + std::to_string(r + 20);
    d.put("A" + std::to_string(r), "=VLOOKUP(" + std::to_string(r + 20) + "," + window + ",2,FALSE)");
    d.put("B" + std::to_string(r), "=VLOOKUP(" + std::to_string(r - 1) + "," + window + ",2,FALSE)");
  }
  d.recalc_all();
  for (int r = 1; r <= 40; ++r) {
    EXPECT_EQ(d.shown("A" + std::to_string(r)), std::to_string((r + 20) * 10)) << r;
    EXPECT_EQ(d.shown("B" + std::to_string(r)), "#N/A") << r;
  }
}

}  // namespace
