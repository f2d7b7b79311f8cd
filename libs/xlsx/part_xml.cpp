/*
 * Appends small pieces of part XML to a string the caller owns, leaving its earlier content in
 * place.
 */
#include "xlsx/part_xml.h"

#include <charconv>

#include "package/xml/xml_write.h"
#include "xlsx/package_names.h"

namespace xlsx {

void append_text_element(std::string& out, std::string_view name, std::string_view text) {
  if (text.empty()) return;
  out += '<';
  out += name;
  out += '>';
  append_xml_escaped_text(out, text);
  out += "</";
  out += name;
  out += '>';
}

void append_uint(std::string& out, uint64_t value) {
  // The largest 64-bit value has 20 digits, so to_chars has room.
  char buf[24];
  out.append(buf, size_t(std::to_chars(buf, buf + sizeof buf, value).ptr - buf));
}

}  // namespace xlsx
