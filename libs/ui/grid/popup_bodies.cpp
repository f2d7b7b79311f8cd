/*
 * Draws the contents of the grid's pop-ups, namely the filter drop-down, the validation list, the
 * input tip and the note tip, and sends what the user chooses to the engine as commands. The
 * interface is rebuilt on each call, so whatever must last between calls is kept outside: the
 * filter's search text and ticks in the context's temporary data, the list's highlight and scroll
 * position in ValidationListKeys. Filter buttons find their column again when pressed, because the
 * list may have moved while the menu was open. Refused commands end up in the host's message box.
 */
#include "ui/grid/popup_bodies.h"

#include <algorithm>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "core/cell_ref.h"
#include "core/unicode_case.h"
#include "datatools/validation.h"
#include "engine/engine.h"
#include "model/table.h"
#include "model/workbook.h"
#include "sysfonts/cell_fonts.h"
#include "toolkit/scroll_area.h"
#include "ui/icon_slots.h"
#include "ui/shown_error.h"

namespace ui::grid {
namespace {

using nlohmann::json;

// Decodes to whole code points, so a later search compares characters and not parts of UTF-8
// sequences.
std::u32string lowered_text(std::string_view text) {
  std::u32string out;
  core::LowercaseWalker walk(text);
  char32_t c = 0;
  while (walk.next(c)) out.push_back(c);
  return out;
}

// A label in the interface's bold face at the body text's size.
void bold_label(tk::Ui& ui, std::string_view text) {
  const painter::FontKey body = ui.style().font(tk::TextStyle::Body);
  const painter::PaintColor color = ui.style().visuals.text_color();
  // Laid out before space is allocated, because the text's measured size decides how much to
  // reserve.
  auto galley = ui.painter().layout(std::string(text), sysfonts::ui_bold_font(body.size), color);
  const tk::Response r = ui.allocate_response(galley->size(), tk::Sense::hover());
  ui.painter().galley(r.rect.min, galley, color);
}

// The sort a filter arrow asks for: of the list the arrow heads (the sheet's
// AutoFilter, which a table's arrow has been given before its drop-down
// opens), its first row the header, wherever the active cell stands.
void show_refusal(GridHost& host, std::string text) {
  // A host without a message box gets no message; with one, the new text replaces what it held.
  if (host.message_box) *host.message_box = std::make_pair(std::string("Varnell"), std::move(text));
}

void show_failure(GridHost& host, const core::Result<json>& done) {
  if (!done) show_refusal(host, done.error());
}

void sort_from_arrow(GridHost& host, const std::string& letters, bool descending) {
  const engine::Document* doc = engine::active_document_or_null(host.engine);
  const model::Sheet* sheet = doc ? model::sheet_at(*doc->workbook, doc->workbook->active_sheet) : nullptr;
  // Without an AutoFilter range to name, the plain sort commands are sent with just the column.
  // Otherwise the range goes along explicitly, so the sort does not depend on the active cell.
  if (!sheet || !sheet->autofilter) {
    show_failure(host, grid_dispatch(host, descending ? "data.sortDescending" : "data.sortAscending",
                                     {{"column", letters}}));
    return;
  }
  show_failure(host,
               grid_dispatch(
                   host, "data.sort",
                   {{"range", core::range_ref_text(sheet->autofilter->range)},
                    {"header", true},
                    {"keys", json::array({{{"column", letters}, {"order", descending ? "desc" : "asc"}}})}}));
}

}  // namespace

// The column is part of the id, so each column's drop-down keeps its own search text and ticks.
tk::Id filter_list_id(uint32_t column) { return tk::Id::make("filter_sel").with(uint64_t(column)); }
tk::Id filter_buttons_id(uint32_t column) { return tk::Id::make("filter_buttons").with(uint64_t(column)); }

// Rebuilds the matches only when the search text changed or matched was reset, so it can be called
// on every draw. It must run before the matches are read, because they are indices into items.
void update_filter_matches(FilterListState& list) {
  if (list.matched && list.matched_for == list.search) return;
  // The lowered texts are kept between searches and rebuilt only when the counts differ. Code that
  // replaces items must therefore clear them, as a new list of equal length would otherwise be
  // searched by the old texts.
  if (list.lowered.size() != list.items.size()) {
    list.lowered.clear();
    list.lowered.reserve(list.items.size());
    for (const datatools::FilterItem& item : list.items) list.lowered.push_back(lowered_text(item.text));
  }
  const std::u32string key = lowered_text(list.search);
  list.matches.clear();
  for (uint32_t i = 0; i < list.items.size(); ++i)
    if (key.empty() || list.lowered[i].find(key) != std::u32string::npos) list.matches.push_back(i);
  list.matched_for = list.search;
  list.matched = true;
}

// Takes over fresh values while keeping the user's ticks by text: a value that was listed before
// keeps its tick, a new one arrives with the tick it has in fresh.
void refresh_filter_items(FilterListState& list, const std::vector<datatools::FilterItem>& fresh) {
  // The keys are views into the texts of list.items, so the old items must stay alive and
  // unchanged until the ticks are copied over.
  std::unordered_map<std::string_view, bool> ticks;
  ticks.reserve(list.items.size());
  for (const datatools::FilterItem& item : list.items) ticks.emplace(item.text, item.checked);
  std::vector<datatools::FilterItem> items = fresh;
  for (datatools::FilterItem& item : items)
    if (auto was = ticks.find(item.text); was != ticks.end()) item.checked = was->second;
  list.items = std::move(items);
  list.lowered.clear();
  list.matched = false;
}

json filter_apply_params(const std::string& letters, const FilterListState& list) {
  // With a search text only the ticked values it matches are kept: the
  // values the search hid stay ticked in the list but are not shown.
  std::vector<bool> kept(list.items.size(), false);
  // The matches count only if they were worked out for the present search text; otherwise the
  // ticks of the whole list are used.
  const bool searched = !list.search.empty() && list.matched && list.matched_for == list.search;
  if (searched) {
    for (uint32_t i : list.matches)
      if (i < kept.size()) kept[i] = list.items[i].checked;
  } else {
    for (size_t i = 0; i < kept.size(); ++i) kept[i] = list.items[i].checked;
  }
  // Keeping every value is the same as having no filter, so the column is cleared instead of
  // listing them all. An empty list ends here too, since all_of over nothing is true.
  if (std::all_of(kept.begin(), kept.end(), [](bool k) { return k; }))
    return {{"column", letters}, {"clear", true}};
  json values = json::array();
  bool blanks = false;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (!kept[i]) continue;
    // Blank cells travel as a flag, not as a value. With A and (Blanks) kept out of A, B and
    // (Blanks), the result is values ["A"] and blanks true.
    if (list.items[i].text == "(Blanks)")
      blanks = true;
    else
      values.push_back(list.items[i].text);
  }
  return {{"column", letters}, {"values", std::move(values)}, {"blanks", blanks}};
}

