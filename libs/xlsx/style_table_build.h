#pragma once

// The workbook's style table from the cell formats of a styles part, and
// the map from file style index ("s") to table position.

#include <cstdint>
#include <map>
#include <span>
#include <string>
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

// Interned styles for number-format ids of other file kinds: the base style
// with each id's code (custom, else built in, else "General"); a General
// code gives position 0.
std::vector<uint32_t> styles_for_format_ids(std::span<const uint16_t> format_ids,
                                            const std::map<uint16_t, std::string>& custom_formats,
                                            model::StyleTable& table);

}  // namespace xlsx
