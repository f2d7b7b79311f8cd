/*
 * Runs one frame of the spreadsheet grid: it lays out the rectangle, applies wheel, zoom and
 * reveal requests to the scroll offset, paints, and then hands the frame's input to the pointer,
 * key, editor and pop-up code. The viewport built from the final offset is shared by painting and
 * hit testing, so a click is judged against what was just drawn. Geometry is worked out left to
 * right; for a right-to-left sheet the painted shapes are mirrored at the end and pointer
 * positions are mirrored back before use. Drags, selections and pending edits persist between
 * frames in the grid state and the engine's document.
 */
#include "ui/grid/grid_widget.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/number_locale.h"
#include "engine/cmd/edit/selection_ops.h"
#include "formula/printer.h"
#include "model/chart.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "numfmt/cell_display.h"
#include "ui/chartview/object_hits.h"
#include "ui/chartview/sheet_objects.h"
#include "ui/command_port.h"
#include "ui/grid/cell_painting.h"
#include "ui/grid/cell_pictures.h"
#include "ui/grid/decorations.h"
#include "ui/grid/editor.h"
#include "ui/grid/gestures.h"
#include "ui/grid/headers.h"
#include "ui/grid/hyperlinks.h"
#include "ui/grid/keys.h"
#include "ui/grid/object_gestures.h"
#include "ui/grid/object_handles.h"
#include "ui/grid/operations.h"
#include "ui/grid/outline_gutter.h"
#include "ui/grid/overlays.h"
#include "ui/grid/popup_hosting.h"
#include "ui/grid/scrollbars.h"
#include "ui/grid/selection.h"
#include "ui/grid/text_box_editor.h"
#include "ui/grid/zoom.h"
#include "ui/paper_view/header_footer_bands.h"
#include "ui/paper_view/page_layout_cache.h"
#include "ui/paper_view/page_painter.h"
#include "ui/paper_view/page_rulers.h"
#include "ui/shown_error.h"
#include "ui/theme/language.h"

