#include "open_in_window.h"

#include "ui/dialogs/dialog.h"

namespace tessary {

std::optional<engine::OpenInWindow> open_in_window(const DesktopState& state) {
  if (state.dialog) return engine::OpenInWindow{"dialog", state.dialog->id, state.dialog->title};
  if (state.control.menu_open) return engine::OpenInWindow{"menu", "", ""};
  // The panel stays while it offers any recovered document.
  if (!state.recovered.empty()) return engine::OpenInWindow{"panel", "documentRecovery", "Document Recovery"};
  return std::nullopt;
}

}  // namespace tessary
