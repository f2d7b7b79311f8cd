/*
 * Loads and saves the maximized flag of the main window in window.json. Whatever cannot be read as
 * a Boolean counts as maximized, and saving compares against the tracker first and the file
 * second, so that a call per frame seldom touches the disk.
 */
#include "desktop/window_state.h"

#include <nlohmann/json.hpp>

#include "desktop/folders.h"
#include "desktop/pref_files.h"
#include "engine/file/file_write.h"

namespace desktop {

bool window_state_from_text(const std::string& text) {
  // With exceptions switched off, bad text gives a discarded value, which the next line turns into
  // the default.
  nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return true;
  auto it = value.find("maximized");
  if (it == value.end() || !it->is_boolean()) return true;
  return it->get<bool>();
}

bool load_window_state(const std::string& folder_name) {
  std::optional<std::string> text = read_whole_file(config_dir(folder_name) + "/window.json");
  return text ? window_state_from_text(*text) : true;
}

void save_window_state(WindowStateTracker& tracker, std::optional<bool> maximized,
                       std::optional<bool> minimized) {
  if (!maximized || minimized.value_or(false)) return;
  // An empty last_saved equals neither true nor false, so the first report falls through to the
  // comparison with the file.
  if (tracker.last_saved == *maximized) return;
  if (!tracker.last_saved && load_window_state(tracker.folder_name) == *maximized) {
    tracker.last_saved = *maximized;
    return;
  }
  std::string text = *maximized ? "{\"maximized\":true}\n" : "{\"maximized\":false}\n";
  // A failed write is not retried until the flag changes again.
  (void)engine::write_file_atomic(config_dir(tracker.folder_name) + "/window.json", text);
  tracker.last_saved = *maximized;
}

}  // namespace desktop
