#pragma once

// The Data Validation dialog: its starting values from the rule that covers
// the active cell, and its field list, which follows the chosen type.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "ui/dialogs/dialog.h"

namespace ui {

nlohmann::json data_validation_values(const engine::Document* doc);
std::vector<DialogField> data_validation_fields(std::string_view type, std::string_view op);

}  // namespace ui
