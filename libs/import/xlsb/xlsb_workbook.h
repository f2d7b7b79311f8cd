#pragma once

// Binary workbooks read for their data: the sheet list, the date system,
// the shared strings, and each worksheet's cell values and merged ranges.
// Formulas become their saved results; nothing else of the file is read,
// and the import says so in its first notice.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/sheet.h"
#include "model/workbook.h"
#include "package/import_result.h"
#include "package/notices.h"
#include "package/xlsx_error.h"

namespace imports {

package::XlsxResult<package::ImportResult> import_xlsb(std::string_view bytes);

// One entry of the workbook part's sheet list.
struct XlsbSheetEntry {
  std::string name;
  std::optional<std::string> relationship_id;  // none when the file stores a null string
  model::Visibility visibility = model::Visibility::Visible;
};

// The sheet list of the workbook part; sets the workbook's date system.
package::XlsxResult<std::vector<XlsbSheetEntry>> read_xlsb_workbook(std::string_view part,
                                                                    model::Workbook& workbook,
                                                                    package::NoticeList& notices);

}  // namespace imports
