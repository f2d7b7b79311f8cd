/*
 * Copies a JSON value recursively, tidying its floating-point numbers on the way, and writes the
 * copy as text; integers, strings, booleans and nulls pass unchanged.
 */
#include "ui/shown_value.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "core/value.h"

namespace ui {

namespace {

using Json = nlohmann::json;

Json as_shown(const Json& value) {
  if (value.is_number_float()) {
    const double x = value.get<double>();
    // NaN and infinities skip the rounding and the integer cast; dump writes them as null.
    if (!std::isfinite(x)) return value;
    const double rounded = core::round_to_15_digits(x);
    // Whole numbers a 64-bit integer holds exactly print without a fraction.
    if (rounded == std::trunc(rounded) && std::fabs(rounded) < 9.0e15) return Json(int64_t(rounded));
    return Json(rounded);
  }
  if (value.is_array()) {
    Json out = Json::array();
    for (const Json& element : value) out.push_back(as_shown(element));
    return out;
  }
  if (value.is_object()) {
    Json out = Json::object();
    for (const auto& [key, member] : value.items()) out[key] = as_shown(member);
    return out;
  }
  return value;
}

}  // namespace

std::string shown_json(const Json& value, int indent) {
  // With the replace handler, invalid UTF-8 in a string becomes a replacement character instead of
  // making dump throw.
  return as_shown(value).dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace ui
