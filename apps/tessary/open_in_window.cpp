#include "open_in_window.h"

#include "ui/dialogs/dialog.h"
#include "ui/grid/grid_state.h"

namespace tessary {

std::optional<engine::OpenInWindow> open_in_window(const DesktopState& state) {
  if (state.dialog && state.dialog->id != state.control.dialog_opened)
    return engine::OpenInWindow{"dialog", state.dialog->id, state.dialog->title, true};
  const ui::grid::PopupState& grid = state.grid.popups;
  if (grid.menu) return engine::OpenInWindow{"menu", "contextMenu", "", true};
  // The filter drop-down follows its own column wherever it moves.
  if (grid.filter) return engine::OpenInWindow{"menu", "filter", "", false};
  if (grid.validation_list) return engine::OpenInWindow{"menu", "list", "", true};
  if (state.control.menu_open) return engine::OpenInWindow{"menu", "", "", true};
  // The panel stays while it offers any recovered document; it acts on no
  // cells.
  if (!state.recovered.empty())
    return engine::OpenInWindow{"panel", "documentRecovery", "Document Recovery", false};
  return std::nullopt;
}

}  // namespace tessary
