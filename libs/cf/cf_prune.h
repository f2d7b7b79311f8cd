#pragma once

// Conditional formats after a command replaced or deleted some of their
// ranges. Both keep the order of what stays and never fail.

#include <span>
#include <vector>

#include "core/cell_ref.h"
#include "model/rules.h"

namespace cf {

// Drops every rectangle of one conditional format that shares a cell with
// any target; a partly overlapping rectangle goes whole, it is never split.
void ranges_intersect_any(std::vector<core::RangeRef>& ranges, std::span<const core::RangeRef> targets);

// Conditional formats left without ranges.
void retain_live_cond_formats(std::vector<model::CondFormat>& formats);

}  // namespace cf
