#include "functions/statistics/order_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace functions {
namespace {

using core::CellError;

// The number at sorted position i, with the list partly ordered around it.
double select_at(std::span<double> numbers, size_t i) {
  std::nth_element(numbers.begin(), numbers.begin() + i, numbers.end());
  return numbers[i];
}

// Interpolates at rank h (from 0) of the sorted list.
double interpolate_at(std::span<double> numbers, double h) {
  size_t n = numbers.size();
  size_t i = static_cast<size_t>(std::floor(h));
  double low = select_at(numbers, i);
  double fraction = h - static_cast<double>(i);
  if (fraction > 0 && i + 1 < n) {
    // After nth_element everything past i is at least numbers[i]; the next
    // sorted number is the smallest of them.
    double high = *std::min_element(numbers.begin() + i + 1, numbers.end());
    return fraction * (high - low) + low;
  }
  return low;
}

}  // namespace

core::CellResult<double> median_of(std::span<double> numbers) {
  size_t n = numbers.size();
  if (n == 0) return CellError::Num;
  if (n == 1) return numbers[0];
  size_t m = n / 2;
  double upper = select_at(numbers, m);
  if (n % 2 == 1) return upper;
  double lower = *std::max_element(numbers.begin(), numbers.begin() + m);
  return (upper + lower) * 0.5;
}

std::vector<double> modes_of(std::span<const double> numbers) {
  std::vector<double> modes;
  size_t n = numbers.size();
  if (n < 2) return modes;
  // (value, position) pairs sorted: each run of equal values then starts at
  // its first occurrence. Sorting the pairs themselves keeps the comparisons
  // in cache; -0 and 0 compare equal, as exact equality has it.
  struct Entry {
    double value;
    uint32_t position;
  };
  std::vector<Entry> entries(n);
  for (size_t i = 0; i < n; ++i) entries[i] = Entry{numbers[i], static_cast<uint32_t>(i)};
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.value < b.value || (a.value == b.value && a.position < b.position);
  });

  struct Run {
    uint32_t first;
    size_t count;
  };
  std::vector<Run> runs;
  size_t best = 1;
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && entries[j].value == entries[i].value) ++j;
    size_t count = j - i;
    if (count > best) {
      best = count;
      runs.clear();
    }
    if (count == best && count > 1) runs.push_back(Run{entries[i].position, count});
    i = j;
  }
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.first < b.first; });
  modes.reserve(runs.size());
  for (const Run& run : runs) modes.push_back(numbers[run.first]);
  return modes;
}

core::CellResult<double> kth_value(std::span<double> numbers, double k, bool largest) {
  double rank = std::ceil(k);
  double n = static_cast<double>(numbers.size());
  if (std::isnan(rank) || rank < 1 || rank > n) return CellError::Num;
  size_t r = static_cast<size_t>(rank);
  return select_at(numbers, largest ? numbers.size() - r : r - 1);
}

core::CellResult<double> percentile_inc(std::span<double> numbers, double p) {
  if (numbers.empty() || std::isnan(p) || p < 0 || p > 1) return CellError::Num;
  return interpolate_at(numbers, p * static_cast<double>(numbers.size() - 1));
}

core::CellResult<double> percentile_exc(std::span<double> numbers, double p) {
  if (!(p > 0 && p < 1)) return CellError::Num;
  if (numbers.empty()) return CellError::Num;
  double n = static_cast<double>(numbers.size());
  double h = p * (n + 1);
  if (h < 1 || h > n) return CellError::Num;
  return interpolate_at(numbers, h - 1);
}

}  // namespace functions
