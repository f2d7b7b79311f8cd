/*
 * Checks when two field names count as equal, and the text label that each kind of cell value gets
 * in a report.
 */
#include "pivot/field_names.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using core::Value;

TEST(FieldNames, EqualIgnoringCaseBeyondAscii) {
  EXPECT_TRUE(pivot::field_names_equal("Sales", "SALES"));
  EXPECT_TRUE(pivot::field_names_equal("ÄRGER", "ärger"));
  EXPECT_TRUE(pivot::field_names_equal("ΣΟΦΙΑ", "σοφια"));
  // A trailing blank counts: the comparison folds letter case but doesn't trim.
  EXPECT_FALSE(pivot::field_names_equal("Sales", "Sales "));
  EXPECT_FALSE(pivot::field_names_equal("Sales", "Sale"));
}

TEST(FieldNames, ValueLabels) {
  // Labels take no number format, so the serial 45306 stays a plain number, and an array is
  // labelled by its first element.
  const std::pair<Value, std::string> cases[] = {
      {Value::number(1.5), "1.5"},
      {Value::number(45306), "45306"},
      {Value::text("East"), "East"},
      {Value::boolean(true), "TRUE"},
      {Value::boolean(false), "FALSE"},
      {Value::error(core::CellError::NA), "#N/A"},
      {Value::error(core::CellError::Div0), "#DIV/0!"},
      {Value(), "(blank)"},
      {Value::array(core::Array{1, 2, {Value::text("first"), Value::number(2)}}), "first"},
  };
  for (const auto& [value, label] : cases) EXPECT_EQ(pivot::pivot_value_label(value), label) << label;
}

}  // namespace
