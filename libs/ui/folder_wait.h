#pragma once

// A save into a folder another process keeps locked waits for the lock
// across frames, so that the window goes on drawing; once the folder is
// free, or after a few seconds, the save runs (and reports a refusal).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ui {

struct GuiState;

inline constexpr double kFolderWaitMs = 3000;
inline constexpr double kFolderPollSeconds = 0.05;
// How the toast shown meanwhile begins.
inline constexpr std::string_view kFolderWaitToast = "Waiting for another program to unlock the folder ";

struct FolderWait {
  std::string id;  // file.save or file.saveAs
  nlohmann::json params;
  std::string path;  // the file the save writes
  uint64_t document_id = 0;
  double deadline_ms = 0;
};

// When the save `id` would write into a folder whose lock another process
// holds, the save waits (true): it is kept for folder_wait_due, and a toast
// says what it waits for.
bool wait_for_folder(GuiState& state, std::string_view id, const nlohmann::json& params);

// The waiting save, taken, once it should run: its folder is free or its
// time is up. None while it waits on, or when its document is no longer the
// active one (the save is then not run, and a toast says so).
std::optional<FolderWait> folder_wait_due(GuiState& state, double now);

}  // namespace ui
