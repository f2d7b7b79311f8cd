/*
 * Turns a cell value into the text that duplicate counting compares, and tells which rules need
 * the numbers of their ranges and which need text counts. A rule in neither group has no
 * statistics gathered for it.
 */
#include <type_traits>
#include <variant>

#include "cf/cf_internal.h"

namespace cf::detail {

// For a number the view points into buf, so the caller keeps buf alive and unchanged while it uses
// the result.
std::string_view value_text(const core::Value& value, char* buf) {
  switch (value.kind()) {
    case core::ValueKind::Empty:
      return {};
    case core::ValueKind::Number:
      return std::string_view(buf, core::write_number_text(value.as_number(), buf));
    case core::ValueKind::Text:
      return value.as_text();
    case core::ValueKind::Bool:
      return value.as_bool() ? "TRUE" : "FALSE";
    case core::ValueKind::Error:
      return core::error_display_text(value.as_error());
    case core::ValueKind::Array: {
      // An error inside an array does not convert to text: it reads as empty.
      const core::Array& array = value.as_array();
      if (array.data.empty() || array.data.front().is_error()) return {};
      // An array stands for its first element, so {3,4} reads as "3".
      return value_text(array.data.front(), buf);
    }
  }
  return {};
}

bool rule_reads_numbers(const model::CfRule& rule) {
  using R = model::CfRule;
  return std::holds_alternative<R::Top10>(rule.form) || std::holds_alternative<R::AboveAverage>(rule.form) ||
         std::holds_alternative<R::ColorScale>(rule.form) || std::holds_alternative<R::DataBar>(rule.form) ||
         std::holds_alternative<R::IconSet>(rule.form);
}

bool rule_reads_counts(const model::CfRule& rule) {
  using R = model::CfRule;
  return std::holds_alternative<R::Duplicate>(rule.form) || std::holds_alternative<R::Unique>(rule.form);
}

}  // namespace cf::detail
