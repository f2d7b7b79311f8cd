/*
 * Maps an attribute text to the model's operator by exact, case-sensitive comparison; a missing or
 * unknown text falls through to Between, so callers get no sign of failure.
 */
#include "xlsx/compare_operator.h"

namespace xlsx {

model::CompareOp parse_compare_operator(std::optional<std::string_view> text) {
  using Op = model::CompareOp;
  if (!text) return Op::Between;
  if (*text == "notBetween") return Op::NotBetween;
  if (*text == "equal") return Op::Equal;
  if (*text == "notEqual") return Op::NotEqual;
  if (*text == "greaterThan") return Op::Greater;
  if (*text == "lessThan") return Op::Less;
  if (*text == "greaterThanOrEqual") return Op::GreaterOrEqual;
  if (*text == "lessThanOrEqual") return Op::LessOrEqual;
  return Op::Between;
}

}  // namespace xlsx
