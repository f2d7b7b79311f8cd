#pragma once

// The layout elements at the head of a worksheet part: "sheetPr",
// "dimension", "sheetViews" with the pane and selection, "sheetFormatPr" and
// "cols". Sizes held in pixels become points and character widths here.

#include <cstdint>
#include <optional>
#include <string>

#include "core/cell_ref.h"
#include "model/line_map.h"

namespace model {
struct Sheet;
}

namespace xlsx {

// The file's width text for a width in pixels: a whole number of 1/256
// character widths that reads back to the same pixel count where one does.
std::string column_width_text(float width_pixels);
// Points with two decimals (half away from zero) of a height in pixels.
double row_height_points(float height_pixels);

struct KeptSheetPr;

// Each appends its element, or nothing when it is left out. `kept`: what a
// received sheet's properties held that the model does not.
void write_sheet_pr(std::string& out, const model::Sheet& sheet, const KeptSheetPr& kept);
// "A1" when there is no range.
void write_dimension(std::string& out, const std::optional<core::RangeRef>& used);
void write_sheet_views(std::string& out, const model::Sheet& sheet, bool is_active);
void write_sheet_format(std::string& out, const model::Sheet& sheet);
// Adjacent columns with equal settings share one "col" element; a style at
// or past `style_count` is written as 0.
void write_cols(std::string& out, const model::Sheet& sheet, size_t style_count);
void write_col_element(std::string& out, uint32_t first, uint32_t last, const model::LineInfo& info,
                       float default_width, size_t style_count);

}  // namespace xlsx
