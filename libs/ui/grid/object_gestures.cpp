/*
 * Interprets the pointer over the cells as gestures on ink, slicers, charts, images and shapes,
 * and turns them into commands. grid_object_pointer is the entry point, called with each frame's
 * pointer state; a press selects an object and may store an ObjectDrag in GridState, which later
 * frames use to send moves until the button goes up. Ink works alike: points gather in GridState
 * while the pen is down and become one stroke command at its end, and paint_ink_preview draws them
 * in the meantime. Positions on screen are divided by the zoom to get sheet units before they are
 * sent.
 */
#include "ui/grid/object_gestures.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/cell_ref.h"
#include "model/chart.h"
#include "model/color.h"
#include "model/sheet_geometry.h"
#include "model/table.h"
#include "model/theme.h"
#include "ui/chartview/object_hits.h"
#include "ui/cursor_indicator.h"
#include "ui/grid/object_handles.h"
#include "ui/grid/text_box_editor.h"
#include "ui/shown_error.h"

namespace ui::grid {
namespace {

using nlohmann::json;

// JSON has no number for NaN or infinity, so null stands in for them.
json finite_or_null(double v) { return std::isfinite(v) ? json(v) : json(); }

// Sends one frame's "object.move" and folds it into the drag's undo entry.
// The run starts before the first move, so that move's entry is the one the
// later ones fold into. A refused move (a protected sheet keeps its objects
// in place) ends the drag and says why, once.
void send_move(GridState& gs, GridHost& host, const json& params) {
  ObjectDrag& drag = *gs.object_drag;
  // An empty `undo` marks the drag's first move. Once set, it also tells grid_object_pointer that
  // the drag has sent a move.
  if (!drag.undo)
    if (const engine::Document* doc = engine::active_document_or_null(host.engine))
      drag.undo = engine::live_undo_run(*doc);
  engine::CommandResult moved = grid_command(host, "object.move", params);
  // The document is looked up again, as the command has run in between.
  if (engine::Document* doc = engine::active_document_or_null(host.engine); doc && drag.undo)
    engine::coalesce_live_undo(*doc, *drag.undo);
  if (moved) return;
  // Ends the object `drag` refers to. Callers holding a reference to the drag must not read it
  // after send_move returns.
  gs.object_drag.reset();
  if (host.message_box)
    *host.message_box = std::make_pair(std::string("Varnell"), shown_error_text(moved.error()));
}

void object_drag_frame(GridState& gs, GridHost& host, const GridViewport& vp, const model::Sheet& sheet,
                       const ObjectPointer& in) {
  const ObjectDrag& drag = *gs.object_drag;
  // A handle drag leaves the arithmetic to shape_drag_params; when that yields nothing, no command
  // is sent for this frame.
  if (drag.shape) {
    if (auto params = shape_drag_params(*drag.shape, vp, sheet, in.now, in.modifiers.shift))
      send_move(gs, host, *params);
    return;
  }
  const double z = vp.zoom;
  // Measured from the press and added to the anchor as it was then, not to the last frame's
  // result, so rounding does not build up over a long drag. At zoom 2, 30 pixels to the right are
  // 15 sheet units.
  const double dx = (double(in.now.x) - drag.press.x) / z, dy = (double(in.now.y) - drag.press.y) / z;
  if (drag.resizing) {
    // Each side stops at 20: a width of 50 dragged 40 to the left sends 20, not 10.
    send_move(gs, host,
              {{"kind", drag.kind},
               {"id", drag.id},
               {"width", finite_or_null(std::max(drag.anchor.width + dx, 20.0))},
               {"height", finite_or_null(std::max(drag.anchor.height + dy, 20.0))}});
    return;
  }
  // The anchor is a cell plus an offset, so it is turned into a distance from the sheet's corner,
  // moved, held at 0 or more, and split into cell and offset again. With columns 64 wide, column 1
  // at offset 10 dragged by 70 gives 64 + 10 + 70 = 144, which is column 2 at offset 16.
  const double y = std::max(0.0, dy + drag.anchor.dy + model::row_top(sheet, drag.anchor.cell.row));
  const double x = std::max(0.0, dx + drag.anchor.dx + model::column_left(sheet, drag.anchor.cell.col));
  const uint32_t row = std::min(model::row_at_offset(sheet, y), core::kLastRow);
  const uint32_t col = std::min(model::column_at_offset(sheet, x), core::kLastCol);
  send_move(gs, host,
            {{"kind", drag.kind},
             {"id", drag.id},
             {"at", core::cell_ref_text({row, col})},
             {"dx", finite_or_null(x - model::column_left(sheet, col))},
             {"dy", finite_or_null(y - model::row_top(sheet, row))}});
}

// Any kind other than chart, image or slicer is looked up among the shapes. The result points into
// the sheet's own list, or is null when the id is not there.
const model::Anchor* object_anchor(const model::Sheet& sheet, const std::string& kind, uint32_t id) {
  auto find = [id](const auto& list) -> const model::Anchor* {
    for (const auto& o : list)
      if (o.id == id) return &o.anchor;
    return nullptr;
  };
  if (kind == "chart") return find(sheet.charts);
  if (kind == "image") return find(sheet.images);
  if (kind == "slicer") return find(sheet.slicers);
  return find(sheet.shapes);
}

// Converts a screen position to unzoomed sheet units by way of the cell under it. Ink points are
// stored like this, so a stroke keeps its place on the cells if the view scrolls or zooms while it
// is drawn.
Vec2 sheet_point(const GridViewport& vp, const model::Sheet& sheet, Vec2 at) {
  const core::CellRef cell = grid_cell_at(vp, at);
  return {float((at.x - grid_column_x(vp, cell.col)) / vp.zoom + model::column_left(sheet, cell.col)),
          float((at.y - grid_row_y(vp, cell.row)) / vp.zoom + model::row_top(sheet, cell.row))};
}

bool ink_frame(GridState& gs, GridHost& host, tk::Context& ctx, const GridViewport& vp,
               const model::Sheet& sheet, const ObjectPointer& in) {
  const std::string& tool = host.engine.ink_tool;
  const bool over_cells = vp.cell_area().contains(in.now);
  // A drawing tool over the cells shows the crosshair, the pen's with its colour.
  if (over_cells && (tool == "pen" || tool == "eraser")) ctx.set_cursor_icon(tk::CursorIcon::Crosshair);
  if (tool == "eraser") {
    // The press that starts an erasing drag is the eraser's too: taken as a
    // press on an object, it would start moving the stroke it should remove.
    if (over_cells && in.press && !in.released) return true;
    // Erases on each held move and on the release. Only ink is deleted: over any other shape the
    // pointer is still taken, but the shape stays.
    if (!over_cells || !((in.down && in.moved) || in.released)) return false;
    auto hit = chartview::sheet_object_at_point(vp, sheet, in.now);
    if (hit && hit->kind == "shape")
      if (const model::Shape* s = find_shape(sheet, hit->id); s && s->kind == model::ShapeKind::Ink)
        (void)grid_dispatch(host, "object.delete", {{"kind", "shape"}, {"id", hit->id}});
    return true;
  }
  // Points already gathered keep the stroke going when the pointer leaves the cells. Without them,
  // the pen leaves a pointer outside the cells to others.
  if (tool != "pen" || (!over_cells && gs.ink_points.empty())) return false;
  if (over_cells) {
    const engine::Document* doc = engine::active_document_or_null(host.engine);
    const painter::PaintColor pen =
        ink_pen_color(host.engine.ink_color, doc ? *doc->workbook->theme : model::theme_default());
    // Packed with red in the lowest byte: 1F, 5F, C9 becomes 0xC95F1F.
    cursor_pen_action(ctx, uint32_t(pen.r) | uint32_t(pen.g) << 8 | uint32_t(pen.b) << 16);
  }
  if (in.down || in.released) gs.ink_points.push_back(sheet_point(vp, sheet, in.now));
  if (!in.down) {
    // The list is emptied before the command is sent, so the next stroke starts fresh. A press and
    // release within one frame leave a single point, too few for a line, and draw nothing.
    std::vector<Vec2> points = std::move(gs.ink_points);
    gs.ink_points.clear();
    if (points.size() >= 2) {
      json list = json::array();
      for (Vec2 q : points) list.push_back(json::array({finite_or_null(q.x), finite_or_null(q.y)}));
      (void)grid_dispatch(host, "draw.stroke", {{"points", std::move(list)}});
    }
  }
  return true;
}

// A double click on the selected chart or shape opens its format pane, or a
// text box's text for editing.
bool open_on_double_click(GridState& gs, GridHost& host, const GridViewport& vp, const model::Sheet& sheet,
                          const ObjectPointer& in) {
  // The object under the pointer must be the one already selected. Once it is, the double click
  // counts as taken even if no pane exists for that object.
  if (!in.double_clicked || !gs.selected_object) return false;
  auto hit = chartview::sheet_object_at_point(vp, sheet, in.now);
  if (!hit || hit->id != *gs.selected_object) return false;
  const model::Shape* s = hit->kind == "shape" ? find_shape(sheet, hit->id) : nullptr;
  if (s && s->kind == model::ShapeKind::TextBox)
    (void)begin_shape_text_edit(gs, host, hit->id);
  else if (std::optional<std::string_view> pane = object_format_pane(sheet, hit->id))
    gs.task_pane = std::string(*pane);
  return true;
}

}  // namespace

painter::PaintColor ink_pen_color(const std::string& text, const model::Theme& theme) {
  (void)theme;
  // The narrowing casts keep the low byte of each shift: 0x1F5FC9 splits into 1F, 5F and C9. Text
  // that does not parse gets the fixed colour below.
  if (auto rgb = model::parse_hex_color(text))
    return painter::PaintColor::from_rgb(uint8_t(*rgb >> 16), uint8_t(*rgb >> 8), uint8_t(*rgb));
  return painter::PaintColor::from_rgb(0x1F, 0x5F, 0xC9);
}

painter::PaintColor ink_preview_color(painter::PaintColor c, float width) {
  // Written as a negation so that a NaN width also returns the colour unchanged.
  if (!(width > 8)) return c;
  // Premultiplied: every channel scales with the new alpha.
  const float k = 0x73 / 255.0f;
  // A channel of 200 becomes 200 × 0x73 / 255, about 90.
  return {uint8_t(std::lround(c.r * k)), uint8_t(std::lround(c.g * k)), uint8_t(std::lround(c.b * k)), 0x73};
}

void paint_ink_preview(tk::Painter& p, const GridState& gs, const GridViewport& vp, const model::Sheet& sheet,
                       const engine::Engine& engine) {
  if (gs.ink_points.empty() || engine.ink_tool != "pen") return;
  // A width that is zero, negative or not finite is drawn as 2.
  const float width = engine.ink_width > 0 && std::isfinite(engine.ink_width) ? float(engine.ink_width) : 2;
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc) return;
  const painter::PaintColor color =
      ink_preview_color(ink_pen_color(engine.ink_color, *doc->workbook->theme), width);
  // The screen position of the first cell's corner; adding the zoomed sheet units to it reverses
  // sheet_point.
  const double ox = grid_column_x(vp, 0), oy = grid_row_y(vp, 0);
  std::vector<Vec2> pts;
  pts.reserve(gs.ink_points.size());
  for (Vec2 q : gs.ink_points) {
    float x = float(ox + q.x * vp.zoom), y = float(oy + q.y * vp.zoom);
    // Mirrors within the grid: between 50 and 850, an x of 150 lands at 750.
    if (vp.right_to_left) x = vp.grid.min.x + vp.grid.max.x - x;
    pts.push_back({x, y});
  }
  (void)sheet;
  // A line needs two vertices, so a lone point is doubled.
  if (pts.size() == 1) pts.push_back(pts[0]);
  painter::PathLineStyle stroke;
  stroke.width = width * vp.zoom;
  stroke.color = painter::StrokeColor(color);
  p.add(painter::PolylineShape{std::move(pts), false, painter::PaintColor::transparent(), stroke});
}

