/*
 * Keeps named scripts, which are arrays of command steps, in a hidden store inside the workbook,
 * and saves, lists, deletes, runs and records them. Saving and deleting read the whole store,
 * change one entry and write it back within one edit. Running sends each step through
 * engine_execute, the same entry that recording uses to save its result as a script. Recording
 * itself copies nothing while it is on: it notes a journal position at the start and collects the
 * steps from there when it stops.
 */
#include "engine/cmd/automate/script_commands.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/cmd/command_params.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/journal_steps.h"
#include "engine/params.h"
#include "engine/stores/hidden_store.h"
#include "engine/stores/script_store.h"
#include "engine/transaction.h"

namespace engine {
namespace {

// Marks the steps of one script run as top-level commands for the journal,
// and puts back the mark of any run around it.
class ScriptStepScope {
 public:
  explicit ScriptStepScope(Engine& engine) : engine_(engine), saved_(engine.script_step_depth) {
    // If the mark was 1 and 3 commands are running now, the mark is 3 for these steps and 1 again
    // afterwards.
    engine_.script_step_depth = engine_.running_commands;
  }
  // Runs on each way out of the scope, including the early return when a step fails.
  ~ScriptStepScope() { engine_.script_step_depth = saved_; }
  // A copy would put the saved mark back a second time, at the wrong moment.
  ScriptStepScope(const ScriptStepScope&) = delete;
  ScriptStepScope& operator=(const ScriptStepScope&) = delete;

 private:
  Engine& engine_;
  uint32_t saved_;
};

std::optional<std::string> script_name(const nlohmann::json& params) {
  std::optional<std::string_view> name = params_str(params, "name");
  if (!name) return std::nullopt;
  return std::string(*name);
}

}  // namespace

CommandResult cmd_automate_new_script(Engine& engine, const nlohmann::json& params) {
  constexpr std::string_view kId = "automate.newScript";
  std::optional<std::string> name = script_name(params);
  if (!name) return invalid_params_error(kId, "missing `name`");
  nlohmann::json steps = nlohmann::json::array();
  // A missing list gives an empty script. The list is checked before the edit opens, so a refused
  // one leaves the store untouched.
  if (has_key(params, "commands")) {
    const nlohmann::json& given = params.at("commands");
    if (!given.is_array()) return invalid_params_error(kId, "`commands` must be an array");
    if (std::optional<std::string> refusal = script_storage_refusal(given))
      return invalid_params_error_owned(kId, std::move(*refusal));
    steps = given;
  }
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    if (std::optional<std::string> clash = store_key_clash(ctx.workbook, kScriptStoreKey))
      return failed_error(std::move(*clash));
    nlohmann::json store = read_script_store(ctx.workbook);
    // An existing script of the same name is replaced without a warning. The steps are moved out,
    // so this body relies on being run once.
    store[*name] = std::move(steps);
    write_hidden_store(ctx.workbook, kScriptStoreKey, store);
    return nlohmann::json{{"name", *name}};
  });
}

CommandResult cmd_automate_delete_script(Engine& engine, const nlohmann::json& params) {
  std::optional<std::string> name = script_name(params);
  if (!name) return invalid_params_error("automate.deleteScript", "missing `name`");
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    if (std::optional<std::string> clash = store_key_clash(ctx.workbook, kScriptStoreKey))
      return failed_error(std::move(*clash));
    nlohmann::json store = read_script_store(ctx.workbook);
    // Erasing a name that isn't there does nothing, and the command still succeeds.
    store.erase(*name);
    write_hidden_store(ctx.workbook, kScriptStoreKey, store);
    return nlohmann::json();
  });
}

CommandResult cmd_automate_all_scripts(Engine& engine, const nlohmann::json&) {
  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();
  return list_scripts(*active.value()->workbook);
}

CommandResult cmd_automate_run_script(Engine& engine, const nlohmann::json& params) {
  constexpr std::string_view kId = "automate.runScript";
  std::optional<std::string> name = script_name(params);
  if (!name) return invalid_params_error(kId, "missing `name`");
  const bool allow_files = params_bool(params, "allowFiles").value_or(false);
  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();

  nlohmann::json store = read_script_store(*active.value()->workbook);
  auto found = store.find(*name);
  if (found == store.end() || !found->is_array()) return invalid_params_error(kId, "no such script");
  // The steps are taken from a local copy of the store, so a step that saves or deletes a script
  // can't change the run under way.
  nlohmann::json steps = std::move(*found);
  // Steps past the limit are left out without an error. Both loops use this count, so no step runs
  // that wasn't checked.
  const size_t count = std::min(steps.size(), kMaxScriptSteps);

  // Every step is checked before the first runs, so a refused script changes
  // nothing.
  for (size_t i = 0; i < count; ++i) {
    // Steps that can't be recorded are passed over here and in the loop below; the two tests must
    // stay alike. The step number in a refusal counts from 1 and includes the steps passed over.
    if (!is_recordable_command(script_step_command(steps[i]))) continue;
    if (std::optional<std::string> refusal = script_step_refusal(steps[i], i + 1, allow_files))
      return failed_error(std::move(*refusal));
  }

  // Set only once the checks are through, and kept until the last step has run.
  ScriptStepScope scope(engine);
  uint64_t ran = 0;
  for (size_t i = 0; i < count; ++i) {
    nlohmann::json& step = steps[i];
    const std::string command(script_step_command(step));
    if (!is_recordable_command(command)) continue;
    // Stays null when the step has no parameters of its own.
    nlohmann::json step_params;
    if (step.is_object()) {
      auto it = step.find("params");
      if (it != step.end()) step_params = std::move(*it);
    }
    CommandResult result = engine_execute(engine, command, std::move(step_params));
    // A step that fails while running ends the script with that step's error. The loop itself
    // takes back nothing that earlier steps did.
    if (!result) return std::move(result).error();
    ++ran;
  }
  // Counts the steps that were executed: five steps with one passed over give 4.
  return nlohmann::json{{"ran", ran}};
}

