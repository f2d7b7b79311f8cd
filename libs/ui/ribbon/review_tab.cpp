/*
 * Lays out the Review tab from left to right and sends each click to a command or a dialog. Most
 * buttons are drawn inside ribbon_control, which greys them out when their target is unavailable,
 * and pass a click to run_ribbon_target, which tells dialogs from commands by the "dialog:"
 * prefix. Whether the comments pane shows and whether the sheet or workbook is protected is read
 * from the engine when needed, with no copy kept here, so labels and actions follow the document.
 */
#include "ui/ribbon/review_tab.h"

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "ui/keymap/shown_shortcuts.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/ribbon/sheet_tab_menu.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// The third field is JSON text that is parsed on a click. New Note opens the same dialog as the
// New Comment button and differs from it in `threaded`, which is false here and true there.
constexpr MenuItem kNotesMenu[] = {
    {"New Note", "dialog:comment", R"({"threaded":false})"},
    {"Show/Hide Note", "review.showNote"},
    {"Show All Notes", "review.showAllNotes"},
    {"-"},
    {"Convert to Comments", "review.convertToComments"},
};

// The Notes button opens a menu and has no target of its own, so its badge is looked up under this
// command.
constexpr std::string_view kNotesKeytip[] = {"review.nextComment"};

// A large button that runs `target` (a command, or "dialog:" and an id) with
// `params`; an empty `keytip` paints no badge.
void review_large_button(const RibbonView& view, tk::Ui& ui, Icon icon, std::string_view label,
                         std::string_view tip, std::string_view target, std::string_view keytip,
                         const Json& params = Json::object()) {
  // `target` decides both whether the button is available and what a click runs, while `keytip`
  // just picks the badge. The button must be drawn into `c`, since that is the row ribbon_control
  // disables.
  ribbon_control(view, ui, target, [&](tk::Ui& c) {
    tk::Response r = large_button(c, icon, 0, label, tip, false);
    if (!keytip.empty()) keytip_badge(view.keytips, c, r, keytip);
    if (r.clicked) run_ribbon_target(view, target, params);
  });
}

// The small form takes neither a key tip nor parameters: it paints no badge and runs its command
// with an empty object.
void review_small_button(const RibbonView& view, tk::Ui& ui, Icon icon, std::string_view label,
                         std::string_view tip, std::string_view command) {
  ribbon_control(view, ui, command, [&](tk::Ui& c) {
    if (gallery_button(c, icon, label, tip, false).clicked) run_ribbon_target(view, command, Json::object());
  });
}

bool comments_pane_shown(const engine::Engine& engine) { return engine.comments_pane_visible; }

}  // namespace

std::span<const MenuItem> notes_menu_items() { return kNotesMenu; }

void notes_menu(const RibbonView& view, tk::Ui& ui) { command_menu_items(view, ui, kNotesMenu); }

void comment_browse_column(const RibbonView& view, tk::Ui& ui) {
  review_small_button(view, ui, Icon::PrevComment, "Previous", "Previous Comment", "review.previousComment");
  review_small_button(view, ui, Icon::NextComment, "Next", "Next Comment", "review.nextComment");
}

void toggle_comments_pane(const RibbonView& view) {
  // Sends the wanted state rather than a bare toggle: with the pane hidden, `on` is true.
  view.commands.run("review.showComments", Json{{"on", !comments_pane_shown(view.engine)}});
  // Reads the state again after the command, so the task pane is closed when the comments pane
  // really shows, and stays if the command did not bring it up or has just hidden it.
  if (comments_pane_shown(view.engine)) view.task_pane.reset();
}

void review_protect_workbook(const RibbonView& view) {
  // Without a document there is nothing to unprotect, and the call falls through to the protect
  // dialog.
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  if (doc && doc->workbook->protected_structure) {
    if (!doc->workbook->structure_password)
      view.commands.run("review.protectWorkbook", Json{{"on", false}});
    else
      view.commands.open_dialog("unprotectWorkbook", Json::object());
    return;
  }
  view.commands.open_dialog("protectWorkbook", Json::object());
}

