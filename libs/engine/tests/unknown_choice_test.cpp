// A word that names none of a parameter's choices is refused, naming the
// choices, and the workbook stays as it was: read as a default it would do
// something other than what was asked (or nothing) and still count as a
// change.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/workbook.h"

using nlohmann::json;

namespace {

using engine::testing_support::engine_with;
using engine::testing_support::result_or_error;

// Each case gets its own engine, so a command that wrongly edits the workbook fails its own checks
// and cannot disturb the cases after it.
TEST(UnknownChoice, IsRefusedNamingTheChoicesAndChangesNothing) {
  struct Case {
    const char* command;
    json params;
    const char* refusal;  // the start of the message after the command
    const char* choice;   // one choice it names
  };
  // The refused words are near misses, so they pin down how strict the match is. "Right" is
  // refused while "right" is a choice, so letter case counts. "bottomDouble" does not pass for
  // "doubleBottom". "up" is refused by home.insertCells although home.deleteCells takes it, so
  // each command is held to its own list.
  const Case cases[] = {
      {"home.borders", {{"preset", "bottomDouble"}}, "unknown `preset`: bottomDouble (one of ", "doubleBottom"},
      {"home.orientation", {{"angle", "sideways"}}, "unknown `angle`: sideways (one of ", "counterclockwise"},
      {"home.insertCells", {{"shift", "Right"}}, "unknown `shift`: Right (one of ", "right"},
      {"home.insertCells", {{"shift", "up"}}, "unknown `shift`: up (one of ", "entireRow"},
      {"home.deleteCells", {{"shift", "Left"}}, "unknown `shift`: Left (one of ", "left"},
      {"pageLayout.orientation", {{"orientation", "Landscape"}}, "unknown `orientation`: Landscape (one of ",
       "landscape"},
      {"pageLayout.margins", {{"preset", "wider"}}, "unknown `preset`: wider (one of ", "narrow"},
      {"formulas.calculationOptions", {{"mode", "Manual"}}, "unknown `mode`: Manual (one of ", "manual"},
  };
  for (const Case& c : cases) {
    model::Workbook wb = model::new_workbook_model();
    engine::Engine engine = engine_with(std::move(wb));
    // B3 lies below B2 and C2 to its right, so a shift at B2 that was wrongly carried out would
    // have filled cells to move. On an empty sheet it could move nothing and pass unnoticed.
    for (const char* cell : {"B2", "B3", "C2"})
      ASSERT_TRUE(engine::engine_execute(engine, "cell.set", json{{"cell", cell}, {"input", "7"}}));
    engine::Document& doc = engine.documents[engine.active];
    // The three typed cells left the document unsaved. Taking the present workbook as the saved
    // one makes dirty() false here, so the check below can only fail through the command under
    // test.
    doc.saved = doc.workbook;
    const auto before = doc.workbook;
    const size_t undo = doc.undo.size();
    json params = c.params;
    // rfind with position 0 can match only at the start, so this is a prefix test. The home
    // commands are given B2 to work on; the pageLayout and formulas ones run with just the word
    // from the case.
    if (std::string(c.command).rfind("home.", 0) == 0) params["range"] = "B2";
    const json answer = result_or_error(engine, c.command, params);
    // A plain failure and continue let the remaining cases run. An ASSERT would leave the whole
    // test at the first accepted word, and reading "error" below needs the answer to have one.
    if (!(answer.is_object() && answer.contains("error"))) {
      ADD_FAILURE() << c.command << " " << params.dump() << " was accepted: " << answer.dump();
      continue;
    }
    const std::string message = answer["error"].get<std::string>();
    // For the second insertCells case the text looked for is "`home.insertCells`: unknown `shift`:
    // up (one of ". It is searched for, not compared whole, so the list of choices may grow
    // without breaking the test.
    EXPECT_NE(message.find(std::string("`") + c.command + "`: " + c.refusal), std::string::npos) << message;
    EXPECT_NE(message.find(c.choice), std::string::npos) << message;
    // This compares pointers, not contents: even an equal copy published in place of the old
    // workbook would count as a change.
    EXPECT_EQ(doc.workbook, before) << c.command << " changed the workbook";
    EXPECT_FALSE(doc.dirty()) << c.command;
    EXPECT_EQ(doc.undo.size(), undo) << c.command;
  }
}

// The choices the commands document still work.
TEST(UnknownChoice, TheNamedChoicesStillWork) {
  // Besides valid words, the cases cover what a strict check could break: an angle given as the
  // number 30, a shift or orientation left out, and margins given by side with no preset. Success
  // alone is checked here, not what each command did.
  const std::pair<const char*, json> cases[] = {
      {"home.orientation", {{"range", "B2"}, {"angle", "vertical"}}},
      {"home.orientation", {{"range", "B2"}, {"angle", 30}}},
      {"home.insertCells", {{"range", "B2"}, {"shift", "entireColumn"}}},
      {"home.insertCells", {{"range", "B2"}}},
      {"home.deleteCells", {{"range", "B2"}, {"shift", "up"}}},
      {"pageLayout.orientation", {{"orientation", "landscape"}}},
      {"pageLayout.orientation", json::object()},
      {"pageLayout.margins", {{"preset", "wide"}}},
      {"pageLayout.margins", {{"left", 1.5}}},
      {"formulas.calculationOptions", {{"mode", "automaticExceptTables"}}},
  };
  for (const auto& [command, params] : cases) {
    engine::Engine engine = engine_with(model::new_workbook_model());
    const json answer = result_or_error(engine, command, params);
    EXPECT_FALSE(answer.is_object() && answer.contains("error")) << command << " " << params.dump() << " -> "
                                                                  << answer.dump();
  }
}

}  // namespace

// A huge word is quoted by its start and size, so the refusal stays short.
TEST(UnknownChoice, QuotesAHugeWordByItsStart) {
  engine::Engine engine = engine_with(model::new_workbook_model());
  const std::string huge(100'000, 'x');
  const json answer = result_or_error(engine, "home.borders", json{{"range", "B2"}, {"preset", huge}});
  // The answer is cut to 200 characters in the failure text, since an accepted or wrongly quoted
  // word could put 100,000 characters in the log.
  ASSERT_TRUE(answer.is_object() && answer.contains("error")) << answer.dump().substr(0, 200);
  const std::string message = answer["error"].get<std::string>();
  // The word alone is a hundred times over this limit, so the message can pass only if the word
  // was shortened. The next check makes sure the shortening did not cost the list of choices.
  EXPECT_LT(message.size(), 1000u) << message.substr(0, 200);
  EXPECT_NE(message.find("doubleBottom"), std::string::npos) << message;
}
