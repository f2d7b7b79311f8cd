// The t-tests and the F-test against T.TEST, F.TEST and worked values.

#include <gtest/gtest.h>

#include "analysis/tools.h"
#include "analysis_fixture.h"

using namespace analysis_testing;
using core::CellError;
using nlohmann::json;

namespace {

// Holds the same numbers twice, as cells in columns A and B and as plain lists, so that a report
// computed from the sheet can be checked against worksheet functions called on the lists. The
// workbook is a member declared first and the columns are written in the constructor body, once
// both lists exist.
struct TwoSamples {
  model::Workbook wb = book();
  std::vector<double> a = normal_sample(21, 30, 10, 2);
  std::vector<double> b = normal_sample(22, 30, 11, 3);
  TwoSamples() {
    put_column(wb, "A1", a);
    put_column(wb, "B1", b);
  }
};

}  // namespace

TEST(AnalysisTwoSample, PairedAndEqualMatchTTest) {
  TwoSamples s;
  const json params = {{"range1", "A1:A30"}, {"range2", "B1:B30"}};
  // Type is the T.TEST type argument, 1 for paired and 2 for equal variances. The checks below
  // count from tail_row: one row down are the degrees of freedom, three the one-tailed p, four the
  // one-tailed critical value and five the two-tailed p.
  struct Case {
    const char* tool;
    double type;
    uint32_t tail_row;  // "Hypothesized Mean Difference"
  } cases[] = {{"tTestPaired", 1, 7}, {"tTestEqual", 2, 7}};
  for (const Case& c : cases) {
    auto r = analysis::analysis_t_test(&s.wb, params, c.tool);
    ASSERT_TRUE(r) << c.tool;
    EXPECT_EQ(text_at(*r, c.tail_row, 0), "Hypothesized Mean Difference");
    expect_close(num_at(*r, c.tail_row + 3, 1), sheet_fn("T.TEST", {s.a, s.b}, {1, c.type}), 1e-10, c.tool);
    expect_close(num_at(*r, c.tail_row + 5, 1), sheet_fn("T.TEST", {s.a, s.b}, {2, c.type}), 1e-10, c.tool);
    // No alpha is passed, so the expected critical value uses 0.95, that is 1 - 0.05. The degrees
    // of freedom come from the report itself.
    expect_close(num_at(*r, c.tail_row + 4, 1), sheet_fn("T.INV", {}, {0.95, num_at(*r, c.tail_row + 1, 1)}),
                 1e-12, c.tool);
  }
  auto paired = analysis::analysis_t_test(&s.wb, params, "tTestPaired");
  EXPECT_EQ(text_at(*paired, 6, 0), "Pearson Correlation");
  expect_close(num_at(*paired, 6, 1), sheet_fn("CORREL", {s.a, s.b}), 1e-12, "r");
  auto equal = analysis::analysis_t_test(&s.wb, params, "tTestEqual");
  EXPECT_EQ(text_at(*equal, 6, 0), "Pooled Variance");
  // Degrees of freedom of the pooled test: 30 + 30 - 2.
  EXPECT_EQ(num_at(*equal, 8, 1), 58);
}

TEST(AnalysisTwoSample, UnequalVariancesRoundTheDegreesOfFreedom) {
  model::Workbook wb = book();
  // Welch's worked case: a = 1..5, b = 2, 4, 6, 8, 10, 12.
  put_column(wb, "A1", {1, 2, 3, 4, 5});
  put_column(wb, "B1", {2, 4, 6, 8, 10, 12});
  auto r = analysis::analysis_t_test(&wb, {{"range1", "A1:A5"}, {"range2", "B1:B6"}, {"difference", 1}},
                                     "tTestUnequal");
  ASSERT_TRUE(r);
  // This report has neither a correlation nor a pooled variance row, so the difference stands in
  // row 6 instead of row 7.
  EXPECT_EQ(text_at(*r, 6, 0), "Hypothesized Mean Difference");
  EXPECT_EQ(num_at(*r, 6, 1), 1);
  // Each sample variance divided by its count: 2.5 / 5 = 0.5 and 14 / 6 = 2.333.
  const double qa = 2.5 / 5, qb = 14.0 / 6;
  // Comes to about 8.028 / 1.151 = 6.97, so the report shows 7 and the p-value below has to use 7
  // as well.
  const double df = (qa + qb) * (qa + qb) / (qa * qa / 4 + qb * qb / 5);
  EXPECT_EQ(num_at(*r, 7, 1), std::round(df));
  const double t = (3 - 7 - 1) / std::sqrt(qa + qb);
  expect_close(num_at(*r, 8, 1), t, 1e-14, "t");
  // T.DIST.2T takes no negative t, and t is about -2.97 here, hence the absolute value.
  expect_close(num_at(*r, 11, 1), sheet_fn("T.DIST.2T", {}, {std::fabs(t), std::round(df)}), 1e-14, "p");
  EXPECT_EQ(r->row_count(), 13u);
}

