#pragma once

// Selections from the workbook model that the worksheet, chart and series
// code make before writing or reading: which merges, validations, tables and
// page breaks are written, which spills are dynamic arrays, how a combination
// chart splits its series, and the values of a cell rectangle.

#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/cell_ref.h"
#include "core/value.h"
#include "model/chart.h"
#include "model/rules.h"
#include "model/sheet.h"
#include "model/table.h"

namespace xlsx {

// The values of an inclusive rectangle, rows outer and columns inner, as the
// sheet shows them (spilled values included).
std::vector<core::Value> range_values(const model::Sheet& sheet, const core::RangeRef& rect);

// (anchor, range) of each spill of more than one cell whose anchor holds a
// formula that is not a legacy array formula.
std::vector<std::pair<core::CellRef, core::RangeRef>> dynamic_array_spills(const model::Sheet& sheet);

// Merges of more than one cell; a one-cell merge is never written.
std::vector<core::RangeRef> multi_cell_merges(const std::vector<core::RangeRef>& merges);

std::vector<const model::Validation*> validations_to_write(const std::vector<model::Validation>& validations);

// False only for a one-row table that shows a totals row, which has no room
// for a body.
bool table_is_written(const model::Table& table);

// Each written table paired with what `derive` (table, column count) makes for
// it. A table for which `derive` gives nothing is left out; the tables after
// it are still written.
template <typename Derive>
auto tables_to_write(const std::vector<model::Table>& tables, Derive&& derive) {
  using Data = typename std::invoke_result_t<Derive&, const model::Table&, size_t>::value_type;
  std::vector<std::pair<const model::Table*, Data>> out;
  for (const model::Table& table : tables) {
    if (!table_is_written(table)) continue;
    auto data = derive(table, table.columns.size());
    if (!data) continue;
    out.emplace_back(&table, std::move(*data));
  }
  return out;
}

// Page-break positions other than 0.
std::vector<uint32_t> nonzero_breaks(const std::vector<uint32_t>& breaks);

using PositionedSeries = std::pair<size_t, const model::Series*>;
// Series on the secondary axis.
std::vector<PositionedSeries> secondary_axis_series(const std::vector<model::Series>& series);
// Primary-axis series drawn as lines (line, area, scatter and radar kinds, and
// every series without a kind of its own but the first).
std::vector<PositionedSeries> combo_line_series(const std::vector<model::Series>& series);
// The other primary-axis series, drawn as bars.
std::vector<PositionedSeries> combo_bar_series(const std::vector<model::Series>& series);

}  // namespace xlsx
