// Recorded script steps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/journal_steps.h"

namespace {

// A recording must not contain the commands that manage scripts, so both automate entries are
// dropped and two steps remain.
TEST(RecordedScriptSteps, LeavesOutScriptCommands) {
  engine::Journal journal;
  journal.append("cell.set", {{"cell", "Z1"}, {"value", 0}});  // before the recording
  journal.append("automate.recordActions", {{"start", true}});
  journal.append("edit.copy", {{"range", "A1:B2"}});
  // The password must not reach the stored script. It is taken out of the parameters, and
  // passwordRemoved marks the step as changed.
  journal.append("cell.set", {{"cell", "C3"}, {"value", 5}, {"password", "secret"}});
  journal.append("automate.newScript", {{"name", "x"}});
  // Entries before this index are ignored, so the edit of Z1 at index 0 is no part of the
  // recording.
  const size_t first = 1;

  const nlohmann::json steps = engine::recorded_script_steps(journal, first);
  const nlohmann::json expected = nlohmann::json::parse(R"([
    {"command": "edit.copy", "params": {"range": "A1:B2"}},
    {"command": "cell.set", "params": {"cell": "C3", "value": 5}, "passwordRemoved": true}
  ])");
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(steps[0].begin().key(), "command");  // keys in byte order
  EXPECT_EQ(engine::recorded_script_steps(journal, journal.size()), nlohmann::json::array());
  // A start past the five entries gives an empty list, the same as a start right at the end.
  EXPECT_EQ(engine::recorded_script_steps(journal, 99), nlohmann::json::array());
}

TEST(RecordedScriptSteps, LeavesOutCommandsRunByAnotherCommand) {
  engine::Journal journal;
  // The inner command is journalled before the one that ran it. Keeping both would make a replay
  // write the cell twice, so the nested entry is skipped.
  journal.append("cell.set", {{"cell", "A1"}, {"input", "the"}}, /*nested=*/true);
  journal.append("review.changeSpelling", {{"cell", "A1"}, {"word", "teh"}, {"to", "the"}});
  journal.append("edit.copy", {{"range", "A1"}});
  const nlohmann::json steps = engine::recorded_script_steps(journal, 0);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0]["command"], "review.changeSpelling");
  EXPECT_EQ(steps[1]["command"], "edit.copy");
  EXPECT_TRUE(journal[0].nested);
  EXPECT_FALSE(journal[1].nested);
}

}  // namespace
