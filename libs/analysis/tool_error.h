#pragma once

// ToolError: why an analysis tool refused to run, as the kind of error the
// command reports and the text the user reads. ToolOutcome<T>: a tool
// step's value or its ToolError.

#include <cassert>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace analysis {

struct ToolError {
  enum class Kind : uint8_t { InvalidParams, Failed, NoWorkbook };
  Kind kind = Kind::Failed;
  std::string message;
  friend bool operator==(const ToolError&, const ToolError&) = default;
};

inline ToolError invalid_tool_params(std::string message) {
  return ToolError{ToolError::Kind::InvalidParams, std::move(message)};
}
inline ToolError failed_tool(std::string message) {
  return ToolError{ToolError::Kind::Failed, std::move(message)};
}
inline ToolError no_tool_workbook() { return ToolError{ToolError::Kind::NoWorkbook, {}}; }

template <typename T>
class [[nodiscard]] ToolOutcome {
 public:
  ToolOutcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  ToolOutcome(ToolError error) : state_(std::in_place_index<1>, std::move(error)) {}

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
  const ToolError& error() const& {
    assert(!ok());
    return *std::get_if<1>(&state_);
  }

 private:
  std::variant<T, ToolError> state_;
};

}  // namespace analysis
