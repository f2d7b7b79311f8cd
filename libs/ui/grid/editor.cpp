#include "ui/grid/editor.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/number_locale.h"
#include "core/unicode_text.h"
#include "core/version.h"
#include "datatools/validation.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "numfmt/cell_display.h"
#include "numfmt/formula_display.h"
#include "sysfonts/cell_fonts.h"
#include "toolkit/area.h"
#include "toolkit/text_edit.h"
#include "ui/command_port.h"
#include "ui/grid/completion_popup.h"
#include "ui/grid/edit_window.h"
#include "ui/grid/effective_format.h"
#include "ui/grid/key_layer.h"
#include "ui/grid/visible_text.h"
#include "ui/grid/whole_text_edit.h"
#include "ui/shown_error.h"

namespace ui::grid {
namespace {

using painter::PaintColor;

void show_message(GridHost& host, std::string title, std::string text) {
  if (host.message_box) *host.message_box = std::make_pair(std::move(title), std::move(text));
}

void show_toast(GridHost& host, std::string text) {
  using namespace std::chrono;
  if (host.toast)
    *host.toast = std::make_pair(
        std::move(text), duration<double, std::milli>(system_clock::now().time_since_epoch()).count());
}

void refresh_after_change(CellEdit& edit, GridState& gs, GridHost& host, const model::Sheet* sheet) {
  edit.suggestion.reset();
  if (host.autocomplete && sheet && !editor_is_formula(edit.text) &&
      edit.cursor == byte_to_char(edit.text, edit.text.size()))
    edit.suggestion = autocomplete_from_column(*sheet, edit.row, edit.col, edit.text);
  edit.pointed_span.reset();
  if (host.function_names) update_completion_list(edit, host.function_names());
  publish_entry_mode(gs, host.engine,
                     editor_in_point_mode(edit) ? EditMode::Point
                     : edit.typed               ? EditMode::Enter
                                                : EditMode::Edit);
}

// A function name typed up to its "(" takes its interface name (=sum( is
// =SUMA( in Spanish), whether the editor was opened by typing or by a
// command; true when the text changed.
bool show_typed_call(std::string& text, const CellEdit& edit, GridHost& host) {
  if (!host.spanish || text.size() < 3 || text.front() != '=' || text.back() != '(') return false;
  const engine::Document* doc = engine::active_document_or_null(host.engine);
  if (!doc) return false;
  std::string shown = numfmt::formula_input_for_display(text, edit.decimal, true, *doc->workbook, edit.sheet);
  if (shown == text) return false;
  text = std::move(shown);
  return true;
}

const model::Sheet* edit_sheet(GridHost& host, const CellEdit& edit) {
  const engine::Document* doc = engine::active_document_or_null(host.engine);
  if (!doc || edit.sheet >= doc->workbook->sheets.size()) return nullptr;
  return &*doc->workbook->sheets[edit.sheet];
}

std::shared_ptr<const painter::Galley> coloured_layout(tk::Ui& ui, std::string_view text, float wrap,
                                                       painter::FontKey font, PaintColor color) {
  painter::TextJob job;
  job.text = std::string(text);
  job.wrap.width = wrap;
  painter::SpanFormat plain;
  plain.font = font;
  plain.color = color;
  size_t at = 0;
  if (editor_is_formula(text))
    for (const EditorReference& ref : formula_reference_spans(text)) {
      if (ref.start < at) continue;
      if (ref.start > at) job.spans.push_back({0, {at, ref.start}, plain});
      painter::SpanFormat coloured = plain;
      coloured.color = reference_color(ref.color);
      job.spans.push_back({0, {ref.start, ref.end}, coloured});
      at = ref.end;
    }
  if (at < text.size() || job.spans.empty()) job.spans.push_back({0, {at, text.size()}, plain});
  return ui.ctx().layout(std::move(job));
}

// What the editor of a long text does itself, ahead of its field, which
// holds only a window of the text: Ctrl+A, Home and End, and what acts on a
// selection reaching past the window; undo once its steps are kept here.
// True when `event` was taken; `changed` when the text changed.
bool whole_text_event(CellEdit& edit, const tk::Event& event, tk::Context& ctx, bool& changed) {
  const double now = ctx.input().time();
  if (const auto* typed = std::get_if<tk::TextEvent>(&event)) {
    // Control characters and Delete's are no typing, as in the field.
    const std::string& t = typed->text;
    if (!edit_has_selection(edit) || typed->chord || t.empty() || static_cast<unsigned char>(t[0]) < 0x20 ||
        t == "\x7f")
      return false;
    replace_selection(edit, t, now);
    return changed = true;
  }
  if (const auto* paste = std::get_if<tk::PasteEvent>(&event)) {
    if (!edit_has_selection(edit)) return false;
    replace_selection(edit, paste->text, now);
    return changed = true;
  }
  if (const auto* ime = std::get_if<tk::ImeEvent>(&event)) {
    // A composition starts where the selection was, the whole of it gone;
    // the field then shows it at the caret.
    const bool text_comes = ime->kind == tk::ImeEvent::Kind::Commit ||
                            (ime->kind == tk::ImeEvent::Kind::Preedit && !ime->text.empty());
    if (text_comes && edit_has_selection(edit)) {
      replace_selection(edit, "", now);
      changed = true;
    }
    return false;
  }
  const bool cut = std::holds_alternative<tk::CutEvent>(event);
  if (cut || std::holds_alternative<tk::CopyEvent>(event)) {
    if (!edit_has_selection(edit)) return false;
    ctx.copy_text(selected_text(edit));
    if (cut) {
      replace_selection(edit, "", now);
      changed = true;
    }
    return true;
  }
  const auto* k = std::get_if<tk::KeyEvent>(&event);
  if (!k || !k->pressed) return false;
  const tk::Modifiers m = k->modifiers;
  const bool ctrl = (m.ctrl || m.command) && !m.alt;
  switch (k->key) {
    case tk::Key::A:
      if (!edit_is_windowed(edit) || !ctrl || m.shift) return false;
      select_whole_text(edit);
      return true;
    case tk::Key::Z:
    case tk::Key::Y:
      if (!ctrl || !edit_keeps_text_steps(edit)) return false;
      changed = k->key == tk::Key::Z && !m.shift ? undo_text_step(edit) : redo_text_step(edit);
      return true;
    case tk::Key::Backspace:
    case tk::Key::Delete:
      if (!edit_has_selection(edit) || m.alt) return false;
      replace_selection(edit, "", now);
      return changed = true;
    case tk::Key::Home:
    case tk::Key::End:
      // The ends of the line, or with Ctrl of the text: the text's, not
      // the window's.
      if (!edit_is_windowed(edit) || m.alt) return false;
      move_to_text_edge(edit, k->key == tk::Key::End, ctrl, m.shift);
      return true;
    default:
      return false;
  }
}

// The field's caret, selection and composition moved from one window's
// characters to another's. Its undo steps hold the old window's text, which
// would overwrite the new one's: they go. A composition goes on where it is
// (the window grows with it as it is typed) unless the window left it.
void shift_field_state(tk::Context& ctx, tk::Id id, const EditWindow& from, const EditWindow& to) {
  std::optional<tk::TextEditState> st = tk::TextEdit::load_state(ctx, id);
  if (!st) return;
  auto moved = [&](size_t c) { return from.from_char + c - std::min(from.from_char + c, to.from_char); };
  st->range = {moved(st->range.primary), moved(st->range.secondary)};
  if (st->preedit && from.from_char + st->preedit->first >= to.from_char)
    st->preedit = {{moved(st->preedit->first), moved(st->preedit->second)}};
  else
    st->preedit.reset();
  st->kept_x.reset();
  st->undo.clear();
  st->redo.clear();
  tk::TextEdit::store_state(ctx, id, *st);
}

}  // namespace

void begin_cell_edit(GridState& gs, GridHost& host, std::optional<std::string> initial, bool in_formula_bar) {
  const engine::Document* doc = engine::active_document_or_null(host.engine);
  if (!doc) return;
  const model::Workbook& wb = *doc->workbook;
  if (wb.active_sheet >= wb.sheets.size()) return;
  const model::Sheet& sheet = *wb.sheets[wb.active_sheet];
  core::CellRef cell = doc->selection.active;
  if (auto merge = model::merge_at(sheet, cell.row, cell.col)) cell = merge->start;
  CellEdit edit;
  edit.decimal = core::current_locale().decimal_separator == U',' ? U',' : U'.';
  edit.spanish = host.spanish;
  edit.document = doc->id;
  edit.sheet = wb.active_sheet;
  edit.row = cell.row;
  edit.col = cell.col;
  std::string base;
  if (sheet.cell_pictures->count(cell)) {
    if (!initial) return;
  } else if (model::CellView c = model::cell(sheet, cell.row, cell.col); c && c.has_formula()) {
    base = numfmt::localize_formula_text(model::cell_input_text(c.to_cell()), edit.decimal, edit.spanish, wb,
                                         wb.active_sheet);
  } else {
    base = numfmt::cell_edit_text(wb, sheet, cell.row, cell.col);
  }
  edit.typed = initial.has_value();
  edit.text = initial ? std::move(*initial) : std::move(base);
  if (edit.typed) show_typed_call(edit.text, edit, host);
  edit.cursor = byte_to_char(edit.text, edit.text.size());
  edit.in_formula_bar = in_formula_bar;
  edit.focus_request = edit.cursor_push = true;
  if (edit.typed && host.autocomplete && !editor_is_formula(edit.text))
    edit.suggestion = autocomplete_from_column(sheet, edit.row, edit.col, edit.text);
  gs.edit = std::move(edit);
  // Typed text that already waits for a reference ("=", "=SUM(") is pointing from the start.
  publish_entry_mode(gs, host.engine,
                     !gs.edit->typed                  ? EditMode::Edit
                     : editor_in_point_mode(*gs.edit) ? EditMode::Point
                                                      : EditMode::Enter);
}

void cancel_cell_edit(GridState& gs, engine::Engine& engine) {
  gs.edit.reset();
  publish_entry_mode(gs, engine, EditMode::Ready);
}

void publish_entry_mode(const GridState& gs, engine::Engine& engine, EditMode mode) {
  engine.mode = mode;
  engine.cell_being_edited.reset();
  if (!gs.edit || mode == EditMode::Ready) return;
  engine.cell_being_edited =
      engine::CellBeingEdited{gs.edit->document, gs.edit->sheet, {gs.edit->row, gs.edit->col}};
  publish_pointed_ranges(gs, engine);
}

void publish_pointed_ranges(const GridState& gs, engine::Engine& engine) {
  if (!gs.edit || !engine.cell_being_edited) return;
  std::vector<engine::PointedRange>& pointed = engine.cell_being_edited->points_at;
  pointed.clear();
  if (editor_is_formula(gs.edit->text))
    for (EditorReference& ref : formula_reference_spans(gs.edit->text))
      pointed.push_back({std::move(ref.sheet).value_or(std::string()), ref.range});
}

void replace_editor_text(GridState& gs, GridHost& host, std::string text) {
  if (!gs.edit) return;
  CellEdit& edit = *gs.edit;
  edit.text = std::move(text);
  // A script's text is no step of the person's to undo into.
  edit.anchor.reset();
  edit.undo_steps.clear();
  edit.redo_steps.clear();
  edit.cursor = byte_to_char(edit.text, edit.text.size());
  edit.cursor_push = true;
  // No AutoComplete: a script's text is stored as given.
  refresh_after_change(edit, gs, host, nullptr);
}

void move_after_enter(GridState& gs, GridHost& host, int row_step, int col_step) {
  const engine::Document* doc = engine::active_document_or_null(host.engine);
  const bool single =
      !doc ||
      (doc->selection.ranges.size() <= 1 &&
       (doc->selection.ranges.empty() || doc->selection.ranges[0].start == doc->selection.ranges[0].end));
  if (single)
    (void)port_run(host.engine, "selection.move", {{"dr", row_step}, {"dc", col_step}});
  else
    (void)port_run(host.engine, "selection.next",
                   {{"forward", row_step > 0 || col_step > 0}, {"byRow", col_step != 0}});
  gs.scroll_into_view = true;
  gs.scroll_mode = 0;
}

namespace {

// The document the entry was typed into, where the engine's record of it
// follows it through a reload; none once it is closed.
std::optional<size_t> edited_document(GridState& gs, const engine::Engine& engine) {
  if (!gs.edit) return std::nullopt;
  CellEdit& edit = *gs.edit;
  if (const auto& known = engine.cell_being_edited;
      known && known->sheet == edit.sheet && known->cell == core::CellRef{edit.row, edit.col})
    edit.document = known->document;
  for (size_t i = 0; i < engine.documents.size(); ++i)
    if (engine.documents[i].id == edit.document) return i;
  return std::nullopt;
}

}  // namespace

bool end_edit_of_closed_workbook(GridState& gs, GridHost& host) {
  if (!gs.edit || edited_document(gs, host.engine)) return false;
  cancel_cell_edit(gs, host.engine);
  show_message(host, std::string(core::kProductName),
               "The workbook you were typing into was closed; your entry was not stored.");
  return true;
}

namespace {

// The entry is stored into its own document whatever window became active
// meanwhile, which stays the one shown.
engine::CommandResult run_on_document(GridHost& host, size_t index, std::string_view command,
                                      nlohmann::json params) {
  const size_t shown = host.engine.active;
  host.engine.active = index;
  engine::CommandResult result = port_run(host.engine, command, std::move(params));
  if (shown < host.engine.documents.size()) host.engine.active = shown;
  return result;
}

// An editor opened on a constant and committed as it showed it changes
// nothing, so nothing is entered: the editor's text is the value as a person
// would type it, which need not read back as the same cell. The empty text
// (a formula's value pasted as a value) would empty the cell; a long number
// shown in 15 digits would lose its last ones and, written with an
// exponent, take a scientific format. Ctrl+Enter does the same while it
// fills no other cell. A formula is entered again, which calculates it.
bool unchanged_constant(const CellEdit& edit, const engine::Document& doc, bool fill) {
  if (edit.typed) return false;
  const model::Workbook& wb = *doc.workbook;
  const model::Sheet* sheet = model::sheet_at(wb, edit.sheet);
  if (!sheet || sheet->cell_pictures->count(core::CellRef{edit.row, edit.col})) return false;
  const model::CellView c = model::cell(*sheet, edit.row, edit.col);
  if (!c || c.has_formula() || c.value().is_empty()) return false;
  if (numfmt::cell_edit_text(wb, *sheet, edit.row, edit.col) != edit.text) return false;
  if (!fill) return true;
  const std::vector<core::RangeRef>& ranges = doc.selection.ranges;
  if (ranges.empty()) return true;
  const core::RangeRef own = model::merge_at(*sheet, edit.row, edit.col)
                                 .value_or(core::RangeRef{{edit.row, edit.col}, {edit.row, edit.col}});
  return ranges.size() == 1 && ranges[0] == own;
}

}  // namespace

bool commit_cell_edit(GridState& gs, GridHost& host, int row_step, int col_step, bool array, bool fill) {
  if (!gs.edit) return true;
  if (end_edit_of_closed_workbook(gs, host)) return true;
  const size_t doc_index = *edited_document(gs, host.engine);
  CellEdit edit = std::move(*gs.edit);
  // The person's own entry is stored with nothing being edited any more.
  gs.edit.reset();
  publish_entry_mode(gs, host.engine, EditMode::Ready);
  auto keep = [&](std::string title, std::string text) {
    show_message(host, std::move(title), std::move(text));
    gs.edit = edit;
    publish_entry_mode(gs, host.engine, EditMode::Edit);
    return false;
  };
  if (unchanged_constant(edit, host.engine.documents[doc_index], fill && !array)) {
    if (doc_index == host.engine.active && (row_step != 0 || col_step != 0))
      move_after_enter(gs, host, row_step, col_step);
    return true;
  }
  std::string text = edit.text;
  const model::Workbook& workbook = *host.engine.documents[doc_index].workbook;
  // A completion is a text of the column taken whole: it stays that text
  // ("1/2 inch" never, "1/2" no more than it, turns into a date).
  if (edit.suggestion && core::lowercase_starts_with(*edit.suggestion, text))
    if (const model::Sheet* sheet = model::sheet_at(workbook, edit.sheet))
      text = numfmt::text_as_entry(*edit.suggestion, workbook, *sheet, edit.row, edit.col,
                                   core::current_locale());
  const bool in_view = doc_index == host.engine.active;
  nlohmann::json params;
  auto input = numfmt::editor_text_to_input(text, edit.decimal, edit.spanish, workbook, edit.sheet, edit.row,
                                            edit.col);
  if (!input) return keep("Varnell", shown_error_text(input.error()));
  text = std::move(input.value().text);
  if (input.value().format) params["format"] = *input.value().format;
  if (auto refused = datatools::check_validation(workbook, edit.sheet, edit.row, edit.col, text)) {
    if (refused->rule.error_style == model::ErrorStyle::Stop)
      return keep(
          refused->rule.error_title.empty() ? std::string(core::kProductName) : refused->rule.error_title,
          std::move(refused->message));
    show_toast(host, std::move(refused->message));
  }
  params["input"] = text;
  std::string_view command = "range.fill";
  if (!fill) {
    command = "cell.set";
    params["sheet"] = edit.sheet;
    params["cell"] = core::cell_ref_text({edit.row, edit.col});
    params["array"] = array;
  }
  auto result = run_on_document(host, doc_index, command, std::move(params));
  if (!result) return keep("Varnell", shown_error_text(result.error()));
  if (!in_view) return true;
  // A formula finished on another sheet it pointed into: the entry goes back
  // to its own sheet, where the next cell is.
  if (!fill && host.engine.documents[doc_index].workbook->active_sheet != edit.sheet)
    (void)port_run(host.engine, "sheet.activate", {{"sheet", edit.sheet}});
  if (row_step != 0 || col_step != 0) move_after_enter(gs, host, row_step, col_step);
  return true;
}

bool formula_editor(GridState& gs, GridHost& host, tk::Ui& ui, std::string_view id_text,
                    painter::FontKey font, bool expanded, float width, PaintColor text_color) {
  if (!gs.edit) return false;
  tk::Context& ctx = ui.ctx();
  const tk::Id id = tk::Id::make(id_text);
  CellEdit& edit = *gs.edit;
  const bool active = (id_text == kFormulaBarId) == edit.in_formula_bar;
  const bool rtl = [&] {
    const model::Sheet* s = edit_sheet(host, edit);
    return s && s->right_to_left;
  }();
  EditorOutcome out;
  std::optional<size_t> tail_start;  // events from here on come after the ending key
  // A layer over the editor (a refused entry's message box, a menu) takes
  // the keys: here they would commit the refused entry again, drop it or
  // type behind the box.
  const bool layer_above = key_layer_on_top(gs, ctx, host) > KeyLayer::Completion;
  // The selection's far end is kept outside the field only for a text it
  // holds a window of.
  if (!edit_is_windowed(edit)) edit.anchor.reset();
  if (active && !layer_above && (ctx.has_focus(id) || edit.focus_request || ctx.focused().is_null())) {
    std::vector<tk::Event>& events = ctx.input().events_mut();
    const bool list_shown = !edit.completions.empty();
    bool changed_whole = false;
    for (size_t i = 0; i < events.size(); ++i) {
      if (whole_text_event(edit, events[i], ctx, changed_whole)) {
        events.erase(events.begin() + ptrdiff_t(i));
        --i;
        continue;
      }
      auto* k = std::get_if<tk::KeyEvent>(&events[i]);
      if (!k || !k->pressed) continue;
      const tk::Modifiers m = k->modifiers;
      const bool ctrl = m.ctrl || m.command;
      bool consumed = true;
      bool ends = false;
      switch (k->key) {
        case tk::Key::Enter:
          if (m.alt && edit_has_selection(edit)) {
            replace_selection(edit, "\n", ctx.input().time());
            changed_whole = true;
          } else if (m.alt) {
            editor_insert_text(edit, "\n");
            edit.pointed_span.reset();
          } else if (ctrl && m.shift) {
            out = {false, true, 0, 0, true, false};
            ends = true;
          } else if (ctrl) {
            out = {false, true, 0, 0, false, true};
            ends = true;
          } else {
            out = {false, true, m.shift ? -1 : 1, 0, false, false};
            ends = true;
          }
          break;
        case tk::Key::Tab:
          if (list_shown) {
            accept_completion(edit);
          } else {
            out = {false, true, 0, m.shift ? -1 : 1, false, false};
            ends = true;
          }
          break;
        case tk::Key::Escape:
          if (!edit.completions.empty())
            edit.completions.clear();
          else if (edit.suggestion)
            edit.suggestion.reset();
          else {
            out.cancel = true;
            ends = true;
          }
          break;
        case tk::Key::Backspace:
          consumed = edit.suggestion.has_value();
          edit.suggestion.reset();
          break;
        case tk::Key::F4:
          toggle_reference_at_cursor(edit);
          break;
        case tk::Key::ArrowUp:
        case tk::Key::ArrowDown:
        case tk::Key::ArrowLeft:
        case tk::Key::ArrowRight: {
          const bool vertical = k->key == tk::Key::ArrowUp || k->key == tk::Key::ArrowDown;
          int dr = k->key == tk::Key::ArrowUp ? -1 : k->key == tk::Key::ArrowDown ? 1 : 0;
          int dc = k->key == tk::Key::ArrowLeft ? -1 : k->key == tk::Key::ArrowRight ? 1 : 0;
          if (rtl) dc = -dc;
          if (vertical && !edit.completions.empty()) {
            size_t n = edit.completions.size();
            edit.highlighted = dr < 0 ? (edit.highlighted + n - 1) % n : (edit.highlighted + 1) % n;
          } else if (edit.typed && !edit.in_formula_bar && ctrl == false) {
            if (editor_in_point_mode(edit)) {
              point_mode_arrow(edit, dr, dc, m.shift);
              gs.scroll_into_view = true;
            } else {
              out = {false, true, dr, dc, false, false};
              ends = true;
            }
          } else if (!vertical && !m.shift && edit_has_selection(edit)) {
            // Collapsed to the selection's end on the key's side, which the
            // field's window may not hold.
            collapse_selection(edit, k->key == tk::Key::ArrowRight);
          } else {
            consumed = false;
          }
          break;
        }
        default:
          consumed = false;
      }
      if (consumed) events.erase(events.begin() + ptrdiff_t(i));
      if (ends) {
        // What follows the ending key belongs to the grid, not to this entry.
        tail_start = consumed ? i : i + 1;
        break;
      }
      if (consumed) --i;
    }
    if (changed_whole) refresh_after_change(edit, gs, host, edit_sheet(host, edit));
  }

  // The text field holds the window of the text around the caret, with the
  // edit's cursor pushed into it when code moved it.
  const bool pushed = active && (edit.focus_request || edit.cursor_push);
  const tk::Id window_id = id.with("window");
  const std::optional<EditWindow> kept_window =
      pushed ? std::nullopt : ctx.data().get_temp<EditWindow>(window_id);
  const EditWindow window = edit_window_around(edit.text, edit.cursor, kept_window);
  ctx.data().insert_temp(window_id, window);
  if (kept_window && window != *kept_window) shift_field_state(ctx, id, *kept_window, window);
  std::string text(window.of(edit.text));
  if (pushed) {
    tk::TextEditState st = tk::TextEdit::load_state(ctx, id).value_or(tk::TextEditState{});
    st.range = tk::CursorRange::one(edit.cursor - window.from_char);
    tk::TextEdit::store_state(ctx, id, st);
    if (edit.focus_request) ctx.request_focus(id);
    edit.focus_request = edit.cursor_push = false;
  }
  // A selection's far end outside the window is shown at the window's edge;
  // the field keeps it there unless a person moves it.
  std::optional<size_t> shown_anchor;
  if (edit.anchor) {
    tk::TextEditState st = tk::TextEdit::load_state(ctx, id).value_or(tk::TextEditState{});
    const size_t window_chars = byte_to_char(text, text.size());
    shown_anchor =
        std::clamp(*edit.anchor, window.from_char, window.from_char + window_chars) - window.from_char;
    st.range = {edit.cursor - window.from_char, *shown_anchor};
    tk::TextEdit::store_state(ctx, id, st);
  }
  const size_t caret_before = edit.cursor;
  // A pasted text keeps its line breaks, not the line end that closes a
  // copied row: the field takes it as several lines.
  bool pasted_lines = false;
  for (tk::Event& e : ctx.input().events_mut())
    if (auto* paste = std::get_if<tk::PasteEvent>(&e)) {
      while (!paste->text.empty() && (paste->text.back() == '\n' || paste->text.back() == '\r'))
        paste->text.pop_back();
      pasted_lines = pasted_lines || paste->text.find('\n') != std::string::npos;
    }
  const bool multiline = expanded || pasted_lines || text.find('\n') != std::string::npos;
  // Events past an ending key stay for the grid: hide them from the field.
  std::vector<tk::Event> held_back;
  if (tail_start) {
    std::vector<tk::Event>& events = ctx.input().events_mut();
    size_t keep = std::min(*tail_start, events.size());
    held_back.assign(std::make_move_iterator(events.begin() + ptrdiff_t(keep)),
                     std::make_move_iterator(events.end()));
    events.resize(keep);
  }
  if (layer_above) {
    // The keyboard's events stay for the layer; the field still takes the pointer.
    std::vector<tk::Event> keys = take_keyboard_events(ctx.input().events_mut());
    held_back.insert(held_back.end(), std::make_move_iterator(keys.begin()),
                     std::make_move_iterator(keys.end()));
  }
  tk::TextEditOutput field = tk::TextEdit(text)
                                 .id(id)
                                 .multiline(multiline)
                                 .desired_rows(multiline ? 4 : 1)
                                 .desired_width(width)
                                 .frame(false)
                                 .lock_focus(true)
                                 .layouter([&](tk::Ui& u, std::string_view t, float wrap) {
                                   return coloured_layout(u, t, expanded ? wrap : INFINITY, font, text_color);
                                 })
                                 .show(ui);
  {
    std::vector<tk::Event>& events = ctx.input().events_mut();
    for (tk::Event& e : held_back) events.push_back(std::move(e));
  }
  if (!gs.edit) return true;
  CellEdit& e = *gs.edit;
  if (!active && (field.response.clicked || field.response.gained_focus)) {
    e.in_formula_bar = id_text == kFormulaBarId;
    e.typed = false;
    publish_entry_mode(gs, host.engine, EditMode::Edit);
  } else if (active && field.response.clicked) {
    e.typed = false;
    publish_entry_mode(gs, host.engine, EditMode::Edit);
  }
  if (field.response.has_focus) {
    e.cursor = window.from_char + field.cursor.primary;
    if (!edit_is_windowed(e) || field.cursor.is_empty())
      e.anchor.reset();
    else if (!e.anchor || field.cursor.secondary != shown_anchor)
      e.anchor = window.from_char + field.cursor.secondary;
  }
  if (text != window.of(e.text)) {
    if (edit_keeps_text_steps(e) ||
        e.text.size() - window.of(e.text).size() + text.size() > 2 * kEditWindowBytes)
      record_window_change(e, window.from_byte, window.of(e.text), text, caret_before, ctx.input().time());
    if (window.from_byte > 0 || window.to_byte < e.text.size())
      text =
          std::string(e.text.substr(0, window.from_byte)) + text + std::string(e.text.substr(window.to_byte));
    if (e.cursor == byte_to_char(text, text.size()) && show_typed_call(text, e, host)) {
      e.cursor = byte_to_char(text, text.size());
      e.cursor_push = true;
    }
    e.text = std::move(text);
    refresh_after_change(e, gs, host, edit_sheet(host, e));
  }
  // The completion list, or the tip of the function around the cursor, under
  // the editor. Foreground, not tooltip order: its rows take clicks.
  if (active && completion_popup_has_content(e)) {
    const Rect below = field.response.rect;
    // It stays inside the grid's visible area under the cell editor, and
    // inside the screen under the formula bar. Its wrapped description
    // takes the width it is offered: bounded to what lies right of the
    // editor, as the last place's width would hold it there.
    constexpr float kMargin = 4;
    constexpr float kCompletionPopupWidth = kCompletionBodyWidth + 2 * kMargin;
    const Rect bounds = e.in_formula_bar ? ctx.screen_rect() : ui.clip_rect();
    const float x = std::max(bounds.min.x, std::min(below.min.x, bounds.max.x - kCompletionPopupWidth));
    tk::Area(completion_area_id(id_text))
        .order(tk::Order::Foreground)
        .fixed_pos({x, below.max.y + 4})
        .max_width(std::max(bounds.max.x - x, kCompletionPopupWidth))
        .interactable(true)
        .show(ctx, [&](tk::Ui& pop) {
          tk::Frame frame = tk::Frame::popup(pop.style());
          frame.margin = kMargin;
          frame.show(pop, [&](tk::Ui& body) { completion_popup(body, e); });
        });
    if (!gs.edit) return true;
  }
  if (e.suggestion && field.galley) {
    if (auto tail = suggestion_tail(*e.suggestion, e.text)) {
      painter::FontKey f = font;
      if (e.text.empty()) f.size = 14;
      auto g = ui.painter().layout(*tail, f, PaintColor::white());
      Vec2 at{field.galley_pos.x + field.galley->size().x, field.galley_pos.y};
      ui.painter().rect_filled(Rect::from_min_size(at, g->size()), {},
                               PaintColor::from_rgb(0x2E, 0x6F, 0xD8));
      ui.painter().galley(at, g, PaintColor::white());
    }
  }
  if (out.cancel) {
    cancel_cell_edit(gs, host.engine);
    return true;
  }
  if (out.commit) return commit_cell_edit(gs, host, out.row_step, out.col_step, out.array, out.fill);
  return false;
}

bool on_cell_editor(const GridState& gs, const tk::Context& ctx, Vec2 pos) {
  if (!gs.edit || gs.edit->in_formula_bar) return false;
  const tk::Id id = tk::Id::make(kCellEditorId);
  return std::ranges::any_of(ctx.prev_widgets(),
                             [&](const tk::WidgetRect& w) { return w.id == id && w.rect.contains(pos); });
}

bool cell_editor_frame(GridState& gs, GridHost& host, tk::Ui& ui, const GridViewport& vp,
                       const model::Workbook& wb, const model::Sheet& sheet, const Palette& palette) {
  if (!gs.edit || gs.edit->in_formula_bar || gs.edit->sheet != wb.active_sheet) return false;
  const CellEdit& edit = *gs.edit;
  Rect c = grid_cell_rect(vp, sheet, edit.row, edit.col);
  if (auto merge = model::merge_at(sheet, edit.row, edit.col)) c = grid_range_rect(vp, sheet, *merge);
  const model::Style& style = model::style_at(*wb.styles, model::cell_style_index(sheet, edit.row, edit.col));
  float size = style.font.size * 96.0f / 72.0f * vp.zoom;
  if (!std::isfinite(size) || size <= 0) size = 11.0f * 96.0f / 72.0f * vp.zoom;
  painter::FontKey font{size, sysfonts::font_family_for(ui.ctx().fonts().system.setup(), style.font.name,
                                                        style.font.bold, style.font.italic)};
  // The editor grows with its text up to the pane's edge: only the start of
  // the text that reaches so far is measured.
  const float widest = vp.right - c.min.x;
  const std::string_view measured =
      visible_piece(edit.text, TextEnd::Start, widest, [&](std::string_view piece) {
        return ui.painter().layout(std::string(piece), font, PaintColor::black())->size().x;
      });
  auto galley = ui.painter().layout(std::string(measured), font, PaintColor::black());
  size_t lines = size_t(std::count(edit.text.begin(), edit.text.end(), '\n')) + 1;
  float w = std::min(std::max(galley->size().x + 14, c.width()), widest);
  float h = std::max(float(lines) * size * 1.3f + 4, c.height());
  float x0 = c.min.x, x1 = x0 + w;
  if (vp.right_to_left) {
    float s = vp.grid.min.x + vp.grid.max.x;
    std::tie(x0, x1) = std::make_pair(s - x1, s - x0);
  }
  Rect r{{x0, c.min.y}, {x1, c.min.y + h}};
  PaintColor bg = PaintColor::white();
  if (style.fill.pattern == model::PatternType::Solid)
    bg = screen_color(style.fill.fg, *wb.theme, PaintColor::white());
  bool frozen_col = edit.col < vp.frozen_columns, frozen_row = edit.row < vp.frozen_rows;
  float ex = vp.origin.x + vp.frozen_extent_x, ey = vp.origin.y + vp.frozen_extent_y;
  Rect pane{{frozen_col ? vp.origin.x : ex, frozen_row ? vp.origin.y : ey},
            {frozen_col ? ex : vp.right, frozen_row ? ey : vp.bottom}};
  if (vp.right_to_left) {
    float s = vp.grid.min.x + vp.grid.max.x;
    pane = {{s - pane.max.x, pane.min.y}, {s - pane.min.x, pane.max.y}};
  }
  tk::Painter p = ui.painter().with_clip_rect(intersect_rects(ui.clip_rect(), pane));
  p.rect_filled(r, {}, bg);
  p.rect_stroke(r.expand(1), {}, {2, palette.selection_border});
  tk::Ui child = ui.child({{r.min.x + 2, r.min.y + 1}, {r.max.x - 2, r.max.y - 1}}, tk::Direction::TopDown,
                          kCellEditorId);
  child.set_clip_rect(intersect_rects(child.clip_rect(), pane));
  return formula_editor(gs, host, child, kCellEditorId, font, false, w - 4, PaintColor::black());
}

}  // namespace ui::grid
