#include "xlsx/style_table_build.h"

namespace xlsx {

BuiltStyleTable build_style_table(std::span<const model::Style> cell_xfs) {
  BuiltStyleTable out;
  if (cell_xfs.empty()) {
    out.table = model::style_table_default();
    return out;
  }
  // The whole first format, not only its font: a file whose default format
  // carries a fill, number format, alignment or protection shows it on every
  // unstyled cell, and writes it back as format 0.
  out.table = model::style_table_new(cell_xfs[0]);
  out.xf_map.reserve(cell_xfs.size());
  out.xf_map.push_back(0);
  for (size_t i = 1; i < cell_xfs.size(); ++i)
    out.xf_map.push_back(model::intern_style(out.table, cell_xfs[i]));
  return out;
}

uint32_t xf_style_id(std::span<const uint32_t> xf_map, uint32_t s) {
  return s < xf_map.size() ? xf_map[s] : 0;
}

}  // namespace xlsx
