/*
 * Supplies the text, number lookups and series that charts are built from. The lookups scan a
 * rectangle or a single row for its first numeric cell, and both cut the request to the sheet's
 * used range before sharing one segment scan. The series builder writes absolute references as
 * text through the same small cell formatter, so it reads no sheet. Trendline labels are worked
 * out separately from the kind's variant. Nothing here changes a sheet or keeps state between
 * calls.
 */
#include "engine/chart_helpers.h"

#include <algorithm>
#include <variant>

#include "model/sheet_cells.h"

namespace engine {

namespace {

// Merges several lambdas into one callable by inheriting from each and exposing every call
// operator, so that std::visit can pick the one matching the held type.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// The deduction guide lets the lambdas' unnamed types be worked out from the braces at the point
// of use.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// "S!$L$<from>:$L$<to>" style texts are built from these pieces.
void append_absolute_cell(std::string& out, uint32_t col, uint32_t row_number) {
  // The column passes through column_letters but the row number is written as given, so callers
  // pass the row as it reads in a formula, counted from 1.
  out += '$';
  out += core::column_letters(col);
  out += '$';
  out += std::to_string(row_number);
}

// The row segment already cut to the used range.
std::optional<double> first_number_in_segment(const model::Sheet& sheet, uint32_t row, uint32_t from,
                                              uint32_t to) {
  // Needs from to be no greater than to; both callers make sure of it. The result is the leftmost
  // number, not the smallest.
  for (uint32_t col = from; col <= to; ++col) {
    // A cell may yield no value at all, so the pointer is tested before the type, and text and
    // other non-numeric values are passed over.
    const core::Value* value = model::value_ref_at(sheet, row, col);
    if (value && value->is_number()) return value->as_number();
    // Leaving at the last column before the increment keeps the loop finite even if to is the
    // largest uint32_t, where col would wrap to 0 and still satisfy the condition.
    if (col == to) break;
  }
  return std::nullopt;
}

// Data starts at row 2 because row 1 holds the header. Sheet text S, the column lettered B and
// last row 10 give S!$B$2:$B$10. The sheet text is copied as it stands, so any quoting its name
// needs must already be in it.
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
  // There is no catch-all lambda, so a new trend form fails to compile until it gets a label here.
  // Every branch must return the same type, hence the explicit std::string. A polynomial of order
  // 3 becomes Polynomial(3).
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
  // Nothing is stored or spilled outside the used range, so a whole-column
  // rectangle costs only the cells in use.
  const std::optional<core::RangeRef> used = model::used_range(sheet);
  if (!used) return std::nullopt;
  // A rectangle that misses the used range altogether has no intersection and yields nothing, the
  // same answer as for an empty sheet.
  const std::optional<core::RangeRef> area = core::range_intersection(rect, *used);
  if (!area) return std::nullopt;
  // Rows are searched top to bottom and each from left to right, so a number in a higher row wins
  // over one further left below it. The loop has no condition of its own and ends by the equality
  // test after the last row has been scanned.
  for (uint32_t row = area->start.row;; ++row) {
    if (auto number = first_number_in_segment(sheet, row, area->start.col, area->end.col)) return number;
    if (row == area->end.row) break;
  }
  return std::nullopt;
}

std::optional<double> first_number_in_row(const model::Sheet& sheet, uint32_t row, uint32_t first_col,
                                          uint32_t last_col) {
  // An inverted span is treated as empty, which also keeps the segment scan's precondition.
  if (first_col > last_col) return std::nullopt;
  const std::optional<core::RangeRef> used = model::used_range(sheet);
  if (!used || row < used->start.row || row > used->end.row) return std::nullopt;
  // With columns 2 to 5 in use, a request for 0 to 100 scans 2 to 5. A request for 7 to 9 gives
  // from 7 and to 5, which the next test turns into no result.
  const uint32_t from = std::max(first_col, used->start.col);
  const uint32_t to = std::min(last_col, used->end.col);
  if (from > to) return std::nullopt;
  return first_number_in_segment(sheet, row, from, to);
}

// Makes one series for each column from first_col up to but not including end_col, so equal bounds
// give an empty list. All series share column 0 as their categories, and each takes its name from
// row 1 of its own column by reference, so the chart follows a later change of the header.
std::vector<model::Series> forecast_chart_series(std::string_view sheet_text, uint32_t last_row,
                                                 uint32_t first_col, uint32_t end_col, bool column_chart) {
  std::vector<model::Series> series;
  for (uint32_t col = first_col; col < end_col; ++col) {
    model::Series s;
    std::string name(sheet_text);
    name += '!';
    append_absolute_cell(name, col, 1);
    s.name = std::move(name);
    s.categories = column_block(sheet_text, 0, last_row);
    s.values = column_block(sheet_text, col, last_row);
    // In a column chart, columns 1 and 2 keep the series' default kind while column 3 and later
    // are drawn as lines over them. In the forecast layout those later columns are the confidence
    // bounds.
    if (column_chart && col >= 3) s.kind = model::ChartKind::Line;
    series.push_back(std::move(s));
  }
  return series;
}

}  // namespace engine
