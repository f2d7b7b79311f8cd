/*
 * Reads the cells that a sort compares and works out where each drawing's far corner falls.
 * append_sort_key_values adds one entry per key for a single line, and the entries carry no line
 * number. Calls must therefore run through the lines in order from 0, since sort_line_order looks
 * for a value at line * key count + key.
 */
#include "datatools/sort_keys.h"

#include <cmath>

#include "model/sheet.h"
#include "model/sheet_cells.h"
#include "model/sheet_geometry.h"
#include "model/style_table.h"
#include "model/theme.h"

namespace datatools {
namespace {

constexpr uint32_t kSheetColumns = 16'384;
constexpr uint32_t kSheetRows = 1'048'576;

uint32_t colour_key(const model::Color& color, const model::Theme& theme) {
  std::optional<model::Rgb> rgb = model::resolve_color(color, theme);
  return rgb ? rgb->packed() : kNoColour;
}

// NaN needs its own test because `size < 0` is false for it.
double non_negative(float size) { return std::isnan(size) || size < 0 ? 0.0 : double(size); }

}  // namespace

void append_sort_key_values(std::span<const SortKey> keys, uint32_t line, const core::RangeRef& range,
                            bool left_to_right, const model::Sheet& sheet, const model::StyleTable& styles,
                            const model::Theme& theme, std::vector<SortKeyValue>& out) {
  for (const SortKey& key : keys) {
    const uint32_t row = left_to_right ? key.index : range.start.row + line;
    const uint32_t col = left_to_right ? range.start.col + line : key.index;
    SortKeyValue entry{model::cell_value(sheet, row, col), 0};
    if (key.by == "cellColor" || key.by == "fontColor") {
      const model::Style& style = model::style_at(styles, model::cell_style_index(sheet, row, col));
      entry.colour = colour_key(key.by == "cellColor" ? style.fill.fg : style.font.color, theme);
    }
    out.push_back(std::move(entry));
  }
}

std::vector<model::AnchorFarCorner> anchors_from_positions(std::span<const model::Anchor> anchors,
                                                           const model::Sheet& sheet) {
  std::vector<model::AnchorFarCorner> out;
  out.reserve(anchors.size());
  for (const model::Anchor& a : anchors) {
    const double x = model::column_left(sheet, a.cell.col) + double(a.dx) + non_negative(a.width);
    const double y = model::row_top(sheet, a.cell.row) + double(a.dy) + non_negative(a.height);
    model::AnchorFarCorner corner;
    corner.cell.col = model::line_at_offset(x, sheet.default_col_width, *sheet.cols, kSheetColumns);
    corner.cell.row = model::line_at_offset(y, sheet.default_row_height, *sheet.rows, kSheetRows);
    // The offset is what remains past the found cell's own edge, worked out in double and narrowed
    // to float only once.
    corner.dx = float(x - model::column_left(sheet, corner.cell.col));
    corner.dy = float(y - model::row_top(sheet, corner.cell.row));
    out.push_back(corner);
  }
  return out;
}

}  // namespace datatools
