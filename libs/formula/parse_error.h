#pragma once

// Why formula text could not be tokenized or parsed, and where.

#include <cstddef>
#include <string>

#include "core/error_or.h"

namespace formula {

struct ParseError {
  std::string message;
  // Byte offset into the text that was tokenized (for parse_formula: the text
  // after its leading "=").
  size_t pos = 0;
  friend bool operator==(const ParseError&, const ParseError&) = default;
};

// A value, or the ParseError that prevented it.
template <typename T>
using ParseResult = core::ErrorOr<T, ParseError>;

}  // namespace formula
