#include "functions/database_field.h"

#include <compare>
#include <string>

#include "core/text_space.h"

namespace functions {

std::optional<size_t> find_database_field(const core::Array& database, std::string_view field) {
  field = core::trim_white_space(field);
  if (database.rows == 0 || database.cols == 0 || database.data.size() < database.cols) return std::nullopt;
  std::string number_text;
  for (size_t col = 0; col < database.cols; ++col) {
    const core::Value& header = database.data[col];
    if (header.is_text()) {
      if (core::compare_text_ci(core::trim_white_space(header.as_text()), field) ==
          std::strong_ordering::equal) {
        return col;
      }
    } else if (header.is_bool()) {
      // A logical header is named by its text, as a criteria header or a
      // field given as text names it.
      if (core::compare_text_ci(header.as_bool() ? "TRUE" : "FALSE", field) == std::strong_ordering::equal)
        return col;
    } else if (header.is_number()) {
      number_text.clear();
      core::append_number_text(number_text, header.as_number());
      if (number_text == field) return col;
    }
  }
  return std::nullopt;
}

}  // namespace functions
