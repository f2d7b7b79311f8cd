/*
 * Turns lists of cells, ranges or colour-scale stops of one sheet into plain vectors. Cell
 * contents come through model::value_ref_at, where a null pointer is read as an empty cell, and
 * formats come through the cell's effective style index. The range functions work from stored
 * cells, spilled values and the used range, so a whole column does not cost a visit to each of its
 * rows.
 */
#include "cf/cell_readers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/unicode_text.h"
#include "docjson/cell_json.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_value.h"

namespace cf {

namespace {

double value_as_number(const core::Value& value) {
  switch (value.kind()) {
    case core::ValueKind::Empty:
      return 0;
    case core::ValueKind::Number:
      return value.as_number();
    case core::ValueKind::Bool:
      return value.as_bool() ? 1 : 0;
    default:
      // NaN keeps text and errors apart from a real 0. It is unequal even to itself, so a caller
      // has to look for it with std::isnan.
      return std::numeric_limits<double>::quiet_NaN();
  }
}

bool range_has_number(const model::Sheet& sheet, const core::RangeRef& range) {
  // Only stored cells and spilled values can hold a number, so those are
  // all that is looked at, however large the range.
  for (model::CellCursor cursor(sheet.cells, range); !cursor.done(); cursor.advance()) {
    if (cursor.value().is_number()) return true;
  }
  const model::SpilledValues& spilled = *sheet.spilled_values;
  // The map is walked from the first corner to the last in key order, which also passes cells
  // beside the range: for B2:C4 it meets D3. The column test below drops those.
  for (auto it = spilled.lower_bound(range.start), end = spilled.upper_bound(range.end); it != end; ++it) {
    const core::CellRef at = it->first;
    if (at.col < range.start.col || at.col > range.end.col || !it->second.is_number()) continue;
    // A spilled number counts only if the sheet also shows a number at that position, so the value
    // is looked up again instead of trusting the spill entry.
    const core::Value* shown = model::value_ref_at(sheet, at.row, at.col);
    if (shown && shown->is_number()) return true;
  }
  return false;
}

}  // namespace

std::vector<double> cells_as_numbers(const model::Sheet& sheet, std::span<const core::CellRef> cells) {
  std::vector<double> out;
  out.reserve(cells.size());
  for (core::CellRef cell : cells) {
    const core::Value* value = model::value_ref_at(sheet, cell.row, cell.col);
    // A cell with no value gives 0, the same as a stored empty one, so the result keeps one entry
    // per cell and indices match the input.
    out.push_back(value ? value_as_number(*value) : 0.0);
  }
  return out;
}

std::vector<nlohmann::json> cells_as_json(const model::Sheet& sheet, std::span<const core::CellRef> cells) {
  std::vector<nlohmann::json> out;
  out.reserve(cells.size());
  for (core::CellRef cell : cells) {
    const core::Value* value = model::value_ref_at(sheet, cell.row, cell.col);
    out.push_back(value ? docjson::cell_value_to_flat_json(*value) : nlohmann::json(nullptr));
  }
  return out;
}

std::vector<core::SharedText> cells_number_format(const model::Sheet& sheet, const model::StyleTable& styles,
                                                  std::span<const core::CellRef> cells) {
  std::vector<core::SharedText> out;
  out.reserve(cells.size());
  for (core::CellRef cell : cells) {
    out.push_back(model::style_at(styles, model::cell_style_index(sheet, cell.row, cell.col)).num_fmt);
  }
  return out;
}

std::vector<std::string> duplicate_key_texts(const model::Sheet& sheet, const model::Workbook& workbook,
                                             uint32_t row, std::span<const uint32_t> key_columns) {
  const bool date1904 = workbook.date_system == core::DateSystem::D1904;
  // Stands in for a cell without a value, so that it passes through its number format like any
  // other empty value.
  static const core::Value empty;
  std::vector<std::string> out;
  out.reserve(key_columns.size());
  for (uint32_t col : key_columns) {
    const model::Style& style = model::style_at(*workbook.styles, model::cell_style_index(sheet, row, col));
    const core::Value* value = model::value_ref_at(sheet, row, col);
    // Keys are compared as displayed, not as stored: 1.001 and 1.002 under the format 0.00 both
    // give "1.00" and count as the same key.
    numfmt::FormattedValue shown =
        numfmt::format_value(value ? *value : empty, numfmt::compiled_format(style.num_fmt.view()), date1904);
    // The view points into a temporary, so the text must be copied into the vector's string within
    // this statement.
    out.emplace_back(core::LowercaseText(shown.text).view());
  }
  return out;
}

bool any_range_has_number(const model::Sheet& sheet, std::span<const core::RangeRef> ranges) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [&](const core::RangeRef& range) { return range_has_number(sheet, range); });
}

std::vector<core::RangeRef> clip_full_lines_to_data(const model::Sheet& sheet,
                                                    std::span<const core::RangeRef> ranges) {
  const std::optional<core::RangeRef> used = model::used_range(sheet);
  std::vector<core::RangeRef> out;
  out.reserve(ranges.size());
  for (const core::RangeRef& range : ranges) {
    if (!range.is_whole_columns() && !range.is_whole_rows()) {
      out.push_back(range);
      continue;
    }
    // Without a used range the box stays at the first cell, and a whole column shrinks to that one
    // cell.
    core::RangeRef box{range.start, range.start};
    if (used) {
      // The box is the used range stretched to take in the range's first cell. With data in
      // A1:B10, column C gets the box A1:C10 and comes out as C1:C10, never as an inverted range.
      box.start.row = std::min(used->start.row, range.start.row);
      box.start.col = std::min(used->start.col, range.start.col);
      box.end.row = std::max(used->end.row, range.start.row);
      box.end.col = std::max(used->end.col, range.start.col);
    }
    // Only the end is really cut. The box never starts after the range does, so leading empty
    // lines stay: columns A to C over data in B5:B20 become A1:B20.
    out.push_back(
        core::RangeRef{{range.start.row, std::max(range.start.col, box.start.col)},
                       {std::min(range.end.row, box.end.row), std::min(range.end.col, box.end.col)}});
  }
  return out;
}

std::vector<ColorScalePoint> color_scale_points(const model::CfRule::ColorScale& scale, core::CellRef cell,
                                                const model::Theme& theme,
                                                const ThresholdResolver& threshold_value) {
  std::vector<ColorScalePoint> out;
  out.reserve(scale.stops.size());
  for (const auto& [threshold, color] : scale.stops) {
    ColorScalePoint point;
    point.threshold = threshold_value(threshold, cell);
    point.color = model::resolve_color(color, theme).value_or(model::Rgb{255, 255, 255});
    out.push_back(point);
  }
  return out;
}

}  // namespace cf
