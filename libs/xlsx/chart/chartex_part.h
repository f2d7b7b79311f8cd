#pragma once

// Extended chart parts (histogram, waterfall, funnel, treemap, sunburst,
// box and whisker) read into a model chart.

#include <optional>
#include <string>

#include "model/chart.h"
#include "package/xml/xml_element.h"
#include "xlsx/package_names.h"

namespace xlsx {

// None when the part holds a series layout this program does not know. The
// series references are the part's formulas as written, often hidden
// "_xlchart." names that the workbook reader resolves later.
std::optional<model::Chart> read_chartex(const XmlElement& root);

// The text of a chartex "tx" element: its formula, its value or its rich text.
std::optional<std::string> read_chartex_text(const XmlElement& tx);

}  // namespace xlsx
