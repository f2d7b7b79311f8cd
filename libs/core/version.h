/*
 * Holds the product's name and version string as compile-time constants.
 */
#pragma once

namespace core {

inline constexpr const char* kProductName = "Varnell";
inline constexpr const char* kVersion = "1.6.19";

}  // namespace core
