/*
 * Builds a model::PasswordHash from an element's password attributes, trying the iterated form
 * first and the legacy verifier second. Attribute names come from protection_attr_name, the
 * function the writer uses too, so both sides agree on the spelling for a given prefix.
 */
#include "xlsx/protection_reader.h"

#include "package/xml/xml_element.h"
#include "xlsx/protection_writer.h"

namespace xlsx {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Surrounding space and one leading '+' are dropped, then every character left must be a hex
// digit: "+CC1A" gives 52250, while "" and "0x1F" give none.
std::optional<uint16_t> parse_hex_u16(std::string_view text) {
  text = trim_unicode_space(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    int d = hex_digit(c);
    if (d < 0) return std::nullopt;
    value = value * 16 + uint32_t(d);
    // Testing after each digit keeps the next multiplication by 16 within 32 bits, however long
    // the text is.
    if (value > 0xFFFF) return std::nullopt;
  }
  return uint16_t(value);
}

}  // namespace

std::optional<model::PasswordHash> read_protection(const XmlElement& element, std::string_view prefix) {
  auto algorithm = attr(element, protection_attr_name(prefix, "algorithmName"));
  auto hash = attr(element, protection_attr_name(prefix, "hashValue"));
  // Either attribute alone selects the iterated form; absent companions become empty text or a
  // spin count of 0.
  if (algorithm || hash) {
    model::PasswordHash::Iterated iterated;
    iterated.algorithm = std::string(algorithm.value_or(""));
    iterated.hash = std::string(hash.value_or(""));
    iterated.salt = std::string(attr(element, protection_attr_name(prefix, "saltValue")).value_or(""));
    iterated.spin_count = attr_u32(element, protection_attr_name(prefix, "spinCount")).value_or(0);
    return model::PasswordHash{std::move(iterated)};
  }
  auto password = attr(element, protection_attr_name(prefix, "password"));
  if (!password) return std::nullopt;
  if (auto legacy = parse_hex_u16(*password))
    return model::PasswordHash{model::PasswordHash::Legacy{*legacy}};
  return model::PasswordHash{model::PasswordHash::Iterated{}};
}

}  // namespace xlsx
