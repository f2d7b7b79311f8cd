#pragma once

// Gestures on the grid besides selecting: the fill handle, moving the
// selected cells by their border, resizing columns and rows by their header
// borders (double-click to fit), and dragging the freeze bars.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/grid/grid_state.h"

namespace ui::grid {

// The command a double click on a header border runs: the whole selection's
// columns (rows) when the line lies in a selected whole-column (row) range.
std::pair<std::string, nlohmann::json> autofit_column_action(const std::vector<core::RangeRef>& selected,
                                                             uint32_t col);
std::pair<std::string, nlohmann::json> autofit_row_action(const std::vector<core::RangeRef>& selected,
                                                          uint32_t row);

// Inside the rectangle and inside one of the panes, edges included.
bool point_in_rect_in_panes(const Rect& r, const std::vector<Rect>& panes, Vec2 p);
// Within 3 points of the rectangle's edge (outside or inside) and inside one of the panes.
bool point_on_rect_border(const Rect& r, const std::vector<Rect>& panes, Vec2 p);

// The column whose right border lies within `slack` points of x in the header band, if any.
std::optional<uint32_t> column_border_at(const GridViewport& vp, const model::Sheet& sheet, float x,
                                         float slack = 4);
std::optional<uint32_t> row_border_at(const GridViewport& vp, const model::Sheet& sheet, float y,
                                      float slack = 3);

// The frozen count a freeze-bar drag to `pos` gives: the nearer line
// boundary, keeping at least 40 points of scrolling area.
uint32_t freeze_index_at(const GridViewport& vp, bool columns, float pos);

// The hints shown while resizing: "Width: 8.43 (64 pixels)", "Height: 15.00 (20 pixels)".
std::string column_width_hint(double units);
std::string row_height_hint(double units);

// The last row of the data beside a range (the column left of it, or right of
// it in column A) that a double click on the fill handle fills down to.
std::optional<uint32_t> fill_down_last_row(const model::Sheet& sheet, const core::RangeRef& range);

// Folds the undo entry the gesture's latest command pushed on the active
// document into the run's first one.
void fold_live_undo(GridHost& host, engine::LiveUndoRun& run);

// Presses, drags and releases of these gestures; true when the frame's
// pointer input was theirs.
// `at` is the press's position in a frame with a press, `now` the pointer's
// latest one, `press_moment` when the press came; `pressed_twice` when a
// second press on the same cell came in the same frame.
bool grid_gestures(GridState& gs, GridHost& host, tk::Context& ctx, const GridViewport& vp,
                   const model::Sheet& sheet, Vec2 at, Vec2 now, bool pressed, bool double_clicked,
                   bool dragging, bool released, const tk::PointerMoment& press_moment, bool pressed_twice);

// Whether a press on `cell` at `at` is the second click of a double click.
bool repeats_last_click(const GridState& gs, core::CellRef cell, const tk::PointerMoment& at);

}  // namespace ui::grid
