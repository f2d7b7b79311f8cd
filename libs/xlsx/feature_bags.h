#pragma once

// The feature property bag part, as far as the styles need it: which cell
// format complements lead to a cell checkbox control. Written with one
// checkbox complement (index 0) that every checkbox cell format points to.

#include <cstddef>
#include <string_view>
#include <vector>

#include "xlsx/package_names.h"

namespace package {
struct XmlElement;
}  // namespace package

namespace xlsx {

inline constexpr size_t kMaxFeatureBagEntries = 100'000;

inline constexpr std::string_view kFeaturePropertyBagPart = "xl/featurePropertyBag/featurePropertyBag.xml";
inline constexpr std::string_view kFeaturePropertyBagContentType =
    "application/vnd.ms-excel.featurepropertybag+xml";
inline constexpr std::string_view kFeaturePropertyBagRelationship =
    "http://schemas.microsoft.com/office/2022/11/relationships/FeaturePropertyBag";

// The whole part: bag 2 (complement 0) -> bag 1 (controls) -> bag 0 (checkbox).
std::string_view feature_property_bags_xml();
// The extension list inside the "xf" of a checkbox cell format.
std::string_view checkbox_xf_ext_xml();

// Entry i: whether format complement i is a checkbox. Bags are named by
// their position among the root's "bag" children.
std::vector<bool> read_feature_property_bags(const XmlElement& root);

// Whether the cell format element points, through its checkbox extension,
// at a complement the table marks as a checkbox.
bool xf_has_checkbox_complement(const XmlElement& xf, const std::vector<bool>& checkbox_table);

}  // namespace xlsx
