#pragma once

// The rows of the Name Manager: every visible name with its current value.

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/workbook.h"

namespace structure {

// {name, refersTo, scope, value, comment} per name not hidden, in list order.
// A sheet-level name is evaluated at A1 of its sheet, a workbook-level one at
// A1 of the active sheet.
std::vector<nlohmann::json> name_manager_entries(const model::Workbook& wb);

}  // namespace structure
