/*
 * Tests the numeric routines for gamma, beta, error function and normal distribution, and the root
 * finder that inverts distributions, without going through worksheet calls. Most checks are Case
 * rows passed to expect_close, which compares within a relative tolerance and treats an expected
 * NaN as a demand for NaN. Identities that must hold to the last bit use EXPECT_EQ instead. The
 * root finder is also run on small lambdas, two of which count their calls to prove that the
 * search ends.
 */
#include "functions/statistics/special_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace special_functions_test {

using namespace functions;

// Reference values are to 17 digits from 40-digit evaluations of the
// defining integrals and series, done outside this code base.
struct Case {
  const char* what;
  // Already computed when the table is built, so expect_close only compares and never calls the
  // function under test.
  double got;
  double want;
  // Allowed error as a fraction of want. With 0 the match must be exact, and a want of 0 also
  // demands exactness whatever stands here. It is ignored when want is NaN.
  double rel;
};

void expect_close(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // NaN needs its own branch because any comparison with it is false, so the tolerance test
    // below would fail even when both sides are NaN. For the same reason an unexpected NaN in got
    // fails that test, as it must.
    if (std::isnan(c.want)) {
      EXPECT_TRUE(std::isnan(c.got)) << c.what << " gave " << c.got;
    } else {
      EXPECT_LE(std::fabs(c.got - c.want), c.rel * std::fabs(c.want)) << c.what << " gave " << c.got;
    }
  }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Relative bound for most rows. Small tail probabilities and searched roots use the looser 1e-12.
constexpr double kTight = 1e-13;

TEST(SpecialFunctions, GammaAndItsLogarithm) {
  EXPECT_EQ(ln_gamma(1), 0.0);
  EXPECT_EQ(ln_gamma(2), 0.0);
  // ln_gamma(10) is the logarithm of 9!, which is 362880. Exact equality holds only while small
  // integers avoid the general approximation.
  EXPECT_EQ(ln_gamma(10), std::log(362880.0)) << "integers below 15 come from the product";
  EXPECT_EQ(gamma_function(5), 24.0);
  double product = 1;
  // Builds 170!, which equals gamma(171) and is about 7.3e306, still within a double. The factors
  // are multiplied in ascending order; another order could round differently and break the exact
  // comparison.
  for (int i = 2; i < 171; ++i) product *= i;
  EXPECT_EQ(gamma_function(171), product);
  // For negative arguments ln_gamma is the logarithm of the absolute value: gamma(-0.5) is -3.5449
  // and ln_gamma(-0.5) is ln 3.5449, or 1.2655. Zero and the negative integers are poles and give
  // NaN.
  expect_close({
      {"ln_gamma(0.5)", ln_gamma(0.5), 0.57236494292470009, kTight},
      {"ln_gamma(3.7)", ln_gamma(3.7), 1.4280723266653881, kTight},
      {"ln_gamma(20.5)", ln_gamma(20.5), 40.831500974530798, kTight},
      {"ln_gamma(100)", ln_gamma(100), 359.1342053695754, kTight},
      {"ln_gamma(-0.5)", ln_gamma(-0.5), 1.2655121234846454, kTight},
      {"ln_gamma(0)", ln_gamma(0), kNaN, 0},
      {"ln_gamma(-3)", ln_gamma(-3), kNaN, 0},
      {"ln_gamma(inf)", ln_gamma(INFINITY), kNaN, 0},
      {"gamma(-0.5)", gamma_function(-0.5), -3.5449077018110321, kTight},
      {"gamma(-2.5)", gamma_function(-2.5), -0.94530872048294188, kTight},
      {"gamma(0.1)", gamma_function(0.1), 9.5135076986687313, kTight},
      {"gamma(4.5)", gamma_function(4.5), 11.631728396567449, kTight},
      {"gamma(170.5)", gamma_function(170.5), 5.5620924145599996e+305, 1e-12},
      {"gamma(0)", gamma_function(0), kNaN, 0},
      {"gamma(-2)", gamma_function(-2), kNaN, 0},
      {"ln_beta(2, 3)", ln_beta(2, 3), std::log(1.0 / 12), kTight},
  });
  // Overflow gives infinity, not NaN, which keeps it distinct from the poles. The true value at
  // 172 is 171!, about 1.2e309, beyond the largest double.
  EXPECT_TRUE(std::isinf(gamma_function(171.8)));
  EXPECT_TRUE(std::isinf(gamma_function(172)));
}

