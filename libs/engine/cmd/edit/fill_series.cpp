#include "engine/cmd/edit/fill_series.h"

#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "core/date_serial.h"
#include "engine/params.h"
#include "fill/series.h"
#include "model/sheet_cells.h"

namespace engine {
namespace {

// Past this many weekdays any walk leaves the date range, which spans fewer
// than 3,000,000 days.
constexpr double kWeekdayWalkLimit = 5'000'000;

bool is_weekend(int weekday) { return weekday == 0 || weekday == 6; }

// L moved by |s| weekdays (forward for a positive step): whole weeks at
// once, then day by day. None when the walk leaves the date range.
std::optional<double> walk_weekdays(bool d1904, double from, double step) {
  const double s = std::trunc(step);
  if (std::fabs(s) < 1) return from;
  if (std::fabs(s) > kWeekdayWalkLimit) return std::nullopt;
  const int64_t count = int64_t(std::fabs(s));
  const double dir = s > 0 ? 1 : -1;
  // Any seven consecutive days hold five weekdays.
  const int64_t weeks = (count - 1) / 5;
  double m = from + dir * 7.0 * double(weeks);
  int64_t left = count - 5 * weeks;
  while (left > 0) {
    m += dir;
    auto parts = core::serial_to_datetime(d1904, m);
    if (!parts) return std::nullopt;
    if (!is_weekend(parts->weekday)) --left;
  }
  if (!core::serial_to_datetime(d1904, m)) return std::nullopt;
  return m;
}

// w moved by i * per_step whole months; none on overflow or outside the range.
std::optional<double> shift_months(core::DateSystem system, double w, uint64_t i, double step,
                                   int64_t factor) {
  const double s = std::trunc(step);
  if (!(std::fabs(s) < 9.2e18)) return std::nullopt;
  int64_t months = 0;
  if (__builtin_mul_overflow(int64_t(s), factor, &months) ||
      __builtin_mul_overflow(months, int64_t(i), &months))
    return std::nullopt;
  return fill::shift_date_serial(system, w, months);
}

}  // namespace

Outcome<nlohmann::json> fill_series(EditContext& ctx, const FillSeriesRequest& request) {
  auto sheet_or = sheet_mut_or_error(ctx.workbook, request.sheet);
  if (!sheet_or) return std::move(sheet_or).error();
  model::Sheet& sheet = *sheet_or.value();
  const core::RangeRef& range = request.range;
  const core::DateSystem system = ctx.workbook.date_system;
  const bool d1904 = core::is_1904(system);

  const uint32_t first_line = request.by_rows ? range.start.row : range.start.col;
  const uint32_t last_line = request.by_rows ? range.end.row : range.end.col;
  const uint64_t cells_per_line = request.by_rows ? range.cols() : range.rows();
  if (cells_per_line < 2) return nlohmann::json();

  for (uint32_t line = first_line;; ++line) {
    const uint32_t row0 = request.by_rows ? line : range.start.row;
    const uint32_t col0 = request.by_rows ? range.start.col : line;
    model::CellView first = model::find_cell(sheet.cells, row0, col0);
    if (first && first.value().is_number()) {
      const double w = first.value().as_number();
      const uint32_t style = model::cell_style_index(sheet, row0, col0);
      double last = w;
      for (uint64_t i = 1; i < cells_per_line; ++i) {
        double next;
        if (request.type == "growth") {
          next = request.step * last;
        } else if (request.type != "date" || !core::serial_to_datetime(d1904, last)) {
          next = last + request.step;
        } else if (request.date_unit == "year" || request.date_unit == "month") {
          const int64_t factor = request.date_unit == "year" ? 12 : 1;
          next = shift_months(system, w, i, request.step, factor).value_or(last);
        } else if (request.date_unit == "weekday") {
          std::optional<double> walked = walk_weekdays(d1904, last, request.step);
          if (!walked) return failed_error(std::string(kWeekdaySeriesOutOfRange));
          next = *walked;
        } else {
          next = last + request.step;
        }
        if (request.stop && ((last <= next && next > *request.stop) || (last > next && next < *request.stop)))
          break;
        const double rounded = fill::round_series_number(next);
        const core::Value value =
            std::isfinite(rounded) ? core::Value::number(rounded) : core::Value::error(core::CellError::Num);
        const uint32_t row = request.by_rows ? row0 : uint32_t(row0 + i);
        const uint32_t col = request.by_rows ? uint32_t(col0 + i) : col0;
        model::sheet_set_cell(sheet, row, col, model::Cell{value, nullptr, style});
        ctx.record_changed(request.sheet, row, col);
        last = next;
      }
    }
    if (line == last_line) break;
  }
  return nlohmann::json();
}

}  // namespace engine
