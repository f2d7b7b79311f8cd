// Solver report rows and saved references.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/tests/cell_builders.h"
#include "whatif/solver_texts.h"

namespace {

using testcells::at;
using testcells::rr;

// Cells that the label search has to choose between. Row 3 has a blank text between its label and
// column C, and row 4 has a logical there, so the nearest non-empty cell is not always the label.
model::Sheet label_sheet() {
  model::Sheet sheet = model::sheet_new("Plan");
  auto put = [&](const char* a1, core::Value v) {
    const core::CellRef c = at(a1);
    model::sheet_set_cell(sheet, c.row, c.col, model::Cell{std::move(v), nullptr, 0});
  };
  put("A3", core::Value::text("Units"));
  put("B3", core::Value::text("   "));  // blank: never a label
  put("C1", core::Value::text(" Q1 "));
  // Lies between C3 and " Q1 " in C1, so the label expected for C3 shows that numbers are passed
  // over on the way up.
  put("C2", core::Value::number(5));
  put("A4", core::Value::text("Price"));
  put("B4", core::Value::boolean(true));
  put("D1", core::Value::text("Q2"));
  return sheet;
}

TEST(ReportCellLabel, NearestTextsLeftAndAbove) {
  const model::Sheet sheet = label_sheet();
  struct Case {
    const char* cell;
    const char* label;
  };
  // The left text comes first, then one space, then the text above. D3 goes left past the blank B3
  // to "Units" and up to "Q2". With a text on one side only, as for A5 and F1, no joining space is
  // added, and with none the label is empty.
  const Case cases[] = {
      {"C3", "Units  Q1 "},  // texts used untrimmed
      {"C4", "Price  Q1 "}, {"D3", "Units Q2"}, {"A1", ""}, {"A5", "Price"}, {"E9", ""}, {"F1", "Q2"},
  };
  for (const Case& c : cases) {
    const core::CellRef cell = at(c.cell);
    EXPECT_EQ(whatif::report_cell_label(sheet, cell.row, cell.col), c.label) << c.cell;
  }
}

TEST(SolverVariableRows, ValuesAndIntegerKinds) {
  const model::Sheet sheet = label_sheet();
  const std::vector<core::CellRef> vars = {at("C3"), at("C4"), at("D3"), at("E5")};
  // Flags go by position in vars and may end early: E5 has no flag and counts as "Contin".
  const std::vector<uint8_t> integer = {1, 0, 1};
  // C3 is also flagged as integer above, so its row shows that "Binary" takes precedence.
  const std::vector<core::CellRef> binary = {at("C3")};
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> before = {1, -0.0, 2.5, 4};
  // Infinity and NaN cannot be shown as cell numbers, so the rows for C4 and D3 expect #VALUE!
  // here.
  const std::vector<double> final = {0, inf, std::nan(""), 3};

  const auto rows = whatif::solver_variable_rows(vars, integer, binary, before, final, sheet);
  ASSERT_EQ(rows.size(), 4u);
  const core::Value bad = core::Value::error(core::CellError::Value);
  const std::vector<whatif::SolverVariableRow> expected = {
      {core::Value::text("$C$3"), core::Value::text("Units  Q1 "), core::Value::number(1),
       core::Value::number(0), core::Value::text("Binary")},
      {core::Value::text("$C$4"), core::Value::text("Price  Q1 "), core::Value::number(0), bad,
       core::Value::text("Contin")},
      {core::Value::text("$D$3"), core::Value::text("Units Q2"), core::Value::number(2.5), bad,
       core::Value::text("Integer")},
      {core::Value::text("$E$5"), core::Value::text(""), core::Value::number(4), core::Value::number(3),
       core::Value::text("Contin")},
  };
  EXPECT_EQ(rows, expected);
  // As doubles -0.0 == 0.0, so the sign bit is tested on its own.
  EXPECT_FALSE(std::signbit(rows[1][2].as_number()));  // -0 is written as 0

  // Values missing past the lists show #VALUE!.
  const auto short_rows = whatif::solver_variable_rows(vars, {}, {}, std::vector<double>{1}, {}, sheet);
  EXPECT_EQ(short_rows[0][2], core::Value::number(1));
  EXPECT_EQ(short_rows[0][3], bad);
  EXPECT_EQ(short_rows[2][2], bad);
  // D3 was "Integer" above; without the flags it falls back to "Contin".
  EXPECT_EQ(short_rows[2][4], core::Value::text("Contin"));
}

TEST(SolverSavedReferences, PiecesToAndFromSavedForm) {
  struct Save {
    const char* piece;
    const char* sheet;
    // No value means the piece is not a reference, which differs from an empty saved text.
    std::optional<std::string> saved;
  };
  // Sheet names are passed in plain form. Saving adds quotes where a name has a space or
  // apostrophe, doubles the apostrophe, and puts reversed corners in order, so B4:B2 becomes
  // $B$2:$B$4.
  const Save saves[] = {
      {" B2:B4 ", "Sheet1", "Sheet1!$B$2:$B$4"},
      {"C1", "Sheet1", "Sheet1!$C$1"},
      {"Other!$d$7", "Sheet1", "Sheet1!$D$7"},  // the piece's own sheet is dropped
      {"B2", "Q1 Plan", "'Q1 Plan'!$B$2"},
      {"'It''s'!A1:A2", "It's", "'It''s'!$A$1:$A$2"},
      {"B4:B2", "S", "S!$B$2:$B$4"},
      {" ", "Sheet1", std::nullopt},
      {"", "Sheet1", std::nullopt},
      {"Total", "Sheet1", std::nullopt},
  };
  for (const Save& s : saves) EXPECT_EQ(whatif::solver_ref_to_saved(s.piece, s.sheet), s.saved) << s.piece;

  struct Load {
    const char* piece;
    const char* plain;
  };
  const Load loads[] = {
      {"Sheet1!$B$2:$B$4", "B2:B4"}, {"'My Sheet'!$C$1", "C1"}, {"", ""}, {"  $A$1 ", "A1"}, {"D$4", "D4"},
  };
  for (const Load& l : loads) EXPECT_EQ(whatif::solver_ref_from_saved(l.piece), l.plain) << l.piece;

  // The blank middle piece is dropped together with its comma, while the sheet name is repeated
  // for each remaining piece.
  EXPECT_EQ(whatif::absolute_reference_text("Sheet1", "B2:B4, ,C1"), "Sheet1!$B$2:$B$4,Sheet1!$C$1");
  EXPECT_EQ(whatif::absolute_reference_text("Sheet1", "x,,"), "");
  // Loading keeps an empty piece, so both commas stay, unlike when saving.
  EXPECT_EQ(whatif::plain_reference_text("Sheet1!$B$2:$B$4,,'My Sheet'!$C$1"), "B2:B4,,C1");
  // Saving and loading gives back the plain list.
  EXPECT_EQ(whatif::plain_reference_text(whatif::absolute_reference_text("Q1 Plan", "B2:B4,D1")), "B2:B4,D1");
}

}  // namespace
