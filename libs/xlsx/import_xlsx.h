#pragma once

// The one entry into the XLSX reader: the bytes of an XLSX or XLSM file to a
// workbook and the notices of what could not be carried over. A damaged part
// becomes a notice wherever the import can go on; the import fails only when
// the package, its relationships, the workbook part or the shared strings
// cannot be read, or a part is too large.

#include <string_view>

#include "model/style.h"
#include "package/import_result.h"
#include "package/xlsx_error.h"
#include "xlsx/package_names.h"

namespace xlsx {

XlsxResult<ImportResult> import_xlsx(std::string_view bytes);

// The style of an unformatted cell: Calibri 11 in the automatic colour, no
// fill or borders, default alignment, "General", locked and not hidden.
model::Style xlsx_default_style();

}  // namespace xlsx
