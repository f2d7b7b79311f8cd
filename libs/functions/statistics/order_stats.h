#pragma once

// Order statistics over a list of numbers: median, modes, k-th value and the
// inclusive and exclusive percentiles. The worksheet functions of this kind
// and the SUBTOTAL/AGGREGATE core share them. Functions that take a mutable
// span may reorder it; the result never depends on the order given.

#include <span>
#include <vector>

#include "core/cell_error.h"

namespace functions {

// The middle number, or the mean of the two middle numbers; #NUM! when empty.
core::CellResult<double> median_of(std::span<double> numbers);

// The most frequent numbers (compared exactly) in order of first occurrence;
// empty when no number occurs twice. O(n log n).
std::vector<double> modes_of(std::span<const double> numbers);

// The k-th largest (or smallest) number, k rounded up; #NUM! when k is below
// 1, NaN or above the count.
core::CellResult<double> kth_value(std::span<double> numbers, double k, bool largest);

// The percentile with p in [0, 1], interpolated between neighbours; #NUM!
// when p is outside that range or the list is empty.
core::CellResult<double> percentile_inc(std::span<double> numbers, double p);

// The percentile with p strictly inside (0, 1) whose rank p * (n + 1) lies
// within 1..n; #NUM! otherwise or when the list is empty.
core::CellResult<double> percentile_exc(std::span<double> numbers, double p);

}  // namespace functions
