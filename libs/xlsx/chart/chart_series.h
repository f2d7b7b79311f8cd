#pragma once

// The series of a chart plot ("c:ser"): name, colour, trendlines and data
// sources, read into the model and written back with number and text caches
// taken from the workbook's current values.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "model/chart.h"
#include "package/xml/xml_element.h"
#include "xlsx/package_names.h"

namespace model {
struct Workbook;
}

namespace xlsx {

enum class PlotFamily : uint8_t { Bar, Line, Pie, Doughnut, Area, Scatter, Bubble, Radar, Stock };

struct PlotSpec {
  PlotFamily family = PlotFamily::Bar;
  bool flag = false;  // bars (not columns), stacked lines and areas, scatter lines
  bool markers = false;
  std::string_view grouping = "clustered";
};

// Kind and secondary are left to the chart reader.
model::Series read_series(const XmlElement& ser);
// The formula text of a data source, or an array constant for a literal.
// The text a series cache holds for a value: an error's display text, a
// number's General text.
std::string series_cache_text(const core::Value& value);

std::optional<std::string> read_data_source(const XmlElement* source);
std::optional<model::Trendline> read_trendline(const XmlElement& trendline);

// A series and a number source, appended to a growing part text, so big
// caches are copied once.
void append_series(std::string& out, size_t position, const model::Series& series, const PlotSpec& spec,
                   const model::Workbook& workbook, size_t sheet_index);
void append_num_source(std::string& out, std::string_view element, std::string_view text,
                       const model::Workbook& workbook, size_t sheet_index);
std::string write_str_source(std::string_view element, std::string_view text, const model::Workbook& workbook,
                             size_t sheet_index);

// The values a cache of a single-reference text holds, row by row: the
// reference from its first cell, its far end cut to the sheet's used range,
// so a value's position is its offset from the first cell. None for other
// texts, a missing sheet, an area that misses the used range or one over
// 100,000 cells.
std::optional<std::vector<core::Value>> series_cache_values(const model::Workbook& workbook,
                                                            size_t sheet_index, std::string_view text);

}  // namespace xlsx
