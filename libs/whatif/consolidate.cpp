/*
 * Folds the sources together by giving each of their rows and columns a key, adding cells up under
 * their pair of keys, then writing the pairs out as a grid. consolidate drives this: it checks the
 * total size, reads each source's keys, sends its values into the TotalsGrid and turns the totals
 * into results with aggregate. The two KeyLists and the grid are shared by the sources, which is
 * how equal labels or offsets from different ranges meet. Totals::add and aggregate must be given
 * the same function, because it decides what the running figure means.
 */
#include "whatif/consolidate.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "core/text_space.h"
#include "core/unicode_case.h"
#include "core/unicode_text.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "numfmt/cell_display.h"

namespace whatif {
namespace {

// What one output cell has seen so far: the non-empty cells, the numbers
// among them, and the one running figure the function needs.
struct Totals {
  uint32_t count = 0;
  uint32_t numbers = 0;
  // A sum for Sum and Average, a product or an extreme for Product, Max and Min; the two counting
  // functions leave it at 0.
  double figure = 0;

  // Texts, booleans and errors raise only `count`. Under Average the cells 4, "x" and 6 leave
  // count 3, numbers 2 and figure 10, which aggregate turns into 10 / 2 = 5.
  void add(const core::Value& value, ConsolidateFunction function) {
    if (value.is_empty()) return;
    ++count;
    if (!value.is_number()) return;
    const double x = value.as_number();
    switch (function) {
      case ConsolidateFunction::Sum:
      case ConsolidateFunction::Average:
        figure += x;
        break;
      case ConsolidateFunction::Product:
        // The first number replaces the initial 0, which would otherwise turn every product into
        // 0; Max and Min do the same, so that -3 and -5 give a maximum of -3 and not 0.
        figure = numbers == 0 ? x : figure * x;
        break;
      case ConsolidateFunction::Max:
        figure = numbers == 0 ? x : std::max(figure, x);
        break;
      case ConsolidateFunction::Min:
        figure = numbers == 0 ? x : std::min(figure, x);
        break;
      case ConsolidateFunction::Count:
      case ConsolidateFunction::CountNums:
        break;
    }
    // Raised only after the switch, since the cases above read 0 here as "this is the first
    // number".
    ++numbers;
  }
};

// Totals by row key, then column key; rows grow as their columns appear.
class TotalsGrid {
 public:
  // Creates what is missing, so the reference holds only until a later call makes the grid grow.
  // Lines may differ in length.
  Totals& at(size_t row, size_t col) {
    if (row >= rows_.size()) rows_.resize(row + 1);
    std::vector<Totals>& line = rows_[row];
    if (col >= line.size()) line.resize(col + 1);
    return line[col];
  }
  // Null means that no value ever reached this pair of keys; unlike `at`, it adds nothing.
  const Totals* find(size_t row, size_t col) const {
    if (row >= rows_.size() || col >= rows_[row].size()) return nullptr;
    return &rows_[row][col];
  }

