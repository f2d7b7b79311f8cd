#pragma once

// One sheet of a workbook as the text of its worksheet part, with the
// relationships of that part. Related parts the sheet needs are added to
// the package on the way, and the package's shared state (shared strings,
// differential formats, cell pictures, flags and part numbers) grows.

#include <cstddef>
#include <string>

#include "xlsx/package_names.h"
#include "xlsx/save_package.h"

namespace model {
struct Workbook;
}

namespace package {
class PartDeflater;
}  // namespace package

namespace xlsx {

struct WorksheetOutput {
  std::string xml;
  RelationshipList rels;  // ids "rId1", "rId2", ... in the order added
};

// `is_active`: the sheet is the workbook's selected tab. An index past the
// last sheet gives an empty text and list and leaves the package untouched.
// With a `deflater`, the text is compressed as it is written and `xml` holds
// only what it has not taken (see PartDeflater).
WorksheetOutput write_worksheet(const model::Workbook& workbook, size_t sheet_index, bool is_active,
                                PackageWriter& package, PartDeflater* deflater = nullptr);

// The SpreadsheetML main and office-document relationship namespaces of the
// worksheet root.
inline constexpr std::string_view kWorksheetMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view kOfficeDocumentRelationshipsNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

}  // namespace xlsx
