#pragma once

// The password attributes of a protecting element ("workbookProtection",
// "sheetProtection"), written from the stored hash; nothing is hashed here.

#include <string>
#include <string_view>

#include "model/protection.h"

namespace xlsx {

// The attribute text, each attribute after one blank, for the start tag.
// `prefix` is "workbook" for the workbook element and empty for a sheet.
std::string write_protection(const model::PasswordHash& hash, std::string_view prefix);

// "hashValue" alone for an empty prefix; "workbookHashValue" for "workbook".
std::string protection_attr_name(std::string_view prefix, std::string_view base);

}  // namespace xlsx
