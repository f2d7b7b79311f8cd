#include "ui/ribbon/review_tab.h"

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "ui/command_routing.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/ribbon/sheet_tab_menu.h"
#include "ui/theme/palette.h"
#include "ui/ui_effects.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

constexpr MenuItem kNotesMenu[] = {
    {"New Note", "dialog:comment", R"({"threaded":false})"},
    {"Show/Hide Note", "review.showNote"},
    {"Show All Notes", "review.showAllNotes"},
    {"-"},
    {"Convert to Comments", "review.convertToComments"},
};

constexpr std::string_view kNotesKeytip[] = {"review.nextComment"};

// A large button that runs `target` (a command, or "dialog:" and an id) with
// `params`; an empty `keytip` paints no badge.
void review_large_button(GuiState& state, tk::Ui& ui, Icon icon, std::string_view label, std::string_view tip,
                         std::string_view target, std::string_view keytip,
                         const Json& params = Json::object()) {
  ribbon_control(state, ui, target, [&](tk::Ui& c) {
    tk::Response r = large_button(c, icon, 0, label, tip, false);
    if (!keytip.empty()) keytip_badge(state.keytips, c, r, keytip);
    if (r.clicked) run_ribbon_target(state, target, params);
  });
}

void review_small_button(GuiState& state, tk::Ui& ui, Icon icon, std::string_view label, std::string_view tip,
                         std::string_view command) {
  ribbon_control(state, ui, command, [&](tk::Ui& c) {
    if (gallery_button(c, icon, label, tip, false).clicked) run_ribbon_target(state, command, Json::object());
  });
}

bool comments_pane_shown(const GuiState& state) { return state.engine.comments_pane_visible; }

}  // namespace

std::span<const MenuItem> notes_menu_items() { return kNotesMenu; }

void notes_menu(GuiState& state, tk::Ui& ui) { command_menu_items(state, ui, kNotesMenu); }

void comment_browse_column(GuiState& state, tk::Ui& ui) {
  review_small_button(state, ui, Icon::PrevComment, "Previous", "Previous Comment", "review.previousComment");
  review_small_button(state, ui, Icon::NextComment, "Next", "Next Comment", "review.nextComment");
}

void toggle_comments_pane(GuiState& state) {
  run_command(state, "review.showComments", Json{{"on", !comments_pane_shown(state)}});
  if (comments_pane_shown(state)) state.task_pane.reset();
}

void review_protect_workbook(GuiState& state) {
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  if (doc && doc->workbook->protected_structure) {
    if (!doc->workbook->structure_password)
      run_command(state, "review.protectWorkbook", Json{{"on", false}});
    else
      open_dialog(state, "unprotectWorkbook", Json::object());
    return;
  }
  open_dialog(state, "protectWorkbook", Json::object());
}

void review_tab(GuiState& state, tk::Ui& ui) {
  review_large_button(state, ui, Icon::Spelling, "Spelling", "Spelling (F7)", "dialog:spelling",
                      "dialog:spelling");
  // The key-tip table has no row for statistics, so this button shows no badge.
  review_large_button(state, ui, Icon::WorkbookStats, "Workbook\nStatistics", "Workbook Statistics",
                      "dialog:statistics", "statistics");
  review_large_button(state, ui, Icon::Accessibility, "Check\nAccessibility", "Check Accessibility",
                      "dialog:accessibility", "dialog:accessibility");
  ribbon_group_separator(ui);

  review_large_button(state, ui, Icon::NewComment, "New\nComment", "New Comment", "dialog:comment",
                      "dialog:comment", Json{{"threaded", true}});
  review_large_button(state, ui, Icon::DeleteComment, "Delete", "Delete Comment", "review.deleteComment",
                      "review.deleteComment");
  ui.vertical([&](tk::Ui& column) { comment_browse_column(state, column); });
  ribbon_control(state, ui, "review.showComments", [&](tk::Ui& c) {
    const bool shown = comments_pane_shown(state);
    tk::Response r = large_button(c, Icon::ShowComments, 0, "Show\nComments", "Comments pane", false);
    if (shown)
      c.painter().rect_stroke(r.rect.expand(-1), painter::CornerRadii::same(5),
                              {2, ui_palette(c.ctx()).accent});
    if (r.clicked) toggle_comments_pane(state);
  });
  {
    tk::Response r = large_button(ui, Icon::Note, 0, "Notes", "Notes", true);
    keytip_badge_best(state.keytips, ui, r, kNotesKeytip);
    dropdown_below(ui, r, false, [&](tk::Ui& body) { notes_menu(state, body); });
  }
  ribbon_group_separator(ui);

  const bool sheet_protected = active_sheet_protected(state);
  ribbon_control(state, ui, "dialog:protectSheet", [&](tk::Ui& c) {
    tk::Response r =
        large_button(c, Icon::ProtectSheet, 0, sheet_protected ? "Unprotect\nSheet" : "Protect\nSheet",
                     "Protect Sheet", false);
    keytip_badge(state.keytips, c, r, "dialog:protectSheet");
    if (r.clicked) open_dialog(state, sheet_protected ? "unprotectSheet" : "protectSheet", Json::object());
  });
  ribbon_control(state, ui, "review.protectWorkbook", [&](tk::Ui& c) {
    tk::Response r =
        large_button(c, Icon::ProtectWorkbook, 0, "Protect\nWorkbook", "Protect Workbook structure", false);
    keytip_badge(state.keytips, c, r, "review.protectWorkbook");
    if (r.clicked) review_protect_workbook(state);
  });
  review_large_button(state, ui, Icon::AllowEditRanges, "Allow Edit\nRanges", "Allow Edit Ranges",
                      "dialog:allowEditRanges", "");
}

}  // namespace ui
