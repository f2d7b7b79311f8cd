#pragma once

// The outcome of reading or decrypting an encrypted package.

#include <cstdint>
#include <string>
#include <utility>

#include "core/error_or.h"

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
using DecryptResult = core::ErrorOr<T, DecryptError>;

}  // namespace imports
