/*
 * Checks how single formula arguments are read as numbers, integers, text and booleans, whether an
 * argument counts as given, and how arrays reduce to a scalar. The table tests pair an input with
 * an Expect, wrap the input with one() into a one-element list, read index 0 and hand the result
 * to check(). Calls with an index past the end show what a missing argument gives, which differs
 * from one that is present but empty.
 */
#include "functions/args.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/number_locale.h"
#include "test_support.h"

namespace args_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

// An outcome written for tables: a value, or the error expected instead.
template <typename T>
struct Expect {
  // Both constructors are implicit so that a table row can hold a bare value or a bare CellError.
  Expect(T v) : value(v) {}
  Expect(CellError e) : error(e), is_error(true) {}
  T value{};
  CellError error = CellError::Null;
  bool is_error = false;
};

// ok() is settled before value() or error() is compared. A failed ASSERT leaves only this
// function, so a calling loop still goes on to its next row.
template <typename T>
void check(const core::CellResult<T>& got, const Expect<T>& want, const std::string& label) {
  if (want.is_error) {
    ASSERT_FALSE(got.ok()) << label << " gave " << ::testing::PrintToString(got.value());
    EXPECT_EQ(got.error(), want.error) << label;
  } else {
    ASSERT_TRUE(got.ok()) << label << " failed with " << int(got.error());
    EXPECT_EQ(got.value(), want.value) << label;
  }
}

std::vector<FunctionArg> one(Value v) { return {direct(std::move(v))}; }

struct ValueCase {
  const char* label;
  Value value;
};

// An array stands for its first element, repeatedly if need be: the nested row goes from 1x2 to
// 1x1 to 6. A blank reads as 0, but empty text is an error.
TEST(ArgNumber, ScalarCoercion) {
  struct Case {
    const char* label;
    Value value;
    Expect<double> want;
  } cases[] = {
      {"number", num(-3.5), -3.5},
      {"text between spaces", txt("  12.5 "), 12.5},
      {"grouped text", txt("1,234"), 1234.0},
      {"percent text", txt("50%"), 0.5},
      {"word", txt("abc"), CellError::Value},
      {"empty text", txt(""), CellError::Value},
      {"TRUE", boolean(true), 1.0},
      {"FALSE", boolean(false), 0.0},
      {"empty", empty(), 0.0},
      {"error", err(CellError::Div0), CellError::Div0},
      {"2x2 array", grid(2, 2, {num(7), num(8), num(9), num(10)}), 7.0},
      {"array of text", grid(1, 2, {txt("4"), num(8)}), 4.0},
      {"nested array", grid(1, 2, {grid(1, 1, {num(6)}), num(8)}), 6.0},
  };
  for (const auto& c : cases) check(functions::arg_number(one(c.value), 0), c.want, c.label);
}

TEST(ArgNumber, ReferencedTextIsReadLikeDirectText) {
  std::vector<FunctionArg> args = {referenced(txt("5"))};
  check(functions::arg_number(args, 0), Expect<double>(5.0), "referenced text");
}

TEST(ArgNumber, TextReadsWithFixedSettingsWhateverTheRegion) {
  auto german = core::locale_from_tag("de-DE");
  // Without a comma as the region's decimal separator, the last check would pass without proving
  // anything.
  ASSERT_TRUE(german.has_value());
  ASSERT_EQ(german->decimal_separator, U',');
  core::ScopedLocaleOverride region(*german);
  check(functions::arg_number(one(txt(" 12.5 ")), 0), Expect<double>(12.5), "12.5 under de-DE");
}

// Index 2 lies past both arguments, so the default 10 applies. Index 1 exists but is empty, so it
// reads as 0 and the default is ignored.
TEST(ArgNumber, MissingAndDefaults) {
  std::vector<FunctionArg> args = {direct(num(1)), direct(empty())};
  check(functions::arg_number(args, 2), Expect<double>(CellError::Value), "missing");
  check(functions::arg_number_or(args, 2, 10.0), Expect<double>(10.0), "missing with default");
  check(functions::arg_number_or(args, 1, 10.0), Expect<double>(0.0), "present but empty");
  check(functions::arg_number_or(args, 0, 10.0), Expect<double>(1.0), "present");
}

