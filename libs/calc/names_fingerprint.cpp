#include "calc/names_fingerprint.h"

#include <string>

#include "calc/hash64.h"
#include "model/workbook.h"

namespace calc {

uint64_t compute_names_fingerprint(const model::Workbook& wb) {
  Hash64 h;
  for (const model::DefinedName& name : *wb.names) {
    h.text(name.name);
    h.u64(name.scope ? 1 : 0);
    if (name.scope) h.u64(uint64_t(*name.scope));
    h.text(name.formula);
  }
  for (const model::SheetSlot& slot : wb.sheets) {
    const model::Sheet& sheet = *slot;
    h.text(sheet.name);
    h.u64(sheet.tables.size());
    for (const model::Table& t : sheet.tables) {
      h.text(t.name);
      h.u32(t.range.start.row);
      h.u32(t.range.start.col);
      h.u32(t.range.end.row);
      h.u32(t.range.end.col);
      h.byte(t.header_row ? 1 : 0);
      h.byte(t.totals_row ? 1 : 0);
      for (const model::TableColumn& column : t.columns) h.text(column.name);
    }
  }
  return h.finish();
}

}  // namespace calc
