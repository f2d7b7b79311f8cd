/*
 * Turns the pointer's press, drag and release over the grid into engine commands for filling,
 * moving, resizing and freezing. A press picks one kind of drag and stores it in gs.drag; later
 * calls read it there, update its target or run live commands, and the release copies it, clears
 * it and acts on the copy. The small helpers do the hit testing and arithmetic in view points,
 * dividing by the zoom to get sheet sizes. A press that no gesture claims returns false, so the
 * caller can treat it as something else.
 */
#include "ui/grid/gestures.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "model/sheet_cells.h"
#include "model/sheet_geometry.h"
#include "ui/command_port.h"
#include "ui/shown_error.h"

namespace ui::grid {
namespace {

bool inside(const Rect& r, Vec2 p) {
  return r.min.x <= p.x && p.x <= r.max.x && r.min.y <= p.y && p.y <= r.max.y;
}

bool in_any(const std::vector<Rect>& panes, Vec2 p) {
  return std::any_of(panes.begin(), panes.end(), [&](const Rect& r) { return inside(r, p); });
}

// The unzoomed size of a column or row. A line without an entry in the map takes the sheet's
// default, and a non-finite, zero or negative size becomes 0, so callers can multiply by the zoom
// unchecked.
float line_width(const model::LineMap& lines, uint32_t index, double default_size) {
  const model::LineInfo* info = lines.find(index);
  double size = info ? model::line_effective_size(*info, default_size) : default_size;
  return std::isfinite(size) && size > 0 ? float(size) : 0.0f;
}

double now_ms() {
  using namespace std::chrono;
  return double(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Success leaves the message box as it was; a failure replaces what it held. Without a message box
// the error is dropped.
void show_error(GridHost& host, const engine::CommandResult& result) {
  if (!result && host.message_box)
    *host.message_box = std::make_pair(std::string("Varnell"), shown_error_text(result.error()));
}

// The selected whole-column (whole-row) ranges joined by ",", when `line` lies in one.
std::optional<std::string> selected_whole_lines(const std::vector<core::RangeRef>& selected, uint32_t line,
                                                bool columns) {
  bool hit = false;
  std::string joined;
  for (const core::RangeRef& r : selected) {
    if (!(columns ? r.is_whole_columns() : r.is_whole_rows())) continue;
    if (columns ? (r.start.col <= line && line <= r.end.col) : (r.start.row <= line && line <= r.end.row))
      hit = true;
    if (!joined.empty()) joined += ',';
    joined += core::range_ref_text(r);
  }
  if (!hit) return std::nullopt;
  return joined;
}

}  // namespace

// Empty arguments stand for the selection, while a column outside the selected whole columns is
// named explicitly, so the selection elsewhere is not touched by the fit.
std::pair<std::string, nlohmann::json> autofit_column_action(const std::vector<core::RangeRef>& selected,
                                                             uint32_t col) {
  for (const core::RangeRef& r : selected)
    if (r.is_whole_columns() && r.start.col <= col && col <= r.end.col)
      return {"home.autofitColumnWidth", nlohmann::json::object()};
  return {"home.autofitColumnWidth", {{"cols", core::range_ref_text(core::range_of_columns(col, col))}}};
}

std::pair<std::string, nlohmann::json> autofit_row_action(const std::vector<core::RangeRef>& selected,
                                                          uint32_t row) {
  for (const core::RangeRef& r : selected)
    if (r.is_whole_rows() && r.start.row <= row && row <= r.end.row)
      return {"home.autofitRowHeight", nlohmann::json::object()};
  return {"home.autofitRowHeight", {{"rows", core::range_ref_text(core::range_of_rows(row, row))}}};
}

bool point_in_rect_in_panes(const Rect& r, const std::vector<Rect>& panes, Vec2 p) {
  return inside(r, p) && in_any(panes, p);
}

bool point_on_rect_border(const Rect& r, const std::vector<Rect>& panes, Vec2 p) {
  return inside(r.expand(3), p) && !inside(r.expand(-3), p) && in_any(panes, p);
}

std::optional<uint32_t> column_border_at(const GridViewport& vp, const model::Sheet& sheet, float x,
                                         float slack) {
  // The column under x is tried first, so where two borders both lie within the slack its own
  // right edge wins. With a column from 100 to 164 and slack 4, x = 162 gives that column, x = 103
  // the one before it, and x = 130 none. The signed 64-bit index lets column 0 step to -1, which
  // the loop skips.
  uint32_t c = grid_column_at(vp, x);
  // The border nearest to x: the right edge of this column or of the one before.
  for (int64_t k : {int64_t(c), int64_t(c) - 1}) {
    if (k < 0) continue;
    float right = grid_column_x(vp, uint32_t(k)) +
                  line_width(*sheet.cols, uint32_t(k), sheet.default_col_width) * vp.zoom;
    if (std::fabs(x - right) <= slack) return uint32_t(k);
  }
  return std::nullopt;
}

std::optional<uint32_t> row_border_at(const GridViewport& vp, const model::Sheet& sheet, float y,
                                      float slack) {
  uint32_t r = grid_row_at(vp, y);
  for (int64_t k : {int64_t(r), int64_t(r) - 1}) {
    if (k < 0) continue;
    float bottom = grid_row_y(vp, uint32_t(k)) +
                   line_width(*sheet.rows, uint32_t(k), sheet.default_row_height) * vp.zoom;
    if (std::fabs(y - bottom) <= slack) return uint32_t(k);
  }
  return std::nullopt;
}

uint32_t freeze_index_at(const GridViewport& vp, bool columns, float pos) {
  const float origin = columns ? vp.origin.x : vp.origin.y;
  const float end = columns ? vp.right : vp.bottom;
  if (pos <= origin) return 0;
  const model::LineOffsetTable& table = columns ? *vp.metrics.columns : *vp.metrics.rows;
  const double offset = (double(pos) - origin) / vp.zoom;
  uint32_t line = model::line_at_offset_in_table(table, offset);
  double start = model::offset_in_table(table, line), next = model::offset_in_table(table, line + 1);
  uint32_t count = offset - start < next - offset ? line : line + 1;
  // At least 40 points of the cells keep scrolling.
  while (count > 0 && origin + float(model::offset_in_table(table, count) * vp.zoom) > end - 40) --count;
  return count;
}

std::string column_width_hint(double w) {
  // The two formulas meet at 12, where both give 1.00 character; a width of 6 gives 0.50. The
  // first branch keeps narrow columns from going negative, as (w - 5) / 7 would below 5.
  double chars = w <= 12 ? std::round(w / 12 * 100) / 100 : std::trunc(((w - 5) / 7) * 100 + 0.5) / 100;
  return fmt::format("Width: {:.2f} ({} pixels)", chars, int64_t(std::llround(w)));
}

std::string row_height_hint(double h) {
  return fmt::format("Height: {:.2f} ({} pixels)", h * 0.75, int64_t(std::llround(h)));
}

std::optional<uint32_t> fill_down_last_row(const model::Sheet& sheet, const core::RangeRef& range) {
  uint32_t scan;
  // The left neighbour is used whenever there is one, even if it is empty. A range that spans from
  // the first to the last column has no neighbour and gives no result.
  if (range.start.col > 0)
    scan = range.start.col - 1;
  else if (range.end.col + 1 < kColumnLimit)
    scan = range.end.col + 1;
  else
    return std::nullopt;
  uint32_t last = range.end.row;
  // At most 1,000,000 rows past the range are scanned, and never beyond the last row. The sum is
  // done in 64 bits so that it cannot wrap.
  const uint64_t limit = std::min<uint64_t>(kRowLimit - 1, uint64_t(range.end.row) + 1000000);
  for (uint64_t r = uint64_t(range.end.row) + 1; r <= limit; ++r) {
    model::CellView c = model::cell(sheet, uint32_t(r), scan);
    bool filled;
    // A non-empty value continues the run, whether typed or computed. A formula with an empty
    // value ends it at once; for the remaining cells the value may come from a spill, which is
    // held in spilled_values and not in the cell itself.
    if (c && !c.value().is_empty())
      filled = true;
    else if (c && c.has_formula())
      filled = false;
    else {
      auto spilled = sheet.spilled_values->find({uint32_t(r), scan});
      filled = spilled != sheet.spilled_values->end() && !spilled->second.is_empty();
    }
    if (!filled) break;
    last = uint32_t(r);
  }
  // No filled cell directly below the range's last row means nothing to fill. With the range
  // ending at row index 1 and neighbours filled at 2 to 5, the result is 5.
  if (last == range.end.row) return std::nullopt;
  return last;
}

void fold_live_undo(GridHost& host, engine::LiveUndoRun& run) {
  if (host.engine.has_active_document())
    engine::coalesce_live_undo(host.engine.documents[host.engine.active], run);
}

bool repeats_last_click(const GridState& gs, core::CellRef cell, const tk::PointerMoment& at) {
  return gs.last_click && gs.last_click->cell == cell && tk::seconds_between(gs.last_click->time, at) < 0.45;
}

bool any_modifier(const tk::Modifiers& m) { return m.shift || m.ctrl || m.alt || m.command; }

// The column boundary nearest the pointer: the column under it, or the next one once the
// pointer passes its middle.
uint32_t column_move_target(const GridViewport& vp, const model::Sheet& sheet, float x) {
  // Keeps x one point inside the cells, so a pointer dragged past either edge still resolves to a
  // column shown at that edge.
  x = std::max(std::min(x, vp.right - 1), vp.origin.x + 1);
  const uint32_t c = grid_column_at(vp, x);
  const float middle =
      grid_column_x(vp, c) + line_width(*sheet.cols, c, sheet.default_col_width) * vp.zoom * 0.5f;
  // For column 3 spanning 200 to 264 the middle is 232: x = 231 gives 3 and x = 232 gives 4. The
  // result is the column to insert before, capped at the last column's index.
  return std::min<uint32_t>(x >= middle ? c + 1 : c, kColumnLimit - 1);
}

// Near the left or right edge of the cells the sheet scrolls sideways under a dragged block.
void scroll_beside_edge(GridState& gs, GridHost& host, tk::Context& ctx, const GridViewport& vp, float x) {
  const double dx = x > vp.right - 24 ? 30 : x < vp.origin.x + 12 ? -30 : 0;
  if (dx == 0) return;
  if (ScrollOffset* s = sheet_scroll_offset_mut(gs, host.engine)) {
    // The offset stops at 0 on the left. A NaN also becomes 0, because max keeps its first
    // argument when the comparison fails, and an infinite result is discarded. The repaint request
    // brings another frame, so scrolling can go on while the pointer rests near the edge.
    const double next = std::max(0.0, s->x + dx);
    if (std::isfinite(next)) s->x = next;
    ctx.request_repaint();
  }
}

bool grid_gestures(GridState& gs, GridHost& host, tk::Context& ctx, const GridViewport& vp,
                   const model::Sheet& sheet, Vec2 p, Vec2 now, bool pressed, bool double_clicked,
                   bool dragging, bool released, const tk::PointerMoment& press_moment, bool pressed_twice) {
  const engine::Document* doc = engine::active_document_or_null(host.engine);
  if (!doc) return false;
  const engine::Selection& sel = doc->selection;
  // The most recently added range is the one the gestures act on, or the active cell when there is
  // none. It is a copy, so commands run further down do not change it during this call.
  const core::RangeRef current =
      sel.ranges.empty() ? core::RangeRef{sel.active, sel.active} : sel.ranges.back();
  const Vec2 corner = grid_cell_rect(vp, sheet, current.end.row, current.end.col).max;
  const Rect handle{{corner.x - 4.5f, corner.y - 4.5f}, {corner.x + 4.5f, corner.y + 4.5f}};
  // The header bands stop just short of the cells' origin, so a point exactly on the origin
  // belongs to the cells, and the corner where both headers meet belongs to neither band.
  const float band_top = vp.origin.y - vp.column_header_height, band_left = vp.origin.x - vp.row_header_width;
  const bool in_col_header = p.y >= band_top && p.y < vp.origin.y && p.x >= vp.origin.x;
  const bool in_row_header = p.x >= band_left && p.x < vp.origin.x && p.y >= vp.origin.y;
  GridDrag& drag = gs.drag;

  if (double_clicked && !gs.edit) {
    // The handle counts only in panes that show the range's last cell, so it cannot be hit where a
    // frozen pane covers it.
    if (point_in_rect_in_panes(handle, pane_spans(vp, {current.end, current.end}), p)) {
      if (auto last = fill_down_last_row(sheet, current))
        (void)port_run(host.engine, "edit.autoFill",
                       {{"source", core::range_ref_text(current)},
                        {"target", core::range_ref_text({current.start, {*last, current.end.col}})}});
      // Discards any drag already begun, so the release of this double click does not act on it.
      // The click is consumed even when there was nothing to fill.
      drag = {};
      return true;
    }
    std::optional<std::pair<std::string, nlohmann::json>> fit;
    if (in_col_header)
      if (auto c = column_border_at(vp, sheet, p.x)) fit = autofit_column_action(sel.ranges, *c);
    if (in_row_header)
      if (auto r = row_border_at(vp, sheet, p.y)) fit = autofit_row_action(sel.ranges, *r);
    if (fit) {
      drag = {};
      // Removes the toast only if it still shows the last resize hint, whose size the fit is about
      // to make stale; other toasts stay.
      if (host.toast && *host.toast && (*host.toast)->first == gs.size_hint) host.toast->reset();
      show_error(host, port_run(host.engine, fit->first, fit->second));
      return true;
    }
  }

  // The first test that matches wins, so their order matters. The fill handle overlaps the
  // selection's border and must precede it, and header borders precede the column grab, or a
  // selected column could not be resized.
  if (pressed) {
    bool took = false;
    if (!gs.edit && point_in_rect_in_panes(handle, pane_spans(vp, {current.end, current.end}), p)) {
      drag = {};
      drag.kind = GridDrag::Kind::FillHandle;
      took = true;
    }
    // The freeze bars sit at the end of the frozen area, or at the cells' origin when nothing is
    // frozen. They are grabbed only in the first 40% of the header, for example the top 8 points
    // of a 20 point header, leaving the rest for resizing the border at the same place.
    const float hx = vp.origin.x + vp.frozen_extent_x, hy = vp.origin.y + vp.frozen_extent_y;
    if (!took && std::fabs(p.x - hx) <= 3 && p.y >= band_top &&
        p.y <= band_top + 0.4f * vp.column_header_height && vp.column_header_height > 0) {
      drag = {};
      drag.kind = GridDrag::Kind::Freeze;
      drag.freeze_columns = true;
      took = true;
    }
    if (!took && std::fabs(p.y - hy) <= 3 && p.x >= band_left &&
        p.x <= band_left + 0.4f * vp.row_header_width && vp.row_header_width > 0) {
      drag = {};
      drag.kind = GridDrag::Kind::Freeze;
      drag.freeze_columns = false;
      took = true;
    }
    if (!took && in_col_header)
      if (auto c = column_border_at(vp, sheet, p.x)) {
        drag = {};
        drag.kind = GridDrag::Kind::ResizeColumn;
        drag.line = *c;
        drag.press = p.x;
        drag.size_at_press = line_width(*sheet.cols, *c, sheet.default_col_width);
        // Taken before the first resize command, so that the undo entries of the whole drag can be
        // folded together.
        gs.resize_undo = engine::live_undo_run(*doc);
        took = true;
      }
    if (!took && in_row_header)
      if (auto r = row_border_at(vp, sheet, p.y)) {
        drag = {};
        drag.kind = GridDrag::Kind::ResizeRow;
        drag.line = *r;
        drag.press = p.y;
        drag.size_at_press = line_width(*sheet.rows, *r, sheet.default_row_height);
        gs.resize_undo = engine::live_undo_run(*doc);
        took = true;
      }
    // A press on the header of the one selected block of whole columns grabs the block; a
    // release without a drag selects the pressed column as any header click does.
    if (!took && !gs.edit && in_col_header && !any_modifier(ctx.input().modifiers()) &&
        sel.ranges.size() == 1 && current.is_whole_columns()) {
      const uint32_t c = grid_column_at(vp, p.x);
      if (current.start.col <= c && c <= current.end.col) {
        drag = {};
        drag.kind = GridDrag::Kind::ColumnMove;
        drag.line = c;
        drag.press = p.x;
        took = true;
      }
    }
    if (!took && !gs.edit &&
        point_on_rect_border(grid_range_rect(vp, sheet, current), pane_spans(vp, current), p)) {
      // Only a drag from the border moves the cells: the second click of a
      // double click there is left to start editing, as anywhere in the cell.
      const core::CellRef cell = grid_cell_at(vp, p);
      // With Shift held the press always takes the border. Otherwise a second click is left
      // unclaimed, whether it came in this frame or follows last_click closely enough.
      if (ctx.input().modifiers().shift || !(pressed_twice || repeats_last_click(gs, cell, press_moment))) {
        drag = {};
        drag.kind = GridDrag::Kind::MoveSelection;
        drag.pressed_cell = cell;
        const auto merge = model::merge_at(sheet, cell.row, cell.col);
        // This press is consumed here, so it has to record the click itself; otherwise the next
        // press could not be recognised as the second of a double click.
        gs.last_click = GridState::CellClick{cell, press_moment, merge ? merge->start : cell, sel.active};
        took = true;
      }
    }
    if (!took) return false;
  }

  const GridDrag::Kind kind = drag.kind;
  if (kind == GridDrag::Kind::None || kind == GridDrag::Kind::Select) return false;
  // The press tests above needed the position of the press; from here on the latest position
  // counts. Both matter when a press and a drag arrive in the same frame.
  p = now;
  if (dragging) {
    const core::CellRef cell = grid_cell_at(vp, p);
    switch (kind) {
      case GridDrag::Kind::FillHandle:
        drag.fill_target = fill_target_range(current, cell.row, cell.col);
        break;
      case GridDrag::Kind::MoveSelection: {
        // Keeps the grabbed cell under the pointer: a block starting at row 4, grabbed at row 6
        // and dragged to row 9, goes to row 7. Dragged to row 0 it would start at -2, which is why
        // the sum is signed and then clamped to 0.
        int64_t r = int64_t(current.start.row) + int64_t(cell.row) - drag.pressed_cell.row;
        int64_t c = int64_t(current.start.col) + int64_t(cell.col) - drag.pressed_cell.col;
        drag.move_destination = core::CellRef{uint32_t(std::clamp<int64_t>(r, 0, kRowLimit - 1)),
                                              uint32_t(std::clamp<int64_t>(c, 0, kColumnLimit - 1))};
        break;
      }
      case GridDrag::Kind::ColumnMove: {
        drag.column_target = column_move_target(vp, sheet, p.x);
        // Inserting a block before itself, or before the column right after it, changes nothing.
        // For a block of columns 2 to 4, targets 2 to 5 are invalid, while 1 and 6 are valid.
        drag.column_target_valid =
            drag.column_target < current.start.col || drag.column_target > current.end.col + 1;
        scroll_beside_edge(gs, host, ctx, vp, p.x);
        break;
      }
      case GridDrag::Kind::ResizeColumn:
      case GridDrag::Kind::ResizeRow: {
        const bool columns = kind == GridDrag::Kind::ResizeColumn;
        // Computed from the size at the press, not from the last frame, so rounding does not add
        // up. At zoom 2, a press at 300 and a pointer at 340 turn 64 into 84.
        double size =
            std::max(0.0, double((columns ? p.x : p.y) - drag.press) / vp.zoom + drag.size_at_press);
        if (host.toast) {
          gs.size_hint = columns ? column_width_hint(size) : row_height_hint(size);
          *host.toast = std::make_pair(gs.size_hint, now_ms());
        }
        std::string lines =
            selected_whole_lines(sel.ranges, drag.line, columns)
                .value_or(core::range_ref_text(columns ? core::range_of_columns(drag.line, drag.line)
                                                       : core::range_of_rows(drag.line, drag.line)));
        // The command runs in each dragging frame with a whole number, so the sheet follows the
        // pointer. Its result is ignored, which avoids a message box per frame.
        const int64_t rounded = std::llround(size);
        (void)port_run(host.engine, columns ? "home.columnWidth" : "home.rowHeight",
                       columns ? nlohmann::json{{"cols", lines}, {"width", rounded}}
                               : nlohmann::json{{"rows", lines}, {"height", rounded}});
        if (gs.resize_undo) fold_live_undo(host, *gs.resize_undo);
        break;
      }
      case GridDrag::Kind::Freeze:
        drag.freeze_target = freeze_index_at(vp, drag.freeze_columns, drag.freeze_columns ? p.x : p.y);
        // Only the preview moves during the drag; the panes change at the release.
        gs.freeze_drag = FreezeDrag{drag.freeze_columns, *drag.freeze_target};
        break;
      default:
        break;
    }
  }
  if (released) {
    // The copy lets all drag state be cleared before any command runs, and on every path,
    // including releases that do nothing.
    const GridDrag done = drag;
    drag = {};
    gs.freeze_drag.reset();
    gs.resize_undo.reset();
    switch (done.kind) {
      case GridDrag::Kind::FillHandle:
        // No target means the pointer never dragged. The Ctrl or Command key is read at the
        // release, so it can be pressed or let go during the drag.
        if (done.fill_target && *done.fill_target != current) {
          const bool alternate = ctx.input().modifiers().ctrl || ctx.input().modifiers().command;
          show_error(host, port_run(host.engine, "edit.autoFill",
                                    {{"source", core::range_ref_text(current)},
                                     {"target", core::range_ref_text(*done.fill_target)},
                                     {"mode", alternate ? "alternate" : "series"}}));
        }
        break;
      case GridDrag::Kind::MoveSelection:
        // A drag that ends back at the start neither moves nor selects anything. Otherwise the cut
        // must come before the paste that places it, and only the paste's error is shown.
        if (done.move_destination && *done.move_destination != current.start) {
          (void)port_run(host.engine, "edit.cut", {{"range", core::range_ref_text(current)}});
          show_error(host, port_run(host.engine, "edit.paste",
                                    {{"at", core::cell_ref_text(*done.move_destination)}}));
        } else if (!done.move_destination) {
          // A click on the border selects the cell under it, as anywhere else.
          core::RangeRef target{done.pressed_cell, done.pressed_cell};
          if (auto merge = model::merge_at(sheet, done.pressed_cell.row, done.pressed_cell.col))
            target = *merge;
          (void)select_range(host.engine, target, false, target.start);
        }
        break;
      case GridDrag::Kind::ColumnMove:
        // An invalid target within 3 points of the press counts as a click and selects the pressed
        // column, with the active cell in the top visible row. Farther away, the release leaves
        // the selection alone.
        if (done.column_target_valid) {
          show_error(host,
                     port_run(host.engine, "sheet.moveColumns",
                              {{"cols", core::range_ref_text(current)}, {"before", done.column_target}}));
        } else if (std::fabs(now.x - done.press) < 3) {
          (void)select_range(host.engine, core::range_of_columns(done.line, done.line), false,
                             {grid_row_at(vp, vp.origin.y + 1), done.line});
        }
        break;
      case GridDrag::Kind::Freeze:
        if (done.freeze_target) {
          // Only the dragged direction changes. With 2 rows frozen, dragging the column bar to 3
          // passes the cell at zero-based row 2, column 3, and an unchanged pair runs no command.
          uint32_t rows = done.freeze_columns ? vp.frozen_rows : *done.freeze_target;
          uint32_t cols = done.freeze_columns ? *done.freeze_target : vp.frozen_columns;
          if (rows != vp.frozen_rows || cols != vp.frozen_columns)
            show_error(host, port_run(host.engine, "view.freezePanes",
                                      {{"cell", core::cell_ref_text({rows, cols})}}));
        }
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace ui::grid
