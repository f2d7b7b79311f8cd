#pragma once

// One-pass gathering steps over the children of an element or over a text,
// shared by the pivot, chart, drawing, feature-bag and passthrough code. Each
// keeps some entries of its input and yields one value per kept entry, in
// input order; none fails, and none changes its input.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "package/xml/xml_element.h"
#include "xlsx/package_names.h"

namespace xlsx {

// The text of the first "bagId" child whose "k" is `key`, as unsigned 32-bit.
std::optional<uint32_t> bag_id_for_key(const XmlElement& bag, std::string_view key);

// Pivot "item" children: the shared-item text at each item's "x". Items
// without a usable "x" are left out. The first keeps items not hidden ("h"
// not true), the second the collapsed ones ("sd" false).
std::vector<std::string> visible_item_names(const std::vector<XmlElement>& items,
                                            const std::vector<std::string>& shared_items);
std::vector<std::string> collapsed_item_names(const std::vector<XmlElement>& items,
                                              const std::vector<std::string>& shared_items);

// The "x" of every child of "rowFields"/"colFields", signed so that the
// values field (-2) stays.
std::vector<int64_t> pivot_field_indices(const std::vector<XmlElement>& fields);

// The "val" of each "axId" child that has one.
std::vector<std::string> axis_ids(const std::vector<XmlElement>& children);

// Per child named `paragraph_name`: the first "t" of each of its "r" runs, joined.
std::vector<std::string> paragraph_texts(const std::vector<XmlElement>& children,
                                         std::string_view paragraph_name);
// The first "rPr" among the runs of the children named `paragraph_name`; null when none.
const XmlElement* first_run_properties(const std::vector<XmlElement>& children,
                                       std::string_view paragraph_name);

// The relationship ids ("r:id") of the "externalReference" children.
std::vector<std::string> external_reference_ids(const std::vector<XmlElement>& children);

// True when a "custGeom" holds anything besides "rect" and "pathLst" that
// carries an attribute or a child element.
bool custom_geometry_has_extras(const XmlElement& custom_geometry);

// The number spelled by the decimal digits right after each occurrence of
// `marker`; occurrences without digits, or whose digits overflow, yield nothing.
std::vector<uint64_t> vml_shape_numbers(std::string_view text, std::string_view marker);

}  // namespace xlsx
