#include "whatif/consolidate.h"

#include <cmath>
#include <string>
#include <unordered_map>

#include "core/text_space.h"
#include "core/unicode_case.h"
#include "core/unicode_text.h"
#include "model/sheet_cells.h"
#include "numfmt/cell_display.h"

namespace whatif {
namespace {

struct Totals {
  uint64_t count = 0;
  uint64_t numbers = 0;
  double sum = 0;
  double product = 0;
  double minimum = 0;
  double maximum = 0;

  void add(const core::Value& value) {
    if (value.is_empty()) return;
    ++count;
    if (!value.is_number()) return;
    const double x = value.as_number();
    if (numbers == 0) {
      product = minimum = maximum = x;
    } else {
      product *= x;
      minimum = std::min(minimum, x);
      maximum = std::max(maximum, x);
    }
    sum += x;
    ++numbers;
  }
};

std::string lower_label(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  core::LowercaseWalker walker(text);
  char32_t c;
  while (walker.next(c)) core::append_utf8(out, c);
  return out;
}

// Row or column keys in order of first appearance, found by hashing.
class KeyList {
 public:
  size_t by_label(std::string_view label) {
    std::string key = lower_label(label);
    auto [it, added] = labels_.try_emplace(std::move(key), display_.size());
    if (added) display_.emplace_back(label);
    return it->second;
  }
  size_t by_position(uint64_t offset) {
    auto [it, added] = positions_.try_emplace(offset, display_.size());
    if (added) display_.emplace_back();
    return it->second;
  }
  size_t size() const { return display_.size(); }
  const std::string& display(size_t index) const { return display_[index]; }

 private:
  std::unordered_map<std::string, size_t> labels_;
  std::unordered_map<uint64_t, size_t> positions_;
  std::vector<std::string> display_;
};

core::Value aggregate(ConsolidateFunction function, const Totals& t) {
  if (t.count == 0) return core::Value();
  double result = 0;
  switch (function) {
    case ConsolidateFunction::Sum:
      result = t.sum;
      break;
    case ConsolidateFunction::Count:
      result = double(t.count);
      break;
    case ConsolidateFunction::CountNums:
      result = double(t.numbers);
      break;
    case ConsolidateFunction::Average:
      if (t.numbers == 0) return core::Value::error(core::CellError::Div0);
      result = t.sum / double(t.numbers);
      break;
    case ConsolidateFunction::Max:
      result = t.numbers ? t.maximum : 0;
      break;
    case ConsolidateFunction::Min:
      result = t.numbers ? t.minimum : 0;
      break;
    case ConsolidateFunction::Product:
      result = t.numbers ? t.product : 0;
      break;
  }
  if (!std::isfinite(result)) return core::Value::error(core::CellError::Num);
  return core::Value::number(result == 0 ? 0.0 : result);
}

}  // namespace

std::optional<ConsolidateFunction> parse_consolidate_function(std::string_view name) {
  if (name == "sum") return ConsolidateFunction::Sum;
  if (name == "count") return ConsolidateFunction::Count;
  if (name == "countNums" || name == "countnums") return ConsolidateFunction::CountNums;
  if (name == "average") return ConsolidateFunction::Average;
  if (name == "max") return ConsolidateFunction::Max;
  if (name == "min") return ConsolidateFunction::Min;
  if (name == "product") return ConsolidateFunction::Product;
  return std::nullopt;
}

WhatIfResult<ConsolidateBlock> consolidate(const model::Workbook& workbook,
                                           std::span<const InputRange> sources, ConsolidateFunction function,
                                           bool top_row, bool left_column, core::CellRef destination) {
  KeyList rows, columns;
  std::unordered_map<uint64_t, Totals> totals;
  // The size cap is checked for all sources before any is read.
  uint64_t cells = 0;
  for (const InputRange& source : sources) {
    const uint64_t count = source.range.rows() * source.range.cols();
    cells = count > kMaxConsolidateCells || cells + count > kMaxConsolidateCells ? kMaxConsolidateCells + 1
                                                                                 : cells + count;
    if (cells > kMaxConsolidateCells) return invalid_params("the sources are too large");
  }
  totals.reserve(size_t(cells));
  std::vector<int64_t> column_keys;  // per data column of one source; -1 drops it
  for (const InputRange& source : sources) {
    const core::RangeRef& r = source.range;
    const model::Sheet* sheet = model::sheet_at(workbook, source.sheet);
    if (!sheet) continue;
    const uint32_t first_row = r.start.row + (top_row ? 1 : 0);
    const uint32_t first_col = r.start.col + (left_column ? 1 : 0);
    if (uint64_t(first_row) > r.end.row || uint64_t(first_col) > r.end.col) continue;
    auto label_at = [&](uint32_t row, uint32_t col) {
      return std::string(core::trim_white_space(numfmt::cell_view_text(workbook, *sheet, row, col)));
    };
    column_keys.clear();
    for (uint32_t c = first_col;; ++c) {
      if (top_row) {
        const std::string label = label_at(r.start.row, c);
        column_keys.push_back(label.empty() ? -1 : int64_t(columns.by_label(label)));
      } else {
        column_keys.push_back(int64_t(columns.by_position(c - first_col)));
      }
      if (c == r.end.col) break;
    }
    for (uint32_t row = first_row;; ++row) {
      int64_t row_key;
      if (left_column) {
        const std::string label = label_at(row, r.start.col);
        row_key = label.empty() ? -1 : int64_t(rows.by_label(label));
      } else {
        row_key = int64_t(rows.by_position(row - first_row));
      }
      if (row_key >= 0) {
        for (size_t k = 0; k < column_keys.size(); ++k) {
          if (column_keys[k] < 0) continue;
          Totals& t = totals[(uint64_t(row_key) << 32) | uint64_t(column_keys[k])];
          const core::Value* value = model::value_ref_at(*sheet, row, first_col + uint32_t(k));
          if (value) t.add(*value);
        }
      }
      if (row == r.end.row) break;
    }
  }

  const uint64_t r0 = destination.row, c0 = destination.col;
  const uint64_t r1 = r0 + (top_row ? 1 : 0), c1 = c0 + (left_column ? 1 : 0);
  if (r1 + rows.size() > core::kMaxRows || c1 + columns.size() > core::kMaxCols)
    return failed("The consolidated data doesn't fit below and right of the destination.");
  ConsolidateBlock block;
  block.rows = rows.size();
  block.columns = columns.size();
  block.cells.reserve(size_t(rows.size() * columns.size() + rows.size() + columns.size()));
  if (top_row)
    for (size_t j = 0; j < columns.size(); ++j)
      block.cells.push_back({uint32_t(r0), uint32_t(c1 + j), core::Value::text(columns.display(j))});
  if (left_column)
    for (size_t i = 0; i < rows.size(); ++i)
      block.cells.push_back({uint32_t(r1 + i), uint32_t(c0), core::Value::text(rows.display(i))});
  for (size_t i = 0; i < rows.size(); ++i) {
    for (size_t j = 0; j < columns.size(); ++j) {
      auto it = totals.find((uint64_t(i) << 32) | uint64_t(j));
      block.cells.push_back({uint32_t(r1 + i), uint32_t(c1 + j),
                             it == totals.end() ? core::Value() : aggregate(function, it->second)});
    }
  }
  const uint64_t end_row = rows.size() ? r1 + rows.size() - 1 : r0;
  const uint64_t end_col = columns.size() ? c1 + columns.size() - 1 : c0;
  block.range = {{uint32_t(r0), uint32_t(c0)}, {uint32_t(end_row), uint32_t(end_col)}};
  return block;
}

}  // namespace whatif