// Captures which sheet is active and where its AutoFilter range stands. Empty when there is no
// document, sheet, AutoFilter or sheet target.
std::optional<FilterTarget> filter_target_now(const engine::Engine& engine) {
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc) return std::nullopt;
  const size_t index = doc->workbook->active_sheet;
  const model::Sheet* sheet = model::sheet_at(*doc->workbook, index);
  std::optional<PendingTarget> target = active_sheet_target(engine, index);
  if (!sheet || !sheet->autofilter || !target) return std::nullopt;
  return FilterTarget{std::move(*target), sheet->autofilter->range};
}

// Translates the column the menu was opened on to where it stands now, or says why it cannot. The
// column keeps its distance from the list's first column: opened on column 4 of a list starting at
// 2, it becomes 5 once the list starts at 3.
engine::Outcome<uint32_t> filter_column_index_now(const engine::Engine& engine,
                                                  const FilterDropdownState& open) {
  // Without a recorded target there is nothing to compare with, so the column is used as it was.
  if (!open.target) return open.column;
  const FilterTarget& was = *open.target;
  if (std::optional<engine::EngineError> refused = target_moved(engine, was.sheet))
    return std::move(*refused);
  const std::optional<FilterTarget> now = filter_target_now(engine);
  // Only the span of columns is compared, so added or removed rows do not cause a refusal, while
  // an inserted or deleted column inside the list does.
  const auto width = [](const core::RangeRef& r) { return r.end.col - r.start.col; };
  if (!now || now->sheet != was.sheet || width(now->list) != width(was.list))
    return engine::failed_error(
        "Nothing was filtered: the list's columns changed while its menu was open. Open the menu again.");
  return open.column - was.list.start.col + now->list.start.col;
}

engine::Outcome<std::string> filter_column_now(const engine::Engine& engine,
                                               const FilterDropdownState& open) {
  engine::Outcome<uint32_t> column = filter_column_index_now(engine, open);
  if (!column) return std::move(column).error();
  return core::column_letters(column.value());
}

