/*
 * Orders pairs of cell values with compare_values, compare_numbers and compare_text_ci and checks
 * the sign of each result against an expected -1, 0 or 1. The tables of pairs are run in both
 * directions, so one row also fixes the mirrored answer. The first tests settle how kinds rank and
 * how a blank adapts to the other side; the later ones settle number tolerance and case folding
 * within one kind. The last test checks the lowercase mapping by itself.
 */
#include <algorithm>
#include <compare>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "core/unicode_case.h"
#include "core/value.h"
#include "value_builders.h"

namespace {

using core::CellError;
using core::Value;

using testvalues::err;
using testvalues::num;
using testvalues::txt;
Value boolean(bool b) { return Value::boolean(b); }
Value blank() { return Value(); }
Value arr1(Value v) { return Value::array(core::array_from_value(std::move(v))); }

// A plain int lets the mirrored check negate the expected number, which a strong_ordering does not
// allow.
int sign(std::strong_ordering o) { return o < 0 ? -1 : o > 0 ? 1 : 0; }

struct OrderCase {
  Value a, b;
  int expected;  // -1 less, 0 equal, 1 greater
};

void check_both_ways(const std::vector<OrderCase>& cases) {
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(sign(core::compare_values(c.a, c.b)), c.expected) << "case " << i;
    EXPECT_EQ(sign(core::compare_values(c.b, c.a)), -c.expected) << "case " << i << " mirrored";
  }
}

// A blank takes the neutral value of the kind it meets, so it equals 0, empty text and FALSE
// alike. Equality through a blank therefore does not carry over: blank equals both 0 and "",
// although numbers rank below texts.
TEST(CompareValues, BlanksBehaveAsZeroEmptyTextAndFalse) {
  check_both_ways({
      {blank(), num(0), 0},
      {blank(), num(-0.0), 0},
      {blank(), num(3), -1},
      {blank(), num(-3), 1},
      {blank(), txt(""), 0},
      {blank(), txt("a"), -1},
      {blank(), boolean(false), 0},
      {blank(), boolean(true), -1},
      {blank(), blank(), 0},
      {blank(), err(CellError::Div0), 1},
      {blank(), arr1(num(1)), -1},
  });
}

// Across kinds only the rank counts, not the content: 1e300 is still less than empty text. Two
// arrays tie whatever they hold, so a result of 0 here does not mean that the values are equal
// under ==.
TEST(CompareValues, KindsRankNumbersTextsBooleansErrors) {
  check_both_ways({
      {num(1), txt("1"), -1},
      {num(1e300), txt(""), -1},
      {txt("z"), boolean(false), -1},
      {boolean(true), err(CellError::NA), -1},
      {err(CellError::Circ), arr1(num(0)), -1},
      {arr1(num(1)), num(5), 1},
      {arr1(num(1)), arr1(txt("x")), 0},
      {boolean(false), boolean(true), -1},
      {boolean(true), boolean(true), 0},
  });
}

// Only neighbours in the list are compared, ten pairs in all, and each must be strictly less than
// the next.
TEST(CompareValues, ErrorsOrderByTypeNumber) {
  std::vector<CellError> order = {CellError::Null,  CellError::Div0, CellError::Value, CellError::Ref,
                                  CellError::Name,  CellError::Num,  CellError::NA,    CellError::GettingData,
                                  CellError::Spill, CellError::Calc, CellError::Circ};
  for (size_t i = 0; i + 1 < order.size(); ++i)
    EXPECT_EQ(sign(core::compare_values(err(order[i]), err(order[i + 1]))), -1) << i;
  EXPECT_EQ(sign(core::compare_values(err(CellError::NA), err(CellError::NA))), 0);
}

