/*
 * Looks up header names with find_database_field in a small array and compares the zero-based
 * column, or nullopt, with the expected one, also when the array has no records.
 */
#include "functions/database_field.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace database_field_test {

using namespace functions::testing;
using core::Value;

TEST(FindDatabaseField, MatchesHeaders) {
  // The cells fill the grid row by row, so the first six are headers and Region starts row 1.
  // Column 4 repeats sales, yet the expected answer is 0: the first matching header wins.
  Value db = grid(2, 6,
                  {txt(" Sales "), num(2024), boolean(true), txt("\u00DCmsatz"), txt("sales"), num(1.5),
                   txt("Region"), num(1), num(2), num(3), num(4), num(5)});
  const core::Array& array = db.as_array();
  struct Case {
    const char* field;
    std::optional<size_t> column;
  } cases[] =
      {
          {"SALES", 0},
          {"  sales\u00A0", 0},
          {"2024", 1},
          {"2024.0", std::nullopt},
          {" 2024 ", 1},
          {"TRUE", 2},  // a logical header by its text
          {" true ", 2},
          {"FALSE", std::nullopt},
          {"\u00FCMSATZ", 3},
          {"1.5", 5},
          {"Region", std::nullopt},  // row 1 is data, not a header
          {"", std::nullopt},
          {"Sale", std::nullopt},
      };
  for (const auto& c : cases) EXPECT_EQ(functions::find_database_field(array, c.field), c.column) << c.field;
}

TEST(FindDatabaseField, OneRowDatabase) {
  Value db = grid(1, 2, {empty(), txt("Amount")});
  EXPECT_EQ(functions::find_database_field(db.as_array(), "amount"), 1u);
  EXPECT_EQ(functions::find_database_field(db.as_array(), ""), std::nullopt);
}

}  // namespace database_field_test
