#pragma once

// Records turned into the lists that dialogs, the File screen and control
// clients show: command search results, allowed edit ranges, recommended
// charts and printers.

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/command_lookup.h"

namespace ui {

struct CommandSearchHit {
  std::string id;
  std::string label;
  std::string menu_path;  // the ribbon path joined with " › "
  friend bool operator==(const CommandSearchHit&, const CommandSearchHit&) = default;
};

// The enabled records, in the given order, whose label or id contains the
// lower-case query (every enabled record for an empty query), at most `limit`.
std::vector<CommandSearchHit> search_enabled_commands(std::span<const engine::CommandInfo> infos,
                                                      std::string_view lower_query, size_t limit);

// "title: range" with " (password)" or " (password, unlocked)" after it when
// the range has a password.
std::string protected_range_line(const nlohmann::json& range);

// The "type", "subtype" and "label" texts of a recommended chart, each empty
// when absent or not a string.
std::array<std::string, 3> type_subtype_label(const nlohmann::json& entry);

nlohmann::json printer_entry_json(std::string_view name, bool is_default);

}  // namespace ui
