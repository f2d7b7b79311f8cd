/*
 * Matches pivot names by their lower-case forms and turns a value of any kind into its label text.
 */
#include "pivot/field_names.h"

#include "core/cell_error.h"
#include "core/unicode_text.h"

namespace pivot {

bool field_names_equal(std::string_view a, std::string_view b) { return core::lowercase_equals(a, b); }

std::string pivot_value_label(const core::Value& value) {
  switch (value.kind()) {
    case core::ValueKind::Number:
      return core::number_to_text(value.as_number());
    case core::ValueKind::Text:
      return std::string(value.as_text());
    case core::ValueKind::Bool:
      return value.as_bool() ? "TRUE" : "FALSE";
    case core::ValueKind::Error:
      return std::string(core::error_display_text(value.as_error()));
    case core::ValueKind::Array: {
      const core::Array& array = value.as_array();
      // An empty array leaves the switch and is labelled "(blank)"; otherwise the first element is
      // labelled by recursion, so an array starting with TRUE gives "TRUE".
      if (array.data.empty()) break;
      return pivot_value_label(array.data.front());
    }
    case core::ValueKind::Empty:
      break;
  }
  return "(blank)";
}

}  // namespace pivot
