// The tools against numpy and scipy over generated samples: describe, the
// t-tests, the F-test, one-way ANOVA, corrcoef and cov, least squares with
// t and F probabilities, searchsorted counts and a moving average by
// convolution. Skipped when python3 with numpy and scipy is missing.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "analysis/tools.h"
#include "analysis_fixture.h"

using namespace analysis_testing;
using nlohmann::json;

namespace {

// Debian's interpreter, where python3-numpy and python3-scipy put them.
std::string scipy_python() {
  // The fixed path is preferred; otherwise the shell looks python3 up on its search path.
  return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// The script reads the JSON file named by its argument and prints one JSON object, whose keys the
// tests look up. The unequal-variance p-value is worked out again at rounded degrees of freedom,
// since scipy's own uses the fractional ones. The F-test takes the lower tail when F is below 1
// and the upper tail otherwise. The covariance divides by n, and the variance in describe by n -
// 1. Without a constant, the regression sum of squares is taken about 0 instead of the mean of y.
constexpr const char* kOracleScript = R"PY(
import json, sys
import numpy as np
from scipy import stats
d = json.load(open(sys.argv[1]))
a, b, c = (np.array(d[k]) for k in ("a", "b", "c"))
X, y = np.array(d["X"]), np.array(d["y"])
out = {}
s = stats.describe(a, bias=False)
out["describe"] = [s.mean, s.variance, s.skewness, s.kurtosis, float(np.sqrt(s.variance / len(a)))]
r = stats.ttest_rel(a[:len(b)], b)
out["paired"] = [r.statistic, r.pvalue]
r = stats.ttest_ind(a, b)
out["equal"] = [r.statistic, r.pvalue]
r = stats.ttest_ind(a, b, equal_var=False)
va, vb = a.var(ddof=1) / len(a), b.var(ddof=1) / len(b)
df = round((va + vb) ** 2 / (va ** 2 / (len(a) - 1) + vb ** 2 / (len(b) - 1)))
out["unequal"] = [r.statistic, 2 * stats.t.sf(abs(r.statistic), df), df]
F = a.var(ddof=1) / b.var(ddof=1)
out["ftest"] = [F, stats.f.cdf(F, len(a) - 1, len(b) - 1) if F < 1 else stats.f.sf(F, len(a) - 1, len(b) - 1)]
r = stats.f_oneway(a, b, c)
out["anova"] = [r.statistic, r.pvalue]
m = np.vstack([a[:len(c)], b[:len(c)], c])
out["corr"] = np.corrcoef(m).tolist()
out["cov"] = np.cov(m, bias=True).tolist()
for name, constant in (("fit", True), ("fit0", False)):
    A = np.column_stack([np.ones(len(y)), X]) if constant else X
    coef = np.linalg.lstsq(A, y, rcond=None)[0]
    resid = y - A @ coef
    dfr = len(y) - A.shape[1]
    sse = float(resid @ resid)
    se = np.sqrt(np.diag(np.linalg.inv(A.T @ A)) * sse / dfr)
    t = coef / se
    ybar = y.mean() if constant else 0.0
    ssr = float(((A @ coef - ybar) ** 2).sum())
    Fr = (ssr / X.shape[1]) / (sse / dfr)
    out[name] = {"coef": coef.tolist(), "se": se.tolist(), "p": (2 * stats.t.sf(np.abs(t), dfr)).tolist(),
                 "lower": (coef - stats.t.ppf(0.975, dfr) * se).tolist(), "sse": sse, "ssr": ssr,
                 "F": Fr, "sigF": stats.f.sf(Fr, X.shape[1], dfr)}
bins = np.array(sorted(d["bins"]))
out["hist"] = np.bincount(np.searchsorted(bins, a, side="left"), minlength=len(bins) + 1).tolist()
out["ma"] = np.convolve(a, np.ones(7) / 7, mode="valid").tolist()
print(json.dumps(out))
)PY";

// The seed makes runs repeatable with one standard library, though the distribution may give other
// numbers with another. The comparison still holds, because the tool and the script receive the
// same vector.
std::vector<double> uniform_sample(uint32_t seed, size_t n) {
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<double> dist(-2, 2);
  std::vector<double> out(n);
  for (double& x : out) x = dist(gen);
  return out;
}

}  // namespace