TEST(SpecialFunctions, IncompleteGammaAndBeta) {
  // P and Q are complements, as 0.36143 and 0.63857 show, but the small Q values are checked on
  // their own because 1 - P would lose their leading digits. The ends x = 0 and infinity are
  // exact, and invalid parameters give NaN. I(0.5; 2, 3) can be checked by hand: it is the chance
  // of at least 2 heads in 4 tosses, 11/16 or 0.6875.
  expect_close({
      {"P(2.5, 1.7)", regularized_gamma_p(2.5, 1.7), 0.36143007689620491, kTight},
      {"Q(2.5, 1.7)", regularized_gamma_q(2.5, 1.7), 0.63856992310379509, kTight},
      {"P(3, 10)", regularized_gamma_p(3, 10), 0.99723060428448842, kTight},
      {"Q(3, 10)", regularized_gamma_q(3, 10), 0.0027693957155115759, 1e-12},
      {"Q(10, 30)", regularized_gamma_q(10, 30), 7.1217508628155771e-6, 1e-12},
      {"P(0.5, 0.04)", regularized_gamma_p(0.5, 0.04), 0.22270258921047846, kTight},
      {"P(a, 0)", regularized_gamma_p(2, 0), 0, 0},
      {"Q(a, 0)", regularized_gamma_q(2, 0), 1, 0},
      {"P(a, inf)", regularized_gamma_p(2, INFINITY), 1, 0},
      {"P(0, 1)", regularized_gamma_p(0, 1), kNaN, 0},
      {"Q(-1, 1)", regularized_gamma_q(-1, 1), kNaN, 0},
      {"P(1, -1)", regularized_gamma_p(1, -1), kNaN, 0},
      {"P(1, NaN)", regularized_gamma_p(1, kNaN), kNaN, 0},
      {"I(0.3; 2.5, 4.5)", regularized_beta(0.3, 2.5, 4.5), 0.40653901668245925, kTight},
      {"I(0.9; 2.5, 4.5)", regularized_beta(0.9, 2.5, 4.5), 0.99971207681438923, kTight},
      {"I(0.5; 2, 3)", regularized_beta(0.5, 2, 3), 0.6875, kTight},
      {"I(0.2; 0.5, 0.5)", regularized_beta(0.2, 0.5, 0.5), 0.29516723530086656, kTight},
      {"I(0)", regularized_beta(0, 2, 3), 0, 0},
      {"I(1)", regularized_beta(1, 2, 3), 1, 0},
      {"I(1.1)", regularized_beta(1.1, 2, 3), kNaN, 0},
      {"I(-0.1)", regularized_beta(-0.1, 2, 3), kNaN, 0},
      {"I(a = 0)", regularized_beta(0.5, 0, 3), kNaN, 0},
  });
}

TEST(SpecialFunctions, ErrorFunctionsAndTheNormal) {
  // erfc(3) is about 2.2e-5, so forming it as 1 - erf(3) would cancel nearly five digits.
  expect_close({
      {"erf(0.3)", error_function(0.3), 0.32862675945912742, kTight},
      {"erf(1.2)", error_function(1.2), 0.91031397822963537, kTight},
      {"erf(-2)", error_function(-2), -0.99532226501895273, kTight},
      {"erfc(0.25)", complementary_error_function(0.25), 0.72367360983176307, kTight},
      {"erfc(3)", complementary_error_function(3), 2.2090496998585441e-5, 1e-12},
      {"erfc(-1.5)", complementary_error_function(-1.5), 1.9661051464753107, kTight},
      {"erf(NaN)", error_function(kNaN), kNaN, 0},
      {"erfc(NaN)", complementary_error_function(kNaN), kNaN, 0},
      {"Φ(1.96)", normal_cdf(1.96), 0.97500210485177956, kTight},
      {"Φ(-3)", normal_cdf(-3), 0.0013498980316300945, 1e-12},
      {"Φ(0.3)", normal_cdf(0.3), 0.61791142218895263, kTight},
      {"Φ⁻¹(0.975)", normal_inverse(0.975), 1.9599639845400539, kTight},
      {"Φ⁻¹(0.01)", normal_inverse(0.01), -2.3263478740408411, kTight},
      {"Φ⁻¹(0.99)", normal_inverse(0.99), 2.3263478740408411, kTight},
      {"Φ⁻¹(0.3)", normal_inverse(0.3), -0.52440051270804082, kTight},
      {"Φ⁻¹(1e-10)", normal_inverse(1e-10), -6.3613409024040562, 1e-12},
      {"Φ⁻¹(0)", normal_inverse(0), kNaN, 0},
      {"Φ⁻¹(1)", normal_inverse(1), kNaN, 0},
  });
  // The centre points carry no tolerance, so an approximation that is merely close to 0 or 1 there
  // fails.
  EXPECT_EQ(error_function(0), 0.0);
  EXPECT_EQ(complementary_error_function(0), 1.0);
  EXPECT_EQ(normal_inverse(0.5), 0.0);
}

