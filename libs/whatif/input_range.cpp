/*
 * Turns a parameter's text into a sheet index and a range: the sheet prefix is split off and
 * resolved first, so a bad sheet is reported before a bad range.
 */
#include "whatif/input_range.h"

#include <algorithm>

#include "core/text_space.h"
#include "formula/sheet_prefix.h"
#include "model/sheet_cells.h"
#include "whatif/whatif_params.h"

namespace whatif {

WhatIfResult<InputRange> resolve_input_range(const model::Workbook& workbook, std::string_view text,
                                             std::optional<size_t> default_sheet) {
  const formula::SheetPrefixSplit split = formula::split_sheet_prefix(text);
  WhatIfResult<size_t> sheet =
      whatif_sheet_index(workbook, split.sheet ? std::optional<std::string_view>(*split.sheet) : std::nullopt,
                         default_sheet.value_or(workbook.active_sheet));
  if (auto* error = std::get_if<WhatIfError>(&sheet)) return *error;
  const std::optional<core::RangeRef> parsed = core::parse_range_ref(core::trim_white_space(split.reference));
  if (!parsed) return invalid_params("not a range: `" + std::string(text) + "`");
  InputRange out{std::get<size_t>(sheet), *parsed};
  core::RangeRef& r = out.range;
  // Whole columns are recognised by their extent, so a range typed out from the first to the last
  // row is cut as well.
  const bool whole_columns = r.start.row == 0 && r.end.row == core::kLastRow;
  const bool whole_rows = r.start.col == 0 && r.end.col == core::kLastCol;
  if (whole_columns || whole_rows) {
    const model::Sheet* s = model::sheet_at(workbook, out.sheet);
    const std::optional<core::RangeRef> used = s ? model::used_range(*s) : std::nullopt;
    if (!used || used->end.row < r.start.row || used->end.col < r.start.col) {
      // Nothing is used at or beyond the start, so one cell is left rather than a range whose end
      // precedes its start.
      r.end = r.start;
    } else {
      // Both ends are cut, the start never moves: whole columns A:C on a sheet used up to B20
      // become A1:B20.
      r.end.row = std::min(r.end.row, used->end.row);
      r.end.col = std::min(r.end.col, used->end.col);
    }
  }
  return out;
}

}  // namespace whatif
