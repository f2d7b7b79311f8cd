// Cells filled from one formula share its tree and read their references
// moved by their offsets. Every such cell must compute exactly what the same
// formula with a tree of its own computes, through the first calculation and
// through edits.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "calc/recalc.h"
#include "core/cell_ref.h"
#include "model/formula_tree.h"
#include "recalc_fixture.h"
#include "workbook_fixture.h"

// Named, so that its helpers meet no others of the same name when the tests
// are compiled as one unit.
namespace shared_tree_test {

using recalc_test::Doc;

// The formula templates, each written for the cell in row `home` of its
// column and filled over rows 0..kRows-1 (up and down from there).
struct Template {
  const char* text;
  uint32_t home;  // 0-based row the text is written for
};

constexpr uint32_t kRows = 40;

const Template kTemplates[] = {
    {"=A11*2+1", 10},             // compiled program
    {"=A11&\"|\"&B11", 10},       // text join
    {"=SUM(A9:B11)", 10},         // relative range
    {"=SUM($A$1:A11)", 10},       // running total
    {"=SUM(A:A)-A11", 10},        // whole column
    {"=Data!A11+Data!$B$3", 10},  // another sheet
    {"=IFERROR(VLOOKUP(A11,Data!$A$1:$C$30,2,FALSE),\"none\")", 10},
    {"=INDEX(Data!$C$1:$C$30,MATCH(A11,Data!$A$1:$A$30,0))", 10},
    {"=SUMIF($A$1:$A$40,A11,B1:B40)", 10},  // the sum range follows the criteria range
    {"=COUNTIF(A1:A11,\">2\")", 10},
    {"=ROW()*10+COLUMN(B11)", 10},
    {"=OFFSET(A11,1,1)", 10},
    {"=INDIRECT(\"A5\")+A11", 10},  // parsed text keeps its own references
    {"=SUM(A11:B12 B12:C13)", 10},  // intersection
    {"=SUM((A10:A11,B11))", 10},    // union
    {"=LET(x,A11,y,B11,IF(ISNUMBER(x),x*2,y))", 10},
    {"=LAMBDA(v,v+A11)(B11)", 10},
    {"=SUM(MAP(A10:A11,LAMBDA(v,IF(ISNUMBER(v),v,0))))", 10},
    {"=Rel+A11", 10},     // a name relative to the cell
    {"=Twice(A11)", 10},  // a name holding a LAMBDA
    {"=Near+B11", 10},    // a name's own formula
    {"=ISFORMULA(C11)", 10},
    {"=A$1+$A11", 20},       // mixed anchors, filled up more than down
    {"=SUM(E$1#)+A11", 10},  // a spill
    {"=A1+1", 10},           // off the sheet above row 10: #REF! in a tree of its own
};

// A value of the data columns: numbers, texts, booleans, errors and blanks.
std::string random_input(calc_test::Random& rng) {
  switch (rng.below(7)) {
    case 0:
      return "";
    case 1:
      return "t" + std::to_string(rng.below(4));
    case 2:
      return rng.below(2) ? "=TRUE" : "=1/0";
    default:
      return std::to_string(int(rng.below(9)) - 2);
  }
}

// Same kind and same payload; numbers bit for bit.
void expect_identical(const core::Value& got, const core::Value& want, const std::string& what) {
  ASSERT_EQ(got.kind(), want.kind()) << what << ": " << recalc_test::show_value(got) << " vs "
                                     << recalc_test::show_value(want);
  if (got.is_number()) {
    const double a = got.as_number(), b = want.as_number();
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << what << ": " << a << " vs " << b;
  } else {
    EXPECT_TRUE(got == want) << what << ": " << recalc_test::show_value(got) << " vs "
                             << recalc_test::show_value(want);
  }
}

struct Pair {
  Doc shared;  // filled formulas share their template's tree
  Doc own;     // the same texts, each parsed for its own cell

