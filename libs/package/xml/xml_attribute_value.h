#pragma once

// Attribute-value normalisation as the XML reader applies it, for readers
// that walk the tokens themselves.

#include <string>
#include <string_view>

namespace package {

// Writes into `out`: references resolved and literal white space turned into
// spaces. A value with an unresolvable reference or invalid UTF-8 is kept raw
// (decoded leniently).
void normalize_xml_attribute_value(std::string& out, std::string_view raw);

}  // namespace package
