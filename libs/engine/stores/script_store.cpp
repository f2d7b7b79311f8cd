/*
 * Reads and lists the scripts kept in the workbook's hidden store and decides whether a step may
 * be replayed or a script saved. The step accessors accept malformed JSON and give an empty
 * command or null parameters, which the refusal check builds on. Both refusal functions return the
 * message to show, or nothing when there is no objection.
 */
#include "engine/stores/script_store.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/cmd/file/read_job.h"
#include "engine/journal.h"
#include "engine/journal_steps.h"
#include "engine/stores/hidden_store.h"

namespace engine {

nlohmann::json read_script_store(const model::Workbook& workbook) {
  nlohmann::json store = read_hidden_store(*workbook.names, kScriptStoreKey);
  if (!store.is_object()) return nlohmann::json::object();
  return store;
}

nlohmann::json list_scripts(const model::Workbook& workbook) {
  nlohmann::json list = nlohmann::json::array();
  // The loop's iterators point into this copy, so it has to stay alive in a local.
  const nlohmann::json store = read_script_store(workbook);
  for (auto it = store.begin(); it != store.end(); ++it) {
    list.push_back({{"name", it.key()}, {"steps", it->is_array() ? it->size() : 0}});
  }
  // The macro project comes last as a single entry; "kind" tells it from a script that is also
  // named "(VBA)".
  if (workbook.vba_project) {
    list.push_back({{"executed", false},
                    {"kind", "vba"},
                    {"name", "(VBA)"},
                    {"size", workbook.vba_project->size()},
                    {"steps", 0}});
  }
  return list;
}

// The view points into the step, so it must not outlive it.
std::string_view script_step_command(const nlohmann::json& step) {
  if (!step.is_object()) return {};
  auto it = step.find("command");
  if (it == step.end() || !it->is_string()) return {};
  return it->get_ref<const std::string&>();
}

const nlohmann::json& script_step_params(const nlohmann::json& step) {
  // A static null lets the function return a reference even when there are no parameters.
  static const nlohmann::json kNull;
  if (!step.is_object()) return kNull;
  auto it = step.find("params");
  return it == step.end() ? kNull : *it;
}

bool script_step_touches_files(std::string_view command, const nlohmann::json& params) {
  if (command.starts_with("file.")) return true;
  return command_reads_file(command, params);
}

std::optional<std::string> script_step_refusal(const nlohmann::json& step, size_t index, bool allow_files) {
  const std::string_view command = script_step_command(step);
  // Checked before file access, so allowing files cannot lift this refusal. Only the JSON value
  // true counts, not the text "true".
  if (step.is_object()) {
    auto lost = step.find(kLostPasswordKey);
    if (lost != step.end() && *lost == true) {
      return fmt::format(
          "step {} (`{}`) was recorded without its password and cannot be replayed; run it by hand", index,
          command);
    }
  }
  if (!allow_files && script_step_touches_files(command, script_step_params(step))) {
    return fmt::format(
        "step {} (`{}`) reads or writes a file; run the script with `allowFiles: true` to let it", index,
        command);
  }
  return std::nullopt;
}

// Expects an array, as steps are fetched by number. The message counts from 1, so index 0 is
// reported as step 1.
std::optional<std::string> script_storage_refusal(const nlohmann::json& steps) {
  if (steps.size() > kMaxScriptSteps)
    return fmt::format("a script holds at most {} steps, not {}", kMaxScriptSteps, steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    if (holds_password(steps[i]))
      return fmt::format("step {} holds a password; scripts are saved in the file as plain text", i + 1);
  }
  return std::nullopt;
}

}  // namespace engine
