/*
 * Converts function category codes to their listing and display names, and either name back to its
 * code. Both tables are indexed by the enum's numeric value, so a new category needs its entry at
 * the same position in each; swapping two entries relabels categories without a compile error.
 */
#include <array>

#include "core/ascii.h"
#include "functions/function_entry.h"

namespace functions {
namespace {

constexpr std::array<std::string_view, kFunctionCategoryCount> kNames = {
    "Financial",   "Logical",     "Text",     "DateTime",      "Lookup", "MathTrig", "Statistical",
    "Engineering", "Information", "Database", "Compatibility", "Web",    "Cube",     "AddIn",
};

constexpr std::array<std::string_view, kFunctionCategoryCount> kDisplayNames = {
    "Financial",     "Logical",     "Text",        "Date & Time", "Lookup & Reference",
    "Math & Trig",   "Statistical", "Engineering", "Information", "Database",
    "Compatibility", "Web",         "Cube",        "Add-in",
};

}  // namespace

std::string_view category_name(FunctionCategory category) {
  size_t code = static_cast<size_t>(category);
  // A value cast from outside the enum, such as 14, yields an empty view instead of reading past
  // the table.
  return code < kNames.size() ? kNames[code] : std::string_view();
}

std::string_view category_display_name(FunctionCategory category) {
  size_t code = static_cast<size_t>(category);
  return code < kDisplayNames.size() ? kDisplayNames[code] : std::string_view();
}

std::optional<FunctionCategory> find_category(std::string_view name) {
  // Either spelling leads to one code: "mathtrig" and "MATH & TRIG" both stop at 5. Names must
  // match in full, with no trimming.
  for (size_t code = 0; code < kNames.size(); ++code)
    if (core::ascii_iequals(name, kNames[code]) || core::ascii_iequals(name, kDisplayNames[code]))
      return static_cast<FunctionCategory>(code);
  return std::nullopt;
}

}  // namespace functions