// The fixture gives one set of samples to both sides: the workbook for the tools and a JSON file
// for the Python script. SetUp runs before each test, so the script is run again each time and its
// answers land in oracle. The tests then only call a tool and compare cells with the matching key.
class ScipyOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    // A missing interpreter and a failed import both give a nonzero status. The skip leaves SetUp,
    // and the test body is not run.
    if (std::system((scipy_python() + " -c 'import numpy, scipy' >/dev/null 2>&1").c_str()) != 0)
      GTEST_SKIP() << "python3 with numpy and scipy not present";
    // The lengths differ on purpose of coverage: tools that need equal lengths are given shortened
    // ranges, and the script slices its arrays in the same way.
    a = normal_sample(101, 200, 5, 2);
    b = normal_sample(102, 150, 5.4, 3);
    c = normal_sample(103, 120, 4.8, 2.5);
    for (int j = 0; j < 3; ++j) xs.push_back(uniform_sample(104 + j, 120));
    y = normal_sample(110, 120, 0, 0.7);
    // The true model is 1.5 + 2 * x0 - x1 + 0.25 * x2 plus the noise already in y. It has a real
    // intercept, so the fits with and without a constant differ.
    for (size_t i = 0; i < 120; ++i) y[i] += 1.5 + 2 * xs[0][i] - xs[1][i] + 0.25 * xs[2][i];
    put_column(wb, "A1", a);
    put_column(wb, "B1", b);
    put_column(wb, "C1", c);
    for (int j = 0; j < 3; ++j) put_column(wb, std::string(1, char('D' + j)) + "1", xs[size_t(j)]);
    put_column(wb, "G1", y);
    put_column(wb, "H1", bins);

    json data = {{"a", a}, {"b", b}, {"c", c}, {"y", y}, {"bins", bins}};
    json rows = json::array();
    // xs is stored by column, but the script needs one row per observation, a 120 by 3 matrix.
    for (size_t i = 0; i < 120; ++i) rows.push_back({xs[0][i], xs[1][i], xs[2][i]});
    data["X"] = rows;
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    // The process id keeps test processes running at the same time from overwriting each other's
    // files.
    const std::string stem = "analysis_oracle_" + std::to_string(::getpid());
    const std::filesystem::path data_file = dir / (stem + ".json"), script = dir / (stem + ".py");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before Python opens it.
    std::ofstream(data_file) << data.dump();
    std::ofstream(script) << kOracleScript;
    std::string text;
    // If the pipe cannot be opened, text stays empty and the check on oracle below fails.
    if (FILE* p = popen((scipy_python() + " " + script.string() + " " + data_file.string()).c_str(), "r")) {
      char buf[4096];
      size_t got;
      while ((got = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, got);
      // Closing the pipe waits for the script to end, so the files are removed only after it has
      // finished with them.
      pclose(p);
    }
    std::filesystem::remove(data_file);
    std::filesystem::remove(script);
    // With exceptions off, malformed output gives a discarded value, which is not an object. The
    // assertion then fails and shows what the script printed.
    oracle = json::parse(text, nullptr, false);
    ASSERT_TRUE(oracle.is_object()) << text;
  }

  model::Workbook wb = book();
  std::vector<double> a, b, c, y;
  // The edge 5 appears twice, so the second of the pair must count nothing on both sides.
  std::vector<double> bins = {-2, 0, 2.5, 5, 5, 7.5, 11};
  std::vector<std::vector<double>> xs;
  json oracle;
};

TEST_F(ScipyOracle, DescriptiveAndTwoSampleTests) {
  auto d = analysis::analysis_descriptive(&wb, {{"range", "A1:A200"}});
  ASSERT_TRUE(d);
  const json& s = oracle["describe"];
  expect_close(num_at(*d, 2, 1), s[0], 1e-9, "mean");
  expect_close(num_at(*d, 7, 1), s[1], 1e-9, "variance");
  // The script lists skewness before kurtosis, while the report has kurtosis in row 8 and skewness
  // in row 9.
  expect_close(num_at(*d, 9, 1), s[2], 1e-9, "skewness");
  expect_close(num_at(*d, 8, 1), s[3], 1e-9, "kurtosis");
  expect_close(num_at(*d, 3, 1), s[4], 1e-9, "standard error");

  // Pairing needs equal lengths, so only the first 150 values of column A are used, as in the
  // script's a[:len(b)].
  const json pair_params = {{"range1", "A1:A150"}, {"range2", "B1:B150"}};
  const json params = {{"range1", "A1:A200"}, {"range2", "B1:B150"}};
  auto paired = analysis::analysis_t_test(&wb, pair_params, "tTestPaired");
  auto equal = analysis::analysis_t_test(&wb, params, "tTestEqual");
  auto unequal = analysis::analysis_t_test(&wb, params, "tTestUnequal");
  ASSERT_TRUE(paired && equal && unequal);
  expect_close(num_at(*paired, 9, 1), oracle["paired"][0], 1e-9, "paired t");
  expect_close(num_at(*paired, 12, 1), oracle["paired"][1], 1e-9, "paired p");
  // The script returns the two-tailed probability, and the one-tailed cell must be half of it.
  expect_close(num_at(*paired, 10, 1), double(oracle["paired"][1]) / 2, 1e-9, "paired one-tail");
  expect_close(num_at(*equal, 9, 1), oracle["equal"][0], 1e-9, "equal t");
  expect_close(num_at(*equal, 12, 1), oracle["equal"][1], 1e-9, "equal p");
  // In the unequal-variance report the statistic and its probabilities sit one row higher than in
  // the other two.
  expect_close(num_at(*unequal, 8, 1), oracle["unequal"][0], 1e-9, "welch t");
  expect_close(num_at(*unequal, 11, 1), oracle["unequal"][1], 1e-9, "welch p at the rounded df");
  // The degrees of freedom are rounded to a whole number on both sides, so they must match
  // exactly.
  EXPECT_EQ(num_at(*unequal, 7, 1), double(oracle["unequal"][2]));

  auto f = analysis::analysis_f_test(&wb, params);
  ASSERT_TRUE(f);
  expect_close(num_at(*f, 7, 1), oracle["ftest"][0], 1e-9, "F");
  expect_close(num_at(*f, 8, 1), oracle["ftest"][1], 1e-9, "F p");
}

