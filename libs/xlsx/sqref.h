#pragma once

// The range lists that worksheet elements carry in an "sqref" attribute:
// references separated by white space.

#include <string_view>
#include <vector>

#include "core/cell_ref.h"

namespace xlsx {

// Each piece between Unicode white space parsed as a range; pieces that do
// not parse are left out, the order is kept.
std::vector<core::RangeRef> parse_sqref(std::string_view text);

}  // namespace xlsx
