#pragma once

// The "autoFilter" element of a worksheet or table part: the filtered range
// and one "filterColumn" per criterion.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/cell_ref.h"
#include "model/style.h"
#include "model/table.h"

namespace xlsx {

// Colour criteria intern their differential format in `dxfs`. The columns in
// `hidden_buttons` (ascending) show no filter button.
std::string write_auto_filter(const core::RangeRef& range, std::span<const model::ColumnFilter> criteria,
                              std::vector<model::Style>& dxfs, std::span<const uint32_t> hidden_buttons = {});

}  // namespace xlsx
