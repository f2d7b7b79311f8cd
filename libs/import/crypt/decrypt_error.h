#pragma once

// The outcome of reading or decrypting an encrypted package.

#include <cassert>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace imports {

enum class DecryptErrorKind : uint8_t { WrongPassword, Unsupported, Damaged };

struct DecryptError {
  DecryptErrorKind kind = DecryptErrorKind::Damaged;
  std::string text;  // Unsupported: the kind of encryption; Damaged: the detail

  static DecryptError wrong_password() { return {DecryptErrorKind::WrongPassword, {}}; }
  static DecryptError unsupported(std::string text) {
    return {DecryptErrorKind::Unsupported, std::move(text)};
  }
  static DecryptError damaged(std::string text) { return {DecryptErrorKind::Damaged, std::move(text)}; }
  friend bool operator==(const DecryptError&, const DecryptError&) = default;
};

template <typename T>
class [[nodiscard]] DecryptResult {
 public:
  DecryptResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  DecryptResult(DecryptError error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & {
    assert(ok());
    return *std::get_if<0>(&state_);
  }
  T&& value() && {
    assert(ok());
    return std::move(*std::get_if<0>(&state_));
  }
  const T& value() const& {
    assert(ok());
    return *std::get_if<0>(&state_);
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const DecryptError& error() const {
    assert(!ok());
    return *std::get_if<1>(&state_);
  }

 private:
  std::variant<T, DecryptError> state_;
};

}  // namespace imports
