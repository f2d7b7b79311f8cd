/*
 * Carries either a value or an error message through return values, so callers test ok() before
 * reading one side or the other. A Failure converts implicitly to any Result, which lets a
 * function return fail(...) whatever its value type, and failure() rewraps the message to hand it
 * up through a function with another value type. The void form has no value to hold and keeps a
 * flag beside the message.
 */
#pragma once

// Result<T>: a value, or the text of the error that prevented it.
// Fallible operations return one; nothing in the engine reports by throwing.

#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace core {

// The error half of a Result, convertible to any Result<T>.
struct Failure {
  std::string message;
};

inline Failure fail(std::string message) { return Failure{std::move(message)}; }

template <typename T>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<T, Failure>, "Result<Failure> is meaningless");

 public:
  // The alternative is picked by index because T may itself be std::string, and then both
  // alternatives have the same type.
  Result(const T& value) : state_(std::in_place_index<0>, value) {}
  Result(T&& value) : state_(std::in_place_index<0>, std::move(value)) {}
  // Lets a function return anything T can be built from, such as a literal for
  // Result<std::string>. The exclusions leave T, Failure and Result itself to their own
  // constructors.
  template <typename U, typename = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                                    !std::is_same_v<std::decay_t<U>, T> &&
                                                    !std::is_same_v<std::decay_t<U>, Failure> &&
                                                    !std::is_same_v<std::decay_t<U>, Result>>>
  Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure.message)) {}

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
  // On a temporary or moved Result the value can be moved out, which also allows move-only types.
  T&& value() && {
    assert(ok());
    return std::move(*std::get_if<0>(&state_));
  }
  T value_or(T fallback) const& { return ok() ? value() : std::move(fallback); }

  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const std::string& error() const {
    assert(!ok());
    return *std::get_if<1>(&state_);
  }
  // Passes the error on to a Result of another type.
  Failure failure() const { return Failure{error()}; }

 private:
  std::variant<T, std::string> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  // Success is the default state, so `return {};` reports it.
  Result() = default;
  Result(Failure failure) : error_(std::move(failure.message)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const {
    assert(failed_);
    return error_;
  }
  Failure failure() const { return Failure{error_}; }

 private:
  std::string error_;
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace core
