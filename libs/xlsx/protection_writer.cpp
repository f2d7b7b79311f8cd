/*
 * Produces the password attributes of a start tag from a stored hash: a single "password" for the
 * legacy form, otherwise four attributes in a fixed order. Each name is built by
 * protection_attr_name and each value is escaped in append_attr.
 */
#include "xlsx/protection_writer.h"

#include <variant>

#include "package/xml/xml_write.h"
#include "xlsx/package_names.h"

namespace xlsx {

std::string protection_attr_name(std::string_view prefix, std::string_view base) {
  std::string name(prefix);
  name += base;
  if (!prefix.empty() && !base.empty()) {
    // The first letter of the base follows the prefix, and the test above guarantees that this
    // index exists.
    char& first = name[prefix.size()];
    if (first >= 'a' && first <= 'z') first = char(first - 'a' + 'A');
  }
  return name;
}

namespace {

void append_attr(std::string& out, std::string_view prefix, std::string_view base, std::string_view value) {
  out += ' ';
  out += protection_attr_name(prefix, base);
  out += "=\"";
  append_xml_escaped_attr(out, value);
  out += '"';
}

}  // namespace

std::string write_protection(const model::PasswordHash& hash, std::string_view prefix) {
  std::string out;
  if (const auto* legacy = hash.legacy()) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The four nibbles go out high to low with leading zeros kept, so 0x00AF becomes "00AF".
    const char digits[4] = {kHex[(legacy->hash >> 12) & 0xF], kHex[(legacy->hash >> 8) & 0xF],
                            kHex[(legacy->hash >> 4) & 0xF], kHex[legacy->hash & 0xF]};
    append_attr(out, prefix, "password", std::string_view(digits, 4));
    return out;
  }
  // The dereference relies on a hash that is not legacy being iterated.
  const auto& iterated = *hash.iterated();
  append_attr(out, prefix, "algorithmName", iterated.algorithm);
  append_attr(out, prefix, "hashValue", iterated.hash);
  append_attr(out, prefix, "saltValue", iterated.salt);
  append_attr(out, prefix, "spinCount", std::to_string(iterated.spin_count));
  return out;
}

}  // namespace xlsx
