#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include <complex>

#include "function_cases.h"
#include "functions/engineering/complex_numbers.h"

namespace engineering_complex_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

const Value kNum = err(CellError::Num);
const Value kValue = err(CellError::Value);
const Value kDiv0 = err(CellError::Div0);

std::vector<FunctionArg> z(const char* s) { return {direct(txt(s))}; }
std::vector<FunctionArg> zz(const char* a, const char* b) { return {direct(txt(a)), direct(txt(b))}; }

TEST(ComplexNumbers, BuildingAndSuffixes) {
  expect_function_cases({
      {"COMPLEX", numbers({3, 4}), txt("3+4i")},
      {"COMPLEX", {direct(num(3)), direct(num(-4)), direct(txt("j"))}, txt("3-4j")},
      {"COMPLEX", numbers({0, 1}), txt("i")},
      {"COMPLEX", numbers({0, -1}), txt("-i")},
      {"COMPLEX", numbers({3, 1}), txt("3+i")},
      {"COMPLEX", numbers({3, 0}), txt("3")},
      {"COMPLEX", numbers({0, 0}), txt("0")},
      {"COMPLEX", numbers({-0.0, 0}), txt("0")},
      {"COMPLEX", numbers({-0.5, 0}), txt("-0.5")},
      {"COMPLEX", numbers({1.5, 1e-20}), txt("1.5+1E-20i")},
      {"COMPLEX", {direct(num(1)), direct(num(2)), direct(txt(""))}, txt("1+2i")},
      {"COMPLEX", {direct(num(1)), direct(num(2)), direct(txt("I"))}, kValue},
      {"COMPLEX", {direct(num(1)), direct(num(2)), direct(txt("ij"))}, kValue},
      {"COMPLEX", {direct(txt("x")), direct(err(CellError::NA))}, kValue},
      {"COMPLEX", numbers({1e308, 1e308}), txt("1E+308+1E+308i")},
      {"COMPLEX", numbers({0.1 + 0.2, 0}), txt("0.3")},  // 15 significant digits
  });
}

TEST(ComplexNumbers, ReadingGrammar) {
  expect_function_cases({
      {"IMREAL", z("i"), num(0)},
      {"IMAGINARY", z("i"), num(1)},
      {"IMAGINARY", z("-i"), num(-1)},
      {"IMAGINARY", z("4"), num(0)},
      {"IMAGINARY", z("1e+5i"), num(100000)},
      {"IMAGINARY", z("2-1e-5j"), num(-1e-5)},
      {"IMREAL", z("-3+4i"), num(-3)},
      {"IMREAL", z("1.+.5i"), num(1)},
      {"IMAGINARY", z("1.+.5i"), num(0.5)},
      {"IMREAL", z("3 + 4i"), kNum},
      {"IMREAL", z("3+4I"), kNum},
      {"IMREAL", z("3+4k"), kNum},
      {"IMREAL", z("1e400"), kNum},
      {"IMREAL", z("++1i"), kNum},
      {"IMREAL", z(""), num(0)},
      {"IMREAL", {direct(boolean(true))}, kValue},
      {"IMREAL", numbers({2.5}), num(2.5)},
      {"IMREAL", {referenced(empty())}, num(0)},
      {"IMCONJUGATE", z("3+4j"), txt("3-4j")},
      {"IMCONJUGATE", numbers({3}), txt("3")},
  });
}

// Short decimal parts are read without the general parser; the value must be
// the one it gives, bit for bit, signs of zero included.
TEST(ComplexNumbers, ShortDecimalsReadAsTheGeneralParserReadsThem) {
  std::mt19937_64 random(77);
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 15);
    std::string text = random() % 2 ? "-" : (random() % 4 ? "" : "+");
    const int point = static_cast<int>(random() % (digits + 2)) - 1;  // -1: no point
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    if (point == digits) text += '.';
    const auto got = functions::parse_plain_number(text);
    double want = 0;
    const char* begin = text.data() + (text[0] == '+');
    std::from_chars(begin, text.data() + text.size(), want);
    ASSERT_TRUE(got.has_value()) << text;
    ASSERT_EQ(std::memcmp(&*got, &want, sizeof want), 0) << text << ": " << *got << " vs " << want;
  }
}

