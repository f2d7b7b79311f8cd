#pragma once

// ToolReport: what an analysis tool hands to the command that writes it:
// static values at positions counted from the report's top-left cell, and
// the cells that take a percent format. Never a formula.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "core/cell_error.h"
#include "core/value.h"

namespace analysis {

struct ReportCell {
  uint32_t row = 0;
  uint32_t col = 0;
  core::Value value;
};

class ToolReport {
 public:
  // Setting a position twice keeps the last value; Empty is not stored.
  void set(uint32_t row, uint32_t col, core::Value value);
  void set_text(uint32_t row, uint32_t col, std::string_view text) { set(row, col, core::Value::text(text)); }
  // A finite number as a Number (negative zero as 0), anything else as the
  // error `bad`.
  void set_number(uint32_t row, uint32_t col, double x, core::CellError bad = core::CellError::Num);
  void set_error(uint32_t row, uint32_t col, core::CellError e) { set(row, col, core::Value::error(e)); }
  // The label in column 0 and up to two values in columns 1 and 2.
  void set_row(uint32_t row, std::string_view label, core::Value first, core::Value second = {});
  void add_percent_cell(uint32_t row, uint32_t col) { percent_cells_.push_back({row, col}); }

  // The cells ordered by row, then column, one per position.
  const std::vector<ReportCell>& cells() const;
  const std::vector<std::pair<uint32_t, uint32_t>>& percent_cells() const { return percent_cells_; }
  // At least 1 each, also for an empty report.
  uint64_t row_count() const { return uint64_t(max_row_) + 1; }
  uint64_t col_count() const { return uint64_t(max_col_) + 1; }
  // The value at the position, Empty where nothing is stored.
  core::Value at(uint32_t row, uint32_t col) const;

 private:
  mutable std::vector<ReportCell> cells_;
  mutable bool ordered_ = true;
  std::vector<std::pair<uint32_t, uint32_t>> percent_cells_;
  uint32_t max_row_ = 0;
  uint32_t max_col_ = 0;
};

// A finite number as a Number with negative zero as 0, else the error.
core::Value report_number(double x, core::CellError bad = core::CellError::Num);

}  // namespace analysis
