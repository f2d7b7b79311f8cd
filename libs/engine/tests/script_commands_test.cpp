// Scripts: storing, listing, running and recording command steps.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/stores/hidden_store.h"
#include "engine_test_support.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::engine_with;
using testing_support::engine_with_blank;
using testing_support::error_text;
using testing_support::input_text_at;
using testing_support::result_or_error;
using testing_support::run_ok;

// Builds one step in the shape that `automate.newScript` takes under `commands`. A braced list of
// such steps becomes a JSON array, because nlohmann makes an object of a braced list only when
// each element is itself a pair that starts with a text.
json set_step(const char* cell, const char* input) {
  return {{"command", "cell.set"}, {"params", {{"cell", cell}, {"input", input}}}};
}

TEST(Scripts, ParameterErrors) {
  Engine engine = engine_with_blank();
  struct Case {
    const char* id;
    json params;
    const char* error;
  };
  // Braces decide the JSON type here: `{{"command", "x"}}` is one object, not an array with one
  // step, so that case checks that a bare step is refused. A null `name` counts as missing, while
  // a null `commands` is a wrong type, although leaving `commands` out is allowed.
  const Case cases[] = {
      {"automate.newScript", json::object(), "invalid parameters for `automate.newScript`: missing `name`"},
      {"automate.newScript", {{"name", 5}}, "invalid parameters for `automate.newScript`: `name` must be a text"},
      {"automate.newScript",
       {{"name", "s"}, {"commands", nullptr}},
       "invalid parameters for `automate.newScript`: `commands` must be an array"},
      {"automate.newScript",
       {{"name", "s"}, {"commands", {{"command", "x"}}}},
       "invalid parameters for `automate.newScript`: `commands` must be an array"},
      {"automate.runScript", json::object(), "invalid parameters for `automate.runScript`: missing `name`"},
      {"automate.runScript",
       {{"name", "nope"}},
       "invalid parameters for `automate.runScript`: no such script"},
      {"automate.deleteScript",
       {{"name", nullptr}},
       "invalid parameters for `automate.deleteScript`: missing `name`"},
  };
  // One engine serves all the cases, which works because none of them stores a script.
  for (const Case& c : cases) {
    EXPECT_EQ(result_or_error(engine, c.id, c.params), json({{"error", c.error}})) << c.id << " " << c.params;
  }
}

TEST(Scripts, StoreListReplaceAndDelete) {
  Engine engine = engine_with_blank();
  EXPECT_EQ(run_ok(engine, "automate.allScripts", {}), json::array());
  EXPECT_EQ(run_ok(engine, "automate.newScript", {{"name", "b"}, {"commands", {set_step("A1", "1")}}}),
            json({{"name", "b"}}));
  run_ok(engine, "automate.newScript", {{"name", ""}});  // the empty name is a name; no commands: no steps
  // The name `b` is taken, so this replaces the stored script: its count goes from 1 to 2 and the
  // listing still has one `b`.
  run_ok(engine, "automate.newScript",
         {{"name", "b"}, {"commands", {set_step("A1", "1"), set_step("A2", "2")}}});
  // The empty name comes first although `b` was stored before it, so the listing does not follow
  // the order of storing.
  const json listed = json::parse(R"([{"name": "", "steps": 0}, {"name": "b", "steps": 2}])");
  EXPECT_EQ(run_ok(engine, "automate.allScripts", {}), listed);
  EXPECT_EQ(run_ok(engine, "view.macros", {}), listed);

  // `json()` is null: deleting answers with no value, and a name that was never stored gives the
  // same answer rather than an error.
  EXPECT_EQ(run_ok(engine, "automate.deleteScript", {{"name", "b"}}), json());
  EXPECT_EQ(run_ok(engine, "automate.deleteScript", {{"name", "missing"}}), json());
  EXPECT_EQ(run_ok(engine, "automate.allScripts", {}), json::parse(R"([{"name": "", "steps": 0}])"));
}

TEST(Scripts, DeletingFromAWorkbookWithoutScriptsCreatesAnEmptyStore) {
  Engine engine = engine_with_blank();
  run_ok(engine, "automate.deleteScript", {{"name", "x"}});
  // The whole store sits in one defined name, whose formula is a quoted text of JSON. Deleting
  // writes the store back even when it found nothing to remove. The size is asserted first because
  // `names[0]` of an empty list would be out of bounds.
  const auto& names = *engine.documents[0].workbook->names;
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].name, "_qv_scripts");
  EXPECT_EQ(names[0].formula, "\"{}\"");
}

