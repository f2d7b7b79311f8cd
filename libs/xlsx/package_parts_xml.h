#pragma once

// The texts of the package parts that come from package-wide state rather
// than from one sheet: shared strings, dynamic-array metadata, persons of
// threaded comments and the two document-property parts.

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "model/workbook.h"
#include "package/xml/xml_write.h"
#include "xlsx/package_names.h"

namespace xlsx {

inline constexpr std::string_view kSharedStringsContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
inline constexpr std::string_view kPersonContentType = "application/vnd.ms-excel.person+xml";
inline constexpr std::string_view kPersonRelationship =
    "http://schemas.microsoft.com/office/2017/10/relationships/person";
inline constexpr std::string_view kCorePropertiesContentType =
    "application/vnd.openxmlformats-package.core-properties+xml";
inline constexpr std::string_view kExtendedPropertiesContentType =
    "application/vnd.openxmlformats-officedocument.extended-properties+xml";

// "sst" with count (every use) and uniqueCount, one "si" per distinct text;
// a text of `rich` (the kept record's rich_strings) is written with its runs,
// its phonetic settings naming font `phonetic_font_ids[k]` of the styles
// part where they name place k of the record's phonetic fonts.
std::string shared_strings_xml(const SharedStringTable& table,
                               const std::unordered_map<std::string, std::string>* rich = nullptr,
                               std::span<const uint32_t> phonetic_font_ids = {});
// The metadata part that marks cells written with cm="1" as dynamic arrays.
std::string_view dynamic_array_metadata_xml();
// "personList": person n has the id index_guid(n).
std::string persons_xml(std::span<const std::string> names);
// Title, subject, creator, keywords and description, each only when set,
// then `kept`: the elements kept from the file that was read (its dates, last
// author, revision, language). The writer adds no date of its own, so the
// same workbook always gives the same text.
std::string core_properties_xml(const model::DocProps& props, std::string_view kept = {});
// The application name, when set the company, then `kept`: the producer's
// properties read from the file (capture_app_properties).
std::string app_properties_xml(const model::DocProps& props, std::string_view kept = {});

}  // namespace xlsx
