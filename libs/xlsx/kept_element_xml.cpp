/*
 * Turns parsed elements back into XML text, either whole with their children or as a checked
 * selection of attributes. Values and text are escaped again on the way out, because the tree is
 * written anew and not copied from the file.
 */
#include "xlsx/kept_element_xml.h"

#include <cstdint>
#include <optional>

#include "package/xml/xml_element.h"
#include "package/xml/xml_write.h"
#include "xlsx/worksheet_ext_writer.h"

namespace xlsx {

namespace {

void append_name(std::string& out, std::string_view prefix, std::string_view name) {
  if (!prefix.empty()) {
    out += prefix;
    out += ':';
  }
  out += name;
}

bool allowed_value(const KeptAttribute& kept, std::string_view value) {
  switch (kept.values) {
    case KeptValues::Boolean:
      return value == "0" || value == "1" || value == "true" || value == "false";
    case KeptValues::Unsigned: {
      // Ten digits are the length of 4294967295, the largest value allowed, so the sum cannot
      // overflow 64 bits; 4294967296 is refused by the last comparison.
      if (value.empty() || value.size() > 10) return false;
      uint64_t n = 0;
      for (char c : value) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + uint64_t(c - '0');
      }
      return n <= UINT32_MAX;
    }
    case KeptValues::Text:
      return true;
    case KeptValues::Listed:
      for (std::string_view v : kept.listed)
        if (v == value) return true;
      return false;
  }
  return false;
}

}  // namespace

std::string kept_attributes_text(const package::XmlElement& element, std::span<const KeptAttribute> kept) {
  std::string out;
  for (const KeptAttribute& k : kept) {
    const std::optional<std::string_view> value = package::attr(element, k.name);
    // A missing attribute is passed over like one with a refused value.
    if (!value || !allowed_value(k, *value)) continue;
    out += ' ';
    out += k.name;
    out += "=\"";
    append_xml_escaped_attr(out, *value);
    out += '"';
  }
  return out;
}

// Calls itself for the children with the same prefix, so the whole subtree ends up under one
// prefix.
void append_kept_element(std::string& out, const package::XmlElement& element, std::string_view prefix) {
  if (prefix.empty() && element.name == "t" && element.children.empty()) {
    out += text_element(element.text);  // keeps leading and trailing spaces
    return;
  }
  out += '<';
  append_name(out, prefix, element.name);
  for (const package::XmlAttribute& a : element.attributes) {
    // An attribute whose name is not a simple XML name is left out, and the rest of the element is
    // still written.
    if (!is_simple_xml_name(a.name)) continue;
    out += ' ';
    out += a.name;
    out += "=\"";
    append_xml_escaped_attr(out, a.value);
    out += '"';
  }
  if (element.children.empty() && element.text.empty()) {
    out += "/>";
    return;
  }
  out += '>';
  // Text is written only for an element without children; beside children it is dropped.
  if (element.children.empty()) append_xml_escaped_text(out, element.text);
  for (const package::XmlElement& c : element.children) append_kept_element(out, c, prefix);
  out += "</";
  append_name(out, prefix, element.name);
  out += '>';
}

bool kept_element_has_rel_id(const package::XmlElement& element) {
  for (const package::XmlAttribute& a : element.attributes)
    if (a.name == "id") return true;
  for (const package::XmlElement& c : element.children)
    if (kept_element_has_rel_id(c)) return true;
  return false;
}

}  // namespace xlsx
