#pragma once

// The HTML flavour of a copy: the copied range as a styled table, so that
// other programs paste formatted cells. Small copies only; anything larger
// travels as plain text alone.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/cell_ref.h"
#include "model/workbook.h"

namespace engine {

// Caps on the table: the plain text of the copy and the HTML itself stay
// within this many bytes, and the range within kHtmlClipboardMaxCells.
inline constexpr size_t kHtmlClipboardMaxBytes = 4'194'304;
inline constexpr uint64_t kHtmlClipboardMaxCells = 10'000;

// None when the plain text is longer than kHtmlClipboardMaxBytes, the range
// (a range above 2,000,000 cells counted as its top-left 2,000 by 1,000
// block) holds more than kHtmlClipboardMaxCells, the sheet index is past the
// sheets, or the HTML would pass kHtmlClipboardMaxBytes. Hidden rows are
// left out; a merged area becomes one cell spanning its visible part.
std::optional<std::string> write_html_clipboard_table(const model::Workbook& wb, size_t sheet_index,
                                                      const core::RangeRef& range, size_t text_bytes);

}  // namespace engine
