/*
 * Draws two dialog bodies: the question asked before a document with changes is closed, and the
 * start list of new and recent workbooks. Both gather clicks while drawing, pass the choice to the
 * command port and clear `keep_open` to close themselves.
 */
#include <nlohmann/json.hpp>

#include "desktop/ui_state.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "toolkit/link_text.h"
#include "ui/command_routing.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/dialogs/workbook_templates.h"
#include "ui/documents.h"
#include "ui/save_changes_answers.h"
#include "ui/theme/language.h"
#include "ui/ui_effects.h"
#include "ui/widgets/dialog_footer.h"

namespace ui {

void save_changes_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& keep_open) {
  Language language = view.settings.language;
  auto title = dialog.values.find("title");
  std::optional<std::string> name;
  if (title != dialog.values.end() && title->is_string()) name = title->get<std::string>();
  ui.label(save_changes_question(language, name));
  ui.add_space(8);
  // Save is the default button: Enter answers with it.
  std::optional<uint8_t> answer;
  // Enter is read before the buttons. Don't Save and Cancel give way to an answer already set, so
  // if two arrive in one frame, Save wins.
  if (dialog_enter_pressed(ui)) answer = kAnswerSave;
  ui.horizontal([&](tk::Ui& row) {
    if (row.button(tr(language, "Save")).clicked) answer = kAnswerSave;
    if (row.button(tr(language, "Don't Save")).clicked && !answer) answer = kAnswerDontSave;
    if (row.button(tr(language, "Cancel")).clicked && !answer) answer = kAnswerCancel;
  });
  if (!answer) return;
  // Records that an answer was given, not which one; the choice itself goes to `confirm_close`.
  dialog.values["answer"] = true;
  keep_open = false;
  uint64_t uid = 0;
  auto given = dialog.values.find("uid");
  // A uid that is missing or not stored as an unsigned number falls back to the active document's
  // id, or to 0 when no document is open.
  if (given != dialog.values.end() && given->is_number_unsigned()) {
    uid = given->get<uint64_t>();
  } else if (const engine::Document* doc = engine::active_document_or_null(view.engine)) {
    uid = doc->id;
  }
  view.commands.confirm_close(uid, *answer);
  ui.ctx().request_repaint();
}

void start_body(tk::Ui& ui, Dialog&, const DialogView& view, bool& keep_open) {
  ui.heading("Start a new workbook");
  new_workbook_list(ui, view, keep_open);
  ui.separator();
  ui.strong("Recent");
  // A copy, so that the loop does not depend on the settings' own list while `open_file` runs.
  std::vector<std::string> recent = view.settings.recent;
  for (const std::string& path : recent) {
    if (tk::link_text(ui, path).clicked) {
      view.commands.open_file(path);
      keep_open = false;
    }
  }
  if (ui.button("Open\xE2\x80\xA6").clicked) {
    view.commands.open_dialog("open", nlohmann::json::object());
    keep_open = false;
  }
}

}  // namespace ui
