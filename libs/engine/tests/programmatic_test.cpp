/*
 * Checks how commands behave when called by a program, where nobody can answer a dialog.
 * `refuse_file_dialogs` looks at a command's result and the effects it queued: success that only
 * opened a file picker becomes a missing parameter error, while other dialogs and existing errors
 * pass through. `engine_execute_programmatic` is tested on a whole engine and must also leave its
 * effect queue empty.
 */
#include "engine/programmatic.h"

#include <gtest/gtest.h>

#include "engine/engine_error.h"
#include "engine_test_support.h"

namespace engine {
namespace {

UiEffect dialog(std::string id) {
  UiEffect effect;
  effect.kind = UiEffect::Kind::OpenDialog;
  effect.dialog = std::move(id);
  return effect;
}

// The picker decides whether a call is refused, the command id which parameters the message names:
// "open" gives `path` or `base64` for `file.open`, but `path` or `text` for `data.getData`.
TEST(RefuseFileDialogs, FilePickerTurnsSuccessIntoMissingParameter) {
  struct Case {
    std::string id;
    std::string dialog;
    std::string display;  // empty: the outcome passes unchanged
  };
  const Case cases[] = {
      {"file.open", "open", "invalid parameters for `file.open`: missing `path` or `base64`: programmatic calls never open dialogs"},
      {"file.save", "saveAs", "invalid parameters for `file.save`: missing `path`: programmatic calls never open dialogs"},
      {"data.fromTextCsv", "open", "invalid parameters for `data.fromTextCsv`: missing `path` or `text`: programmatic calls never open dialogs"},
      {"data.getData", "open", "invalid parameters for `data.getData`: missing `path` or `text`: programmatic calls never open dialogs"},
      {"home.formatCells", "formatCells", ""},
  };
  for (const Case& c : cases) {
    const UiEffect effects[] = {dialog(c.dialog)};
    CommandResult result = refuse_file_dialogs(c.id, nlohmann::json{{"ok", true}}, effects);
    if (c.display.empty()) {
      EXPECT_TRUE(result) << c.id;
    } else {
      ASSERT_FALSE(result) << c.id;
      EXPECT_EQ(engine_error_display(result.error()), c.display);
    }
  }
}

TEST(RefuseFileDialogs, AFailedCommandKeepsItsOwnError) {
  // The effect alone would cause a refusal, so this shows that the earlier error takes priority.
  const UiEffect effects[] = {dialog("open")};
  CommandResult result = refuse_file_dialogs("file.open", failed_error("disk on fire"), effects);
  ASSERT_FALSE(result);
  EXPECT_EQ(engine_error_display(result.error()), "disk on fire");
}

TEST(EngineExecuteProgrammatic, OtherDialogsAreDroppedAndTheQueueEmptied) {
  Engine engine = testing_support::engine_with_blank();
  CommandResult result = engine_execute_programmatic(engine, "home.formatCells", nlohmann::json::object());
  EXPECT_TRUE(result);
  EXPECT_TRUE(engine.ui_effects.empty());
}

}  // namespace
}  // namespace engine
