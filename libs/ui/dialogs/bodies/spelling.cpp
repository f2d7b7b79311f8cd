/*
 * Walks the user through the misspelled words found when the dialog opened, one at a time.
 * dialog.result holds the issues and dialog.selected the index of the current one; the action
 * buttons raise that index, and the next pass draws the next issue. The picked suggestion is kept
 * in dialog.values, and dialog.cache remembers which issue the grid was last moved to. The check
 * counts as complete once the index reaches the number of issues.
 */
#include <nlohmann/json.hpp>

#include "ui/command_port.h"
#include "ui/command_routing.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/shown_error.h"
#include "ui/theme/palette.h"

namespace ui {

namespace {

using Json = nlohmann::json;

std::string member_text(const Json& object, const char* key) {
  if (!object.is_object()) return {};
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The issue whose cell the grid was last moved to.
struct SpellingShown {
  // Empty at first, so that issue 0 also counts as new and moves the grid.
  std::optional<uint32_t> issue;
};

void spelling_actions_row(tk::Ui& ui, Dialog& dialog, const DialogView& view, const std::string& cell,
                          const std::string& word, const std::string& pick) {
  ui.horizontal([&](tk::Ui& row) {
    if (row.button("Ignore Once").clicked) ++dialog.selected;
    if (row.button("Add to Dictionary").clicked) {
      (void)port_run(view.engine, "review.addToDictionary", Json{{"word", word}});
      ++dialog.selected;
    }
    // Both change buttons write the picked text, so they are offered only once a suggestion has
    // been chosen.
    if (!pick.empty()) {
      if (row.button("Change").clicked) {
        view.commands.run("review.changeSpelling", Json{{"cell", cell}, {"word", word}, {"to", pick}});
        ++dialog.selected;
      }
      if (row.button("Change All").clicked) {
        // No cell is named here: the word itself and "all" tell the command what to replace.
        view.commands.run("review.changeSpelling", Json{{"word", word}, {"to", pick}, {"all", true}});
        ++dialog.selected;
      }
    }
  });
}

}  // namespace

void spelling_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& keep_open) {
  const Json result = dialog.result.value_or(Json());
  if (result.is_object() && result.contains("error") && result["error"].is_string()) {
    ui.label(shown_error_text(result["error"].get<std::string>()));
    return;
  }
  const Json* issues = result.is_object() && result.contains("issues") && result["issues"].is_array()
                           ? &result["issues"]
                           : nullptr;
  size_t count = issues ? issues->size() : 0;
  // Covers a missing result, an empty list and the step past the end: with three issues, the third
  // action makes the index 3. It also guards the element access below.
  if (dialog.selected >= count) {
    ui.label("The spelling check is complete for the entire sheet.");
    if (ui.button("OK").clicked) keep_open = false;
    return;
  }
  // Refers into the local copy of the result, so it stays valid while the buttons run commands.
  const Json& issue = (*issues)[dialog.selected];
  std::string cell = member_text(issue, "cell");
  std::string word = member_text(issue, "word");
  if (!dialog.cache) dialog.cache = std::make_shared<SpellingShown>();
  auto* shown = static_cast<SpellingShown*>(dialog.cache.get());
  // A suggestion belongs to the word it was picked for: kept for the next
  // issue, Change would write it over another word.
  const bool new_issue = shown->issue != dialog.selected;
  std::string pick = new_issue ? std::string() : member_text(dialog.values, "pick");
  ui.label("Not in Dictionary (" + cell + "):");
  ui.colored_label(PaintColor::from_rgb(196, 43, 28), word);
  ui.label("Suggestions:");
  const Json suggestions =
      issue.is_object() && issue.contains("suggestions") && issue["suggestions"].is_array()
          ? issue["suggestions"]
          : Json::array();
  if (suggestions.empty()) ui.label("(No suggestions)");
  ui.ctx().begin_keyed_list();
  for (const Json& s : suggestions) {
    // A suggestion that isn't a string is shown, and picked, as its JSON text.
    std::string text = s.is_string() ? s.get<std::string>() : s.dump();
    if (ui.selectable_label(text == pick, text).clicked) pick = text;
  }
  ui.ctx().end_keyed_list();
  // Written on every pass, so the empty pick of a new issue also replaces the old one in
  // dialog.values.
  dialog.values["pick"] = pick;
  // The grid follows the current issue. Selecting is a journalled command,
  // so it runs once per issue rather than once per frame.
  if (new_issue) {
    // Noted whether or not the command succeeds, so a failed move isn't tried again on the next
    // pass.
    shown->issue = dialog.selected;
    (void)port_run(view.engine, "selection.set", Json{{"cell", cell}});
  }
  spelling_actions_row(ui, dialog, view, cell, word, pick);
}

}  // namespace ui
