/*
 * Checks how invoke_function and invoke_checked spread arrays over calls to a function's
 * implementation. Small implementations defined here make the calls visible: they return sums,
 * counts, flags or random draws, and some add to the shared counter g_calls. spec_of() wraps an
 * implementation with its parameter kinds and count limits, args_of() wraps the values, and a test
 * compares the result or its shape with what the lifting rules give. The last test uses rows from
 * the real registry instead.
 */
#include <gtest/gtest.h>

#include <vector>

#include "functions/registry.h"
#include "test_support.h"

namespace invoke_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;
using functions::FunctionContext;
using functions::FunctionSpec;
using functions::invoke_checked;
using functions::invoke_function;

// Shared by the tests, so a test that reads it must first set it to 0. Only add_numbers,
// count_then_add and argument_count raise it; the other implementations here leave it alone.
int g_calls = 0;

// Adds its numeric arguments; the first non-number argument is the result.
Value add_numbers(std::span<const FunctionArg> args, FunctionContext&) {
  ++g_calls;
  double sum = 0;
  for (const FunctionArg& arg : args) {
    // Returning the value itself lets an error reach the result unchanged. An array that was not
    // lifted would also come back whole instead of being summed.
    if (!arg.value.is_number()) return arg.value;
    sum += arg.value.as_number();
  }
  return num(sum);
}

// The cell count of argument 0 (whole) plus the number in argument 1.
Value count_then_add(std::span<const FunctionArg> args, FunctionContext&) {
  ++g_calls;
  const Value& whole = args[0].value;
  // Cells are counted in hundreds so that both parts can be read from one number: 402 means 4
  // cells plus the criterion 2. A value that is not an array counts as one cell.
  double cells = whole.is_array() ? double(whole.as_array().rows * whole.as_array().cols) : 1;
  // The size is tested first because the whole-parameter test passes a single argument.
  return num(cells * 100 + (args.size() > 1 && args[1].value.is_number() ? args[1].value.as_number() : 0));
}

Value reference_flag(std::span<const FunctionArg> args, FunctionContext&) {
  return boolean(args[0].from_reference);
}

// The -1 is a marker: it appears in an unlifted result and must vanish from a lifted one, where
// only the first element is kept.
Value a_row_of_two(std::span<const FunctionArg> args, FunctionContext&) {
  return grid(1, 2, {num(args[0].value.as_number() * 10), num(-1)});
}

// Each call takes one draw from the context, so the positions of the draws in the result show the
// order of the calls.
Value draw_random(std::span<const FunctionArg>, FunctionContext& context) {
  return num(context.next_random());
}

// Never looks at the values, so it works for any argument and stays cheap enough for the
// ten-million-call test.
Value argument_count(std::span<const FunctionArg> args, FunctionContext&) {
  ++g_calls;
  return num(double(args.size()));
}

// In these lists 1 marks a scalar parameter, which is lifted over arrays, and 0 marks one that
// takes its array whole. The last entry also serves the arguments after it: under this one-entry
// list the tests lift arguments 1 and 2 as well.
constexpr uint8_t kScalar[] = {1};
constexpr uint8_t kWhole[] = {0};
constexpr uint8_t kWholeThenScalar[] = {0, 1};

// The default limits accept any count, so that the invoke_function tests depend on the kinds
// alone. The invoke_checked tests pass their own limits.
FunctionSpec spec_of(functions::Implementation implementation, std::span<const uint8_t> kinds,
                     size_t min_args = 0, size_t max_args = functions::kUnboundedArgs) {
  return FunctionSpec{"TEST",   kinds,    "TEST()",       "For tests.",
                      min_args, max_args, implementation, functions::FunctionCategory::MathTrig,
                      0};
}

// Every argument is marked as direct. Tests that need a reference build their vector themselves.
std::vector<FunctionArg> args_of(std::initializer_list<Value> values) {
  std::vector<FunctionArg> args;
  for (const Value& v : values) args.push_back(direct(v));
  return args;
}

