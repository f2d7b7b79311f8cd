#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace core {

// The error values a cell can hold. The numeric value is the error's code.
enum class CellError : uint8_t {
  Null = 0,
  Div0 = 1,
  Value = 2,
  Ref = 3,
  Name = 4,
  Num = 5,
  NA = 6,
  GettingData = 7,
  Spill = 8,
  Calc = 9,
  Circ = 10,
};

inline constexpr int kCellErrorCount = 11;

// "#DIV/0!", "#N/A", ...
std::string_view error_display_text(CellError e);

// Orders errors among themselves (1..9, then 14 for #CALC! and 15 for #CIRC!).
int error_type_number(CellError e);

// The error whose display text equals `text`, ASCII case ignored, no trimming.
std::optional<CellError> parse_error_name(std::string_view text);

// A coercion's outcome: a T, or the error code that stopped it.
template <typename T>
class CellResult {
 public:
  CellResult(T value) : value_(std::move(value)), error_(CellError::Null), ok_(true) {}
  CellResult(CellError error) : value_(), error_(error), ok_(false) {}

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const T& value() const { return value_; }
  T& value() { return value_; }
  const T& operator*() const { return value_; }
  CellError error() const { return error_; }

 private:
  T value_;
  CellError error_;
  bool ok_;
};

}  // namespace core
