// The worksheet part's skeleton. The sheet's elements (cell data, views,
// columns, features and related parts) are written by their own writers,
// which take their places inside it.

#include "xlsx/worksheet_writer.h"

#include <fmt/format.h>

#include "model/workbook.h"

namespace xlsx {

WorksheetOutput write_worksheet(const model::Workbook& workbook, size_t sheet_index, bool /*is_active*/,
                                PackageWriter& /*package*/) {
  WorksheetOutput out;
  if (sheet_index >= workbook.sheets.size()) return out;
  out.xml = fmt::format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<worksheet xmlns=\"{}\" xmlns:r=\"{}\"><sheetData/></worksheet>",
      kWorksheetMainNs, kOfficeDocumentRelationshipsNs);
  return out;
}

}  // namespace xlsx