TEST(SpecialFunctions, RootFinder) {
  // The last three arguments are the starting bracket and the limit to which its upper end may
  // grow. For beta both the upper end and the limit are 1, since the variable cannot exceed 1. The
  // first row is the one-tail form of the two-tailed 5% point for 10 degrees of freedom, 2.228.
  expect_close({
      {"t right 0.025, 10", invert_t_right(0.025, 10, 0, 1, 1e60), 2.2281388519862747, 1e-12},
      {"t right 0.05, 1", invert_t_right(0.05, 1, 0, 1, 1e60), 6.3137515146750427, 1e-12},
      {"chi right 0.05, 3", invert_chi_sq_right(0.05, 3, 0, 3, 1e60), 7.8147279032511798, 1e-12},
      {"chi left 0.05, 3", invert_chi_sq_left(0.05, 3, 0, 3, 1e60), 0.35184631774927141, 1e-12},
      {"F right 0.05, 3, 10", invert_f_right(0.05, 3, 10, 0, 1, 1e60), 3.7082648190468444, 1e-12},
      {"F left 0.05, 3, 10", invert_f_left(0.05, 3, 10, 0, 1, 1e60), 0.11382359425864678, 1e-12},
      {"gamma 0.3, 2, 3", invert_gamma(0.3, 2, 3, 0, 1, 1e60), 3.2920476321104749, 1e-12},
      {"beta 0.4, 2, 5", invert_beta(0.4, 2, 5, 0, 1, 1), 0.22258353361542386, 1e-12},
  });
  // An end point where f equals p exactly is returned as it is.
  auto identity = [](double x) { return x; };
  EXPECT_EQ(bracket_bisect(identity, 0, 0, 1, 10), 0.0);
  EXPECT_EQ(bracket_bisect(identity, 1, 0, 1, 10), 1.0);
  // A target beyond the limit cannot be bracketed.
  EXPECT_TRUE(std::isnan(bracket_bisect(identity, 100, 0, 1, 10)));
  // The expansion moves the bracket up: 5 is found between 4 and 8.
  EXPECT_NEAR(bracket_bisect(identity, 5, 0, 1, 10), 5.0, 1e-14);
  // A decreasing function works as well.
  EXPECT_NEAR(bracket_bisect([](double x) { return -x; }, -0.25, 0, 1, 10), 0.25, 1e-15);
  // A function that is NaN everywhere gives NaN, after a bounded number of calls.
  int calls = 0;
  // The limit of 1e60 would leave room for about 200 doublings, so at most 3 calls shows that the
  // search gives up on NaN at once instead of expanding.
  double r = bracket_bisect(
      [&](double) {
        ++calls;
        return kNaN;
      },
      0.5, 0, 1, 1e60);
  EXPECT_TRUE(std::isnan(r));
  EXPECT_LE(calls, 3);
  // A constant function that never meets p: the expansion stops at 200 points.
  calls = 0;
  // Doubling from 1 to 1e300 would take nearly 1,000 steps, so it is the cap on points and not the
  // limit that ends this search. The bound of 203 leaves three calls beyond the 200.
  r = bracket_bisect(
      [&](double) {
        ++calls;
        return 1.0;
      },
      0.5, 0, 1, 1e300);
  EXPECT_TRUE(std::isnan(r));
  EXPECT_LE(calls, 203);
}

}  // namespace special_functions_test
