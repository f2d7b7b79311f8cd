#pragma once

// The control channel's methods on the open dialog: "ui.dialog" opens one,
// "ui.dialog.set" stores a value, "ui.dialog.confirm" runs the OK command,
// "ui.dialog.cancel" closes it. Replies never show a secret's value.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

#include "core/result.h"

namespace ui {

struct GuiState;

// None when `method` is not one of the four.
std::optional<core::Result<nlohmann::json>> run_dialog_method(GuiState& state, std::string_view method,
                                                              const nlohmann::json& params);

}  // namespace ui
