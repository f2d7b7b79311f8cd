// TEXT: values through number-format codes, lifted over arrays, in the
// workbook's date system.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc_test_support.h"

namespace {

using namespace calc_test;

TEST(TextForm, FormatsValues) {
  Book b;
  b.set("A1", num(0.125));
  b.set("A2", txt("42"));
  b.set("A3", txt("#,##0.0"));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"TEXT(1234.5, \"#,##0.00\")", "\"1,234.50\""},
      {"TEXT(0.25, \"0%\")", "\"25%\""},
      {"TEXT(A1, \"0.0%\")", "\"12.5%\""},
      {"TEXT(-3, \"0;(0)\")", "\"(3)\""},
      {"TEXT(45000, \"yyyy-mm-dd\")", "\"2023-03-15\""},
      {"TEXT(0.75, \"h:mm\")", "\"18:00\""},
      {"TEXT(A2, \"0.00\")", "\"42.00\""},  // text that reads as a number
      {"TEXT(\"abc\", \"0.00\")", "\"abc\""},
      // An empty code shows nothing, whatever the value; a code with no text
      // section shows a text that is no number as it is.
      {"TEXT(\"abc\", \"\")", "\"\""},
      {"TEXT(12, \"\")", "\"\""},
      {"TEXT(\"abc\", 1E+300)", "\"abc\""},
      {"TEXT(1234, A3)", "\"1,234.0\""},
      {"TEXT(5, 0)", "\"5\""},  // a number as the format is its General text
      // General gives the digits 11 characters, a minus sign on top.
      {"TEXT(-1.2345678912, \"General\")", "\"-1.234567891\""},
      {"TEXT(1E-9, \"General\")", "\"0.000000001\""},
      {"TEXT(TRUE, \"0\")", "\"TRUE\""},
      {"TEXT(, \"0.0\")", "\"0.0\""},
      {"TEXT(#N/A, \"0\")", "#N/A"},
      {"TEXT(1, #DIV/0!)", "#DIV/0!"},
      {"TEXT(#N/A, #DIV/0!)", "#N/A"},
      {"TEXT(1, REPT(\"0\", 300))", "#VALUE!"},  // a format past 255 characters
      {"TEXT(1)", "#VALUE!"},
      {"TEXT(1, \"0\", 2)", "#VALUE!"},
  };
  for (const auto& [formula, expected] : cases) {
    EXPECT_EQ(show(b.eval_result(formula, "C1")), expected) << formula;
  }
}

TEST(TextForm, LiftsOverArrays) {
  Book b;
  b.set("A1", num(1));
  b.set("A2", num(2.5));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"TEXT({1, 2}, \"0.0\")", "{\"1.0\",\"2.0\"}"},
      {"TEXT(1, {\"0\", \"0.0\"})", "{\"1\",\"1.0\"}"},
      {"TEXT({1; 2}, {\"0\", \"0.0\"})", "{\"1\",\"1.0\";\"2\",\"2.0\"}"},
      {"TEXT({1, 2, 3}, {\"0\", \"0.0\"})", "{\"1\",\"2.0\",#N/A}"},
      {"TEXT(A1:A2, \"0.00\")", "{\"1.00\";\"2.50\"}"},
      {"TEXT({1, #N/A}, \"0\")", "{\"1\",#N/A}"},
  };
  for (const auto& [formula, expected] : cases) {
    EXPECT_EQ(show(b.eval_result(formula, "C1")), expected) << formula;
  }
}

TEST(TextForm, UsesTheWorkbookDateSystem) {
  Book b;
  EXPECT_EQ(show(b.eval_result("TEXT(0, \"yyyy\")")), "\"1900\"");
  b.wb.date_system = core::DateSystem::D1904;
  EXPECT_EQ(show(b.eval_result("TEXT(0, \"yyyy\")")), "\"1904\"");
  EXPECT_EQ(show(b.eval_result("TEXT(1, \"yyyy-mm-dd\")")), "\"1904-01-02\"");
}

TEST(TextForm, LongFormatCodeIsRefused) {
  Book b;
  b.set("A1", txt(std::string(256, '0')));
  b.set("A2", txt(std::string(255, '0')));
  EXPECT_EQ(show(b.eval_result("TEXT(1, A1)")), "#VALUE!");
  EXPECT_EQ(show(b.eval_result("TEXT(1, A2)")), "\"" + std::string(254, '0') + "1\"");
}

}  // namespace
