/*
 * Checks what inserting, deleting and moving lines or cells does to references, mostly by
 * comparing printed text. Most tests hand a table of single references to expect_adjusted, which
 * runs each through apply_structural_change; tests that need another home sheet, a sheet name or a
 * larger tree call that function themselves. Changes carry indices that count from zero while
 * reference texts count from one, so InsertLines{4, 2, Axis::Rows} puts two rows before row 5. A
 * reference that is deleted or pushed off the sheet prints as #REF!, and adjust_reference reports
 * the same loss as an empty optional.
 */
#include <gtest/gtest.h>

#include "formula/printer.h"
#include "formula/rewrite.h"
#include "tree_builders.h"

namespace formula {
namespace {

using namespace formula::testing;

struct RefCase {
  std::string ref;
  std::string want;
};

// Applies the change to single references written in A1 on the changed sheet
// (no sheet part, home sheet = changed sheet).
void expect_adjusted(const StructuralChange& change, const std::vector<RefCase>& cases) {
  for (const RefCase& c : cases) {
    // The name is qualified because c.ref is a std::string: a bare ref would also bring in
    // std::ref through argument-dependent lookup.
    Expr out = apply_structural_change(testing::ref(c.ref), "Sheet1", "Sheet1", change);
    EXPECT_EQ(print_formula_string(out), c.want) << c.ref;
  }
}

// A line at or after the insertion point moves, one before it stays, so A3:B6 grows to A3:B8.
// A1048574 still fits after moving by two, A1048575 does not. A reversed range is put in order on
// the changed axis alone: B$6:A1 becomes B1:A$8, with the rows and their marks swapped and the
// columns left where they were.
TEST(StructuralChange, InsertRows) {
  expect_adjusted(InsertLines{4, 2, Axis::Rows}, {
                                                     {"A5", "A7"},
                                                     {"A4", "A4"},
                                                     {"$A$5", "$A$7"},
                                                     {"A1048574", "A1048576"},
                                                     {"A1048575", "#REF!"},
                                                     {"A1:A1048576", "A1:A1048576"},
                                                     {"A3:B6", "A3:B8"},
                                                     {"A5:B6", "A7:B8"},
                                                     {"A1048575:A1048576", "#REF!"},  // pushed past the edge
                                                     {"A5:A3", "A3:A7"},    // stored smaller end first
                                                     {"B$6:A1", "B1:A$8"},  // marks stay with their rows
                                                     {"5:6", "7:8"},
                                                     {"$1:$5", "$1:$7"},
                                                     {"A:B", "A:B"},
                                                 });
}

// One column goes in before B. XFD is the last column, so the single cell XFD1 is lost while
// A1:XFD1 is held at the edge. C2:A1 becomes A2:D1: the columns are put in order and the rows keep
// their places.
TEST(StructuralChange, InsertColumns) {
  expect_adjusted(InsertLines{1, 1, Axis::Cols}, {
                                                     {"B1", "C1"},
                                                     {"A1", "A1"},
                                                     {"XFD1", "#REF!"},
                                                     {"A1:XFD1", "A1:XFD1"},
                                                     {"A:C", "A:D"},
                                                     {"$B:$B", "$C:$C"},
                                                     {"1:3", "1:3"},
                                                     {"C2:A1", "A2:D1"},
                                                 });
}

// A range shrinks by the deleted lines it covers and is lost when none remain. For A5:A9 the first
// row is deleted, so the start closes up to row 4 and the end moves from 9 to 7. For A1:A4 the end
// falls back to row 3, the last row kept.
TEST(StructuralChange, DeleteRows) {
  // Rows 4 and 5 (indices 3 and 4).
  expect_adjusted(DeleteLines{3, 2, Axis::Rows}, {
                                                     {"A4:A5", "#REF!"},
                                                     {"A2:A6", "A2:A4"},
                                                     {"A5:A9", "A4:A7"},
                                                     {"A4:A10", "A4:A8"},
                                                     {"A1:A4", "A1:A3"},
                                                     {"A4", "#REF!"},
                                                     {"A5", "#REF!"},
                                                     {"A6", "A4"},
                                                     {"A3", "A3"},
                                                     {"4:5", "#REF!"},
                                                     {"1:4", "1:3"},
                                                     {"$6:$9", "$4:$7"},
                                                     {"A:A", "A:A"},
                                                     {"A9:A5", "A4:A7"},
                                                 });
  // Deleting from the first row: a range whose top is deleted keeps its start at 0.
  expect_adjusted(DeleteLines{0, 1, Axis::Rows}, {{"A1:A3", "A1:A2"}, {"A1", "#REF!"}, {"1:1", "#REF!"}});
  // Deleting no lines must leave even a reference at the deletion point as it was.
  expect_adjusted(DeleteLines{0, 0, Axis::Rows}, {{"A1:A3", "A1:A3"}, {"A1", "A1"}});
}

TEST(StructuralChange, DeleteColumnTouchesOnlyTheChangedSheet) {
  // Column index 1 is B.
  const StructuralChange delete_b = DeleteLines{1, 1, Axis::Cols};
  struct Case {
    std::string home;
    Expr tree;
    std::string want;
  };
  // The cases are pushed one at a time so that the trees are moved in; the elements of an
  // initializer list are const and would be copied.
  std::vector<Case> cases;
  cases.push_back({"Sheet1", ref_on("Sheet2", "B1"), "Sheet2!B1"});
  cases.push_back({"Sheet1", ref("B1"), "#REF!"});
  cases.push_back({"Sheet1", ref("C1"), "B1"});
  // Sheet names are matched without regard to case, and as SHEET1 further down shows, the typed
  // spelling is kept.
  cases.push_back({"sheet1", ref("C1"), "B1"});
  cases.push_back({"Sheet1", ref_on("Sheet1", "C1:D2"), "Sheet1!B1:C2"});
  // A reference with no sheet belongs to the formula's home sheet, here Sheet2, so a change on
  // Sheet1 leaves it alone.
  cases.push_back({"Sheet2", ref("C1"), "C1"});
  cases.push_back({"Sheet2", ref_on("SHEET1", "C1"), "SHEET1!B1"});
  // A span of sheets is not adjusted, even though the changed sheet is one of its ends.
  cases.push_back({"Sheet1", ref("C1", SheetSpec::sheets("Sheet1", "Sheet3")), "Sheet1:Sheet3!C1"});
  cases.push_back({"Sheet1", Expr::name("Sheet1!C1x"), "Sheet1!C1x"});
  cases.push_back({"Sheet1", structured(StructRef{"T", {}, std::string("C"), std::nullopt}), "T[C]"});
  // Each reference inside the call is adjusted by itself: A1:C1 loses its middle column, and B:B
  // has nothing left.
  cases.push_back({"Sheet1", call("SUM", ref("A1:C1"), ref("B:B")), "SUM(A1:B1,#REF!)"});
  // The loop variable is not const because the tree is moved out of the case.
  for (Case& c : cases) {
    Expr out = apply_structural_change(std::move(c.tree), c.home, "Sheet1", delete_b);
    EXPECT_EQ(print_formula_string(out), c.want);
  }
}

// The first four numbers are the block's first row, first column, last row and last column; the
// last two are the row and column its corner lands on. The offset here is four rows down and three
// columns right, so B2 becomes E6. A reference moves when it lies wholly inside the block, and a
// reversed one keeps its order, as B1:A2 to E5:D6 shows.
TEST(StructuralChange, MoveRange) {
  // A1:B2 moved so that its top-left corner lands on D5.
  expect_adjusted(MoveRange{0, 0, 1, 1, 4, 3}, {
                                                   {"A1:B2", "D5:E6"},
                                                   {"$A$1", "$D$5"},
                                                   {"B2", "E6"},
                                                   {"B1:A2", "E5:D6"},
                                                   {"A1:C3", "A1:C3"},  // overlaps, not inside
                                                   {"C1", "C1"},
                                                   {"1:2", "1:2"},
                                               });
  // Whole rows move only with a block spanning every column.
  expect_adjusted(MoveRange{0, 0, 1, core::kLastCol, 5, 0},
                  {{"1:2", "6:7"}, {"$2:$2", "$7:$7"}, {"A:A", "A:A"}});
  // The same rule for columns: the block spans every row, so A:B moves three to the right, while
  // 1:1 reaches beyond its two columns.
  expect_adjusted(MoveRange{0, 0, core::kLastRow, 1, 0, 3}, {{"A:B", "D:E"}, {"1:1", "1:1"}});
  // Off the sheet the reference is destroyed.
  expect_adjusted(MoveRange{0, 0, 1, 1, core::kLastRow, 0}, {{"A1", "A1048576"}, {"B2", "#REF!"}});
}

// The block is two rows high and two columns wide, so cells move by two either way. A reference is
// adjusted when it lies within the band of columns, or of rows, that the block covers: B1:C10
// grows to B1:C12, but A1:C10 reaches into column A and stays whole. D1:E3 is left alone in the
// same way because row 1 is outside the band.
TEST(StructuralChange, InsertAndDeleteCells) {
  // Cells inserted over B2:C3, the cells below moving down.
  expect_adjusted(InsertCells{1, 1, 2, 2, Axis::Rows}, {
                                                           {"B5", "B7"},
                                                           {"B1:C10", "B1:C12"},
                                                           {"B2", "B4"},
                                                           {"B1", "B1"},
                                                           {"A5", "A5"},
                                                           {"A1:C10", "A1:C10"},
                                                           {"B:B", "B:B"},
                                                       });
  // The same block, the cells to the right moving right.
  expect_adjusted(InsertCells{1, 1, 2, 2, Axis::Cols}, {
                                                           {"D2", "F2"},
                                                           {"D2:E3", "F2:G3"},
                                                           {"A2", "A2"},
                                                           {"D1", "D1"},
                                                           {"D1:E3", "D1:E3"},
                                                       });
  // Deleting pulls the cells below up by two, so B4 takes the place of B2. The range B1:C10 loses
  // the two deleted rows and ends at row 8.
  expect_adjusted(DeleteCells{1, 1, 2, 2, Axis::Rows}, {
                                                           {"B4", "B2"},
                                                           {"B2", "#REF!"},
                                                           {"B2:C3", "#REF!"},
                                                           {"B1:C10", "B1:C8"},
                                                           {"A4", "A4"},
                                                       });
  // Here the cells to the right close up by two columns, in rows 2 and 3 alone, so D1 stays.
  expect_adjusted(DeleteCells{1, 1, 2, 2, Axis::Cols}, {{"D2", "B2"}, {"C3", "#REF!"}, {"D1", "D1"}});
}

TEST(StructuralChange, MoveRangeToSheet) {
  // A reference that moves to another sheet must name it, even if it had no sheet part before; the
  // space in the name calls for quotes.
  const StructuralChange change = MoveRangeToSheet{"Other Sheet", 0, 0, 1, 1, 4, 3};
  expect_adjusted(change, {{"A1", "'Other Sheet'!D5"}, {"A1:B2", "'Other Sheet'!D5:E6"}, {"A1:C3", "A1:C3"}});
  // The formula stands on Sheet2 but names Sheet1, so it follows the moved cells too.
  Expr from_elsewhere = apply_structural_change(ref_on("Sheet1", "B2"), "Sheet2", "Sheet1", change);
  EXPECT_EQ(print_formula_string(from_elsewhere), "'Other Sheet'!E6");
}

// Insertions at many points equal the single insertions made from the last
// point back, for every cell and span over lines near both ends of the axis
// (where spans clamp and references leave the sheet).
TEST(AdjustReference, InsertionsAtManyPointsEqualSinglesFromTheLast) {
  for (const Axis axis : {Axis::Rows, Axis::Cols}) {
    const uint32_t last = axis == Axis::Rows ? core::kLastRow : core::kLastCol;
    // The positions rise and refer to the sheet before any insertion. They include the first line
    // and the last one, where clamping and loss occur.
    const std::vector<core::LineInsertion> points = {{0, 1},        {3, 2},        {5, 1},
                                                     {last - 4, 2}, {last - 1, 1}, {last, 3}};
    const core::LineInsertions lines(points);
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < 8; ++i) indices.push_back(i);
    for (uint32_t i = last - 7; i <= last; ++i) indices.push_back(i);
    auto area_at = [&](uint32_t a, uint32_t b) {
      Reference r;
      r.area.kind = a == b ? Area::Kind::Cell : Area::Kind::Range;
      if (axis == Axis::Rows) {
        r.area.start = {a, 2, false, false};
        r.area.end = {b, 3, true, false};
      } else {
        r.area.start = {2, a, false, true};
        r.area.end = {3, b, false, false};
      }
      // A cell has equal corners, marks included, so the end set above is overwritten.
      if (a == b) r.area.end = r.area.start;
      return r;
    };
    for (uint32_t a : indices) {
      // Both loops run over the same list, so reversed spans, with a greater than b, are covered
      // as well as ordered ones.
      for (uint32_t b : indices) {
        const Reference before = area_at(a, b);
        std::optional<Reference> single = before;
        for (size_t i = lines.size(); i-- > 0 && single;)
          single = adjust_reference(*single, InsertLines{lines.point(i).at, lines.point(i).count, axis});
        // Both sides are optionals, so a reference lost one way must be lost the other way too.
        EXPECT_EQ(adjust_reference(before, InsertLinesAt{lines, axis}), single)
            << (axis == Axis::Rows ? "rows " : "columns ") << a << ".." << b;
      }
    }
  }
}

TEST(AdjustReference, NoneWhenDestroyed) {
  EXPECT_EQ(adjust_reference(reference("A4"), DeleteLines{3, 1, Axis::Rows}), std::nullopt);
  const auto kept = adjust_reference(reference("B9", SheetSpec::sheet("S")), DeleteLines{3, 1, Axis::Rows});
  // Fatal, because the next line dereferences the result.
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, reference("B8", SheetSpec::sheet("S")));  // the sheet part stays
}

// The smaller row and the smaller column are chosen separately, so A5:C1 gives the same rectangle
// as C5:A1 although neither of its corners is the top left. Whole rows and whole columns run to
// the last line of the other axis.
TEST(ReferenceRect, NormalisedCorners) {
  struct Case {
    std::string ref;
    core::RangeRef want;
  } cases[] = {
      {"B3", {{2, 1}, {2, 1}}},
      {"C5:A1", {{0, 0}, {4, 2}}},
      {"A5:C1", {{0, 0}, {4, 2}}},
      {"4:2", {{1, 0}, {3, core::kLastCol}}},
      {"C:$A", {{0, 0}, {core::kLastRow, 2}}},
  };
  for (const Case& c : cases) EXPECT_EQ(reference_rect(reference(c.ref)), c.want) << c.ref;
}

}  // namespace
}  // namespace formula
