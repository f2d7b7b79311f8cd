/*
 * Changes the stacking, alignment and rotation of floating objects by editing the model in place.
 * The two sheet functions switch on the kind to pick one list and hand it to a template that
 * relies on each object's `id` and, for alignment, its `anchor`. Alignment turns anchors into
 * absolute sheet positions, measures their common extent, then turns each new position back into a
 * cell plus offsets. Turning touches a shape's format alone and leaves the range of the angle to
 * normalized_rotation.
 */
#include "engine/objects/object_arrangement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "model/chart.h"
#include "model/sheet_geometry.h"
#include "model/table.h"

namespace engine {
namespace {

// The object is taken out and put back, so `to` indexes a list that is already one entry shorter.
// With four entries, moving index 1 forward erases it and inserts at 2, one place higher. `last`
// has to be read before the erase.
template <typename List>
bool restack_in(List& list, uint32_t id, StackDirection direction, bool all_the_way) {
  auto it = std::find_if(list.begin(), list.end(), [id](const auto& object) { return object.id == id; });
  if (it == list.end()) return false;
  const size_t from = size_t(it - list.begin());
  const size_t last = list.size() - 1;
  auto object = std::move(*it);
  list.erase(it);
  size_t to = 0;
  // For an object already on top, from + 1 would lie past the shortened list, and at the bottom
  // from - 1 would wrap around as a size_t. Both cases put the object back where it was.
  if (direction == StackDirection::Forward)
    to = all_the_way || from == last ? list.size() : from + 1;
  else
    to = all_the_way || from == 0 ? 0 : from - 1;
  list.insert(list.begin() + std::ptrdiff_t(to), std::move(object));
  return true;
}

struct ObjectBox {
  uint32_t id;
  double left, top, width, height;
};

// Comparisons with NaN are false, so a NaN box edge never wins.
double min_skipping_nan(double a, double b) { return b < a ? b : a; }
double max_skipping_nan(double a, double b) { return b > a ? b : a; }

template <typename List>
void align_in(model::Sheet& sheet, List& list, std::span<const uint32_t> ids, std::string_view align) {
  auto listed = [&](uint32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  std::vector<ObjectBox> boxes;
  // Boxes come from walking the list rather than `ids`, so a repeated id yields one box and an id
  // not in the list yields none.
  for (const auto& object : list) {
    if (!listed(object.id)) continue;
    const model::Anchor& a = object.anchor;
    boxes.push_back({object.id, model::column_left(sheet, a.cell.col) + double(a.dx),
                     model::row_top(sheet, a.cell.row) + double(a.dy), double(a.width), double(a.height)});
  }
  if (boxes.size() < 2) return;

  constexpr double kInf = std::numeric_limits<double>::infinity();
  double min_left = kInf, max_right = -kInf, min_top = kInf, max_bottom = -kInf;
  for (const ObjectBox& box : boxes) {
    // The running extreme has to be the first argument: a NaN is skipped only as the second.
    min_left = min_skipping_nan(min_left, box.left);
    max_right = max_skipping_nan(max_right, box.left + box.width);
    min_top = min_skipping_nan(min_top, box.top);
    max_bottom = max_skipping_nan(max_bottom, box.top + box.height);
  }

  for (auto& object : list) {
    if (!listed(object.id)) continue;
    // The dereference relies on this loop using the same list and the same `listed` test as the
    // loop that filled `boxes`, so a match exists.
    const ObjectBox& box =
        *std::find_if(boxes.begin(), boxes.end(), [&](const ObjectBox& b) { return b.id == object.id; });
    double left = box.left, top = box.top;
    // With boxes at 10 (width 20) and 50 (width 40) the extent is 10 to 90: "right" gives 70 and
    // 50, "center" gives 40 and 30. The other axis keeps its position.
    if (align == "left")
      left = min_left;
    else if (align == "right")
      left = max_right - box.width;
    else if (align == "center")
      left = (min_left + max_right) * 0.5 - box.width * 0.5;
    else if (align == "top")
      top = min_top;
    else if (align == "bottom")
      top = max_bottom - box.height;
    else
      top = (min_top + max_bottom) * 0.5 - box.height * 0.5;

    // The new corner may fall in another cell, so the cell is found first and the offsets are what
    // remains from that cell's edges.
    const uint32_t row = model::line_at_offset(top, sheet.default_row_height, *sheet.rows, core::kMaxRows);
    const uint32_t col = model::line_at_offset(left, sheet.default_col_width, *sheet.cols, core::kMaxCols);
    object.anchor.cell = core::CellRef{row, col};
    object.anchor.dx = float(left - model::column_left(sheet, col));
    object.anchor.dy = float(top - model::row_top(sheet, row));
  }
}

}  // namespace

bool restack_object(model::Sheet& sheet, ObjectKind kind, uint32_t id, StackDirection direction,
                    bool all_the_way) {
  switch (kind) {
    case ObjectKind::Chart:
      return restack_in(sheet.charts, id, direction, all_the_way);
    case ObjectKind::Image:
      return restack_in(sheet.images, id, direction, all_the_way);
    case ObjectKind::Shape:
      return restack_in(sheet.shapes, id, direction, all_the_way);
    case ObjectKind::Slicer:
      return restack_in(sheet.slicers, id, direction, all_the_way);
  }
  return false;
}

void align_objects(model::Sheet& sheet, ObjectKind kind, std::span<const uint32_t> ids,
                   std::string_view align) {
  switch (kind) {
    case ObjectKind::Chart:
      return align_in(sheet, sheet.charts, ids, align);
    case ObjectKind::Image:
      return align_in(sheet, sheet.images, ids, align);
    case ObjectKind::Shape:
      return align_in(sheet, sheet.shapes, ids, align);
    case ObjectKind::Slicer:
      return align_in(sheet, sheet.slicers, ids, align);
  }
}

// A rotation of 30 with a flip and `by` 10 goes to -30, then -20, and is stored as 340. An `angle`
// in the same turn overwrites the mirrored value, but the flip flag stays toggled.
void turn_shape(model::ShapeFormat& format, const ShapeTurn& turn) {
  if (turn.flip) {
    if (*turn.flip == ShapeFlip::Vertical)
      format.flip_v = !format.flip_v;
    else
      format.flip_h = !format.flip_h;
    format.rotation = -format.rotation;
  }
  if (turn.angle) format.rotation = float(*turn.angle);
  if (turn.by) format.rotation = float(*turn.by) + format.rotation;
  format.rotation = normalized_rotation(format.rotation);
}

}  // namespace engine
