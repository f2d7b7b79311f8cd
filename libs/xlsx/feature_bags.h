#pragma once

// The feature property bag part, as far as the styles need it: which cell
// format complements lead to a cell checkbox control.

#include <cstddef>
#include <vector>

namespace xlsx {

struct XmlElement;

inline constexpr size_t kMaxFeatureBagEntries = 100'000;

// Entry i: whether format complement i is a checkbox. Bags are named by
// their position among the root's "bag" children.
std::vector<bool> read_feature_property_bags(const XmlElement& root);

}  // namespace xlsx
