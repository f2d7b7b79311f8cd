#include "model/workbook_copy.h"

namespace model {

model::Workbook clone_workbook(const model::Workbook& wb) {
  // Copying the struct copies the sheet slots (shared pointers) and the Cow
  // holders of the workbook tables; no sheet, band or cell is touched.
  return wb;
}

model::Sheet clone_sheet(const model::Sheet& sheet) { return sheet; }

}  // namespace model
