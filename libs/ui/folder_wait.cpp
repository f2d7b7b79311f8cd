#include "ui/folder_wait.h"

#include <filesystem>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/file/file_write.h"
#include "ui/command_port.h"
#include "ui/gui_state.h"

namespace ui {

namespace {

// The file a save writes: its path, else the active workbook's own file.
std::optional<std::string> save_target(const GuiState& state, std::string_view id,
                                       const nlohmann::json& params) {
  if (auto path = params.find("path"); path != params.end() && path->is_string() && !path->empty())
    return path->get<std::string>();
  if (id != "file.save") return std::nullopt;
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  if (!doc || !doc->path) return std::nullopt;
  return doc->path->string();
}

}  // namespace

bool wait_for_folder(GuiState& state, std::string_view id, const nlohmann::json& params) {
  std::optional<std::string> target = save_target(state, id, params);
  if (!target || engine::folder_lock_free(*target)) return false;
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  const double now = now_ms();
  // Asked again while it waits, the save keeps its first deadline.
  const double deadline = state.folder_wait ? state.folder_wait->deadline_ms : now + kFolderWaitMs;
  state.folder_wait = FolderWait{std::string(id), params, *target, doc ? doc->id : 0, deadline};
  const std::string folder = std::filesystem::path(*target).parent_path().string();
  state.toast = {std::string(kFolderWaitToast) + (folder.empty() ? "." : folder) + "…", now};
  return true;
}

std::optional<FolderWait> folder_wait_due(GuiState& state, double now) {
  if (!state.folder_wait) return std::nullopt;
  if (now < state.folder_wait->deadline_ms && !engine::folder_lock_free(state.folder_wait->path))
    return std::nullopt;
  FolderWait wait = std::move(*state.folder_wait);
  state.folder_wait.reset();
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  if (!doc || doc->id != wait.document_id) {
    // Saving whatever workbook is active now would write the wrong one; say
    // that nothing was saved rather than drop the save without a word.
    state.toast = {"Not saved: another workbook became active while " + wait.path +
                       " waited for its folder. Save it again.",
                   now};
    return std::nullopt;
  }
  return wait;
}

}  // namespace ui