  void put_both(std::string_view a1, std::string_view input, uint64_t sheet = 0) {
    shared.put(a1, input, sheet);
    own.put(a1, input, sheet);
  }
};

std::string a1(uint32_t row, uint32_t col) { return core::cell_ref_text(core::CellRef{row, col}); }

// Column of template t on the main sheet.
uint32_t template_col(size_t t) { return uint32_t(5 + t); }

void build(Pair& p, calc_test::Random& rng) {
  for (Doc* d : {&p.shared, &p.own}) {
    d->add_sheet("Data");
    calc_test::add_name(d->wb, "Rel", "Sheet1!$B11");
    calc_test::add_name(d->wb, "Twice", "LAMBDA(v,v*2+Sheet1!$A1)");
    calc_test::add_name(d->wb, "Near", "Sheet1!A1*3");
  }
  for (uint32_t r = 0; r < kRows; ++r) {
    for (uint32_t c = 0; c < 3; ++c) p.put_both(a1(r, c), random_input(rng));
    for (uint32_t c = 0; c < 3; ++c) p.put_both(a1(r, c), random_input(rng), 1);
    // Column C holds a formula on some rows, for ISFORMULA.
    if (rng.below(3) == 0) p.put_both(a1(r, 2), "=A1");
  }
  p.put_both("E1", "=SEQUENCE(1,3)");
  for (size_t t = 0; t < std::size(kTemplates); ++t) {
    const Template& tpl = kTemplates[t];
    const uint32_t col = template_col(t);
    const model::Formula home = model::formula_from_text(tpl.text);
    ASSERT_TRUE(home.shape) << tpl.text;
    for (uint32_t r = 0; r < kRows; ++r) {
      model::Formula moved = model::formula_moved_by(home, int64_t(r) - tpl.home, 0);
      const std::string text = moved.text();
      model::sheet_set_cell(p.shared.sheet_mut(), r, col,
                            model::Cell{{}, model::make_formula(std::move(moved))});
      p.own.put(a1(r, col), "=" + text);
    }
  }
}

void expect_same_sheets(const Pair& p, const std::string& when) {
  for (size_t t = 0; t < std::size(kTemplates); ++t) {
    for (uint32_t r = 0; r < kRows; ++r) {
      const std::string at = a1(r, template_col(t));
      expect_identical(p.shared.at(at), p.own.at(at), when + " " + at + " " + kTemplates[t].text);
    }
  }
}

TEST(SharedTrees, FilledCellsShareOneTree) {
  const model::Formula home = model::formula_from_text("=A11*2+1");
  const model::Formula below = model::formula_moved_by(home, 5, 0);
  const model::Formula above = model::formula_moved_by(home, -10, 1);
  EXPECT_EQ(below.shape, home.shape);
  EXPECT_EQ(above.shape, home.shape);
  EXPECT_EQ(below.text(), "A16*2+1");
  EXPECT_EQ(above.text(), "B1*2+1");
}

TEST(SharedTrees, RandomSheetsComputeAsOwnTrees) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    calc_test::Random rng(seed);
    Pair p;
    build(p, rng);
    p.shared.recalc_all();
    p.own.recalc_all();
    const std::string round = "seed " + std::to_string(seed);
    expect_same_sheets(p, round + " load");

    // Edits of inputs, one at a time and in a batch, on both sheets.
    for (int step = 0; step < 12; ++step) {
      const uint32_t row = rng.below(kRows), col = rng.below(3);
      const uint64_t sheet = rng.below(2);
      const std::string input = random_input(rng);
      p.shared.edit(a1(row, col), input, sheet);
      p.own.edit(a1(row, col), input, sheet);
      expect_same_sheets(p, round + " edit " + std::to_string(step));
      if (HasFailure()) return;
    }
  }
}

TEST(SharedTrees, AnEditBelowAFilledCellRecalculatesOnlyThroughItsOwnReference) {
  Doc d;
  const model::Formula home = model::formula_from_text("=A1*2");
  for (uint32_t r = 0; r < 5; ++r) {
    d.put(a1(r, 0), std::to_string(r + 1));
    model::sheet_set_cell(d.sheet_mut(), r, 1,
                          model::Cell{{}, model::make_formula(model::formula_moved_by(home, r, 0))});
  }
  d.recalc_all();
  EXPECT_EQ(d.shown("B4"), "8");
  d.edit("A4", "10");
  EXPECT_EQ(d.shown("B4"), "20");
  EXPECT_EQ(d.shown("B3"), "6");
  EXPECT_EQ(d.shown("B5"), "10");
}

}  // namespace shared_tree_test
