// ANOVA, correlation, covariance and rank and percentile.

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/tools.h"
#include "analysis_fixture.h"

using namespace analysis_testing;
using core::CellError;
using nlohmann::json;

// The columns hold 6, 7 and 5 numbers, so A1:C7 has blanks under the first and third. These must
// be left out of the counts, not refused or read as zero.
TEST(AnalysisAnova, ThreeGroupsOfDifferentLengths) {
  model::Workbook wb = book();
  const std::vector<double> g[] = {{6, 8, 4, 5, 3, 4}, {8, 12, 9, 11, 6, 8, 10}, {13, 9, 11, 8, 7}};
  put_column(wb, "A1", g[0]);
  put_column(wb, "B1", g[1]);
  put_column(wb, "C1", g[2]);
  auto r = analysis::analysis_anova_single(&wb, {{"range", "A1:C7"}, {"alpha", 0.01}});
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(text_at(*r, 0, 0), "Anova: Single Factor");
  EXPECT_EQ(text_at(*r, 4, 0), "Column 1");
  // The summary has one row per group from row 4, so row 5 is the second group, with its 7
  // numbers.
  EXPECT_EQ(num_at(*r, 5, 1), 7);
  expect_close(num_at(*r, 6, 4), sheet_fn("VAR.S", {g[2]}), 1e-12, "variance");
  EXPECT_EQ(text_at(*r, 9, 0), "ANOVA");
  EXPECT_EQ(text_at(*r, 14, 0), "Total");
  // Sums of squares worked by hand: grand mean 142/18.
  double n = 18, grand = 142 / n, ssb = 0, ssw = 0;
  for (const auto& x : g) {
    const double m = sheet_fn("AVERAGE", {x});
    ssb += double(x.size()) * (m - grand) * (m - grand);
    ssw += sheet_fn("DEVSQ", {x});
  }
  expect_close(num_at(*r, 11, 1), ssb, 1e-12, "SSB");
  expect_close(num_at(*r, 12, 1), ssw, 1e-12, "SSW");
  // Three groups give 3 - 1 = 2 degrees of freedom between them, and 18 numbers give 18 - 3 = 15
  // within; the total row below must hold their sum, 17.
  EXPECT_EQ(num_at(*r, 11, 2), 2);
  EXPECT_EQ(num_at(*r, 12, 2), 15);
  const double f = (ssb / 2) / (ssw / 15);
  expect_close(num_at(*r, 11, 4), f, 1e-12, "F");
  expect_close(num_at(*r, 11, 5), sheet_fn("F.DIST.RT", {}, {f, 2, 15}), 1e-12, "p");
  // The critical value has to follow the alpha passed in, 0.01, so a tool that ignored the
  // parameter would fail here.
  expect_close(num_at(*r, 11, 6), sheet_fn("F.INV.RT", {}, {0.01, 2, 15}), 1e-12, "crit");
  EXPECT_EQ(num_at(*r, 14, 2), 17);
}