TEST(ComplexNumbers, Arithmetic) {
  expect_function_cases({
      {"IMSUM", zz("1+i", "2-3j"), kValue},
      {"IMSUM", {direct(txt("1+i")), direct(num(2))}, txt("3+i")},
      {"IMSUM", {direct(txt("1+j")), direct(txt("2"))}, txt("3+j")},
      {"IMSUB", zz("5+3i", "1+i"), txt("4+2i")},
      {"IMSUB", zz("5+3j", "1+i"), kValue},
      {"IMDIV", zz("-238+240i", "10+24i"), txt("5+12i")},
      {"IMDIV", zz("1", "0"), kNum},
      {"IMPRODUCT", {direct(txt("1+i")), referenced(grid(2, 1, {txt("2"), empty()}))}, txt("2+2i")},
      {"IMPRODUCT", {referenced(grid(2, 1, {txt("1+i"), empty()}))}, txt("1+i")},
      {"IMPRODUCT", {direct(txt("1+i")), direct(empty())}, txt("0")},
      {"IMPRODUCT", {direct(txt("1+i")), direct(txt("x"))}, kNum},
      {"IMPOWER", {direct(txt("i")), direct(num(2))}, txt("-1")},
      {"IMPOWER", {direct(txt("2i")), direct(num(-1))}, txt("-0.5i")},
      {"IMPOWER", {direct(txt("2")), direct(num(0.5))}, txt("1.4142135623731")},
      {"IMPOWER", {direct(txt("0")), direct(num(0))}, kNum},
      {"IMPOWER", {direct(txt("0")), direct(num(2))}, txt("0")},
      {"IMPOWER", {direct(txt("1+j")), direct(num(3))}, txt("-2+2j")},
      {"IMABS", z("3+4i"), num(5)},
      {"IMARGUMENT", z("0"), kDiv0},
      {"IMARGUMENT", z("i"), num(M_PI / 2)},
      {"IMLN", z("0"), kNum},
      {"IMLOG10", z("100"), txt("2")},
      {"IMLOG2", z("8"), txt("3")},
      {"IMEXP", z("0"), txt("1")},
      {"IMSQRT", z("0"), txt("0")},
      {"IMSQRT", z("-4"), txt("1.22464679914735E-16+2i")},
      {"IMSIN", z("0"), txt("0")},
      {"IMCOS", z("0"), txt("1")},
      {"IMCOT", z("0"), kNum},
      {"IMCSC", z("0"), kNum},
      {"IMSEC", z("0"), txt("1")},
      {"IMCOSH", z("1000"), kNum},
  });
}

// The functions agree with the complex functions of the standard library to
// about 1e-14 wherever neither rounds to 15 digits differently.
TEST(ComplexNumbers, AgreeWithStandardComplexFunctions) {
  const std::complex<double> w(0.7, -1.3);
  struct Case {
    const char* name;
    std::complex<double> want;
  };
  const Case cases[] = {
      {"IMSIN", std::sin(w)},         {"IMCOS", std::cos(w)},       {"IMTAN", std::tan(w)},
      {"IMSINH", std::sinh(w)},       {"IMCOSH", std::cosh(w)},     {"IMEXP", std::exp(w)},
      {"IMLN", std::log(w)},          {"IMSQRT", std::sqrt(w)},     {"IMSEC", 1.0 / std::cos(w)},
      {"IMCSC", 1.0 / std::sin(w)},   {"IMCOT", 1.0 / std::tan(w)}, {"IMSECH", 1.0 / std::cosh(w)},
      {"IMCSCH", 1.0 / std::sinh(w)}, {"IMLOG10", std::log10(w)},
  };
  for (const Case& c : cases) {
    Value got = call(c.name, z("0.7-1.3i"));
    auto parsed = functions::parse_complex(got);
    ASSERT_TRUE(parsed.ok()) << c.name << " " << describe(got);
    EXPECT_NEAR(parsed.value().re, c.want.real(), 1e-13 * std::abs(c.want)) << c.name;
    EXPECT_NEAR(parsed.value().im, c.want.imag(), 1e-13 * std::abs(c.want)) << c.name;
  }
}

}  // namespace engineering_complex_test
