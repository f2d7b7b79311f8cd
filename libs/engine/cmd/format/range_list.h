#pragma once

// Lists of row or column ranges given as text ("2:5,7:7", "A:C,F:F"), as the
// row and column format commands and the row and column deletions take them.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/engine_error.h"

namespace engine {

enum class RangeAxis : uint8_t { Rows, Cols };

// (first, last) counted from 0.
using LineSpan = std::pair<uint32_t, uint32_t>;

// The rows or columns of one piece: a cell, a cell range, whole columns or
// whole rows (trimmed). A piece that is none of these fails with
// InvalidParams, subject `key`, message "not a range: " and the piece as it
// stood.
Outcome<LineSpan> parse_range_list_item(std::string_view piece, RangeAxis axis, std::string_view key);

// Every piece between commas, in order; the first failing piece is the error.
Outcome<std::vector<LineSpan>> parse_range_list(std::string_view text, RangeAxis axis, std::string_view key);

}  // namespace engine