// The shape of a result: 0 x 0 for a scalar.
std::pair<uint64_t, uint64_t> shape(const Value& v) {
  if (!v.is_array()) return {0, 0};
  return {v.as_array().rows, v.as_array().cols};
}

TEST(InvokeFunction, ScalarArgumentsCallOnce) {
  FakeContext context;
  auto spec = spec_of(add_numbers, kScalar);
  g_calls = 0;
  EXPECT_EQ(invoke_function(spec, args_of({num(2), num(3)}), context), num(5));
  EXPECT_EQ(g_calls, 1);
}

TEST(InvokeFunction, LiftsAColumnElementByElement) {
  FakeContext context;
  auto spec = spec_of(add_numbers, kScalar);
  Value result = invoke_function(spec, args_of({grid(3, 1, {num(1), num(-2), num(3)})}), context);
  EXPECT_EQ(result, grid(3, 1, {num(1), num(-2), num(3)}));
}

// The result must be the plain number 5, not a 1 x 1 grid holding 5.
TEST(InvokeFunction, OneByOneArrayGivesAPlainValue) {
  FakeContext context;
  auto spec = spec_of(add_numbers, kScalar);
  EXPECT_EQ(invoke_function(spec, args_of({grid(1, 1, {num(4)}), num(1)}), context), num(5));
}

TEST(InvokeFunction, RowAndColumnBroadcastToEveryCombination) {
  FakeContext context;
  auto spec = spec_of(add_numbers, kScalar);
  Value result = invoke_function(
      spec, args_of({grid(1, 3, {num(1), num(2), num(3)}), grid(2, 1, {num(10), num(20)})}), context);
  // The row is repeated downwards and the column across, giving 2 x 3 cells. The first cell of the
  // second row, for example, is 1 + 20 = 21.
  EXPECT_EQ(result, grid(2, 3, {num(11), num(12), num(13), num(21), num(22), num(23)}));
}

TEST(InvokeFunction, PositionsBeyondASmallerArrayGetNotAvailable) {
  FakeContext context;
  auto spec = spec_of(add_numbers, kScalar);
  Value result = invoke_function(
      spec, args_of({grid(2, 2, {num(1), num(2), num(3), num(4)}), grid(3, 1, {num(10), num(20), num(30)})}),
      context);
  Value na = err(CellError::NA);
  // The result takes the larger size in each direction: 3 rows from the second array and 2 columns
  // from the first. The single column is repeated across, so 3 + 20 = 23, but the 2 x 2 array has
  // no third row, and a missing position is filled with #N/A rather than repeated or wrapped.
  EXPECT_EQ(result, grid(3, 2, {num(11), num(12), num(23), num(24), na, na}));
}

TEST(InvokeFunction, ScalarArgumentsStayInEveryCall) {
  FakeContext context;
  auto spec = spec_of(add_numbers, kScalar);
  Value result = invoke_function(spec, args_of({num(100), grid(1, 2, {num(1), num(2)}), num(1000)}), context);
  // Both scalars take part in each call: 100 + 1 + 1000 = 1101, then 100 + 2 + 1000 = 1102.
  EXPECT_EQ(result, grid(1, 2, {num(1101), num(1102)}));
}

TEST(InvokeFunction, WholeParametersAreNotLifted) {
  FakeContext context;
  auto spec = spec_of(count_then_add, kWhole);
  g_calls = 0;
  // One call sees all 6 cells and returns 6 * 100. Lifting would have made six calls of one cell
  // each.
  EXPECT_EQ(invoke_function(spec, args_of({grid(2, 3, std::vector<Value>(6, num(1)))}), context), num(600));
  EXPECT_EQ(g_calls, 1);
}

TEST(InvokeFunction, MixedKindsLiftOnlyScalarPositions) {
  // A range taken whole with an array of criteria: one result per criterion.
  FakeContext context;
  auto spec = spec_of(count_then_add, kWholeThenScalar);
  Value range = grid(2, 2, std::vector<Value>(4, num(0)));
  Value result = invoke_function(spec, args_of({range, grid(1, 3, {num(1), num(2), num(3)})}), context);
  // Each call gets the full 2 x 2 range, worth 400, plus its own criterion. The result has the
  // shape of the criteria, and the range adds nothing to it.
  EXPECT_EQ(result, grid(1, 3, {num(401), num(402), num(403)}));
}

