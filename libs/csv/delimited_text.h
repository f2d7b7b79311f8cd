#pragma once

// The used range of one sheet as delimited text (CSV, TSV): one line per
// row ended by CR LF, fields separated by one delimiter character, fields
// quoted only when they must be. The text is refused rather than built past
// a byte limit.

#include <cstdint>
#include <string>

#include "core/result.h"
#include "model/workbook.h"

namespace csv {

// What file exports pass: 512 MiB.
inline constexpr uint64_t kDelimitedTextLimit = 536'870'912;

// `delimiter` is a character from U+0001 to U+00FF; 0 stands for a comma.
// A number under the General format is written with every digit it needs
// to read back; every other position is written as the grid shows it.
core::Result<std::string> sheet_delimited_text(const model::Workbook& workbook, const model::Sheet& sheet,
                                               uint8_t delimiter, uint64_t limit_bytes);

}  // namespace csv
