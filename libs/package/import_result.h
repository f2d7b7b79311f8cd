#pragma once

// What every workbook reader gives: the workbook and the notices of what
// could not be carried over.

#include <string>
#include <vector>

#include "model/workbook.h"

namespace package {

struct ImportResult {
  model::Workbook workbook;
  std::vector<std::string> notices;  // in the order first pushed, each once
  // Sheets whose content was not read whole (a damaged or unreadable part):
  // what the workbook holds of them is not what the file holds.
  std::vector<std::string> unread_sheets{};
};

}  // namespace package
