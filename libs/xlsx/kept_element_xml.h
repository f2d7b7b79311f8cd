#pragma once

// Settings the model does not hold, kept from a file's element tree and
// written back as read: the element with its unprefixed attributes and its
// children or text. For elements whose attributes the format never
// prefixes (smart tags, consolidation settings, formatted runs).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace package {
struct XmlElement;
}

namespace xlsx {

// `prefix` ("mx") goes before the name of the element and of every child;
// without one, text elements "t" keep their spaces.
void append_kept_element(std::string& out, const package::XmlElement& element, std::string_view prefix = {});
// Whether the element or a child has an attribute named "id": the tree
// drops prefixes, and such an attribute is the relationship id "r:id",
// which names a part and cannot be written back from the tree.
bool kept_element_has_rel_id(const package::XmlElement& element);

// An attribute kept from an element the model holds only in part, and the
// values the format allows it.
enum class KeptValues : uint8_t { Boolean, Unsigned, Text, Listed };
struct KeptAttribute {
  std::string_view name;
  KeptValues values = KeptValues::Boolean;
  std::span<const std::string_view> listed = {};  // for Listed
};
// Each of the `kept` attributes of the element whose value is one the format
// allows, as ' name="value"' in that order; an attribute with another value
// is left out, so what is written back stays valid.
std::string kept_attributes_text(const package::XmlElement& element, std::span<const KeptAttribute> kept);

}  // namespace xlsx
