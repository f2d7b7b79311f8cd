#pragma once

// Small readers that turn a list of cells or ranges of one sheet into one
// result per entry, in the order of the list. They only read, and never fail.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "core/shared_text.h"
#include "model/rules.h"
#include "model/style_table.h"
#include "model/theme.h"
#include "model/workbook.h"

namespace cf {

// Each cell's value as a number: empty 0, a boolean 1 or 0, a number itself,
// anything else (text included) NaN.
std::vector<double> cells_as_numbers(const model::Sheet& sheet, std::span<const core::CellRef> cells);
// Each cell's value in the flat JSON form (cell_value_to_flat_json).
std::vector<nlohmann::json> cells_as_json(const model::Sheet& sheet, std::span<const core::CellRef> cells);
// The number-format code of each cell's effective style, shared, not copied.
std::vector<core::SharedText> cells_number_format(const model::Sheet& sheet, const model::StyleTable& styles,
                                                  std::span<const core::CellRef> cells);
// For each key column, the text the cell of `row` shows, in full Unicode
// lower case: rows whose lists are equal display the same keys.
std::vector<std::string> duplicate_key_texts(const model::Sheet& sheet, const model::Workbook& workbook,
                                             uint32_t row, std::span<const uint32_t> key_columns);
// Whether any cell of the ranges holds a number (text that looks like one
// does not count).
bool any_range_has_number(const model::Sheet& sheet, std::span<const core::RangeRef> ranges);
// Ranges of whole columns or rows cut to the sheet's data, widened to keep
// at least their first cell; other ranges unchanged.
std::vector<core::RangeRef> clip_full_lines_to_data(const model::Sheet& sheet,
                                                    std::span<const core::RangeRef> ranges);

struct ColorScalePoint {
  double threshold = 0;
  model::Rgb color;
};
// Resolves one threshold of a colour scale to a number for the cell.
using ThresholdResolver = std::function<double(const model::CfValueKind& threshold, core::CellRef cell)>;
// The points of a colour scale at one cell: each threshold as the resolver
// gives it, each colour resolved through the theme (automatic is white).
std::vector<ColorScalePoint> color_scale_points(const model::CfRule::ColorScale& scale, core::CellRef cell,
                                                const model::Theme& theme,
                                                const ThresholdResolver& threshold_value);

}  // namespace cf