namespace ui::grid {
namespace {

// Multiples of 1/32 are exact in binary floating point, so edges built from them add up without
// rounding drift at ordinary window sizes. For example, 10.02 becomes 321/32 = 10.03125.
float snap32(float v) { return std::round(v * 32) / 32; }

// The line at an offset, and the last line shown up to another offset.
uint32_t last_line(const model::LineOffsetTable& table, double offset) {
  return offset > 0 ? model::line_at_offset_in_table(table, offset) : 0;
}

core::RangeRef current_range(const engine::Selection& sel) {
  // An empty range list stands for the active cell alone; otherwise the last range is the current
  // one.
  return sel.ranges.empty() ? core::RangeRef{sel.active, sel.active} : sel.ranges.back();
}

// The pointer's shape over borders, handles and the selection's edge.
void grid_hover_cursor(GridState& gs, tk::Context& ctx, const GridViewport& vp, const model::Sheet& sheet,
                       const engine::Selection& sel, Vec2 pos) {
  const float band_top = vp.origin.y - vp.column_header_height, band_left = vp.origin.x - vp.row_header_width;
  const bool in_col_header = pos.y >= band_top && pos.y < vp.origin.y && pos.x >= vp.origin.x;
  const bool in_row_header = pos.x >= band_left && pos.x < vp.origin.x && pos.y >= vp.origin.y;
  using K = GridDrag::Kind;
  const K kind = gs.drag.kind;
  // A drag under way keeps its own cursor wherever the pointer wanders, so it is settled before
  // any position is tested.
  if (kind == K::ResizeColumn || (kind == K::Freeze && gs.drag.freeze_columns))
    return ctx.set_cursor_icon(tk::CursorIcon::ResizeHorizontal);
  // A freeze drag that gets here moves the row bar, since the column bar has returned above.
  if (kind == K::ResizeRow || kind == K::Freeze) return ctx.set_cursor_icon(tk::CursorIcon::ResizeVertical);
  if (kind != K::None) return;
  // Objects float over the cells, so their handles win over the borders and cells beneath them.
  if (std::optional<tk::CursorIcon> icon = object_cursor(gs, vp, sheet, pos))
    return ctx.set_cursor_icon(*icon);
  // The freeze bar can be grabbed within 3 points of the frozen edge, in the upper 40% of the
  // column header. With a header 20 points high that is its top 8 points; below them the same edge
  // acts as a column border.
  if (std::fabs(pos.x - (vp.origin.x + vp.frozen_extent_x)) <= 3 && pos.y >= band_top &&
      pos.y <= band_top + 0.4f * vp.column_header_height)
    return ctx.set_cursor_icon(tk::CursorIcon::ResizeHorizontal);
  if (std::fabs(pos.y - (vp.origin.y + vp.frozen_extent_y)) <= 3 && pos.x >= band_left &&
      pos.x <= band_left + 0.4f * vp.row_header_width)
    return ctx.set_cursor_icon(tk::CursorIcon::ResizeVertical);
  if (in_col_header && column_border_at(vp, sheet, pos.x))
    return ctx.set_cursor_icon(tk::CursorIcon::ResizeHorizontal);
  if (in_row_header && row_border_at(vp, sheet, pos.y))
    return ctx.set_cursor_icon(tk::CursorIcon::ResizeVertical);
  // The move cursor belongs to dragging the selection by its border, which is not offered while an
  // entry is pending.
  if (!gs.edit && pos.x >= vp.origin.x && pos.y >= vp.origin.y) {
    const core::RangeRef current =
        sel.ranges.empty() ? core::RangeRef{sel.active, sel.active} : sel.ranges.back();
    if (point_on_rect_border(grid_range_rect(vp, sheet, current), pane_spans(vp, current), pos))
      ctx.set_cursor_icon(tk::CursorIcon::Move);
  }
}

// The keys held now or with any pointer button of the frame.
tk::Modifiers pointer_modifiers(tk::Context& ctx) {
  // A key let go between the click and the end of the frame is missing from the current state, so
  // the state is joined with what each button event carried.
  tk::Modifiers m = ctx.input().modifiers();
  for (const tk::Event& e : ctx.input().events())
    if (auto* b = std::get_if<tk::PointerButtonEvent>(&e)) {
      m.ctrl = m.ctrl || b->modifiers.ctrl;
      m.shift = m.shift || b->modifiers.shift;
      m.command = m.command || b->modifiers.command;
      m.alt = m.alt || b->modifiers.alt;
    }
  return m;
}

// A secondary press on a header or a cell opens its context menu, selecting
// the line or the cell first unless the selection already holds it. One on
// a chart, picture, shape or slicer selects that object (a chart's title on
// its own) and leaves the cells alone: objects have no menu of their own.
void grid_secondary_press(GridState& gs, GridHost& host, tk::Context& ctx, const tk::Response& r,
                          const GridViewport& vp, const model::Sheet& sheet) {
  std::optional<Vec2> press;
  // The first secondary press inside the grid counts, and the layer test leaves out presses on
  // pop-ups or dialogs drawn above it.
  for (const tk::PointerButtonEvent& e : ctx.input().pointer().presses)
    if (e.button == tk::PointerButton::Secondary && r.rect.contains(e.pos) &&
        ctx.layer_at(e.pos).order == tk::Order::Background) {
      press = e.pos;
      break;
    }
  if (!press || gs.text_box_edit) return;
  Vec2 pos = *press;
  // The viewport's coordinates run left to right, so the pointer is reflected about the grid's
  // middle: in a grid from 0 to 800, x = 100 becomes 700. The menu further down still opens at the
  // unreflected press.
  if (vp.right_to_left) pos.x = vp.grid.min.x + vp.grid.max.x - pos.x;
  const bool in_cells = pos.x >= vp.origin.x && pos.y >= vp.origin.y && grid_point_on_page_cells(vp, pos);
  const bool in_col_header =
      pos.y < vp.origin.y && pos.y >= vp.origin.y - vp.column_header_height && pos.x >= vp.origin.x;
  const bool in_row_header =
      pos.x < vp.origin.x && pos.x >= vp.origin.x - vp.row_header_width && pos.y >= vp.origin.y;
  // The corner above the row headers matches none of the three areas and opens no menu.
  if (!in_cells && !in_col_header && !in_row_header) return;
  // A pending entry is committed before the selection can move; when the commit returns false, the
  // press goes no further.
  if (gs.edit && !commit_cell_edit(gs, host, 0, 0, false, false)) return;
  // The document is looked up after the commit, so that what follows reads the selection as the
  // commit left it.
  const engine::Document* doc = engine::active_document_or_null(host.engine);
  if (!doc) return;
  ctx.request_focus(r.id);
  gs.popups.filter.reset();
  gs.popups.validation_list.reset();
  gs.popups.menu.reset();
  // Cleared before the object test, so a press on another object or on the cells does not leave an
  // earlier title selected.
  gs.selected_chart_part.reset();
  if (in_cells)
    if (auto hit = chartview::sheet_object_at_point(vp, sheet, pos)) {
      gs.selected_object = hit->id;
      if (hit->kind == "chart")
        if (auto title = chartview::chart_text_at(gs.chart_texts, hit->id, pos))
          gs.selected_chart_part = GridState::ChartPartSelection{hit->id, title->part};
      return;
    }
  // The menu acts on cells: no object stays selected behind it.
  gs.selected_object.reset();
  // This refers into the live document, so it is read before select_range changes the selection.
  const std::vector<core::RangeRef>& ranges = doc->selection.ranges;
  ContextMenuState menu{ContextMenuState::Kind::Cells, *press};
  if (in_col_header) {
    const uint32_t c = grid_column_at(vp, pos.x);
    // Whole-column ranges alone count as holding the column. With B:D selected, a press on header
    // C keeps all three columns for the menu; with the block B2:D9 selected, it selects column C
    // instead.
    const bool held = std::any_of(ranges.begin(), ranges.end(), [&](const core::RangeRef& s) {
      return s.is_whole_columns() && s.start.col <= c && c <= s.end.col;
    });
    // The active cell becomes the first row showing below the header instead of row 1, so the
    // selection does not point to a row scrolled out of sight.
    if (!held)
      (void)select_range(host.engine, core::range_of_columns(c, c), false,
                         {grid_row_at(vp, vp.origin.y + 1), c});
    menu.kind = ContextMenuState::Kind::ColumnHeader;
  } else if (in_row_header) {
    const uint32_t row = grid_row_at(vp, pos.y);
    // As with columns, a block of cells that merely crosses the row does not count as holding it.
    const bool held = std::any_of(ranges.begin(), ranges.end(), [&](const core::RangeRef& s) {
      return s.is_whole_rows() && s.start.row <= row && row <= s.end.row;
    });
    if (!held)
      (void)select_range(host.engine, core::range_of_rows(row, row), false,
                         {row, grid_column_at(vp, vp.origin.x + 1)});
    menu.kind = ContextMenuState::Kind::RowHeader;
  } else {
    const core::CellRef cell = grid_cell_at(vp, pos);
    // A cell inside a larger selection leaves that selection whole, so the menu's command can act
    // on all of it.
    if (!engine::selection_contains(doc->selection, cell.row, cell.col))
      (void)select_range(host.engine, {cell, cell}, false, cell);
  }
  gs.popups.menu = menu;
}

// With the format painter armed, the cells a click or drag selected take the picked format; a
// one-shot painter is used up by it.
void paint_picked_format(GridHost& host) {
  const engine::Document* doc = engine::active_document_or_null(host.engine);
  // Called after each finished cell selection, so this early return is the usual path while no
  // format has been picked up.
  if (!doc || !host.engine.format_painter) return;
  const engine::Selection& sel = doc->selection;
  // With several ranges selected, the last one takes the format, being the one the click or drag
  // has just made.
  const core::RangeRef target =
      sel.ranges.empty() ? core::RangeRef{sel.active, sel.active} : sel.ranges.back();
  auto done = grid_dispatch(host, "edit.formatPainter", {{"apply", core::range_ref_text(target)}});
  if (!done && host.message_box)
    *host.message_box = std::make_pair(std::string("Varnell"), shown_error_text(done.error()));
}

// Clicks, drags and double clicks on the cells and headers.
void grid_pointer(GridState& gs, GridHost& host, tk::Ui& ui, const tk::Response& r, const GridViewport& vp,
                  const model::Sheet& sheet) {
  tk::Context& ctx = ui.ctx();
  const tk::PointerState& p = ctx.input().pointer();
  // A press and its release can arrive in one frame (scripted input, a fast
  // click): the press is taken from the frame's events, not the button state.
  std::optional<Vec2> press, second_press;
  std::optional<double> press_time;
  // Presses on the cell editor are left out as well: they place its caret, and taking them here
  // would commit the entry.
  for (const tk::PointerButtonEvent& e : p.presses)
    if (e.button == tk::PointerButton::Primary && r.rect.contains(e.pos) &&
        ctx.layer_at(e.pos).order == tk::Order::Background && !on_cell_editor(gs, ctx, e.pos)) {
      // Two presses in one frame are kept apart, so that a scripted double click can be told even
      // though both arrive together.
      if (press && !second_press) second_press = e.pos;
      if (!press) {
        press = e.pos;
        press_time = e.time;
      }
    }
  // Keys typed between two clicks make them two clicks, however quick.
  if (std::ranges::any_of(ctx.input().events(), [](const tk::Event& e) {
        const auto* k = std::get_if<tk::KeyEvent>(&e);
        return (k && k->pressed) || std::holds_alternative<tk::TextEvent>(e);
      }))
    gs.last_click.reset();
  // Without a new press, this frame may be the one that releases a link pressed earlier.
  if (!press) follow_link_on_release(gs, host, ctx, vp, sheet);
  if (!press && !p.latest_pos) return;
  // The press position wins over the latest one: after a fast press and move, the action starts
  // where the button went down.
  Vec2 pos = press.value_or(p.latest_pos.value_or(Vec2{}));
  if (vp.right_to_left) pos.x = vp.grid.min.x + vp.grid.max.x - pos.x;
  const bool pressed = press.has_value();
  Vec2 second = second_press.value_or(pos);
  if (vp.right_to_left) second.x = vp.grid.min.x + vp.grid.max.x - second.x;
  // Two presses in one frame form a pair when both land on the same cell; their times are not
  // compared.
  const bool pressed_twice = second_press && grid_cell_at(vp, second) == grid_cell_at(vp, pos);
  {
    // The fill handle, header borders, freeze bars and the selection's border come first.
    Vec2 now = p.latest_pos.value_or(pos);
    // Mirrored when it comes from the latest position; the fallback, pos, has been mirrored
    // already.
    if (vp.right_to_left && p.latest_pos) now.x = vp.grid.min.x + vp.grid.max.x - now.x;
    const bool released = p.released(tk::PointerButton::Primary);
    // When the press came in an earlier frame, a held or released button counts as dragging even
    // without movement. In the frame of the press itself the pointer must have left the pressed
    // point.
    const bool dragging = (p.primary_down() || released) && (now.x != pos.x || now.y != pos.y || !pressed);
    // An ordinary entry is committed before the press does anything else, and a commit that
    // returns false drops the press. A formula waiting for a reference stays open, because the
    // press may supply that reference.
    if (pressed && gs.edit && !editor_in_point_mode(*gs.edit) &&
        !commit_cell_edit(gs, host, 0, 0, false, false))
      return;
    // The outline gutter's buttons run their commands on a click.
    if (pressed && !(gs.edit && editor_in_point_mode(*gs.edit)))
      if (auto button = outline_button_at(vp, sheet, pos.x, pos.y)) {
        auto [id, params] = outline_button_command(*button);
        auto done = grid_dispatch(host, id, params);
        if (!done && host.message_box)
          *host.message_box = std::make_pair(std::string("Varnell"), shown_error_text(done.error()));
        return;
      }
    // The press and the current position are passed mirrored. The movement test below compares two
    // raw screen positions, which gives the same answer in either direction.
    const ObjectPointer objects{
        press ? std::optional<Vec2>(pos) : std::nullopt,
        now,
        released,
        p.primary_down(),
        r.dragged || (p.press_origin && p.latest_pos &&
                      (p.press_origin->x != p.latest_pos->x || p.press_origin->y != p.latest_pos->y)),
        r.double_clicked,
        pointer_modifiers(ctx)};
    // Objects lie above the cells and so are offered the pointer first. While a formula waits for
    // a reference they are passed over, and a click on one reaches the cell underneath.
    if (!(gs.edit && editor_in_point_mode(*gs.edit)) &&
        grid_object_pointer(gs, host, ctx, vp, sheet, objects)) {
      if (pressed) ctx.request_focus(r.id);
      return;
    }
    // A true result means that a handle, a border or the link and border logic used this frame's
    // pointer, so the selection code below must not act on it too.
    if (grid_gestures(gs, host, ctx, vp, sheet, pos, now, pressed, r.double_clicked, dragging, released,
                      tk::PointerMoment{ctx.input().time(), press_time}, pressed_twice)) {
      if (pressed) ctx.request_focus(r.id);
      return;
    }
  }
  // Reached when neither an object nor a gesture took the pointer, so this does not override a
  // cursor they have set.
  if (r.hovered)
    if (const engine::Document* doc = engine::active_document_or_null(host.engine))
      grid_hover_cursor(gs, ctx, vp, sheet, doc->selection, pos);
  const tk::Modifiers mods = ctx.input().modifiers();
  const bool in_cells = pos.x >= vp.origin.x && pos.y >= vp.origin.y && grid_point_on_page_cells(vp, pos);
  const bool in_col_header =
      pos.y < vp.origin.y && pos.y >= vp.origin.y - vp.column_header_height && pos.x >= vp.origin.x;
  const bool in_row_header =
      pos.x < vp.origin.x && pos.x >= vp.origin.x - vp.row_header_width && pos.y >= vp.origin.y;
  const bool in_corner = pos.x < vp.origin.x && pos.y < vp.origin.y;

  if (pressed) {
    ctx.request_focus(r.id);
    core::CellRef cell = grid_cell_at(vp, pos);
    if (gs.edit && editor_in_point_mode(*gs.edit) && in_cells) {
      // A click while a formula waits for a reference puts the cell's address in.
      CellEdit& edit = *gs.edit;
      // Remembered as the fixed corner: dragging on from here spans the reference from this cell
      // to the one under the pointer.
      edit.point_cell = cell;
      std::string ref = core::cell_ref_text(cell);
      const engine::Document* doc = engine::active_document_or_null(host.engine);
      // The user may have switched sheets while the formula is open. The address then needs the
      // shown sheet's name in front, giving Name!B3 instead of B3.
      if (doc && doc->workbook->active_sheet != edit.sheet)
        ref = formula::quote_sheet_name(doc->workbook->sheets[doc->workbook->active_sheet]->name) + "!" + ref;
      editor_insert_text(edit, ref);
      edit.focus_request = true;
      // With an entry still open, a Select drag extends the formula's reference and not the
      // sheet's selection.
      gs.drag.kind = GridDrag::Kind::Select;
      return;
    }
    // The list button of a validated cell and the filter buttons of header cells open their pop-ups.
    if (in_cells && !gs.edit) {
      const engine::Document* active_doc = engine::active_document_or_null(host.engine);
      const core::CellRef active = active_doc ? active_doc->selection.active : core::CellRef{};
      // The list button belongs to the active cell, so its own rectangle is tested and not the
      // cell under the pointer. It comes before the selection code, which would move the active
      // cell.
      if (auto button = validation_button_rect(vp, sheet, active.row, active.col);
          button && button->contains(pos)) {
        gs.popups.validation_list = active;
        return;
      }
      // The pop-up keeps the raw press position, since it is placed on the screen and not in the
      // viewport's mirrored coordinates.
      if (filter_button_hit(sheet, vp, pos.x, pos.y)) {
        gs.popups.filter = FilterDropdownState{cell.col, cell.row, *press};
        return;
      }
    }
    // What can still be open here is a formula waiting for a reference while the press fell
    // outside the cells, on a header or the corner: it was spared above and is committed now.
    if (gs.edit && !commit_cell_edit(gs, host, 0, 0, false, false)) return;
    // State left from an earlier drag, such as its line mode, must not leak into the one this
    // press begins.
    gs.drag = {};
    const engine::Document* doc = engine::active_document_or_null(host.engine);
    if (!doc) return;
    if (in_corner) {
      (void)select_range(host.engine, core::range_full_sheet(), false, {0, 0});
    } else if (in_col_header) {
      uint32_t c = grid_column_at(vp, pos.x);
      // With Shift the run starts at the anchor's column. With the anchor in C (2), a click on F
      // (5) selects C:F and a click on A (0) selects A:C; the minimum and maximum below put the
      // ends in order.
      uint32_t from = mods.shift ? doc->selection.anchor.col : c;
      // Shift extends the lines from the anchor, which stays the active cell.
      const core::CellRef active =
          mods.shift ? doc->selection.anchor : core::CellRef{grid_row_at(vp, vp.origin.y + 1), c};
      (void)select_range(host.engine, core::range_of_columns(std::min(from, c), std::max(from, c)),
                         mods.ctrl || mods.command, active);
      gs.drag.kind = GridDrag::Kind::Select;
      // 2 marks a drag over whole columns, 1 over whole rows and 0 over cells; the drag code picks
      // its axis by this.
      gs.drag.select_lines = 2;
      // The fixed end of the drag, not the clicked column, so that dragging on after a Shift click
      // still turns around the anchor.
      gs.drag.line = from;
    } else if (in_row_header) {
      uint32_t row = grid_row_at(vp, pos.y);
      // The same rule as for columns, applied to the anchor's row.
      uint32_t from = mods.shift ? doc->selection.anchor.row : row;
      const core::CellRef active =
          mods.shift ? doc->selection.anchor : core::CellRef{row, grid_column_at(vp, vp.origin.x + 1)};
      (void)select_range(host.engine, core::range_of_rows(std::min(from, row), std::max(from, row)),
                         mods.ctrl || mods.command, active);
      gs.drag.kind = GridDrag::Kind::Select;
      gs.drag.select_lines = 1;
      gs.drag.line = from;
    } else if (in_cells) {
      // Told at the second press, whether the first came frames before or
      // in this one (a scripted double click).
      const tk::PointerMoment now{ctx.input().time(), press_time};
      core::RangeRef target{cell, cell};
      // A click anywhere in a merged block selects the whole block and makes its first cell
      // active: in B3:D5, a click on C4 gives the range B3:D5 with B3 active.
      if (auto merge = model::merge_at(sheet, cell.row, cell.col)) target = *merge;
      // A click after the selection moved elsewhere (another program set it
      // between the two) is a click of its own, not the second of a pair.
      const bool second_click = pressed_twice || (repeats_last_click(gs, cell, now) &&
                                                  (doc->selection.active == gs.last_click->active ||
                                                   doc->selection.active == gs.last_click->active_before));
      // Shift extends a selection, so a quick second click with Shift held does not open the
      // editor.
      if (!mods.shift && second_click) {
        // Forgetting the click makes a third quick click the start of a new pair, not the second
        // half of another one.
        gs.last_click.reset();
        // Both presses in one frame: the first has not selected the cell yet.
        if (doc->selection.active != target.start)
          (void)select_range(host.engine, target, false, target.start);
        begin_cell_edit(gs, host, std::nullopt, false);
        return;
      }
      // Both fields name the new active cell, because this path selects it at once. They differ
      // when a press on the selection's border delays the selecting until the release.
      gs.last_click = GridState::CellClick{cell, now, target.start, target.start};
      if (mods.shift) {
        (void)extend_selection_to_point(host.engine, vp, pos.x, pos.y);
      } else {
        (void)select_range(host.engine, target, mods.ctrl || mods.command, target.start);
        // A click on a checkbox cell ticks it.
        const model::Style& plain = numfmt::effective_style(*doc->workbook, sheet, cell.row, cell.col);
        // Ctrl and Command clicks add to the selection, so they leave the checkbox as it is.
        if (!mods.ctrl && !mods.command && plain.num_fmt.view() == "checkbox") {
          auto toggled = port_run(host.engine, "cell.toggleCheckbox", {{"cell", core::cell_ref_text(cell)}});
          if (!toggled && host.message_box)
            *host.message_box = std::make_pair(std::string("Varnell"), shown_error_text(toggled.error()));
        }
        // A plain click can follow a link; with Ctrl, Command or Alt held it is taken as a
        // selection gesture.
        if (!mods.ctrl && !mods.command && !mods.alt) {
          note_link_press(gs, vp, sheet, cell, pos, now);
          // A press and its release in one frame (a quick or scripted click).
          follow_link_on_release(gs, host, ctx, vp, sheet);
        }
      }
      // Set for Shift clicks too, so holding the button on after any of these clicks keeps
      // extending the selection.
      gs.drag.kind = GridDrag::Kind::Select;
    }
    // A press and its release in one frame.
    if (gs.drag.kind == GridDrag::Kind::Select && p.released(tk::PointerButton::Primary)) {
      // The release is already spent, so no later frame would end this drag or apply the picked
      // format: both are done here.
      gs.drag = {};
      paint_picked_format(host);
    }
    return;
  }
  if (gs.drag.kind == GridDrag::Kind::Select && p.primary_down() && r.dragged) {
    // Near an edge of the cells the sheet scrolls under the pointer.
    double dx = pos.x > vp.right - 24 ? 30 : pos.x < vp.origin.x + 12 ? -30 : 0;
    double dy = pos.y > vp.bottom - 24 ? 20 : pos.y < vp.origin.y + 12 ? -20 : 0;
    // A drag over row headers sits beside the cells, at the left, and would otherwise keep
    // scrolling sideways; the next line does the same for column headers.
    if (gs.drag.select_lines == 1) dx = 0;
    if (gs.drag.select_lines == 2) dy = 0;
    if ((dx != 0 || dy != 0) && !(gs.edit && !editor_in_point_mode(*gs.edit)))
      if (ScrollOffset* s = sheet_scroll_offset_mut(gs, host.engine)) {
        ScrollOffset next{std::max(0.0, s->x + dx), std::max(0.0, s->y + dy)};
        // The lower limit of zero is applied here; the far end is clamped when the next frame
        // reads the stored offset.
        if (std::isfinite(next.x) && std::isfinite(next.y)) *s = next;
        ctx.request_repaint();
      }
  }
  // A frame that comes late reads the drag's last moves with its release:
  // the selection still reaches where the button came up.
  const bool select_moved =
      gs.drag.kind == GridDrag::Kind::Select && ((p.primary_down() && r.dragged) || r.drag_stopped);
  if (select_moved && gs.drag.select_lines != 0 && !gs.edit) {
    const engine::Document* doc = engine::active_document_or_null(host.engine);
    const bool rows = gs.drag.select_lines == 1;
    // A pointer outside the window is pulled back to the nearest visible line. The inner maximum
    // keeps the upper bound from falling below the lower one in a tiny window, which std::clamp
    // requires.
    uint32_t at =
        rows
            ? grid_row_at(vp, std::clamp(pos.y, vp.origin.y + 1, std::max(vp.origin.y + 1, vp.bottom - 1)))
            : grid_column_at(vp, std::clamp(pos.x, vp.origin.x + 1, std::max(vp.origin.x + 1, vp.right - 1)));
    uint32_t a = std::min(gs.drag.line, at), b = std::max(gs.drag.line, at);
    core::RangeRef range = rows ? core::range_of_rows(a, b) : core::range_of_columns(a, b);
    // Frames that leave the range unchanged send no command. The active cell is passed along so
    // that extending does not move it.
    if (doc && (doc->selection.ranges.empty() || doc->selection.ranges.back() != range))
      (void)port_run(
          host.engine, "selection.set",
          {{"range", core::range_ref_text(range)}, {"active", core::cell_ref_text(doc->selection.active)}});
  } else if (select_moved) {
    if (gs.edit && editor_in_point_mode(*gs.edit) && gs.edit->point_cell) {
      CellEdit& edit = *gs.edit;
      // Dragging from B2 to D4 writes B2:D4, and returning to B2 shrinks the text to the single
      // address B2.
      core::CellRef to = grid_cell_at(vp, pos);
      core::RangeRef span =
          core::range_from_corners(edit.point_cell->row, edit.point_cell->col, to.row, to.col);
      editor_insert_text(
          edit, span.start == span.end ? core::cell_ref_text(span.start) : core::range_ref_text(span));
      edit.focus_request = true;
    } else if (!gs.edit) {
      (void)extend_selection_to_point(host.engine, vp, pos.x, pos.y);
      gs.scroll_into_view = true;
      // Mode 1 makes the next frame reveal the moving corner of the selection; the active cell may
      // already be far out of view.
      gs.scroll_mode = 1;
    }
  }
  if (!p.primary_down()) {
    // Noted before the drag is cleared. A finished drag that was feeding a formula must not apply
    // the format painter.
    const bool selected = gs.drag.kind == GridDrag::Kind::Select && !gs.edit;
    gs.drag = {};
    if (selected) paint_picked_format(host);
  }
}

}  // namespace

// Splits the visible cells into the scrolling pane and up to three frozen ones, each with its cell
// range and the screen rectangle it may paint in. The result has one, two or four panes, with the
// scrolling pane first.
std::vector<Pane> frame_panes(const GridViewport& vp) {
  const model::LineOffsetTable& rows = *vp.metrics.rows;
  const model::LineOffsetTable& cols = *vp.metrics.columns;
  const uint32_t fr = vp.frozen_rows, fc = vp.frozen_columns;
  const float z = vp.zoom;
  // The sheet offset of the first scrolling line showing: the size of the frozen lines plus the
  // scroll. With two frozen rows of 20 units and a scroll of 100 this is 140.
  double oy = vp.row_offset(fr) + vp.scroll.y, ox = vp.column_offset(fc) + vp.scroll.x;
  // Never below the first unfrozen row, so a frozen row is not repeated in the scrolling pane.
  uint32_t r0 = std::max(model::line_at_offset_in_table(rows, oy), fr);
  // Screen points are divided by the zoom to get sheet units: 600 free points at zoom 2 show 300
  // units of rows. The result stops at the sheet's last row.
  uint32_t r1 = std::min(last_line(rows, oy + (double(vp.bottom) - vp.origin.y - vp.frozen_extent_y) / z),
                         kRowLimit - 1);
  uint32_t c0 = std::max(model::line_at_offset_in_table(cols, ox), fc);
  uint32_t c1 = std::min(last_line(cols, ox + (double(vp.right) - vp.origin.x - vp.frozen_extent_x) / z),
                         kColumnLimit - 1);
  const float left = vp.origin.x, top = vp.origin.y, ex = left + vp.frozen_extent_x,
              ey = top + vp.frozen_extent_y;
  // When the frozen lines fill the window, the last scrolling line can fall before the first one.
  // Such a range means an empty pane, which the painting loop skips.
  std::vector<Pane> panes;
  panes.push_back({{r0, r1, c0, c1}, {{ex, ey}, {vp.right, vp.bottom}}});
  if (fr > 0) panes.push_back({{0, fr - 1, c0, c1}, {{ex, top}, {vp.right, ey}}});
  if (fc > 0) panes.push_back({{r0, r1, 0, fc - 1}, {{left, ey}, {ex, vp.bottom}}});
  if (fr > 0 && fc > 0) panes.push_back({{0, fr - 1, 0, fc - 1}, {{left, top}, {ex, ey}}});
  return panes;
}

// Returns the smallest shift of the viewport's scroll that shows the cell, leaving the offset
// unchanged on an axis where the cell already fits. The caller stores the result.
ScrollOffset scroll_cell_into_view(const GridViewport& vp, const model::Sheet& sheet, core::CellRef cell) {
  ScrollOffset s = vp.scroll;
  Rect c = grid_cell_rect(vp, sheet, cell.row, cell.col);
  const float z = vp.zoom;
  // Frozen rows are shown whatever the scroll, so a cell in one needs no vertical move; the
  // columns are handled likewise.
  if (cell.row >= vp.frozen_rows) {
    // A top edge hidden above the pane is dealt with first, which lines up a tall cell by its top.
    // With the pane's top at 100, a cell at 60 and zoom 2, the scroll drops by 20 units. At the
    // bottom, 2 points are left free for the border.
    float top = vp.origin.y + vp.frozen_extent_y;
    if (top > c.min.y)
      s.y -= (top - c.min.y) / z;
    else if (c.max.y > vp.bottom - 2)
      s.y += (c.max.y - vp.bottom + 2) / z;
  }
  if (cell.col >= vp.frozen_columns) {
    // Moving right, the shift is limited so that a column wider than the pane stops with its left
    // edge showing. If 300 points hang over but the left edge is 120 points into the pane, the
    // view moves 120 at zoom 1.
    float left = vp.origin.x + vp.frozen_extent_x;
    if (left > c.min.x)
      s.x -= (left - c.min.x) / z;
    else if (c.max.x > vp.right - 2)
      s.x += std::min((c.max.x - vp.right + 2) / z, (c.min.x - left) / z);
  }
  // Sets the lower limit alone; the upper end is left to the clamp in the frame code.
  s.x = std::max(s.x, 0.0);
  s.y = std::max(s.y, 0.0);
  return s;
}

// Answers from the viewport stored by the last painted frame, so it gives nothing before the first
// one or when the cell's centre lies outside the visible cells.
std::optional<Vec2> grid_cell_center_on_screen(const GridState& gs, const model::Sheet& sheet,
                                               core::CellRef cell) {
  if (!gs.viewport) return std::nullopt;
  const GridViewport& vp = *gs.viewport;
  Rect r = grid_cell_rect(vp, sheet, cell.row, cell.col);
  Vec2 c = r.center();
  // Tested before mirroring, since the area and the centre are both in the viewport's
  // left-to-right coordinates.
  if (!vp.cell_area().contains(c)) return std::nullopt;
  if (vp.paper) {
    if (vp.right_to_left) c.x = vp.grid.min.x + vp.grid.max.x - c.x;
    return c;
  }
  for (const Pane& pane : frame_panes(vp))
    if (pane.clip.contains(c)) {
      if (vp.right_to_left) c.x = vp.grid.min.x + vp.grid.max.x - c.x;
      return c;
    }
  return std::nullopt;
}

// The order of the steps matters: scrolling is settled before painting, and painting comes before
// input, so clicks and keys meet the geometry on the screen. What the input changes is mostly
// drawn in the next frame.
void grid_widget(GridState& gs, GridHost& host, tk::Ui& ui) {
  const auto started = std::chrono::steady_clock::now();
  tk::Context& ctx = ui.ctx();
  const Palette palette = ui_palette(ctx);
  engine::Engine& engine = host.engine;
  (void)end_edit_of_closed_workbook(gs, host);
  // Looked up after the call above, which may end an edit and so touch the engine's documents.
  const engine::Document* doc = engine::active_document_or_null(engine);

  // Layout: the vertical scrollbar's strip, then the grid rectangle.
  Rect avail = ui.available_rect();
  // Read straight from the workbook with a bounds check, because the layout comes before the test
  // that a sheet exists.
  const bool rtl_sheet = doc && doc->workbook->active_sheet < doc->workbook->sheets.size() &&
                         doc->workbook->sheets[doc->workbook->active_sheet]->right_to_left;
  // A window narrower than the scrollbar gives it all the width, leaving the grid rectangle empty
  // instead of inverted.
  const float strip_w = std::min(avail.width(), 14.0f);
  Rect strip = rtl_sheet ? Rect{avail.min, {avail.min.x + strip_w, avail.max.y}}
                         : Rect{{avail.max.x - strip_w, avail.min.y}, avail.max};
  Rect R = rtl_sheet ? Rect{{avail.min.x + strip_w, avail.min.y}, avail.max}
                     : Rect{avail.min, {avail.max.x - strip_w, avail.max.y}};
  R = {{snap32(R.min.x), snap32(R.min.y)}, {snap32(R.max.x), snap32(R.max.y)}};
  const tk::Id grid_id = ui.id().with("grid");
  gs.widget_id = grid_id;
  // Not a focusable control: the toolkit would turn Enter and Space on a
  // focused one into a click, and the grid needs both keys for itself. It
  // takes the focus on its own (grid_keys).
  tk::Response response = ui.interact(R, grid_id, tk::Sense{true, true, false});
  ui.expand_to_include(avail);
  gs.grid_rect = R;
  // With no sheet to show, the background is painted and the frame ends; everything below relies
  // on both a document and a valid sheet index.
  if (!doc || doc->workbook->active_sheet >= doc->workbook->sheets.size()) {
    ui.painter().rect_filled(avail, {}, palette.window_bg);
    return;
  }

  // The workbook and sheet references below lead into this object, so its pointer is held for the
  // whole frame while commands may change the document.
  const engine::WorkbookPtr book = doc->workbook;
  const model::Workbook& wb = *book;
  const size_t sheet_index = wb.active_sheet;
  const model::Sheet& sheet = *wb.sheets[sheet_index];
  // A copy, so all painting in this frame shows one selection even if a later step changes the
  // engine's.
  const engine::Selection selection = doc->selection;
  const uint64_t doc_id = doc->id, version = doc->version;
  // Must run before the next line: once the current document and sheet are recorded, a selection
  // from another sheet could no longer be told apart.
  forget_objects_of_another_sheet(gs, engine);
  gs.objects_shown = {doc_id, sheet_index};
  ScrollOffset S = sheet_scroll_offset(gs, engine);
  // The version is part of the key, so metrics cached before an edit are not taken for those of
  // the changed sheet.
  const GridKey key{doc_id, version, sheet_index};
  GridMetrics metrics = view_cache_grid_metrics(gs.view_cache, key, sheet);
  // The Page Layout view shows the sheet as printed pages, the rulers in a
  // band above and beside them; without a layout the normal view stands in.
  const bool page_view = sheet.view == model::SheetView::PageLayout;
  Rect content = R;
  if (page_view && !engine.rulers_hidden) {
    // The limit keeps the content from turning inside out in a window smaller than the ruler band.
    content.min.y = std::min(R.min.y + kRulerBand, R.max.y);
    if (rtl_sheet)
      content.max.x = std::max(R.max.x - kRulerBand, R.min.x);
    else
      content.min.x = std::min(R.min.x + kRulerBand, R.max.x);
  }
  // Called again after each change of the offset, since hit testing and painting both rely on a
  // viewport that matches it. The fallback uses the full rectangle, without room for rulers.
  auto make_viewport = [&](ScrollOffset at) {
    if (page_view) {
      // A plain viewport is built first just to learn how much room the headers leave, which the
      // page layout needs as input.
      const GridViewport plain = grid_viewport_new(sheet, content, at, metrics);
      PaperLayoutPtr layout = page_layout_cache(
          gs.page_view, engine, sheet_index, plain.right - plain.origin.x, plain.bottom - plain.origin.y, at);
      // While a margin is being dragged, the layout used may be the one previewing that margin.
      layout = margin_preview_layout(gs.page_view, wb, sheet_index, std::move(layout));
      if (layout) return page_layout_viewport(sheet, content, at, metrics, std::move(layout));
    }
    return grid_viewport_new(sheet, R, at, metrics);
  };
  GridViewport vp = make_viewport(S);

  text_box_edit_frame(gs, host, ctx);

  // Wheel scrolling and zoom under the pointer.
  const tk::InputState& in = ctx.input();
  const bool animate = host.animations && !host.scripted;
  if (response.hovered || response.contains_pointer) {
    // The wheel counts when the pointer is over the grid, and the movement of the whole frame is
    // applied at once.
    Vec2 d = in.scroll_delta();
    // The wheel's own modifiers count as well as the keys held at the frame's end.
    tk::Modifiers held = in.modifiers();
    for (const tk::Event& e : in.events())
      if (auto* wheel = std::get_if<tk::ScrollEvent>(&e)) {
        held.shift = held.shift || wheel->modifiers.shift;
        held.ctrl = held.ctrl || wheel->modifiers.ctrl;
        held.command = held.command || wheel->modifiers.command;
      }
    // Either a pinch, or a vertical wheel move with Ctrl or Command held. A sideways wheel move
    // with those keys still scrolls.
    const bool zooming = in.zoom_delta() != 1 || ((held.ctrl || held.command) && d.y != 0);
    if (zooming) {
      // A wheel notch is 50 points; a pinch factor counts ln(f)/ln(1.1) notches.
      float notches = in.zoom_delta() != 1 ? std::log(in.zoom_delta()) / std::log(1.1f) : d.y / 50.0f;
      zoom_gesture_step(gs.wheel_zoom, notches, in.time(), doc_id, sheet_index, sheet.zoom);
    } else if (d.x != 0 || d.y != 0) {
      // The viewport's clamped zoom: a zoom of 0 from a damaged file must not divide by zero.
      double h = rtl_sheet ? -d.x : d.x, v = d.y;
      // Shift turns a vertical wheel into sideways scrolling. It is not reversed for right-to-left
      // sheets: the same wheel direction leads to later columns on both.
      if (d.x == 0 && held.shift) {
        h = d.y;
        v = 0;
      }
      // Screen points become sheet units, so the content keeps pace with the wheel: 60 points at
      // zoom 1.5 move the offset by 40.
      S.x -= h / vp.zoom;
      S.y -= v / vp.zoom;
    }
  }
  // Outside the hover test, so a zoom that is still approaching its target goes on after the
  // pointer leaves the grid.
  zoom_approach_step(gs, host, ctx, animate);
  if (gs.wheel_zoom && gs.wheel_zoom->target) ctx.request_repaint();
  // The wheel steps above can leave the sheet at either end, so the offset is limited here before
  // the viewport is rebuilt from it.
  S = vp.paper ? clamp_page_scroll(vp, S) : clamp_scroll(sheet, S, scrolled_span(vp));
  vp = make_viewport(S);

  if (gs.scroll_into_view) {
    // The request is used up at once; otherwise each frame would pull the view back and the user
    // could not scroll away from the cell.
    gs.scroll_into_view = false;
    core::CellRef target = selection.active;
    // The moving end of whole columns is on the sheet's last row, which the
    // view need not show: it keeps its rows (and whole rows their columns).
    bool keep_rows = false, keep_columns = false;
    if (gs.scroll_mode == 1 && !selection.ranges.empty()) {
      const core::RangeRef& last = selection.ranges.back();
      // The moving corner is the one opposite the anchor. For B2:D9 anchored at B2 the target is
      // D9; anchored at D9 it is B2.
      target.row = last.start.row != selection.anchor.row ? last.start.row : last.end.row;
      target.col = last.start.col != selection.anchor.col ? last.start.col : last.end.col;
      keep_rows = last.is_whole_columns();
      keep_columns = last.is_whole_rows();
    }
    // While a formula is picking references, the cell pointed at is what the user follows, not the
    // cell being edited.
    if (gs.edit && gs.edit->point_cell) {
      target = *gs.edit->point_cell;
      keep_rows = keep_columns = false;
    }
    gs.scroll_mode = 0;
    if (vp.paper) {
      // The layout may not reach the target's page yet, so it is extended and the viewport rebuilt
      // before the cell is located in it.
      ensure_page_layout_covers(gs.page_view, engine, sheet_index, target.row, target.col);
      vp = make_viewport(S);
    }
    const ScrollOffset revealed = scroll_cell_into_view(vp, sheet, target);
    if (!keep_rows) S.y = revealed.y;
    if (!keep_columns) S.x = revealed.x;
    vp = make_viewport(S);
  }
  // Stored before painting. Later changes to the stored offset, by an edge scroll or the
  // scrollbar, therefore show in the next frame.
  if (ScrollOffset* stored = sheet_scroll_offset_mut(gs, engine)) *stored = S;

  Rect cell_area = vp.cell_area();
  // The stored area is in screen coordinates while the stored viewport stays unmirrored. With the
  // grid from 0 to 800 and cells from 40 to 800, the area becomes 0 to 760.
  if (vp.right_to_left) {
    float a = vp.grid.min.x + vp.grid.max.x;
    cell_area = {{a - vp.right, cell_area.min.y}, {a - vp.origin.x, cell_area.max.y}};
  }
  gs.cell_area = cell_area;
  gs.viewport = vp;

  // Cells and panes.
  tk::Painter grid_painter = ui.painter().with_clip_rect(intersect_rects(R, ui.clip_rect()));
  // Marks where the grid's own shapes begin in the layer, so the mirroring below leaves earlier
  // ones alone.
  const size_t first_shape = grid_painter.shape_count();
  grid_painter.rect_filled(R, {}, palette.sheet_bg);
  // Any separator other than a comma is shown as a point.
  const char32_t decimal = core::current_locale().decimal_separator == U',' ? U',' : U'.';
  // The key, the decimal sign and the language all affect how a cell's text is written, so the
  // text cache is told of them before any cell is painted.
  gs.view_cache.texts.begin_frame({key, decimal, host.spanish});
  const Rect current_rect = selection_slide(gs.slide, {doc_id, sheet_index, current_range(selection),
                                                       grid_range_rect(vp, sheet, current_range(selection)),
                                                       vp.cell_area(), in.time(), ctx.frame_nr(), animate});
  // Frames must keep coming until the slide ends, or the outline would stop half-way.
  if (gs.slide.sliding) ctx.request_repaint();
  std::vector<FormulaReference> refs;
  if (gs.edit && editor_is_formula(gs.edit->text))
    for (const EditorReference& r : formula_reference_spans(gs.edit->text))
      refs.push_back({r.sheet, r.range, r.color});
  // The copied range is marked when it lies on the shown sheet of this document; otherwise the
  // same addresses would be outlined on a sheet they were not copied from.
  const engine::CopiedRange* mark =
      engine.clipboard && engine.clipboard->document_id == doc_id && engine.clipboard->sheet == sheet_index
          ? &*engine.clipboard
          : nullptr;
  CellPaintStats stats;
  size_t visible_cells = 0;
  const desktop::Language language = ui_language_or_english(ctx);
  const CellPaintInput cell_input{wb,      sheet_index, sheet,       vp, gs.view_cache.texts,
                                  palette, decimal,     host.spanish};
  const SelectionPaintInput selection_input{vp,           sheet,   sheet.name,          selection,
                                            current_rect, palette, gs.edit.has_value(), refs,
                                            gs.drag,      mark,    gs.marquee_phase};
  // In page view this call does the painting itself and returns the panes it covered, so the loop
  // below just counts their cells.
  const std::vector<Pane> panes =
      vp.paper ? paint_pages(grid_painter, cell_input, selection_input, language, &stats) : frame_panes(vp);
  for (const Pane& pane : panes) {
    if (vp.paper) {
      visible_cells += size_t(pane.cells.last_row - pane.cells.first_row + 1) *
                       size_t(pane.cells.last_col - pane.cells.first_col + 1);
      continue;
    }
    const PaneCells& c = pane.cells;
    // An inverted range is an empty pane, and counting it would wrap the subtraction below.
    if (c.first_row > c.last_row || c.first_col > c.last_col) continue;
    visible_cells += size_t(c.last_row - c.first_row + 1) * size_t(c.last_col - c.first_col + 1);
    // Each pane has its own clip, so a half-scrolled cell cannot paint over the frozen ones.
    tk::Painter pp = grid_painter.with_clip_rect(intersect_rects(pane.clip, grid_painter.clip_rect()));
    paint_cells(pp, cell_input, c, &stats);
    paint_pane_pictures(pp, vp, sheet, c);
    // Drawn last, so the selection lies over the cells and their pictures.
    paint_selection(pp, selection_input, c);
  }
  const painter::LineStyle divider{1, painter::PaintColor::from_rgb(0x96, 0x96, 0x96)};
  if (vp.frozen_rows > 0)
    grid_painter.line_segment({vp.origin.x, vp.origin.y + vp.frozen_extent_y},
                              {vp.right, vp.origin.y + vp.frozen_extent_y}, divider);
  if (vp.frozen_columns > 0)
    grid_painter.line_segment({vp.origin.x + vp.frozen_extent_x, vp.origin.y},
                              {vp.origin.x + vp.frozen_extent_x, vp.bottom}, divider);
  // The cache is given four times the visible cells, with a floor of 1024: 500 cells give 2000,
  // and 100 cells give 1024.
  gs.view_cache.texts.end_frame(std::max<size_t>(visible_cells * 4, 1024));
  gs.last_paint = stats;

  // Floating objects over the cells.
  if (gs.selected_object && !sheet_has_object(sheet, *gs.selected_object)) gs.selected_object.reset();
  std::vector<chartview::PaintedObject> objects;
  // Emptied even when the sheet has no objects, so that no click can find a title drawn in an
  // earlier frame; painting fills it again.
  gs.chart_texts.clear();
  if (!sheet.shapes.empty() || !sheet.images.empty() || !sheet.charts.empty() || !sheet.slicers.empty()) {
    tk::Painter op = grid_painter.with_clip_rect(intersect_rects(vp.cell_area(), grid_painter.clip_rect()));
    chartview::ObjectPaintState state;
    state.selected = gs.selected_object;
    state.selected_part = selected_chart_title(gs);
    // Tells the painter which shape's text or chart title is in the editor's hands.
    if (gs.text_box_edit && text_box_being_edited(gs, engine, gs.text_box_edit->object)) {
      if (gs.text_box_edit->part == chart::ChartTextPart::None)
        state.editing_shape = gs.text_box_edit->object;
      else
        state.editing_part = gs.text_box_edit->part;
    }
    // Each result records the object's box and its range of shapes in the layer, which the
    // mirroring below needs.
    objects = chartview::paint_sheet_objects(
        op, {vp, wb, sheet_index, sheet, doc_id, version, state, &gs.chart_texts});
  }

  {
    tk::Painter overlay =
        grid_painter.with_clip_rect(intersect_rects(vp.cell_area(), grid_painter.clip_rect()));
    if (gs.trace_arrows) paint_trace_arrows(overlay, vp, sheet, selection.active, *gs.trace_arrows);
    paint_invalid_circles(overlay, gs, vp, wb, sheet_index, doc_id, version);
    paint_page_break_preview(overlay, gs, host, vp, sheet, doc_id, version, sheet_index);
    if (vp.paper) {
      std::optional<Vec2> pointer;
      if (response.hovered || response.contains_pointer) pointer = in.pointer().latest_pos;
      // The pointer is brought into the unmirrored coordinates the bands are painted in.
      if (pointer && vp.right_to_left) pointer->x = vp.grid.min.x + vp.grid.max.x - pointer->x;
      header_footer_areas(overlay, {vp, wb, sheet_index, sheet, gs.page_view.header_footer_edit,
                                    engine::document_display_name(*doc),
                                    doc->path ? doc->path->string() : std::string(), language, pointer});
    }
  }

  // The pointer's cell, for notes and link tips.
  gs.popups.hovered_cell.reset();
  if ((response.hovered || response.contains_pointer) && in.pointer().latest_pos) {
    Vec2 at = *in.pointer().latest_pos;
    if (vp.right_to_left) at.x = R.min.x + R.max.x - at.x;
    // Over the headers or outside the grid no cell is hovered, so the reset above stands and no
    // note or tip is tied to a cell.
    if (vp.cell_area().contains(at)) gs.popups.hovered_cell = grid_cell_at(vp, at);
  }
  {
    tk::Painter tips = grid_painter.with_clip_rect(intersect_rects(vp.cell_area(), grid_painter.clip_rect()));
    paint_list_button(gs, tips, vp, sheet, selection.active);
    grid_tips(gs, host, ctx, tips, vp, wb, sheet);
  }

  if (sheet.show_headings)
    paint_headers(grid_painter, vp, sheet, panes, selection.ranges, palette, gs.freeze_drag);
  paint_outline_gutter(grid_painter, vp, sheet, palette);
  // Everything painted so far was laid out left to right and is reversed here in one go. Anything
  // painted after this block must already use screen positions.
  if (vp.right_to_left) {
    const float axis = vp.grid.min.x + vp.grid.max.x;
    mirror_layer_shapes(ctx, grid_painter.layer(), first_shape, axis);
    // Objects keep their drawing: they move to the mirrored place instead.
    std::vector<painter::ShapeWithClip>& list = ctx.layers().list(grid_painter.layer());
    for (const chartview::PaintedObject& o : objects) {
      // Reversing an object a second time restores its drawing, and the shift then takes it to its
      // mirrored place. With an axis sum of 800, a box from 100 to 300 moves by 400 and ends up at
      // 500 to 700.
      const painter::ScaleTranslate shift{1, {axis - o.box.max.x - o.box.min.x, 0}};
      for (size_t i = o.first; i < o.end && i < list.size(); ++i) {
        mirror_shape(list[i].shape, axis);
        painter::shape_transform(list[i].shape, shift);
      }
    }
  }

  if (vp.paper) paint_page_rulers(grid_painter, R, vp, palette, ruler_metric(language));

  popup_snapshot(gs, ctx);
  const bool page_view_took = host.page_layout_view && host.page_layout_view(ui, response, vp);
  // The callback may have switched or closed the document, and the viewport and sheet above belong
  // to the old one, so the rest of the input is dropped.
  if (engine::active_document_or_null(engine) != doc) return;
  // While a text box is edited the grid leaves the pointer to its editor.
  if (!gs.text_box_edit && !page_view_took) grid_pointer(gs, host, ui, response, vp, sheet);
  grid_secondary_press(gs, host, ctx, response, vp, sheet);
  // Noted before the editor and the keys run, so an edit begun by this frame's typing can be
  // recognised below.
  const bool text_box_was_edited = gs.text_box_edit.has_value();
  text_box_editor(gs, host, ctx, vp, sheet);
  if (!gs.ink_points.empty()) {
    // Uses the mirrored area, because the reversal of the layer is already done.
    tk::Painter ink = grid_painter.with_clip_rect(intersect_rects(cell_area, grid_painter.clip_rect()));
    paint_ink_preview(ink, gs, vp, sheet, engine);
  }
  // Keys come after the pointer, so typing that follows a click in the same frame goes to the cell
  // just clicked.
  grid_keys(gs, host, ctx, grid_id, vp, sheet);
  // Typing that began a title's or a shape's edit leaves the rest of the
  // frame's input to its editor: a frame that comes late holds the whole word.
  if (!text_box_was_edited && gs.text_box_edit && !in.events().empty()) {
    text_box_edit_frame(gs, host, ctx);
    text_box_editor(gs, host, ctx, vp, sheet);
  }
  // An entry that ends part-way through the frame's input leaves the rest to
  // the grid, which may begin the next entry with it: nothing typed is lost.
  for (size_t round = 0; round < 64; ++round) {
    if (!cell_editor_frame(gs, host, ui, vp, wb, sheet, palette)) break;
    // Stops when the input is used up or when the entry's commit has left another document active,
    // whose cells this viewport does not describe.
    if (in.events().empty() || engine::active_document_or_null(engine) != doc) break;
    grid_keys(gs, host, ctx, grid_id, vp, sheet);
    // The keys left over began no new entry, so there is nothing for the editor to do.
    if (!gs.edit) break;
  }

  grid_popups(gs, host, ctx, vp);

  // The bar runs beside the scrolling rows; the strip beside the headers and frozen rows is the track's
  // colour.
  ui.painter().rect_filled(strip, {}, palette.scrollbar_track);
  // A move of the bar changes the vertical offset alone and shows in the next frame, since this
  // one is already painted.
  if (auto y =
          grid_vscrollbar(ui, strip, vp, sheet, view_cache_used_range(gs.view_cache, key, sheet), palette))
    if (ScrollOffset* stored = sheet_scroll_offset_mut(gs, engine)) stored->y = *y;

  if (engine.clipboard) {
    // The dashes advance 8 units every 0.96 seconds and then repeat: at 1.2 seconds the quotient
    // is 10 and the phase 2. Repainting every 0.06 seconds gives steps of half a unit.
    double phase = std::fmod(in.time() / 0.12, 8.0);
    gs.marquee_phase = std::isfinite(phase) ? float(phase) : 0;
    ctx.request_repaint_after(0.06);
  }
  gs.grid_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

}  // namespace ui::grid
