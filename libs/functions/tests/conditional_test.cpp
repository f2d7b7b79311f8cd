/*
 * Checks the conditional worksheet functions against tables of cases, each pairing a function name
 * and its arguments with the exact value wanted. The tables go through one helper, which calls the
 * function by name and compares with ==, so numbers get no tolerance. An array where a function
 * takes its test turns the result into an array, and blanks and errors then follow other rules
 * than in the scalar cases. The last two tests leave the tables: one covers the size limit on such
 * results, the other calls the function bodies directly with no arguments.
 */
#include <gtest/gtest.h>

#include <vector>

#include "functions/information/conditional.h"
#include "math_call.h"

namespace conditional_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

// The tables fill this by position, so the order of the fields is part of their format. The note
// is only printed when a case fails.
struct Case {
  const char* name;
  std::vector<FunctionArg> args;
  Value want;
  const char* note;
};

void expect_cases(const std::vector<Case>& cases) {
  // EXPECT rather than ASSERT lets the later cases run after a failure. Failures from all tables
  // report this same line, so the name and note are what tell the cases apart.
  for (const Case& c : cases) EXPECT_EQ(call(c.name, c.args), c.want) << c.name << ": " << c.note;
}

FunctionArg d(Value v) { return direct(std::move(v)); }
Value error(CellError e) { return err(e); }
Value row_of(std::vector<Value> v) {
  // The size is read before the move: in one call expression the vector could be moved from before
  // size() runs.
  const uint64_t n = v.size();
  return grid(1, n, std::move(v));
}
// The grid takes rows first, then columns, and its cells row by row, so n cells become n rows of
// one.
Value column_of(std::vector<Value> v) {
  const uint64_t n = v.size();
  return grid(n, 1, std::move(v));
}

// IFS reads its pairs from left to right and stops at the first TRUE, so an error in a test counts
// only if it is reached. An odd count is refused even when the first test is TRUE. For IF, an
// omitted value gives 0, while a missing else branch gives FALSE.
TEST(ConditionalFunctions, IfAndIfsThroughTheRegistry) {
  expect_cases({
      {"IF", {d(boolean(true)), d(empty()), d(num(1))}, num(0), "an omitted value becomes 0"},
      {"IF", {d(boolean(false)), d(num(1))}, boolean(false), "no else branch"},
      {"IF", {d(num(2)), d(txt("a")), d(txt("b"))}, txt("a"), ""},
      {"IF", {d(txt("false")), d(txt("a")), d(txt("b"))}, txt("b"), ""},
      {"IF", {d(txt("x")), d(num(1)), d(num(2))}, error(CellError::Value), "a test that is no logical"},
      {"IF", {d(error(CellError::Num)), d(num(1)), d(num(2))}, error(CellError::Num), ""},
      {"IF", {d(num(0)), d(num(1)), d(error(CellError::Div0))}, error(CellError::Div0), "a chosen error"},
      {"IF",
       {d(boolean(true)), d(row_of({num(1), num(2)}))},
       row_of({num(1), num(2)}),
       "a scalar test returns the chosen array whole"},
      {"IFS", {d(boolean(true)), d(num(1)), d(boolean(false))}, error(CellError::NA), "odd count"},
      {"IFS", {d(boolean(false)), d(num(1)), d(boolean(true)), d(num(2))}, num(2), ""},
      {"IFS", {d(boolean(false)), d(num(1))}, error(CellError::NA), "no TRUE test"},
      {"IFS", {d(txt("x")), d(num(1))}, error(CellError::Value), ""},
      {"IFS", {d(boolean(false)), d(num(1)), d(error(CellError::Ref)), d(num(2))}, error(CellError::Ref), ""},
      {"IFS",
       {d(boolean(true)), d(error(CellError::Ref)), d(error(CellError::Div0)), d(num(2))},
       error(CellError::Ref),
       "tests after the first TRUE are not looked at"},
  });
}

