// Ranges read by many formulas of one round are shared as one array, exact
// lookups into them go through a hash index and criteria functions remember
// their answers. The results must be those of the plain path: every formula
// of a random workbook, computed by a recalculation, equals the same formula
// evaluated outside the round (which copies every range and scans it).

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "plain_path_check.h"
#include "recalc_fixture.h"

// The test sources compile together, and other files have helpers of
// these names.
namespace shared_ranges_test {
namespace {

using recalc_test::Doc;
using recalc_test::expect_same_as_plain_path;

constexpr int kTableRows = 120;
constexpr int kMainRows = 90;

core::Value random_constant(std::mt19937& rng) {
  static const double numbers[] = {1, 2, 3, 1.5, 0.3, 0.1 + 0.2, -0.0, 0, 1e15 + 1, 1.0000000000000002, 7};
  static const char* const texts[] = {"a",
                                      "A",
                                      "b",
                                      "B",
                                      "apple",
                                      "x*",
                                      "1",
                                      "\xc3\x9c"
                                      "ber",
                                      "k",
                                      "ab"};
  switch (rng() % 6) {
    case 0:
      return core::Value();
    case 1:
    case 2:
      return core::Value::number(numbers[rng() % std::size(numbers)]);
    case 3:
      return core::Value::text(texts[rng() % std::size(texts)]);
    case 4:
      return core::Value::boolean(rng() % 2 == 0);
    default:
      return core::Value::error(rng() % 2 ? core::CellError::NA : core::CellError::Div0);
  }
}

// A key as formula text: numbers, texts of every case, a wildcard, a logical.
std::string random_key(std::mt19937& rng, int row) {
  const std::string keys[] = {"1",
                              "2",
                              "3",
                              "1.5",
                              "0.3",
                              "0.1+0.2",
                              "0",
                              "7",
                              "\"a\"",
                              "\"A\"",
                              "\"APPLE\"",
                              "\"x*\"",
                              "\"a*\"",
                              "\"1\"",
                              "TRUE",
                              "\"\xc3\xbc"
                              "ber\"",
                              "\"k\"",
                              "1E+15+1",
                              "\"\"",
                              "\"<>\"",
                              "\"<>a\"",
                              "\"<5\"",
                              "A" + std::to_string(row)};
  return keys[rng() % std::size(keys)];
}

void put_value(Doc& d, uint32_t row, uint32_t col, core::Value v, uint64_t sheet) {
  if (v.is_empty()) return;
  model::sheet_set_cell(d.sheet_mut(sheet), row, col, model::Cell{std::move(v), nullptr, 0});
}

std::string a1(uint32_t col, uint32_t row) {
  std::string letters = col < 26 ? "" : std::string(1, char('A' + col / 26 - 1));
  return letters + char('A' + col % 26) + std::to_string(row + 1);
}

// A table in A:C, formulas in D, dates with gaps in F and formulas over
// them in G.
void fill_table(Doc& d, std::mt19937& rng, uint64_t t) {
  for (int r = 0; r < kTableRows; ++r) {
    for (uint32_t c = 0; c < 3; ++c) put_value(d, uint32_t(r), c, random_constant(rng), t);
    d.put(a1(3, uint32_t(r)),
          "=IF(ISNUMBER(B" + std::to_string(r + 1) + "),B" + std::to_string(r + 1) + "*2,\"t\")", t);
  }
  for (int r = 0; r < kTableRows; ++r) {
    if (r % 7 == 3) continue;
    const std::string row = std::to_string(r + 1);
    d.put("F" + row, std::to_string(40000 + r * 3 + r % 5), t);
    d.put("G" + row, r % 11 == 0 ? "=\"\"" : "=F" + row + "+1", t);
  }
}

// Sheet 0 "Sheet1" holds keys in A and the formulas; sheets "T" and "U" a
// table each, and T also a spilled sequence from E1 (so that its ranges are
// read as arrays, U's in place).
void build(Doc& d, std::mt19937& rng, std::vector<std::string>& formula_cells) {
  const uint64_t t = d.add_sheet("T");
  fill_table(d, rng, t);
  d.put("E1", "=SEQUENCE(50,1,0,0.5)", t);
  fill_table(d, rng, d.add_sheet("U"));
  const std::string n = std::to_string(kTableRows);
  std::vector<std::string> shapes = {
      "VLOOKUP(@K,T!$A$1:$C$" + n + ",2,FALSE)",
      "VLOOKUP(@K,T!$A$1:$D$" + n + ",4,FALSE)",
      "HLOOKUP(@K,T!$A$1:$C$3,2,FALSE)",
      "MATCH(@K,T!$A$1:$A$" + n + ",0)",
      "MATCH(@K,T!$B$1:$B$" + n + ",0)",
      "XLOOKUP(@K,T!$A:$A,T!$B:$B,\"none\",0,-1)",
      "XLOOKUP(@K,T!$A$1:$A$" + n + ",T!$C$1:$C$" + n + ",\"none\",2,1)",
      "XMATCH(@K,T!$B$1:$B$" + n + ",1)",
      "XMATCH(@K,T!$B$1:$B$" + n + ",-1,-1)",
      "XMATCH(@K,T!$E$1:$E$50,0)",
      "MATCH(@K,T!E1#,0)",
      "XMATCH(@K,T!$D$1:$D$" + n + ")",
      "MATCH(@K,$A$1:$A$" + std::to_string(kMainRows) + ",0)",
      "SUMIFS(T!$B$1:$B$" + n + ",T!$A$1:$A$" + n + ",@K)",
      "SUMIFS(T!$D$1:$D$" + n + ",T!$A$1:$A$" + n + ",@K,T!$C$1:$C$" + n + ",\"<>\")",
      "COUNTIFS(T!$A$1:$A$" + n + ",@K,T!$B$1:$B$" + n + ",\">0\")",
      "AVERAGEIFS(T!$B$1:$B$" + n + ",T!$A$1:$A$" + n + ",@K)",
      "MAXIFS(T!$B$1:$B$" + n + ",T!$C$1:$C$" + n + ",@K)",
      "COUNTIF(T!$A$1:$C$" + n + ",@K)",
      "SUMIF(T!$A$1:$A$" + n + ",@K,T!$B$1:$B$" + n + ")",
      "SUMIFS($B$1:$B$" + std::to_string(kMainRows) + ",$A$1:$A$" + std::to_string(kMainRows) + ",@K)",
      "TEXTJOIN(\",\",TRUE,T!$A$1:$C$" + n + ")",
      "TEXTJOIN(\"|\",FALSE,T!$A@R:$G@R,@K)",
      "TEXTJOIN(T!$A$1:$A$3,FALSE,T!$D$1:$E$9)",
      "TEXTJOIN(\";\",TRUE,T!$E:$E)",
      "CONCAT(T!$B@R:$E@R,$A$1:$A$" + std::to_string(kMainRows) + ")",
      "CONCAT(T!$D$1:$D$30,T!$E$45:$E$60)",
      "NETWORKDAYS(40000,40000+ROW()*4,T!$F$1:$F$" + n + ")",
      "NETWORKDAYS.INTL(40010,40000+ROW()*4,\"0000011\",T!$G$1:$G$" + n + ")",
      "WORKDAY(40000,ROW()*2,T!$F:$F)",
      "WORKDAY.INTL(40300,-ROW(),11,T!$F$1:$G$" + n + ")",
      "NETWORKDAYS(40000,40300,T!$A$1:$A$" + n + ")",
      "NETWORKDAYS(40000,40000+ROW(),T!$E$1:$E$60)",
      "MAX(T!$A$1:$D$" + n + ",@K)",
      "MINA(T!$B$1:$B$" + n + ",T!$D:$D)",
      "COUNT(T!$A@R:$G@R,T!$A$1:$C$40)",
      "COUNTA(T!$A$1:$G$" + n + ")",
      "COUNTBLANK(T!$A$1:$G$" + n + ")",
      "AVERAGEA(T!$C@R:$G$" + n + ")",
      "PRODUCT(T!$B$1:$B$9,@K)",
      "SUMSQ(T!$F:$F)",
      "VLOOKUP(@K,T!$A@R:$D$" + n + ",4,FALSE)",
      "HLOOKUP(@K,T!$A@R:$G$" + n + ",3,FALSE)",
      "MATCH(@K,T!$B@R:$B$" + n + ",0)",
      "HLOOKUP(@K,T!$A$1:$Z$3,2,FALSE)",
      "MATCH(@K,T!$A$2:$Z$2,0)",
      "HLOOKUP(@K,T!$A$2:$X$" + n + ",4,FALSE)",
  };
  // The same over the table without a spill.
  for (size_t i = 0, count = shapes.size(); i < count; ++i) {
    std::string f = shapes[i];
    if (f.find("T!$E") != std::string::npos || f.find("T!E") != std::string::npos) continue;
    for (size_t at; (at = f.find("T!")) != std::string::npos;) f.replace(at, 2, "U!");
    if (f != shapes[i]) shapes.push_back(std::move(f));
  }
  for (int r = 0; r < kMainRows; ++r) {
    put_value(d, uint32_t(r), 0, random_constant(rng), 0);
    for (size_t s = 0; s < shapes.size(); ++s) {
      std::string f = shapes[s];
      const std::string key = random_key(rng, r + 1);
      for (size_t at; (at = f.find("@K")) != std::string::npos;) f.replace(at, 2, key);
      for (size_t at; (at = f.find("@R")) != std::string::npos;) f.replace(at, 2, std::to_string(r + 1));
      const std::string cell = a1(uint32_t(s + 1), uint32_t(r));
      d.put(cell, "=" + f);
      formula_cells.push_back(cell);
    }
  }
}

TEST(SharedRanges, RandomLookupsAndCriteriaMatchThePlainPath) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    Doc d;
    std::vector<std::string> cells;
    build(d, rng, cells);
    d.recalc_all();
    expect_same_as_plain_path(d, cells);