// Elements taken out of an array must carry the origin of the array they came from, since
// functions treat referenced and direct values differently.
TEST(InvokeFunction, KeepsEachArgumentsReferenceFlag) {
  FakeContext context;
  auto spec = spec_of(reference_flag, kScalar);
  Value column = grid(2, 1, {num(1), num(2)});
  EXPECT_EQ(invoke_function(spec, std::vector<FunctionArg>{referenced(column)}, context),
            grid(2, 1, {boolean(true), boolean(true)}));
  EXPECT_EQ(invoke_function(spec, std::vector<FunctionArg>{direct(column)}, context),
            grid(2, 1, {boolean(false), boolean(false)}));
}

TEST(InvokeFunction, ArrayResultsOfLiftedCallsKeepTheirFirstElement) {
  FakeContext context;
  auto spec = spec_of(a_row_of_two, kScalar);
  EXPECT_EQ(invoke_function(spec, args_of({grid(2, 1, {num(1), num(2)})}), context),
            grid(2, 1, {num(10), num(20)}));
  // Unlifted, the implementation's array is the result.
  EXPECT_EQ(invoke_function(spec, args_of({num(3)}), context), grid(1, 2, {num(30), num(-1)}));
}

TEST(InvokeFunction, NestedArrayElementsStandForTheirFirstElement) {
  FakeContext context;
  auto spec = spec_of(add_numbers, kScalar);
  Value nested = grid(1, 2, {grid(1, 2, {num(5), num(6)}), num(7)});
  // The inner array {5, 6} counts as 5 and does not widen the result, which keeps the outer 1 x 2
  // shape.
  EXPECT_EQ(invoke_function(spec, args_of({nested}), context), grid(1, 2, {num(5), num(7)}));
}

TEST(InvokeFunction, CallsRunRowByRowWithTheGivenContext) {
  FakeContext context;
  context.randoms = {0.1, 0.2, 0.3, 0.4};
  auto spec = spec_of(draw_random, kScalar);
  Value result = invoke_function(spec, args_of({grid(2, 2, std::vector<Value>(4, num(0)))}), context);
  // The third draw, 0.3, must land at the start of the second row. Running column by column would
  // put 0.2 there, so a function that uses the context depends on this order.
  EXPECT_EQ(result, grid(2, 2, {num(0.1), num(0.2), num(0.3), num(0.4)}));
}

TEST(InvokeFunction, NoArgumentsAndNoKindsCallAsGiven) {
  FakeContext context;
  // With no arguments there is nothing to lift, and the implementation is still called once.
  EXPECT_EQ(invoke_function(spec_of(argument_count, kScalar), {}, context), num(0));
  auto no_kinds = spec_of(argument_count, {});
  // With an empty kinds list the array is passed whole, so one call sees one argument.
  EXPECT_EQ(invoke_function(no_kinds, args_of({grid(1, 2, {num(1), num(2)})}), context), num(1));
}

// The size is worked out from the shapes alone: 5,000 * 2,001 = 10,005,000 cells. The counter
// staying at 0 shows that the refusal comes before any work is done.
TEST(InvokeFunction, RefusesResultsOverTenMillionCellsBeforeCalling) {
  FakeContext context;
  auto spec = spec_of(argument_count, kScalar);
  Value tall = grid(5000, 1, std::vector<Value>(5000, num(1)));
  Value wide = grid(1, 2001, std::vector<Value>(2001, num(1)));
  g_calls = 0;
  EXPECT_EQ(invoke_function(spec, args_of({tall, wide}), context), err(CellError::Num));
  EXPECT_EQ(g_calls, 0);
}