TEST(Scripts, StoreThatIsNotAnObjectCountsAsEmpty) {
  Engine engine = engine_with_blank();
  // The document gets a changed copy of its workbook instead of an edit in place, so any other
  // holder of the old workbook sees no change.
  auto wb = std::make_shared<model::Workbook>(*engine.documents[0].workbook);
  // Valid JSON of the wrong kind: reading must treat it as no scripts, and the next newScript must
  // put an object in its place instead of failing on the array.
  write_hidden_store(*wb, kScriptStoreKey, json::array({1, 2}));
  engine.documents[0].workbook = wb;
  EXPECT_EQ(run_ok(engine, "automate.allScripts", {}), json::array());
  run_ok(engine, "automate.newScript", {{"name", "s"}});
  EXPECT_EQ(run_ok(engine, "automate.allScripts", {}), json::parse(R"([{"name": "s", "steps": 0}])"));
}

TEST(Scripts, MacroProjectIsListedAfterTheScripts) {
  model::Workbook wb = *engine_with_blank().documents[0].workbook;
  wb.vba_project = std::make_shared<const std::vector<uint8_t>>(1234, uint8_t(7));
  Engine engine = engine_with(std::move(wb));
  run_ok(engine, "automate.newScript", {{"name", "s"}});
  // The raw string needs the `~` delimiter, because `(VBA)"` contains `)"`, which would end a
  // plain one. The project entry stands after `s` although `(` sorts before letters, so it is
  // added behind the scripts and not sorted in. Its `size` is the byte count set above.
  EXPECT_EQ(run_ok(engine, "automate.allScripts", {}), json::parse(R"~([
    {"name": "s", "steps": 0},
    {"executed": false, "kind": "vba", "name": "(VBA)", "size": 1234, "steps": 0}])~"));
}

TEST(Scripts, RunSkipsScriptCommandsAndRunsStepsWithoutParams) {
  Engine engine = engine_with_blank();
  const json steps = {set_step("A1", "5"),
                      {{"command", "automate.runScript"}, {"params", {{"name", "s"}}}},
                      {{"command", "view.formulaBar"}},  // no params: an empty object
                      set_step("A2", "=A1*2")};
  run_ok(engine, "automate.newScript", {{"name", "s"}, {"commands", steps}});
  // Four steps are stored and 3 are counted: the `automate.runScript` step is passed over without
  // an error. It names the script being run, so carrying it out would start the same script again
  // without end.
  EXPECT_EQ(run_ok(engine, "automate.runScript", {{"name", "s"}}), json({{"ran", 3}}));
  EXPECT_EQ(input_text_at(engine, 0, "A1"), "5");
  // The helper gives the input as typed, so the formula is expected here and not its value 10.
  EXPECT_EQ(input_text_at(engine, 0, "A2"), "=A1*2");
}

TEST(Scripts, FailingStepStopsTheRunAndKeepsEarlierSteps) {
  struct Case {
    json bad_step;
    const char* error;
  };
  // A `command` that is a number is read as an empty name, hence the empty backquotes. The last
  // case leaves `error` empty, so only the failure counts and not its wording. All three scripts
  // can be stored; a bad step is found when the script runs.
  const Case cases[] = {
      {{{"command", 7}}, "unknown command ``"},
      {{{"command", "no.such"}}, "unknown command `no.such`"},
      {{{"command", "cell.set"}, {"params", {{"input", "x"}, {"cell", "not a cell"}}}}, ""},
  };
  for (const Case& c : cases) {
    Engine engine = engine_with_blank();
    run_ok(engine, "automate.newScript",
           {{"name", "s"}, {"commands", {set_step("A1", "1"), c.bad_step, set_step("A3", "3")}}});
    const CommandResult r = engine_execute(engine, "automate.runScript", {{"name", "s"}});
    ASSERT_FALSE(r.ok()) << c.bad_step;
    if (*c.error) {
      EXPECT_EQ(error_text(r), c.error);
    }
    // A1 keeps its value, so a failure does not roll the run back; A3 stays empty because the
    // steps after the bad one are not tried.
    EXPECT_EQ(input_text_at(engine, 0, "A1"), "1") << c.bad_step;
    EXPECT_EQ(input_text_at(engine, 0, "A3"), "") << c.bad_step;
  }
}

