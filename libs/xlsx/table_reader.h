#pragma once

// Table parts of a worksheet, reached through its "tableParts" element.
// Table ids are not taken from the file: every table read in a workbook gets
// the import's next id, so ids are unique and follow the reading order.

#include <vector>

#include "model/table.h"
#include "package/xlsx_error.h"
#include "xlsx/package_names.h"

namespace model {
struct Sheet;
}

namespace package {
struct XmlElement;
struct Relationship;
}  // namespace package

namespace xlsx {

struct ImportContext;

// Appends to the sheet's `tables`. Only a too-large table part is an error;
// a missing or damaged one is a notice and the other tables still load.
XlsxStatus read_table_parts(const XmlElement& element, const std::vector<Relationship>& relationships,
                            ImportContext& ctx, model::Sheet& sheet);

model::TableColumn read_table_column(const XmlElement& element);

}  // namespace xlsx
