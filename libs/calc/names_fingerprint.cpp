#include "calc/names_fingerprint.h"

#include <string>

#include "calc/hash64.h"
#include "model/table.h"
#include "model/workbook.h"

namespace calc {
namespace {

// The hidden stores of scripts, views and watches hold megabytes of JSON as
// one string literal, and this runs on every edit: for them the length and
// both ends stand for the text. No formula reads a store.
void hash_formula(Hash64& h, const model::DefinedName& name) {
  constexpr size_t kWholeUpTo = 4096;
  constexpr size_t kEnds = 256;
  const std::string& f = name.formula;
  if (!name.hidden || !name.name.starts_with("_qv_") || f.size() <= kWholeUpTo) {
    h.text(f);
    return;
  }
  h.u64(f.size());
  h.text(std::string_view(f).substr(0, kEnds));
  h.text(std::string_view(f).substr(f.size() - kEnds));
}

}  // namespace

uint64_t compute_names_fingerprint(const model::Workbook& wb) {
  Hash64 h;
  for (const model::DefinedName& name : *wb.names) {
    h.text(name.name);
    h.u64(name.scope ? 1 : 0);
    if (name.scope) h.u64(uint64_t(*name.scope));
    hash_formula(h, name);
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