// Works as a switch. When idle, a call starts recording unless `stop` is true; while recording, a
// call ends it and saves the script, with or without `stop`.
CommandResult cmd_automate_record_actions(Engine& engine, const nlohmann::json& params) {
  const bool stop = params.is_object() && params.contains("stop") && params.at("stop") == true;
  if (!engine.recording) {
    if (stop) return nlohmann::json{{"recording", false}};
    // Marks the end of the journal, so only what is entered after this point can become part of
    // the script.
    engine.recording = engine.journal.end_position();
    return nlohmann::json{{"recording", true}};
  }
  const uint64_t start = *engine.recording;
  // Cleared before the save, so recording is over even if saving fails.
  engine.recording.reset();

  // The journal may have dropped its oldest entries since the start: what
  // remains is saved and the loss is said.
  const uint64_t lost = engine.journal.first_position() > start ? engine.journal.first_position() - start : 0;
  nlohmann::json steps = recorded_script_steps(engine.journal, engine.journal.index_of(start));
  // Taken now because the steps are moved away in the call below.
  const size_t count = steps.size();
  // The default name comes from the start position, such as "Script 40".
  std::string name = script_name(params).value_or("Script " + std::to_string(start));

  CommandResult saved = engine_execute(engine, commands::kAutomateNewScript.id,
                                       nlohmann::json{{"name", name}, {"commands", std::move(steps)}});
  if (!saved) return std::move(saved).error();
  nlohmann::json result = {{"recording", false}, {"saved", std::move(name)}, {"steps", count}};
  if (lost > 0) result["lostEntries"] = lost;
  return result;
}

namespace commands {

// Shares its handler with automate.allScripts, so both commands give the same list.
const CommandDef kViewMacros = {
    .id = "view.macros",
    .label = "Macros",
    .ribbon = {"View", "Macros"},
    .doc = R"~({} → scripts)~",
    .handler = cmd_automate_all_scripts,
};

constexpr ParamDef kAutomateRecordActionsParams[] = {
    {.name = "stop", .type = ParamType::Flag},
    {.name = "name", .type = ParamType::TextOnly},
};
// Has no undo flag of its own; the script is saved through automate.newScript, which has one.
const CommandDef kAutomateRecordActions = {
    .id = "automate.recordActions",
    .label = "Record Actions",
    .ribbon = {"Automate", "Scripting Tools"},
    .doc = R"~({stop?: bool, name?: script name when stopping})~",
    .params = kAutomateRecordActionsParams,
    .journal = true,
    .handler = cmd_automate_record_actions,
};

// A step: the command and its parameters, and the mark of a password the
// recording left out. A step that cannot run stops the script when it is
// reached, as a recorded one would.
constexpr ParamDef kScriptStepMembers[] = {
    {.name = "command"},
    {.name = "params"},
    {.name = "passwordRemoved"},
};
constexpr ParamDef kAutomateNewScriptParams[] = {
    {.name = "name", .type = ParamType::TextOnly, .required = true},
    {.name = "commands", .type = ParamType::Array, .required = true, .members = kScriptStepMembers},
};
const CommandDef kAutomateNewScript = {
    .id = "automate.newScript",
    .label = "New Script",
    .ribbon = {"Automate", "Scripting Tools"},
    .doc = R"~({name, commands: [{command, params}] })~",
    .params = kAutomateNewScriptParams,
    .journal = true,
    .undo = true,
    .handler = cmd_automate_new_script,
};

const CommandDef kAutomateAllScripts = {
    .id = "automate.allScripts",
    .label = "All Scripts",
    .ribbon = {"Automate", "Scripting Tools"},
    .doc = R"~({} → saved scripts)~",
    .handler = cmd_automate_all_scripts,
};

// `allowFiles` counts as false when absent and is handed to the check of each step before the run.
constexpr ParamDef kAutomateRunScriptParams[] = {
    {.name = "name", .type = ParamType::TextOnly, .required = true},
    {.name = "allowFiles", .type = ParamType::Flag},
};
const CommandDef kAutomateRunScript = {
    .id = "automate.runScript",
    .label = "Run Script",
    .doc = R"~({name})~",
    .params = kAutomateRunScriptParams,
    .journal = true,
    .undo = true,
    .handler = cmd_automate_run_script,
};

constexpr ParamDef kAutomateDeleteScriptParams[] = {
    {.name = "name", .type = ParamType::TextOnly, .required = true},
};
const CommandDef kAutomateDeleteScript = {
    .id = "automate.deleteScript",
    .label = "Delete Script",
    .doc = R"~({name})~",
    .params = kAutomateDeleteScriptParams,
    .journal = true,
    .undo = true,
    .handler = cmd_automate_delete_script,
};

}  // namespace commands

}  // namespace engine