TEST(Scripts, RunIsOneUndoStepAndItsStepsAreTopLevelJournalEntries) {
  Engine engine = engine_with_blank();
  run_ok(engine, "automate.newScript",
         {{"name", "s"}, {"commands", {set_step("A1", "1"), set_step("A2", "2"), set_step("A3", "3")}}});
  // Both counts are taken after newScript, so they measure the run alone.
  const size_t undo_before = engine.documents[0].undo.size();
  const size_t journal_before = engine.journal.size();
  run_ok(engine, "automate.runScript", {{"name", "s"}});
  EXPECT_EQ(engine.documents[0].undo.size(), undo_before + 1);
  // Three steps plus the run itself make 4 entries, and the run's own entry comes last, after the
  // steps it carried out.
  ASSERT_EQ(engine.journal.size(), journal_before + 4);
  for (size_t i = journal_before; i < journal_before + 3; ++i) {
    EXPECT_EQ(engine.journal[i].id, "cell.set");
    // Recording leaves nested entries out, so the steps of a run must not be marked as nested if a
    // recording is to pick them up.
    EXPECT_FALSE(engine.journal[i].nested);
  }
  EXPECT_EQ(engine.journal[journal_before + 3].id, "automate.runScript");

  // A single undo empties all three cells but does not reach back to the earlier newScript.
  run_ok(engine, "edit.undo", {});
  for (const char* cell : {"A1", "A2", "A3"}) EXPECT_EQ(input_text_at(engine, 0, cell), "") << cell;
  EXPECT_EQ(run_ok(engine, "automate.allScripts", {}).size(), 1u);  // the script itself stays
}

TEST(Scripts, RecordedSpellingChangeReplaysOnce) {
  Engine engine = engine_with_blank();
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "teh cat"}});
  // The first call starts a recording and the next one ends and saves it. The steps come from what
  // the journal gained between the two calls.
  EXPECT_EQ(run_ok(engine, "automate.recordActions", {}), json({{"recording", true}}));
  run_ok(engine, "review.changeSpelling", {{"cell", "A1"}, {"word", "teh"}, {"to", "the"}});
  EXPECT_EQ(run_ok(engine, "automate.recordActions", {{"name", "fix"}}),
            json({{"recording", false}, {"saved", "fix"}, {"steps", 1}}));
  EXPECT_EQ(input_text_at(engine, 0, "A1"), "the cat");

  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "teh teh"}});
  EXPECT_EQ(run_ok(engine, "automate.runScript", {{"name", "fix"}}), json({{"ran", 1}}));
  // Replaying the nested cell.set as well would change the second word too.
  EXPECT_EQ(input_text_at(engine, 0, "A1"), "the teh");

  // A recording of the run holds the spelling step once, not its inner edit.
  run_ok(engine, "automate.recordActions", {});
  run_ok(engine, "automate.runScript", {{"name", "fix"}});
  // The run leaves several journal entries: the spelling step, its inner edit and
  // `automate.runScript` itself. Just one of them may become a step.
  const json saved = run_ok(engine, "automate.recordActions", {{"name", "again"}});
  EXPECT_EQ(saved["steps"], 1);
}

TEST(Scripts, RecordingNamesAndStopWithoutRecording) {
  Engine engine = engine_with_blank();
  // `stop` with nothing being recorded is no error, and it does not start a recording as the same
  // command would without it.
  EXPECT_EQ(run_ok(engine, "automate.recordActions", {{"stop", true}}), json({{"recording", false}}));
  for (int i = 0; i < 11; ++i) run_ok(engine, "cell.set", {{"cell", "B1"}, {"input", std::to_string(i)}});
  // The default name is built from the journal position where the recording starts. The refused
  // call below must not move that position, or the name would carry another number than `start`.
  const uint64_t start = engine.journal.end_position();
  // A stop or a name of another type is refused, not taken as none.
  EXPECT_EQ(error_text(engine_execute(engine, "automate.recordActions", {{"stop", "yes"}})),
            "invalid parameters for `automate.recordActions`: `stop` must be true or false");
  EXPECT_FALSE(engine.recording.has_value());
  run_ok(engine, "automate.recordActions", {});
  run_ok(engine, "cell.set", {{"cell", "C1"}, {"input", "x"}});
  EXPECT_EQ(error_text(engine_execute(engine, "automate.recordActions", {{"name", 3}})),
            "invalid parameters for `automate.recordActions`: `name` must be a text");
  // The bad name is refused before the recording ends, so nothing recorded is lost and the next
  // call can still save it.
  ASSERT_TRUE(engine.recording.has_value());
  const json saved = run_ok(engine, "automate.recordActions", json::object());
  EXPECT_EQ(saved, json({{"recording", false}, {"saved", "Script " + std::to_string(start)}, {"steps", 1}}));
}

TEST(Scripts, RecordingTheJournalTrimmedSavesWhatRemainsAndSaysWhatWasLost) {
  Engine engine = engine_with_blank();
  run_ok(engine, "automate.recordActions", {});
  // These entries go straight into the journal, ten more than it keeps, so the oldest are dropped
  // while the recording is still running.
  for (size_t i = 0; i < Journal::kMaxEntries + 10; ++i)
    engine.journal.append("view.formulaBar", json::object());
  const json saved = run_ok(engine, "automate.recordActions", {{"name", "long"}});
  EXPECT_EQ(saved["recording"], false);
  EXPECT_GT(saved["steps"].get<size_t>(), 0u);
  // The recording began at position 0, so the first position still held equals the number of
  // entries lost. Reading it from the journal keeps the test independent of how many entries are
  // dropped at a time.
  EXPECT_EQ(saved["lostEntries"], engine.journal.first_position() - 0);
}

