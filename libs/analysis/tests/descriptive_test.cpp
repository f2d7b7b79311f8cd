// Descriptive statistics against the worksheet functions over the same numbers.

#include <gtest/gtest.h>

#include "analysis/tools.h"
#include "analysis_fixture.h"

using namespace analysis_testing;
using core::CellError;
using nlohmann::json;

// Each test fills a workbook from book(), runs analysis_descriptive with JSON parameters and reads
// the returned report by row and column. The report gives each input column a block two columns
// wide: the heading in row 0, then from row 2 the labels in the left column with their values to
// the right. The first test recomputes the statistics through sheet_fn, the second fixes which
// error or zero a thin group yields, and the third covers the choice of mode and the refusals. The
// order of the expected rows is therefore part of what is checked.
TEST(AnalysisDescriptive, AgreesWithWorksheetFunctions) {
  model::Workbook wb = book();
  std::vector<double> a = normal_sample(11, 257, 50, 7);
  for (double& x : a) x = std::round(x * 4) / 4;  // repeats, so the mode exists
  // The second group is shorter, so below row 40 column B is blank within A1:B257, and its count
  // must come out as 40. Its values are left unrounded, so no repeat is expected and its mode is
  // #N/A.
  std::vector<double> b = normal_sample(12, 40, -3, 0.5);
  put_column(wb, "A1", a);
  put_column(wb, "B1", b);
  // The confidence level is given here as a percentage, while the next test gives 0.95 and gets
  // the same label. The text "2.7" is read as a number and cut down to 2, which is why the label
  // below is Smallest(2).
  auto report = analysis::analysis_descriptive(
      &wb, {{"range", "A1:B257"}, {"confidence", 95}, {"kthLargest", 3}, {"kthSmallest", "2.7"}});
  ASSERT_TRUE(report) << report.error().message;
  const std::vector<double>* groups[] = {&a, &b};
  for (uint32_t g = 0; g < 2; ++g) {
    const std::vector<double>& x = *groups[g];
    const uint32_t c = 2 * g;
    EXPECT_EQ(text_at(*report, 0, c), g == 0 ? "Column1" : "Column2");
    const double n = double(x.size());
    // A NaN in want stands for an expected #N/A cell. The confidence row passes 0.05 because
    // CONFIDENCE.T takes the remaining share, 1 - 95/100.
    struct Row {
      const char* label;
      double want;
    } rows[] = {
        {"Mean", sheet_fn("AVERAGE", {x})},
        {"Standard Error", sheet_fn("STDEV.S", {x}) / std::sqrt(n)},
        {"Median", sheet_fn("MEDIAN", {x})},
        {"Mode", g == 0 ? sheet_fn("MODE.SNGL", {x}) : std::nan("")},
        {"Standard Deviation", sheet_fn("STDEV.S", {x})},
        {"Sample Variance", sheet_fn("VAR.S", {x})},
        {"Kurtosis", sheet_fn("KURT", {x})},
        {"Skewness", sheet_fn("SKEW", {x})},
        {"Range", sheet_fn("MAX", {x}) - sheet_fn("MIN", {x})},
        {"Minimum", sheet_fn("MIN", {x})},
        {"Maximum", sheet_fn("MAX", {x})},
        {"Sum", sheet_fn("SUM", {x})},
        {"Count", n},
        {"Largest(3)", sheet_fn("LARGE", {x}, {3})},
        {"Smallest(2)", sheet_fn("SMALL", {x}, {2})},
        {"Confidence Level(95.0%)", sheet_fn("CONFIDENCE.T", {}, {0.05, sheet_fn("STDEV.S", {x}), n})},
    };
    for (uint32_t i = 0; i < std::size(rows); ++i) {
      EXPECT_EQ(text_at(*report, 2 + i, c), rows[i].label);
      // NaN compares unequal to everything, itself included, so this row needs an error check
      // instead of a numeric comparison.
      if (std::isnan(rows[i].want)) {
        EXPECT_TRUE(error_at(*report, 2 + i, c + 1, CellError::NA)) << rows[i].label;
        continue;
      }
      expect_close(num_at(*report, 2 + i, c + 1), rows[i].want, 1e-10, rows[i].label);
    }
  }
}

