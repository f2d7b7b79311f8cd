/*
 * Turns the frame's keyboard and clipboard events into commands on the active workbook while
 * neither an editor nor a higher layer has the keys. grid_keys walks the event list in order and
 * erases the keys it handles; when an event opens an editor, the walk stops and the events after
 * it stay in the list as that editor's input. Commands go through run, which reports failures in
 * the host's message box, and moves of the selection also leave a scroll request in GridState for
 * the grid to act on.
 */
#include "ui/grid/keys.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "model/chart.h"
#include "model/sheet_cells.h"
#include "numfmt/utf8.h"
#include "ui/command_port.h"
#include "ui/grid/editor.h"
#include "ui/grid/key_layer.h"
#include "ui/grid/object_handles.h"
#include "ui/grid/text_box_editor.h"
#include "ui/shown_error.h"

namespace ui::grid {
namespace {

// Steps at least one byte, so the loop ends even if a decode reports length 0. One control
// character, such as a tab or line break, rejects the whole text.
bool has_control_character(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    auto d = numfmt::utf8::decode(text, i);
    if (d.cp < 0x20 || (d.cp >= 0x7F && d.cp <= 0x9F)) return true;
    i += std::max<size_t>(1, d.len);
  }
  return false;
}

void run(GridHost& host, std::string_view id, nlohmann::json params = nlohmann::json::object()) {
  auto result = port_run(host.engine, id, std::move(params));
  // A refused selection command is dropped silently, so an arrow key that cannot move raises no
  // box. Any other failure fills the message box, which then outranks the grid in
  // key_layer_on_top.
  if (!result && host.message_box && id != "selection.set" && id != "selection.move")
    *host.message_box = std::make_pair(std::string("Varnell"), shown_error_text(result.error()));
}

// No ranges at all counts as one cell, the active one.
bool single_cell(const engine::Document& doc) {
  return doc.selection.ranges.size() <= 1 &&
         (doc.selection.ranges.empty() || doc.selection.ranges[0].start == doc.selection.ranges[0].end);
}

// Needs both the checkbox format and a value that is missing, empty or boolean. With a number or
// text in the cell, Space types as it does elsewhere.
bool active_cell_is_checkbox(const engine::Document& doc) {
  const model::Workbook& wb = *doc.workbook;
  if (wb.active_sheet >= wb.sheets.size()) return false;
  const model::Sheet& sheet = *wb.sheets[wb.active_sheet];
  const core::CellRef c = doc.selection.active;
  const model::Style& style = numfmt::effective_style(wb, sheet, c.row, c.col);
  if (style.num_fmt.view() != "checkbox") return false;
  const core::Value* v = model::value_ref_at(sheet, c.row, c.col);
  return !v || v->is_empty() || v->is_bool();
}

// False once one of the chart's titles is selected, because typing then goes into the title
// instead of the active cell.
bool whole_chart_selected(const GridState& gs, const model::Sheet& sheet) {
  if (!gs.selected_object || selected_chart_title(gs) != chart::ChartTextPart::None) return false;
  return std::ranges::any_of(sheet.charts,
                             [&](const model::Chart& c) { return c.id == *gs.selected_object; });
}

// Both fields go together, so no chart title stays selected without its chart.
void deselect_object(GridState& gs) {
  gs.selected_object.reset();
  gs.selected_chart_part.reset();
}

}  // namespace

uint32_t page_rows(const GridViewport& vp, const model::Sheet& sheet) {
  double row = sheet.default_row_height > 0 && std::isfinite(sheet.default_row_height)
                   ? sheet.default_row_height
                   : 20.0;
  // A visible height of 600 at zoom 1.5 with rows of 20 gives 600 / 1.5 / 20 = 20 rows. Rows with
  // a height of their own are not considered. A quotient below 1 or not finite, as from a zoom of
  // 0, gives 1, so a page always moves.
  double rows = std::floor((double(vp.bottom) - vp.origin.y) / vp.zoom / row);
  return std::isfinite(rows) && rows >= 1 ? uint32_t(std::min(rows, 1048576.0)) : 1;
}

