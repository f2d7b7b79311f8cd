#pragma once

// The grid's operations on the selected floating object: deleting it, finding
// the handle of a selected shape under the pointer, and the "object.move"
// parameters while a shape is rotated, resized or has a line end dragged.
// Positions are grid positions in points (unmirrored on right-to-left sheets).

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <utility>

#include "model/drawing.h"
#include "model/sheet.h"
#include "ui/chartview/shape_handles.h"
#include "ui/grid/grid_state.h"
#include "ui/grid/shape_drag.h"
#include "ui/grid/viewport.h"

namespace tk {
enum class CursorIcon : uint8_t;  // toolkit/context.h
}

namespace ui::grid {

using chartview::ShapeHandleKind;

// The unrotated box of a floating object on the screen (its height at least 1).
Rect object_screen_box(const GridViewport& vp, const model::Anchor& anchor);

const model::Shape* find_shape(const model::Sheet& sheet, uint32_t id);

std::optional<ShapeHandleKind> shape_handle_at(const GridViewport& vp, const model::Shape& shape, Vec2 point,
                                               float tolerance);
std::optional<std::pair<ShapeHandleKind, uint32_t>> selected_shape_handle_at(const GridState& gs,
                                                                             const GridViewport& vp,
                                                                             const model::Sheet& sheet,
                                                                             Vec2 point);

std::optional<ShapeDrag> begin_shape_drag(const GridViewport& vp, const model::Sheet& sheet, uint32_t id,
                                          ShapeHandleKind handle, Vec2 pointer);
// The "object.move" parameters for the pointer's position; `snap` is the Shift key.
std::optional<nlohmann::json> shape_drag_params(const ShapeDrag& drag, const GridViewport& vp,
                                                const model::Sheet& sheet, Vec2 pointer, bool snap);
// Parameters that put a shape's top-left at (x, y) in sheet units with the given size.
nlohmann::json shape_place_params(const model::Sheet& sheet, uint32_t id, double x, double y, double width,
                                  double height);

// The pointer's shape over the selected object's handles and while an object
// is resized or a shape's handle dragged; none where the cell area's own
// shapes apply (moving an object among them).
std::optional<tk::CursorIcon> object_cursor(const GridState& gs, const GridViewport& vp,
                                            const model::Sheet& sheet, Vec2 pos);

// The title of the selected chart that is selected on its own; None when
// the whole chart, or no chart, is selected.
chart::ChartTextPart selected_chart_title(const GridState& gs);

// The kind the object commands name a sheet object by ("chart", "image" or
// "shape"); none for an id not on the sheet.
const char* sheet_object_kind(const model::Sheet& sheet, uint32_t id);
// A chart, picture, shape or slicer of the sheet has the id.
bool sheet_has_object(const model::Sheet& sheet, uint32_t id);
// The task pane that formats the object: a chart's or a shape's; none for
// a picture or a slicer, or an id no longer on the sheet.
std::optional<std::string_view> object_format_pane(const model::Sheet& sheet, uint32_t id);

// Backspace and Delete with a chart, picture or shape selected: issues
// "object.delete" and clears the selection; with a chart's title selected
// on its own, removes that title ("chart.set"). False when nothing was
// deleted (no selection, a slicer, an id no longer on the sheet).
bool delete_selected_object(GridState& gs, GridHost& host, const model::Sheet& sheet);

}  // namespace ui::grid
