#include "open_in_window.h"

#include "engine/document.h"
#include "ui/backstage/backstage.h"
#include "ui/dialogs/dialog.h"
#include "ui/grid/grid_state.h"
#include "ui/pivot_pane/pivot_pane.h"

namespace tessary {

namespace {

// The texts a dialog's fields hold, at any depth of its values.
void collect_texts(const nlohmann::json& value, std::vector<std::string>& texts) {
  if (value.is_string()) {
    texts.push_back(value.get<std::string>());
  } else if (value.is_object() || value.is_array()) {
    for (const nlohmann::json& member : value) collect_texts(member, texts);
  }
}

}  // namespace

std::optional<engine::OpenInWindow> open_in_window(const DesktopState& state) {
  if (state.dialog && state.dialog->id != state.control.dialog_opened) {
    engine::OpenInWindow open{"dialog", state.dialog->id, state.dialog->title, true};
    collect_texts(state.dialog->values, open.texts);
    return open;
  }
  // The system's file chooser, whose answer (a file to open, save to or
  // insert) the window waits for.
  if (state.pending_pick) return engine::OpenInWindow{"dialog", "filePicker", "File chooser", true};
  // The File screen acts on the workbook it was opened over and shows its
  // active sheet (Info, Print).
  if (state.backstage && !state.control.backstage_opened)
    return engine::OpenInWindow{"panel", "backstage", "File screen", true};
  const ui::grid::PopupState& grid = state.grid.popups;
  if (grid.menu) return engine::OpenInWindow{"menu", "contextMenu", "", true};
  // The filter drop-down follows its own column wherever it moves.
  if (grid.filter) return engine::OpenInWindow{"menu", "filter", "", false};
  if (grid.validation_list) return engine::OpenInWindow{"menu", "list", "", true};
  if (state.control.menu_open) return engine::OpenInWindow{"menu", "", "", true};
  // The field pane stands while the active cell lies on a PivotTable; its
  // ticks and menus act on that report. Where another caller put the cell
  // itself, the pane is that caller's.
  if (ui::current_pivot_name(state.engine) && cursor_place(state.engine) != state.control.cursor_placed)
    return engine::OpenInWindow{"panel", "pivotFields", "PivotTable Fields", true};
  // The panel stays while it offers any recovered document; it acts on no
  // cells.
  if (!state.recovered.empty())
    return engine::OpenInWindow{"panel", "documentRecovery", "Document Recovery", false};
  return std::nullopt;
}

std::optional<CursorPlace> cursor_place(const engine::Engine& engine) {
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc || !doc->workbook) return std::nullopt;
  return CursorPlace{doc->id, doc->workbook->active_sheet, doc->selection.active};
}

}  // namespace tessary
