#pragma once

// The texts the rest of the system shows for cells of a published workbook:
// the display text through the effective number format, the grid's text,
// the editor's starting text, the clipboard's tab-separated text and the
// statistics of a selection. Everything here only reads; nothing fails.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "core/value.h"
#include "model/sheet.h"
#include "model/style.h"
#include "model/workbook.h"
#include "numfmt/format_value.h"

namespace numfmt {

// The style in force at a position: the stored cell's, else its row's, else
// its column's, else style 0 (an index past the table picks its first style).
const model::Style& effective_style(const model::Workbook& wb, const model::Sheet& sheet, uint32_t row,
                                    uint32_t col);

// The value formatted with the effective number format; a repeat fill shows as one space.
std::string cell_text(const model::Workbook& wb, const model::Sheet& sheet, uint32_t row, uint32_t col);
// cell_text of a value under a style already found (the cell's own value and
// effective style give exactly cell_text).
std::string value_display_text(const model::Workbook& wb, const core::Value& value,
                               const model::Style& style);
// The same under a format already compiled.
std::string format_display_text(const core::Value& value, const CompiledFormat& format, bool date1904);
// "=" and the formula when the sheet shows formulas and the formula is not hidden, else cell_text.
std::string cell_view_text(const model::Workbook& wb, const model::Sheet& sheet, uint32_t row, uint32_t col);
// The formula of the cell (a spilled cell answers for its anchor) is hidden by sheet protection.
bool formula_hidden(const model::Workbook& wb, const model::Sheet& sheet, uint32_t row, uint32_t col);
// What the editor starts from: the input text, with dates and times in a form
// the current locale reads back, numbers with its decimal separator, and a
// text that would read as something else behind an apostrophe.
std::string cell_edit_text(const model::Workbook& wb, const model::Sheet& sheet, uint32_t row, uint32_t col);

// At most 2000 rows by 1000 columns from the start of the range.
core::RangeRef clamp_range_for_text(const core::RangeRef& range);
// The plain-text clipboard form: cells joined by tabs, rows ended by line
// feeds, hidden rows left out; texts holding a tab, line feed or quote are quoted.
std::string range_text_tsv(const model::Workbook& wb, size_t sheet_index, const core::RangeRef& range);

struct SelectionStats {
  std::optional<double> average;  // none when no number was seen
  uint64_t count = 0;             // non-empty cells
  uint64_t numeric = 0;           // cells holding numbers
  double sum = 0;
  double min = 0;  // 0 when no number was seen
  double max = 0;
  // The first cell holding a number, ranges in order and rows first within
  // each: whose format the figures are shown in when the active cell holds
  // no number.
  std::optional<core::CellRef> first_number;
};

// The statistics of the ranges (a position covered twice counts once), or
// none when the cancel flag was seen set. The flag is read every 4096 cells.
std::optional<SelectionStats> range_stats(const model::Sheet& sheet,
                                          const std::vector<core::RangeRef>& ranges,
                                          const std::atomic<bool>* cancel = nullptr);
// How many positions range_stats would visit at most.
uint64_t selection_cell_estimate(const model::Sheet& sheet, const std::vector<core::RangeRef>& ranges);
// {"average","count","max","min","numeric","sum"}; "average" is null when absent.
nlohmann::json selection_stats_json(const SelectionStats& stats);

// Every "." as the current locale's decimal separator.
std::string localize_decimal_point(std::string_view text);

}  // namespace numfmt