// With labels on, row 1 supplies the names, so A1:C4 leaves three data rows: one number and two
// blanks, three equal numbers, and no numbers at all.
TEST(AnalysisDescriptive, DegenerateGroupsGiveErrorCells) {
  model::Workbook wb = book();
  put_value(wb, "A1", core::Value::text("One"));
  put_column(wb, "A2", {4});
  put_value(wb, "B1", core::Value::text("Same"));
  put_column(wb, "B2", {7, 7, 7});
  put_value(wb, "C1", core::Value::text("None"));
  auto report = analysis::analysis_descriptive(
      &wb,
      {{"range", "A1:C4"}, {"labels", true}, {"confidence", 0.95}, {"kthLargest", 1}, {"kthSmallest", 1}});
  ASSERT_TRUE(report);
  using E = CellError;
  // Value, or an error; one column per group: one number, three equal, none.
  struct Row {
    const char* label;
    core::Value one, same, none;
  };
  auto N = [](double x) { return core::Value::number(x); };
  auto X = [](E e) { return core::Value::error(e); };
  // One number gives a sample variance over n - 1 = 0, hence #DIV/0!. Three equal numbers have a
  // deviation of 0, which is a valid result, but skewness and kurtosis divide by it. An empty
  // group has range, minimum, maximum, sum and count 0, while the median and the ranked values
  // have nothing to pick and give #NUM!.
  const Row rows[] = {
      {"Mean", N(4), N(7), X(E::Div0)},
      {"Standard Error", X(E::Div0), N(0), X(E::Div0)},
      {"Median", N(4), N(7), X(E::Num)},
      {"Mode", X(E::NA), N(7), X(E::NA)},
      {"Standard Deviation", X(E::Div0), N(0), X(E::Div0)},
      {"Sample Variance", X(E::Div0), N(0), X(E::Div0)},
      {"Kurtosis", X(E::Div0), X(E::Div0), X(E::Div0)},
      {"Skewness", X(E::Div0), X(E::Div0), X(E::Div0)},
      {"Range", N(0), N(0), N(0)},
      {"Minimum", N(4), N(7), N(0)},
      {"Maximum", N(4), N(7), N(0)},
      {"Sum", N(4), N(21), N(0)},
      {"Count", N(1), N(3), N(0)},
      {"Largest(1)", N(4), N(7), X(E::Num)},
      {"Smallest(1)", N(4), N(7), X(E::Num)},
      {"Confidence Level(95.0%)", X(E::Div0), N(0), X(E::Div0)},
  };
  EXPECT_EQ(text_at(*report, 0, 0), "One");
  EXPECT_EQ(text_at(*report, 0, 4), "None");
  for (uint32_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(text_at(*report, 2 + i, 0), rows[i].label);
    // Whole values are compared, so a wrong kind of error fails just as a wrong number does. The
    // value columns are 1, 3 and 5.
    EXPECT_EQ(report->at(2 + i, 1), rows[i].one) << rows[i].label;
    EXPECT_EQ(report->at(2 + i, 3), rows[i].same) << rows[i].label;
    EXPECT_EQ(report->at(2 + i, 5), rows[i].none) << rows[i].label;
  }
}

TEST(AnalysisDescriptive, ModeIsFirstOfTheMostFrequentAndOptionsAreChecked) {
  model::Workbook wb = book();
  put_column(wb, "A1", {3, 1, 2, 2, 3});
  auto report = analysis::analysis_descriptive(&wb, {{"range", "A1:A5"}});
  ASSERT_TRUE(report);
  // Both 3 and 2 occur twice and 3 is met first, so it wins over the smaller number. Row 5 is the
  // mode, the fourth statistic counted from row 2.
  EXPECT_EQ(num_at(*report, 5, 1), 3);

  // A level of 100 is already outside the open interval. A kthLargest of 0.5 selects nothing, and
  // the text "no" switches the summary off, so both of those calls end up with no output chosen.
  struct Case {
    json params;
    std::string message;
  } cases[] = {
      {{{"range", "A1:A5"}, {"confidence", 100}}, "the confidence level must be between 0 and 100"},
      {{{"range", "A1:A5"}, {"summary", false}, {"kthLargest", 0.5}},
       "choose at least one of summary, confidence, kthLargest or kthSmallest"},
      {{{"range", "A1:A5"}, {"summary", "no"}},
       "choose at least one of summary, confidence, kthLargest or kthSmallest"},
  };
  for (const Case& c : cases) {
    auto got = analysis::analysis_descriptive(&wb, c.params);
    ASSERT_FALSE(got) << c.params;
    EXPECT_EQ(got.error().message, c.message);
    EXPECT_EQ(got.error().kind, analysis::ToolError::Kind::InvalidParams);
  }
  auto only_kth =
      analysis::analysis_descriptive(&wb, {{"range", "A1:A5"}, {"summary", false}, {"kthSmallest", 1}});
  ASSERT_TRUE(only_kth);
  EXPECT_EQ(text_at(*only_kth, 2, 0), "Smallest(1)");
  // Without the summary, the single statistic still sits in row 2 below the heading, which makes
  // three rows in all.
  EXPECT_EQ(only_kth->row_count(), 3u);

  // Labels are off here, so the heading counts as data. Bad cell contents are reported as Failed,
  // unlike the bad options above, which are InvalidParams.
  put_value(wb, "B1", core::Value::text("head"));
  auto text = analysis::analysis_descriptive(&wb, {{"range", "A1:B5"}});
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().message, "Input range contains non-numeric data.");
  EXPECT_EQ(text.error().kind, analysis::ToolError::Kind::Failed);
}
