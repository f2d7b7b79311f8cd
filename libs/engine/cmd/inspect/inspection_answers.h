#pragma once

// The JSON answers of commands that describe a sheet and change nothing.
// Objects list their keys in byte order.

#include <nlohmann/json_fwd.hpp>

#include "model/table.h"
#include "model/workbook.h"

namespace engine {

// {"autofilter", "cells", "charts", "comments", "conditionalFormats",
//  "freeze", "images", "merges", "name", "protected", "shapes", "tabColor",
//  "tables", "usedRange", "validations", "visibility", "zoom"}.
nlohmann::json sheet_summary_json(const model::Workbook& wb, const model::Sheet& sheet);

// The sheet's tab colour as "#RRGGBB", theme colours resolved with their
// tint; null for none or the automatic colour.
nlohmann::json tab_color_json(const model::Workbook& wb, const model::Sheet& sheet);

}  // namespace engine
