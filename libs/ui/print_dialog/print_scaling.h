#pragma once

// What to print or export and how to scale it: the File screen's scope and
// fit choices, their combo boxes, and the arguments object the print,
// preview and PDF export commands read.

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "desktop/ui_state.h"
#include "engine/engine.h"
#include "toolkit/ui.h"
#include "ui/backstage/backstage.h"

namespace ui {

// {"sheets": "all" | "active", "fit": fit, and for the selection scope
// "range": the last selected range}.
nlohmann::json print_args(uint8_t scope, std::string_view fit, const engine::Engine& engine);

// The scope and fit combo boxes ("{id}_scope", "{id}_fit") over
// `print_scope_list` and `print_fit_list`; true in the frame an entry was
// picked in either.
bool page_setup_scaling(tk::Ui& ui, desktop::Language language, Backstage& backstage, std::string_view id);

}  // namespace ui