void filter_dropdown(tk::Ui& ui, GridHost& host, const FilterDropdownState& open, bool& close,
                     const std::vector<datatools::FilterItem>& fresh, uint64_t fresh_from, bool already_open,
                     bool enter) {
  tk::Context& ctx = ui.ctx();
  const uint32_t column = open.column;
  // A button closes the list and sends the column where the list stands
  // when it is pressed; none, with the reason shown, when it cannot.
  const auto pressed = [&]() -> std::optional<std::string> {
    // Set before the column is looked up, so the menu closes on a refusal as well.
    close = true;
    engine::Outcome<std::string> letters = filter_column_now(host.engine, open);
    if (letters) return std::move(*letters);
    show_refusal(host, letters.error().message);
    return std::nullopt;
  };
  // The state outlives this call in the context's temporary data. It is created from fresh on the
  // first draw and refreshed only when fresh_from differs, so a redraw does not undo the user's
  // ticks.
  auto& slot = ctx.data().get_temp_mut_or_default<std::shared_ptr<FilterListState>>(filter_list_id(column));
  if (!slot) {
    slot = std::make_shared<FilterListState>();
    slot->items = fresh;
    slot->items_from = fresh_from;
  } else if (slot->items_from != fresh_from) {
    refresh_filter_items(*slot, fresh);
    slot->items_from = fresh_from;
  }
  FilterListState& list = *slot;
  ui.expand_to_include(Rect::from_min_size(ui.cursor(), {230, 0}));
  std::vector<tk::Id> buttons;
  tk::Response asc = icon_slot_item(ui, Icon::SortAsc, "Sort Ascending", false);
  buttons.push_back(asc.id);
  if (asc.clicked)
    if (std::optional<std::string> letters = pressed()) sort_from_arrow(host, *letters, false);
  tk::Response desc = icon_slot_item(ui, Icon::SortDesc, "Sort Descending", false);
  buttons.push_back(desc.id);
  if (desc.clicked)
    if (std::optional<std::string> letters = pressed()) sort_from_arrow(host, *letters, true);
  ui.separator();
  bold_label(ui, "Filter");
  tk::Response search = ui.text_edit_singleline(list.search);
  // Focus is asked for only on the opening draw; asking each time would keep pulling it back from
  // the other controls.
  if (!already_open) ctx.request_focus(search.id);
  if (list.search.empty() && !search.has_focus)
    ui.painter().text({search.rect.min.x + 4, search.rect.center().y}, tk::Align2::left_center(), "Search",
                      painter::FontKey{12, painter::FontFamily::named("ui")},
                      painter::PaintColor::from_rgb(0x8A, 0x8A, 0x8A));
  // Must follow the text field, which may just have changed the search, and precede everything
  // below that reads the matches.
  update_filter_matches(list);
  const bool every = std::all_of(list.matches.begin(), list.matches.end(),
                                 [&](uint32_t i) { return list.items[i].checked; });
  bool select_all = every;
  // Ticks or unticks only the values the search shows; hidden ones keep their state.
  if (ui.checkbox(select_all, list.search.empty() ? "(Select All)" : "(Select All Search Results)").changed)
    for (uint32_t i : list.matches) list.items[i].checked = select_all;
  // Only the rows in view are laid out, so a long list costs what it shows.
  tk::ScrollArea::vertical()
      .id_salt("filter_values")
      .max_height(220)
      .show_rows(ui, 20, list.matches.size(), [&](tk::Ui& rows, size_t first, size_t end) {
        for (size_t k = first; k < end; ++k) {
          datatools::FilterItem& item = list.items[list.matches[k]];
          rows.checkbox(item.checked, item.text);
        }
      });
  ui.separator();
  ui.horizontal([&](tk::Ui& row) {
    tk::Response clear = row.button("Clear Filter");
    buttons.push_back(clear.id);
    if (clear.clicked)
      if (std::optional<std::string> letters = pressed())
        show_failure(host, grid_dispatch(host, "data.filterBy", {{"column", *letters}, {"clear", true}}));
    tk::Response apply = row.button("Apply");
    buttons.push_back(apply.id);
    // Enter applies only when at least one shown value is ticked, whereas a click on Apply goes
    // through regardless.
    const bool any = std::any_of(list.matches.begin(), list.matches.end(),
                                 [&](uint32_t i) { return list.items[i].checked; });
    if (apply.clicked || (enter && any))
      if (std::optional<std::string> letters = pressed())
        show_failure(host, grid_dispatch(host, "data.filterBy", filter_apply_params(*letters, list)));
  });
  // Stored in drawing order: ascending, descending, clear, apply.
  ctx.data().insert_temp(filter_buttons_id(column), std::move(buttons));
}

