#pragma once

// Subtotals: the runs of equal texts in one column of a list, and the total
// rows to add below each run and below the list, worked out before anything
// changes so that the rows go in with one insertion and the whole change runs
// as one edit.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_ref.h"
#include "core/line_insertions.h"
#include "core/result.h"
#include "model/sheet.h"

namespace datatools {

struct SubtotalFunction {
  int number = 9;  // the SUBTOTAL function number
  std::string_view label = "Total";
};

// "sum", "count", "average", "max", "min" or "product", exactly; any other
// text is "sum".
SubtotalFunction subtotal_function(std::string_view name);

struct SubtotalGroup {
  uint32_t first = 0;
  uint32_t last = 0;
  std::string text;
};

// One total row, at its place once every total row is in (0-based), with
// the label and formulas; the detail rows first..last (also as they end up)
// are grouped and the row made bold from the list's first to last column.
// The grand total row is neither bold nor grouped.
struct SubtotalRow {
  uint32_t row = 0;
  std::vector<std::pair<core::CellRef, std::string>> inputs;  // as typed, label first
  bool grand_total = false;
  uint32_t detail_first = 0;
  uint32_t detail_last = 0;
};

struct SubtotalPlan {
  std::vector<SubtotalGroup> groups;
  // The rows to insert, as the sheet stands before: one below each group and
  // one more below the list for the grand total.
  std::vector<core::LineInsertion> insertions;
  std::vector<SubtotalRow> rows;  // top to bottom, the grand total last
};

// The groups of the list `range` (header row first) by `group_col`, and the
// rows to add. Fails for a list without data rows, and when the total rows would
// push the list past the sheet's last row.
core::Result<SubtotalPlan> plan_subtotals(const model::Sheet& sheet, const core::RangeRef& range,
                                          uint32_t group_col, const SubtotalFunction& function,
                                          const std::vector<uint32_t>& columns);

}  // namespace datatools
