#pragma once

// Argument reading shared by the financial functions: day-count basis,
// coupon frequency, date serials and payment timing. Every reader checks its
// own argument as soon as it is read, so an earlier failure wins over a
// later one. Limits are compared as doubles before any conversion to an
// integer, so huge arguments never overflow a cast.

#include <cstdint>

#include "core/cell_error.h"
#include "core/value.h"
#include "functions/args.h"

namespace functions {

enum class DayCountBasis : uint8_t {
  Us30_360 = 0,
  ActualActual = 1,
  Actual360 = 2,
  Actual365 = 3,
  European30_360 = 4,
};

// Latest date serial a financial function accepts: December 31, 9999.
inline constexpr double kMaxFinancialDate = 2958465;

// The optional basis at `i`: absent 0, empty 0, else truncated and accepted
// from 0 to 4 (#NUM! otherwise).
core::CellResult<DayCountBasis> read_basis(Args args, size_t i);

// The required frequency at `i`, truncated; only 1, 2 and 4 (#NUM!).
core::CellResult<int> read_frequency(Args args, size_t i);

// A date serial at `i`, truncated; 0 to December 31, 9999 (#NUM!).
core::CellResult<int64_t> read_date(Args args, size_t i);

// The optional payment-timing flag at `i`: 0 (end of period) when absent or
// 0, 1 (beginning) for any other number. Not truncated.
core::CellResult<double> read_timing(Args args, size_t i);

// A required number at `i` that a logical in a cell does not stand for:
// #VALUE! for TRUE or FALSE read through a reference, else arg_number.
core::CellResult<double> read_number_not_logical_cell(Args args, size_t i);

}  // namespace functions