// The tolerance is relative: 1e15 and 1e15 + 200 differ by 2e-13 of their size and stay apart,
// while 1e15 + 1 differs by 1e-15 and ties. A strong ordering has no unordered result, so NaN ties
// with whatever it meets. Equal infinities need care too, because their difference is NaN.
TEST(CompareNumbers, ToleranceAndRounding) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double a, b;
    int expected;
  } cases[] = {
      {0.1 + 0.2, 0.3, 0},
      {1, 1 + 1e-12, -1},
      {1, 1 + 1e-15, 0},    // within 1e-13 and equal after rounding
      {1e15, 1e15 + 1, 0},  // within the tolerance, equal in 15 digits
      {123456789012345.6, 123456789012345.7, 0},
      {1e15, 1e15 + 200, -1},  // beyond the relative tolerance
      {-1, 1, -1},
      {2, 1, 1},
      {0, -0.0, 0},
      {inf, inf, 0},
      {-inf, inf, -1},
      {inf, 1e308, 1},
      {nan, 1, 0},
      {1, nan, 0},
      {nan, nan, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sign(core::compare_numbers(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(sign(core::compare_numbers(c.b, c.a)), -c.expected) << c.b << " vs " << c.a;
  }
}

// Text is ordered by its lowercased characters, and a proper prefix comes first. That is why "İ"
// is greater than "i": it lowercases to "i" plus a combining dot, so "i" is its prefix. A
// malformed byte sorts even after U+10FFFF, the last code point.
TEST(CompareText, UnicodeCaseInsensitive) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"Apple", "apple", 0},
      {"ab", "abc", -1},
      {"", "", 0},
      {"", "a", -1},
      {"a", "B", -1},
      {"[", "a", -1},            // '[' is above 'A' but below 'a': mapping happens first
      {"Straße", "STRASSE", 1},  // ß does not expand: 'ß' (U+00DF) > 's'
      {"ÉCOLE", "école", 0},
      {"ÀÁÂÃÄÅÆÇ", "àáâãäåæç", 0},
      {"ŁÓDŹ", "łódź", 0},
      {"ǅ", "ǆ", 0},  // titlecase digraph lowercases too
      {"ΑΒΓΔ ΣΩ", "αβγδ σω", 0},
      {"ΜΆΪ", "μάϊ", 0},
      {"МОСКВА", "москва", 0},
      {"ЁЖ", "ёж", 0},
      {"ԱՐԱՐԱՏ", "արարատ", 0},
      {"ႠႡ", "ⴀⴁ", 0},          // Georgian Asomtavruli
      {"ＡＢＣ", "ａｂｃ", 0},  // full-width Latin
      {"𐐀", "𐐨", 0},            // Deseret, outside the basic plane
      {"İ", "i\xCC\x87", 0},    // dotted capital I lowercases to two characters
      {"İ", "i", 1},
      {"İx", "i", 1},
      {"i", "İ", -1},
      {"K", "k", 0},          // Kelvin sign
      {"a\xFF", "a\xFE", 1},  // malformed bytes still order, after all text
      {"a\xFF", "a\xF4\x8F\xBF\xBF", 1},
      {"\xC3", "\xC3\xA9", 1},  // a truncated sequence sorts as a lone byte
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sign(core::compare_text_ci(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(sign(core::compare_text_ci(c.b, c.a)), -c.expected) << c.b << " vs " << c.a;
  }
  EXPECT_EQ(sign(core::compare_values(txt("Apple"), txt("APPLE"))), 0);
}

// This mapping gives one character for one character, and those without a lowercase form come back
// unchanged. '×' lies between 'À' and 'Þ', which both move by 32, so a plain range shift would
// wrongly move it as well.
TEST(CompareText, LowercaseTableSpotChecks) {
  struct Case {
    char32_t upper, lower;
  } cases[] = {
      {U'A', U'a'},   {U'Z', U'z'},       {U'a', U'a'}, {U'À', U'à'}, {U'Þ', U'þ'}, {U'×', U'×'},
      {U'Ā', U'ā'},   {U'Ž', U'ž'},       {U'Ÿ', U'ÿ'}, {U'Ɓ', U'ɓ'}, {U'Ș', U'ș'}, {U'Ά', U'ά'},
      {U'Ω', U'ω'},   {U'Ϙ', U'ϙ'},       {U'Ѐ', U'ѐ'}, {U'Я', U'я'}, {U'Ѡ', U'ѡ'}, {U'Ա', U'ա'},
      {U'Ֆ', U'ֆ'},   {U'Ḁ', U'ḁ'},       {U'Ẽ', U'ẽ'}, {U'Ω', U'ω'}, {U'Ⓐ', U'ⓐ'}, {U'Ⰰ', U'ⰰ'},
      {U'Ꙁ', U'ꙁ'},   {U'ß', U'ß'},       {U'σ', U'σ'}, {U'ς', U'ς'}, {U'1', U'1'}, {U'中', U'中'},
      {U'Ꭰ', U'ꭰ'}, {U'𞤀', U'𞤢'},
  };
  for (const auto& c : cases)
    EXPECT_EQ(uint32_t(core::unicode_lower_simple(c.upper)), uint32_t(c.lower)) << uint32_t(c.upper);
}

}  // namespace
