#pragma once

// The drawing part of a worksheet: one two-cell anchor per picture, chart
// frame and shape, in the order the worksheet writer lists them, and the
// media file names and content types of pictures.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "model/chart.h"
#include "model/drawing.h"
#include "model/sheet.h"
#include "model/table.h"
#include "xlsx/drawingml_writer.h"
#include "xlsx/part_xml.h"

namespace xlsx {

inline constexpr std::string_view kDrawingNs =
    "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
inline constexpr std::string_view kChartNs = "http://schemas.openxmlformats.org/drawingml/2006/chart";
inline constexpr std::string_view kChartexNs = "http://schemas.microsoft.com/office/drawing/2014/chartex";
inline constexpr std::string_view kChartex1Ns =
    "http://schemas.microsoft.com/office/drawing/2015/9/8/chartex";
inline constexpr std::string_view kChartex2Ns =
    "http://schemas.microsoft.com/office/drawing/2015/10/21/chartex";
inline constexpr std::string_view kMarkupCompatibilityNs =
    "http://schemas.openxmlformats.org/markup-compatibility/2006";
inline constexpr std::string_view kOfficeRelationshipsNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

struct WrittenSlicer;

// A table slicer's frame: the slicer and the names it is written under.
struct SlicerItem {
  const model::Slicer* slicer = nullptr;
  const WrittenSlicer* written = nullptr;
};

// One object of the drawing, with the id of the relationship that leads to its
// picture or chart part (empty for shapes and slicers), and that of the
// hyperlink a click on a picture or shape follows (empty: none).
struct DrawingItem {
  std::variant<const model::Image*, const model::Chart*, const model::Shape*, SlicerItem> object;
  std::string relationship_id;
  std::string link_id;
};

// Histogram, waterfall, funnel, treemap, sunburst and box-and-whisker charts
// live in extended chart parts.
bool is_chartex_kind(model::ChartKind kind);

// The opening of the object's "xdr:twoCellAnchor" through its "xdr:to".
std::string write_anchor(const model::Sheet& sheet, const model::Anchor& anchor);

// The whole drawing part text.
std::string write_drawing(const model::Sheet& sheet, const ThemeColors& theme,
                          std::span<const DrawingItem> items);

// The media file extension of a picture: by its first bytes, else by its
// MIME type (PNG when neither is known).
std::string_view image_extension(std::string_view mime, std::span<const uint8_t> data);
// The content type registered for a media extension.
std::string_view image_content_type(std::string_view extension);

}  // namespace xlsx
