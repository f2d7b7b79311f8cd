#pragma once

// Functions that the file format writes with the "_xlfn." prefix because
// they came after its first version. FILTER and SORT also carry "_xlws.".

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace xlsx {

// The table in its order of lookup. Entries written "_xlws.NAME" stand for
// NAME and are written "_xlfn._xlws.NAME".
std::span<const std::string_view> future_function_entries();

// The prefixed file name of a listed function (ASCII case ignored), always in
// upper case; none for a function the file writes bare.
std::optional<std::string> future_function_name(std::string_view name);

}  // namespace xlsx
