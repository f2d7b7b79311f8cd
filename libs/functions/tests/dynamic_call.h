#pragma once

// Cases for the dynamic-array functions: a call through the registry, the
// result it must give, and a note that says what the case shows.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "math_call.h"

namespace functions::testing {

struct ArrayCase {
  const char* name;
  std::vector<FunctionArg> args;
  core::Value want;
  const char* note;
};

// Shorthands: a direct argument, an empty one, a referenced grid.
inline FunctionArg d(core::Value v) { return direct(std::move(v)); }
inline FunctionArg skipped() { return direct(empty()); }
inline FunctionArg range(uint64_t rows, uint64_t cols, std::vector<core::Value> cells) {
  return referenced(grid(rows, cols, std::move(cells)));
}
inline core::Value na() { return err(core::CellError::NA); }

// The numbers first .. first + count - 1 as a rows-by-cols grid.
inline core::Value counting(uint64_t rows, uint64_t cols, double first = 1) {
  std::vector<core::Value> cells;
  for (uint64_t i = 0; i < rows * cols; ++i) cells.push_back(num(first + double(i)));
  return grid(rows, cols, std::move(cells));
}

inline bool has_negative_zero(const core::Value& v) {
  if (v.is_number()) return v.as_number() == 0 && std::signbit(v.as_number());
  if (!v.is_array()) return false;
  for (const core::Value& cell : v.as_array().data)
    if (has_negative_zero(cell)) return true;
  return false;
}

inline void expect_array_cases(const std::vector<ArrayCase>& cases) {
  for (const ArrayCase& c : cases) {
    core::Value got = call(c.name, c.args);
    EXPECT_TRUE(got == c.want) << c.name << ": " << c.note << "\n got  " << show(got) << "\n want "
                               << show(c.want);
    EXPECT_FALSE(has_negative_zero(got)) << c.name << " gave -0: " << c.note;
  }
}

}  // namespace functions::testing
