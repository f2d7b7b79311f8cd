#pragma once

// The tables of a sheet after a row or column shift.

#include <vector>

#include "model/table.h"

namespace tables {

// Drops tables a shift removed (marked with an all-zero range) or left
// without columns, keeping the order of the rest.
void retain_live_range_items(std::vector<model::Table>& tables);

}  // namespace tables
