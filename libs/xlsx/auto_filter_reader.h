#pragma once

// "autoFilter" elements of worksheets and table parts, with one criterion
// per filtered column. Date filters, date-group items and the sort state are
// not imported.

#include <optional>
#include <string>
#include <vector>

#include "model/table.h"
#include "xlsx/package_names.h"

namespace package {
struct XmlElement;
}  // namespace package

namespace xlsx {

struct ImportContext;

// None without a readable "ref". Colour filters look their colour up in the
// context's differential formats.
std::optional<model::AutoFilter> read_auto_filter(ImportContext& ctx, const XmlElement& element);

// (operator text such as "<=", value text) of a "customFilter".
model::FilterCriterion::Comparison read_custom_filter(const XmlElement& element);

// The "val" of every "filter" child of a "filters" element, untrimmed.
std::vector<std::string> collect_filter_values(const XmlElement& element);

}  // namespace xlsx
