#pragma once

// Writers of reference pieces into a caller's buffer, inline because the
// printer calls them for every reference of every formula it prints.

#include <cassert>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/cell_ref.h"
#include "formula/expr.h"

namespace formula::detail {

// Long enough for "$" + column letters of any u32 + "$" + a 10-digit row.
constexpr size_t kCellTextMax = 2 * core::kRefTextMax;
// "R[-4294967295]" and the like.
constexpr size_t kComponentTextMax = 24;

inline size_t write_decimal(int64_t value, char* buf) {
  // 20 characters hold any int64_t, sign included.
  return size_t(std::to_chars(buf, buf + 20, value).ptr - buf);
}

// Column letters, with the one- and two-letter columns that nearly every
// reference uses written here rather than through the general routine.
inline size_t write_letters(uint32_t col, char* buf) {
  if (col < 26) {
    buf[0] = char('A' + col);
    return 1;
  }
  if (col < 702) {
    buf[0] = char('A' + (col / 26 - 1));
    buf[1] = char('A' + col % 26);
    return 2;
  }
  return core::write_column_letters(col, buf);
}

inline size_t write_cell_a1(const CellAddr& cell, char* buf) {
  size_t n = 0;
  if (cell.col_abs) buf[n++] = '$';
  n += write_letters(cell.col, buf + n);
  if (cell.row_abs) buf[n++] = '$';
  n += write_decimal(int64_t(cell.row) + 1, buf + n);
  return n;
}

inline size_t write_row_a1(uint32_t row, bool absolute, char* buf) {
  size_t n = 0;
  if (absolute) buf[n++] = '$';
  return n + write_decimal(int64_t(row) + 1, buf + n);
}

inline size_t write_col_a1(uint32_t col, bool absolute, char* buf) {
  size_t n = 0;
  if (absolute) buf[n++] = '$';
  return n + write_letters(col, buf + n);
}

// The separators an area is printed with (":" and the trim operators).
constexpr size_t kSeparatorMax = 4;
// Two cell texts and a separator: any area's A1 text.
constexpr size_t kAreaTextMax = 2 * kCellTextMax + kSeparatorMax;

// The area's A1 text without a sheet, `separator` between its two ends.
inline size_t write_area_a1(const Area& area, std::string_view separator, char* buf) {
  assert(separator.size() <= kSeparatorMax);
  size_t n = 0;
  const auto put_separator = [&] {
    std::memcpy(buf + n, separator.data(), separator.size());
    n += separator.size();
  };
  switch (area.kind) {
    case Area::Kind::Cell:
      return write_cell_a1(area.start, buf);
    case Area::Kind::Range:
      n = write_cell_a1(area.start, buf);
      put_separator();
      return n + write_cell_a1(area.end, buf + n);
    case Area::Kind::Rows:
      n = write_row_a1(area.start.row, area.start.row_abs, buf);
      put_separator();
      return n + write_row_a1(area.end.row, area.end.row_abs, buf + n);
    case Area::Kind::Cols:
      n = write_col_a1(area.start.col, area.start.col_abs, buf);
      put_separator();
      return n + write_col_a1(area.end.col, area.end.col_abs, buf + n);
  }
  return 0;
}

inline size_t write_component(char letter, uint32_t index, bool absolute, uint32_t base, char* buf) {
  size_t n = 0;
  buf[n++] = letter;
  if (absolute) return n + write_decimal(int64_t(index) + 1, buf + n);
  if (index == base) return n;
  buf[n++] = '[';
  n += write_decimal(int64_t(index) - int64_t(base), buf + n);
  buf[n++] = ']';
  return n;
}

inline size_t write_cell_r1c1(const CellAddr& cell, uint32_t base_row, uint32_t base_col, char* buf) {
  size_t n = write_component('R', cell.row, cell.row_abs, base_row, buf);
  return n + write_component('C', cell.col, cell.col_abs, base_col, buf + n);
}

}  // namespace formula::detail
