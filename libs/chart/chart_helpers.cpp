/*
 * Supplies lookups and texts for building charts from sheets. The number searches merge two
 * sources, stored cells and spilled values, and return whichever number comes first in row-major
 * order; the single-row search is the rectangle search on one row. The forecast builder makes
 * series that hold reference texts only and reads no cells.
 */
#include "chart/chart_helpers.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "model/cell_walk.h"
#include "model/sheet_cells.h"

namespace chart {

namespace {

// Merges the lambdas into one visitor, and std::visit picks the overload for the form held. A form
// without a matching lambda fails to compile instead of going unlabelled.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// "S!$L$<from>:$L$<to>" style texts are built from these pieces.
void append_absolute_cell(std::string& out, uint32_t col, uint32_t row_number) {
  out += '$';
  // The column is an index turned into letters, while the row is written as given and so counts
  // from 1.
  out += core::column_letters(col);
  out += '$';
  out += std::to_string(row_number);
}

// A number spilled into the rectangle at a position whose stored cell (if
// any) shows nothing of its own; the first such in row-major order.
std::optional<std::pair<core::CellRef, double>> first_spilled_number(const model::Sheet& sheet,
                                                                     const core::RangeRef& rect) {
  const model::SpilledValues& spilled = *sheet.spilled_values;
  // The map is in row-major order, so the walk can start at the rectangle's first corner and stop
  // after its last row. In between it also meets cells outside the column span, which are skipped
  // below.
  for (auto it = spilled.lower_bound(rect.start); it != spilled.end() && it->first.row <= rect.end.row;
       ++it) {
    const core::CellRef cell = it->first;
    if (cell.col < rect.start.col || cell.col > rect.end.col || !it->second.is_number()) continue;
    const model::CellView stored = model::find_cell(sheet.cells, cell.row, cell.col);
    // A stored value or formula takes precedence over what was spilled onto the same cell.
    if (stored && (!stored.value().is_empty() || stored.has_formula())) continue;
    return std::make_pair(cell, it->second.as_number());
  }
  return std::nullopt;
}

std::string column_block(std::string_view sheet_text, uint32_t col, uint32_t last_row) {
  std::string text(sheet_text);
  text += '!';
  append_absolute_cell(text, col, 2);
  text += ':';
  append_absolute_cell(text, col, last_row);
  return text;
}

}  // namespace

std::string trend_kind_label(const model::TrendKind& kind) {
  using K = model::TrendKind;
  return std::visit(
      Overloaded{
          [](const K::Linear&) { return std::string("Linear"); },
          [](const K::Exponential&) { return std::string("Exponential"); },
          [](const K::Logarithmic&) { return std::string("Logarithmic"); },
          [](const K::Power&) { return std::string("Power"); },
          [](const K::Polynomial& p) { return "Polynomial(" + std::to_string(p.order) + ")"; },
          [](const K::MovingAverage& m) { return "MovingAverage(" + std::to_string(m.period) + ")"; },
      },
      kind.form);
}

std::optional<double> first_number_in_rect(const model::Sheet& sheet, const core::RangeRef& rect) {
  // Stored cells and spilled values are both kept in row-major order: the
  // answer is the earlier of the first number of each.
  std::optional<std::pair<core::CellRef, double>> stored;
  for (const model::CellEntry& entry : model::cells_in_range(sheet.cells, rect)) {
    if (entry.cell.value().is_number()) {
      stored = std::make_pair(core::CellRef{entry.row, entry.col}, entry.cell.value().as_number());
      break;
    }
  }
  const std::optional<std::pair<core::CellRef, double>> spilled = first_spilled_number(sheet, rect);
  // The two positions cannot be equal, because a spilled value over a stored number was already
  // passed over.
  if (stored && spilled) return spilled->first < stored->first ? spilled->second : stored->second;
  if (stored) return stored->second;
  if (spilled) return spilled->second;
  return std::nullopt;
}

std::optional<double> first_number_in_row(const model::Sheet& sheet, uint32_t row, uint32_t first_col,
                                          uint32_t last_col) {
  // An empty column span gives none instead of forming a reversed rectangle.
  if (first_col > last_col) return std::nullopt;
  return first_number_in_rect(sheet, core::RangeRef{{row, first_col}, {row, last_col}});
}

std::vector<model::Series> forecast_chart_series(std::string_view sheet_text, uint32_t last_row,
                                                 uint32_t first_col, uint32_t end_col, bool column_chart) {
  std::vector<model::Series> series;
  // The end column is exclusive, so a start at or past it gives no series.
  for (uint32_t col = first_col; col < end_col; ++col) {
    model::Series s;
    std::string name(sheet_text);
    name += '!';
    append_absolute_cell(name, col, 1);
    s.name = std::move(name);
    // Every series shares column 0 as its categories. Row 1 holds the names, so blocks start at
    // row 2: a last row of 10 covers nine points.
    s.categories = column_block(sheet_text, 0, last_row);
    s.values = column_block(sheet_text, col, last_row);
    // The test is on the sheet column, not on the count of series made so far; columns before 3
    // keep the chart's own kind.
    if (column_chart && col >= 3) s.kind = model::ChartKind::Line;
    series.push_back(std::move(s));
  }
  return series;
}

}  // namespace chart
