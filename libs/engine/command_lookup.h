#pragma once

// Finding a command by id, the shared preconditions, and CommandInfo: the
// description of one catalogue record for the engine's current state, in
// the JSON form every lister of commands hands out.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/catalogue.h"

namespace engine {

struct Engine;

// The record whose id equals `id` byte for byte (case matters, nothing is
// trimmed), or null.
const CommandSpec* find_command(std::string_view id);

// ---- Preconditions -----------------------------------------------------------------
std::optional<std::string_view> always_available(const Engine& engine);
// "no workbook open" when no document is active.
std::optional<std::string_view> needs_workbook(const Engine& engine);
// Also "nothing to undo" / "nothing to redo" on an empty stack.
std::optional<std::string_view> can_undo(const Engine& engine);
std::optional<std::string_view> can_redo(const Engine& engine);
// Also "the clipboard is empty" when nothing was copied or cut.
std::optional<std::string_view> clipboard_has_data(const Engine& engine);
// Also "there are no comments in this workbook" when no sheet has one.
std::optional<std::string_view> has_comments(const Engine& engine);

// Why the command cannot run now: it is not built into this program, or its
// precondition gives a reason. Nothing when it can run.
std::optional<std::string_view> command_unavailable_reason(const CommandSpec& spec, const Engine& engine);

// ---- CommandInfo -----------------------------------------------------------------------
struct CommandInfo {
  std::string id;
  std::string label;
  std::vector<std::string> menu;
  std::optional<std::string> shortcut;
  std::string params;
  bool enabled = true;
  std::optional<std::string> disabled_reason;  // present exactly when not enabled
};

CommandInfo command_info(const CommandSpec& spec, const Engine& engine);
// Keys "disabled_reason" (only with a reason), "enabled", "id", "label",
// "menu", "params", "shortcut" (null when none).
nlohmann::json serialize_command_info(const CommandInfo& info);
// One per catalogue record, in catalogue order.
std::vector<CommandInfo> list_command_infos(const Engine& engine);

// The entries whose id, label or one ribbon segment, with A to Z lower-cased,
// contains the search text, also lower-cased in A to Z. An empty search keeps all.
std::vector<CommandInfo> filter_command_infos(std::vector<CommandInfo> entries, std::string_view search);

}  // namespace engine
