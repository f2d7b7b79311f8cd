#pragma once

// The preference files kept in step with the options while the program runs:
// a changed option reaches its file in the frame that changed it, so a crash
// or a kill loses none.

#include <string>

#include "desktop/ui_state.h"
#include "engine/prefs.h"

namespace desktop {

class PreferenceSync {
 public:
  // `ui` and `prefs` as the files hold them now (what start-up read, or its
  // defaults): nothing is written until one of them changes.
  PreferenceSync(std::string folder, const UiState& ui, const engine::Prefs& prefs);

  // Writes each record that differs from the one last written, replacing its
  // file whole. A write that fails is tried again only after the next change:
  // a disk that refuses it is not asked every frame.
  void step(const UiState& ui, const engine::Prefs& prefs);

 private:
  std::string folder_;
  UiState ui_;
  engine::Prefs prefs_;
};

}  // namespace desktop
