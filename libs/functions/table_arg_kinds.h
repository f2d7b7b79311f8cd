#pragma once

// The argument-kind lists the module tables' rows point at, named by their
// digits (kArgWhole 0, kArgScalar 1, one per parameter position), and the
// unbounded argument count of their rows.

#include <cstddef>
#include <cstdint>

#include "functions/function_entry.h"

namespace functions {

inline constexpr uint8_t kKinds0[] = {0};
inline constexpr uint8_t kKinds1[] = {1};
inline constexpr uint8_t kKinds01[] = {0, 1};
inline constexpr uint8_t kKinds10[] = {1, 0};
inline constexpr uint8_t kKinds001[] = {0, 0, 1};
inline constexpr uint8_t kKinds010[] = {0, 1, 0};
inline constexpr uint8_t kKinds011[] = {0, 1, 1};
inline constexpr uint8_t kKinds100[] = {1, 0, 0};
inline constexpr uint8_t kKinds101[] = {1, 0, 1};
inline constexpr uint8_t kKinds110[] = {1, 1, 0};
inline constexpr uint8_t kKinds0011[] = {0, 0, 1, 1};
inline constexpr uint8_t kKinds0111[] = {0, 1, 1, 1};
inline constexpr uint8_t kKinds1011[] = {1, 0, 1, 1};
inline constexpr uint8_t kKinds1110[] = {1, 1, 1, 0};
inline constexpr uint8_t kKinds001111[] = {0, 0, 1, 1, 1, 1};
inline constexpr uint8_t kKinds100000[] = {1, 0, 0, 0, 0, 0};
inline constexpr uint8_t kKinds100110[] = {1, 0, 0, 1, 1, 0};
inline constexpr uint8_t kKinds101110[] = {1, 0, 1, 1, 1, 0};
inline constexpr uint8_t kKinds1001111[] = {1, 0, 0, 1, 1, 1, 1};

inline constexpr size_t kAny = kUnboundedArgs;

}  // namespace functions
