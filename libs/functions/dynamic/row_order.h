#pragma once

// The order and the identity of rows, shared by SORT, SORTBY and UNIQUE and
// by the grouping functions.

#include <compare>
#include <cstdint>
#include <span>
#include <string>

#include "core/value.h"

namespace functions {

// Key directions: ascending and descending.
inline constexpr int8_t kAscending = 1;
inline constexpr int8_t kDescending = -1;

// One key position of two rows: blanks come last in either direction; two
// errors tie whatever their codes; otherwise compare_values (numbers, text,
// logicals, errors), reversed for a descending key.
std::strong_ordering compare_key_cells(const core::Value& x, const core::Value& y, int8_t direction);

// Two key lists, key by key under `directions` (one per position); a
// position that either list lacks is skipped. Equal when every key ties.
std::strong_ordering compare_rows(std::span<const core::Value> a, std::span<const core::Value> b,
                                  std::span<const int8_t> directions);

// Appends the identity of a row: two rows are the same row exactly when
// their keys are equal byte for byte. Numbers are the same only when they
// are the same 64-bit value (0 and -0 alike), text is the same regardless of
// case, errors only when they are the same error, a blank differs from empty
// text, and kinds never meet (1, the text 1 and TRUE differ).
void append_row_key(std::string& out, std::span<const core::Value> row);
std::string row_key(std::span<const core::Value> row);

// The same test without building keys: true exactly when the two rows have
// equal row keys.
bool same_row(std::span<const core::Value> a, std::span<const core::Value> b);
// A hash of a row's identity: rows that are the same row hash alike.
uint64_t row_hash(std::span<const core::Value> row);

}  // namespace functions