// Covers groups with no spread to measure, then the refusals. With two groups the ANOVA rows sit
// one higher than in the test above.
TEST(AnalysisAnova, DegenerateGroups) {
  model::Workbook wb = book();
  put_column(wb, "A1", {1});
  put_column(wb, "B1", {2});
  auto r = analysis::analysis_anova_single(&wb, {{"range", "A1:B1"}});
  ASSERT_TRUE(r);
  // One number per group leaves 0 degrees of freedom within, so both variances, the mean square
  // within, F, its probability and the critical value are undefined.
  for (auto [row, col] : {std::pair{4u, 4u}, {5u, 4u}, {11u, 3u}, {10u, 4u}, {10u, 5u}, {10u, 6u}})
    EXPECT_TRUE(error_at(*r, row, col, CellError::Div0)) << row << "," << col;
  EXPECT_EQ(num_at(*r, 13, 2), 1);

  put_column(wb, "A2", {1});
  put_column(wb, "B2", {1});
  // Overwrites the 2, so that all four cells hold 1.
  put_column(wb, "B1", {1});
  auto flat = analysis::analysis_anova_single(&wb, {{"range", "A1:B2"}});
  ASSERT_TRUE(flat);
  // There are now 4 - 2 = 2 degrees of freedom within, so the mean square is a real 0 and F is 0 /
  // 0. The critical value depends on alpha and the degrees of freedom alone, so it stays a number.
  EXPECT_EQ(num_at(*flat, 11, 3), 0);
  EXPECT_TRUE(error_at(*flat, 10, 4, CellError::Div0));
  EXPECT_TRUE(error_at(*flat, 10, 5, CellError::Div0));
  EXPECT_TRUE(flat->at(10, 6).is_number());

  struct Case {
    json params;
    std::string message;
  } cases[] = {{{{"range", "A1:B2"}, {"alpha", 1}}, "alpha must be between 0 and 1"},
               {{{"range", "A1:C2"}}, "Anova needs at least two groups, each with at least one number."},
               {{{"range", "A1:A2"}}, "Anova needs at least two groups, each with at least one number."}};
  // An alpha of exactly 1 is refused, as are a range whose third column is empty and a range of a
  // single group.
  for (const Case& c : cases) {
    auto got = analysis::analysis_anova_single(&wb, c.params);
    ASSERT_FALSE(got) << c.params;
    EXPECT_EQ(got.error().message, c.message);
  }
}

TEST(AnalysisMatrices, CorrelationAndCovarianceMatchCorrelAndCovarianceP) {
  model::Workbook wb = book();
  const std::vector<double> cols[] = {normal_sample(31, 50), normal_sample(32, 50, 3, 2),
                                      normal_sample(33, 50)};
  put_value(wb, "A1", core::Value::text("a"));
  put_value(wb, "B1", core::Value::text("b"));
  put_value(wb, "C1", core::Value::text("c"));
  // The numbers start in row 2 under the labels, so A1:C51 covers one label and 50 values per
  // column.
  for (int j = 0; j < 3; ++j) put_column(wb, std::string(1, char('A' + j)) + "2", cols[j]);
  const json params = {{"range", "A1:C51"}, {"labels", true}};
  auto cor = analysis::analysis_correlation(&wb, params);
  auto cov = analysis::analysis_covariance(&wb, params);
  ASSERT_TRUE(cor);
  ASSERT_TRUE(cov);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(text_at(*cor, 0, i + 1), std::string(1, char('a' + i)));
    EXPECT_EQ(text_at(*cov, i + 1, 0), std::string(1, char('a' + i)));
    for (uint32_t j = 0; j < 3; ++j) {
      // Cells above the diagonal must stay empty rather than mirror the lower half.
      if (j > i) {
        EXPECT_TRUE(cor->at(i + 1, j + 1).is_empty());
        continue;
      }
      expect_close(num_at(*cor, i + 1, j + 1), i == j ? 1 : sheet_fn("CORREL", {cols[i], cols[j]}), 1e-12,
                   "r");
      // The diagonal is compared as well, which checks the branch that reuses the sum of squares
      // against COVARIANCE.P of a column with itself.
      expect_close(num_at(*cov, i + 1, j + 1), sheet_fn("COVARIANCE.P", {cols[i], cols[j]}), 1e-12, "cov");
    }
  }
  EXPECT_TRUE(cor->at(0, 0).is_empty());
}

TEST(AnalysisMatrices, ConstantColumnAndBlanks) {
  model::Workbook wb = book();
  put_column(wb, "A1", {1, 2, 3, 4});
  put_column(wb, "B1", {5, 5, 5, 5});
  auto cor = analysis::analysis_correlation(&wb, {{"range", "A1:B4"}});
  auto cov = analysis::analysis_covariance(&wb, {{"range", "A1:B4"}});
  ASSERT_TRUE(cor);
  // Column B does not vary, so its correlation with A is undefined, while its own diagonal cell is
  // still 1 and its covariance with itself is 0.
  EXPECT_TRUE(error_at(*cor, 2, 1, CellError::Div0));
  EXPECT_EQ(num_at(*cor, 2, 2), 1);
  EXPECT_EQ(text_at(*cor, 0, 2), "Column 2");
  EXPECT_EQ(num_at(*cov, 2, 2), 0);
  EXPECT_EQ(num_at(*cov, 1, 1), 1.25);  // divisor 4, not 3
  // Stretching the range to row 5 leaves B5 blank. The matrix tools refuse a blank beside a
  // number, unlike rank and percentile, which skips it.
  put_column(wb, "A5", {9});
  auto blank = analysis::analysis_correlation(&wb, {{"range", "A1:B5"}});
  ASSERT_FALSE(blank);
  EXPECT_EQ(blank.error().message, "Input range contains non-numeric data.");
}

