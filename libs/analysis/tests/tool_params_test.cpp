// The option readers the analysis tools share.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <vector>

#include "analysis/sheet_function.h"
#include "analysis/tool_params.h"
#include "analysis/tool_table.h"

using nlohmann::json;

// Each value is wrapped as {"k": value} and read back through tool_param_number. Percent signs are
// dropped without scaling, so " 95% " gives 95.0 rather than 0.95, and "12 %" works because the
// text is trimmed again after the sign is removed. "3x" fails because a character is left unread,
// and "1e999" because it is too large for a double.
TEST(AnalysisToolParams, NumbersReadFromJsonAndText) {
  struct Case {
    json value;
    std::optional<double> want;
  } cases[] = {
      {5, 5.0},
      {-2.5, -2.5},
      {json(7u), 7.0},
      {"0.05", 0.05},
      {" 95% ", 95.0},
      {"5%%", 5.0},
      {"12 %", 12.0},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"%", std::nullopt},
      {true, std::nullopt},
      {json::array(), std::nullopt},
      {"1e999", std::nullopt},
      {"3x", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(analysis::tool_param_number({{"k", c.value}}, "k"), c.want) << c.value;
  // Params that are not an object at all read just like an object without the key.
  EXPECT_EQ(analysis::tool_param_number(json::array(), "k"), std::nullopt);
  EXPECT_EQ(analysis::tool_param_number(json::object(), "k"), std::nullopt);
}

TEST(AnalysisToolParams, FlagsAndGrouping) {
  // Text flags are compared untrimmed, so " true" is false although "tRuE" is true. Numbers count
  // as true when they differ from zero, which is why 0.5 passes, while the text "0" is simply not
  // one of the accepted words.
  struct Case {
    json value;
    bool flag;
  } flags[] = {{true, true},     {false, false}, {1, true},      {0, false},
               {0.5, true},      {"1", true},    {"TRUE", true}, {"tRuE", true},
               {" true", false}, {"yes", false}, {"0", false},   {nullptr, false}};
  for (const Case& c : flags) EXPECT_EQ(analysis::tool_param_flag({{"f", c.value}}, "f"), c.flag) << c.value;

  // Only the first three characters decide: "rowwise" passes, "ro" is too short, and " rows" fails
  // on its leading blank. The number 5 is not text and so reads as absent.
  struct Group {
    json value;
    bool rows;
  } groups[] = {{"rows", true},   {"Rows", true}, {"ROW", true},      {"rowwise", true},
                {" rows", false}, {"ro", false},  {"columns", false}, {5, false}};
  for (const Group& g : groups)
    EXPECT_EQ(analysis::grouped_by_rows({{"groupedBy", g.value}}), g.rows) << g.value;
}

TEST(AnalysisToolParams, ConfidenceLevels) {
  // The refused column separates a readable level that is out of range from an unreadable one: 150
  // is an error, while "junk" succeeds with an empty optional. Scaling applies only strictly below
  // 1, so 0.95 becomes 95 but 1 stays 1.
  struct Case {
    json value;
    std::optional<double> level;
    bool refused;
  } cases[] = {{0.95, 95.0, false},       {95, 95.0, false},        {"95%", 95.0, false},
               {1, 1.0, false},           {0, std::nullopt, true},  {100, std::nullopt, true},
               {150, std::nullopt, true}, {-5, std::nullopt, true}, {"junk", std::nullopt, false}};
  for (const Case& c : cases) {
    auto got = analysis::tool_confidence_level({{"confidence", c.value}});
    // Stops the test here on a mismatch, so that error() is read only from a refusal and *got only
    // from a success.
    ASSERT_EQ(!got.ok(), c.refused) << c.value;
    if (c.refused) {
      EXPECT_EQ(got.error().message, "the confidence level must be between 0 and 100");
      EXPECT_EQ(got.error().kind, analysis::ToolError::Kind::InvalidParams);
    } else {
      EXPECT_EQ(*got, c.level) << c.value;
    }
  }
}

TEST(AnalysisToolParams, OutputTextPrefersOutputEvenWhenBlank) {
  EXPECT_EQ(analysis::output_range_text({{"output", " E1 "}}), "E1");
  EXPECT_EQ(analysis::output_range_text({{"outputRange", "B2"}}), "B2");
  // A blank "output" is still text, so it hides "outputRange" and the result is absent.
  EXPECT_EQ(analysis::output_range_text({{"output", "  "}, {"outputRange", "B2"}}), std::nullopt);
  // A number under "output" is not text, so this time the reader falls back to "outputRange".
  EXPECT_EQ(analysis::output_range_text({{"output", 5}, {"outputRange", "B2"}}), "B2");
}

TEST(AnalysisToolTable, ToolsMatchByIdOrLabelKey) {
  // Adding or removing a tool in the table means changing this count too.
  ASSERT_EQ(analysis::analysis_tools().size(), 13u);
  // Both sides are reduced to lower-case letters and digits before comparison. "t-test paired"
  // becomes "ttestpaired", the key of the id tTestPaired, while "descriptive-statistics" matches
  // through the label.
  struct Case {
    const char* text;
    const char* id;
  } cases[] = {{"Descriptive Statistics", "descriptive"},
               {"DESCRIPTIVE", "descriptive"},
               {"descriptive-statistics", "descriptive"},
               {"t-test paired", "tTestPaired"},
               {"TTESTPAIRED", "tTestPaired"},
               {"t-Test: Paired Two Sample for Means", "tTestPaired"},
               {"F-Test", "fTest"},
               {" histogram ", "histogram"}};
  for (const Case& c : cases) {
    auto row = analysis::find_analysis_tool(c.text);
    ASSERT_TRUE(row) << c.text;
    EXPECT_EQ(analysis::analysis_tools()[*row].id, c.id) << c.text;
  }
  // The whole key has to match: "anova" is only the beginning of "anovasingle" and
  // "anovasinglefactor", so it finds nothing.
  EXPECT_FALSE(analysis::find_analysis_tool("anova"));
}

TEST(AnalysisSheetFunctions, CallsByNameAndTheirGuards) {
  // The error cases cover an unknown name, a NaN argument, too few arguments and a probability of
  // 2, which lies outside 0 to 1. The last case shows that names match in lower case; half of the
  // t distribution lies to the right of 0, hence 0.5.
  struct Case {
    const char* name;
    std::vector<core::Value> args;
    core::Value want;
  } cases[] = {
      {"NO.SUCH.FUNCTION", {core::Value::number(1)}, core::Value::error(core::CellError::Name)},
      {"T.INV.2T",
       {core::Value::number(0.05), core::Value::number(std::nan(""))},
       core::Value::error(core::CellError::Num)},
      {"T.INV.2T", {core::Value::number(0.05)}, core::Value::error(core::CellError::Value)},
      {"F.DIST",
       {core::Value::number(1), core::Value::number(2), core::Value::number(3)},
       core::Value::error(core::CellError::Value)},
      {"F.INV.RT",
       {core::Value::number(2), core::Value::number(2), core::Value::number(3)},
       core::Value::error(core::CellError::Num)},
      {"t.dist.rt", {core::Value::number(0), core::Value::number(5)}, core::Value::number(0.5)},
  };
  for (const Case& c : cases) EXPECT_EQ(analysis::call_sheet_function(c.name, c.args), c.want) << c.name;

  // No workbook stands behind the calls: a criterion under a blank heading
  // (a computed one) has no formula to evaluate and selects no record.
  auto table = [](uint64_t rows, uint64_t cols, std::vector<core::Value> data) {
    return core::array_value(core::Array{rows, cols, std::move(data)});
  };
  // Values are listed row by row: the headings Name and Qty, then the records (a, 1) and (b, 2).
  const core::Value database = table(3, 2,
                                     {core::Value::text("Name"), core::Value::text("Qty"), core::Value::text("a"),
                                      core::Value::number(1), core::Value::text("b"), core::Value::number(2)});
  const core::Value by_name = table(2, 1, {core::Value::text("Name"), core::Value::text("a")});
  const core::Value computed = table(2, 1, {core::Value(), core::Value::text("a")});
  const std::vector<core::Value> named = {database, core::Value::text("Qty"), by_name};
  const std::vector<core::Value> blank_heading = {database, core::Value::text("Qty"), computed};
  // The result is a count of records with a non-blank Qty, not the quantity itself: only record
  // "a" meets the criterion, and its Qty happens to be 1 as well.
  EXPECT_EQ(analysis::call_sheet_function("DCOUNTA", named), core::Value::number(1));
  EXPECT_EQ(analysis::call_sheet_function("DCOUNTA", blank_heading), core::Value::number(0));
}
