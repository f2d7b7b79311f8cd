#pragma once

// XmlElement: one element of a parsed XML part, with the typed questions the
// part readers ask of it. Names are local names (the prefix before the last
// ':' dropped) compared exactly; where several attributes or children share a
// name, the first in document order answers. Accessors return views into the
// tree and never copy elements.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace package {

struct XmlAttribute {
  std::string name;
  std::string value;
};

struct XmlElement {
  std::string name;
  std::vector<XmlAttribute> attributes;
  std::vector<XmlElement> children;
  // All character data directly inside the element, in document order,
  // untrimmed; the text between child elements included.
  std::string text;
};

std::optional<std::string_view> attr(const XmlElement& element, std::string_view name);
// "1", "t", "true", "on" and "0", "f", "false", "off" (trimmed); anything else is unset.
std::optional<bool> attr_bool(const XmlElement& element, std::string_view name);
bool attr_bool_or(const XmlElement& element, std::string_view name, bool fallback);
std::optional<uint32_t> attr_u32(const XmlElement& element, std::string_view name);
std::optional<int64_t> attr_i64(const XmlElement& element, std::string_view name);
// Finite values only.
std::optional<double> attr_f64(const XmlElement& element, std::string_view name);

const XmlElement* child(const XmlElement& element, std::string_view name);
// Follows `child` one name after the other; an empty path gives the element.
const XmlElement* child_path(const XmlElement& element, std::initializer_list<std::string_view> names);
// The "val" attribute of the first child of that name.
std::optional<std::string_view> child_val(const XmlElement& element, std::string_view name);
std::vector<const XmlElement*> children_named(const XmlElement& element, std::string_view name);
// Children of that name whose "t" attribute is absent or "data".
std::vector<const XmlElement*> collect_data_items(const XmlElement& element, std::string_view name);
// The plain text of a string item: its "t" children and the "t" children of its
// "r" runs, concatenated, with the _xHHHH_ escapes decoded.
std::string rich_text_plain(const XmlElement& element);

// Trims the Unicode White_Space characters from both ends of UTF-8 text.
std::string_view trim_unicode_space(std::string_view text);
// The number parsers behind the accessors, for readers that hold a bare text.
std::optional<bool> parse_xml_bool(std::string_view text);
std::optional<uint32_t> parse_xml_u32(std::string_view text);
std::optional<int64_t> parse_xml_i64(std::string_view text);
std::optional<double> parse_xml_f64(std::string_view text);

}  // namespace package