// Each cell of the result is chosen on its own, and a length of 1 repeats along its axis. With
// tests {TRUE, FALSE, TRUE}, values {1, 2} and else 0, the cells are 1, 0 and #N/A, as the third
// asks for a value that the pair does not have.
TEST(ConditionalFunctions, ArrayTriggersBroadcastEveryArgument) {
  expect_cases({
      {"IF",
       {d(row_of({boolean(true), boolean(false)})), d(row_of({num(1), num(2)})), d(row_of({num(3), num(4)}))},
       row_of({num(1), num(4)}),
       ""},
      {"IF",
       {d(column_of({boolean(true), boolean(false)})), d(row_of({num(1), num(2)})), d(num(0))},
       grid(2, 2, {num(1), num(2), num(0), num(0)}),
       "a row and a column span a grid"},
      {"IF",
       {d(grid(1, 1, {boolean(true)})), d(num(1)), d(num(2))},
       grid(1, 1, {num(1)}),
       "a 1-by-1 array result stays an array"},
      {"IF",
       {d(row_of({boolean(true), boolean(false), boolean(true)})), d(row_of({num(1), num(2)})), d(num(0))},
       row_of({num(1), num(0), error(CellError::NA)}),
       "beyond a shorter array's edge"},
      {"IF",
       {d(row_of({boolean(true), boolean(false)})), d(empty()), d(num(0))},
       row_of({empty(), num(0)}),
       "blanks stay blank inside an array"},
      {"IF",
       {d(row_of({txt("x"), boolean(true)})), d(num(1)), d(num(2))},
       row_of({error(CellError::Value), num(1)}),
       "an error stays in its cell"},
      {"IFERROR", {d(row_of({num(1), error(CellError::NA)})), d(num(0))}, row_of({num(1), num(0)}), ""},
      {"IFNA",
       {d(row_of({error(CellError::Div0), error(CellError::NA)})), d(num(0))},
       row_of({error(CellError::Div0), num(0)}),
       ""},
      {"CHOOSE",
       {d(row_of({num(1), num(2)})), d(row_of({num(10), num(20)})), d(row_of({num(30), num(40)}))},
       row_of({num(10), num(40)}),
       "value arrays are taken element by element"},
      {"SWITCH",
       {d(row_of({num(1), num(2)})), d(num(1)), d(txt("a")), d(txt("b"))},
       row_of({txt("a"), txt("b")}),
       ""},
      {"IFS",
       {d(boolean(false)), d(num(1)), d(column_of({boolean(true), boolean(false)})), d(num(2))},
       column_of({num(2), error(CellError::NA)}),
       "any test position triggers"},
  });
}

TEST(ConditionalFunctions, ErrorFallbacks) {
  expect_cases({
      {"IFERROR", {d(error(CellError::Div0)), d(num(5))}, num(5), ""},
      {"IFERROR", {d(num(1)), d(num(5))}, num(1), ""},
      {"IFERROR", {d(error(CellError::NA)), d(empty())}, num(0), "an omitted fallback gives 0"},
      {"IFNA", {d(error(CellError::Div0)), d(num(5))}, error(CellError::Div0), ""},
      {"IFNA", {d(error(CellError::NA)), d(num(5))}, num(5), ""},
      {"IFNA", {d(txt("a")), d(num(5))}, txt("a"), ""},
  });
}

