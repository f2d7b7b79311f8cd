#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "function_cases.h"

namespace engineering_bessel_test {

using namespace functions::testing;
using core::CellError;
using core::Value;

const Value kNum = err(CellError::Num);

struct BesselCase {
  const char* name;
  double x;
  double n;
  double want;  // from an arbitrary-precision reference
};

bool close_to(const Value& got, double want, double relative, double absolute) {
  if (!got.is_number()) return false;
  return std::fabs(got.as_number() - want) <= std::max(relative * std::fabs(want), absolute);
}

TEST(Bessel, OrdinaryAndTinyValues) {
  const BesselCase cases[] = {
      {"BESSELJ", 1, 0, 0.76519768655796655},
      // Tiny values keep their digits: the ascending series, not a sum of
      // cosines with 1e-16 of rounding noise.
      {"BESSELJ", 0.1, 20, 3.919437720858622e-45},
      {"BESSELJ", 1, 50, 2.9060049481732394e-80},
      {"BESSELJ", 0.5, 10, 2.6131773608228031e-13},
      {"BESSELJ", 10, 5, -0.23406152818679364},
      {"BESSELJ", 2.5, 3, 0.21660039103911352},
      {"BESSELJ", 30, 2, 0.078451246073265349},
      {"BESSELJ", 1e-6, 1, 4.9999999999993748e-7},
      {"BESSELJ", 100, 0, 0.019985850304223122},
      {"BESSELY", 1, 0, 0.088256964215676958},
      {"BESSELY", 0.5, 10, -121963623349.56963},
      {"BESSELY", 10, 5, 0.1354030476893623},
      {"BESSELY", 2.5, 3, -0.756055496753671},
      {"BESSELY", 30, 2, 0.12292410306411384},
      {"BESSELY", 1e-6, 1, -636619.77237217504},
      {"BESSELY", 100, 0, -0.077244313365083152},
      {"BESSELI", 1, 0, 1.2660658777520083},
      {"BESSELI", 0.1, 20, 3.9203710314199778e-45},
      {"BESSELI", 1, 50, 2.9346353085118381e-80},
      {"BESSELI", 10, 5, 777.18828640325996},
      {"BESSELI", 30, 2, 730436828561.38036},
      {"BESSELI", 100, 0, 1.0737517071310738e+42},
      {"BESSELK", 1, 0, 0.42102443824070833},
      {"BESSELK", 0.5, 10, 188937569319.90026},
      {"BESSELK", 10, 5, 5.7541849985312279e-5},
      {"BESSELK", 2.5, 3, 0.2682271463934492},
      {"BESSELK", 30, 2, 2.2769929632558263e-14},
      {"BESSELK", 1e-6, 1, 999999.99999278432},
      {"BESSELK", 100, 0, 4.656628229175902e-45},
  };
  for (const BesselCase& c : cases) {
    Value got = call_numbers(c.name, {c.x, c.n});
    EXPECT_TRUE(close_to(got, c.want, 1e-9, 0))
        << c.name << "(" << c.x << ", " << c.n << ") gave " << describe(got) << ", want " << c.want;
  }
}

TEST(Bessel, SymmetryOrderAndDomain) {
  Value j_pos = call_numbers("BESSELJ", {1.9, 1}), j_neg = call_numbers("BESSELJ", {-1.9, 1});
  ASSERT_TRUE(j_pos.is_number() && j_neg.is_number());
  EXPECT_NEAR(j_neg.as_number(), -j_pos.as_number(), 1e-15);
  EXPECT_NEAR(call_numbers("BESSELJ", {-1.9, 2}).as_number(), call_numbers("BESSELJ", {1.9, 2}).as_number(),
              1e-15);
  EXPECT_EQ(call_numbers("BESSELI", {-2, 1}).as_number(), -call_numbers("BESSELI", {2, 1}).as_number());
  EXPECT_EQ(call_numbers("BESSELI", {-2, 2}), call_numbers("BESSELI", {2, 2}));
  expect_function_cases({
      {"BESSELJ", numbers({0, 0}), num(1)},
      {"BESSELJ", numbers({0, 1}), num(0)},
      {"BESSELJ", numbers({1, 2.9}), call_numbers("BESSELJ", {1, 2})},
      {"BESSELJ", numbers({1, -0.5}), call_numbers("BESSELJ", {1, 0})},
      {"BESSELJ", numbers({1, -1}), kNum},
      {"BESSELJ", numbers({1, 100001}), kNum},
      {"BESSELJ", numbers({1, 1e300}), kNum},
      {"BESSELI", numbers({0, 0}), num(1)},
      {"BESSELI", numbers({0, 3}), num(0)},
      {"BESSELY", numbers({0, 1}), kNum},
      {"BESSELY", numbers({-1, 1}), kNum},
      {"BESSELK", numbers({0, 1}), kNum},
      {"BESSELK", numbers({1000, 0}), num(0)},
      {"BESSELJ", {direct(txt("x")), direct(err(CellError::NA))}, err(CellError::Value)},
  });
  // Order 100,000 is computed in bounded time (an underflow to 0 here).
  EXPECT_EQ(call_numbers("BESSELJ", {1, 100000}), num(0));
  EXPECT_TRUE(call_numbers("BESSELJ", {500000, 100000}).is_number());
  EXPECT_TRUE(call_numbers("BESSELI", {1, 100000}).is_number());
  // Past four million points the asymptotic series takes over.
  Value far = call_numbers("BESSELJ", {2000000, 0});
  ASSERT_TRUE(far.is_number());
  EXPECT_LT(std::fabs(far.as_number()), std::sqrt(2 / (M_PI * 2000000)) * 1.01);
}

TEST(ErrorFunctions, OrdinaryAndExtremeArguments) {
  const double erf1 = 0.84270079294971487;
  expect_function_cases({
      {"ERF", numbers({1}), num(erf1), 1e-15},
      {"ERF.PRECISE", numbers({1}), call_numbers("ERF", {1})},
      {"ERF", numbers({0, 1}), num(erf1), 1e-15},
      {"ERF", numbers({1, 0}), num(-erf1), 1e-15},
      {"ERF", {direct(num(1)), referenced(empty())}, num(-erf1), 1e-15},
      {"ERF", {direct(num(1)), direct(empty())}, num(erf1), 1e-15},
      {"ERF", numbers({0.3}), num(0.32862675945912742), 1e-15},
      {"ERF", numbers({0}), num(0)},
      {"ERF", numbers({-30}), num(-1)},
      {"ERFC", numbers({0}), num(1)},
      {"ERFC", numbers({-1}), num(1.8427007929497149), 1e-15},
      {"ERFC.PRECISE", numbers({-1}), call_numbers("ERFC", {-1})},
      {"ERFC", numbers({30}), num(0)},
  });
  Value tail = call_numbers("ERFC", {5});
  EXPECT_TRUE(close_to(tail, 1.5374597944280349e-12, 1e-12, 0)) << describe(tail);
}

// A grid against mpmath, when python3 has it.
TEST(Bessel, AgreesWithMpmathOnAGrid) {
  const char* script =
      "python3 -c \"\n"
      "import mpmath\n"
      "mpmath.mp.dps = 40\n"
      "xs = [1e-6, 0.001, 0.1, 0.5, 1, 2.5, 7.3, 10, 24.9, 25.5, 60, 150, 1000]\n"
      "for x in xs:\n"
      "  for n in [0, 1, 2, 5, 13, 30, 50]:\n"
      "    for name, f in (('BESSELJ', mpmath.besselj), ('BESSELY', mpmath.bessely), ('BESSELI', "
      "mpmath.besseli),"
      " ('BESSELK', mpmath.besselk)):\n"
      "      print(name, repr(x), n, mpmath.nstr(f(n, x), 20))\n"
      "for x in [-6, -2, -0.7, -0.49, -1e-9, 1e-9, 0.2, 0.49, 0.5, 0.51, 1.5, 3, 6, 27]:\n"
      "  print('ERF', repr(x), 0, mpmath.nstr(mpmath.erf(x), 20))\n"
      "  print('ERFC', repr(x), 0, mpmath.nstr(mpmath.erfc(x), 20))\n"
      "\" 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(script, "r"), pclose);
  if (!pipe) GTEST_SKIP() << "no python3";
  std::string output;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof(buffer), pipe.get())) output.append(buffer, n);
  if (output.empty()) GTEST_SKIP() << "python3 with mpmath is not installed";
  std::istringstream lines(output);
  std::string name, x_text, want_text;
  int n = 0, compared = 0;
  while (lines >> name >> x_text >> n >> want_text) {
    // strtod, unlike stod, reads values beyond the double range as 0 or infinity.
    const double x = std::strtod(x_text.c_str(), nullptr), want = std::strtod(want_text.c_str(), nullptr);
    if (!std::isfinite(want) || std::fabs(want) > 1e300 || (want != 0 && std::fabs(want) < 1e-300)) continue;
    Value got = name.starts_with("ERF") ? call_numbers(name.c_str(), {x})
                                        : call_numbers(name.c_str(), {x, double(n)});
    if (got == kNum) {
      ADD_FAILURE() << name << "(" << x << ", " << n << ") gave #NUM!, want " << want;
      continue;
    }
    ++compared;
    EXPECT_TRUE(close_to(got, want, 1e-9, 1e-15))
        << name << "(" << x_text << ", " << n << ") gave " << describe(got) << ", want " << want_text;
  }
  EXPECT_GT(compared, 300);
}

}  // namespace engineering_bessel_test