TEST(Scripts, RecordedPasswordStopsTheRunBeforeAnyStep) {
  Engine engine = engine_with_blank();
  run_ok(engine, "automate.recordActions", {});
  // This edit becomes step 1 and the entry appended below step 2, the number that the error names.
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "1"}});
  // A command whose password the journal removes.
  engine.journal.append("view.formulaBar", {{"on", true}, {"sheetPassword", "secret"}});
  run_ok(engine, "automate.recordActions", {{"name", "p"}});
  // A1 is set back to 0, so a step 1 that ran before the refusal would show as 1.
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "0"}});

  const CommandResult r = engine_execute(engine, "automate.runScript", {{"name", "p"}});
  EXPECT_EQ(
      error_text(r),
      "step 2 (`view.formulaBar`) was recorded without its password and cannot be replayed; run it by hand");
  EXPECT_EQ(input_text_at(engine, 0, "A1"), "0");
}

TEST(Scripts, NewScriptRefusesPasswordsAndOverlongScripts) {
  Engine engine = engine_with_blank();
  const json with_password = {{"command", "review.protectSheet"}, {"params", {{"Password", "x"}}}};
  EXPECT_EQ(error_text(engine_execute(engine, "automate.newScript",
                                      {{"name", "s"}, {"commands", {set_step("A1", "1"), with_password}}})),
            "invalid parameters for `automate.newScript`: step 2 holds a password; scripts are saved in the "
            "file as "
            "plain text");
  // The inner braces make an object and the next ones an array, so the key sits in
  // `params.list[0]`, below the top level. The unknown command `x` is no reason for a refusal,
  // since newScript stores unknown commands too.
  const json nested_password = {{"command", "x"}, {"params", {{"list", {{{"openPassword", "y"}}}}}}};
  EXPECT_FALSE(
      engine_execute(engine, "automate.newScript", {{"name", "s"}, {"commands", {nested_password}}}).ok());

  json many = json::array();
  for (int i = 0; i < 200'000; ++i) many.push_back({{"command", "view.formulaBar"}});
  EXPECT_EQ(error_text(engine_execute(engine, "automate.newScript", {{"name", "s"}, {"commands", many}})),
            "invalid parameters for `automate.newScript`: a script holds at most 100000 steps, not 200000");
  // A refused script leaves nothing behind: after three attempts under the name `s` the listing is
  // still empty.
  EXPECT_EQ(run_ok(engine, "automate.allScripts", {}), json::array());
}

TEST(Scripts, FileStepsNeedTheCallersPermission) {
  const json file_steps[] = {
      {{"command", "file.save"}, {"params", {{"path", "/tmp/x.xlsx"}}}},
      {{"command", "file.open"}, {"params", {{"path", "/etc/passwd"}}}},
      {{"command", "data.fromTextCsv"}, {"params", {{"path", "/etc/passwd"}}}},
      {{"command", "data.getData"}, {"params", {{"path", "a.json"}}}},
      {{"command", "insert.picture"}, {"params", {{"path", "a.png"}}}},
      {{"command", "pageLayout.background"}, {"params", {{"path", "a.png"}}}},
  };
  for (const json& step : file_steps) {
    Engine engine = engine_with_blank();
    // Storing a file step needs no permission; the question comes up at run time. Since an
    // ordinary edit stands before it, an empty A1 shows that the whole script is checked before
    // step 1 runs.
    run_ok(engine, "automate.newScript", {{"name", "s"}, {"commands", {set_step("A1", "1"), step}}});
    const std::string expected =
        "step 2 (`" + step["command"].get<std::string>() +
        "`) reads or writes a file; run the script with `allowFiles: true` to let it";
    EXPECT_EQ(error_text(engine_execute(engine, "automate.runScript", {{"name", "s"}})), expected);
    EXPECT_EQ(input_text_at(engine, 0, "A1"), "") << "nothing runs before the refusal";
  }
  // Text given inline touches no file.
  Engine engine = engine_with_blank();
  run_ok(engine, "automate.newScript",
         {{"name", "s"}, {"commands", {{{"command", "view.formulaBar"}}, {{"command", "file.properties"}}}}});
  // Neither step carries a `path`, yet the script is refused without the flag and runs with it.
  EXPECT_FALSE(engine_execute(engine, "automate.runScript", {{"name", "s"}}).ok());
  EXPECT_TRUE(engine_execute(engine, "automate.runScript", {{"name", "s"}, {"allowFiles", true}}).ok());
}

}  // namespace
}  // namespace engine
