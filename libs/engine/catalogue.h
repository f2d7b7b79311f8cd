#pragma once

// The command catalogue: one record per command a user can run, in the order
// command listings show them. Each record ties an id to its label, shortcut
// text, ribbon path, parameter documentation, precondition, handler and the
// two flags that tell command execution what to record. The catalogue is
// built once, on first use, and never changes; references to its records
// stay valid for the life of the process.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine_error.h"

namespace engine {

struct Engine;
struct ParamSchema;

using CommandResult = Outcome<nlohmann::json>;
// Nothing when the command can run now, else the reason why not.
using Precondition = std::optional<std::string_view> (*)(const Engine&);
using Handler = CommandResult (*)(Engine&, const nlohmann::json&);

inline constexpr size_t kMaxRibbonDepth = 4;

struct CommandSpec {
  std::string_view shortcut;  // empty: none
  std::string_view id;
  std::string_view label;
  std::array<std::string_view, kMaxRibbonDepth> ribbon;  // unused places empty
  std::string_view params;
  Precondition precondition = nullptr;
  Handler handler = nullptr;            // null: not built into this program yet
  const ParamSchema* schema = nullptr;  // null: the handler alone reads the parameters
  bool journal = false;
  bool undo = false;

  bool has_shortcut() const { return !shortcut.empty(); }
  std::span<const std::string_view> ribbon_path() const;
};

// The reason given for a command whose handler this build lacks.
inline constexpr std::string_view kNotInThisBuild = "not available in this build";

// A handler bound to a catalogue id. Each command family lists its own. A
// handler that only runs another command names it in `forwards_to`, and is
// bound only when that command has a handler of its own.
struct HandlerBinding {
  std::string_view id;
  Handler handler;
  std::string_view forwards_to = {};
};

// The whole catalogue in order; built on the first call, under a one-time
// initialisation that makes concurrent first callers wait.
const std::vector<CommandSpec>& command_catalogue();

// The ids of the bindings that name no catalogue record or a record bound
// twice; empty in a correct build.
std::vector<std::string_view> binding_errors();

}  // namespace engine
