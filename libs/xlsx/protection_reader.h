#pragma once

// The password attributes of "sheetProtection", "protectedRange" and
// "workbookProtection": an iterated salted hash, or the 16-bit legacy
// verifier written as four hexadecimal digits.

#include <optional>
#include <string>
#include <string_view>

#include "model/protection.h"
#include "xlsx/package_names.h"

namespace package {
struct XmlElement;
}  // namespace package

namespace xlsx {

// Attribute names are those of protection_attr_name (protection_writer.h):
// with the prefix "workbook", "algorithmName" is "workbookAlgorithmName".
// None when the element carries no password attribute. An unreadable legacy
// password still gives a (blank) iterated hash, so the protection keeps a
// password entry rather than silently opening up.
std::optional<model::PasswordHash> read_protection(const XmlElement& element, std::string_view prefix);

}  // namespace xlsx
