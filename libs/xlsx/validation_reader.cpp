/*
 * Converts one validation element into a model rule, accepting ranges and formulas either directly
 * or in nested child elements. The ranges are read first and decide whether there is a rule at
 * all. The kind comes next because the form of the first formula depends on it; the remaining
 * settings are independent attributes with defaults.
 */
#include "xlsx/validation_reader.h"

#include <string>
#include <string_view>

#include "package/xml/xml_element.h"
#include "xlsx/compare_operator.h"
#include "xlsx/formula_text.h"
#include "xlsx/sqref.h"

namespace xlsx {
namespace {

// A missing type and an unknown one both give Any, so the rule keeps its ranges and messages.
model::ValidationKind validation_kind(std::optional<std::string_view> type) {
  using K = model::ValidationKind;
  if (!type) return K::Any;
  if (*type == "whole") return K::Whole;
  if (*type == "decimal") return K::Decimal;
  if (*type == "list") return K::List;
  if (*type == "date") return K::Date;
  if (*type == "time") return K::Time;
  if (*type == "textLength") return K::TextLength;
  if (*type == "custom") return K::Custom;
  return K::Any;
}

// Comparing an empty optional with text is false, so a missing style ends as Stop, like an unknown
// one.
model::ErrorStyle error_style(std::optional<std::string_view> text) {
  if (text == "warning") return model::ErrorStyle::Warning;
  if (text == "information") return model::ErrorStyle::Information;
  return model::ErrorStyle::Stop;
}

// The extension form wraps the formula in an "f" child.
std::string_view formula_text(const XmlElement& element, std::string_view name) {
  const XmlElement* holder = child(element, name);
  if (!holder) return {};
  // Without an "f" child the holder's own text is the formula. The result is a view into the
  // element tree and must not outlive it.
  if (const XmlElement* f = child(*holder, "f")) holder = f;
  return trim_unicode_space(holder->text);
}

std::string attr_text(const XmlElement& element, std::string_view name) {
  return std::string(attr(element, name).value_or(""));
}

}  // namespace

std::optional<model::Validation> read_data_validations(const XmlElement& element) {
  std::string_view sqref;
  if (auto a = attr(element, "sqref")) {
    sqref = *a;
  } else if (const XmlElement* c = child(element, "sqref")) {
    sqref = c->text;
  }
  model::Validation v;
  v.ranges = parse_sqref(sqref);
  if (v.ranges.empty()) return std::nullopt;

  v.kind = validation_kind(attr(element, "type"));

  std::string_view f1 = formula_text(element, "formula1");
  if (f1.empty()) {
    v.f1.clear();
  } else if (f1.front() == '"') {
    // A quoted literal such as "Yes,No" is stored with its quotes and skips formula conversion.
    v.f1 = std::string(f1);
  } else if (v.kind == model::ValidationKind::List) {
    // The leading "=" tells a list taken from a formula or range apart from a quoted literal.
    v.f1 = "=" + formula_from_ooxml(f1);
  } else {
    v.f1 = formula_from_ooxml(f1);
  }
  std::string_view f2 = formula_text(element, "formula2");
  if (!f2.empty()) v.f2 = formula_from_ooxml(f2);

  v.op = parse_compare_operator(attr(element, "operator"));
  v.allow_blank = attr_bool_or(element, "allowBlank", false);
  v.show_input = attr_bool_or(element, "showInputMessage", false);
  v.show_error = attr_bool_or(element, "showErrorMessage", false);
  // The attribute has the reverse sense: showDropDown="1" hides the arrow, and absence shows it.
  v.in_cell_dropdown = !attr_bool_or(element, "showDropDown", false);
  v.input_title = attr_text(element, "promptTitle");
  v.input_message = attr_text(element, "prompt");
  v.error_title = attr_text(element, "errorTitle");
  v.error_message = attr_text(element, "error");
  v.error_style = error_style(attr(element, "errorStyle"));
  return v;
}

}  // namespace xlsx
