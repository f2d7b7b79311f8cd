/*
 * Judges a JSON number whole by its value, and either reads it as a uint64_t or rewrites the
 * stored value in place.
 */
#include "core/json_numbers.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace core {

namespace {

// 2^63 and 2^64, which doubles hold exactly.
constexpr double kInt64Limit = 9223372036854775808.0;
constexpr double kUint64Limit = 18446744073709551616.0;

bool whole(double x) { return std::isfinite(x) && std::trunc(x) == x; }

}  // namespace

std::optional<uint64_t> json_nonnegative_whole(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return value.get<uint64_t>();
  if (value.is_number_integer()) {
    const int64_t n = value.get<int64_t>();
    if (n >= 0) return uint64_t(n);
    return std::nullopt;
  }
  if (value.is_number_float()) {
    const double x = value.get<double>();
    // The upper bound is exclusive because 2^64 does not fit, and converting an out-of-range
    // double is undefined. -0.0 passes x >= 0 and reads as 0.
    if (whole(x) && x >= 0 && x < kUint64Limit) return uint64_t(x);
  }
  return std::nullopt;
}

void store_whole_numbers_as_integers(nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::number_float: {
      const double x = value.get<double>();
      // The sign bit, unlike x < 0, also catches -0.0, whose sign an integer would lose. -2.0
      // becomes the signed integer -2, and -2^63 still fits.
      if (!whole(x) || std::signbit(x)) {
        if (whole(x) && x < 0 && x >= -kInt64Limit) value = int64_t(x);
        return;
      }
      if (x < kUint64Limit) value = uint64_t(x);
      return;
    }
    case nlohmann::json::value_t::object:
    case nlohmann::json::value_t::array:
      for (nlohmann::json& member : value) store_whole_numbers_as_integers(member);
      return;
    default:
      return;
  }
}

}  // namespace core
