// Anchors of charts, pictures and shapes after whole lines change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/chart.h"
#include "model/drawing.h"
#include "model/sheet_cells.h"
#include "model/tests/cell_builders.h"
#include "structure/anchor_shift.h"

namespace {

using testcells::at;

// Default sizes: columns 64 wide, rows 20 high. The object sits in B3 with
// offsets (10, 5) and size 100 x 50, so its far corner lies in C5 at (46, 15).
model::Anchor object_anchor(model::AnchorMode mode) {
  model::Anchor a;
  a.cell = at("B3");
  a.dx = 10;
  a.dy = 5;
  a.width = 100;
  a.height = 50;
  a.mode = mode;
  return a;
}
const model::AnchorFarCorner kCorner{at("C5"), 46, 15};

TEST(ShiftAnchor, FollowsInsertedAndDeletedLines) {
  const model::Sheet sheet = model::sheet_new("S");
  struct Case {
    const char* what;
    model::AnchorMode mode;
    structure::LineChange change;
    core::CellRef cell;
    float width, height;
  };
  using M = model::AnchorMode;
  const Case cases[] = {
      {"two rows above", M::MoveAndSize, {false, true, 0, 2}, at("B5"), 100, 50},
      {"two rows inside grow it", M::MoveAndSize, {false, true, 3, 2}, at("B3"), 100, 90},
      {"rows below change nothing", M::MoveAndSize, {false, true, 10, 5}, at("B3"), 100, 50},
      {"deleted rows inside shrink it", M::MoveAndSize, {false, false, 3, 2}, at("B3"), 100, 30},
      {"deleting every row under it", M::MoveAndSize, {false, false, 1, 10}, at("B2"), 100, 10},
      {"one column inserted before", M::MoveAndSize, {true, true, 0, 1}, at("C3"), 100, 50},
      {"column inside", M::MoveAndSize, {true, true, 2, 1}, at("B3"), 164, 50},
      {"deleted columns under it", M::MoveAndSize, {true, false, 0, 3}, at("A3"), 36, 50},
      {"move only keeps its size", M::MoveOnly, {false, true, 3, 2}, at("B3"), 100, 50},
      {"move only moves", M::MoveOnly, {false, false, 0, 2}, at("B1"), 100, 50},
      {"absolute stays", M::Absolute, {false, true, 0, 7}, at("B3"), 100, 50},
  };
  for (const Case& c : cases) {
    const model::Anchor moved = structure::shift_anchor(sheet, object_anchor(c.mode), kCorner, c.change);
    EXPECT_EQ(moved.cell, c.cell) << c.what;
    EXPECT_FLOAT_EQ(moved.width, c.width) << c.what;
    EXPECT_FLOAT_EQ(moved.height, c.height) << c.what;
    EXPECT_EQ(moved.dx, 10) << c.what;
    EXPECT_EQ(moved.dy, 5) << c.what;
    EXPECT_EQ(moved.mode, c.mode) << c.what;
  }
}

TEST(ShiftAnchor, NeverNegativeAndIndexesStayInRange) {
  const model::Sheet sheet = model::sheet_new("S");
  // A corner left of the anchor after a deletion gives width 0, not less.
  model::Anchor a = object_anchor(model::AnchorMode::MoveAndSize);
  const model::Anchor moved = structure::shift_anchor(sheet, a, {at("C5"), 0, 0}, {true, false, 1, 2});
  EXPECT_EQ(moved.cell, at("B3"));
  EXPECT_EQ(moved.width, 0);

  struct Case {
    uint32_t index;
    structure::LineChange change;
    uint32_t moved;
  };
  const Case cases[] = {
      {4294967290u, {false, true, 10, 100}, 10},  // would pass the largest index
      {4294967290u, {false, true, 10, 5}, 4294967295u},
      {5, {false, false, 5, 4294967295u}, 5},  // inside a block reaching past the end
      {9, {false, false, 5, 4}, 5},
      {9, {false, false, 5, 3}, 6},
      {4, {false, false, 5, 3}, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(structure::shift_line_index(c.index, c.change), c.moved) << c.index;
}

TEST(CollectAnchors, FamiliesShareOneCornerList) {
  model::Sheet sheet = model::sheet_new("S");
  sheet.charts.resize(1);
  sheet.images.resize(2);
  sheet.shapes.resize(1);
  sheet.charts[0].anchor = object_anchor(model::AnchorMode::MoveAndSize);
  for (auto& i : sheet.images) i.anchor = object_anchor(model::AnchorMode::MoveAndSize);
  sheet.shapes[0].anchor = object_anchor(model::AnchorMode::MoveOnly);
  // Corners for the chart, the first image and the second image, but not the shape.
  const std::vector<model::AnchorFarCorner> corners = {kCorner, kCorner, {at("C9"), 46, 15}};
  const structure::LineChange two_rows_inside{false, true, 3, 2};

  const auto charts = structure::collect_chart_anchors(sheet, sheet.charts, corners, two_rows_inside);
  ASSERT_EQ(charts.size(), 1u);
  EXPECT_FLOAT_EQ(charts[0].height, 90);
  const auto images = structure::collect_image_anchors(sheet, sheet.images, corners, two_rows_inside);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_FLOAT_EQ(images[0].height, 90);   // corner 1
  EXPECT_FLOAT_EQ(images[1].height, 170);  // corner 2: C9 moved to C11
  const auto shapes = structure::collect_shape_anchors(sheet, sheet.shapes, corners, {false, true, 0, 2});
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0], sheet.shapes[0].anchor);  // no corner: unchanged although rows were inserted above

  const std::vector<model::AnchorFarCorner> short_list = {kCorner, kCorner};
  const auto few = structure::collect_image_anchors(sheet, sheet.images, short_list, {false, true, 0, 2});
  EXPECT_EQ(few[0].cell, at("B5"));
  EXPECT_EQ(few[1], sheet.images[1].anchor);  // a picture beyond the list keeps its anchor
}

}  // namespace
