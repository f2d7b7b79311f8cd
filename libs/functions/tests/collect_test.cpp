/*
 * Checks how function arguments are turned into a flat list of numbers and how one argument is
 * viewed as a grid. Table rows pair arguments with an Outcome, either a list or an error, and
 * check() compares the two under the row's label. The last test looks at element addresses to tell
 * borrowed arrays from scalars held in the view.
 */
#include "functions/collect.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace collect_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;
using Numbers = std::vector<double>;

// A list of numbers, or the error expected instead.
struct Outcome {
  // Both constructors are implicit, so a table row can write Numbers{1} or CellError::NA where an
  // Outcome is expected.
  Outcome(Numbers n) : numbers(std::move(n)) {}
  Outcome(CellError e) : error(e), is_error(true) {}
  Numbers numbers;
  CellError error = CellError::Null;
  bool is_error = false;
};

// A failed ASSERT returns from this helper alone, so the mismatched result is not read further
// while the caller's loop goes on to its next row.
void check(const core::CellResult<Numbers>& got, const Outcome& want, const char* label) {
  if (want.is_error) {
    ASSERT_FALSE(got.ok()) << label << " gave " << ::testing::PrintToString(got.value());
    EXPECT_EQ(got.error(), want.error) << label;
  } else {
    ASSERT_TRUE(got.ok()) << label << " failed with " << int(got.error());
    EXPECT_EQ(got.value(), want.numbers) << label;
  }
}

// A range holding the number 1, the text 2, TRUE, a blank and the text x.
Value mixed_range() { return grid(1, 5, {num(1), txt("2"), boolean(true), empty(), txt("x")}); }

// The same arguments go through both functions. They part on text and logicals read from ranges or
// arrays: plain drops them, while the other variant reads text as 0 and TRUE as 1, so the mixed
// range gives 1, 0, 1, 0 with the blank left out.
struct ArgsCase {
  const char* label;
  std::vector<FunctionArg> args;
  Outcome plain;  // numbers_of_args
  Outcome a;      // numbers_of_args_a
};

TEST(NumbersOfArgs, PlainAndAVariants) {
  ArgsCase cases[] = {
      {"referenced range", {referenced(mixed_range())}, Numbers{1}, Numbers{1, 0, 1, 0}},
      {"array constant", {direct(mixed_range())}, Numbers{1}, Numbers{1, 0, 1, 0}},
      {"direct 1, text 2, TRUE",
       {direct(num(1)), direct(txt("2")), direct(boolean(true))},
       Numbers{1, 2, 1},
       Numbers{1, 2, 1}},
      {"referenced scalars",
       {referenced(num(1)), referenced(txt("2")), referenced(boolean(false)), referenced(empty())},
       Numbers{1},
       Numbers{1, 0, 0}},
      {"direct text x", {direct(txt("x"))}, CellError::Value, CellError::Value},
      {"empty argument", {direct(empty()), direct(num(4))}, Numbers{4}, Numbers{4}},
      {"error argument", {direct(num(1)), direct(err(CellError::NA))}, CellError::NA, CellError::NA},
      {"error element",
       {direct(grid(1, 2, {num(1), err(CellError::Div0)}))},
       CellError::Div0,
       CellError::Div0},
      {"first error wins",
       {direct(grid(1, 2, {err(CellError::Ref), err(CellError::NA)})), direct(err(CellError::Num))},
       CellError::Ref,
       CellError::Ref},
      {"bad text before an error",
       {direct(txt("x")), direct(err(CellError::NA))},
       CellError::Value,
       CellError::Value},
      {"order kept",
       {direct(num(3)), direct(grid(2, 2, {num(4), num(5), num(6), num(7)})), direct(txt("8"))},
       Numbers{3, 4, 5, 6, 7, 8},
       Numbers{3, 4, 5, 6, 7, 8}},
      {"nothing", {}, Numbers{}, Numbers{}},
  };
  for (const auto& c : cases) {
    check(functions::numbers_of_args(c.args), c.plain, c.label);
    check(functions::numbers_of_args_a(c.args), c.a, c.label);
  }
}

// A bare scalar follows the rules of a direct argument, so the text 5 reads as 5 and the text x
// fails, while an array skips its non-numbers but still fails on an error element.
TEST(CollectNumbers, OneValue) {
  struct Case {
    const char* label;
    Value value;
    Outcome want;
  } cases[] = {
      {"array with an error", grid(1, 3, {num(1), err(CellError::Div0), num(3)}), CellError::Div0},
      {"text 5", txt("5"), Numbers{5}},
      {"text x", txt("x"), CellError::Value},
      {"TRUE", boolean(true), Numbers{1}},
      {"empty", empty(), Numbers{}},
      {"error", err(CellError::Null), CellError::Null},
      {"mixed array", mixed_range(), Numbers{1}},
      {"column", grid(3, 1, {num(3), num(1), num(2)}), Numbers{3, 1, 2}},
  };
  for (const auto& c : cases) check(functions::collect_numbers(c.value), c.want, c.label);
}

TEST(ArgValues, LendsArraysAndWrapsScalars) {
  Value array = grid(2, 3, {num(1), num(2), num(3), num(4), num(5), num(6)});
  auto view = functions::arg_values(array);
  EXPECT_EQ(view.rows(), 2u);
  EXPECT_EQ(view.cols(), 3u);
  // Equal addresses prove that the view borrows the array's elements, so the array has to outlive
  // it.
  EXPECT_EQ(view.values().data(), array.as_array().data.data()) << "the array must not be copied";
  EXPECT_EQ(view.at(1, 0), num(4));

  for (const Value& scalar : {num(7), txt("t"), empty(), err(CellError::Ref)}) {
    auto single = functions::arg_values(scalar);
    EXPECT_EQ(single.rows(), 1u);
    EXPECT_EQ(single.cols(), 1u);
    ASSERT_EQ(single.values().size(), 1u);
    EXPECT_EQ(single.at(0, 0), scalar);
  }
  // A copied view still reads its own value.
  auto original = functions::arg_values(num(9));
  auto copy = original;
  EXPECT_EQ(copy.values().data()->as_number(), 9);
  // Different addresses show that the copy points at its own scalar; sharing the original's would
  // leave it dangling once the original is gone.
  EXPECT_NE(copy.values().data(), original.values().data());
}

}  // namespace collect_test
