#pragma once

// Values, arguments and a scripted context for the library's tests.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/value.h"
#include "functions/function_arg.h"
#include "functions/function_context.h"

namespace functions::testing {

inline core::Value num(double x) { return core::Value::number(x); }
inline core::Value txt(std::string_view s) { return core::Value::text(s); }
inline core::Value boolean(bool b) { return core::Value::boolean(b); }
inline core::Value err(core::CellError e) { return core::Value::error(e); }
inline core::Value empty() { return core::Value(); }

// A rows-by-cols array from values given row by row.
inline core::Value grid(uint64_t rows, uint64_t cols, std::vector<core::Value> values) {
  auto array = core::array_new(rows, cols, std::move(values));
  return core::Value::array(std::move(array.value()));
}

inline FunctionArg direct(core::Value v) { return FunctionArg{std::move(v), false}; }
inline FunctionArg referenced(core::Value v) { return FunctionArg{std::move(v), true}; }

// Fixed answers, and a random sequence handed out in order.
class FakeContext : public FunctionContext {
 public:
  bool uses_1904 = false;
  double current_time = 45000.5;
  std::vector<double> randoms;
  size_t randoms_taken = 0;
  int criterion_calls = 0;

  bool date1904() const override { return uses_1904; }
  double now() override { return current_time; }
  double next_random() override { return randoms.at(randoms_taken++); }
  CriterionAnswer eval_criterion_cell(int64_t, int64_t, const core::Array&, uint64_t) override {
    ++criterion_calls;
    return CriterionAnswer::NoFormula;
  }
};

}  // namespace functions::testing
