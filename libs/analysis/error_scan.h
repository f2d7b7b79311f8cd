#pragma once

// The cells whose stored value is an error, for Error Checking.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/workbook.h"

namespace analysis {

// The list stops here, so a sheet of errors gives a bounded answer.
inline constexpr size_t kMaxErrorEntries = 10'000;

struct ErrorCell {
  size_t sheet = 0;
  uint32_t row = 0;
  uint32_t col = 0;
  core::CellError error = core::CellError::Null;
  std::optional<std::string> formula;  // "=" and the text; none for a typed error
};

// Sheets in order, hidden ones too; stored cells row by row. Values spilled
// into empty cells are not stored cells and are not listed.
std::vector<ErrorCell> scan_error_cells(const model::Workbook& wb, size_t limit = kMaxErrorEntries);

}  // namespace analysis