void review_tab(const RibbonView& view, tk::Ui& ui) {
  review_large_button(view, ui, Icon::Spelling, "Spelling", tip_with_shortcut("Spelling"), "dialog:spelling",
                      "dialog:spelling");
  // The key-tip table has no row for statistics, so this button shows no badge.
  review_large_button(view, ui, Icon::WorkbookStats, "Workbook\nStatistics", "Workbook Statistics",
                      "dialog:statistics", "statistics");
  review_large_button(view, ui, Icon::Accessibility, "Check\nAccessibility", "Check Accessibility",
                      "dialog:accessibility", "dialog:accessibility");
  ribbon_group_separator(ui);

  review_large_button(view, ui, Icon::NewComment, "New\nComment", "New Comment", "dialog:comment",
                      "dialog:comment", Json{{"threaded", true}});
  review_large_button(view, ui, Icon::DeleteComment, "Delete", "Delete Comment", "review.deleteComment",
                      "review.deleteComment");
  // Stacks the two small buttons so that they take one place in the tab's row.
  ui.vertical([&](tk::Ui& column) { comment_browse_column(view, column); });
  ribbon_control(view, ui, "review.showComments", [&](tk::Ui& c) {
    // Read before the click is handled, so the accent frame follows a toggle the next time the tab
    // is drawn.
    const bool shown = comments_pane_shown(view.engine);
    tk::Response r = large_button(c, Icon::ShowComments, 0, "Show\nComments", "Comments pane", false);
    if (shown)
      c.painter().rect_stroke(r.rect.expand(-1), painter::CornerRadii::same(5),
                              {2, ui_palette(c.ctx()).accent});
    if (r.clicked) toggle_comments_pane(view);
  });
  {
    // Not wrapped in ribbon_control, so the menu can be opened even if some of its commands are
    // unavailable; each entry is checked on its own in command_menu_items.
    tk::Response r = large_button(ui, Icon::Note, 0, "Notes", "Notes", true);
    keytip_badge_best(view.keytips, ui, r, kNotesKeytip);
    // The menu opens by a click or, through the third argument, at the moment the typed keys lead
    // to one of its entries.
    dropdown_below(ui, r, keytips_open_menu(view.keytips, ui, r, kNotesMenu),
                   [&](tk::Ui& body) { notes_menu(view, body); });
  }
  ribbon_group_separator(ui);

  // Read once for both the label and the click, so the button opens the dialog that its text
  // names.
  const bool sheet_protected = active_sheet_protected(view.engine);
  // Availability and badge are looked up under the protect dialog in both states, even while the
  // button reads Unprotect.
  ribbon_control(view, ui, "dialog:protectSheet", [&](tk::Ui& c) {
    tk::Response r =
        large_button(c, Icon::ProtectSheet, 0, sheet_protected ? "Unprotect\nSheet" : "Protect\nSheet",
                     "Protect Sheet", false);
    keytip_badge(view.keytips, c, r, "dialog:protectSheet");
    if (r.clicked)
      view.commands.open_dialog(sheet_protected ? "unprotectSheet" : "protectSheet", Json::object());
  });
  // Availability is judged by the command, although a click may open a dialog instead, depending
  // on the workbook's protection.
  ribbon_control(view, ui, "review.protectWorkbook", [&](tk::Ui& c) {
    tk::Response r =
        large_button(c, Icon::ProtectWorkbook, 0, "Protect\nWorkbook", "Protect Workbook structure", false);
    keytip_badge(view.keytips, c, r, "review.protectWorkbook");
    if (r.clicked) review_protect_workbook(view);
  });
  review_large_button(view, ui, Icon::AllowEditRanges, "Allow Edit\nRanges", "Allow Edit Ranges",
                      "dialog:allowEditRanges", "");
}

}  // namespace ui
