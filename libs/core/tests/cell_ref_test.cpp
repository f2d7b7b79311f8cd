/*
 * Tests the conversion between zero-based cell coordinates and their A1 text, then the arithmetic
 * on those coordinates. Tables pair inputs with expected results, and the column and range tables
 * run both ways: a text is written, parsed again and compared with the start. CellRef lists the
 * row before the column, the reverse of the text, so {1, 2} is C2. The last row and column,
 * 1048576 and XFD, and the values just past them are the main edge cases.
 */
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "core/cell_ref.h"

namespace {

using core::CellRef;
using core::RangeRef;

TEST(CellRefText, ColumnLetters) {
  struct Case {
    // UINT32_MAX is included because its one-based number, 4294967296, no longer fits 32 bits;
    // adding one in uint32_t would wrap to zero.
    uint32_t col;
    const char* letters;
  } cases[] = {{0, "A"},
               {25, "Z"},
               {26, "AA"},
               {51, "AZ"},
               {52, "BA"},
               {701, "ZZ"},
               {702, "AAA"},
               {16383, "XFD"},
               {16384, "XFE"},
               {18277, "ZZZ"},
               {UINT32_MAX, "MWLQKWV"}};
  for (const auto& c : cases) {
    EXPECT_EQ(core::column_letters(c.col), c.letters);
    auto back = core::parse_column_letters(c.letters);
    // Writing works past the sheet's last column but parsing stops there: 16384 writes as XFE,
    // which must not read back.
    if (c.col < core::kMaxCols) {
      ASSERT_TRUE(back) << c.letters;
      // The parser's number is one-based: ZZ is written from 701 and reads back as 702.
      EXPECT_EQ(*back, c.col + 1);
    } else {
      EXPECT_FALSE(back) << c.letters;
    }
  }
  EXPECT_EQ(core::parse_column_letters("xfd"), 16384u);
  EXPECT_FALSE(core::parse_column_letters(""));
  EXPECT_FALSE(core::parse_column_letters("AAAA"));
  EXPECT_FALSE(core::parse_column_letters("A1"));
}

TEST(CellRefText, CellAndRangeText) {
  EXPECT_EQ(core::cell_ref_text({0, 0}), "A1");
  EXPECT_EQ(core::cell_ref_text({core::kLastRow, core::kLastCol}), "XFD1048576");
  // The writer does not clamp to the sheet, and the row must be widened before one is added.
  EXPECT_EQ(core::cell_ref_text({UINT32_MAX, UINT32_MAX}), "MWLQKWV4294967296");
  struct Case {
    // The shape picks the form. A range over all columns is written as rows, 1:1048575, and one
    // over all rows as columns, A:XFC. Starting that last one at row 1 instead of 0 makes it
    // neither, hence A2:XFC1048576. The full sheet is both and keeps its two corners, while a
    // single cell has no colon.
    RangeRef range;
    const char* text;
  } cases[] = {
      {core::range_full_sheet(), "A1:XFD1048576"},
      {core::range_of_columns(2, 2), "C:C"},
      {core::range_of_columns(0, 2), "A:C"},
      {core::range_of_rows(4, 4), "5:5"},
      {core::range_of_rows(0, 2), "1:3"},
      {{{0, 0}, {0, 0}}, "A1"},
      {{{1, 1}, {1, 1}}, "B2"},
      {{{0, 0}, {1, 1}}, "A1:B2"},
      {{{0, 0}, {core::kLastRow - 1, core::kLastCol}}, "1:1048575"},
      {{{0, 0}, {core::kLastRow, core::kLastCol - 1}}, "A:XFC"},
      {{{1, 0}, {core::kLastRow, core::kLastCol - 1}}, "A2:XFC1048576"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(core::range_ref_text(c.range), c.text);
    auto back = core::parse_range_ref(c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(*back, c.range) << c.text;
  }
  // The longest texts fit the documented buffer.
  char buf[core::kRefTextMax];
  // Different corners force the form with a colon: seven letters and ten digits on each side, 35
  // characters in all.
  RangeRef widest{{UINT32_MAX - 1, UINT32_MAX - 1}, {UINT32_MAX, UINT32_MAX}};
  EXPECT_LE(core::write_range_ref(widest, buf), core::kRefTextMax);
}

TEST(CellRefParse, Prefix) {
  struct Case {
    // At most three letters and seven digits are taken, leading zeros counted: A0000001 is row 1,
    // but A00000001 has eight digits and fails.
    const char* text;
    bool ok;
    // The column comes first here, unlike in CellRef. The defaults let a rejected text be listed
    // without parts.
    uint32_t col = 0, row = 0;
    bool col_abs = false, row_abs = false;
    const char* rest = "";
  } cases[] = {
      {"$b$2+1", true, 1, 1, true, true, "+1"},
      {"A1", true, 0, 0, false, false, ""},
      {"a$10)", true, 0, 9, false, true, ")"},
      {"$XFD1048576", true, 16383, 1048575, true, false, ""},
      {"A01", true, 0, 0, false, false, ""},
      {"A0000001x", true, 0, 0, false, false, "x"},
      {"ZZ1:B", true, 701, 0, false, false, ":B"},
      {"ABCD1", false},
      {"A12345678", false},
      {"A00000001", false},
      {"A$", false},
      {"$$A1", false},
      {"A$$1", false},
      {" A1", false},
      {"A 1", false},
      {"XFE1", false},
      {"A0", false},
      {"A1048577", false},
      {"1A", false},
      {"", false},
      {"$", false},
  };
  for (const auto& c : cases) {
    auto p = core::parse_cell_ref_prefix(c.text);
    ASSERT_EQ(bool(p), c.ok) << c.text;
    // The assertion above has matched the outcome, so an empty result is an expected rejection
    // with nothing to compare.
    if (!p) continue;
    EXPECT_EQ(p->col, c.col) << c.text;
    EXPECT_EQ(p->row, c.row) << c.text;
    EXPECT_EQ(p->col_abs, c.col_abs) << c.text;
    EXPECT_EQ(p->row_abs, c.row_abs) << c.text;
    EXPECT_EQ(p->rest, c.rest) << c.text;
  }
}

// The whole text must be one reference. A1+ fails here, although the prefix parser accepts such a
// text and hands back the remainder.
TEST(CellRefParse, WholeCell) {
  EXPECT_EQ(core::parse_cell_ref("XFD1048576"), (CellRef{1048575, 16383}));
  EXPECT_EQ(core::parse_cell_ref("$C$3"), (CellRef{2, 2}));
  for (const char* bad : {"XFE1", "A1048577", "A0", " A1", "A1 ", "A1+", "A"})
    EXPECT_FALSE(core::parse_cell_ref(bad)) << bad;
}

TEST(CellRefParse, Ranges) {
  // A range of columns or rows fills the other axis to these limits: C:A covers rows 0 to
  // last_row, 3:1 columns 0 to last_col.
  const uint32_t last_row = core::kLastRow, last_col = core::kLastCol;
  struct Case {
    // Blanks are trimmed at the outer ends but rejected beside the colon. Column and row ranges
    // tolerate repeated dollar signs, and rows a plus sign, yet a lone A or 1 is no range.
    // 1:4294967297 catches a row number that wraps to 1 in 32 bits.
    const char* text;
    bool ok;
    // Corners are sorted on each axis separately: B1:A3 takes its first column from A3 and its
    // last from B1, giving {0, 0} to {2, 1}.
    RangeRef range;
  } cases[] = {
      {" b3:a1 ", true, {{0, 0}, {2, 1}}},
      {"B1:A3", true, {{0, 0}, {2, 1}}},
      {"$A$1:$B$2", true, {{0, 0}, {1, 1}}},
      {"C2", true, {{1, 2}, {1, 2}}},
      {"\t\xC2\xA0"
       "C2\xE3\x80\x80",
       true,
       {{1, 2}, {1, 2}}},  // Unicode blanks trimmed
      {"C:A", true, {{0, 0}, {last_row, 2}}},
      {"$A:$C", true, {{0, 0}, {last_row, 2}}},
      {"$$A:C", true, {{0, 0}, {last_row, 2}}},
      {"xfd:a", true, {{0, 0}, {last_row, last_col}}},
      {"3:1", true, {{0, 0}, {2, last_col}}},
      {"+1:2", true, {{0, 0}, {1, last_col}}},
      {"$+1:$$2", true, {{0, 0}, {1, last_col}}},
      {"0001:1048576", true, {{0, 0}, {last_row, last_col}}},
      {"A1:XFD1048576", true, core::range_full_sheet()},
      {"0:5", false, {}},
      {"1:1048577", false, {}},
      {"1:4294967297", false, {}},
      {"-1:2", false, {}},
      {"+:2", false, {}},
      {"A", false, {}},
      {"1", false, {}},
      {"A1:B", false, {}},
      {"A1 :B2", false, {}},
      {"A1: B2", false, {}},
      {"A:XFE", false, {}},
      {"A:ABCD", false, {}},
      {"A1:B2:C3", false, {}},
      {"", false, {}},
      {":", false, {}},
  };
  for (const auto& c : cases) {
    auto r = core::parse_range_ref(c.text);
    ASSERT_EQ(bool(r), c.ok) << c.text;
    if (r) {
      EXPECT_EQ(*r, c.range) << c.text;
    }
  }
}

TEST(CellRefGeometry, Offsets) {
  // Adding kMax to 5 overflows int64_t, so the bounds have to be checked without forming that sum.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  EXPECT_FALSE(core::cell_ref_offset({0, 0}, -1, 0));
  EXPECT_FALSE(core::cell_ref_offset({0, core::kLastCol}, 0, 1));
  EXPECT_FALSE(core::cell_ref_offset({core::kLastRow, 0}, 1, 0));
  EXPECT_FALSE(core::cell_ref_offset({5, 5}, kMin, 0));
  EXPECT_FALSE(core::cell_ref_offset({5, 5}, 0, kMax));
  EXPECT_EQ(core::cell_ref_offset({5, 5}, -5, 10), (CellRef{0, 15}));
  EXPECT_EQ(core::cell_ref_offset({0, 0}, core::kLastRow, core::kLastCol),
            (CellRef{core::kLastRow, core::kLastCol}));

  // The clamped form pins each axis on its own instead of giving none, so one axis may stop at an
  // edge while the other moves freely.
  EXPECT_EQ(core::cell_ref_offset_clamped({0, 0}, -5, -5), (CellRef{0, 0}));
  EXPECT_EQ(core::cell_ref_offset_clamped({0, 0}, 2000000, 0), (CellRef{core::kLastRow, 0}));
  EXPECT_EQ(core::cell_ref_offset_clamped({7, 7}, kMax, kMin), (CellRef{core::kLastRow, 0}));
  EXPECT_EQ(core::cell_ref_offset_clamped({7, 7}, kMin, kMax), (CellRef{0, core::kLastCol}));
  EXPECT_EQ(core::cell_ref_offset_clamped({7, 7}, 1, -1), (CellRef{8, 6}));
}

TEST(CellRefGeometry, RangeOperations) {
  RangeRef a1b2{{0, 0}, {1, 1}}, b2c3{{1, 1}, {2, 2}}, a1{{0, 0}, {0, 0}}, b2{{1, 1}, {1, 1}};
  EXPECT_EQ(core::range_intersection(a1b2, b2c3), b2);
  EXPECT_FALSE(core::range_intersection(a1, b2));
  // Column B and row 2 cross in the single cell B2.
  EXPECT_EQ(core::range_intersection(core::range_of_columns(1, 1), core::range_of_rows(1, 1)), b2);
  EXPECT_EQ(core::range_bounding(a1, b2c3), (RangeRef{{0, 0}, {2, 2}}));
  EXPECT_EQ(core::range_bounding(b2, b2), b2);

  // The arguments are row, column, row, column; rows 5 and 2 are swapped while columns 1 and 7
  // already stand in order.
  EXPECT_EQ(core::range_from_corners(5, 1, 2, 7), (RangeRef{{2, 1}, {5, 7}}));
  EXPECT_EQ(core::range_of_columns(9, 3), (RangeRef{{0, 3}, {core::kLastRow, 9}}));
  EXPECT_EQ(core::range_of_rows(9, 3), (RangeRef{{3, 0}, {9, core::kLastCol}}));
  RangeRef sheet = core::range_full_sheet();
  EXPECT_TRUE(sheet.is_whole_columns() && sheet.is_whole_rows());
  EXPECT_EQ(sheet.rows(), core::kMaxRows);
  EXPECT_EQ(sheet.cols(), core::kMaxCols);
  EXPECT_TRUE(sheet.contains({core::kLastRow, core::kLastCol}));
  // Ends are inclusive, so row 2 is the first row outside a range ending at row 1.
  EXPECT_FALSE(a1b2.contains({2, 0}));
}

}  // namespace

// Arguments are zero-based with the row first: (4, 2) is the third column, fifth row, $C$5.
TEST(CellRefText, AbsoluteAddresses) {
  EXPECT_EQ(core::absolute_cell_ref_text(4, 2), "$C$5");
  EXPECT_EQ(core::absolute_cell_ref_text(4, 1), "$B$5");
  EXPECT_EQ(core::absolute_cell_ref_text(0, 0), "$A$1");
  EXPECT_EQ(core::absolute_cell_ref_text(1048575, 16383), "$XFD$1048576");
}
