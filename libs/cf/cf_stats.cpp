/*
 * Gathers the numbers and text counts that a conditional format rule needs from its ranges, and
 * turns a threshold into a number. compute_cf_rule_stats clips each range to the used area and
 * feeds its cells to a StatsBuilder, which writes straight into the result it refers to. The
 * numbers are sorted once the ranges are read, and cf_threshold_value depends on that order
 * because it takes the first and last as minimum and maximum.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "calc/eval_formula.h"
#include "cf/cf_eval.h"
#include "cf/cf_internal.h"
#include "core/number_locale.h"
#include "core/text_space.h"
#include "core/typed_input.h"
#include "core/unicode_text.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace cf {
namespace {

// Cells read from one range of a rule; the rest of a larger range is not
// visited, so a rule over whole columns of a full sheet stays bounded.
constexpr uint64_t kMaxCellsPerRange = 2'000'000;

class StatsBuilder {
 public:
  StatsBuilder(CfRuleStats& stats, bool numbers, bool counts)
      : stats_(stats), want_numbers_(numbers), want_counts_(counts) {}

  void add(const core::Value& value) {
    if (value.is_empty()) return;
    if (want_numbers_ && value.is_number()) stats_.numbers.push_back(value.as_number());
    if (!want_counts_) return;
    char buf[detail::kValueTextBuffer];
    // The view may point into buf, so buf has to outlive it. Number 1 and text "1" give the same
    // key, as do ABC and abc.
    const core::LowercaseText lower(detail::value_text(value, buf));
    if (auto it = stats_.counts.find(lower.view()); it != stats_.counts.end()) {
      ++it->second;
    } else {
      stats_.counts.emplace(std::string(lower.view()), 1u);
    }
  }

 private:
  CfRuleStats& stats_;
  bool want_numbers_;
  bool want_counts_;
};

// The values of one rectangle in the order cell_value sees them: stored
// content first, then spilled values where no cell has content. The order of
// the visit does not matter to the statistics.
void add_rect(const model::Sheet& sheet, const core::RangeRef& rect, StatsBuilder& builder) {
  const model::SpilledValues& spilled = *sheet.spilled_values;
  for (model::CellCursor cursor(sheet.cells, rect); !cursor.done(); cursor.advance()) {
    if (cursor.cell().has_content()) builder.add(cursor.value());
  }
  if (spilled.empty()) return;
  // The walk starts at the first key not before the top left corner and goes row by row; keys
  // between two rows of the rectangle can lie outside its columns and are skipped.
  for (auto it = spilled.lower_bound(rect.start); it != spilled.end() && it->first.row <= rect.end.row;
       ++it) {
    const core::CellRef at = it->first;
    if (at.col < rect.start.col || at.col > rect.end.col) continue;
    const model::CellView stored = model::find_cell(sheet.cells, at.row, at.col);
    // A stored cell with content hides the spilled value and was already added by the cursor loop.
    if (!stored || !stored.has_content()) builder.add(it->second);
  }
}

void add_range(const model::Sheet& sheet, const core::RangeRef& range, const core::RangeRef& used,
               StatsBuilder& builder) {
  const uint32_t top = std::max(range.start.row, used.start.row);
  const uint32_t left = std::max(range.start.col, used.start.col);
  const uint32_t bottom = std::min(range.end.row, used.end.row);
  const uint32_t right = std::min(range.end.col, used.end.col);
  // A range beside the data leaves nothing. This check must come before the sizes are computed,
  // because the unsigned subtractions would wrap.
  if (top > bottom || left > right) return;
  const uint64_t width = uint64_t(right) - left + 1;
  const uint64_t height = uint64_t(bottom) - top + 1;
  if (width * height <= kMaxCellsPerRange) {
    add_rect(sheet, core::RangeRef{{top, left}, {bottom, right}}, builder);
    return;
  }
  // Row by row, the cap falls after `full_rows` whole rows and `rest` cells.
  const uint64_t full_rows = kMaxCellsPerRange / width;
  const uint64_t rest = kMaxCellsPerRange % width;
  if (full_rows > 0)
    add_rect(sheet, core::RangeRef{{top, left}, {uint32_t(top + full_rows - 1), right}}, builder);
  // With a width of 3 there are 666,666 full rows and 2 cells left, so the first two columns of
  // the next row are still read.
  if (rest > 0) {
    const uint32_t row = uint32_t(top + full_rows);
    add_rect(sheet, core::RangeRef{{row, left}, {row, uint32_t(left + rest - 1)}}, builder);
  }
}

// A formula threshold's value as a number; anything that is none reads as 0.
double threshold_number(const core::Value& value, bool date1904) {
  switch (value.kind()) {
    case core::ValueKind::Number:
      return value.as_number();
    case core::ValueKind::Bool:
      return value.as_bool() ? 1 : 0;
    case core::ValueKind::Text: {
      const auto parsed =
          core::parse_number_input(core::trim_white_space(value.as_text()), date1904, core::default_locale());
      return parsed ? parsed->value : 0;
    }
    // The first element stands for the array, so {3,4} reads as 3; a nested array recurses.
    case core::ValueKind::Array: {
      const core::Array& array = value.as_array();
      return array.data.empty() ? 0 : threshold_number(array.data.front(), date1904);
    }
    case core::ValueKind::Empty:
    case core::ValueKind::Error:
      return 0;
  }
  return 0;
}

}  // namespace

CfRuleStats compute_cf_rule_stats(const model::Workbook& workbook, size_t sheet_index, size_t position) {
  CfRuleStats stats;
  if (sheet_index >= workbook.sheets.size()) return stats;
  const model::Sheet& sheet = *workbook.sheets[sheet_index];
  if (position >= sheet.cond_formats.size()) return stats;
  const model::CondFormat& record = sheet.cond_formats[position];
  const bool numbers = detail::rule_reads_numbers(record.rule);
  const bool counts = detail::rule_reads_counts(record.rule);
  if (numbers || counts) {
    if (const std::optional<core::RangeRef> used = model::used_range(sheet)) {
      StatsBuilder builder(stats, numbers, counts);
      // Each range is read on its own, so a cell in two overlapping ranges is counted twice.
      for (const core::RangeRef& range : record.ranges) add_range(sheet, range, *used, builder);
    }
  }
  std::stable_sort(stats.numbers.begin(), stats.numbers.end());
  // At least 1, so a rule without numbers gets mean 0 and deviation 0 instead of a division by
  // zero.
  const double n = double(std::max<size_t>(stats.numbers.size(), 1));
  double sum = 0;
  for (double x : stats.numbers) sum += x;
  stats.mean = sum / n;
  double squares = 0;
  for (double x : stats.numbers) squares += (x - stats.mean) * (x - stats.mean);
  // Divides by n, not n - 1: 2 and 4 have mean 3, squares 2 and deviation 1.
  stats.std_dev = std::sqrt(squares / n);
  return stats;
}

double cf_threshold_value(const model::Workbook& workbook, size_t sheet, uint32_t row, uint32_t col,
                          std::span<const double> numbers, const model::CfValueKind& threshold) {
  using K = model::CfValueKind;
  const double lo = numbers.empty() ? 0 : numbers.front();
  const double hi = numbers.empty() ? 0 : numbers.back();
  if (std::holds_alternative<K::Min>(threshold.form)) return lo;
  if (std::holds_alternative<K::Max>(threshold.form)) return hi;
  if (const auto* number = std::get_if<K::Number>(&threshold.form)) return number->value;
  // A percentage outside 0 to 100 is not clamped and lands beyond the numbers. Over 1 to 9, 50
  // gives 1 + 8 * 0.5 = 5.
  if (const auto* percent = std::get_if<K::Percent>(&threshold.form))
    return lo + (hi - lo) * percent->value / 100;
  if (const auto* percentile = std::get_if<K::Percentile>(&threshold.form)) {
    if (numbers.empty()) return 0;
    double fraction = percentile->value / 100;
    fraction = fraction > 0 ? std::min(fraction, 1.0) : 0;  // NaN reads as 0
    // Position between two sorted numbers: 62.5 over 1, 2, 4, 8, 9 gives e = 2.5, so i = 2, j = 3
    // and the result is 4 + 0.5 * 4 = 6.
    const double e = fraction * double(numbers.size() - 1);
    const size_t i = size_t(std::floor(e));
    const size_t j = size_t(std::ceil(e));
    return numbers[i] + (e - double(i)) * (numbers[j] - numbers[i]);
  }
  const auto& formula = std::get<K::Formula>(threshold.form);
  const core::Value value = calc::eval_formula_text(workbook, sheet, row, col, formula.text);
  return threshold_number(value, core::is_1904(workbook.date_system));
}

}  // namespace cf
