#pragma once

// The aggregation behind SUBTOTAL and AGGREGATE: nineteen functions chosen by
// number over values the evaluator has already gathered (and filtered for
// hidden rows, errors and nested totals).
//
//   1 AVERAGE  2 COUNT  3 COUNTA  4 MAX  5 MIN  6 PRODUCT  7 STDEV  8 STDEVP
//   9 SUM  10 VAR  11 VARP  12 MEDIAN  13 MODE.SNGL  14 LARGE  15 SMALL
//   16 PERCENTILE.INC  17 QUARTILE.INC  18 PERCENTILE.EXC  19 QUARTILE.EXC
//
// Numbers 101 to 111 stand for 1 to 11. Numbers are aggregated; text and
// logical values only count as non-empty (COUNTA) and are never converted;
// blanks are skipped; the first error met is the result.

#include <cstdint>
#include <span>

#include "core/cell_error.h"
#include "core/value.h"

namespace functions {

// The aggregate of function number `f` over `values` (arrays contribute their
// elements row by row). `k` is the extra argument of 14 to 19, required
// there and ignored elsewhere; null when not given.
core::CellResult<double> aggregate_by_code(uint32_t f, std::span<const core::Value> values,
                                           const core::Value* k);

// aggregate_by_code without k, as a worksheet value: an error code becomes
// its error value, a non-finite number #NUM!, -0 becomes 0.
core::Value subtotal_result(uint32_t f, std::span<const core::Value> values);

// The same with the k value.
core::Value aggregate_result(uint32_t f, std::span<const core::Value> values, const core::Value& k);

}  // namespace functions
