#include <array>

#include "functions/function_entry.h"

namespace functions {

std::string_view category_name(FunctionCategory category) {
  static constexpr std::array<std::string_view, kFunctionCategoryCount> kNames = {
      "Financial",   "Logical",     "Text",     "DateTime",      "Lookup", "MathTrig", "Statistical",
      "Engineering", "Information", "Database", "Compatibility", "Web",    "Cube",     "AddIn",
  };
  size_t code = static_cast<size_t>(category);
  return code < kNames.size() ? kNames[code] : std::string_view();
}

}  // namespace functions