    // Ranges changed between evaluations: table cells, a formula column's
    // input and a key on the formulas' own sheet.
    d.edit({{"A5", "apple"}, {"B7", "3"}, {"A1", "2"}, {"C9", ""}}, 1);
    expect_same_as_plain_path(d, cells);
    d.edit({{"A5", "apple"}, {"F8", "40020"}, {"A1", "2"}, {"B2", "=1/0"}, {"F2", ""}}, 2);
    expect_same_as_plain_path(d, cells);
    d.edit({{"A3", "7"}, {"A4", "a"}});
    expect_same_as_plain_path(d, cells);
  }
}

// An exact lookup into a table that many formulas share gives the new value
// once a cell of the table changes.
TEST(SharedRanges, EditInsideASharedTableIsSeen) {
  Doc d;
  const uint64_t t = d.add_sheet("T");
  for (int r = 1; r <= 100; ++r) {
    d.put("A" + std::to_string(r), std::to_string(r), t);
    d.put("B" + std::to_string(r), std::to_string(r * 10), t);
  }
  for (int r = 1; r <= 50; ++r) {
    d.put("A" + std::to_string(r), "=VLOOKUP(" + std::to_string(r) + ",T!$A$1:$B$100,2,FALSE)");
    d.put("B" + std::to_string(r), "=SUMIFS(T!$B$1:$B$100,T!$A$1:$A$100,\"<=\"&" + std::to_string(r) + ")");
    d.put("C" + std::to_string(r), "=XMATCH(" + std::to_string(r * 10) + ",T!$B$1:$B$100)");
  }
  d.recalc_all();
  EXPECT_EQ(d.shown("A7"), "70");
  EXPECT_EQ(d.shown("B3"), "60");
  EXPECT_EQ(d.shown("C4"), "4");
  d.edit({{"B7", "700"}, {"B1", "5"}, {"A4", "40"}, {"A40", "4"}}, t);
  EXPECT_EQ(d.shown("A7"), "700");
  EXPECT_EQ(d.shown("B3"), "55");
  EXPECT_EQ(d.shown("A4"), "400");  // 4 now sits in row 40
  EXPECT_EQ(d.shown("C4"), "4");
}

}  // namespace
}  // namespace shared_ranges_test
