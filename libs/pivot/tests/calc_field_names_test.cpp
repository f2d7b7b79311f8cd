/*
 * Checks that a typed field name finds its source or calculated field whatever its letter case and
 * outer blanks, and comes back in the stored spelling.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "pivot/calc_field_names.h"

namespace pivot {
namespace {

TEST(CalcFieldNames, CalculatedFieldNames) {
  const std::vector<std::string> source = {"Region", " Sales "};
  const std::vector<std::string> calculated = {"Margin"};
  EXPECT_EQ(calc_field_name_resolver("region", source, calculated), "Region");
  EXPECT_EQ(calc_field_name_resolver("  SALES", source, calculated), " Sales ");
  EXPECT_EQ(calc_field_name_resolver("margin ", source, calculated), "Margin");
  EXPECT_EQ(calc_field_name_resolver("Profit", source, calculated), std::nullopt);
  // Late is the 257th calculated name, so it isn't found although it is there.
  std::vector<std::string> many(256, "x");
  many.push_back("Late");
  EXPECT_EQ(calc_field_name_resolver("Late", source, many), std::nullopt);  // past the first 256
}

}  // namespace
}  // namespace pivot
