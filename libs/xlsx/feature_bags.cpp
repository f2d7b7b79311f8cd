/*
 * Supplies the fixed XML that marks checkbox cell formats and reads the same structure back from a
 * file. Reading has two stages: the bag part is first reduced to a table with one flag per format
 * complement, and each cell format then looks up its complement index in that table. The table
 * must therefore be built before the formats are tested. Bags refer to each other by position, and
 * a bad index or wrong type means no checkbox.
 */
#include "xlsx/feature_bags.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/ascii.h"
#include "package/xml/xml_element.h"
#include "xlsx/styles_writer.h"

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
    // The first entry with the key settles the result; if its index or the type of its bag does
    // not fit, no later entry is tried.
    if (c.name != "bagId" || attr(c, "k") != k) continue;
    auto index = bag_index(c.text, bags.size());
    if (!index || !has_type(*bags[*index], type)) return nullptr;
    return bags[*index];
  }
  return nullptr;
}

// The numbers in the "bagId" elements are positions in this very list, so adding, removing or
// moving a bag means renumbering them and changing "count". Read back, the mapped entry 2 leads to
// bag 1 and then to bag 0, which gives a table holding one true.
constexpr std::string_view kBagsXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<FeaturePropertyBags "
    "xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2022/featurepropertybag\" "
    "count=\"4\">"
    "<bag type=\"Checkbox\"/>"
    "<bag type=\"XFControls\"><bagId k=\"CellControl\">0</bagId></bag>"
    "<bag type=\"XFComplement\"><bagId k=\"XFControls\">1</bagId></bag>"
    "<bag type=\"XFComplements\"><a k=\"MappedFeaturePropertyBags\"><bagId>2</bagId></a></bag>"
    "</FeaturePropertyBags>";

// The index 0 names the first entry under "MappedFeaturePropertyBags", not bag 0; that entry in
// turn points to bag 2.
constexpr std::string_view kCheckboxExtXml =
    "<extLst><ext uri=\"{C7286773-470A-42A8-94C5-96B5CB345126}\" "
    "xmlns:xfpb=\"http://schemas.microsoft.com/office/spreadsheetml/2022/featurepropertybag\">"
    "<xfpb:xfComplement i=\"0\"/></ext></extLst>";

}  // namespace

std::string_view feature_property_bags_xml() { return kBagsXml; }
std::string_view checkbox_xf_ext_xml() { return kCheckboxExtXml; }

bool xf_has_checkbox_complement(const XmlElement& xf, const std::vector<bool>& checkbox_table) {
  const XmlElement* ext_list = child(xf, "extLst");
  if (!ext_list) return false;
  for (const XmlElement& ext : ext_list->children) {
    if (ext.name != "ext") continue;
    const auto uri = attr(ext, "uri");
    // The identifier is compared without regard to ASCII case, so either spelling of its
    // hexadecimal letters matches.
    if (!uri || !core::ascii_iequals(*uri, kCheckboxExtUri)) continue;
    const XmlElement* complement = child(ext, "xfComplement");
    if (!complement) continue;
    const auto i = attr_u32(*complement, "i");
    // An index past the table or a false flag does not end the search; a later matching extension
    // can still give true.
    if (i && *i < checkbox_table.size() && checkbox_table[*i]) return true;
  }
  return false;
}

std::vector<bool> read_feature_property_bags(const XmlElement& root) {
  // All bags are collected before any link is followed, since a link may point forward as well as
  // back.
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
    // Entries past the limit are not read, and a format that refers to one of them counts as
    // having no checkbox.
    if (table.size() == kMaxFeatureBagEntries) break;
    bool checkbox = false;
    if (auto index = bag_index(id.text, bags.size()); index && has_type(*bags[*index], "XFComplement")) {
      const XmlElement* controls = linked_bag(*bags[*index], "XFControls", "XFControls", bags);
      checkbox = controls && linked_bag(*controls, "CellControl", "Checkbox", bags);
    }
    // Every "bagId" adds a flag, even when its link is broken; skipping one would shift the
    // indices of all later complements.
    table.push_back(checkbox);
  }
  return table;
}

}  // namespace xlsx
