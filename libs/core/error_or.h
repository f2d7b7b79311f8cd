#pragma once

// ErrorOr<T, E>: a value, or the structured error E that prevented it, for
// libraries whose callers branch on the kind of failure (Result<T> carries
// only a message).

#include <cassert>
#include <utility>
#include <variant>

namespace core {

template <typename T, typename E>
class [[nodiscard]] ErrorOr {
 public:
  ErrorOr(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  ErrorOr(E error) : state_(std::in_place_index<1>, std::move(error)) {}
  // The value built in place from `args`, with no move of a whole T.
  template <typename... Args>
  explicit ErrorOr(std::in_place_t, Args&&... args)
      : state_(std::in_place_index<0>, std::forward<Args>(args)...) {}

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

  const E& error() const& {
    assert(!ok());
    return *std::get_if<1>(&state_);
  }
  E&& error() && {
    assert(!ok());
    return std::move(*std::get_if<1>(&state_));
  }

 private:
  std::variant<T, E> state_;
};

template <typename E>
class [[nodiscard]] ErrorOr<void, E> {
 public:
  ErrorOr() = default;
  ErrorOr(E error) : error_(std::move(error)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const E& error() const& {
    assert(failed_);
    return error_;
  }
  E&& error() && {
    assert(failed_);
    return std::move(error_);
  }

 private:
  E error_;
  bool failed_ = false;
};

}  // namespace core
