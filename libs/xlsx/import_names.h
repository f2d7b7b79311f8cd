#pragma once

// Names as a file writes them, made fit for the model: sheet names cleaned
// and made unique, and the print area and print titles kept as defined-name
// text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/cell_ref.h"
#include "model/workbook.h"

namespace xlsx {

inline constexpr size_t kMaxSheetNameChars = 31;

// The first `count` characters, counted by their lead bytes as the sheet
// name limits count them.
std::string_view leading_chars(std::string_view text, size_t count);

// The written name without * / : ? [ \ ], at most 31 characters; "Sheet{p+1}"
// when that is blank; "{first 25 characters} (k)" with the first free k from
// 2 while it equals a sheet of the workbook ignoring ASCII case.
std::string import_sheet_name(const model::Workbook& wb, std::string_view written, size_t position);

// The first comma-separated part of the text, cut after its last "!" and
// stripped of "$", as an A1 range; none when that is empty or no range.
std::optional<core::RangeRef> print_area_from_name_text(std::string_view text);

using LineSpan = std::pair<uint32_t, uint32_t>;  // first and last, from 0
struct PrintTitles {
  std::optional<LineSpan> rows;
  std::optional<LineSpan> cols;
};
// Row spans ("$1:$2") and column spans ("$A:$B") of the comma-separated
// parts; a later part of a kind replaces an earlier one, others are ignored.
PrintTitles print_titles_from_name_text(std::string_view text);

}  // namespace xlsx
