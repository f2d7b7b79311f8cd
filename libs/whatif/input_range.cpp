#include "whatif/input_range.h"

#include <algorithm>
#include <string>

#include "core/text_space.h"
#include "formula/sheet_prefix.h"
#include "model/sheet_cells.h"

namespace whatif {

namespace {

bool same_sheet_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Whole columns or rows shrink to the used area; the start stays put.
core::RangeRef cut_to_used_area(const model::Sheet& sheet, core::RangeRef range) {
  if (!range.is_whole_columns() && !range.is_whole_rows()) return range;
  const std::optional<core::RangeRef> used = model::used_range(sheet);
  if (!used || used->end.row < range.start.row || used->end.col < range.start.col)
    return core::RangeRef{range.start, range.start};
  range.end.row = std::min(range.end.row, used->end.row);
  range.end.col = std::min(range.end.col, used->end.col);
  return range;
}

}  // namespace

core::Result<size_t> whatif_sheet_index(const model::Workbook& wb, const std::optional<std::string>& name) {
  if (!name) return wb.active_sheet;
  for (size_t i = 0; i < wb.sheets.size(); ++i)
    if (same_sheet_name(wb.sheets[i]->name, *name)) return i;
  return core::fail("no sheet named `" + *name + "`");
}

core::Result<SheetRange> resolve_input_range(const model::Workbook& wb, std::string_view text) {
  const formula::SheetPrefixSplit split = formula::split_sheet_prefix(text);
  core::Result<size_t> sheet = whatif_sheet_index(wb, split.sheet);
  if (!sheet) return sheet.failure();
  const std::optional<core::RangeRef> range = core::parse_range_ref(core::trim_white_space(split.reference));
  if (!range) return core::fail("not a range: `" + std::string(text) + "`");
  if (*sheet >= wb.sheets.size()) return SheetRange{*sheet, *range};
  return SheetRange{*sheet, cut_to_used_area(*wb.sheets[*sheet], *range)};
}

}  // namespace whatif