// Applies the keys in order, so several pressed together act one after another: with no highlight
// yet, Down then Enter picks row 0. Movement stops at both ends instead of wrapping, except that a
// first Up starts at the last row.
void move_list_highlight(ValidationListKeys& keys, std::span<const tk::MenuKey> pressed, size_t rows,
                         float row_height) {
  if (rows == 0) return;
  std::optional<size_t>& at = keys.highlight;
  bool moved = false;
  for (tk::MenuKey k : pressed) {
    switch (k) {
      case tk::MenuKey::Down:
        at = at ? std::min(*at + 1, rows - 1) : 0;
        moved = true;
        break;
      case tk::MenuKey::Up:
        at = at ? (*at > 0 ? *at - 1 : 0) : rows - 1;
        moved = true;
        break;
      case tk::MenuKey::Home:
        at = 0;
        moved = true;
        break;
      case tk::MenuKey::End:
        at = rows - 1;
        moved = true;
        break;
      case tk::MenuKey::Enter:
        // Enter only records the choice; validation_list_dropdown acts on it. Without a highlight
        // it does nothing.
        if (at && *at < rows) keys.picked = *at;
        break;
    }
  }
  if (!moved || !at) return;
  // Scrolls just far enough to show the highlighted row. With rows 20 high, a view of 200 and
  // offset 0, row 10 spans 200 to 220, so scroll_to becomes 20. The offset and height come from
  // the last draw, and while the height is still 0 no downward scroll is asked for.
  const float top = float(*at) * row_height, bottom = top + row_height;
  if (top < keys.offset)
    keys.scroll_to = top;
  else if (keys.view_height > 0 && bottom > keys.offset + keys.view_height)
    keys.scroll_to = bottom - keys.view_height;
}

void validation_list_dropdown(tk::Ui& ui, GridHost& host, const Rect& cell_rect,
                              const std::vector<std::string>& items, core::CellRef cell, bool& close,
                              ValidationListKeys& keys) {
  const float width = std::max(cell_rect.width(), 100.0f);
  ui.expand_to_include(Rect::from_min_size(ui.cursor(), {width, 0}));
  auto pick = [&](size_t i) {
    const engine::Document* doc = engine::active_document_or_null(host.engine);
    // Closes first, so the list goes away even when there is no document to write to or the
    // command is refused.
    close = true;
    if (!doc) return;
    const model::Workbook& wb = *doc->workbook;
    // What is written to the cell is the entry worked out for the shown text, not the shown text
    // itself.
    const std::string entry = datatools::list_item_entry(wb, wb.active_sheet, cell.row, cell.col, items[i]);
    auto done = grid_dispatch(host, "cell.set", {{"cell", core::cell_ref_text(cell)}, {"input", entry}});
    if (!done && host.message_box)
      *host.message_box = std::make_pair(std::string("Varnell"), shown_error_text(done.error()));
  };
  // A choice made by key is carried out before any drawing and ends the call. The bounds check
  // covers a list that has become shorter than the picked index.
  if (keys.picked && *keys.picked < items.size()) return pick(*keys.picked);
  // A short list is as tall as its rows, a long one scrolls within 200.
  constexpr float kRow = kValidationListRow;
  tk::ScrollArea area = tk::ScrollArea::vertical().id_salt("dv_items").max_height(200).shrink_to_rows();
  if (keys.scroll_to) area.scroll_offset(*keys.scroll_to);
  tk::ScrollOutput shown =
      area.show_rows(ui, kRow, items.size(), [&](tk::Ui& rows, size_t first, size_t end) {
        for (size_t i = first; i < end; ++i) {
          tk::Response r = rows.allocate_response({width, kRow}, tk::Sense::click_only());
          // An empty highlight equals no index, so until a key moves it only the hovered row is
          // marked.
          const bool hot = r.hovered || keys.highlight == i;
          if (hot) rows.painter().rect_filled(r.rect, {}, rows.style().visuals.selection.bg_fill);
          rows.painter().text({r.rect.min.x + 4, r.rect.center().y}, tk::Align2::left_center(), items[i],
                              painter::FontKey{12, painter::FontFamily::named("ui")},
                              rows.style().visuals.text_color());
          if (r.clicked) pick(i);
        }
      });
  // Handed back for move_list_highlight, which needs them to tell whether a row is in view.
  keys.offset = shown.offset;
  keys.view_height = shown.viewport.height();
}

void validation_input_tip(tk::Ui& ui, const model::Validation& v) {
  ui.expand_to_include(Rect::from_min_size(ui.cursor(), {220, 0}));
  if (!v.input_title.empty()) bold_label(ui, v.input_title);
  if (!v.input_message.empty()) ui.label_wrapped(v.input_message);
}

void note_tip(tk::Ui& ui, const model::Comment& note) {
  ui.expand_to_include(Rect::from_min_size(ui.cursor(), {240, 0}));
  bold_label(ui, note.author + ":");
  ui.label_wrapped(note.text);
  // Replies follow the note's own text in stored order, each under its own separator.
  for (const auto& [author, text] : note.replies) {
    ui.separator();
    ui.label_wrapped(author + ": " + text);
  }
}

}  // namespace ui::grid
