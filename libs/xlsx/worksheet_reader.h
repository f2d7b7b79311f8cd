#pragma once

// Reading one worksheet part into a new sheet of the model. The part is
// parsed once: its rows go to the cell data reader as they are parsed and
// never sit in the element tree; the other children of the root are then
// read in document order. A part damaged partway keeps the rows before the
// damage and leaves a notice; only an unreadable part (or a too-large one)
// is an error.

#include <string_view>

#include "model/sheet.h"
#include "package/xlsx_error.h"
#include "xlsx/package_names.h"

namespace xlsx {

struct ImportContext;

// `part_name` is the worksheet's part; `sheet_name` names the new sheet.
// Errors: the part's bytes or relationships cannot be read, "missing part
// {}" (Invalid), or an error of a part the worksheet leads to.
XlsxResult<model::Sheet> read_worksheet(ImportContext& ctx, std::string_view part_name,
                                        std::string_view sheet_name);

}  // namespace xlsx
