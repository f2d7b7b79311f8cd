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

// A value for failure messages and exact comparison: numbers in General
// form, text in quotes, blanks as <blank>, arrays as {a,b;c,d}.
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

}  // namespace functions::testing
