#pragma once

// Icon-set names the file format accepts in its base elements.

#include <string_view>

namespace xlsx {

// The accepted spelling of `name` (ASCII case ignored). A name the format
// does not know becomes the usual set with the same number of icons, so the
// rule or filter keeps its thresholds and the file stays readable.
std::string_view valid_icon_set_name(std::string_view name);

}  // namespace xlsx
