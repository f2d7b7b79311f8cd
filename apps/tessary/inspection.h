#pragma once

// The JSON views that control clients read: the interface snapshot, the open
// documents and the command entries.

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <string_view>

#include "desktop_state.h"
#include "engine/document.h"
#include "engine/command_lookup.h"

namespace tessary {

nlohmann::json document_list_json(const std::vector<engine::Document>& documents);
nlohmann::json ui_state_json(const desktop::UiState& ui);
// The entries whose id, label or any menu text contains the lower-case search text.
nlohmann::json filter_command_entries(const nlohmann::json& entries, std::string_view search);
nlohmann::json engine_command_entries(const engine::Engine& engine, const nlohmann::json& params);
// What the window shows now: with no grid, editor, dialog, backstage or
// message box drawn yet those members are null.
nlohmann::json inspect_ui(const DesktopState& state, std::array<float, 2> window_size);

}  // namespace tessary
