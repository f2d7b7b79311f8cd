/*
 * Checks how a cell value is turned into a number, from blanks, booleans and errors to texts that
 * merely look numeric. One table pairs each input with the number or the error it must give, and
 * one loop runs it. A second test reads the same date text under both date systems.
 */
#include <gtest/gtest.h>

#include "core/value.h"

namespace {

using core::CellError;
using core::Value;

TEST(CoerceToNumber, EveryKind) {
  auto array = [](std::vector<Value> items) { return Value::array(core::array_row(std::move(items))); };
  struct Case {
    Value v;
    bool ok;
    double number;
    CellError error;
  } cases[] = {
      {Value(), true, 0, {}},
      {Value::number(-2.5), true, -2.5, {}},
      {Value::boolean(true), true, 1, {}},
      {Value::boolean(false), true, 0, {}},
      {Value::error(CellError::Ref), false, 0, CellError::Ref},
      {Value::text("  12  "), true, 12, {}},
      {Value::text("\t-3.5e2\n"), true, -350, {}},
      {Value::text("1,234.5"), true, 1234.5, {}},
      {Value::text("50%"), true, 0.5, {}},
      {Value::text("$1,000"), true, 1000, {}},
      {Value::text("1 1/2"), true, 1.5, {}},
      {Value::text("12:30"), true, 12.5 / 24, {}},
      {Value::text("3/14/2024"), true, 45365, {}},
      {Value::text("(5)"), true, -5, {}},
      {Value::text("abc"), false, 0, CellError::Value},
      {Value::text(""), false, 0, CellError::Value},
      {Value::text("   "), false, 0, CellError::Value},
      {Value::text("TRUE"), false, 0, CellError::Value},
      {array({Value::text(" 7 "), Value::text("x")}), true, 7, {}},
      {array({Value::error(CellError::NA)}), false, 0, CellError::NA},
  };
  for (const auto& c : cases) {
    auto r = core::coerce_to_number(c.v);
    // Ends the test on a mismatch, since the comparison below would then be made against a field
    // the row left as filler.
    ASSERT_EQ(r.ok(), c.ok) << core::value_literal_text(c.v);
    if (r.ok()) {
      EXPECT_DOUBLE_EQ(r.value(), c.number) << core::value_literal_text(c.v);
    } else {
      EXPECT_EQ(r.error(), c.error) << core::value_literal_text(c.v);
    }
  }
}

TEST(CoerceToNumber, DateSystemDecidesDateSerials) {
  Value date = Value::text("3/14/2024");
  EXPECT_EQ(core::coerce_to_number_for_system(date, false).value(), 45365);
  // The 1904 system counts from January 1, 1904, which is 1462 in the 1900 system, so 45365
  // becomes 43903.
  EXPECT_EQ(core::coerce_to_number_for_system(date, true).value(), 45365 - 1462);
  Value plain = Value::text("42");
  EXPECT_EQ(core::coerce_to_number_for_system(plain, true).value(), 42);
}

}  // namespace
