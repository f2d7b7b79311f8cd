/*
 * Maps value kinds and cell errors to their names in the document format and back, through two
 * tables indexed by the enum's numeric value.
 */
#include <string>

#include "core/value_json.h"

namespace core {

namespace {

// The position of a name is the value of its enumerator, in both directions, so an entry moved or
// inserted here without the same change to the enum would give wrong names.
constexpr std::string_view kKindNames[] = {"Empty", "Number", "Text", "Bool", "Error", "Array"};
constexpr std::string_view kErrorNames[] = {"Null", "Div0",        "Value", "Ref",  "Name", "Num",
                                            "NA",   "GettingData", "Spill", "Calc", "Circ"};

// A miss lists the whole table in its message, in table order.
template <typename Enum, size_t N>
Result<Enum> lookup(const std::string_view (&names)[N], std::string_view name, const char* what) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<Enum>(i);
  std::string message = "unknown ";
  message += what;
  message += " \"";
  message += name;
  message += "\", expected one of ";
  for (size_t i = 0; i < N; ++i) {
    if (i) message += ", ";
    message += names[i];
  }
  return fail(std::move(message));
}

}  // namespace

std::string_view value_kind_name(ValueKind kind) { return kKindNames[static_cast<size_t>(kind)]; }
std::string_view cell_error_name(CellError error) { return kErrorNames[static_cast<size_t>(error)]; }

Result<ValueKind> value_variant_from_name(std::string_view name) {
  return lookup<ValueKind>(kKindNames, name, "value variant");
}

Result<CellError> cell_error_from_name(std::string_view name) {
  return lookup<CellError>(kErrorNames, name, "error variant");
}

}  // namespace core
