/*
 * Brings computed outcomes into the form a cell may hold. The overloads turn an error into an
 * error value and send a success through the core::Value overload, where finiteness, signed zero
 * and text length are settled. Arrays are built separately, under a cell limit.
 */
#include "functions/results.h"

#include <cmath>

#include "functions/registry.h"

namespace functions {
namespace {

using core::CellError;

}  // namespace

core::Value finish_result(core::Value value) {
  if (value.is_number()) {
    double x = value.as_number();
    if (!std::isfinite(x)) return core::Value::error(CellError::Num);
    if (x == 0.0) return core::Value::number(0.0);  // drops the sign of -0
  } else if (value.is_text()) {
    std::string_view text = value.as_text();
    // A character takes at least one byte, so short texts need no count.
    if (text.size() > kMaxTextResultChars && count_scalar_values(text) > kMaxTextResultChars) {
      return core::Value::error(CellError::Value);
    }
  }
  return value;
}

size_t count_scalar_values(std::string_view text) {
  size_t count = 0;
  // UTF-8 continuation bytes look like 10xxxxxx, so counting the other bytes counts characters:
  // the three bytes E2 82 AC add 1.
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

core::Value finish_number(double x) { return finish_result(core::Value::number(x)); }

core::Value finish_result(CellError error) { return core::Value::error(error); }

core::Value finish_result(const core::CellResult<double>& result) {
  if (!result) return core::Value::error(result.error());
  return finish_result(core::Value::number(*result));
}

core::Value finish_result(core::CellResult<core::Value> result) {
  if (!result) return core::Value::error(result.error());
  return finish_result(std::move(result.value()));
}

core::CellResult<core::Value> make_array(uint64_t rows, uint64_t cols, std::vector<core::Value> values) {
  // Dividing avoids the overflow that rows * cols could have: with 3 columns, 3,333,333 rows pass
  // and one more is refused. Zero columns skip the division and are left to array_new.
  if (cols != 0 && rows > kMaxResultCells / cols) return CellError::Num;
  auto array = core::array_new(rows, cols, std::move(values));
  if (!array) return CellError::Calc;
  return core::Value::array(std::move(*array));
}

}  // namespace functions
