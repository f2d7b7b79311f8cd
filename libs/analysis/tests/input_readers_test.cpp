// Reading the tools' input ranges and series.

#include <gtest/gtest.h>

#include "analysis/input_readers.h"
#include "analysis_fixture.h"

using namespace analysis_testing;
using nlohmann::json;

// The readers that turn tool parameters into numbers are tested stage by stage: a parameter key is
// resolved to a range, the range is split into named series, and the series are reduced to
// numbers. Each reader returns either its result or a ToolError whose message is compared in full.
// Several cases break more than one rule at once, so they also fix which check comes first. Blank
// cells survive the series stage, and the number readers then either skip or refuse them.
TEST(AnalysisInputReaders, RangeKeysAndLimits) {
  model::Workbook wb = book();
  put_column(wb, "A1", {1, 2, 3});
  // The keys are tried in the order given, and one holding only spaces counts as missing, so the
  // second key supplies the range.
  auto r = analysis::resolve_tool_range(&wb, {{"range", "  "}, {"input", "A1:A3"}}, {"range", "input"});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->range, *core::parse_range_ref("A1:A3"));

  // An empty message marks a case that must succeed: A1:B500000 is 2 * 500000 = 1000000 cells,
  // exactly the limit, while A1:A1000001 is one cell over. A range that is not text is reported
  // like a missing one.
  struct Case {
    json params;
    analysis::ToolError::Kind kind;
    std::string message;
  } cases[] = {
      {json::object(), analysis::ToolError::Kind::InvalidParams, "missing `range` (the input range)"},
      {{{"range", 5}}, analysis::ToolError::Kind::InvalidParams, "missing `range` (the input range)"},
      {{{"range", "A1:A1000001"}},
       analysis::ToolError::Kind::InvalidParams,
       "the input range is too large (1000000 cells at most)"},
      {{{"range", "A1:B500000"}}, analysis::ToolError::Kind::InvalidParams, ""},
      {{{"range", "nope"}}, analysis::ToolError::Kind::InvalidParams, "not a range: `nope`"},
      {{{"range", "Other!A1"}}, analysis::ToolError::Kind::InvalidParams, "no sheet named `Other`"},
  };
  for (const Case& c : cases) {
    auto got = analysis::resolve_tool_range(&wb, c.params, {"range", "input"});
    if (c.message.empty()) {
      EXPECT_TRUE(got) << c.params;
      continue;
    }
    ASSERT_FALSE(got) << c.params;
    EXPECT_EQ(got.error().kind, c.kind);
    EXPECT_EQ(got.error().message, c.message);
  }
  // The range itself is good, so the refusal can come only from the absent workbook.
  auto none = analysis::resolve_tool_range(nullptr, {{"range", "A1"}}, {"range"});
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().kind, analysis::ToolError::Kind::NoWorkbook);
}

TEST(AnalysisInputReaders, LabelsNameTheSeries) {
  model::Workbook wb = book();
  put_value(wb, "A1", core::Value::error(core::CellError::NA));
  put_value(wb, "B1", core::Value::number(12.5));
  put_value(wb, "C1", core::Value::text("  "));
  put_value(wb, "D1", core::Value::text(" Sales "));
  put_column(wb, "A2", {1, 2});
  // The flags ask for one series per column, with the first row used as names. The last argument
  // builds a name from the position when the label is blank.
  auto series = analysis::read_series(&wb, {0, *core::parse_range_ref("A1:D3")}, false, true,
                                      analysis::spaced_column_name);
  ASSERT_TRUE(series);
  ASSERT_EQ(series->size(), 4u);
  // Errors and numbers become names through their displayed text. A label of only spaces falls
  // back to the positional name, but spaces around real text are kept.
  EXPECT_EQ((*series)[0].name, "#N/A");
  EXPECT_EQ((*series)[1].name, "12.5");
  EXPECT_EQ((*series)[2].name, "Column 3");
  EXPECT_EQ((*series)[3].name, " Sales ");
  // The label row is taken off, so three rows leave two values.
  ASSERT_EQ((*series)[0].values.size(), 2u);
  EXPECT_TRUE((*series)[2].values[0].is_empty());

  // Here each row is a series and there are no labels, so the second series is row 3 and starts
  // with the 2 from A3.
  auto rows = analysis::read_series(&wb, {0, *core::parse_range_ref("A2:B3")}, true, false,
                                    analysis::joined_column_name);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[1].name, "Column2");
  EXPECT_EQ((*rows)[1].values[0].as_number(), 2);
}