// After the expression come pairs of candidate and result, and one argument left over is the
// default: 3 against the pair 1, "a" with "z" left over gives "z". Candidates are tried in order,
// so an error among them matters only before the match.
TEST(ConditionalFunctions, SwitchComparesOneKindAtATime) {
  expect_cases({
      {"SWITCH", {d(num(2)), d(num(1)), d(txt("a")), d(num(2)), d(txt("b"))}, txt("b"), ""},
      {"SWITCH", {d(num(3)), d(num(1)), d(txt("a")), d(txt("z"))}, txt("z"), "the default"},
      {"SWITCH", {d(num(3)), d(num(1)), d(txt("a"))}, error(CellError::NA), "no match, no default"},
      {"SWITCH", {d(txt("B")), d(txt("b")), d(num(1))}, num(1), "text ignores case"},
      {"SWITCH", {d(num(0)), d(empty()), d(num(5))}, num(5), "an empty candidate matches 0"},
      {"SWITCH", {d(txt("")), d(empty()), d(num(5))}, num(5), "and the empty text"},
      {"SWITCH", {d(empty()), d(num(0)), d(num(5))}, num(5), "a blank expression matches 0"},
      {"SWITCH", {d(empty()), d(boolean(false)), d(num(5))}, error(CellError::NA), "but not FALSE"},
      {"SWITCH", {d(boolean(true)), d(num(1)), d(txt("x"))}, error(CellError::NA), "a logical is no number"},
      {"SWITCH", {d(num(1)), d(txt("1")), d(txt("x"))}, error(CellError::NA), "a number is no text"},
      {"SWITCH", {d(boolean(false)), d(boolean(false)), d(txt("f"))}, txt("f"), ""},
      {"SWITCH",
       {d(num(1)), d(error(CellError::NA)), d(txt("x")), d(num(1)), d(txt("y"))},
       error(CellError::NA),
       "an error candidate met first"},
      {"SWITCH",
       {d(num(1)), d(num(1)), d(txt("x")), d(error(CellError::NA)), d(txt("y"))},
       txt("x"),
       "candidates after the match are not looked at"},
      {"SWITCH", {d(error(CellError::Div0)), d(num(1)), d(num(2))}, error(CellError::Div0), ""},
      {"SWITCH", {d(num(1)), d(num(1)), d(error(CellError::Ref))}, error(CellError::Ref), "a chosen error"},
  });
}

// The index counts from 1 and is truncated before use, so 2.9 picks the second choice. 1e300 fits
// no integer type, and converting it to one would be undefined, so it has to be refused while
// still a double.
TEST(ConditionalFunctions, ChooseIndexes) {
  expect_cases({
      {"CHOOSE", {d(num(2.9)), d(txt("a")), d(txt("b")), d(txt("c"))}, txt("b"), "truncated"},
      {"CHOOSE", {d(num(0)), d(txt("a"))}, error(CellError::Value), ""},
      {"CHOOSE", {d(num(3)), d(txt("a")), d(txt("b"))}, error(CellError::Value), ""},
      {"CHOOSE", {d(num(-1)), d(txt("a"))}, error(CellError::Value), ""},
      {"CHOOSE", {d(num(1e300)), d(txt("a"))}, error(CellError::Value), ""},
      {"CHOOSE", {d(txt("2")), d(txt("a")), d(txt("b"))}, txt("b"), "text read as a number"},
      {"CHOOSE", {d(txt("x")), d(txt("a"))}, error(CellError::Value), ""},
      {"CHOOSE", {d(boolean(true)), d(txt("a")), d(txt("b"))}, txt("a"), ""},
      {"CHOOSE", {d(error(CellError::NA)), d(txt("a"))}, error(CellError::NA), ""},
      {"CHOOSE", {d(num(2)), d(txt("a")), d(empty())}, num(0), "an omitted choice gives 0"},
      {"CHOOSE", {d(num(1)), d(error(CellError::Div0)), d(num(1))}, error(CellError::Div0), ""},
  });
}

TEST(ConditionalFunctions, OversizedLiftedResultsAreRefused) {
  // 2,001 rows by 5,000 columns is above 10,000,000 cells.
  std::vector<Value> tests(5000, boolean(true));
  // With 5,000 columns, 2,001 is the first row count past the limit: 2,000 rows give exactly
  // 10,000,000 cells and 2,001 give 10,005,000.
  std::vector<Value> values(2001, num(1));
  EXPECT_EQ(call("IF", {d(row_of(std::move(tests))), d(column_of(std::move(values))), d(num(0))}),
            error(CellError::Num));
}

TEST(ConditionalFunctions, BodiesWithoutValues) {
  // Not reachable through the registry, whose minimum counts are at least 2.
  EXPECT_EQ(functions::iferror_body({}).error(), CellError::Value);
  EXPECT_EQ(functions::ifna_body({}).error(), CellError::Value);
  EXPECT_EQ(functions::switch_body({}).error(), CellError::Value);
  EXPECT_EQ(functions::choose_body({}).error(), CellError::Value);
  // With no arguments IF ends as it does without an else branch, in a value and not an error,
  // hence value() here. IFS ends as it does when no test is TRUE.
  EXPECT_EQ(functions::if_body({}).value(), boolean(false));
  EXPECT_EQ(functions::ifs_body({}).error(), CellError::NA);
}

}  // namespace conditional_test
