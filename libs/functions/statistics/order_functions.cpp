/*
 * Answers worksheet calls about order and frequency: median, modes, k-th values, ranks,
 * percentiles, quartiles, percent ranks and bin counts. A call first gathers its numbers into a
 * list, returning the first error met, and then passes the list to the order statistics or scans
 * it here. Variants of one function, such as inclusive and exclusive, share a helper and differ by
 * a flag. The helpers may reorder the gathered list, so anything that depends on the given order
 * has to be taken from it beforehand.
 */
#include "functions/statistics/order_functions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <vector>

#include "functions/collect.h"
#include "functions/results.h"
#include "functions/statistics/order_stats.h"

namespace functions {
namespace {

using core::CellError;
using core::CellResult;
using core::ValueKind;
using Numbers = std::vector<double>;

// The numbers of the MODE functions: number arguments and the number
// elements of arrays; text and logicals are skipped, never parsed, whether
// direct or referenced; an empty argument is #VALUE!.
CellResult<Numbers> mode_numbers(Args args) {
  Numbers xs;
  for (const FunctionArg& arg : args) {
    const core::Value& v = arg.value;
    switch (v.kind()) {
      case ValueKind::Number:
        xs.push_back(v.as_number());
        break;
      case ValueKind::Array:
        for (const core::Value& element : v.as_array().data) {
          if (element.is_number()) {
            xs.push_back(element.as_number());
          } else if (element.is_error()) {
            // An error inside an array ends the walk at once, so the leftmost error is the one
            // reported.
            return element.as_error();
          }
        }
        break;
      case ValueKind::Error:
        return v.as_error();
      case ValueKind::Text:
      case ValueKind::Bool:
        break;
      case ValueKind::Empty:
        return CellError::Value;
    }
  }
  return xs;
}

// LARGE, SMALL and the percentiles: the list of argument 0, then the number
// of argument 1.
struct ListAndNumber {
  // Held by value and left mutable, because the selection routines partly reorder the list they
  // are given.
  Numbers list;
  double number = 0;
};

// The list is read first, so its error wins when both arguments are bad.
CellResult<ListAndNumber> list_then_number(Args args) {
  auto list = collect_numbers(arg_value(args, 0));
  if (!list) return list.error();
  auto number = arg_number(args, 1);
  if (!number) return number.error();
  return ListAndNumber{std::move(list.value()), *number};
}

// Rounding k up and checking its range are left to kth_value: k = 1.5 asks for the second number,
// and an empty list gives #NUM! for any k.
core::Value kth(Args args, bool largest) {
  auto in = list_then_number(args);
  if (!in) return finish_result(in.error());
  return finish_result(kth_value(in.value().list, in.value().number, largest));
}

core::Value percentile(Args args, bool exclusive) {
  auto in = list_then_number(args);
  if (!in) return finish_result(in.error());
  Numbers& xs = in.value().list;
  return finish_result(exclusive ? percentile_exc(xs, in.value().number)
                                 : percentile_inc(xs, in.value().number));
}

core::Value quartile(Args args, bool exclusive) {
  auto in = list_then_number(args);
  if (!in) return finish_result(in.error());
  Numbers& xs = in.value().list;
  // The fraction is dropped before the range check, so 2.9 means quartile 2 and 4.5 is accepted as
  // 4 in the inclusive form.
  double q = std::trunc(in.value().number);
  if (exclusive ? !(q >= 1 && q <= 3) : !(q >= 0 && q <= 4)) return finish_result(CellError::Num);
  // A quartile is the percentile at a quarter of q. For 1, 2, 3, 4 and q = 1 the inclusive form
  // gives 1.75 and the exclusive one 1.25.
  return finish_result(exclusive ? percentile_exc(xs, q * 0.25) : percentile_inc(xs, q * 0.25));
}

// Ranks by counting in one pass, without sorting. An order of 0, the default, ranks the largest
// number first; other values rank the smallest first.
core::Value rank_in_list(Args args, bool average) {
  auto v = arg_number(args, 0);
  if (!v) return finish_result(v.error());
  auto list = collect_numbers(arg_value(args, 1));
  if (!list) return finish_result(list.error());
  auto order = arg_number_or(args, 2, 0);
  if (!order) return finish_result(order.error());
  if (list.value().empty()) return finish_result(CellError::NA);
  size_t equal = 0, before = 0;
  bool descending = *order == 0;
  for (double x : *list) {
    if (x == *v) {
      ++equal;
    } else if (descending ? x > *v : x < *v) {
      ++before;
    }
  }
  // The value must occur in the list exactly; no rank is interpolated for one that falls between
  // two numbers.
  if (equal == 0) return finish_result(CellError::NA);
  double rank = static_cast<double>(before) + 1;
  // Tied numbers fill `equal` consecutive ranks, and this moves from the first of them to their
  // middle. In 5, 3, 3, 1 the value 3 has one number before it: rank 2, or 2.5 averaged.
  if (average) rank += static_cast<double>(equal - 1) * 0.5;
  return finish_result(rank);
}

core::Value percent_rank(Args args, bool exclusive) {
  auto list = collect_numbers(arg_value(args, 0));
  if (!list) return finish_result(list.error());
  auto x = arg_number(args, 1);
  if (!x) return finish_result(x.error());
  // A significance left empty in the formula takes the default, as any
  // omitted optional argument does.
  auto significance = arg_given(args, 2) ? arg_number(args, 2) : CellResult<double>(3.0);
  if (!significance) return finish_result(significance.error());
  Numbers& xs = list.value();
  double s = std::trunc(*significance);
  // The empty list must be refused before front() and back() are used below. The negated test also
  // refuses a NaN significance.
  if (!(s >= 1) || xs.empty()) return finish_result(CellError::Num);
  // Both lower_bound and percent_rank_fraction need ascending order.
  std::sort(xs.begin(), xs.end());
  double y = *x;
  // Besides giving #N/A outside the data, this makes the next search sound: lower_bound then finds
  // an element, and if that element is not y itself, it has a predecessor.
  if (y < xs.front() || y > xs.back()) return finish_result(CellError::NA);

  double g;
  auto at_or_above = std::lower_bound(xs.begin(), xs.end(), y);
  if (*at_or_above == y) {
    g = percent_rank_fraction(xs, y, exclusive);
  } else {
    // y lies strictly between two neighbours: interpolate their standings.
    double hi = *at_or_above;
    double lo = *(at_or_above - 1);
    double f_lo = percent_rank_fraction(xs, lo, exclusive);
    double f_hi = percent_rank_fraction(xs, hi, exclusive);
    // For 1, 2, 4 and y = 3 the inclusive standings of the neighbours are 0.5 and 1, giving 0.75;
    // the exclusive ones are 0.5 and 0.75, giving 0.625.
    g = (f_hi - f_lo) * ((y - lo) / (hi - lo)) + f_lo;
  }
  // Truncated, not rounded, to s digits, with a little tolerance in the
  // scaled value for binary noise.
  double digits = std::min(s, static_cast<double>(INT_MAX));
  double t = std::pow(10.0, digits);
  // A power of ten beyond the range of double would make the scaling below meaningless, so it is
  // refused.
  if (!std::isfinite(t)) return finish_result(CellError::Num);
  // With three digits, 2/3 scales to 666.67 and comes out as 0.666.
  return finish_result(std::floor(g * t + 0.000000001) / t);
}

}  // namespace

// Counting with lower_bound gives duplicates one shared standing: in 1, 2, 2, 4 the value 2 has
// one number below it, so 1/3 inclusive and 2/5 exclusive.
double percent_rank_fraction(std::span<const double> sorted, double value, bool exclusive) {
  double n = static_cast<double>(sorted.size());
  double below = static_cast<double>(std::lower_bound(sorted.begin(), sorted.end(), value) - sorted.begin());
  if (exclusive) return (below + 1) / (n + 1);
  // A single number would otherwise divide 0 by 0.
  return sorted.size() <= 1 ? 1.0 : below / (n - 1);
}

core::Value function_median(Args args, FunctionContext&) {
  auto xs = numbers_of_args(args);
  if (!xs) return finish_result(xs.error());
  // An empty list is not checked here because median_of answers it with #NUM!.
  return finish_result(median_of(xs.value()));
}

core::Value function_mode_sngl(Args args, FunctionContext&) {
  auto xs = mode_numbers(args);
  if (!xs) return finish_result(xs.error());
  Numbers modes = modes_of(*xs);
  if (modes.empty()) return finish_result(CellError::NA);
  // modes_of lists ties by first occurrence, so 3, 1, 1, 3 gives 3.
  return finish_result(modes.front());
}

core::Value function_mode_mult(Args args, FunctionContext&) {
  auto xs = mode_numbers(args);
  if (!xs) return finish_result(xs.error());
  Numbers modes = modes_of(*xs);
  // No modes means that no number occurs twice, which is #N/A rather than an empty array.
  if (modes.empty()) return finish_result(CellError::NA);
  std::vector<core::Value> cells;
  cells.reserve(modes.size());
  for (double m : modes) cells.push_back(finish_result(core::Value::number(m)));
  return finish_result(make_array(modes.size(), 1, std::move(cells)));
}

// In these pairs the flag alone separates the two functions, so a change in a shared helper
// affects both.
core::Value function_large(Args args, FunctionContext&) { return kth(args, true); }
core::Value function_small(Args args, FunctionContext&) { return kth(args, false); }
core::Value function_rank_eq(Args args, FunctionContext&) { return rank_in_list(args, false); }
core::Value function_rank_avg(Args args, FunctionContext&) { return rank_in_list(args, true); }
core::Value function_percentile_inc(Args args, FunctionContext&) { return percentile(args, false); }
core::Value function_percentile_exc(Args args, FunctionContext&) { return percentile(args, true); }
core::Value function_quartile_inc(Args args, FunctionContext&) { return quartile(args, false); }
core::Value function_quartile_exc(Args args, FunctionContext&) { return quartile(args, true); }
core::Value function_percentrank_inc(Args args, FunctionContext&) { return percent_rank(args, false); }
core::Value function_percentrank_exc(Args args, FunctionContext&) { return percent_rank(args, true); }

// Counts the numbers up to each bin edge and above the previous one, and returns the counts in the
// order the bins were given, plus a last cell for numbers above the largest edge.
core::Value function_frequency(Args args, FunctionContext&) {
  auto data = collect_numbers(arg_value(args, 0));
  if (!data) return finish_result(data.error());
  auto bins = collect_numbers(arg_value(args, 1));
  if (!bins) return finish_result(bins.error());
  const Numbers& xs = *data;
  const Numbers& edges = *bins;
  // Without bins the result is a single cell holding the count of all the numbers.
  if (edges.empty()) {
    std::vector<core::Value> one{core::Value::number(static_cast<double>(xs.size()))};
    return finish_result(make_array(1, 1, std::move(one)));
  }
  // Bin positions ordered by value, equal values in their given order, so
  // that a number goes to the first of equal bins.
  size_t m = edges.size();
  std::vector<size_t> order(m);
  std::iota(order.begin(), order.end(), size_t{0});
  // Sorting positions instead of the edges themselves keeps the way back to the given order.
  // Stability matters for duplicates: the later of two equal bins stays at 0.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return edges[a] < edges[b]; });
  Numbers sorted_edges(m);
  for (size_t i = 0; i < m; ++i) sorted_edges[i] = edges[order[i]];

  std::vector<double> counts(m + 1, 0.0);
  for (double x : xs) {
    // lower_bound finds the first edge not below x, so a number equal to an edge is counted in
    // that edge's bin.
    size_t slot = static_cast<size_t>(std::lower_bound(sorted_edges.begin(), sorted_edges.end(), x) -
                                      sorted_edges.begin());
    // Translates the sorted slot back to the bin's given position; slot m means above every edge.
    // For bins 10, 3 and data 1, 2, 5, 12 the counts are 1, 2, 1.
    counts[slot < m ? order[slot] : m] += 1;
  }
  std::vector<core::Value> cells;
  cells.reserve(m + 1);
  for (double c : counts) cells.push_back(core::Value::number(c));
  return finish_result(make_array(m + 1, 1, std::move(cells)));
}

}  // namespace functions
