/*
 * Checks the smaller texts that formulas are assembled from: cells, row and column ranges, R1C1
 * components and sheet prefixes. References are built from zero-based indices or from A1 text and
 * then written through helpers that return whole strings. The sheet tests first settle which names
 * need quotes, then how the quotes are written, and last that a complete formula print follows the
 * same rules.
 */
#include <gtest/gtest.h>

#include "formula/printer.h"
#include "printed_text.h"
#include "tree_builders.h"

namespace formula {
namespace {

using namespace formula::testing;

// Indices count from zero, so rows(0, 0, ...) is 1:1. The ends are stored as given, even when the
// first is the larger, and the column fields keep their defaults because a Rows area has no use
// for them.
Reference rows(uint32_t first, uint32_t last, bool first_abs, bool last_abs) {
  Reference r;
  r.area.kind = Area::Kind::Rows;
  r.area.start.row = first;
  r.area.end.row = last;
  r.area.start.row_abs = first_abs;
  r.area.end.row_abs = last_abs;
  return r;
}

// The counterpart for whole columns: indices 0 and 2 give A:C, and 16383 is the last column, XFD.
Reference cols(uint32_t first, uint32_t last, bool first_abs, bool last_abs) {
  Reference r;
  r.area.kind = Area::Kind::Cols;
  r.area.start.col = first;
  r.area.end.col = last;
  r.area.start.col_abs = first_abs;
  r.area.end.col_abs = last_abs;
  return r;
}

// The row comes before the column, the reverse of A1 text: cell(2, 1) is B3. The flags follow the
// same order, so false, true gives $B3. The end of the area stays at its default, since a single
// cell is held in the start.
Reference cell(uint32_t row, uint32_t col, bool row_abs = false, bool col_abs = false) {
  return Reference{{}, Area{Area::Kind::Cell, CellAddr{row, col, row_abs, col_abs}, {}}};
}

// The ends keep their order and their own dollar signs, so C5:A1 and $5:2 are not turned round. A
// single whole row still needs both ends, as 1:1, because a lone 1 would read as a number.
TEST(ReferenceText, A1Forms) {
  struct Case {
    Reference ref;
    std::string_view separator;
    std::string want;
  } cases[] = {
      {cell(2, 1, false, true), ":", "$B3"},  {cell(1048575, 16383, true, true), ":", "$XFD$1048576"},
      {reference("C5:A1"), ":", "C5:A1"},     {reference("$A$1:B$2"), ":", "$A$1:B$2"},
      {rows(0, 0, false, false), ":", "1:1"}, {rows(1, 1, true, true), ":", "$2:$2"},
      {rows(4, 1, true, false), ":", "$5:2"}, {cols(0, 2, false, false), ":", "A:C"},
      {cols(0, 2, true, false), ":", "$A:C"}, {cols(16383, 16383, false, false), ":", "XFD:XFD"},
      {reference("A1:E10"), ".:", "A1.:E10"}, {reference("B2", SheetSpec::sheet("2023")), ":", "'2023'!B2"},
  };
  for (const Case& c : cases) EXPECT_EQ(print_reference_a1(c.ref, c.separator), c.want);
}

// Relative parts print as offsets from the base and absolute ones as one-based numbers. A whole
// row or column whose ends read the same shortens to one part under a plain colon. R5:R stays long
// although both ends are row 5, because their texts differ, and a trimming separator keeps both
// ends as well.
TEST(ReferenceText, R1C1Forms) {
  // Base cell at row index 4, column index 2 (C5).
  struct Case {
    Reference ref;
    std::string_view separator;
    std::string want;
  } cases[] = {
      {cell(4, 2), ":", "RC"},
      {cell(2, 5), ":", "R[-2]C[3]"},
      {cell(0, 0, true, true), ":", "R1C1"},
      {cell(5, 1), ":", "R[1]C[-1]"},
      {cell(4, 2, true, false), ":", "R5C"},
      {reference("$A$1:D6"), ":", "R1C1:R[1]C[1]"},
      {rows(4, 4, false, false), ":", "R"},
      {rows(0, 0, true, true), ":", "R1"},
      {rows(6, 6, false, false), ":", "R[2]"},
      {rows(0, 2, true, true), ":", "R1:R3"},
      {rows(4, 4, true, false), ":", "R5:R"},
      {rows(4, 4, false, false), ".:", "R.:R"},
      {cols(0, 2, true, true), ":", "C1:C3"},
      {cols(1, 1, true, true), ":", "C2"},
      {cols(1, 3, false, false), ":", "C[-1]:C[1]"},
      {reference("A1", SheetSpec::sheet("My Sheet")), ":", "'My Sheet'!R[-4]C[-2]"},
  };
  for (const Case& c : cases) EXPECT_EQ(print_reference_r1c1(c.ref, 4, 2, c.separator), c.want);
}

// An absolute index prints plus one, so 2 gives R3 whatever the base. A relative one prints its
// signed distance, 5 - 7 = -2, and a distance of zero leaves just the letter.
TEST(ReferenceText, R1C1ComponentsAndCells) {
  EXPECT_EQ(r1c1_component('R', 2, true, 7), "R3");
  EXPECT_EQ(r1c1_component('R', 7, false, 7), "R");
  EXPECT_EQ(r1c1_component('R', 5, false, 7), "R[-2]");
  EXPECT_EQ(r1c1_component('C', 12, false, 7), "C[5]");
  // The widest distances on a sheet, in both directions. The indices are unsigned, so the second
  // needs a signed difference.
  EXPECT_EQ(r1c1_component('R', 1048575, false, 0), "R[1048575]");
  EXPECT_EQ(r1c1_component('R', 0, false, 1048575), "R[-1048575]");
  EXPECT_EQ(print_cell_r1c1(CellAddr{1, 0, false, false}, 0, 1), "R[1]C[-1]");
  // Column index 27 is AB, as 25 is Z and 26 is AA.
  EXPECT_EQ(print_cell_a1(CellAddr{2, 27, true, false}), "AB$3");
}

// Quotes are needed where a bare name would read as something else: a number, a cell address on
// the sheet or a logical value, in any case of letters. XFE1 and A1048577 lie just past the last
// column and row, so they are ordinary names. A numeric workbook index in brackets is set aside,
// and the name after it is judged by the same rules.
TEST(SheetNames, WhenQuotingIsNeeded) {
  struct Case {
    std::string_view name;
    bool quote;
  } cases[] = {
      {"", true},
      {"2023", true},
      {"1st", true},
      {"A1", true},
      {"xfd1048576", true},
      {"ab12", true},
      {"$A$1", true},
      {"true", true},
      {"FALSE", true},
      {"My Sheet", true},
      {"Q1's", true},
      {"Sheet-1", true},
      {"a!b", true},
      {"Tab\t", true},
      {"\xff", true},     // invalid UTF-8
      {"Caf\xc3", true},  // truncated sequence
      {"Sheet1", false},
      {"Q1.Sales_x", false},
      {"\xc3\x9c"
       "berblick",
       false},                              // Überblick
      {"\xe6\x97\xa5\xe6\x9c\xac", false},  // 日本
      {"\xd9\xa3x", false},                 // an Arabic-Indic digit is numeric
      {"R1C1", false},                      // not an A1 address
      {"XFE1", false},                      // column beyond the sheet
      {"A1048577", false},                  // row beyond the sheet
      {"TRUEX", false},
      {"_x", false},
      // A sheet of another workbook as its own name would be.
      {"[1]Sheet1", false},
      {"[12]Q1.Sales", false},
      {"[1]My Sheet", true},
      {"[1]A1", true},
      {"[1]", true},
      {"[x]Sheet1", true},
  };
  for (const Case& c : cases) EXPECT_EQ(sheet_name_needs_quoting(c.name), c.quote) << c.name;
}

TEST(SheetNames, QuotingAndPrefixes) {
  EXPECT_EQ(quote_sheet_name("Sheet1"), "Sheet1");
  EXPECT_EQ(quote_sheet_name("Q1's"), "'Q1''s'");
  // Each of the two apostrophes is doubled, and the enclosing pair makes six.
  EXPECT_EQ(quote_sheet_name("''"), "''''''");
  EXPECT_EQ(print_sheet_prefix(SheetSpec::none()), "");
  EXPECT_EQ(print_sheet_prefix(SheetSpec::sheet("Sheet1")), "Sheet1!");
  EXPECT_EQ(print_sheet_prefix(SheetSpec::sheet("My Sheet")), "'My Sheet'!");
  EXPECT_EQ(print_sheet_prefix(SheetSpec::sheets("Jan", "Mar")), "Jan:Mar!");
  // One pair of quotes surrounds the whole sheet range as soon as either name needs it.
  EXPECT_EQ(print_sheet_prefix(SheetSpec::sheets("Jan", "Mar 2")), "'Jan:Mar 2'!");
  EXPECT_EQ(print_sheet_prefix(SheetSpec::sheets("2020", "Mar")), "'2020:Mar'!");
  EXPECT_EQ(print_sheet_prefix(SheetSpec::sheets("O'Brien", "Z")), "'O''Brien:Z'!");
}

// The same quoting, reached through a full formula print instead of the prefix writer.
TEST(SheetNames, ReferencesOnOddlyNamedSheets) {
  struct Case {
    std::string sheet;
    std::string want;
  } cases[] = {
      {"2023", "'2023'!A1"},
      {"A1", "'A1'!A1"},
      {"true", "'true'!A1"},
      {"Q1.Sales_x", "Q1.Sales_x!A1"},
      {"Q1's", "'Q1''s'!A1"},
      {"\xc3\x9c"
       "berblick",
       "\xc3\x9c"
       "berblick!A1"},
  };
  for (const Case& c : cases) EXPECT_EQ(print_formula_string(ref_on(c.sheet, "A1")), c.want);
}

}  // namespace
}  // namespace formula
