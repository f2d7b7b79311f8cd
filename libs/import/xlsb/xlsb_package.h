#pragma once

// The package layer of binary workbooks: content types and relationships
// read by a parser stricter than the XLSX reader's (the right root
// namespace, no DOCTYPE, no text outside the root, bounded nesting and
// size, every relationship complete and its id unique), and the part reads.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "package/package.h"
#include "package/xlsx_error.h"

namespace imports {

inline constexpr std::string_view kXlsbWorkbookContentType =
    "application/vnd.ms-excel.sheet.binary.macroEnabled.main";
inline constexpr std::string_view kXlsbWorksheetContentType = "application/vnd.ms-excel.worksheet";
inline constexpr std::string_view kXlsbSharedStringsContentType = "application/vnd.ms-excel.sharedStrings";

// A child element of a metadata root: its local name and its unprefixed
// attributes in document order, values unescaped.
struct PackageXmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
};

// The children of the root, which must be `root` in namespace `ns`.
package::XlsxResult<std::vector<PackageXmlElement>> read_xlsb_metadata(std::string_view bytes,
                                                                       std::string_view ns,
                                                                       std::string_view root);
package::XlsxResult<std::vector<PackageXmlElement>> read_xlsb_content_types(package::Package& package);
// The relationships of a part ("" for the package's own), internal targets
// resolved to part names.
package::XlsxResult<std::vector<package::Relationship>> read_xlsb_relationships(package::Package& package,
                                                                                std::string_view source_part);
// Fails unless the content types give the part exactly the expected type.
package::XlsxStatus check_xlsb_content_type(const std::vector<PackageXmlElement>& types,
                                            std::string_view part_name, std::string_view expected);
package::XlsxResult<std::string> read_xlsb_part(package::Package& package, std::string_view part_name);

}  // namespace imports
