#pragma once

// The rows of the function list that a category and a search text keep.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace functions {

// The rows ({"category", "name", "description"}) in a category and holding a
// search text in their name or description; both already lower-case, either
// may be absent.
std::vector<nlohmann::json> function_rows_filter(std::span<const nlohmann::json> rows,
                                                 std::optional<std::string_view> category,
                                                 std::optional<std::string_view> search);

}  // namespace functions
