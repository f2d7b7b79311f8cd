#pragma once

namespace core {

inline constexpr const char* kProductName = "Varnell";
inline constexpr const char* kVersion = "0.1.0";

}  // namespace core
