#pragma once

// The squarified treemap layout: tiles with areas proportional to values,
// kept close to square.

#include <cstddef>
#include <vector>

#include "chart/layout.h"

namespace chart {

struct TreemapTile {
  size_t index = 0;  // the value's position in the series
  Box box;
};

// Tiles for the values (positions with a value above 0, at most the first
// 5,000) inside the region, largest value first.
std::vector<TreemapTile> squarify(const std::vector<double>& values, Box region);

}  // namespace chart