TEST(ArgInteger, TruncatesAndChecksTheRange) {
  // Doubles hold whole numbers exactly up to 2^53. 2^53 + 1 has no double of its own, so the row
  // just past the limit uses 2^53 + 2.
  const double two53 = 9007199254740992.0;
  struct Case {
    const char* label;
    Value value;
    Expect<int64_t> want;
  } cases[] = {
      {"2.9", num(2.9), int64_t{2}},
      {"-2.9", num(-2.9), int64_t{-2}},
      {"-0.5", num(-0.5), int64_t{0}},
      {"2^53", num(two53), int64_t{9007199254740992}},
      {"-2^53", num(-two53), int64_t{-9007199254740992}},
      {"2^53 + 2", num(two53 + 2), CellError::Num},
      {"infinity", num(std::numeric_limits<double>::infinity()), CellError::Num},
      {"NaN", num(std::nan("")), CellError::Num},
      {"text", txt("7.9"), int64_t{7}},
      {"word", txt("x"), CellError::Value},
      {"error", err(CellError::NA), CellError::NA},
  };
  for (const auto& c : cases) check(functions::arg_integer(one(c.value), 0), c.want, c.label);
  check(functions::arg_integer({}, 0), Expect<int64_t>(CellError::Value), "missing");
  // This default is far above 2^53 yet comes back unchanged, while a present 1e300 is refused and
  // does not fall back to its default 1.
  const int64_t huge = std::numeric_limits<int64_t>::max();
  check(functions::arg_integer_or({}, 0, huge), Expect<int64_t>(huge), "default is not checked");
  check(functions::arg_integer_or(one(num(1e300)), 0, 1), Expect<int64_t>(CellError::Num),
        "present is checked");
}

TEST(ArgText, TextColumn) {
  struct Case {
    const char* label;
    Value value;
    // Rows spell out std::string because a plain literal would need two user-defined conversions,
    // and C++ applies only one implicitly.
    Expect<std::string> want;
  } cases[] = {
      {"text", txt(" a b "), std::string(" a b ")},
      {"number", num(1.5), std::string("1.5")},
      {"TRUE", boolean(true), std::string("TRUE")},
      {"FALSE", boolean(false), std::string("FALSE")},
      {"empty", empty(), std::string()},
      {"error", err(CellError::Ref), CellError::Ref},
      {"array", grid(1, 2, {txt("first"), txt("second")}), std::string("first")},
  };
  for (const auto& c : cases) check(functions::arg_text(one(c.value), 0), c.want, c.label);
  check(functions::arg_text({}, 0), Expect<std::string>(CellError::Value), "missing");
}

// Case is ignored in text but spaces are not, so " TRUE" fails here although arg_number accepts
// padded digits.
TEST(ArgBool, BooleanColumn) {
  struct Case {
    const char* label;
    Value value;
    Expect<bool> want;
  } cases[] = {
      {"zero", num(0), false},
      {"non-zero", num(-0.1), true},
      {"true text", txt("true"), true},
      {"FaLsE text", txt("FaLsE"), false},
      {"other text", txt("yes"), CellError::Value},
      {"padded text", txt(" TRUE"), CellError::Value},
      {"TRUE", boolean(true), true},
      {"empty", empty(), false},
      {"error", err(CellError::Num), CellError::Num},
      {"array", grid(1, 2, {boolean(true), boolean(false)}), true},
  };
  for (const auto& c : cases) {
    // The default true must not replace a present argument: zero and blank still give false, and
    // "yes" still gives an error.
    check(functions::arg_bool(one(c.value), 0, true), c.want, c.label);
    check(functions::arg_bool_required(one(c.value), 0), c.want, c.label);
  }
  check(functions::arg_bool({}, 0, true), Expect<bool>(true), "missing with default");
  check(functions::arg_bool_or({}, 0, false), Expect<bool>(false), "missing with default");
  check(functions::arg_bool_required({}, 0), Expect<bool>(CellError::Value), "missing, required");
  check(functions::arg_bool({}, 0), Expect<bool>(CellError::Value), "missing, no default");
}

// A direct empty and an index past the end are both not given; a referenced empty and a plain 0
// are.
TEST(ArgGiven, EmptyCountsOnlyFromAReference) {
  std::vector<FunctionArg> args = {direct(empty()), referenced(empty()), direct(num(0))};
  EXPECT_FALSE(functions::arg_given(args, 0));
  EXPECT_TRUE(functions::arg_given(args, 1));
  EXPECT_TRUE(functions::arg_given(args, 2));
  EXPECT_FALSE(functions::arg_given(args, 3));
}

TEST(ScalarOf, ReducesArraysToTheirFirstElement) {
  EXPECT_EQ(functions::scalar_of(grid(2, 1, {txt("a"), txt("b")})), txt("a"));
  EXPECT_EQ(functions::scalar_of(grid(1, 1, {grid(1, 1, {grid(1, 1, {num(3)})})})), num(3));
  EXPECT_EQ(functions::scalar_of(num(4)), num(4));
}

}  // namespace args_test
