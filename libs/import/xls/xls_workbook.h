#pragma once

// Legacy binary workbooks (BIFF8 records in a compound file) read into a
// new workbook: values, formulas, number formats, the default font, merged
// cells, column and row sizes, defined names, print ranges and calculation
// settings.

#include <string_view>

#include "import/xls/biff_records.h"
#include "import/xls/xls_sheet.h"
#include "package/import_result.h"

namespace imports {

package::XlsxResult<package::ImportResult> import_xls(std::string_view bytes);

package::XlsxResult<std::vector<std::string>> read_sst(BiffRecord& record, XlsCounters& counters);
package::XlsxResult<XlsName> read_xls_names(BiffRecord& record);

// Whether the bytes begin with the BOF record of a workbook older than the
// compound-file format (written as a bare record stream).
bool is_bare_biff_stream(std::string_view bytes);

}  // namespace imports
