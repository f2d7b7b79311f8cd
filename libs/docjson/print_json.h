#pragma once

// A sheet's page setup as an in-memory JSON value: the members of its
// document form, in byte order, with each 32-bit margin widened exactly to a
// 64-bit number (0.7 becomes 0.699999988079071).

#include <nlohmann/json_fwd.hpp>

#include "model/print_settings.h"

namespace docjson {

nlohmann::json print_settings_to_json_value(const model::PrintSettings& print);
// "Portrait" or "Landscape".
nlohmann::json orientation_to_json_value(model::Orientation orientation);

}  // namespace docjson
