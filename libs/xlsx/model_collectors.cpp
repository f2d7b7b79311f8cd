#include "xlsx/model_collectors.h"

#include <algorithm>

#include "model/sheet_cells.h"

namespace xlsx {

namespace {

bool is_line_group_kind(model::ChartKind kind) {
  using K = model::ChartKind;
  switch (kind) {
    case K::Line:
    case K::LineMarkers:
    case K::LineStacked:
    case K::Area:
    case K::AreaStacked:
    case K::Scatter:
    case K::ScatterLines:
    case K::Radar:
      return true;
    default:
      return false;
  }
}

// On the primary axis, the line group takes the line-like kinds and, of the
// series without a kind of their own, all but the first.
bool goes_to_line_group(const model::Series& s, size_t position) {
  if (!s.kind || *s.kind == model::ChartKind::Combo) return position != 0;
  return is_line_group_kind(*s.kind);
}

}  // namespace

std::vector<core::Value> range_values(const model::Sheet& sheet, const core::RangeRef& rect) {
  std::vector<core::Value> out;
  // Reserve no more than a modest block up front: a whole-column range is
  // legal input, and the caller decides how much it can afford.
  out.reserve(size_t(std::min<uint64_t>(rect.rows() * rect.cols(), 1u << 16)));
  for (uint64_t row = rect.start.row; row <= rect.end.row; ++row) {
    for (uint64_t col = rect.start.col; col <= rect.end.col; ++col) {
      out.push_back(model::cell_value(sheet, uint32_t(row), uint32_t(col)));
    }
  }
  return out;
}

std::vector<std::pair<core::CellRef, core::RangeRef>> dynamic_array_spills(const model::Sheet& sheet) {
  std::vector<std::pair<core::CellRef, core::RangeRef>> out;
  for (const auto& [anchor, range] : *sheet.spill_anchors) {
    if (range.rows() * range.cols() <= 1) continue;
    model::CellView cell = model::find_cell(sheet.cells, anchor.row, anchor.col);
    if (!cell) continue;
    const model::Formula* formula = cell.formula();
    if (!formula || formula->array()) continue;
    out.emplace_back(anchor, range);
  }
  return out;
}

std::vector<core::RangeRef> multi_cell_merges(const std::vector<core::RangeRef>& merges) {
  std::vector<core::RangeRef> out;
  for (const core::RangeRef& m : merges) {
    if (m.start != m.end) out.push_back(m);
  }
  return out;
}

std::vector<const model::Validation*> validations_to_write(
    const std::vector<model::Validation>& validations) {
  std::vector<const model::Validation*> out;
  for (const model::Validation& v : validations) {
    if (!v.ranges.empty()) out.push_back(&v);
  }
  return out;
}

bool table_is_written(const model::Table& table) {
  const uint64_t header = table.header_row ? 1 : 0;
  const uint64_t totals = table.totals_row ? 1 : 0;
  const uint64_t rows = table.range.rows();
  const bool too_short = header + totals >= rows;
  const bool header_leaves_room = table.header_row && totals < rows;
  return !too_short || header_leaves_room;
}

std::vector<uint32_t> nonzero_breaks(const std::vector<uint32_t>& breaks) {
  std::vector<uint32_t> out;
  for (uint32_t b : breaks) {
    if (b != 0) out.push_back(b);
  }
  return out;
}

std::vector<PositionedSeries> secondary_axis_series(const std::vector<model::Series>& series) {
  std::vector<PositionedSeries> out;
  for (size_t i = 0; i < series.size(); ++i) {
    if (series[i].secondary) out.emplace_back(i, &series[i]);
  }
  return out;
}

std::vector<PositionedSeries> combo_line_series(const std::vector<model::Series>& series) {
  std::vector<PositionedSeries> out;
  for (size_t i = 0; i < series.size(); ++i) {
    if (!series[i].secondary && goes_to_line_group(series[i], i)) out.emplace_back(i, &series[i]);
  }
  return out;
}

std::vector<PositionedSeries> combo_bar_series(const std::vector<model::Series>& series) {
  std::vector<PositionedSeries> out;
  for (size_t i = 0; i < series.size(); ++i) {
    if (!series[i].secondary && !goes_to_line_group(series[i], i)) out.emplace_back(i, &series[i]);
  }
  return out;
}

}  // namespace xlsx
