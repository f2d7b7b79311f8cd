#pragma once

// Building a dialog by id: the 71 catalogue rows (the forms of the what-if
// and advanced filter commands among them), the ids that open task panes
// instead, and whether a dialog's body is part of this build.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui/dialogs/dialog.h"

namespace ui {

struct DialogView;

// What every row reads from the GUI state at opening.
struct DialogSource {
  const DialogView& view;
  const engine::Document* doc;  // the active document, if any
  std::string selection;        // A1 text of the selection, no sheet
  std::string active_cell;      // A1 text of the active cell
};

// None for an unknown id, a pane id, or a row that gave up (with a message).
std::optional<Dialog> build_dialog(const DialogView& view, std::string_view id, nlohmann::json params);

// False for the ids whose bodies are not part of this build: opening one
// shows a message instead.
bool dialog_is_available(std::string_view id);
inline constexpr std::string_view kDialogUnavailable = "This dialog is not available in this build.";

// Rows by family; each answers false for ids it does not know, and true
// with `out` set (or left empty when the row gives no dialog).
bool build_form_row(DialogSource& src, std::string_view id, const nlohmann::json& params,
                    std::optional<Dialog>& out);
bool build_body_row(DialogSource& src, std::string_view id, const nlohmann::json& params,
                    std::optional<Dialog>& out);

}  // namespace ui
