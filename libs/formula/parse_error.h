#pragma once

// Why formula text could not be tokenized or parsed, and where.

#include <cassert>
#include <cstddef>
#include <string>
#include <utility>
#include <variant>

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
class [[nodiscard]] ParseResult {
 public:
  ParseResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  ParseResult(ParseError error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return *std::get_if<0>(&state_);
  }
  const T& value() const& {
    assert(ok());
    return *std::get_if<0>(&state_);
  }
  T&& value() && {
    assert(ok());
    return std::move(*std::get_if<0>(&state_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const ParseError& error() const {
    assert(!ok());
    return *std::get_if<1>(&state_);
  }

 private:
  std::variant<T, ParseError> state_;
};

}  // namespace formula