// The limit is inclusive: 10,000 * 1,000 is exactly ten million and must run, with one call for
// each cell.
TEST(InvokeFunction, ComputesAResultOfExactlyTenMillionCells) {
  FakeContext context;
  auto spec = spec_of(argument_count, kScalar);
  Value tall = grid(10000, 1, std::vector<Value>(10000, num(1)));
  Value wide = grid(1, 1000, std::vector<Value>(1000, num(1)));
  g_calls = 0;
  Value result = invoke_function(spec, args_of({tall, wide}), context);
  EXPECT_EQ(shape(result), (std::pair<uint64_t, uint64_t>{10000, 1000}));
  EXPECT_EQ(g_calls, 10'000'000);
}

// Two bounds apply: the row's own limits, both inclusive, and a ceiling of 255 arguments that
// holds even when the row allows more. So 256 arguments are refused under a maximum of 300 as well
// as under an unbounded one.
TEST(InvokeChecked, TestsTheArgumentCount) {
  FakeContext context;
  struct Case {
    size_t min_args;
    size_t max_args;
    size_t given;
    bool called;
  } cases[] = {
      {1, 3, 0, false},
      {1, 3, 1, true},
      {1, 3, 3, true},
      {1, 3, 4, false},
      {0, 0, 0, true},
      {0, 0, 1, false},
      {2, functions::kUnboundedArgs, 255, true},
      {2, functions::kUnboundedArgs, 256, false},
      {0, 300, 256, false},
  };
  for (const auto& c : cases) {
    auto spec = spec_of(argument_count, kScalar, c.min_args, c.max_args);
    std::vector<FunctionArg> args(c.given, direct(num(1)));
    // Reset for each case, because a refused call must leave the counter at exactly 0.
    g_calls = 0;
    Value result = invoke_checked(spec, args, context);
    EXPECT_EQ(g_calls, c.called ? 1 : 0) << c.min_args << ".." << c.max_args << " given " << c.given;
    EXPECT_EQ(result, c.called ? num(double(c.given)) : err(CellError::Value));
  }
}

TEST(InvokeChecked, LiftsLikeInvokeFunction) {
  FakeContext context;
  auto spec = spec_of(add_numbers, kScalar, 1, 2);
  EXPECT_EQ(invoke_checked(spec, args_of({grid(1, 2, {num(1), num(2)}), num(1)}), context),
            grid(1, 2, {num(2), num(3)}));
}

// The registry's own rows drive the lifting: only the result shapes are
// checked, since the rows' implementations land with their families.
TEST(InvokeFunction, RegistryRowsLiftByTheirKinds) {
  FakeContext context;
  const FunctionSpec& round = *functions::find_function("ROUND");
  Value numbers = grid(1, 3, {num(1.25), num(2.5), num(3.75)});
  Value digits = grid(2, 1, {num(0), num(1)});
  // The shape joins 3 columns from the numbers with 2 rows from the digits, so both ROUND
  // parameters must be lifted.
  EXPECT_EQ(shape(invoke_function(round, args_of({numbers, digits}), context)),
            (std::pair<uint64_t, uint64_t>{2, 3}));

  const FunctionSpec& abs = *functions::find_function("ABS");
  EXPECT_EQ(shape(invoke_function(abs, args_of({grid(3, 1, {num(-1), num(2), num(-3)})}), context)),
            (std::pair<uint64_t, uint64_t>{3, 1}));

  const FunctionSpec& sum = *functions::find_function("SUM");
  // SUM takes its argument whole; lifting it would return a 2 x 2 array.
  EXPECT_FALSE(
      invoke_function(sum, args_of({grid(2, 2, {num(1), num(2), num(3), num(4)})}), context).is_array());

  const FunctionSpec& countif = *functions::find_function("COUNTIF");
  Value range = grid(3, 1, {txt("a"), txt("b"), txt("a")});
  Value criteria = grid(3, 1, {txt("a"), txt("b"), txt("c")});
  EXPECT_EQ(shape(invoke_function(countif, args_of({range, criteria}), context)),
            (std::pair<uint64_t, uint64_t>{3, 1}));
}

}  // namespace invoke_test