 private:
  std::vector<std::vector<Totals>> rows_;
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
  // The list's current size is offered as the index of a new key and ignored when the key exists:
  // "North", "South", "NORTH" give 0, 1, 0, and index 0 still displays "North".
  size_t by_label(std::string_view label) {
    std::string key = lower_label(label);
    auto [it, added] = labels_.try_emplace(std::move(key), display_.size());
    if (added) display_.emplace_back(label);
    return it->second;
  }
  size_t by_position(uint64_t offset) {
    auto [it, added] = positions_.try_emplace(offset, display_.size());
    // A blank text is stored so that display_ has one entry per key, since its size is both the
    // next index and the number of keys.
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
  // Only empty cells were seen, so the result is empty too, not 0.
  if (t.count == 0) return core::Value();
  double result = 0;
  switch (function) {
    case ConsolidateFunction::Sum:
      result = t.figure;
      break;
    case ConsolidateFunction::Count:
      result = double(t.count);
      break;
    case ConsolidateFunction::CountNums:
      result = double(t.numbers);
      break;
    case ConsolidateFunction::Average:
      // Non-empty cells without a number among them: an average has nothing to divide by, while
      // Max, Min and Product below give 0.
      if (t.numbers == 0) return core::Value::error(core::CellError::Div0);
      result = t.figure / double(t.numbers);
      break;
    case ConsolidateFunction::Max:
    case ConsolidateFunction::Min:
    case ConsolidateFunction::Product:
      result = t.numbers ? t.figure : 0;
      break;
  }
  // Finite inputs can still overflow in a sum or product; that becomes #NUM! instead of an
  // infinite number in a cell.
  if (!std::isfinite(result)) return core::Value::error(core::CellError::Num);
  // Turns -0 into plain 0.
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
  TotalsGrid totals;
  // The size cap is checked for all sources before any is read.
  uint64_t cells = 0;
  for (const InputRange& source : sources) {
    const uint64_t count = source.range.rows() * source.range.cols();
    // The sum sticks at one above the cap instead of growing on. Two sources of 3,000,000 cells
    // each pass 3,000,000 and then give 5,000,001, which is refused.
    cells = count > kMaxConsolidateCells || cells + count > kMaxConsolidateCells ? kMaxConsolidateCells + 1
                                                                                 : cells + count;
    if (cells > kMaxConsolidateCells) return invalid_params("the sources are too large");
  }
  std::vector<int64_t> column_keys;  // per data column of one source; -1 drops it
  std::vector<int64_t> row_keys;     // per data row of one source; -1 drops it
  for (const InputRange& source : sources) {
    const core::RangeRef& r = source.range;
    const model::Sheet* sheet = model::sheet_at(workbook, source.sheet);
    if (!sheet) continue;
    const uint32_t first_row = r.start.row + (top_row ? 1 : 0);
    const uint32_t first_col = r.start.col + (left_column ? 1 : 0);
    // With labels taken off, a one-row or one-column source may have no data left. It must be
    // skipped here, because the loops below run at least once and stop only on meeting the end
    // exactly.
    if (uint64_t(first_row) > r.end.row || uint64_t(first_col) > r.end.col) continue;
    auto label_at = [&](uint32_t row, uint32_t col) {
      return std::string(core::trim_white_space(numfmt::cell_view_text(workbook, *sheet, row, col)));
    };
    column_keys.clear();
    for (uint32_t c = first_col;; ++c) {
      if (top_row) {
        const std::string label = label_at(r.start.row, c);
        // An unlabelled column has no key and its values are dropped. Two columns of one source
        // with the same label share a key, so their values are combined.
        column_keys.push_back(label.empty() ? -1 : int64_t(columns.by_label(label)));
      } else {
        // Without labels the key is the distance from the source's first data column, so the first
        // columns of all sources fall together wherever they lie on their sheets.
        column_keys.push_back(int64_t(columns.by_position(c - first_col)));
      }
      if (c == r.end.col) break;
    }
    row_keys.clear();
    for (uint32_t row = first_row;; ++row) {
      if (left_column) {
        const std::string label = label_at(row, r.start.col);
        row_keys.push_back(label.empty() ? -1 : int64_t(rows.by_label(label)));
      } else {
        row_keys.push_back(int64_t(rows.by_position(row - first_row)));
      }
      if (row == r.end.row) break;
    }
    // The key vectors are indexed from the first data cell, so this may be called only for
    // positions inside `data`.
    auto add = [&](uint32_t row, uint32_t col, const core::Value& value) {
      const int64_t row_key = row_keys[row - first_row], col_key = column_keys[col - first_col];
      if (row_key >= 0 && col_key >= 0) totals.at(size_t(row_key), size_t(col_key)).add(value, function);
    };
    const core::RangeRef data{{first_row, first_col}, r.end};
    if (sheet->spilled_values->empty()) {
      // Only stored cells hold values: walk them band by band.
      for (model::CellCursor cursor(sheet->cells, data); !cursor.done(); cursor.advance())
        add(cursor.row(), cursor.col(), cursor.value());
    } else {
      // When the sheet has spilled values, walking the stored cells is not enough: each position
      // is looked up and those without a value are skipped.
      for (uint32_t row = first_row;; ++row) {
        for (uint32_t col = first_col;; ++col) {
          if (const core::Value* value = model::value_ref_at(*sheet, row, col)) add(row, col, *value);
          if (col == r.end.col) break;
        }
        if (row == r.end.row) break;
      }
    }
  }

  // Held in 64 bits so that the limits are tested on the true sums, before anything is narrowed to
  // the 32-bit cell positions.
  const uint64_t r0 = destination.row, c0 = destination.col;
  const uint64_t r1 = r0 + (top_row ? 1 : 0), c1 = c0 + (left_column ? 1 : 0);
  // Each sum is one past the last index used, so a block that ends exactly on the sheet's last row
  // or column still fits.
  if (r1 + rows.size() > core::kMaxRows || c1 + columns.size() > core::kMaxCols)
    return failed("The consolidated data doesn't fit below and right of the destination.");
  ConsolidateBlock block;
  block.rows = rows.size();
  block.columns = columns.size();
  block.cells.reserve(size_t(rows.size() * columns.size() + rows.size() + columns.size()));
  // Row by row, left to right.
  if (top_row)
    for (size_t j = 0; j < columns.size(); ++j)
      block.cells.push_back({uint32_t(r0), uint32_t(c1 + j), core::Value::text(columns.display(j))});
  for (size_t i = 0; i < rows.size(); ++i) {
    if (left_column)
      block.cells.push_back({uint32_t(r1 + i), uint32_t(c0), core::Value::text(rows.display(i))});
    for (size_t j = 0; j < columns.size(); ++j) {
      // A row label and a column label may never occur together in a source. An empty value is
      // still written for such a pair, so the body stays a full rectangle; only the corner between
      // the labels gets no cell.
      const Totals* t = totals.find(i, j);
      block.cells.push_back(
          {uint32_t(r1 + i), uint32_t(c1 + j), t ? aggregate(function, *t) : core::Value()});
    }
  }
  // Without keys the block ends at the destination itself, as subtracting 1 could step before it.
  // With destination row 4, a label row and 3 row keys, r1 is 5 and the end row 7.
  const uint64_t end_row = rows.size() ? r1 + rows.size() - 1 : r0;
  const uint64_t end_col = columns.size() ? c1 + columns.size() - 1 : c0;
  block.range = {{uint32_t(r0), uint32_t(c0)}, {uint32_t(end_row), uint32_t(end_col)}};
  return block;
}

}  // namespace whatif
