#pragma once

// A classic chart part ("c:chartSpace"): its plots, series, axes, titles and
// legend read into a model chart, and a chart written back as such a part.

#include <cstddef>
#include <optional>
#include <string>

#include "model/chart.h"
#include "package/xlsx_error.h"
#include "package/xml/xml_element.h"
#include "xlsx/package_names.h"

namespace model {
struct Workbook;
}

namespace xlsx {

// The chart part's tree without its cached points, which may run to
// millions: only the first cached text of a title is ever read.
XlsxResult<XmlElement> parse_chart_part(std::string_view bytes);

// None when the part has no plot this program knows. The chart has no id,
// anchor or kept source yet.
std::optional<model::Chart> read_chart(const XmlElement& root);

// The text of a title element, or none.
std::optional<std::string> read_title_text(const XmlElement& title);

// The whole chart part; the sheet index is the sheet holding the chart, whose
// cells references without a sheet name point at.
std::string write_chart(const model::Workbook& workbook, size_t sheet_index, const model::Chart& chart);

}  // namespace xlsx
