/*
 * Computes one of several aggregates, chosen by number, in two passes: the values are first
 * flattened into a list of doubles plus a count of non-empty elements, then a switch applies the
 * chosen statistic to that list. Because gathering comes first, an error among the values wins
 * over a bad k or an unknown function number. The worksheet entry points wrap this and pass the
 * outcome through finish_result.
 */
#include "functions/statistics/aggregate_core.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "functions/args.h"
#include "functions/results.h"
#include "functions/statistics/moments.h"
#include "functions/statistics/order_stats.h"

namespace functions {
namespace {

using core::CellError;

// The numbers in reading order, and how many elements were not Empty; numbers are counted in both,
// so `non_empty` is at least numbers.size().
struct Gathered {
  std::vector<double> numbers;
  uint64_t non_empty = 0;
};

// Appends the numbers of `value`; the first error met is returned, unless
// the aggregate only counts (an error is then a value that is no number).
std::optional<CellError> gather(const core::Value& value, bool counting, Gathered& out) {
  switch (value.kind()) {
    case core::ValueKind::Number:
      out.numbers.push_back(value.as_number());
      ++out.non_empty;
      break;
    case core::ValueKind::Error:
      if (!counting) return value.as_error();
      ++out.non_empty;
      break;
    case core::ValueKind::Text:
    case core::ValueKind::Bool:
      ++out.non_empty;
      break;
    case core::ValueKind::Empty:
      break;
    case core::ValueKind::Array:
      for (const core::Value& element : value.as_array().data) {
        // Nested arrays are flattened by recursion. On an error the numbers gathered so far stay
        // in `out`, so the caller must abandon it.
        if (auto error = gather(element, counting, out)) return error;
      }
      break;
  }
  return std::nullopt;
}

core::CellResult<double> quartile(std::span<double> numbers, double k, bool exclusive) {
  double q = std::trunc(k);
  // The range is tested after truncation, so k = 2.9 becomes 2 and asks for the 0.5 percentile.
  // The exclusive form refuses 0 and 4, which would ask for the percentiles 0 and 1.
  if (exclusive ? (q < 1 || q > 3) : (q < 0 || q > 4)) return CellError::Num;
  return exclusive ? percentile_exc(numbers, q * 0.25) : percentile_inc(numbers, q * 0.25);
}

}  // namespace

core::CellResult<double> variance(std::span<const double> numbers, bool sample) {
  size_t n = numbers.size();
  // Keeps the divisor above zero: a sample divides by n - 1 and needs two numbers, while a
  // population of one divides by 1.
  if (n == 0 || (sample && n < 2)) return CellError::Div0;
  return squared_deviations(numbers, mean_of(numbers)) / static_cast<double>(sample ? n - 1 : n);
}

core::CellResult<double> deviation(std::span<const double> numbers, bool sample) {
  auto v = variance(numbers, sample);
  if (!v) return v;
  return std::sqrt(*v);
}

core::CellResult<double> aggregate_by_code(uint32_t f, std::span<const core::Value> values,
                                           const core::Value* k) {
  // Folding must come before `counting` and the switch, which know just the low numbers: 109
  // becomes 9, while 112 stays as it is and ends in the default case.
  if (f >= 101 && f <= 111) f -= 100;

  const bool counting = f == 2 || f == 3;
  Gathered g;
  for (const core::Value& value : values) {
    if (auto error = gather(value, counting, g)) return *error;
  }

  double kth = 0;
  if (f >= 14 && f <= 19) {
    // Checked for 14 to 19 alone, so a k passed with another function is not even read and cannot
    // cause an error.
    if (k == nullptr) return CellError::Value;
    auto number = scalar_number(*k);
    if (!number) return number.error();
    kth = *number;
  }

  std::vector<double>& xs = g.numbers;
  switch (f) {
    case 1:
      if (xs.empty()) return CellError::Div0;
      return mean_of(xs);
    case 2:
      return static_cast<double>(xs.size());
    case 3:
      return static_cast<double>(g.non_empty);
    case 4:
      // max_element on an empty list returns its end, which must not be dereferenced; no numbers
      // give 0 here, unlike the average, which gives #DIV/0!.
      return xs.empty() ? 0.0 : *std::max_element(xs.begin(), xs.end());
    case 5:
      return xs.empty() ? 0.0 : *std::min_element(xs.begin(), xs.end());
    case 6: {
      if (xs.empty()) return 0.0;
      double product = 1;
      for (double x : xs) product *= x;
      return product;
    }
    case 7:
      return deviation(xs, true);
    case 8:
      return deviation(xs, false);
    case 9:
      return sum_in_order(xs);
    case 10:
      return variance(xs, true);
    case 11:
      return variance(xs, false);
    case 12:
      return median_of(xs);
    case 13: {
      std::vector<double> modes = modes_of(xs);
      if (modes.empty()) return CellError::NA;
      return modes.front();
    }
    case 14:
      return kth_value(xs, kth, true);
    case 15:
      return kth_value(xs, kth, false);
    case 16:
      return percentile_inc(xs, kth);
    case 17:
      return quartile(xs, kth, false);
    case 18:
      return percentile_exc(xs, kth);
    case 19:
      return quartile(xs, kth, true);
    default:
      return CellError::Value;
  }
}

core::Value subtotal_result(uint32_t f, std::span<const core::Value> values) {
  return finish_result(aggregate_by_code(f, values, nullptr));
}

core::Value aggregate_result(uint32_t f, std::span<const core::Value> values, const core::Value& k) {
  return finish_result(aggregate_by_code(f, values, &k));
}

}  // namespace functions
