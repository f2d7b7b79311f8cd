#pragma once

// The layout elements of a worksheet part: default sizes ("sheetFormatPr"),
// column settings ("cols"), the first sheet view with its pane and
// selection, and merged areas. Sizes become pixels at 100% zoom.

#include <cstdint>
#include <span>
#include <vector>

#include "model/line_map.h"
#include "xlsx/package_names.h"
#include "xlsx/passthrough.h"

namespace model {
struct Sheet;
}

namespace package {
struct XmlElement;
}  // namespace package

namespace xlsx {

// The tallest row a sheet keeps, in points.
inline constexpr double kMaxRowPoints = 409.5;

// Pixels of a column width given in characters of the default font.
float column_width_pixels(double characters);

// "defaultRowHeight", "defaultColWidth" and "baseColWidth".
void read_sheet_format(const XmlElement& element, model::Sheet& sheet);

// Columns first..last (0-based) take `info`.
struct ColumnSpan {
  uint32_t first = 0;
  uint32_t last = 0;
  model::LineInfo info;
};

// Appends the spans of the "col" children worth storing, in order; each is
// judged against the sheet's default width as it is now.
void read_cols(const XmlElement& element, std::span<const uint32_t> xf_map, const model::Sheet& sheet,
               std::vector<ColumnSpan>& spans);
// Stores the spans, a later span replacing an earlier one column by column.
// Each column is written once whatever the spans overlap.
void store_column_spans(std::span<const ColumnSpan> spans, model::LineMap& cols);

// The first "sheetView": flags, view kind, zoom, top-left cell, frozen pane
// and the active cell of the selection of the active pane. A pane that
// splits the window without freezing it, which the model does not hold, is
// appended to `kept` as a "splitPane" piece.
void read_sheet_views(const XmlElement& element, model::Sheet& sheet, std::vector<KeptXml>& kept);

// Every "mergeCell" of more than one cell.
void read_merge_cells(const XmlElement& element, model::Sheet& sheet);

}  // namespace xlsx
