#pragma once

// Cell and range references of one sheet, zero-based. Parsing and printing
// never allocate except where a std::string is returned.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

inline constexpr uint32_t kMaxRows = 1048576;
inline constexpr uint32_t kMaxCols = 16384;
inline constexpr uint32_t kLastRow = kMaxRows - 1;
inline constexpr uint32_t kLastCol = kMaxCols - 1;

struct CellRef {
  uint32_t row = 0;
  uint32_t col = 0;
  friend constexpr bool operator==(CellRef, CellRef) = default;
  friend constexpr auto operator<=>(CellRef a, CellRef b) {
    return a.row != b.row ? a.row <=> b.row : a.col <=> b.col;
  }
};

// Always normalised: start.row <= end.row and start.col <= end.col.
struct RangeRef {
  CellRef start;
  CellRef end;
  friend constexpr bool operator==(const RangeRef&, const RangeRef&) = default;

  constexpr uint64_t rows() const { return uint64_t(end.row) - start.row + 1; }
  constexpr uint64_t cols() const { return uint64_t(end.col) - start.col + 1; }
  constexpr bool contains(CellRef c) const {
    return c.row >= start.row && c.row <= end.row && c.col >= start.col && c.col <= end.col;
  }
  constexpr bool is_whole_columns() const { return start.row == 0 && end.row == kLastRow; }
  constexpr bool is_whole_rows() const { return start.col == 0 && end.col == kLastCol; }
};

// Longest texts: column letters of any u32 need 7 chars and a row number 10,
// so a cell takes 17 and a range 35 ("A1:XFD1048576" inside the sheet: 13).
// Buffers of kRefTextMax always suffice.
inline constexpr size_t kRefTextMax = 40;

// ---- Text forms ----------------------------------------------------------
// Each writes into `buf` (at least kRefTextMax bytes) and returns the length.
size_t write_column_letters(uint32_t col, char* buf);
size_t write_cell_ref(CellRef cell, char* buf);
size_t write_range_ref(const RangeRef& range, char* buf);

std::string column_letters(uint32_t col);
std::string cell_ref_text(CellRef cell);
std::string range_ref_text(const RangeRef& range);
// The absolute form of a cell: "$B$5" for row 4, column 1.
std::string absolute_cell_ref_text(uint32_t row, uint32_t col);

// ---- Parsers ---------------------------------------------------------------
struct CellRefPrefix {
  uint32_t col;
  uint32_t row;
  bool col_abs;
  bool row_abs;
  std::string_view rest;
};
std::optional<CellRefPrefix> parse_cell_ref_prefix(std::string_view text);
std::optional<CellRef> parse_cell_ref(std::string_view text);
std::optional<RangeRef> parse_range_ref(std::string_view text);
// Column number 1..16384 of one to three letters, or none.
std::optional<uint32_t> parse_column_letters(std::string_view letters);

// ---- Geometry ----------------------------------------------------------------
std::optional<CellRef> cell_ref_offset(CellRef cell, int64_t row_delta, int64_t col_delta);
CellRef cell_ref_offset_clamped(CellRef cell, int64_t row_delta, int64_t col_delta);
RangeRef range_from_corners(uint32_t row1, uint32_t col1, uint32_t row2, uint32_t col2);
RangeRef range_of_columns(uint32_t a, uint32_t b);
RangeRef range_of_rows(uint32_t a, uint32_t b);
RangeRef range_full_sheet();
std::optional<RangeRef> range_intersection(const RangeRef& a, const RangeRef& b);
RangeRef range_bounding(const RangeRef& a, const RangeRef& b);

}  // namespace core
