/*
 * Maps pointer positions over the selected floating object to cursors, to drags and to the
 * parameters of document commands. A point is first matched to a handle on the screen, then
 * begin_shape_drag records the shape's starting geometry in a ShapeDrag. Every later pointer
 * position is worked out by shape_drag_params from that record, not from the previous move, so
 * rounding does not build up during a drag. Hit tests and rotation use zoomed screen positions,
 * while resizing and line ends use unzoomed sheet points. Deletion follows the selection held in
 * GridState, where a chart's selected title comes before the chart itself.
 */
#include "ui/grid/object_handles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "chart/chart_text_parts.h"
#include "core/cell_ref.h"
#include "model/chart.h"
#include "model/sheet_geometry.h"
#include "model/table.h"
#include "toolkit/context.h"
#include "ui/shown_error.h"

namespace ui::grid {
namespace {

using chartview::rotate_clockwise;

// JSON has no NaN or infinity, so a non-finite value is sent as an explicit null.
nlohmann::json json_number(double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(); }

// A finite, non-negative size; anything else counts as 0. No sheet is ten
// million points across, and squaring a larger size overflows a float in the
// painter's geometry.
constexpr float kLargestExtent = 1e7f;
float object_extent(float v) { return std::isfinite(v) && v > 0 ? std::min(v, kLargestExtent) : 0; }

// Unzoomed sheet units, for positions and offsets alike. Doubles keep the fractions far down a
// long sheet, where a float above about 8.4 million has none left.
struct SheetPoint {
  double x = 0, y = 0;
};

// With y growing downwards a positive angle turns clockwise: (10, 0) by 90 degrees becomes (0,
// 10). Passing the negated angle undoes the turn, which the resize drag relies on.
SheetPoint rotated(SheetPoint v, double degrees) {
  const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The anchor of the chart, picture or slicer with this id.
const model::Anchor* framed_object_anchor(const model::Sheet& sheet, uint32_t id) {
  // Shapes are left out on purpose of the search: they have handles of their own, and a null
  // result here keeps object_cursor from giving them a resize corner as well. The pointer refers
  // into the sheet's lists and is not owned.
  for (const model::Chart& c : sheet.charts)
    if (c.id == id) return &c.anchor;
  for (const model::Image& i : sheet.images)
    if (i.id == id) return &i.anchor;
  for (const model::Slicer& s : sheet.slicers)
    if (s.id == id) return &s.anchor;
  return nullptr;
}

tk::CursorIcon handle_cursor(ShapeHandleKind kind) {
  switch (kind) {
    case ShapeHandleKind::Rotate:
      return tk::CursorIcon::Grab;
    case ShapeHandleKind::Resize:
      return tk::CursorIcon::ResizeNwSe;
    case ShapeHandleKind::LineStart:
    case ShapeHandleKind::LineEnd:
      break;
  }
  return tk::CursorIcon::Crosshair;
}

// Turning or flipping a shape about its centre leaves the centre in place, so neither is applied
// here. The half sizes use object_extent so that they agree with the sizes begin_shape_drag
// stores.
SheetPoint shape_centre(const model::Sheet& sheet, const model::Shape& shape) {
  const model::Anchor& a = shape.anchor;
  return {model::column_left(sheet, a.cell.col) + a.dx + object_extent(a.width) / 2.0,
          model::row_top(sheet, a.cell.row) + a.dy + object_extent(a.height) / 2.0};
}

}  // namespace

Rect object_screen_box(const GridViewport& vp, const model::Anchor& anchor) {
  const float z = vp.zoom;
  // The cell is capped to the sheet's last column and row before it is looked up, so an anchor
  // beyond the limits still gives a box.
  const uint32_t col = std::min(anchor.cell.col, kColumnLimit - 1),
                 row = std::min(anchor.cell.row, kRowLimit - 1);
  // Finiteness is tested first because std::clamp hands a NaN straight back.
  auto offset = [](float v) {
    return std::isfinite(v) ? std::clamp(v, -kLargestExtent, kLargestExtent) : 0.0f;
  };
  const float dx = offset(anchor.dx), dy = offset(anchor.dy);
  // The grid functions already return screen positions; only the anchor's offsets and sizes still
  // need the zoom. The minimum height is applied before zooming, so a flat line at zoom 2 gets a
  // box 2 high.
  const Vec2 top_left{grid_column_x(vp, col) + dx * z, grid_row_y(vp, row) + dy * z};
  return Rect::from_min_size(
      top_left, {object_extent(anchor.width) * z, std::max(object_extent(anchor.height), 1.0f) * z});
}

const model::Shape* find_shape(const model::Sheet& sheet, uint32_t id) {
  for (const model::Shape& s : sheet.shapes)
    if (s.id == id) return &s;
  return nullptr;
}

std::optional<ShapeHandleKind> shape_handle_at(const GridViewport& vp, const model::Shape& shape, Vec2 point,
                                               float tolerance) {
  // The first handle in outline order within the tolerance wins, even if a later one is nearer.
  // Distances are measured on the screen, so the reach stays the same at every zoom.
  for (const chartview::ShapeHandle& h :
       chartview::shape_outline_points(shape, object_screen_box(vp, shape.anchor)))
    if (std::hypot(h.at.x - point.x, h.at.y - point.y) <= tolerance) return h.kind;
  return std::nullopt;
}

std::optional<std::pair<ShapeHandleKind, uint32_t>> selected_shape_handle_at(const GridState& gs,
                                                                             const GridViewport& vp,
                                                                             const model::Sheet& sheet,
                                                                             Vec2 point) {
  // A handle can lie outside the cell area when its shape is partly scrolled away; points there
  // are refused so that it cannot be picked up through the headers.
  if (!gs.selected_object || !vp.cell_area().contains(point)) return std::nullopt;
  const model::Shape* shape = find_shape(sheet, *gs.selected_object);
  if (!shape) return std::nullopt;
  if (auto kind = shape_handle_at(vp, *shape, point, 7)) return std::make_pair(*kind, shape->id);
  return std::nullopt;
}

std::optional<ShapeDrag> begin_shape_drag(const GridViewport& vp, const model::Sheet& sheet, uint32_t id,
                                          ShapeHandleKind handle, Vec2 pointer) {
  // An id that belongs to a chart, picture or slicer ends here too, since only the shape list is
  // searched.
  const model::Shape* shape = find_shape(sheet, id);
  if (!shape) return std::nullopt;
  const model::ShapeFormat& f = shape->format;
  ShapeDrag d;
  d.id = id;
  d.rotation = std::isfinite(f.rotation) ? f.rotation : 0;
  d.flip_h = f.flip_h;
  d.flip_v = f.flip_v;
  d.start_pointer = pointer;
  d.start_width = object_extent(shape->anchor.width);
  d.start_height = object_extent(shape->anchor.height);
  // Flips act on the shape's own axes before the rotation, so the signs are applied to the local
  // offsets and the result is then rotated.
  const double sx = f.flip_h ? -1 : 1, sy = f.flip_v ? -1 : 1;
  const SheetPoint c = shape_centre(sheet, *shape);
  switch (handle) {
    case ShapeHandleKind::Rotate: {
      const Rect box = object_screen_box(vp, shape->anchor);
      d.kind = ShapeDrag::Kind::Rotate;
      // This centre is on the screen because the angles are taken from pointer positions. The
      // fixed points of the other two cases are in sheet points, so the two must not be mixed.
      d.centre = box.center();
      d.start_angle = std::atan2(double(pointer.y) - d.centre.y, double(pointer.x) - d.centre.x);
      d.start_rotation = d.rotation;
      break;
    }
    case ShapeHandleKind::Resize: {
      d.kind = ShapeDrag::Kind::Resize;
      // The corner opposite the handle stays put. A 100 by 60 shape centred on (200, 100) and
      // turned 90 degrees has the local corner (-50, -30), which rotates to (30, -50), so the
      // fixed corner is (230, 50).
      const SheetPoint r = rotated({-d.start_width / 2 * sx, -d.start_height / 2 * sy}, d.rotation);
      d.fixed_x = c.x + r.x;
      d.fixed_y = c.y + r.y;
      d.start_shape = *shape;
      break;
    }
    case ShapeHandleKind::LineStart:
    case ShapeHandleKind::LineEnd: {
      d.kind = ShapeDrag::Kind::LineEnd;
      d.moving_end = handle == ShapeHandleKind::LineEnd;
      // A line runs from its box's local top left to its bottom right, so r leads from the centre
      // to the line's end and -r to its start. The end that is not being dragged becomes the fixed
      // point.
      const SheetPoint r = rotated({d.start_width / 2 * sx, d.start_height / 2 * sy}, d.rotation);
      d.fixed_x = d.moving_end ? c.x - r.x : c.x + r.x;
      d.fixed_y = d.moving_end ? c.y - r.y : c.y + r.y;
      break;
    }
  }
  return d;
}

std::optional<nlohmann::json> shape_drag_params(const ShapeDrag& drag, const GridViewport& vp,
                                                const model::Sheet& sheet, Vec2 pointer, bool snap) {
  const double z = vp.zoom;
  switch (drag.kind) {
    case ShapeDrag::Kind::Rotate: {
      const double now = std::atan2(double(pointer.y) - drag.centre.y, double(pointer.x) - drag.centre.x);
      // Only the change in pointer angle is added, so the shape does not jump when the handle is
      // grabbed off its middle. Crossing the atan2 seam from 170 to -170 degrees gives -340, which
      // the wrap below turns into the intended 20.
      double angle = (now - drag.start_angle) * 57.29578 + drag.start_rotation;
      // Snapping comes before the wrap, because rounding to 15 degrees can itself produce 360,
      // which must end up as 0.
      if (snap) angle = std::round(angle / 15) * 15;
      if (!std::isfinite(angle)) {
        angle = 0;
      } else {
        angle = std::fmod(angle, 360.0);
        if (angle < 0) angle += 360;
        // A tiny negative angle plus 360 can round to exactly 360, so the range 0 up to but not
        // including 360 is enforced once more.
        if (angle >= 360) angle = 0;
      }
      return nlohmann::json{{"kind", "shape"}, {"id", drag.id}, {"rotation", angle}};
    }
    case ShapeDrag::Kind::Resize: {
      const SheetPoint delta{(double(pointer.x) - drag.start_pointer.x) / z,
                             (double(pointer.y) - drag.start_pointer.y) / z};
      // The screen movement is taken back into the shape's own axes in the reverse order, first
      // the rotation and then the flips. After that a positive x or y means growth whatever way
      // the shape is turned.
      SheetPoint local = rotated(delta, -drag.rotation);
      if (drag.flip_h) local.x = -local.x;
      if (drag.flip_v) local.y = -local.y;
      const double w = std::max(drag.start_width + local.x, 20.0),
                   h = std::max(drag.start_height + local.y, 20.0);
      const double sx = drag.flip_h ? -1 : 1, sy = drag.flip_v ? -1 : 1;
      // The new centre is half a diagonal from the fixed corner. An unturned 100 by 60 shape fixed
      // at (50, 40), dragged by (20, 10) at zoom 2, grows to 110 by 65 with its centre at (105,
      // 72.5), so its top left stays at (50, 40).
      const SheetPoint r = rotated({w / 2 * sx, h / 2 * sy}, drag.rotation);
      const SheetPoint centre{drag.fixed_x + r.x, drag.fixed_y + r.y};
      return shape_place_params(sheet, drag.id, centre.x - w / 2, centre.y - h / 2, w, h);
    }
    case ShapeDrag::Kind::LineEnd: {
      const core::CellRef cell = grid_cell_at(vp, pointer);
      // The position is found through the cell under the pointer: its sheet edge plus the zoomed
      // remainder divided by the zoom. This stays right when panes are scrolled or frozen, where
      // one offset for the whole view would not.
      SheetPoint moving{
          model::column_left(sheet, cell.col) + (double(pointer.x) - grid_column_x(vp, cell.col)) / z,
          model::row_top(sheet, cell.row) + (double(pointer.y) - grid_row_y(vp, cell.row)) / z};
      if (snap) {
        // The direction goes to the nearest 45 degrees while the length is kept. An end at (100,
        // 20) from the fixed point moves to about (102, 0).
        const double dx = moving.x - drag.fixed_x, dy = moving.y - drag.fixed_y;
        const double length = std::hypot(dx, dy);
        const double step = std::numbers::pi / 4;
        const double angle = std::round(std::atan2(dy, dx) / step) * step;
        moving = {drag.fixed_x + length * std::cos(angle), drag.fixed_y + length * std::sin(angle)};
      }
      const SheetPoint fixed{drag.fixed_x, drag.fixed_y};
      const SheetPoint start = drag.moving_end ? fixed : moving, end = drag.moving_end ? moving : fixed;
      nlohmann::json params =
          shape_place_params(sheet, drag.id, std::min(start.x, end.x), std::min(start.y, end.y),
                             std::fabs(end.x - start.x), std::fabs(end.y - start.y));
      // The box and flips now describe the whole line, so an earlier rotation must be cleared or
      // it would be applied again. A start at (80, 10) and an end at (20, 50) give a 60 by 40 box
      // at (20, 10) with flipH true and flipV false.
      params["rotation"] = 0;
      params["flipH"] = start.x > end.x;
      params["flipV"] = end.y < start.y;
      return params;
    }
  }
  return std::nullopt;
}

nlohmann::json shape_place_params(const model::Sheet& sheet, uint32_t id, double x, double y, double width,
                                  double height) {
  // Only the position is corrected here. The size passes through as given, so a shape pushed past
  // the top or left edge stops there without shrinking.
  x = std::isfinite(x) ? std::max(x, 0.0) : 0;
  y = std::isfinite(y) ? std::max(y, 0.0) : 0;
  // The position is split into a cell and a remainder. With columns 64 points wide, x = 150 falls
  // in column index 2 with dx = 22; past the last column or row the remainder simply grows.
  const uint32_t row = std::min(model::row_at_offset(sheet, y), core::kLastRow);
  const uint32_t col = std::min(model::column_at_offset(sheet, x), core::kLastCol);
  return {{"kind", "shape"},
          {"id", id},
          {"at", core::cell_ref_text({row, col})},
          {"dx", json_number(x - model::column_left(sheet, col))},
          {"dy", json_number(y - model::row_top(sheet, row))},
          {"width", json_number(width)},
          {"height", json_number(height)}};
}

std::optional<tk::CursorIcon> object_cursor(const GridState& gs, const GridViewport& vp,
                                            const model::Sheet& sheet, Vec2 pos) {
  // A drag in progress decides alone, wherever the pointer has gone. A plain move returns nothing.
  if (gs.object_drag) {
    if (const std::optional<ShapeDrag>& shape = gs.object_drag->shape) {
      switch (shape->kind) {
        case ShapeDrag::Kind::Rotate:
          return tk::CursorIcon::Grabbing;
        case ShapeDrag::Kind::Resize:
          return tk::CursorIcon::ResizeNwSe;
        case ShapeDrag::Kind::LineEnd:
          return tk::CursorIcon::Crosshair;
      }
    }
    if (gs.object_drag->resizing) return tk::CursorIcon::ResizeNwSe;
    return std::nullopt;
  }
  if (auto handle = selected_shape_handle_at(gs, vp, sheet, pos)) return handle_cursor(handle->first);
  if (!gs.selected_object || !vp.cell_area().contains(pos)) return std::nullopt;
  const model::Anchor* anchor = framed_object_anchor(sheet, *gs.selected_object);
  if (!anchor) return std::nullopt;
  // The framed box ignores rotation. Its resize zone is a quarter circle inside the lower right
  // corner, with a radius of 10 on the screen at every zoom.
  const Rect box = object_screen_box(vp, *anchor);
  // The corner a press resizes from, as the object gestures test it.
  if (box.contains(pos) && std::hypot(pos.x - box.max.x, pos.y - box.max.y) < 10)
    return tk::CursorIcon::ResizeNwSe;
  return std::nullopt;
}

chart::ChartTextPart selected_chart_title(const GridState& gs) {
  // The part's chart id is compared because a part selected earlier can belong to a different
  // chart than the one selected now.
  if (!gs.selected_object || !gs.selected_chart_part || gs.selected_chart_part->chart != *gs.selected_object)
    return chart::ChartTextPart::None;
  return gs.selected_chart_part->part;
}

// Slicers yield null although they are on the sheet, so callers that must tell a slicer from a
// missing id have to check the slicer list themselves, as delete_selected_object does.
const char* sheet_object_kind(const model::Sheet& sheet, uint32_t id) {
  for (const model::Chart& c : sheet.charts)
    if (c.id == id) return "chart";
  for (const model::Image& i : sheet.images)
    if (i.id == id) return "image";
  if (find_shape(sheet, id)) return "shape";
  return nullptr;
}

bool sheet_has_object(const model::Sheet& sheet, uint32_t id) {
  auto has = [id](const auto& list) {
    return std::any_of(list.begin(), list.end(), [id](const auto& o) { return o.id == id; });
  };
  return has(sheet.charts) || has(sheet.images) || has(sheet.shapes) || has(sheet.slicers);
}

std::optional<std::string_view> object_format_pane(const model::Sheet& sheet, uint32_t id) {
  // A string_view must not be built from a null pointer, so an unknown id becomes empty text and
  // matches neither pane.
  const std::string_view kind = sheet_object_kind(sheet, id) ? sheet_object_kind(sheet, id) : "";
  if (kind == "chart") return "formatChart";
  if (kind == "shape") return "formatShape";
  return std::nullopt;
}

// A true result means the request was handled, not that the command succeeded: a failure is
// reported through the message box, when the host has one, and still returns true.
bool delete_selected_object(GridState& gs, GridHost& host, const model::Sheet& sheet) {
  if (!gs.selected_object) return false;
  const uint32_t id = *gs.selected_object;
  if (const chart::ChartTextPart part = selected_chart_title(gs); part != chart::ChartTextPart::None) {
    // The title goes, not its chart. A chart without a title of its own
    // would show its series' name, so the chart's is emptied instead.
    const nlohmann::json none = part == chart::ChartTextPart::Title ? nlohmann::json("") : nlohmann::json();
    engine::CommandResult done =
        grid_command(host, "chart.set", {{"chart", id}, {std::string(chart::chart_part_key(part)), none}});
    if (!done && host.message_box)
      *host.message_box = std::make_pair(std::string("Chart"), shown_error_text(done.error()));
    // Only the part is deselected. The chart stays selected, so deleting again would act on the
    // chart itself.
    gs.selected_chart_part.reset();
    return true;
  }
  const char* kind = sheet_object_kind(sheet, id);
  const bool slicer =
      !kind && std::ranges::any_of(sheet.slicers, [id](const model::Slicer& s) { return s.id == id; });
  // An id no longer on the sheet issues no command and leaves the selection as it was. Past this
  // point kind is non-null whenever slicer is false, which the object.delete branch needs.
  if (!kind && !slicer) return false;
  auto done = slicer ? grid_dispatch(host, "slicer.delete", {{"slicer", id}})
                     : grid_dispatch(host, "object.delete", {{"kind", kind}, {"id", id}});
  if (!done && host.message_box) *host.message_box = std::make_pair(std::string("Varnell"), shown_error_text(done.error()));
  gs.selected_object.reset();
  return true;
}

}  // namespace ui::grid
