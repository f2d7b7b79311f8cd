/*
 * Builds the row, column and cell menus as plain lists of labels and commands, then draws them and
 * runs what is clicked. The two menu functions at the end rebuild their list on each call from the
 * engine's copy mark and the active document's id, and menu_body passes a clicked row's command to
 * run_context_menu_item. Labels stay in English inside the lists, because insert_after finds its
 * place by label; they are translated as each row is drawn.
 */
#include "ui/grid/context_menus.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "ui/shown_error.h"
#include "ui/theme/language.h"

namespace ui::grid {
namespace {

// Exactly one of whole rows or whole columns: the whole sheet is neither.
bool covers_whole_lines(const core::RangeRef& r) {
  // Rows and columns count from 0. Column C selected whole runs from row 0 to kRowLimit - 1 with
  // start column 2, so only whole_columns is true and the result is true; B2:C3 sets neither flag
  // and gives false.
  const bool whole_columns = r.start.row == 0 && r.end.row == kRowLimit - 1;
  const bool whole_rows = r.start.col == 0 && r.end.col == kColumnLimit - 1;
  return whole_columns != whole_rows;
}

// Puts the extra item right after the first item with exactly this label. When there is no extra
// item or no such label, the list stays as it is.
void insert_after(std::vector<ContextMenuItem>& items, std::string_view label,
                  const std::optional<ContextMenuItem>& extra) {
  if (!extra) return;
  auto at =
      std::find_if(items.begin(), items.end(), [&](const ContextMenuItem& i) { return i.label == label; });
  if (at != items.end()) items.insert(at + 1, *extra);
}

// close is only ever set to true here, so the caller has to clear it before the menu opens again.
void menu_body(tk::Ui& ui, GridHost& host, const std::vector<ContextMenuItem>& items, float width,
               bool& close) {
  tk::Context& ctx = ui.ctx();
  const Language language = current_language(ctx).value_or(Language::en);
  const painter::FontKey font{12.5f, painter::FontFamily::named("ui")};
  // Claims the full width first, so the menu is as wide as asked although each row is allocated 10
  // less.
  ui.expand_to_include(Rect::from_min_size(ui.cursor(), {width, 0}));
  for (const ContextMenuItem& item : items) {
    if (item.label == "-") {
      ui.separator();
      continue;
    }
    tk::Response r = ui.allocate_response({width - 10, 20}, tk::Sense::click_only());
    if (r.hovered) ui.painter().rect_filled(r.rect, {}, ui.style().visuals.selection.bg_fill);
    ui.painter().text({r.rect.min.x + 8, r.rect.center().y}, tk::Align2::left_center(),
                      std::string(tr(language, item.label)), font, ui.style().visuals.text_color());
    // The rows after a clicked one are still drawn in this pass. The items are a list built for
    // this call, so a command that changes the copy mark does not alter the list being walked.
    if (r.clicked) {
      close = true;
      run_context_menu_item(host, item.command);
    }
  }
}

}  // namespace

// Cells cut in the active document can be inserted only as whole rows or columns; a mark cut in
// another document is treated like a copy. With B2:C3 cut in document 7, the menu gets no item
// while 7 is active, but "Insert Copied Cells…" while 8 is.
std::optional<ContextMenuItem> insert_copied_item(const std::optional<engine::CopiedRange>& mark,
                                                  uint64_t active_document) {
  if (!mark) return std::nullopt;
  // The lines as selected: the copied block itself is cut to the used range.
  const bool whole = covers_whole_lines(mark->source_range);
  if (mark->cut && mark->document_id == active_document) {
    if (whole) return ContextMenuItem{"Insert Cut Cells", "home.insertCopiedCells"};
    return std::nullopt;
  }
  if (whole) return ContextMenuItem{"Insert Copied Cells", "home.insertCopiedCells"};
  // A block that is not whole lines uses a "ui:" command, which needs the host's menu runner,
  // while whole lines go through a plain engine command.
  return ContextMenuItem{"Insert Copied Cells\u2026", "ui:insertPaste"};
}

std::vector<ContextMenuItem> header_menu_items(bool rows, const std::optional<engine::CopiedRange>& mark,
                                               uint64_t active_document) {
  std::vector<ContextMenuItem> items{
      {"Cut", "edit.cut"}, {"Copy", "edit.copy"}, {"Paste", "edit.paste"}, {"-", ""}};
  if (rows) {
    items.insert(items.end(), {{"Insert", "home.insertRows"},
                               {"Delete", "home.deleteRows"},
                               {"Clear Contents", "edit.clearContents"},
                               {"-", ""},
                               {"Row Height\u2026", "ui:rowHeight"},
                               {"AutoFit Row Height", "home.autofitRowHeight"},
                               {"Hide", "home.hideRows"},
                               {"Unhide", "home.unhideRows"},
                               {"Group", "data.group"}});
  } else {
    items.insert(items.end(), {{"Insert", "home.insertColumns"},
                               {"Delete", "home.deleteColumns"},
                               {"Clear Contents", "edit.clearContents"},
                               {"-", ""},
                               {"Column Width\u2026", "ui:columnWidth"},
                               {"AutoFit Column Width", "home.autofitColumnWidth"},
                               {"Hide", "home.hideColumns"},
                               {"Unhide", "home.unhideColumns"},
                               {"Sort A to Z", "data.sortAscending"},
                               {"Group", "data.group"}});
  }
  // Both branches name their item "Insert", so one call serves rows and columns, and the extra
  // item lands between "Insert" and "Delete".
  insert_after(items, "Insert", insert_copied_item(mark, active_document));
  return items;
}

std::vector<ContextMenuItem> cell_menu_items(const std::optional<engine::CopiedRange>& mark,
                                             uint64_t active_document) {
  std::vector<ContextMenuItem> items{{"Cut", "edit.cut"},
                                     {"Copy", "edit.copy"},
                                     {"Paste", "edit.paste"},
                                     {"Paste Special\u2026", "ui:pasteSpecial"},
                                     {"-", ""},
                                     {"Insert\u2026", "ui:insertCells"},
                                     {"Delete\u2026", "ui:deleteCells"},
                                     {"Clear Contents", "edit.clearContents"},
                                     {"-", ""},
                                     {"Filter by Selected Cell's Value", "ui:filterValue"},
                                     {"Sort A to Z", "data.sortAscending"},
                                     {"Sort Z to A", "data.sortDescending"},
                                     {"-", ""},
                                     {"New Comment", "ui:newComment"},
                                     {"New Note", "ui:newNote"},
                                     {"-", ""},
                                     {"Format Cells\u2026", "ui:formatCells"},
                                     {"Pick From Drop-down List\u2026", "ui:pickList"},
                                     {"Define Name\u2026", "ui:defineName"},
                                     {"Link\u2026", "ui:insertLink"}};
  // The label here ends in an ellipsis, unlike the one in the header menus. Searching for plain
  // "Insert" would find nothing, and the extra item would be left out without any sign.
  insert_after(items, "Insert\u2026", insert_copied_item(mark, active_document));
  return items;
}

// A host with a menu runner gets every non-empty command, engine commands included; the code below
// it serves hosts without one.
void run_context_menu_item(GridHost& host, const std::string& command) {
  if (command.empty()) return;
  if (host.menu_command) return host.menu_command(command);
  // Without a desktop around the grid the clipboard and dialogs are not
  // there; the engine's own commands still run.
  if (command.rfind("ui:", 0) == 0) return;
  // Commands started from a menu carry no arguments, hence the empty object. An error is shown
  // only if the host supplies a message box slot.
  auto done = grid_dispatch(host, command, nlohmann::json::object());
  if (!done && host.message_box)
    *host.message_box = std::make_pair(std::string("Varnell"), shown_error_text(done.error()));
}

void header_context_menu(tk::Ui& ui, GridHost& host, bool rows, bool& close) {
  // With no active document the id passed on is 0, which is compared with the mark's document id
  // like any other.
  const engine::Document* doc = engine::active_document_or_null(host.engine);
  menu_body(ui, host, header_menu_items(rows, host.engine.clipboard, doc ? doc->id : 0), 190, close);
}

void cell_context_menu(tk::Ui& ui, GridHost& host, bool& close) {
  const engine::Document* doc = engine::active_document_or_null(host.engine);
  menu_body(ui, host, cell_menu_items(host.engine.clipboard, doc ? doc->id : 0), 200, close);
}

}  // namespace ui::grid
