#pragma once

// ui.json and prefs.json: their text form, their strict reading (a file that
// breaks any rule is used not at all), and their place in the data folder.

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "desktop/ui_state.h"
#include "engine/prefs.h"

namespace desktop {

struct LoadedUiState {
  UiState state;
  bool has_number_format = false;  // start-up picks its own region otherwise
};

core::Result<LoadedUiState> parse_ui_state(std::string_view bytes);
core::Result<engine::Prefs> parse_prefs(std::string_view bytes);

// Two-space indented JSON, every member in its fixed order, no final line feed.
std::string ui_state_text(const UiState& state);
std::string prefs_text(const engine::Prefs& prefs);

// Reads "<folder>/<name>". A missing or unreadable file gives none quietly; an
// invalid one is renamed to "<name>.bad" (replacing an older one) with one
// warning, so that the next save does not destroy what the user may want back.
std::optional<LoadedUiState> load_ui_state(const std::string& folder);
std::optional<engine::Prefs> load_prefs(const std::string& folder);

// Creates the folder and replaces the file whole (never half-written); the
// error text on failure.
core::Result<std::string> save_ui_state(const std::string& folder, const UiState& state);
core::Result<std::string> save_prefs(const std::string& folder, const engine::Prefs& prefs);

// Shared by window.json and the preference files.
std::optional<std::string> read_whole_file(const std::string& path);

}  // namespace desktop
