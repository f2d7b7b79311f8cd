/*
 * Computes new anchors for a sheet's charts, images and shapes when whole rows or columns come or
 * go. The collect functions match each object to its far corner by position and hand both to
 * shift_anchor, which renumbers the two cells; shift_anchor_for_rows does this for several row
 * insertions at once. Both finish in a shared step that measures a new size from the sheet. The
 * sheet itself is only read, and the results are returned for the caller to apply.
 */
#include "structure/anchor_shift.h"

#include <algorithm>
#include <limits>

#include "model/chart.h"
#include "model/drawing.h"
#include "model/sheet_geometry.h"

namespace structure {

namespace {

// MoveAndSize objects take their new size from the sheet's geometry between
// the moved cell and the moved far corner.
model::Anchor resize_to_far_corner(const model::Sheet& sheet, const model::Anchor& anchor,
                                   model::Anchor moved, core::CellRef far,
                                   const model::AnchorFarCorner& corner) {
  // Absolute anchors never get here, as both callers return them early, so this leaves the objects
  // that resize.
  if (anchor.mode == model::AnchorMode::MoveOnly) return moved;
  // Far edge minus near edge. With columns 64 wide, a near edge 10 into column 1 and a far edge 20
  // into column 3, the width is 212 - 74 = 138; one more such column inserted between them moves
  // the far cell to column 4 and gives 276 - 74 = 202.
  const double width = model::column_left(sheet, far.col) + corner.dx -
                       (model::column_left(sheet, moved.cell.col) + anchor.dx);
  const double height =
      model::row_top(sheet, far.row) + corner.dy - (model::row_top(sheet, moved.cell.row) + anchor.dy);
  // When a deletion swallows both cells, they land on the same line and only the offsets remain: 5
  // - 30 would be -25, so it becomes 0.
  moved.width = float(std::max(0.0, width));
  moved.height = float(std::max(0.0, height));
  return moved;
}

template <typename Object>
std::vector<model::Anchor> collect_anchors(const model::Sheet& sheet, std::span<const Object> objects,
                                           size_t family_offset,
                                           std::span<const model::AnchorFarCorner> corners,
                                           const LineChange& change) {
  std::vector<model::Anchor> anchors;
  anchors.reserve(objects.size());
  for (size_t i = 0; i < objects.size(); ++i) {
    // `corners` covers the whole sheet while `objects` is one kind, so the index is moved past the
    // kinds stored before it.
    const size_t position = family_offset + i;
    anchors.push_back(position < corners.size()
                          ? shift_anchor(sheet, objects[i].anchor, corners[position], change)
                          : objects[i].anchor);
  }
  return anchors;
}

}  // namespace

uint32_t shift_line_index(uint32_t index, const LineChange& change) {
  if (index < change.at) return index;
  if (change.insert) {
    // Added in 64 bits so that an overflow shows: 4294967290 + 10 is 4294967300, past the 32-bit
    // limit, and the index becomes `at` instead of wrapping to 4.
    const uint64_t moved = uint64_t(index) + change.count;
    return moved > std::numeric_limits<uint32_t>::max() ? change.at : uint32_t(moved);
  }
  const uint64_t block_end = uint64_t(change.at) + change.count;  // one past the deleted block
  // Deleting 3 lines from 5 makes block_end 8: index 6 was deleted and becomes 5, index 8 also
  // becomes 5 as the first line to close the gap, and 9 becomes 6.
  return index < block_end ? change.at : uint32_t(index - change.count);
}

model::Anchor shift_anchor(const model::Sheet& sheet, const model::Anchor& anchor,
                           const model::AnchorFarCorner& corner, const LineChange& change) {
  if (anchor.mode == model::AnchorMode::Absolute) return anchor;
  model::Anchor moved = anchor;
  core::CellRef far = corner.cell;
  if (change.columns) {
    // Only the changed axis is renumbered; the row of both cells stays as it was.
    moved.cell.col = shift_line_index(anchor.cell.col, change);
    far.col = shift_line_index(far.col, change);
  } else {
    moved.cell.row = shift_line_index(anchor.cell.row, change);
    far.row = shift_line_index(far.row, change);
  }
  return resize_to_far_corner(sheet, anchor, moved, far, corner);
}

model::Anchor shift_anchor_for_rows(const model::Sheet& sheet, const model::Anchor& anchor,
                                    const model::AnchorFarCorner& corner, const core::LineInsertions& rows) {
  if (anchor.mode == model::AnchorMode::Absolute) return anchor;
  // One insertion at a time would wrap an index past 4294967295 back to its
  // point; no sheet comes near that, so the sum is capped instead.
  auto moved_line = [&](uint32_t index) {
    return uint32_t(std::min<uint64_t>(index + rows.shift_of(index), std::numeric_limits<uint32_t>::max()));
  };
  model::Anchor moved = anchor;
  moved.cell.row = moved_line(anchor.cell.row);
  core::CellRef far = corner.cell;
  // The two cells are looked up separately, so rows inserted between them push only the far corner
  // down, and a MoveAndSize object grows.
  far.row = moved_line(far.row);
  return resize_to_far_corner(sheet, anchor, moved, far, corner);
}

std::vector<model::Anchor> collect_chart_anchors(const model::Sheet& sheet,
                                                 std::span<const model::Chart> charts,
                                                 std::span<const model::AnchorFarCorner> corners,
                                                 const LineChange& change) {
  return collect_anchors(sheet, charts, 0, corners, change);
}

std::vector<model::Anchor> collect_image_anchors(const model::Sheet& sheet,
                                                 std::span<const model::Image> images,
                                                 std::span<const model::AnchorFarCorner> corners,
                                                 const LineChange& change) {
  return collect_anchors(sheet, images, sheet.charts.size(), corners, change);
}

std::vector<model::Anchor> collect_shape_anchors(const model::Sheet& sheet,
                                                 std::span<const model::Shape> shapes,
                                                 std::span<const model::AnchorFarCorner> corners,
                                                 const LineChange& change) {
  // The offset comes from the sheet's own lists, which must still have the lengths they had when
  // `corners` was built: with 2 charts and 3 images, the first shape reads entry 5.
  return collect_anchors(sheet, shapes, sheet.charts.size() + sheet.images.size(), corners, change);
}

}  // namespace structure
