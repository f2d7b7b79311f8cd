/*
 * Checks the normal, t, chi-squared and F worksheet functions, each called by name, against
 * independently computed values. Rows go through expect_cases, which hands the result and the
 * expected number or error to matches. Besides accuracy, the tables fix the order in which
 * arguments are read and checked, the truncation of degrees of freedom, and the results at the
 * ends of each domain.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "stats_expect.h"

namespace sampling_distributions_test {

using namespace functions::testing;
using core::CellError;
using functions::FunctionArg;

// The tables fill want with either a number or a CellError. The note is printed on failure, which
// helps where several rows share a function name.
struct Case {
  const char* name;
  std::vector<FunctionArg> args;
  Want want;
  const char* note;
};

void expect_cases(const std::vector<Case>& cases) {
  // EXPECT_TRUE lets the loop go on after a mismatch, so one run reports every failing row of a
  // table.
  for (const Case& c : cases) EXPECT_TRUE(matches(call(c.name, c.args), c.want)) << c.name << ": " << c.note;
}

FunctionArg n(double x) { return direct(num(x)); }
FunctionArg yes() { return direct(boolean(true)); }
FunctionArg no() { return direct(boolean(false)); }
// An error argument works as a probe for evaluation order. If its code comes back, the argument
// was read before any check failed; if Num comes back, a check on an earlier argument ended the
// call first.
FunctionArg e(CellError code) { return direct(err(code)); }

// Reference values: 40-digit evaluations of the defining integrals (the
// normal integral, the incomplete beta and gamma integrals) and of their
// roots, done outside this code base.

TEST(SamplingDistributions, Normal) {
  // NORM.DIST reads all four arguments before it checks sigma: sigma -1 with NA as the last
  // argument gives NA, not Num. The tail at -20, about 2.8e-89, has to be computed directly,
  // because subtracting a value near 1 from 1 leaves nothing finer than about 1e-16. Probabilities
  // of exactly 0 and 1 have no finite inverse and give Num.
  expect_cases({
      {"NORM.DIST", {n(42), n(40), n(1.5), yes()}, 0.90878878027413213, ""},
      {"NORMDIST", {n(42), n(40), n(1.5), no()}, 0.10934004978399575, "density"},
      {"NORM.DIST", {n(-1), n(0), n(1), yes()}, 0.15865525393145705, ""},
      {"NORM.DIST", {n(-20), n(0), n(1), yes()}, 2.7536241186062337e-89, "far tail"},
      {"NORM.DIST", {n(-37), n(0), n(1), yes()}, 5.7255712225245768e-300, "near underflow"},
      {"NORM.DIST", {n(8), n(0), n(1), yes()}, 0.99999999999999938, ""},
      {"NORM.DIST", {n(1), n(0), n(0), yes()}, CellError::Num, "sigma 0"},
      {"NORM.DIST", {n(1), n(0), n(-1), e(CellError::NA)}, CellError::NA, "cumulative is read before the check"},
      {"NORM.DIST", {n(1), direct(txt("x")), e(CellError::NA), yes()}, CellError::Value, "first argument error"},
      {"NORM.DIST", {n(1), n(0), n(1), direct(txt("maybe"))}, CellError::Value, ""},
      {"NORM.INV", {n(0.908789), n(40), n(1.5)}, 42.000002009566161, ""},
      {"NORMINV", {n(0.5), n(3), n(2)}, 3.0, ""},
      {"NORM.INV", {n(0), n(0), n(1)}, CellError::Num, ""},
      {"NORM.INV", {n(0.5), n(0), n(0)}, CellError::Num, ""},
      {"NORM.S.DIST", {n(0), no()}, 0.3989422804014327, "1 / sqrt(2 pi)"},
      {"NORM.S.DIST", {n(1), yes()}, 0.84134474606854295, ""},
      {"NORMSDIST", {n(0)}, 0.5, ""},
      {"NORMSDIST", {n(-1)}, 0.15865525393145705, ""},
      {"NORM.S.INV", {n(0.975)}, 1.9599639845400539, ""},
      {"NORM.S.INV", {n(1e-10)}, -6.3613409024040562, ""},
      {"NORMSINV", {n(0.999999)}, 4.7534243088170878, ""},
      {"NORM.S.INV", {n(1e-300)}, -37.047096299361199, "deep tail"},
      {"NORM.S.INV", {n(0)}, CellError::Num, ""},
      {"NORM.S.INV", {n(1)}, CellError::Num, ""},
  });
  // The median must be exactly zero with a positive sign. EXPECT_EQ alone would accept -0.0, so
  // the sign bit is tested separately.
  core::Value half = call("NORM.S.INV", {n(0.5)});
  ASSERT_TRUE(half.is_number());
  EXPECT_EQ(half.as_number(), 0.0);
  EXPECT_FALSE(std::signbit(half.as_number()));
}

// Unlike NORM.DIST, T.DIST checks the degrees of freedom before it reads cumulative, so a bad df
// hides an NA behind it. Degrees of freedom are truncated before the check: 1.9 acts as 1, while
// 0.9 becomes 0 and gives Num. The tails argument is truncated too, so 2.7 means two tails.
// T.DIST.RT accepts a negative x; T.DIST.2T and TDIST refuse it.
TEST(SamplingDistributions, StudentT) {
  expect_cases({
      {"T.DIST", {n(60), n(1), yes()}, 0.99469532636737673, ""},
      {"T.DIST", {n(8), n(3), no()}, 0.00073690652094692633, "density"},
      {"T.DIST", {n(-1.5), n(4), yes()}, 0.104, "left tail of a negative x"},
      {"T.DIST", {n(2), n(1e6), yes()}, 0.9772497330743404, "close to the normal"},
      {"T.DIST", {n(0), n(1), yes()}, 0.5, ""},
      {"T.DIST", {n(60), n(1.9), yes()}, 0.99469532636737673, "df 1.9 truncates to 1"},
      {"T.DIST", {n(1), n(0.9), yes()}, CellError::Num, "df truncates to 0"},
      {"T.DIST", {n(1), n(0), e(CellError::NA)}, CellError::Num, "cumulative never read after a bad df"},
      {"T.DIST.2T", {n(1.959999998), n(60)}, 0.05464492997592087, ""},
      {"T.DIST.2T", {n(-1), n(5)}, CellError::Num, "negative x"},
      {"T.DIST.RT", {n(-1), n(5)}, 0.81839126617543869, "negative x allowed"},
      {"T.DIST.RT", {n(1.96), n(60)}, 0.027322464868264626, ""},
      {"TDIST", {n(1.96), n(60), n(1)}, 0.027322464868264626, ""},
      {"TDIST", {n(1.959999998), n(60), n(2.7)}, 0.05464492997592087, "tails truncates"},
      {"TDIST", {n(1), n(5), n(3)}, CellError::Num, "tails 3"},
      {"TDIST", {n(-1), n(5), n(1)}, CellError::Num, "negative x"},
      {"TDIST", {n(1), n(0), e(CellError::Ref)}, CellError::Num, "tails never read after a bad df"},
      {"T.INV", {n(0.75), n(2)}, 0.81649658092772603, ""},
      {"T.INV", {n(0.25), n(10)}, -0.69981206131243163, ""},
      {"T.INV", {n(1e-10), n(3)}, -2225.7692846830932, "the bracket widens"},
      {"T.INV", {n(0.5), n(10)}, 0.0, ""},
      {"T.INV", {n(0), n(10)}, CellError::Num, ""},
      {"T.INV", {n(1), n(10)}, CellError::Num, ""},
      {"T.INV", {n(0.3), n(0.5)}, CellError::Num, ""},
      {"T.INV.2T", {n(0.05), n(10)}, 2.2281388519862747, ""},
      {"TINV", {n(0.546449), n(60)}, 0.6065330758257551, ""},
      {"T.INV.2T", {n(1), n(10)}, 0.0, ""},
      {"T.INV.2T", {n(0), n(10)}, CellError::Num, ""},
      {"TINV", {n(1.5), n(10)}, CellError::Num, ""},
  });
  core::Value low = call("T.INV", {n(0.25), n(10)});
  core::Value high = call("T.INV", {n(0.75), n(10)});
  ASSERT_TRUE(low.is_number() && high.is_number());
  // The comparison has no tolerance. Both probabilities are exact in binary and 1 - 0.75 is
  // exactly 0.25, so mirroring one half of the curve gives identical digits, while two separate
  // searches could differ in the last one.
  EXPECT_EQ(low.as_number(), -high.as_number()) << "symmetric by construction";
}

// The density at x = 0 depends on df: unbounded and so Num for 1, 0.5 for 2, and 0 for 3. A bad df
// is reported before cumulative is read, but a negative x only after it. The inverses mirror each
// other at the ends: the left-tail one gives 0 at p = 0 and Num at p = 1, the right-tail one the
// opposite. With df 2 the inverse has a closed form: -2 ln(1 - 0.6) is 1.8325814637.
TEST(SamplingDistributions, ChiSquared) {
  expect_cases({
      {"CHISQ.DIST", {n(0.5), n(1), yes()}, 0.52049987781304654, ""},
      {"CHISQ.DIST", {n(2), n(3), no()}, 0.20755374871029735, "density"},
      {"CHISQ.DIST", {n(1e5), n(1e5 + 5), yes()}, 0.49613448330127261, "large df"},
      {"CHISQ.DIST", {n(0), n(2), no()}, 0.5, ""},
      {"CHISQ.DIST", {n(0), n(3), no()}, 0.0, ""},
      {"CHISQ.DIST", {n(0), n(1), no()}, CellError::Num, "unbounded density"},
      {"CHISQ.DIST", {n(-1), n(2), yes()}, CellError::Num, ""},
      {"CHISQ.DIST", {n(1), n(2e10), yes()}, CellError::Num, "df above 1e10"},
      {"CHISQ.DIST", {n(1), n(0.5), e(CellError::NA)}, CellError::Num, "bad df first"},
      {"CHISQ.DIST", {n(-1), n(2), e(CellError::NA)}, CellError::NA, "cumulative read before x is checked"},
      {"CHISQ.DIST.RT", {n(18.307), n(10)}, 0.05000058909139812, ""},
      {"CHIDIST", {n(18.307), n(10.9)}, 0.05000058909139812, "df truncates"},
      {"CHISQ.DIST.RT", {n(3), n(1e10)}, 1.0, "df 1e10 still accepted"},
      {"CHISQ.DIST.RT", {n(-0.1), n(3)}, CellError::Num, ""},
      {"CHISQ.INV", {n(0.93), n(1)}, 3.2830202867595367, ""},
      {"CHISQ.INV", {n(0.6), n(2)}, 1.83258146374831, ""},
      {"CHISQ.INV", {n(0), n(5)}, 0.0, ""},
      {"CHISQ.INV", {n(1), n(5)}, CellError::Num, ""},
      {"CHISQ.INV.RT", {n(0.050001), n(10)}, 18.306973456961056, ""},
      {"CHIINV", {n(1e-12), n(3)}, 58.919755683202153, "the bracket widens"},
      {"CHISQ.INV.RT", {n(1), n(5)}, 0.0, ""},
      {"CHISQ.INV.RT", {n(0), n(5)}, CellError::Num, ""},
      {"CHISQ.INV.RT", {n(0.5), n(2e10)}, CellError::Num, ""},
  });
}

// At x = 0 the density follows the first df: Num for 1, 1 for 2 and 0 for 3. The upper bound on df
// is exclusive here, so 1e10 gives Num although the chi-squared functions accept it; 1e9 is still
// valid. The left and right tails at 15.2069 add up to 1, and F.INV.RT(0.01) leads back to about
// that x.
TEST(SamplingDistributions, F) {
  expect_cases({
      {"F.DIST", {n(15.2069), n(6), n(4), yes()}, 0.99000004300276269, ""},
      {"F.DIST", {n(15.2069), n(6), n(4), no()}, 0.0012237917087831733, "density"},
      {"F.DIST", {n(0.5), n(1), n(5), no()}, 0.40333954103270351, ""},
      {"F.DIST", {n(0), n(3), n(5), yes()}, 0.0, ""},
      {"F.DIST", {n(0), n(1), n(5), no()}, CellError::Num, "unbounded density"},
      {"F.DIST", {n(0), n(2), n(5), no()}, 1.0, ""},
      {"F.DIST", {n(0), n(3), n(5), no()}, 0.0, ""},
      {"F.DIST", {n(-1), n(3), n(5), yes()}, CellError::Num, ""},
      {"F.DIST", {n(1), n(0), n(5), e(CellError::NA)}, CellError::Num, "bad df before cumulative"},
      {"F.DIST.RT", {n(15.2069), n(6), n(4)}, 0.0099999569972373124, ""},
      {"F.DIST.RT", {n(0), n(3), n(5)}, 1.0, ""},
      {"F.DIST.RT", {n(3), n(1e10), n(5)}, CellError::Num, "the F bound is 1e10 or more"},
      {"F.DIST.RT", {n(3), n(5), n(0.5)}, CellError::Num, ""},
      {"F.INV", {n(0.01), n(6), n(4)}, 0.10930991412457854, ""},
      {"F.INV", {n(0), n(3), n(5)}, 0.0, ""},
      {"F.INV", {n(1), n(3), n(5)}, CellError::Num, ""},
      {"F.INV.RT", {n(0.01), n(6), n(4)}, 15.20686486115753, ""},
      {"FINV", {n(1e-8), n(2), n(3)}, 323163.70350478255, "the bracket widens"},
      {"F.INV.RT", {n(1), n(3), n(5)}, 0.0, ""},
      {"F.INV.RT", {n(0), n(3), n(5)}, CellError::Num, ""},
  });
  // ln_beta(5e8, 2.5) is a difference of two ln_gamma values near 1e10, so
  // about six digits of the prefactor survive.
  EXPECT_TRUE(matches(call("FDIST", {n(3), n(1e9), n(5)}), 0.10692785940221022, 1e-5));
}

TEST(SamplingDistributions, ArrayArgumentsLift) {
  // A row of x values gives a row of results, with the single cumulative flag applied to each
  // element.
  FunctionArg zs = direct(grid(1, 3, {num(-1), num(0), num(1)}));
  EXPECT_TRUE(matches_array(call("NORM.S.DIST", {zs, yes()}), 1, 3,
                            {0.15865525393145705, 0.5, 0.84134474606854295}));
  // The invalid df 0 puts Num in its own cell only; the df 1 below it is still computed.
  FunctionArg dfs = direct(grid(2, 1, {num(0), num(1)}));
  EXPECT_TRUE(matches_array(call("T.DIST", {n(60), dfs, yes()}), 2, 1, {CellError::Num, 0.99469532636737673}));
}

}  // namespace sampling_distributions_test
