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

// Numbers in General form, text in quotes, arrays as {a,b;c,d}.
inline std::string show(const core::Value& v) {
  switch (v.kind()) {
    case core::ValueKind::Empty:
      return "<blank>";
    case core::ValueKind::Number:
      return core::number_to_text(v.as_number());
    case core::ValueKind::Text:
      return "\"" + std::string(v.as_text()) + "\"";
    case core::ValueKind::Bool:
      return v.as_bool() ? "TRUE" : "FALSE";
    case core::ValueKind::Error:
      return std::string(core::error_display_text(v.as_error()));
    case core::ValueKind::Array: {
      const core::Array& a = v.as_array();
      std::string out = "{";
      for (uint64_t r = 0; r < a.rows; ++r) {
        for (uint64_t c = 0; c < a.cols; ++c) {
          if (c) out += ",";
          out += show(a.at(r, c));
        }
        if (r + 1 < a.rows) out += ";";
      }
      return out + "}";
    }
  }
  return "?";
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
