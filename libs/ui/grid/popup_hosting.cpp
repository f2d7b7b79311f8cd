#include "ui/grid/popup_hosting.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/cell_ref.h"
#include "datatools/autofilter.h"
#include "datatools/validation.h"
#include "engine/document.h"
#include "model/table.h"
#include "toolkit/popup.h"
#include "ui/command_port.h"
#include "ui/grid/context_menus.h"
#include "ui/grid/decorations.h"
#include "ui/grid/popup_bodies.h"
#include "ui/icon_registry.h"

namespace ui::grid {
namespace {

using painter::PaintColor;

PaintColor hex(uint32_t rgb) {
  return PaintColor::from_rgb(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
}

// A cell of the scrolling part that lies under the frozen rows or columns.
bool hidden_under_frozen(const GridViewport& vp, core::CellRef cell, const Rect& r) {
  if (vp.frozen_columns > 0 && cell.col >= vp.frozen_columns && r.max.x <= vp.origin.x + vp.frozen_extent_x)
    return true;
  return vp.frozen_rows > 0 && cell.row >= vp.frozen_rows && r.max.y <= vp.origin.y + vp.frozen_extent_y;
}

// The host for a pop-up opened on `target`: an item chosen after another
// caller closed or left that workbook runs nowhere, and the person is told.
GridHost bound_host(const GridHost& host, const std::optional<PendingTarget>& target) {
  GridHost bound = host;
  if (!target) return bound;
  engine::Engine* engine = &host.engine;
  auto* message_box = host.message_box;
  const auto refused = [engine, message_box, target = *target]() -> std::optional<std::string> {
    std::optional<engine::EngineError> error = target_moved(*engine, target);
    if (!error) return std::nullopt;
    if (message_box) *message_box = std::make_pair(std::string("Varnell"), error->message);
    return error->message;
  };
  bound.dispatch = [engine, refused, inner = host.dispatch](std::string_view id,
                                                            const nlohmann::json& params) {
    if (std::optional<std::string> why = refused()) return core::Result<nlohmann::json>(core::fail(*why));
    if (inner) return inner(id, params);
    return with_error_text(port_run(*engine, id, params));
  };
  if (host.menu_command)
    bound.menu_command = [refused, inner = host.menu_command](const std::string& command) {
      if (!refused()) inner(command);
    };
  return bound;
}

const model::Validation* validation_at(const model::Sheet& sheet, core::CellRef cell) {
  for (const model::Validation& v : sheet.validations)
    for (const core::RangeRef& r : v.ranges)
      if (r.contains(cell)) return &v;
  return nullptr;
}

// A position from a cell's rectangle, mirrored on right-to-left sheets, and
// the corner of the area it pins.
std::pair<Vec2, tk::Align2> cell_anchor(const GridViewport& vp, Vec2 at) {
  if (!vp.right_to_left) return {at, tk::Align2::left_top()};
  return {{vp.grid.min.x + vp.grid.max.x - at.x, at.y}, tk::Align2::right_top()};
}

bool pressed_outside(tk::Context& ctx, const Rect& area) {
  for (const tk::Event& e : ctx.input().events())
    if (auto* b = std::get_if<tk::PointerButtonEvent>(&e); b && b->pressed && !area.contains(b->pos))
      return true;
  return false;
}

bool escape_pressed(const GridState& gs, tk::Context& ctx, tk::Id menu) {
  return gs.popups.escape || ctx.menu_escaped(menu) || ctx.input().key_pressed(tk::Key::Escape);
}

tk::Response show_area(tk::Context& ctx, tk::Id id, tk::Order order, Vec2 at, tk::Align2 pivot,
                       bool interactive, float width, const std::function<void(tk::Ui&)>& body) {
  return tk::Area(id)
      .order(order)
      .fixed_pos(at)
      .pivot(pivot)
      .max_width(width + 16)
      .interactable(interactive)
      .show(ctx, [&](tk::Ui& ui) { tk::Frame::popup(ui.style()).show(ui, body); });
}

// A drop-down over the grid is a modal focus group while it is open: Tab
// walks its fields alone, and the keyboard comes back to where it was (the
// grid) when it closes, so a closed list's search box never keeps it.
tk::Response show_dropdown(tk::Context& ctx, tk::Id id, Vec2 at, tk::Align2 pivot, float width,
                           const std::function<void(tk::Ui&)>& body) {
  ctx.begin_modal_focus();
  tk::Response area = show_area(ctx, id, tk::Order::Foreground, at, pivot, true, width, body);
  ctx.end_modal_focus();
  return area;
}

// A menu or list over the grid takes the keys while it shows (Up, Down,
// Enter, Escape), so none of them moves the active cell under it.
tk::Response show_keyed_dropdown(tk::Context& ctx, tk::Id id, tk::MenuKeyMode mode, Vec2 at, tk::Align2 pivot,
                                 float width, const std::function<void(tk::Ui&)>& body) {
  return show_dropdown(ctx, id, at, pivot, width, [&](tk::Ui& ui) {
    ctx.begin_menu(id, mode);
    body(ui);
    ctx.end_menu();
  });
}

// A table's filter button on a sheet without AutoFilter: the sheet gets one
// over the table before the drop-down fills. It is written directly, not by
// a command, so it leaves no undo entry (the toggling filter command would
// leave one, or two when run again to undo itself), and a workbook without
// changes stays without: opening a drop-down changes nothing.
void give_table_autofilter(GridHost& host, uint32_t column, uint32_t header_row) {
  engine::Engine& engine = host.engine;
  if (engine.active >= engine.documents.size()) return;
  auto sheet_of = [&]() -> const model::Sheet* {
    const model::Workbook& wb = *engine.documents[engine.active].workbook;
    return wb.active_sheet < wb.sheets.size() ? &*wb.sheets[wb.active_sheet] : nullptr;
  };
  const model::Sheet* sheet = sheet_of();
  if (!sheet || sheet->autofilter) return;
  std::optional<size_t> table;
  for (size_t t = 0; t < sheet->tables.size(); ++t) {
    const core::RangeRef& range = sheet->tables[t].range;
    if (range.start.row == header_row && range.start.col <= column && column <= range.end.col) table = t;
  }
  if (!table) return;
  engine::Document& doc = engine.documents[engine.active];
  model::Workbook book = *doc.workbook;
  datatools::give_table_autofilter(model::make_sheet_mut(book.sheets[book.active_sheet]), *table);
  engine::publish_view_workbook(doc, std::move(book));
  ++doc.version;
}

void close_filter(GridState& gs, tk::Context& ctx) {
  if (!gs.popups.filter) return;
  const uint32_t column = gs.popups.filter->column;
  ctx.data().remove<std::shared_ptr<FilterListState>>(filter_list_id(column));
  ctx.data().remove<std::vector<tk::Id>>(filter_buttons_id(column));
  gs.popups.filter.reset();
}

void filter_popup(GridState& gs, GridHost& host, tk::Context& ctx) {
  give_table_autofilter(host, gs.popups.filter->column, gs.popups.filter->header_row);
  if (!gs.popups.filter->target) gs.popups.filter->target = filter_target_now(host.engine);
  const FilterDropdownState open = *gs.popups.filter;
  const engine::Document* doc = engine::active_document_or_null(host.engine);
  if (!doc) return close_filter(gs, ctx);
  const model::Workbook& wb = *doc->workbook;
  const size_t sheet = wb.active_sheet;
  // The items of the column where the list stands now; while it cannot be
  // told (its list changed shape) the list shown stays, and Apply says why.
  const engine::Outcome<uint32_t> column_now = filter_column_index_now(host.engine, open);
  auto& memo = gs.popups.filter_items;
  if (!memo || (column_now && (memo->document != doc->id || memo->version != doc->version ||
                               memo->sheet != sheet || memo->column != column_now.value()))) {
    const uint32_t column = column_now ? column_now.value() : open.column;
    memo = PopupState::FilterItems{doc->id, doc->version, sheet, column,
                                   datatools::autofilter_column_items(wb, sheet, column)};
    ++gs.popups.item_computations;
  }
  bool enter = ctx.input().key_pressed(tk::Key::Enter);
  if (enter)
    if (auto buttons = ctx.data().get_temp<std::vector<tk::Id>>(filter_buttons_id(open.column)))
      if (std::find(buttons->begin(), buttons->end(), ctx.focused()) != buttons->end()) enter = false;
  const bool already_open = gs.popups.filter_before == open;
  bool close = false;
  tk::Response area = show_dropdown(ctx, tk::Id::make("filter_menu"), open.anchor + Vec2{-180, 10},
                                    tk::Align2::left_top(), 230, [&](tk::Ui& ui) {
                                      filter_dropdown(ui, host, open, close, memo->items,
                                                      gs.popups.item_computations, already_open, enter);
                                    });
  if (close || escape_pressed(gs, ctx, tk::Id::make("filter_menu")) || ctx.input().focus_lost() ||
      (already_open && pressed_outside(ctx, area.rect))) {
    close_filter(gs, ctx);
    ctx.close_modal_focus();
  }
}

void validation_popup(GridState& gs, GridHost& host, tk::Context& ctx, const GridViewport& vp) {
  const core::CellRef cell = *gs.popups.validation_list;
  const engine::Document* doc = engine::active_document_or_null(host.engine);
  const model::Workbook* wb = doc ? &*doc->workbook : nullptr;
  const model::Sheet* sheet =
      wb && wb->active_sheet < wb->sheets.size() ? &*wb->sheets[wb->active_sheet] : nullptr;
  const model::Validation* rule = sheet ? validation_at(*sheet, cell) : nullptr;
  if (!rule) {
    gs.popups.validation_list.reset();
    return;
  }
  auto& memo = gs.popups.list_items;
  if (!memo || memo->document != doc->id || memo->version != doc->version ||
      memo->sheet != wb->active_sheet || memo->cell != cell) {
    memo = PopupState::ListItems{doc->id, doc->version, wb->active_sheet, cell,
                                 datatools::validation_list_items(*wb, wb->active_sheet, *rule)};
    ++gs.popups.item_computations;
  }
  const Rect rect = grid_cell_rect(vp, *sheet, cell.row, cell.col);
  auto [at, pivot] = cell_anchor(vp, {rect.min.x, rect.max.y});
  if (vp.right_to_left) at.x = vp.grid.min.x + vp.grid.max.x - rect.max.x, pivot = tk::Align2::left_top();
  const bool already_open = gs.popups.validation_list_before == cell;
  ValidationListKeys& keys = gs.popups.list_keys;
  if (!already_open) {
    keys = {};
    gs.popups.validation_target = active_workbook_target(host.engine);
  }
  GridHost bound = bound_host(host, gs.popups.validation_target);
  keys.picked.reset();
  keys.scroll_to.reset();
  const std::vector<tk::MenuKey> pressed = ctx.take_menu_list_keys();
  move_list_highlight(keys, pressed, memo->items.size(), kValidationListRow);
  bool close = false;
  const tk::Id id = tk::Id::make("dv_list");
  tk::Response area = show_keyed_dropdown(
      ctx, id, tk::MenuKeyMode::List, at, pivot, std::max(rect.width(), 100.0f),
      [&](tk::Ui& ui) { validation_list_dropdown(ui, bound, rect, memo->items, cell, close, keys); });
  if (close || escape_pressed(gs, ctx, id) || ctx.input().focus_lost() ||
      (already_open && pressed_outside(ctx, area.rect))) {
    gs.popups.validation_list.reset();
    ctx.menu_closed(id);
    ctx.close_modal_focus();
  }
}

void context_menu_popup(GridState& gs, GridHost& host, tk::Context& ctx) {
  if (!gs.popups.menu->target) gs.popups.menu->target = active_workbook_target(host.engine);
  const ContextMenuState open = *gs.popups.menu;
  GridHost bound = bound_host(host, open.target);
  const bool already_open = gs.popups.menu_before == open;
  const bool cells = open.kind == ContextMenuState::Kind::Cells;
  bool close = false;
  const tk::Id id = tk::Id::make(cells ? "cell_context" : "header_menu");
  tk::Response area = show_keyed_dropdown(
      ctx, id, tk::MenuKeyMode::Entries, open.anchor, tk::Align2::left_top(), cells ? 200 : 190,
      [&](tk::Ui& ui) {
        if (cells)
          cell_context_menu(ui, bound, close);
        else
          header_context_menu(ui, bound, open.kind == ContextMenuState::Kind::RowHeader, close);
      });
  // Switching to another window closes the header menu but leaves the cell
  // menu open until Escape, a press outside it or one of its items.
  const bool focus_lost = !cells && ctx.input().focus_lost();
  if (close || escape_pressed(gs, ctx, id) || focus_lost || (already_open && pressed_outside(ctx, area.rect)))
    if (gs.popups.menu == open) {
      gs.popups.menu.reset();
      ctx.menu_closed(id);
      ctx.close_modal_focus();
    }
}

}  // namespace

void popup_snapshot(GridState& gs, tk::Context& ctx) {
  gs.popups.menu_before = gs.popups.menu;
  gs.popups.filter_before = gs.popups.filter;
  gs.popups.validation_list_before = gs.popups.validation_list;
  // The grid's keys take Escape before the pop-ups are drawn; an open pop-up
  // must still see it, and it, not the copy mark, is what Escape closes.
  gs.popups.escape = false;
  if ((gs.popups.filter || gs.popups.validation_list || gs.popups.menu) &&
      ctx.input().key_pressed(tk::Key::Escape)) {
    gs.popups.escape = true;
    ctx.input().consume_key(tk::Key::Escape, {});
  }
}

void paint_list_button(GridState& gs, tk::Painter& p, const GridViewport& vp, const model::Sheet& sheet,
                       core::CellRef active) {
  if (gs.edit) return;
  const std::optional<Rect> b = validation_button_rect(vp, sheet, active.row, active.col);
  if (!b) return;
  p.rect_filled(*b, painter::CornerRadii::same(2), hex(0xF5F5F5));
  p.rect_stroke(*b, painter::CornerRadii::same(2), {1, hex(0xA0A0A0)});
  paint_theme_icon(p, b->expand(-3), Icon(179), hex(0x3C3C3C));
}

void grid_tips(GridState& gs, GridHost& host, tk::Context& ctx, tk::Painter& cells, const GridViewport& vp,
               const model::Workbook& wb, const model::Sheet& sheet) {
  const engine::Document* doc = engine::active_document_or_null(host.engine);
  if (!doc) return;
  const core::CellRef active = doc->selection.active;
  // The input message of the active cell.
  if (!gs.edit && gs.popups.validation_list != active)
    if (const model::Validation* v = validation_at(sheet, active);
        v && v->show_input && (!v->input_title.empty() || !v->input_message.empty())) {
      const Rect r = grid_cell_rect(vp, sheet, active.row, active.col);
      if (!hidden_under_frozen(vp, active, r)) {
        auto [at, pivot] = cell_anchor(vp, {r.min.x + 8, r.max.y + 6});
        show_area(ctx, tk::Id::make("dv_input"), tk::Order::Tooltip, at, pivot, false, 220,
                  [&](tk::Ui& ui) { validation_input_tip(ui, *v); });
      }
    }
  // Notes that are shown, or whose cell the pointer rests on.
  if (gs.drag.kind == GridDrag::Kind::None && !gs.object_drag && !sheet.comments.empty()) {
    const Rect clip = vp.cell_area();
    auto show_note = [&](core::CellRef cell, const model::Comment& note) {
      const Rect r = grid_cell_rect(vp, sheet, cell.row, cell.col);
      if (r.max.x < clip.min.x || r.min.x > clip.max.x || r.max.y < clip.min.y || r.min.y > clip.max.y)
        return;
      if (hidden_under_frozen(vp, cell, r)) return;
      cells.line_segment({r.max.x, r.min.y}, {r.max.x + 10, r.min.y + 6}, {1, hex(0x5A5A5A)});
      auto [at, pivot] = cell_anchor(vp, {r.max.x + 10, r.min.y});
      show_area(ctx, tk::Id::make("note").with(uint64_t(cell.row)).with(uint64_t(cell.col)),
                tk::Order::Tooltip, at, pivot, false, 240, [&](tk::Ui& ui) { note_tip(ui, note); });
    };
    // Show All Notes shows plain notes; threaded comments only when hovered or set visible.
    const bool all_notes = host.engine.all_notes_visible;
    auto always = [all_notes](const model::Comment& note) {
      return note.visible || (all_notes && !note.threaded);
    };
    for (const auto& [cell, note] : sheet.comments)
      if (always(note)) show_note(cell, note);
    if (gs.popups.hovered_cell)
      if (auto it = sheet.comments.find(*gs.popups.hovered_cell);
          it != sheet.comments.end() && !always(it->second))
        show_note(it->first, it->second);
  }
  // The tip of a hyperlink under the pointer.
  if (gs.popups.hovered_cell && !gs.edit)
    if (auto it = sheet.hyperlinks.find(*gs.popups.hovered_cell); it != sheet.hyperlinks.end()) {
      const model::Hyperlink& link = it->second;
      const std::string text =
          link.tooltip ? *link.tooltip
                       : link.target + ":\nClick once to follow. Click and hold to select this cell.";
      tk::show_tooltip(ctx, tk::Id::make("link_tip"), [&](tk::Ui& ui) { ui.label(text); });
    }
  (void)wb;
}

void grid_popups(GridState& gs, GridHost& host, tk::Context& ctx, const GridViewport& vp) {
  if (gs.popups.filter) filter_popup(gs, host, ctx);
  if (gs.popups.validation_list) validation_popup(gs, host, ctx, vp);
  if (gs.popups.menu) context_menu_popup(gs, host, ctx);
}

void close_grid_popups(PopupState& popups) {
  popups.menu.reset();
  popups.filter.reset();
  popups.validation_list.reset();
}

}  // namespace ui::grid
