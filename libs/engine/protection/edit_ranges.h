#pragma once

// The titled ranges that stay editable on a protected sheet: titles, the
// JSON list the command answers with, and lookups by title.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "model/protection.h"

namespace protection {

// (sheet name, range title) pairs a document has unlocked, compared exactly.
using UnlockedPair = std::pair<std::string, std::string>;

// Ranges in A1 form joined by "," without spaces.
std::string selection_ranges_text(std::span<const core::RangeRef> ranges);

bool same_title(std::string_view a, std::string_view b);

// "Range" and the first counter from `counter` on that no title uses.
std::string unique_edit_range_title(size_t counter, std::span<const model::EditRange> entries);

// The first entry titled `title` (case folded), or none.
std::optional<size_t> find_edit_range_by_title(std::span<const model::EditRange> entries,
                                               std::string_view title);

// The first entry other than `skip` titled `title`, or none.
std::optional<size_t> next_edit_range_with_title(std::span<const model::EditRange> entries, size_t skip,
                                                 std::string_view title);

// {"title", "range", "password", "unlocked"} per entry, in list order.
nlohmann::json edit_ranges_json(std::string_view sheet_name, std::span<const model::EditRange> entries,
                                std::span<const UnlockedPair> unlocked);

}  // namespace protection
