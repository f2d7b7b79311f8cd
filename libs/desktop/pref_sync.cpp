/*
 * Keeps the last seen copy of each record and saves a record only when it differs; the copy is
 * updated before the save, whatever its outcome.
 */
#include "desktop/pref_sync.h"

#include <utility>

#include "desktop/pref_files.h"

namespace desktop {

PreferenceSync::PreferenceSync(std::string folder, const UiState& ui, const engine::Prefs& prefs)
    : folder_(std::move(folder)), ui_(ui), prefs_(prefs) {}

void PreferenceSync::step(const UiState& ui, const engine::Prefs& prefs) {
  if (!(ui == ui_)) {
    ui_ = ui;
    (void)save_ui_state(folder_, ui_);
  }
  if (!(prefs == prefs_)) {
    prefs_ = prefs;
    (void)save_prefs(folder_, prefs_);
  }
}

}  // namespace desktop
