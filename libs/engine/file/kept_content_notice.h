#pragma once

// What a JSON save leaves behind of a workbook read from an XLSX file: the
// package content the model does not hold is kept only for the next XLSX
// save, so a JSON file cannot carry it and the user is told so.

#include <optional>
#include <string>

#include "model/workbook.h"

namespace engine {

// One notice naming the kinds of kept content, or none when there is none.
std::optional<std::string> json_dropped_content_notice(const model::Workbook& workbook);

}  // namespace engine
