/*
 * Runs engine commands for the interface, lists documents with unsaved changes and keeps the
 * recent files, newest first and free of duplicates.
 */
#include "desktop_state.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/programmatic.h"

namespace tessary {

core::Result<nlohmann::json> execute_gui_command(DesktopState& state, std::string_view id,
                                                 nlohmann::json params) {
  engine::CommandResult result = engine::engine_execute_programmatic(state.engine, id, std::move(params));
  if (!result) return core::fail(engine::engine_error_display(result.error()));
  return std::move(result).value();
}

std::vector<std::string> unsaved_document_names(const engine::Engine& engine) {
  std::vector<std::string> names;
  for (const engine::Document& doc : engine.documents)
    if (doc.dirty()) names.push_back(engine::document_display_name(doc));
  return names;
}

void remember_recent(desktop::UiState& ui, const std::string& path) {
  constexpr size_t kMaxRecent = 20;
  // Erasing first moves a known path to the front instead of listing it twice. With 20 other paths
  // stored, the insert makes 21 and the resize drops the last, the oldest.
  std::erase(ui.recent, path);
  ui.recent.insert(ui.recent.begin(), path);
  if (ui.recent.size() > kMaxRecent) ui.recent.resize(kMaxRecent);
}

}  // namespace tessary
