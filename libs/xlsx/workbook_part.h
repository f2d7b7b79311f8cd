#pragma once

// The workbook part's own content: calculation settings, the active tab,
// and the defined names, which become model names or sheet print settings.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/workbook.h"
#include "xlsx/package_names.h"

namespace package {
struct XmlElement;
}  // namespace package

namespace xlsx {

// Entry p: the model sheet built from the p-th "sheet" entry, none if skipped.
using SheetIndexMap = std::vector<std::optional<size_t>>;
// (lower-cased "_xlchart." name, model formula text) pairs.
using ChartNames = std::vector<std::pair<std::string, std::string>>;

// The "calcPr" element into the settings; returns whether the file asks for
// a full calculation on load.
bool read_calc_settings(const XmlElement& calc_pr, model::CalcSettings& calc);

// "activeTab" of the first workbook view; 0 when absent.
size_t read_active_tab(const XmlElement& workbook);

// The "definedName" entries: model names, sheet print areas and titles, and
// chart names. Entries without a name or scoped to a skipped sheet are
// passed over, and so is the filter database (the sheet's filter holds it).
void read_defined_names(const XmlElement& workbook, const SheetIndexMap& sheet_index_map, model::Workbook& wb,
                        ChartNames& chart_names);

// The formula of the first chart name equal to the text ignoring ASCII case,
// else the text itself.
std::string resolve_chart_name_ref(const ChartNames& chart_names, std::string text);
// Chart series that refer to chart names get the names' formulas.
void resolve_chart_names(model::Workbook& wb, const ChartNames& chart_names);

}  // namespace xlsx
