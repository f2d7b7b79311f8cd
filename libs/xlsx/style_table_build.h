#pragma once

// The workbook's style table from the cell formats of a styles part, and
// the map from file style index ("s") to table position.

#include <cstdint>
#include <span>
#include <vector>

#include "model/style.h"
#include "model/style_table.h"

namespace xlsx {

struct BuiltStyleTable {
  model::StyleTable table;
  std::vector<uint32_t> xf_map;  // entry i: the table position of cell format i
};

// Style 0 is the first cell format, whole: every cell without a style index
// wears it. Later formats are interned, so equal formats share a position.
// Without cell formats the table is the default one and the map is empty.
BuiltStyleTable build_style_table(std::span<const model::Style> cell_xfs);

// The table position of file style index `s`; 0 beyond the map.
uint32_t xf_style_id(std::span<const uint32_t> xf_map, uint32_t s);

}  // namespace xlsx