// Positive steps go down and towards higher columns, whatever the sheet's direction; callers flip
// `dc` for right-to-left sheets. The scroll is requested even if the command was refused.
void move_selection(GridState& gs, GridHost& host, int dr, int dc, bool extend, bool jump) {
  run(host, "selection.move", {{"dr", dr}, {"dc", dc}, {"extend", extend}, {"jump", jump}});
  gs.scroll_into_view = true;
  gs.scroll_mode = extend ? 1 : 0;
}

void grid_keys(GridState& gs, GridHost& host, tk::Context& ctx, tk::Id grid_id, const GridViewport& vp,
               const model::Sheet& sheet) {
  if (gs.edit) return;
  const tk::Id focus = ctx.focused();
  // No edit is open at this point, so focus still on the cell editor or formula bar is left over
  // from one and comes back to the grid. Any other focused widget keeps its keys.
  if (focus == tk::Id::make(kCellEditorId) || focus == tk::Id::make(kFormulaBarId))
    ctx.request_focus(grid_id);
  else if (!focus.is_null() && focus != grid_id)
    return;
  if (key_layer_on_top(gs, ctx, host) != KeyLayer::Grid) return;
  if (ctx.focused().is_null()) ctx.request_focus(grid_id);

  std::vector<tk::Event>& events = ctx.input().events_mut();
  // Gathered before the walk, so it covers text standing anywhere in the frame. Ctrl or Command
  // without Alt, or Shift+Space, suppresses typed text and new compositions; Ctrl+Alt is exempt,
  // as AltGr characters arrive with it on some keyboards. A composition's commit is not held back.
  bool ignore_text = false;
  for (const tk::Event& e : events)
    if (auto* k = std::get_if<tk::KeyEvent>(&e); k && k->pressed)
      if ((!k->modifiers.alt && (k->modifiers.ctrl || k->modifiers.command)) ||
          (k->key == tk::Key::Space && k->modifiers.shift))
        ignore_text = true;

  // Space on a checkbox ticks it; the text event the same key sends must not
  // then open the editor over the box.
  bool space_ticked_box = false;
  // Walks by index because the body erases entries. After an erase `i` steps back, so the
  // increment lands on the event that moved up; at 0 the unsigned value wraps and returns to 0.
  for (size_t i = 0; i < events.size(); ++i) {
    // Looked up again for each event, since the command run for the one before may have closed or
    // switched the workbook.
    const engine::Document* doc = engine::active_document_or_null(host.engine);
    if (!doc) return;
    tk::Event& ev = events[i];
    if (std::holds_alternative<tk::CopyEvent>(ev)) {
      if (host.menu_command) host.menu_command("edit.copy");
    } else if (std::holds_alternative<tk::CutEvent>(ev)) {
      if (host.menu_command) host.menu_command("edit.cut");
    } else if (auto* paste = std::get_if<tk::PasteEvent>(&ev)) {
      if (host.paste) host.paste(paste->text);
    } else if (auto* text = std::get_if<tk::TextEvent>(&ev)) {
      if (ignore_text || text->chord || text->text.empty() || has_control_character(text->text)) continue;
      if (space_ticked_box && text->text == " ") {
        space_ticked_box = false;  // the space the ticking key typed
        continue;
      }
      if (gs.selected_object && !whole_chart_selected(gs, sheet)) {
        // Typing goes where the person looks: into a selected shape or chart
        // title, and never into the cell hidden behind a picture or line.
        if (!type_into_selected_object(gs, host, text->text)) continue;
        // Drops everything up to and including this text: with five events and the text at index
        // 2, those at 3 and 4 remain.
        events.erase(events.begin(), events.begin() + ptrdiff_t(i) + 1);
        return;
      }
      // A whole chart takes no text: typing is the active cell's again.
      deselect_object(gs);
      begin_cell_edit(gs, host, text->text, false);
      // The editor opens with this text; the rest of the frame is its input.
      events.erase(events.begin(), events.begin() + ptrdiff_t(i) + 1);
      return;
    } else if (auto* ime = std::get_if<tk::ImeEvent>(&ev);
               ime && ime->kind == tk::ImeEvent::Kind::Preedit && !ime->text.empty()) {
      // A composition begun on the grid is shown in the cell's editor, which
      // takes it and the rest of the frame. A selected object takes only the
      // commit.
      if (ignore_text || gs.selected_object) continue;
      begin_cell_edit(gs, host, std::string(), false);
      // Unlike the text branch, this keeps event `i` itself: the editor opens empty and has yet to
      // read the composition.
      events.erase(events.begin(), events.begin() + ptrdiff_t(i));
      return;
    } else if (auto* ime = std::get_if<tk::ImeEvent>(&ev); ime && ime->kind == tk::ImeEvent::Kind::Commit) {
      if (ime->text.empty() || has_control_character(ime->text)) continue;
      if (gs.selected_object && !whole_chart_selected(gs, sheet)) {
        if (!type_into_selected_object(gs, host, ime->text)) continue;
        events.erase(events.begin(), events.begin() + ptrdiff_t(i) + 1);
        return;
      }
      deselect_object(gs);
      begin_cell_edit(gs, host, ime->text, false);
      events.erase(events.begin(), events.begin() + ptrdiff_t(i) + 1);
      return;
    } else if (auto* k = std::get_if<tk::KeyEvent>(&ev); k && k->pressed) {
      // The host's chords come before the switch below, so a chord it takes overrides the grid's
      // own meaning of that key.
      if (host.chord_key && host.chord_key(*k, vp, sheet)) {
        events.erase(events.begin() + ptrdiff_t(i));
        // A chord may open the editor or another workbook: the rest of the
        // frame is theirs. (An Alt chord's character comes marked as no typing.)
        if (gs.edit || engine::active_document_or_null(host.engine) != doc) return;
        --i;
        continue;
      }
      const tk::Modifiers m = k->modifiers;
      const bool cmd = m.command || m.ctrl;
      // Arrows follow the screen: in a right-to-left sheet the right arrow moves to a lower
      // column.
      const int dir = sheet.right_to_left ? -1 : 1;
      const uint32_t fr = sheet.freeze ? sheet.freeze->first : 0,
                     fc = sheet.freeze ? sheet.freeze->second : 0;
      bool taken = true;
      switch (k->key) {
        case tk::Key::ArrowDown:
          move_selection(gs, host, 1, 0, m.shift, cmd);
          break;
        case tk::Key::ArrowUp:
          move_selection(gs, host, -1, 0, m.shift, cmd);
          break;
        case tk::Key::ArrowRight:
          move_selection(gs, host, 0, dir, m.shift, cmd);
          break;
        case tk::Key::ArrowLeft:
          move_selection(gs, host, 0, -dir, m.shift, cmd);
          break;
        case tk::Key::PageDown:
        case tk::Key::PageUp: {
          bool down = k->key == tk::Key::PageDown;
          if (cmd) {
            run(host, down ? "sheet.next" : "sheet.previous");
          } else {
            int n = int(std::min<uint32_t>(page_rows(vp, sheet), 1048576));
            move_selection(gs, host, down ? n : -n, 0, m.shift, false);
          }
          break;
        }
        // Ctrl+Home goes to the first cell past the frozen panes: with 2 rows and 1 column frozen,
        // that is B3. Plain Home goes to the active row's first column, even if it is frozen.
        case tk::Key::Home:
          run(host, "selection.set",
              {{"cell", core::cell_ref_text(cmd ? core::CellRef{fr, fc}
                                                : core::CellRef{doc->selection.active.row, 0})}});
          gs.scroll_into_view = true;
          gs.scroll_mode = 0;
          break;
        // Ctrl+End goes to the used range's last cell, or to the first cell of an empty sheet. End
        // alone does nothing, yet is still consumed.
        case tk::Key::End:
          if (cmd) {
            auto used = model::used_range(sheet);
            run(host, "selection.set",
                {{"cell", core::cell_ref_text(used ? used->end : core::CellRef{0, 0})}});
            gs.scroll_into_view = true;
            gs.scroll_mode = 0;
          }
          break;
        case tk::Key::Enter:
          // The active cell hides behind a selected object: Enter leaves it.
          if (gs.selected_object) break;
          // Plain Enter pastes while the clipboard is filled and then empties it, so the next
          // Enter moves down. Shift+Enter moves up and leaves the clipboard as it is.
          if (m.alt || m.ctrl) {
            begin_cell_edit(gs, host, std::nullopt, false);
          } else if (m.shift || m.command || !host.engine.clipboard) {
            move_after_enter(gs, host, m.shift ? -1 : 1, 0);
          } else {
            run(host, "edit.paste");
            host.engine.clipboard.reset();
            gs.scroll_into_view = true;
          }
          break;
        case tk::Key::Tab:
          move_after_enter(gs, host, 0, m.shift ? -1 : 1);
          break;
        case tk::Key::Escape:
          // The first Escape lets go of a selected object, giving the keys
          // back to the cells.
          if (gs.selected_object) {
            deselect_object(gs);
          } else {
            // With no object selected, Escape drops the pending copy and the format painter
            // together.
            host.engine.clipboard.reset();
            host.engine.format_painter.reset();
          }
          break;
        case tk::Key::Backspace: {
          // A chord no table names clears nothing; Ctrl+Backspace shows the
          // active cell.
          if (cmd || m.alt) {
            if (cmd && !m.alt) {
              gs.scroll_into_view = true;
              gs.scroll_mode = 0;
            }
            break;
          }
          if (delete_selected_object(gs, host, sheet)) break;
          // Read before the command runs, so that it reflects the selection being cleared. Several
          // cells are just emptied; a single one also opens for typing.
          bool single = single_cell(*doc);
          run(host, "edit.clearContents");
          if (single) begin_cell_edit(gs, host, std::string(), false);
          break;
        }
        case tk::Key::Delete:
          if (cmd || m.alt) break;
          if (delete_selected_object(gs, host, sheet)) break;
          run(host, "edit.clearContents");
          break;
        // Plain Space is consumed even when the cell is no checkbox; the text event that follows
        // it then opens the editor. With a modifier it is left for the host's shortcuts.
        case tk::Key::Space:
          if (!m.shift && !cmd && !m.alt) {
            if (active_cell_is_checkbox(*doc)) {
              run(host, "cell.toggleCheckbox");
              space_ticked_box = true;
            }
          } else {
            taken = false;
          }
          break;
        case tk::Key::F2:
          begin_cell_edit(gs, host, std::nullopt, false);
          break;
        case tk::Key::F9:
          run(host, "formulas.calculateNow");
          break;
        default:
          taken = false;
      }
      if (!taken) {
        // Without Ctrl or Command, or without a handler, the key stays in the list for others to
        // read.
        if (!cmd || !host.shortcut_key) continue;
        // Copied first, because the erase shifts the events and `k` would then point at another
        // one.
        const tk::KeyEvent key = *k;
        events.erase(events.begin() + ptrdiff_t(i));
        host.shortcut_key(key);
        if (gs.edit || engine::active_document_or_null(host.engine) != doc) return;
        --i;
        continue;
      }
      events.erase(events.begin() + ptrdiff_t(i));
      --i;
      // An edit begun by a key takes the rest of the frame's input.
      if (gs.edit) return;
    }
  }
}

}  // namespace ui::grid
