#pragma once

// What many part writers put in their XML: the declaration, the namespaces
// of the workbook's parts, and the small writers of text and number content.

#include <cstdint>
#include <string>
#include <string_view>

namespace xlsx {

inline constexpr std::string_view kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
inline constexpr std::string_view kSpreadsheetMainNs =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view kX14Ns = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
inline constexpr std::string_view kRelationshipsNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kDrawingMainNs = "http://schemas.openxmlformats.org/drawingml/2006/main";

// <name>text</name> with the text escaped; nothing for an empty text.
void append_text_element(std::string& out, std::string_view name, std::string_view text);
// The decimal digits of `value`.
void append_uint(std::string& out, uint64_t value);

}  // namespace xlsx
