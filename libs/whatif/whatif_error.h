#pragma once

// Why a what-if command can't run: a kind the engine maps one to one onto
// its own errors, and the text shown.

#include <cstdint>
#include <string>
#include <variant>

namespace whatif {

struct WhatIfError {
  enum class Kind : uint8_t { InvalidParams, NoWorkbook, Failed };
  Kind kind = Kind::Failed;
  std::string message;
  friend bool operator==(const WhatIfError&, const WhatIfError&) = default;
};

inline WhatIfError invalid_params(std::string message) {
  return {WhatIfError::Kind::InvalidParams, std::move(message)};
}
inline WhatIfError failed(std::string message) { return {WhatIfError::Kind::Failed, std::move(message)}; }

template <typename T>
using WhatIfResult = std::variant<T, WhatIfError>;

}  // namespace whatif
