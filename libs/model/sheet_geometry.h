#pragma once

// Sizes and positions of a sheet's rows and columns. Sizes are in the
// sheet's size unit (pixels at 100% zoom) and offsets are computed in double
// precision. Lookups cost a bisection over the lines that have settings,
// never a walk over the line indexes.

#include <cstdint>
#include <vector>

#include "model/line_map.h"
#include "model/sheet.h"

namespace model {

float row_height(const Sheet& sheet, uint32_t row);
float column_width(const Sheet& sheet, uint32_t col);
bool is_row_hidden(const Sheet& sheet, uint32_t row);
bool is_column_hidden(const Sheet& sheet, uint32_t col);

// Distance from the top (left) of the sheet to the top (left) of the line.
double row_top(const Sheet& sheet, uint32_t row);
double column_left(const Sheet& sheet, uint32_t col);

// The line containing distance x over `count` lines: 0 for x <= 0, never
// `count` or more. A distance at the position of hidden lines falls to the
// next visible line.
uint32_t line_at_offset(double x, double default_size, const LineMap& lines, uint32_t count);
uint32_t row_at_offset(const Sheet& sheet, double x);
uint32_t column_at_offset(const Sheet& sheet, double x);

// A snapshot of one axis for repeated lookups (the grid builds one per frame).
struct LineOffsetTable {
  struct Entry {
    double top;
    uint32_t index;
    double size;
  };
  std::vector<Entry> entries;  // one per line with settings, in index order
  double default_size = 0;
  uint32_t line_count = 0;
};

LineOffsetTable line_offset_table(const LineMap& lines, double default_size, uint32_t line_count);
double offset_in_table(const LineOffsetTable& table, uint32_t index);
uint32_t line_at_offset_in_table(const LineOffsetTable& table, double x);

}  // namespace model