TEST(AnalysisTwoSample, FTestPicksTheTailByTheRatio) {
  TwoSamples s;
  // Swapping the ranges turns the ratio into its reciprocal, so the two passes cover F below 1 and
  // F above 1.
  for (bool swapped : {false, true}) {
    auto r = analysis::analysis_f_test(&s.wb, swapped ? json{{"range1", "B1:B30"}, {"range2", "A1:A30"}}
                                                      : json{{"range1", "A1:A30"}, {"range2", "B1:B30"}});
    ASSERT_TRUE(r);
    const double f = num_at(*r, 7, 1);
    const double v1 = sheet_fn("VAR.S", {swapped ? s.b : s.a}), v2 = sheet_fn("VAR.S", {swapped ? s.a : s.b});
    expect_close(f, v1 / v2, 1e-12, "F");
    // F.TEST is two-tailed and does not depend on the order of its samples, so half of it is the
    // expected p in both passes.
    const double one_tail = sheet_fn("F.TEST", {s.a, s.b}) / 2;
    expect_close(num_at(*r, 8, 1), one_tail, 1e-9, "p");
    // A ratio below 1 is judged against the lower tail, any other against the upper one. The 29 is
    // 30 - 1 for each sample.
    const double crit =
        f < 1 ? sheet_fn("F.INV", {}, {0.05, 29, 29}) : sheet_fn("F.INV.RT", {}, {0.05, 29, 29});
    expect_close(num_at(*r, 9, 1), crit, 1e-12, "critical");
  }
  // Constant columns have zero variance, so F would be 0 / 0. The tool still returns a report,
  // with #DIV/0! in F, p and the critical value.
  model::Workbook flat = book();
  put_column(flat, "A1", {3, 3, 3});
  put_column(flat, "B1", {2, 2});
  auto zero = analysis::analysis_f_test(&flat, {{"range1", "A1:A3"}, {"range2", "B1:B2"}});
  ASSERT_TRUE(zero);
  EXPECT_TRUE(error_at(*zero, 7, 1, CellError::Div0));
  EXPECT_TRUE(error_at(*zero, 8, 1, CellError::Div0));
  EXPECT_TRUE(error_at(*zero, 9, 1, CellError::Div0));
}

TEST(AnalysisTwoSample, RefusalsInOrder) {
  model::Workbook wb = book();
  put_column(wb, "A1", {1, 2, 3});
  put_column(wb, "B1", {1, kBlank, 3, 4});
  // The first two cases lack one or both ranges, yet alpha is what gets reported, so it is checked
  // first; "5%" reads as 5, not 0.05. In the third case the blank is reported ahead of the unequal
  // lengths, 3 cells against 4.
  struct Case {
    const char* tool;
    json params;
    std::string message;
  } cases[] = {
      {"tTestEqual", {{"alpha", "5%"}}, "alpha must be between 0 and 1"},
      {"tTestEqual", {{"alpha", 0}, {"range1", "A1:A3"}}, "alpha must be between 0 and 1"},
      {"tTestPaired", {{"range1", "A1:A3"}, {"range2", "B1:B4"}}, "Input range contains non-numeric data."},
      {"tTestPaired",
       {{"range1", "A1:A3"}, {"range2", "A1:A2"}},
       "Input ranges must have the same number of values."},
  };
  for (const Case& c : cases) {
    auto got = analysis::analysis_t_test(&wb, c.params, c.tool);
    ASSERT_FALSE(got) << c.params;
    EXPECT_EQ(got.error().message, c.message);
  }
  // The unpaired tests skip the blank.
  auto skipped = analysis::analysis_t_test(&wb, {{"range1", "A1:A3"}, {"range2", "B1:B4"}}, "tTestEqual");
  ASSERT_TRUE(skipped);
  // Three observations remain from the four cells of B1:B4: 1, 3 and 4.
  EXPECT_EQ(num_at(*skipped, 5, 2), 3);
}

TEST(AnalysisTwoSample, ConstantDifferencesGiveErrorCellsNotNaN) {
  model::Workbook wb = book();
  put_column(wb, "A1", {1, 2, 3});
  // Each pair differs by exactly -1, so the differences have no spread and t would divide by zero.
  put_column(wb, "B1", {2, 3, 4});
  auto r = analysis::analysis_t_test(&wb, {{"range1", "A1:A3"}, {"range2", "B1:B3"}}, "tTestPaired");
  ASSERT_TRUE(r);
  EXPECT_TRUE(error_at(*r, 9, 1, CellError::Div0));
  EXPECT_TRUE(error_at(*r, 10, 1, CellError::Div0));
  EXPECT_TRUE(error_at(*r, 12, 1, CellError::Div0));
  // The critical value depends only on alpha and the degrees of freedom, so it stays a number
  // while t and both p-values are errors.
  EXPECT_TRUE(r->at(11, 1).is_number());
}
