#pragma once

// The list of recently opened workbooks on the File screen, with the age
// of each file read by a background scan so that a slow or missing drive
// never holds up a frame.

#include <atomic>
#include <cstddef>
#include <limits>
#include <string>

#include "toolkit/ui.h"
#include "ui/backstage/file_screen_view.h"

namespace ui {

struct Backstage;

inline constexpr size_t kAllRecentRows = std::numeric_limits<size_t>::max();
// The page is at least this wide before it shows the Modified column.
inline constexpr float kRecentModifiedMinWidth = 420;

// "Just now", "{n} min ago" ... "{n} years ago" for an age in seconds;
// a negative or non-finite age counts as 0.
std::string relative_time_text(desktop::Language language, double age_seconds);

// Set while a scan worker runs; at most one runs at a time.
std::atomic<bool>& recent_scan_running();

// Starts a scan of `paths` when the list differs from the one last scanned
// and no scan runs; true when a worker started.
bool start_recent_scan(Backstage& backstage, const std::vector<std::string>& paths);

// Draws the list, at most `row_limit` rows. Sets `close` when a clicked
// workbook became the active document.
void recent_files_page(const FileScreenView& screen, tk::Ui& ui, Backstage& backstage, bool& close,
                       size_t row_limit);

}  // namespace ui
