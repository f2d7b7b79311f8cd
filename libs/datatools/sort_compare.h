#pragma once

// The order of sorted lines: how two lines' key values compare, and the
// stable order of all lines of a block.

#include <compare>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "datatools/sort_keys.h"

namespace datatools {

// Where two texts first differ, the lowercase character sorts first; equal
// when neither or both are lowercase there, or when one text ends first.
std::strong_ordering case_order_tiebreak(std::string_view x, std::string_view y);

// The stable order of `line_count` lines: position i holds the line whose
// content goes to position i.
std::vector<uint32_t> sort_line_order(std::span<const SortKey> keys, std::span<const SortKeyValue> values,
                                      uint32_t line_count, bool match_case);

// The same order for keys that all sort by value (custom lists allowed),
// read from one column of values per key without copying them:
// `columns[key][line]` points to the line's value, null for a blank.
std::vector<uint32_t> sort_line_order_by_values(std::span<const SortKey> keys,
                                                std::span<const std::vector<const core::Value*>> columns,
                                                uint32_t line_count, bool match_case);

}  // namespace datatools