TEST(AnalysisInputReaders, NumbersRefuseOtherValues) {
  const core::Value values[] = {core::Value::number(1), core::Value(), core::Value::number(3)};
  // The flag covers empty cells only. Text and booleans are refused below even with it on.
  auto skipping = analysis::input_range_numbers(values, true);
  ASSERT_TRUE(skipping);
  EXPECT_EQ(*skipping, (std::vector<double>{1, 3}));
  auto strict = analysis::input_range_numbers(values, false);
  ASSERT_FALSE(strict);
  EXPECT_EQ(strict.error().message, "Input range contains non-numeric data.");
  const core::Value texts[] = {core::Value::text("x")};
  EXPECT_FALSE(analysis::input_range_numbers(texts, true));
  const core::Value flags[] = {core::Value::boolean(true)};
  EXPECT_FALSE(analysis::input_range_numbers(flags, true));
}

TEST(AnalysisInputReaders, TwoSampleRangesInCheckOrder) {
  model::Workbook wb = book();
  put_column(wb, "A1", {1, 2, 3});
  put_column(wb, "B1", {4, kBlank, 6});
  put_value(wb, "C1", core::Value::text("x"));
  put_column(wb, "C2", {1});
  // The missing keys are reported in order, then the shape, then the contents. In the last case
  // the labels use up A1 and C1, so the text is no longer data, but the second range is left with
  // a single number.
  struct Case {
    json params;
    bool skip_empty;
    std::string message;
  } cases[] = {
      {{{"range2", "B1:B3"}}, true, "missing `range1` (the input range)"},
      {{{"range1", "A1:A3"}}, true, "missing `range2` (the input range)"},
      {{{"range1", "A1:B3"}, {"range2", "B1:B3"}}, true, "Input range must be a single row or column."},
      {{{"range1", "A1:A3"}, {"range2", "B1:B3"}}, false, "Input range contains non-numeric data."},
      {{{"range1", "A1:A3"}, {"range2", "C1:C2"}}, true, "Input range contains non-numeric data."},
      {{{"range1", "A1:A3"}, {"range2", "C1:C2"}, {"labels", true}},
       true,
       "Each input range needs at least two numbers."},
  };
  for (const Case& c : cases) {
    auto got = analysis::read_two_sample_ranges(&wb, c.params, c.skip_empty);
    ASSERT_FALSE(got) << c.params;
    EXPECT_EQ(got.error().message, c.message) << c.params;
  }
  auto ok = analysis::read_two_sample_ranges(&wb, {{"range1", "A1:A3"}, {"range2", "B1:B3"}}, true);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->first.name, "Variable 1");
  // The blank between 4 and 6 is dropped and the order is kept.
  EXPECT_EQ(ok->second.numbers, (std::vector<double>{4, 6}));
}

TEST(AnalysisInputReaders, VariablesCappedAt256) {
  model::Workbook wb = book();
  // IW is the 257th column. The sheet is still empty, so the message also shows that the cap is
  // checked before the contents.
  auto got = analysis::read_variables(&wb, {{"range", "A1:IW1"}});
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message, "too many variables (256 at most)");
  put_value(wb, "A1", core::Value::number(1));
  // Two columns are well within the cap. What is refused here is the blank B1, because variables
  // must be filled completely.
  auto blank = analysis::read_variables(&wb, {{"range", "A1:B1"}});
  ASSERT_FALSE(blank);
  EXPECT_EQ(blank.error().message, "Input range contains non-numeric data.");
}

// This reader takes series that are already split and keeps their names. The groups may differ in
// length, and one bad value refuses the whole set.
TEST(AnalysisInputReaders, LabelledInputNumbers) {
  const std::vector<analysis::InputSeries> groups = {
      {"A", {core::Value::number(1), core::Value(), core::Value::number(3)}},
      {"B", {core::Value::number(2)}},
  };
  auto skipping = analysis::labelled_input_numbers(groups, true);
  ASSERT_TRUE(skipping);
  EXPECT_EQ(skipping->at(0).numbers, (std::vector<double>{1, 3}));
  EXPECT_EQ(skipping->at(1).name, "B");
  auto strict = analysis::labelled_input_numbers(groups, false);
  ASSERT_FALSE(strict);
  EXPECT_EQ(strict.error().message, "Input range contains non-numeric data.");
  // Text that looks like a number is still text and is not converted.
  const std::vector<analysis::InputSeries> texts = {{"T", {core::Value::text("1")}}};
  EXPECT_FALSE(analysis::labelled_input_numbers(texts, true));
}