TEST_F(ScipyOracle, AnovaAndMatrices) {
  // Columns B and C end before row 200. Their blank cells must be left out of the groups for the
  // result to agree with the script.
  auto anova = analysis::analysis_anova_single(&wb, {{"range", "A1:C200"}});
  ASSERT_TRUE(anova);
  expect_close(num_at(*anova, 11, 4), oracle["anova"][0], 1e-9, "F");
  expect_close(num_at(*anova, 11, 5), oracle["anova"][1], 1e-9, "p");

  // Both matrices need complete columns, so the range stops at the 120 rows of the shortest
  // sample.
  auto cor = analysis::analysis_correlation(&wb, {{"range", "A1:C120"}});
  auto cov = analysis::analysis_covariance(&wb, {{"range", "A1:C120"}});
  ASSERT_TRUE(cor && cov);
  // Only the diagonal and the cells below it are read, which is enough because both matrices are
  // symmetric.
  for (uint32_t i = 0; i < 3; ++i)
    for (uint32_t j = 0; j <= i; ++j) {
      expect_close(num_at(*cor, i + 1, j + 1), oracle["corr"][i][j], 1e-9, "corrcoef");
      expect_close(num_at(*cov, i + 1, j + 1), oracle["cov"][i][j], 1e-9, "cov");
    }
}

TEST_F(ScipyOracle, RegressionWithAndWithoutConstant) {
  for (bool constant : {true, false}) {
    auto r = analysis::analysis_regression(
        &wb, {{"inputY", "G1:G120"}, {"inputX", "D1:F120"}, {"constantZero", !constant}});
    ASSERT_TRUE(r);
    const json& o = oracle[constant ? "fit" : "fit0"];
    const size_t offset = constant ? 0 : 1;  // lstsq has no intercept column without a constant
    // Without a constant the loop starts at 1 and skips the intercept row, so report row 17 is
    // compared with the script's coefficient 0.
    for (uint32_t j = uint32_t(offset); j < 4; ++j) {
      const size_t k = j - offset;
      expect_close(num_at(*r, 16 + j, 1), o["coef"][k], 1e-9, "coefficient");
      expect_close(num_at(*r, 16 + j, 2), o["se"][k], 1e-9, "standard error");
      expect_close(num_at(*r, 16 + j, 4), o["p"][k], 1e-9, "p-value");
      // No confidence is passed, so the bounds are at the default 95%, matching the script's 0.975
      // quantile.
      expect_close(num_at(*r, 16 + j, 5), o["lower"][k], 1e-9, "lower 95%");
    }
    expect_close(num_at(*r, 12, 2), o["sse"], 1e-9, "SSE");
    expect_close(num_at(*r, 11, 2), o["ssr"], 1e-9, "SSR");
    expect_close(num_at(*r, 11, 4), o["F"], 1e-9, "F");
    expect_close(num_at(*r, 11, 5), o["sigF"], 1e-9, "Significance F");
  }
}

TEST_F(ScipyOracle, HistogramAndMovingAverage) {
  auto h = analysis::analysis_histogram(&wb, {{"range", "A1:A200"}, {"bins", "H1:H7"}});
  ASSERT_TRUE(h);
  // Seven bins and More make eight counts. The left-sided search puts a number equal to an edge
  // into that edge's bin, the same rule the tool follows.
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(num_at(*h, i + 1, 1), double(oracle["hist"][i])) << i;
  auto ma = analysis::analysis_moving_average(&wb, {{"range", "A1:A200"}, {"interval", 7}});
  ASSERT_TRUE(ma);
  // The convolution keeps full windows only, 200 - 7 + 1 = 194 of them, so its first average
  // belongs to row 6.
  for (uint32_t i = 6; i < 200; ++i)
    expect_close(num_at(*ma, i, 0), oracle["ma"][i - 6], 1e-9, "moving average");
}
