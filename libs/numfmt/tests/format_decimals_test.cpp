// One step more or fewer decimal places in a number-format section.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numfmt/format_decimals.h"

namespace {

TEST(StepSectionDecimals, IncreaseAndDecrease) {
  struct Case {
    const char* section;
    int step;
    const char* result;
  };
  const Case cases[] = {
      {"0", 1, "0.0"},
      {"0.00", 1, "0.000"},
      {"#,##0", 1, "#,##0.0"},
      {"0.0%", 1, "0.00%"},
      {"0.00E+00", 1, "0.000E+00"},
      {"##0.0e+0", 1, "##0.00e+0"},
      {"$#,##0.00_)", 1, "$#,##0.000_)"},
      {"???", 1, "???.0"},
      {"0.0", -1, "0"},
      {"0.00", -1, "0.0"},
      {"0.0%", -1, "0%"},
      {"0.0%", 0, "0%"},
      {"0", -1, "0"},
      {"#,##0", -1, "#,##0"},
      {"0.00E+00", -1, "0.0E+00"},
      {"@", 1, "@"},
      {"@", -1, "@"},
      {"\"0.0\"", 1, "\"0.0\""},
      {"\"total\"", -1, "\"total\""},
      {"[Red]0", 1, "[Red]0.0"},
      {"[Red]\"x\"", 1, "[Red]\"x\""},
      {"[>=100]0.0", -1, "[>=100]0"},
      {"[$-409]0", 1, "[$-409]0.0"},  // the 0 inside the bracket is not a placeholder
      {"0 \"m.\"", 1, "0.0 \"m.\""},  // a "." inside quotes is not the decimal point
      {"", 1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(numfmt::step_section_decimals(c.section, c.step), c.result) << c.section << " step " << c.step;
}

}  // namespace