TEST(AnalysisRankPercentile, WorkedBlocks) {
  model::Workbook wb = book();
  put_column(wb, "A1", {5, 3, kBlank, 5});
  put_column(wb, "B1", {1, 2, 3, 4});
  auto r = analysis::analysis_rank_percentile(&wb, {{"range", "A1:B4"}});
  ASSERT_TRUE(r);
  const char* heads[] = {"Point", "Column1", "Rank", "Percent", "Point", "Column2", "Rank", "Percent"};
  for (uint32_t c = 0; c < 8; ++c) EXPECT_EQ(text_at(*r, 0, c), heads[c]);
  // Columns are point, value, rank and percent. The two 5s tie at rank 1 with one of the two other
  // points below them, hence 0.5; the 3 drops to rank 3 with nothing below.
  const double first[3][4] = {{1, 5, 1, 0.5}, {4, 5, 1, 0.5}, {2, 3, 3, 0}};
  for (uint32_t i = 0; i < 3; ++i)
    for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(num_at(*r, i + 1, c), first[i][c]) << i << "," << c;
  // The first block has three points because of its blank and ends a row before the second, which
  // has four.
  EXPECT_TRUE(r->at(4, 0).is_empty());
  EXPECT_EQ(num_at(*r, 3, 7), 0.333);  // truncated, not rounded
  EXPECT_EQ(num_at(*r, 1, 7), 1);
  // Every percent cell, and only those, is marked.
  EXPECT_EQ(r->percent_cells().size(), 7u);
  // The percent columns are 3 and 7, the last of each block of four.
  for (auto [row, col] : r->percent_cells()) EXPECT_EQ(col % 4, 3u);

  // Ranks shared by equal values; PERCENTRANK.INC with three digits.
  model::Workbook big = book();
  std::vector<double> x = normal_sample(41, 60);
  // Rounding to whole numbers forces many ties among the 60 values, which a plain normal sample
  // would hardly contain.
  for (double& v : x) v = std::round(v * 3);
  put_column(big, "A1", x);
  auto pr = analysis::analysis_rank_percentile(&big, {{"range", "A1:A60"}});
  ASSERT_TRUE(pr);
  for (uint32_t i = 1; i <= 60; ++i) {
    const double v = num_at(*pr, i, 1);
    // Counts the larger values directly, independent of the binary search the tool uses.
    const double greater = double(std::count_if(x.begin(), x.end(), [&](double y) { return y > v; }));
    EXPECT_EQ(num_at(*pr, i, 2), 1 + greater);
    expect_close(num_at(*pr, i, 3), sheet_fn("PERCENTRANK.INC", {x}, {v, 3}), 1e-12, "percent");
  }
}

TEST(AnalysisRankPercentile, SinglePointAndTextRefusal) {
  model::Workbook wb = book();
  put_column(wb, "A1", {7});
  auto one = analysis::analysis_rank_percentile(&wb, {{"range", "A1"}});
  ASSERT_TRUE(one);
  EXPECT_EQ(num_at(*one, 1, 2), 1);
  // With no other points to compare against, a single value is given a percent of 1.
  EXPECT_EQ(num_at(*one, 1, 3), 1);
  put_value(wb, "B2", core::Value::text("x"));
  // The blanks at A2 and B1 are skipped, but the text in B2 refuses the whole report, even though
  // column A could be ranked.
  auto text = analysis::analysis_rank_percentile(&wb, {{"range", "A1:B2"}});
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().message, "Input range contains non-numeric data.");
}
