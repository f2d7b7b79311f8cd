#pragma once

// Small gathering steps over the children of an element, for the chart,
// drawing and feature-property-bag readers. Each walks the children in
// document order, keeps those of the given name (every child for
// expand_alternate_content) and yields one value per kept child.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/package_names.h"

namespace package {
struct XmlElement;
}  // namespace package

namespace xlsx {

// Point texts of a literal data cache ("numLit" or "strLit"): numbers
// trimmed, texts as quoted literals with their quotes doubled. Points
// without "v" yield nothing. Joined with "," they make an array constant.
std::vector<std::string> literal_point_texts(std::span<const XmlElement> children, std::string_view name,
                                             std::string_view cache_kind);

// For each "bagId" child (at most `max_count`): whether the bag it points to
// is a cell-format complement whose controls bag holds a checkbox.
std::vector<bool> checkbox_complement_flags(std::span<const XmlElement> children, std::string_view name,
                                            size_t max_count, std::span<const XmlElement* const> bags);

struct ChartexDataSeries {
  std::string id;
  std::optional<std::string> categories;  // formula text in the model's form
  std::optional<std::string> values;
  friend bool operator==(const ChartexDataSeries&, const ChartexDataSeries&) = default;
};

// The category and value references of each "data" element of an extended
// chart.
std::vector<ChartexDataSeries> chartex_data_series(std::span<const XmlElement> children,
                                                   std::string_view name);

// The children with each "AlternateContent" replaced by the content of its
// choice when that holds a chart frame, else by its fallback.
std::vector<const XmlElement*> expand_alternate_content(std::span<const XmlElement> children);

}  // namespace xlsx
