#include "xlsx/feature_bags.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "xlsx/xml/xml_element.h"

namespace xlsx {

namespace {

// A bag index: the text as an unsigned 32-bit number below the bag count.
std::optional<size_t> bag_index(std::string_view text, size_t bag_count) {
  auto n = parse_xml_u32(trim_unicode_space(text));
  if (!n || *n >= bag_count) return std::nullopt;
  return size_t(*n);
}

bool has_type(const XmlElement& bag, std::string_view type) { return attr(bag, "type") == type; }

// The bag named by the first "bagId" child with that "k", when of `type`.
const XmlElement* linked_bag(const XmlElement& from, std::string_view k, std::string_view type,
                             const std::vector<const XmlElement*>& bags) {
  for (const XmlElement& c : from.children) {
    if (c.name != "bagId" || attr(c, "k") != k) continue;
    auto index = bag_index(c.text, bags.size());
    if (!index || !has_type(*bags[*index], type)) return nullptr;
    return bags[*index];
  }
  return nullptr;
}

}  // namespace

std::vector<bool> read_feature_property_bags(const XmlElement& root) {
  std::vector<const XmlElement*> bags = children_named(root, "bag");
  const XmlElement* complements = nullptr;
  for (const XmlElement* b : bags) {
    if (has_type(*b, "XFComplements")) {
      complements = b;
      break;
    }
  }
  std::vector<bool> table;
  if (!complements) return table;
  const XmlElement* mapped = nullptr;
  for (const XmlElement& c : complements->children) {
    if (c.name == "a" && attr(c, "k") == "MappedFeaturePropertyBags") {
      mapped = &c;
      break;
    }
  }
  if (!mapped) return table;
  for (const XmlElement& id : mapped->children) {
    if (id.name != "bagId") continue;
    if (table.size() == kMaxFeatureBagEntries) break;
    bool checkbox = false;
    if (auto index = bag_index(id.text, bags.size()); index && has_type(*bags[*index], "XFComplement")) {
      const XmlElement* controls = linked_bag(*bags[*index], "XFControls", "XFControls", bags);
      checkbox = controls && linked_bag(*controls, "CellControl", "Checkbox", bags);
    }
    table.push_back(checkbox);
  }
  return table;
}

}  // namespace xlsx
