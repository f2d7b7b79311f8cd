/*
 * Turns a pivot table's source text into a sheet, a range and, where one fits, a name to record in
 * their place. The lookup itself is done by resolve_source_reference; the code here only decides
 * which name goes with the result.
 */
#include "pivot/pivot_source.h"

#include "pivot/source_read.h"

#include <algorithm>

#include "core/ascii.h"
#include "core/text_space.h"
#include "core/unicode_text.h"
#include "formula/char_class.h"
#include "model/sheet.h"
#include "model/sheet_cells.h"

namespace pivot {
namespace {

// A table name that can stand as a reference in a file: letters, digits,
// "." and "_", starting with a letter or "_", and no cell address.
bool is_reference_name(std::string_view name) {
  // A name that reads as a cell address, such as AB12, has to be refused here, since its letters
  // and digits would pass the loop below.
  if (name.empty() || core::parse_cell_ref(name)) return false;
  size_t pos = 0;
  bool first = true;
  while (pos < name.size()) {
    const char32_t c = core::utf8_next(name, pos);
    const bool ok = first ? c == U'_' || (formula::is_unicode_alphanumeric(c) && !(c >= U'0' && c <= U'9'))
                          : c == U'_' || c == U'.' || formula::is_unicode_alphanumeric(c);
    if (!ok) return false;
    first = false;
  }
  return true;
}

}  // namespace

std::optional<ResolvedPivotSource> resolve_pivot_source(const model::Workbook& workbook,
                                                        std::string_view source, size_t pivot_sheet,
                                                        int depth) {
  core::Result<SourceReference> resolved = resolve_source_reference(workbook, source, pivot_sheet, depth);
  if (!resolved) return std::nullopt;
  ResolvedPivotSource out{resolved->sheet, resolved->range, std::nullopt};
  if (resolved->table && is_reference_name(*resolved->table)) out.name = resolved->table;
  // Assigned last, so a workbook-wide name wins over a table name.
  if (resolved->workbook_name) out.name = resolved->workbook_name;
  return out;
}

}  // namespace pivot
