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

#include <nlohmann/json_fwd.hpp>

#include "engine/engine_error.h"

namespace engine {

struct Engine;
struct ParamSchema;
struct CommandDef;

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
  const CommandDef* definition = nullptr;
  bool journal = false;
  bool undo = false;

  bool has_shortcut() const { return !shortcut.empty(); }
  std::span<const std::string_view> ribbon_path() const;
};

// The reason given for a command whose handler this build lacks.
inline constexpr std::string_view kNotInThisBuild = "not available in this build";

// The whole catalogue in order; built on the first call, under a one-time
// initialisation that makes concurrent first callers wait.
const std::vector<CommandSpec>& command_catalogue();

// The ids given to more than one definition, or of a definition that
// forwards to a command outside the catalogue; empty in a correct build.
std::vector<std::string_view> binding_errors();

}  // namespace engine
