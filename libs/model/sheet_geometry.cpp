#include "model/sheet_geometry.h"

#include <algorithm>
#include <cmath>

namespace model {

namespace {

float effective(const LineMap& lines, uint32_t index, float default_size) {
  const LineInfo* info = lines.find(index);
  return info ? float(line_effective_size(*info, default_size)) : default_size;
}

}  // namespace

float row_height(const Sheet& sheet, uint32_t row) {
  return effective(*sheet.rows, row, sheet.default_row_height);
}

float column_width(const Sheet& sheet, uint32_t col) {
  return effective(*sheet.cols, col, sheet.default_col_width);
}

bool is_row_hidden(const Sheet& sheet, uint32_t row) {
  const LineInfo* info = sheet.rows->find(row);
  return info && info->hidden;
}

bool is_column_hidden(const Sheet& sheet, uint32_t col) {
  const LineInfo* info = sheet.cols->find(col);
  return info && info->hidden;
}

double row_top(const Sheet& sheet, uint32_t row) {
  return sheet.rows->offset_of(row, sheet.default_row_height);
}

double column_left(const Sheet& sheet, uint32_t col) {
  return sheet.cols->offset_of(col, sheet.default_col_width);
}

uint32_t line_at_offset(double x, double default_size, const LineMap& lines, uint32_t count) {
  return lines.line_at(x, default_size, count);
}

uint32_t row_at_offset(const Sheet& sheet, double x) {
  return line_at_offset(x, sheet.default_row_height, *sheet.rows, core::kMaxRows);
}

uint32_t column_at_offset(const Sheet& sheet, double x) {
  return line_at_offset(x, sheet.default_col_width, *sheet.cols, core::kMaxCols);
}

LineOffsetTable line_offset_table(const LineMap& lines, double default_size, uint32_t line_count) {
  // A negative or non-finite size from a damaged file counts as 0, so offsets
  // never run backwards and every lookup stays finite.
  const auto sane = [](double size) { return std::isfinite(size) && size > 0 ? size : 0.0; };
  default_size = sane(default_size);
  LineOffsetTable t;
  t.default_size = default_size;
  t.line_count = line_count;
  t.entries.reserve(lines.size());
  for (const auto& [index, info] : lines) {
    double top;
    if (t.entries.empty()) {
      top = double(index) * default_size;
    } else {
      const auto& prev = t.entries.back();
      top = prev.top + prev.size + (double(index) - double(prev.index) - 1) * default_size;
    }
    t.entries.push_back({top, index, sane(line_effective_size(info, default_size))});
  }
  return t;
}

double offset_in_table(const LineOffsetTable& table, uint32_t index) {
  // The last entry whose index is at most `index`.
  auto it = std::upper_bound(table.entries.begin(), table.entries.end(), index,
                             [](uint32_t i, const LineOffsetTable::Entry& e) { return i < e.index; });
  if (it == table.entries.begin()) return double(index) * table.default_size;
  const auto& e = *(it - 1);
  if (e.index == index) return e.top;
  return e.top + e.size + (double(index) - double(e.index) - 1) * table.default_size;
}

uint32_t line_at_offset_in_table(const LineOffsetTable& table, double x) {
  if (table.line_count == 0 || !(x > 0)) return 0;
  const uint32_t last = table.line_count - 1;
  // c: the number of entries whose top is at most x.
  auto it = std::upper_bound(table.entries.begin(), table.entries.end(), x,
                             [](double v, const LineOffsetTable::Entry& e) { return v < e.top; });
  const size_t c = size_t(it - table.entries.begin());
  uint64_t d = 0;
  double e = 0;
  if (c > 0) {
    const auto& entry = table.entries[c - 1];
    if (x < entry.top + entry.size) return std::min(entry.index, last);
    d = uint64_t(entry.index) + 1;
    e = entry.top + entry.size;
  }
  if (!(table.default_size > 0)) return uint32_t(std::min<uint64_t>(d, last));
  const double q = std::floor((x - e) / table.default_size);
  const uint64_t line = d + uint64_t(std::isnan(q) ? 0.0 : std::clamp(q, 0.0, 4294967295.0));
  return uint32_t(std::min<uint64_t>(line, last));
}

}  // namespace model
