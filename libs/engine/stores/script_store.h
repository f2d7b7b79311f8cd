#pragma once

// Scripts: named lists of command steps kept in the workbook's script store.
// These are the rules about a stored step that do not depend on running it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "model/workbook.h"

namespace engine {

// A run looks at no more steps than this, and no script longer than this is
// stored.
inline constexpr size_t kMaxScriptSteps = 100'000;

// The store as an object; a store of any other kind counts as empty.
nlohmann::json read_script_store(const model::Workbook& workbook);

// {"name", "steps"} per script in name order, then the macro project of a
// macro-enabled file, which is kept but never run.
nlohmann::json list_scripts(const model::Workbook& workbook);

// The command of a step: its `command` when that is a text, else empty
// (which no command has, so running it fails as unknown).
std::string_view script_step_command(const nlohmann::json& step);
// The parameters of a step: its `params`, or null (an empty object) when
// absent.
const nlohmann::json& script_step_params(const nlohmann::json& step);

// Whether the step reads or writes a file named by the script: every file
// command, and the imports and pictures given a `path`. A script can arrive
// inside a file from anyone, so the caller must allow these explicitly.
bool script_step_touches_files(std::string_view command, const nlohmann::json& params);

// Why a step cannot be replayed as recorded, or nothing: `index` counts from
// one for the message.
std::optional<std::string> script_step_refusal(const nlohmann::json& step, size_t index, bool allow_files);

// Why a list of steps cannot be stored, or nothing. Scripts are saved in
// the file as plain text, so no step may hold a password.
std::optional<std::string> script_storage_refusal(const nlohmann::json& steps);

}  // namespace engine
