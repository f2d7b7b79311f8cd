/*
 * Works out a row's automatic height from its cells and stores it only when it differs from the
 * default. A first pass looks for a cell that could raise the row; without one the stored size is
 * simply cleared. Otherwise each cell proposes a height from its font and line count, and the
 * tallest wins. The result goes through one function that avoids copying a shared sheet for
 * nothing.
 */
#include "autofit/row_autofit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "autofit/text_width.h"
#include "model/cell_walk.h"
#include "model/style_table.h"
#include "numfmt/cell_display.h"

namespace autofit {

namespace {

// Lines separated by line feeds; a final line feed starts no new line, and
// each line loses a final carriage return that preceded its line feed.
template <typename F>
size_t for_each_line(std::string_view text, F&& visit) {
  // Empty text gives 0 lines and "\n" gives one empty line, so callers raise the count to at least
  // 1.
  size_t count = 0;
  while (!text.empty()) {
    size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    visit(line);
    ++count;
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return count;
}

float column_width(const model::Sheet& sheet, uint32_t col) {
  const model::LineInfo* info = sheet.cols->find(col);
  // Hidden is tested before size, so a hidden column counts as 0 wide even when it has a stored
  // width.
  if (info && info->hidden) return 0.0f;
  if (info && info->size) return *info->size;
  return sheet.default_col_width;
}

bool line_info_empty(const model::LineInfo& info) {
  return !info.size && !info.hidden && !info.collapsed && !info.custom && info.outline == 0 && !info.style;
}

// Stores the row's size (none: the default), dropping an entry that is left
// holding nothing; touches the sheet only when something changes.
void store_row_size(model::Workbook& wb, size_t sheet_index, uint32_t row, std::optional<float> size) {
  const model::Sheet& current = *wb.sheets[sheet_index];
  const model::LineInfo* info = current.rows->find(row);
  if (!info && !size) return;
  // An entry that holds nothing is let through although its size already matches, so that it gets
  // erased below.
  if (info && info->size == size && !line_info_empty(*info)) return;
  // This may replace a shared sheet by a copy, so current and info, which point into the old one,
  // must not be used after it.
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[sheet_index]);
  model::LineMap& rows = sheet.rows.mut();
  model::LineInfo& entry = rows.entry(row);
  entry.size = size;
  if (line_info_empty(entry)) rows.erase(row);
}

}  // namespace

bool cell_may_raise_row(const model::StyleTable& styles, uint32_t style_id, const core::Value& value) {
  const float default_size = std::max(model::style_at(styles, 0).font.size, 1.0f);
  const model::Style& style = model::style_at(styles, style_id);
  return style.font.size > default_size || style.align.wrap ||
         (value.is_text() && value.as_text().find('\n') != std::string_view::npos);
}

void autofit_row_height(model::Workbook& wb, size_t sheet_index, uint32_t row) {
  if (sheet_index >= wb.sheets.size()) return;
  const model::Sheet& sheet = *wb.sheets[sheet_index];
  if (const model::LineInfo* info = sheet.rows->find(row); info && info->custom) return;

  const model::StyleTable& styles = *wb.styles;
  // The floor of 1 keeps the division by default_size below from dividing by zero.
  const float default_size = std::max(model::style_at(styles, 0).font.size, 1.0f);
  const float default_height = sheet.default_row_height;
  const core::RangeRef whole_row{{row, 0}, {row, core::kLastCol}};

  bool needs_more = false;
  for (const model::CellEntry& e : model::cells_in_range(sheet.cells, whole_row)) {
    if (cell_may_raise_row(styles, e.cell.style(), e.cell.value())) {
      needs_more = true;
      break;
    }
  }
  if (!needs_more) {
    store_row_size(wb, sheet_index, row, std::nullopt);
    return;
  }

  float height = default_height;
  std::string text;
  for (const model::CellEntry& e : model::cells_in_range(sheet.cells, whole_row)) {
    const model::Style& style = model::style_at(styles, e.cell.style());
    const float f = style.font.size;
    // Height of a single line. At 20 points, with defaults of 11 points and 20 pixels, it is the
    // larger of 36 and 36.36.
    const float base = std::max(std::round(f * 1.8f), default_height * f / default_size);
    float candidate;
    if (e.cell.value().is_empty() && !e.cell.has_formula()) {
      // Without text, only a larger font counts; wrap has nothing to break.
      if (!(f > default_size)) continue;
      candidate = base;
    } else {
      if (sheet.show_formulas && e.cell.has_formula() && !numfmt::formula_hidden(wb, sheet, e.row, e.col)) {
        text.assign(1, '=');
        e.cell.formula()->append_text(text);
      } else {
        text = numfmt::cell_text(wb, sheet, e.row, e.col);
      }
      float lines;
      if (style.align.wrap) {
        // Six pixels of the column are not available to text: a 64 pixel column leaves 58. A
        // hidden column ends up at 1, not at zero or below.
        const float avail = std::max(std::max(column_width(sheet, e.col), 1.0f) - 6.0f, 1.0f);
        float wrapped = 0.0f;
        for_each_line(text, [&](std::string_view line) {
          wrapped += estimate_wrapped_lines(line, f, style.font.bold, avail);
        });
        lines = std::max(wrapped, 1.0f);
      } else {
        lines = float(std::max<size_t>(for_each_line(text, [](std::string_view) {}), 1));
      }
      // Two lines at 11 points give 11 * 96 / 72 * 1.22 * 2 + 5 = 40.8, rounded up to 41.
      candidate = lines > 1.0f ? std::ceil(f * 96.0f / 72.0f * 1.22f * lines + 5.0f) : base;
    }
    // The cap applies to what a cell asks for, not to the default height that height starts from.
    height = std::max(height, std::min(candidate, kMaxAutoRowHeight));
  }

  std::optional<float> size;
  // Differences under half a pixel count as the default: 11.2 points asks for 20.36 against 20, so
  // no size is stored.
  if (std::fabs(height - default_height) >= 0.5f) size = height;
  store_row_size(wb, sheet_index, row, size);
}

}  // namespace autofit
