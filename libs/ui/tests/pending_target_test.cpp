// A pending action's target: what another caller may do before the person
// finishes, and which of it leaves the action free to run.

#include <gtest/gtest.h>

#include <functional>

#include "engine/engine.h"
#include "engine/execution.h"
#include "ui/pending_target.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// A failed command is recorded under its id, but the assertion leaves just this helper. The test
// that called it carries on with the engine as it is.
void run(engine::Engine& engine, std::string_view id, Json params) {
  ASSERT_TRUE(engine::engine_execute(engine, id, std::move(params))) << id;
}

// Both targets are taken first, then `meanwhile` acts as the other caller, and then target_moved
// is asked whether the action may still run. It returns nothing when it may and an error with the
// reason when it may not.
TEST(PendingTarget, RunsOnlyWhileItsWorkbookAndSheetAreWhereTheyWere) {
  struct Case {
    const char* name;
    std::function<void(engine::Engine&)> meanwhile;
    const char* refusal;  // null: the action may run
  };
  // "Data2" sits at index 1 in each case. Inserting a sheet before it keeps the name but shifts it
  // to 2; renaming keeps the index but changes the name. Both are refused, so a sheet target holds
  // only while index and name still agree. Edits and a change of the sheet shown do not count.
  const Case cases[] = {
      {"nothing", [](engine::Engine&) {}, nullptr},
      {"an edit elsewhere",
       [](engine::Engine& e) {
         run(e, "cell.set", {{"cell", "C9"}, {"input", "x"}});
       },
       nullptr},
      {"another sheet shown",
       [](engine::Engine& e) {
         run(e, "sheet.activate", {{"sheet", 0}});
       },
       nullptr},
      {"another workbook active", [](engine::Engine& e) { run(e, "file.new", Json::object()); },
       "Book1 is no longer the active workbook"},
      {"its workbook closed",
       [](engine::Engine& e) {
         run(e, "file.close", {{"force", true}});
       },
       "has been closed"},
      {"a sheet inserted before it",
       [](engine::Engine& e) {
         run(e, "home.insertSheet", {{"before", 0}});
       },
       "the sheet \"Data2\" was moved"},
      {"its sheet renamed",
       [](engine::Engine& e) {
         run(e, "sheet.rename", {{"sheet", 1}, {"name", "X"}});
       },
       "the sheet \"Data2\" was moved"},
  };
  for (const Case& c : cases) {
    engine::Engine engine = engine::engine_new();
    engine::create_blank_document(engine);
    run(engine, "home.insertSheet", Json::object());
    run(engine, "sheet.rename", {{"sheet", 1}, {"name", "Data2"}});
    const std::optional<PendingTarget> workbook = active_workbook_target(engine);
    const std::optional<PendingTarget> sheet = active_sheet_target(engine, 1);
    ASSERT_TRUE(workbook && sheet) << c.name;
    c.meanwhile(engine);
    const std::optional<engine::EngineError> refused = target_moved(engine, *sheet);
    if (!c.refusal) {
      // The message is read only if the check fails, which is when `refused` holds an error.
      EXPECT_FALSE(refused) << c.name << ": " << refused->message;
      continue;
    }
    ASSERT_TRUE(refused) << c.name;
    EXPECT_NE(refused->message.find(c.refusal), std::string::npos) << c.name << ": " << refused->message;
    // The workbook as a whole moves only when it closed or went inactive.
    const bool workbook_left = target_moved(engine, *workbook).has_value();
    // The kind of refusal is told from its wording. "has been closed" does not mention a sheet, so
    // the workbook target must be refused too; "the sheet "Data2" was moved" does, so the workbook
    // target must still stand. Rewording these messages can break this check.
    EXPECT_EQ(workbook_left, refused->message.find("sheet") == std::string::npos) << c.name;
  }
}

// A sheet picked from a list shown before another caller rearranged the
// sheets is found by its name; a renamed or deleted one, or one of a
// workbook left meanwhile, is refused.
TEST(PendingTarget, APickedSheetIsFollowedByItsName) {
  // `found` is the index expected afterwards. When it is empty, `refusal` must be given, as it is
  // searched for in the error.
  struct Case {
    const char* name;
    std::function<void(engine::Engine&)> meanwhile;
    std::optional<size_t> found;
    const char* refusal;
  };
  // Three sheets are set up with "Data2" in the middle, so it can move either way: to 2 when sent
  // to the end, and to 0 when the sheet before it is deleted.
  const Case cases[] = {
      {"nothing", [](engine::Engine&) {}, 1, nullptr},
      {"moved to the end",
       [](engine::Engine& e) {
         run(e, "sheet.move", {{"sheet", 1}, {"to", 2}});
       },
       2, nullptr},
      {"a sheet deleted before it",
       [](engine::Engine& e) {
         run(e, "home.deleteSheet", {{"sheet", 0}});
       },
       0, nullptr},
      {"renamed",
       [](engine::Engine& e) {
         run(e, "sheet.rename", {{"sheet", 1}, {"name", "X"}});
       },
       std::nullopt, "the sheet \"Data2\" was renamed or deleted"},
      {"deleted",
       [](engine::Engine& e) {
         run(e, "home.deleteSheet", {{"sheet", 1}});
       },
       std::nullopt, "the sheet \"Data2\" was renamed or deleted"},
      {"another workbook active", [](engine::Engine& e) { run(e, "file.new", Json::object()); }, std::nullopt,
       "Book1 is no longer the active workbook"},
  };
  for (const Case& c : cases) {
    engine::Engine engine = engine::engine_new();
    engine::create_blank_document(engine);
    run(engine, "home.insertSheet", Json::object());
    run(engine, "sheet.rename", {{"sheet", 1}, {"name", "Data2"}});
    run(engine, "home.insertSheet", Json::object());
    // Another sheet is shown while "Data2" is picked, so the target comes from the index passed in
    // and not from the sheet on screen.
    run(engine, "sheet.activate", {{"sheet", 0}});
    const std::optional<PendingTarget> shown = active_sheet_target(engine, 1);
    ASSERT_TRUE(shown) << c.name;
    c.meanwhile(engine);
    // Where target_moved refuses a sheet whose index has changed, this call returns the new index.
    // An action on a picked sheet must use that result and not the index it was picked with.
    const engine::Outcome<size_t> now = sheet_now(engine, *shown);
    if (c.found) {
      ASSERT_TRUE(now) << c.name << ": " << now.error().message;
      EXPECT_EQ(*now, *c.found) << c.name;
      continue;
    }
    ASSERT_FALSE(now) << c.name;
    EXPECT_NE(now.error().message.find(c.refusal), std::string::npos)
        << c.name << ": " << now.error().message;
  }
}

// The part before the first dot does not settle the answer: "file.save" works on the active
// workbook, while "file.open" does not depend on it and must not be held back by a target that has
// moved.
TEST(PendingTarget, OnlyCommandsOnTheActiveWorkbookAreChecked) {
  EXPECT_TRUE(acts_on_active_document("home.formatCells"));
  EXPECT_TRUE(acts_on_active_document("file.save"));
  EXPECT_FALSE(acts_on_active_document("file.open"));
  EXPECT_FALSE(acts_on_active_document("ui.notice.dismiss"));
}

}  // namespace
}  // namespace ui
