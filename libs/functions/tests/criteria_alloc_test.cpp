// Criteria are parsed once per call and then tested cell after cell: testing
// a cell must never allocate, so that a conditional aggregate's allocations
// do not grow with its ranges. The replaced global allocation functions
// count allocations made on the calling thread.

#include <gtest/gtest.h>

#include <vector>

#include "core/testing/allocation_counter.h"
#include "functions/criteria.h"
#include "math_call.h"

using core::alloc_count::t_allocations;

namespace criteria_alloc_test {

using namespace functions::testing;
using core::Value;
using functions::FunctionArg;

// Cells of every kind, texts both plain and non-ASCII.
std::vector<Value> mixed_cells(size_t n) {
  std::vector<Value> cells;
  cells.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    switch (i % 8) {
      case 0:
        cells.push_back(num(double(i % 97)));
        break;
      case 1:
        cells.push_back(txt("42"));
        break;
      case 2:
        cells.push_back(txt("Apple pie"));
        break;
      case 3:
        cells.push_back(txt("\xC3\x89t\xC3\xA9 \xC3\xA0 Paris"));
        break;
      case 4:
        cells.push_back(empty());
        break;
      case 5:
        cells.push_back(boolean(true));
        break;
      case 6:
        cells.push_back(err(core::CellError::NA));
        break;
      default:
        cells.push_back(txt(""));
        break;
    }
  }
  return cells;
}

TEST(CriteriaAllocation, TestingCellsDoesNotAllocate) {
  const char* texts[] = {">=10",   "42",   "<>42",  "a*",  "<>\xC3\xA9t\xC3\xA9*",
                         "?pple*", "<b",   "",      "=",   "<>",
                         "TRUE",   "#N/A", "<#N/A", "*~**"};
  std::vector<Value> cells = mixed_cells(800);
  std::vector<uint8_t> mask(cells.size(), 1);
  for (const char* text : texts) {
    functions::Criterion criterion = functions::parse_criterion(text);
    long before = t_allocations;
    uint64_t matched = 0;
    for (const Value& cell : cells) matched += functions::criterion_matches(criterion, cell) ? 1 : 0;
    functions::criterion_narrow(criterion, cells, mask, true);
    functions::criterion_narrow(criterion, cells, mask, false);
    uint64_t counted = functions::criterion_count(criterion, cells);
    EXPECT_EQ(t_allocations, before) << text;
    EXPECT_EQ(matched, counted) << text;
  }
}

// A call allocates the same whatever the size of its ranges.
long allocations_of(const char* name, size_t rows) {
  std::vector<Value> cells = mixed_cells(rows);
  std::vector<Value> values(rows, num(1));
  FunctionArg range = referenced(grid(rows, 1, cells));
  FunctionArg value_range = referenced(grid(rows, 1, values));
  std::vector<FunctionArg> args;
  if (std::string_view(name) != "COUNTIFS") args.push_back(value_range);
  args.push_back(range);
  args.push_back(direct(txt("<>x*")));
  args.push_back(range);
  args.push_back(direct(txt(">=0")));
  long before = t_allocations;
  Value result = call(name, std::move(args));
  EXPECT_TRUE(result.is_number()) << name;
  return t_allocations - before;
}

TEST(CriteriaAllocation, ConditionalAggregatesDoNotAllocatePerCell) {
  functions::all_functions();  // the registry is built once, on first use
  for (const char* name : {"SUMIFS", "COUNTIFS", "AVERAGEIFS", "MAXIFS"}) {
    long small = allocations_of(name, 64);
    long large = allocations_of(name, 20000);
    EXPECT_EQ(small, large) << name;
  }
}

TEST(CriteriaAllocation, SumsOverRangesDoNotAllocate) {
  functions::all_functions();
  FunctionArg range = referenced(grid(5000, 1, mixed_cells(5000)));
  std::vector<FunctionArg> args = {range, direct(num(1))};
  std::vector<FunctionArg> countif = {range, direct(txt(">=10"))};
  const functions::FunctionSpec* sum = functions::find_function("SUM");
  const functions::FunctionSpec* count_if = functions::find_function("COUNTIF");
  FakeContext context;
  long before = t_allocations;
  Value total = functions::invoke_function(*sum, args, context);
  EXPECT_EQ(t_allocations, before);
  EXPECT_TRUE(total.is_error());  // the range holds #N/A
  Value matches = functions::invoke_function(*count_if, countif, context);
  EXPECT_EQ(t_allocations, before);  // a number criterion needs no text of its own
  EXPECT_TRUE(matches.is_number());
}

}  // namespace criteria_alloc_test
