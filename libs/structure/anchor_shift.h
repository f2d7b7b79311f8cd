#pragma once

// New anchors of charts, pictures and shapes after whole rows or columns are
// inserted or deleted.

#include <cstdint>
#include <span>
#include <vector>

#include "core/cell_ref.h"
#include "core/line_insertions.h"
#include "model/chart.h"
#include "model/drawing.h"
#include "model/sheet.h"

namespace structure {

// Whole rows or columns inserted or deleted: `count` lines from `at`.
struct LineChange {
  bool columns = false;  // else rows
  bool insert = true;    // else delete
  uint32_t at = 0;
  uint32_t count = 0;
};

// Where line `index` goes: after an insertion, an index at or after `at`
// grows by `count` (one that would pass 4294967295 becomes `at`); after a
// deletion, an index inside the deleted block becomes `at` and one after it
// shrinks by `count`. Indexes before `at` stay.
uint32_t shift_line_index(uint32_t index, const LineChange& change);

// The anchor after the change, on a sheet whose row and column settings have
// already moved: Absolute unchanged; MoveOnly moves its cell and keeps its
// offsets and size; MoveAndSize also moves the far corner and takes the
// width and height from the sheet's geometry, never below 0.
model::Anchor shift_anchor(const model::Sheet& sheet, const model::Anchor& anchor,
                           const model::AnchorFarCorner& corner, const LineChange& change);

// The same after rows inserted at several points: the cell and the far
// corner move down by the rows inserted at or above them.
model::Anchor shift_anchor_for_rows(const model::Sheet& sheet, const model::Anchor& anchor,
                                    const model::AnchorFarCorner& corner, const core::LineInsertions& rows);

// The new anchor of every object, in list order. `corners` holds one entry
// per object of the sheet: its charts, then its images, then its shapes; an
// object without an entry keeps its anchor.
std::vector<model::Anchor> collect_chart_anchors(const model::Sheet& sheet,
                                                 std::span<const model::Chart> charts,
                                                 std::span<const model::AnchorFarCorner> corners,
                                                 const LineChange& change);
std::vector<model::Anchor> collect_image_anchors(const model::Sheet& sheet,
                                                 std::span<const model::Image> images,
                                                 std::span<const model::AnchorFarCorner> corners,
                                                 const LineChange& change);
std::vector<model::Anchor> collect_shape_anchors(const model::Sheet& sheet,
                                                 std::span<const model::Shape> shapes,
                                                 std::span<const model::AnchorFarCorner> corners,
                                                 const LineChange& change);

}  // namespace structure
