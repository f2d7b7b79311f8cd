/*
 * Drives table tests: expect_function_cases passes the name and arguments of each row to call, has
 * same_result judge the answer, and on a mismatch prints the call, the answer and the want through
 * describe. The check is non-fatal, so the rows after a bad one still run. same_result and
 * describe recurse into arrays, so a cell is judged and printed by the same rules as a lone value.
 */
#pragma once

// Tables of registry calls with their expected results. Numbers compare
// exactly unless a case gives a relative tolerance (for results of the
// platform's transcendental functions); arrays compare element by element.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "math_call.h"

namespace functions::testing {

struct FnCase {
  const char* name;
  std::vector<FunctionArg> args;
  core::Value want;
  double tolerance = 0;  // relative; 0 means exact
};

// Text is quoted, so the text 1 and the number 1 print differently. Commas part columns and
// semicolons part rows: a 2x2 array of 1, 2, 3, 4 prints as {1,2;3,4}.
inline std::string describe(const core::Value& v) {
  switch (v.kind()) {
    case core::ValueKind::Empty:
      return "<empty>";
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
          if (c > 0) out += ",";
          out += describe(a.at(r, c));
        }
        if (r + 1 < a.rows) out += ";";
      }
      return out + "}";
    }
  }
  return "?";
}

inline bool same_result(const core::Value& got, const core::Value& want, double tolerance) {
  if (got.is_number() && want.is_number()) {
    const double g = got.as_number(), w = want.as_number();
    // The comparisons below treat -0 and 0 as equal, so the sign bit has to be looked at first.
    if (g == 0 && std::signbit(g)) return false;  // never -0
    if (tolerance == 0) return g == w;
    // The scale is at least 1, so below that the tolerance is absolute: 1e-14 allows 7e-14 around
    // 7 but 1e-14 around 0.5.
    return std::fabs(g - w) <= tolerance * std::max(1.0, std::fabs(w));
  }
  if (got.is_array() && want.is_array()) {
    const core::Array &a = got.as_array(), &b = want.as_array();
    // Cells are compared by flat index, so without this a 1x4 array could equal a 2x2 one.
    if (a.rows != b.rows || a.cols != b.cols) return false;
    for (size_t i = 0; i < a.data.size(); ++i) {
      if (!same_result(a.data[i], b.data[i], tolerance)) return false;
    }
    return true;
  }
  return got == want;
}

inline std::string describe_call(const FnCase& c) {
  std::string out = std::string(c.name) + "(";
  for (size_t i = 0; i < c.args.size(); ++i) {
    if (i > 0) out += ", ";
    if (c.args[i].from_reference) out += "ref ";
    out += describe(c.args[i].value);
  }
  return out + ")";
}

inline void expect_function_cases(const std::vector<FnCase>& cases) {
  for (const FnCase& c : cases) {
    core::Value got = call(c.name, c.args);
    EXPECT_TRUE(same_result(got, c.want, c.tolerance))
        << describe_call(c) << " gave " << describe(got) << ", want " << describe(c.want);
  }
}

// Makes one scalar argument per number, where matrix puts its numbers into a single array value.
inline std::vector<FunctionArg> numbers(std::initializer_list<double> xs) {
  std::vector<FunctionArg> args;
  for (double x : xs) args.push_back(direct(num(x)));
  return args;
}

// Direct array constants, as {1,2;3,4} writes them.
inline FunctionArg constant(uint64_t rows, uint64_t cols, std::initializer_list<double> xs) {
  std::vector<core::Value> cells;
  for (double x : xs) cells.push_back(num(x));
  return direct(grid(rows, cols, std::move(cells)));
}
inline core::Value matrix(uint64_t rows, uint64_t cols, std::initializer_list<double> xs) {
  std::vector<core::Value> cells;
  for (double x : xs) cells.push_back(num(x));
  return grid(rows, cols, std::move(cells));
}

inline core::Value error_of(core::CellError e) { return err(e); }

}  // namespace functions::testing