// The order of the checks decides who gets the pointer: a drag under way first, then the ink tool,
// slicer items, a double click, and last a fresh press.
bool grid_object_pointer(GridState& gs, GridHost& host, tk::Context& ctx, const GridViewport& vp,
                         const model::Sheet& sheet, const ObjectPointer& in) {
  const engine::Document* doc = engine::active_document_or_null(host.engine);
  if (!doc) return false;
  if (gs.object_drag) {
    if (std::optional<tk::CursorIcon> icon = object_cursor(gs, vp, sheet, in.now)) ctx.set_cursor_icon(*icon);
    // A frame that comes late reads the drag's last moves with its release.
    const ObjectDrag& drag = *gs.object_drag;
    const bool ended_moved =
        in.released && (drag.undo || in.now.x != drag.press.x || in.now.y != drag.press.y);
    // A release at the very point of the press with no move sent before it runs no "object.move",
    // so a plain click leaves no undo entry.
    if ((in.down && in.moved) || ended_moved) object_drag_frame(gs, host, vp, sheet, in);
    if (!in.down) {
      // The press that began it may have been either press of a double
      // click whose release came in a later frame.
      gs.object_drag.reset();
      (void)open_on_double_click(gs, host, vp, sheet, in);
    }
    return true;
  }
  if (!host.engine.ink_tool.empty() && ink_frame(gs, host, ctx, vp, sheet, in)) return true;

  // A click on a slicer's button or item.
  if (in.released && !in.moved && vp.cell_area().contains(in.now)) {
    const chartview::SlicerHit hit =
        chartview::slicer_item_at_point(vp, sheet, *doc->workbook, doc->workbook->active_sheet, in.now);
    if (hit.kind != chartview::SlicerHit::Kind::None) {
      gs.selected_object = hit.slicer;
      if (hit.kind == chartview::SlicerHit::Kind::ClearButton)
        (void)grid_dispatch(host, "slicer.clear", {{"slicer", hit.slicer}});
      else
        (void)grid_dispatch(host, "slicer.toggle",
                            {{"slicer", hit.slicer},
                             {"value", hit.item},
                             {"multi", in.modifiers.ctrl || in.modifiers.command}});
      return true;
    }
  }

  // Comes before the press handling, so that a double click on the selected object opens it
  // instead of starting another drag.
  if (open_on_double_click(gs, host, vp, sheet, in)) return true;

  if (!in.press) return false;
  const Vec2 at = *in.press;
  // The selected shape's handles are tested before the objects, so a handle lying over another
  // object still belongs to its shape. The press is taken even when no drag starts, which keeps
  // the selection.
  if (auto handle = selected_shape_handle_at(gs, vp, sheet, at)) {
    if (auto drag = begin_shape_drag(vp, sheet, handle->second, handle->first, at); drag && in.down)
      gs.object_drag =
          ObjectDrag{"shape", handle->second,  at,          find_shape(sheet, handle->second)->anchor,
                     false,   std::move(drag), std::nullopt};
    return true;
  }
  auto hit = chartview::sheet_object_at_point(vp, sheet, at);
  // Cleared for each press that gets this far, and set again below only if a title was hit. A
  // press on no object drops the selection too and returns false, leaving the press to the cells.
  gs.selected_chart_part.reset();
  if (!hit) {
    gs.selected_object.reset();
    return false;
  }
  gs.selected_object = hit->id;
  // A press on a chart's title, or an axis's, as drawn in the last frame,
  // selects that title on its own; dragging from it still moves the chart.
  if (hit->kind == "chart")
    if (auto title = chartview::chart_text_at(gs.chart_texts, hit->id, at))
      gs.selected_chart_part = GridState::ChartPartSelection{hit->id, title->part};
  const model::Anchor* anchor = object_anchor(sheet, hit->kind, hit->id);
  // Without an anchor there is nothing to drag from, so the object is selected and the press ends
  // there.
  if (!anchor) return true;
  ObjectDrag drag{hit->kind, hit->id, at, *anchor, false, std::nullopt, std::nullopt};
  if (hit->kind == "shape") {
    const model::Shape* shape = find_shape(sheet, hit->id);
    // The shape may have been selected by this very press, so its handles are tested here too. A
    // hit on a handle other than Resize or LineEnd drags the whole shape.
    auto near = shape ? shape_handle_at(vp, *shape, at, 10) : std::nullopt;
    if (near == ShapeHandleKind::Resize || near == ShapeHandleKind::LineEnd)
      drag.shape = begin_shape_drag(vp, sheet, hit->id, *near, at);
  } else {
    // Other objects resize from within 10 of the bottom right corner: a press 6 and 7 away is at
    // about 9.2 and resizes, one 8 and 8 away is at about 11.3 and moves the object.
    drag.resizing = std::hypot(at.x - hit->box.max.x, at.y - hit->box.max.y) < 10;
  }
  // A press released in the same frame was a click, perhaps a double
  // click's second (both clicks in one frame).
  if (in.down)
    gs.object_drag = std::move(drag);
  else
    (void)open_on_double_click(gs, host, vp, sheet, in);
  return true;
}

}  // namespace ui::grid
