#include "datatools/block_checks.h"

#include <fmt/format.h>

#include "model/cell_store.h"

namespace datatools {

bool block_meets_merged_area(const model::Sheet& sheet, const core::RangeRef& block) {
  for (const core::RangeRef& m : sheet.merges) {
    if (m.start == m.end) continue;
    if (core::range_intersection(m, block)) return true;
  }
  return false;
}

bool block_meets_array_area(const model::Sheet& sheet, const core::RangeRef& block) {
  // An array formula is stored at its area's top-left cell, so only cells up
  // to the block's far corner can hold one that reaches into it. The bands'
  // formula lists are read instead of every cell: most cells of a large
  // block hold none.
  const model::CellStore& cells = sheet.cells;
  const uint32_t last_band = model::band_of_row(block.end.row);
  for (uint32_t b = cells.next_band(0); b != model::kNoBand && b <= last_band; b = cells.next_band(b + 1)) {
    for (const model::FormulaSlot& f : cells.band(b)->formulas()) {
      if (f.row > block.end.row) break;
      if (f.col > block.end.col) continue;
      if (!f.formula || !f.formula->array()) continue;
      const core::RangeRef& area = *f.formula->array();
      if (area.start != area.end && core::range_intersection(area, block)) return true;
    }
  }
  return false;
}

namespace {

// The table's rows below its header and above its total row, across all its
// columns; none when it has no such row.
std::optional<core::RangeRef> table_data_rows(const model::Table& table) {
  core::RangeRef data = table.range;
  if (table.header_row) ++data.start.row;
  if (table.totals_row) {
    if (data.end.row == 0) return std::nullopt;
    --data.end.row;
  }
  if (data.start.row > data.end.row) return std::nullopt;
  return data;
}

}  // namespace

std::optional<std::string> block_crosses_table(const model::Sheet& sheet, const core::RangeRef& block,
                                               bool columns) {
  for (const model::Table& table : sheet.tables) {
    if (!core::range_intersection(table.range, block)) continue;
    const std::string cells = core::range_ref_text(block);
    if (columns)
      return fmt::format(
          "{} can't be sorted left to right: it takes in cells of the table \"{}\", whose columns keep their "
          "order.",
          cells, table.name);
    const std::optional<core::RangeRef> data = table_data_rows(table);
    if (data && block.start.row >= data->start.row && block.end.row <= data->end.row) continue;
    if (!data)
      return fmt::format("{} can't be sorted: it takes in the header or total row of the table \"{}\".",
                         cells, table.name);
    return fmt::format(
        "{} can't be sorted: it takes in the header or total row of the table \"{}\", or rows of the table "
        "together with rows outside it. Sort the table's data rows, {}, or cells outside the table.",
        cells, table.name, core::range_ref_text(*data));
  }
  return std::nullopt;
}

}  // namespace datatools
