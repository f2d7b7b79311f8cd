/*
 * Selects rows of the JSON function list by category, by search text, or by both, keeping their
 * order. Rows of an unexpected shape fail an active filter quietly instead of throwing; with no
 * filter they pass through.
 */
#include "functions/function_list_filter.h"

#include <nlohmann/json.hpp>

#include "core/ascii.h"

namespace functions {

namespace {

// Only the field is lowered here, so a needle with a capital letter finds nothing. An empty needle
// is found in any string field.
bool contains_lowered(const nlohmann::json& field, std::string_view needle) {
  return field.is_string() &&
         core::ascii_to_lower(field.get_ref<const std::string&>()).find(needle) != std::string::npos;
}

}  // namespace

std::vector<nlohmann::json> function_rows_filter(std::span<const nlohmann::json> rows,
                                                 std::optional<std::string_view> category,
                                                 std::optional<std::string_view> search) {
  std::vector<nlohmann::json> out;
  for (const nlohmann::json& row : rows) {
    if (category) {
      auto it = row.is_object() ? row.find("category") : row.end();
      // The category must be equal as a whole, unlike the substring search below: "math" does not
      // keep "MathTrig".
      if (it == row.end() || !it->is_string() ||
          core::ascii_to_lower(it->get_ref<const std::string&>()) != *category) {
        continue;
      }
    }
    if (search) {
      if (!row.is_object()) continue;
      auto name = row.find("name");
      auto description = row.find("description");
      const bool in_name = name != row.end() && contains_lowered(*name, *search);
      const bool in_description = description != row.end() && contains_lowered(*description, *search);
      if (!in_name && !in_description) continue;
    }
    out.push_back(row);
  }
  return out;
}

}  // namespace functions
