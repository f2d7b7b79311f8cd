#pragma once

// The parts behind a worksheet's "drawing" element: the media files of its
// pictures, its chart parts (extended charts with their style and colour
// parts) and the drawing part itself, numbered across the package.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/chart.h"
#include "xlsx/save_package.h"

namespace model {
struct Workbook;
}

namespace xlsx {

inline constexpr std::string_view kDrawingContentType =
    "application/vnd.openxmlformats-officedocument.drawing+xml";
inline constexpr std::string_view kChartContentType =
    "application/vnd.openxmlformats-officedocument.drawingml.chart+xml";
inline constexpr std::string_view kChartexContentType = "application/vnd.ms-office.chartex+xml";
inline constexpr std::string_view kChartStyleContentType = "application/vnd.ms-office.chartstyle+xml";
inline constexpr std::string_view kChartColorsContentType = "application/vnd.ms-office.chartcolorstyle+xml";
inline constexpr std::string_view kChartStyleRelationship =
    "http://schemas.microsoft.com/office/2011/relationships/chartStyle";
inline constexpr std::string_view kChartColorStyleRelationship =
    "http://schemas.microsoft.com/office/2011/relationships/chartColorStyle";
inline constexpr std::string_view kChartexRelationship =
    "http://schemas.microsoft.com/office/2014/relationships/chartEx";

// The texts of a chart's own parts. A writer that gives nothing leaves the
// chart out of the drawing.
struct ChartPartWriters {
  // A classic chart part: (workbook, sheet index, chart).
  std::function<std::optional<std::string>(const model::Workbook&, size_t, const model::Chart&)> chart;
  // An extended chart part; it may add hidden chart-data formulas to the package.
  std::function<std::optional<std::string>(const model::Workbook&, size_t, const model::Chart&,
                                           PackageWriter&)>
      chartex;
  // The style and colour parts that go with every extended chart part.
  std::function<std::string()> chart_style;
  std::function<std::string()> chart_colors;
};

// Classic charts: the text a chart was read from while it is unchanged, else
// the part written from the model; extended charts with their style parts.
const ChartPartWriters& chart_part_writers();

// The text of a drawing part and its relationships (targets relative to the
// "xl/drawings" folder).
struct DrawingPartText {
  std::string xml;
  RelationshipList rels;
};
// Adds the media and chart parts of the sheet's pictures, charts and shapes
// and gives the drawing part that shows them, without adding it; none when
// the sheet has no such object. Objects whose ids are in `skip` are left to
// the kept drawing, which shows them.
std::optional<DrawingPartText> build_drawing_part(const model::Workbook& workbook, size_t sheet_index,
                                                  PackageWriter& package,
                                                  const ChartPartWriters& charts = chart_part_writers(),
                                                  std::span<const uint32_t> skip = {});

// Adds the media, chart and drawing parts of the sheet and the sheet's
// relationship to its drawing. Returns the worksheet's "drawing" element, or
// nothing when the sheet has no picture, chart or shape.
std::string write_drawing_parts(const model::Workbook& workbook, size_t sheet_index, PackageWriter& package,
                                RelationshipList& sheet_relationships,
                                const ChartPartWriters& charts = chart_part_writers());

}  // namespace xlsx
