#pragma once

// Work the interface thread hands to short-lived named threads: AutoSave,
// AutoRecover copies and the desktop-theme watcher. Each gets owned data or
// a shared immutable workbook and answers over a one-message channel that
// the frame polls without blocking.

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ui/gui_state.h"

namespace ui {

struct RecentFileTimes;

inline constexpr double kAutoSaveIntervalMs = 2000;

// Receives a finished AutoSave (its thread checks, encodes and writes, as
// a person's save does), then starts the next one when one is due. Answers the seconds until
// it next needs a frame: an edited window left alone still saves on time.
std::optional<double> autosave_step(GuiState& state, double now);
// The start condition's path test: the last five bytes exactly ".xlsx".
bool autosave_path_eligible(const std::string& path);

// Collects finished copies, forgets documents no longer dirty and, once per
// interval, starts a copy of each dirty document whose version has none.
// Answers the seconds until it next needs a frame: the window may be left
// alone, and a copy must not wait for input to be started or written.
std::optional<double> autorecover_step(GuiState& state);

// For each path in order: reads its time, stores it under the lock, then asks
// for a repaint. Clears `scanning` at the end so that another scan may start.
void recent_files_worker(const std::vector<std::string>& paths, RecentFileTimes& times,
                         const std::function<void()>& repaint, std::atomic<bool>& scanning);

// The watcher thread reports "not determined" (2) once and then sleeps.
std::optional<desktop::OneShotReceiver<uint8_t>> start_desktop_theme_watcher();
void install_desktop_theme_receiver(GuiState& state);

}  // namespace ui
