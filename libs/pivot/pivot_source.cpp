#include "pivot/pivot_source.h"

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

std::string unquote_sheet(std::string_view text) {
  while (!text.empty() && text.front() == '\'') text.remove_prefix(1);
  while (!text.empty() && text.back() == '\'') text.remove_suffix(1);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '\'' && i + 1 < text.size() && text[i + 1] == '\'') ++i;
  }
  return out;
}

std::optional<core::RangeRef> cut_to_used(const model::Sheet& sheet, core::RangeRef range) {
  if (!range.is_whole_columns() && !range.is_whole_rows()) return range;
  const std::optional<core::RangeRef> used = model::used_range(sheet);
  if (!used) return std::nullopt;
  core::RangeRef cut{{std::max(range.start.row, used->start.row), std::max(range.start.col, used->start.col)},
                     {std::min(range.end.row, used->end.row), std::min(range.end.col, used->end.col)}};
  if (cut.start.row > cut.end.row || cut.start.col > cut.end.col) return std::nullopt;
  return cut;
}

}  // namespace

std::optional<ResolvedPivotSource> resolve_pivot_source(const model::Workbook& workbook,
                                                        std::string_view source, size_t pivot_sheet,
                                                        int depth) {
  std::string_view text = core::trim_white_space(source);
  while (!text.empty() && text.front() == '=') text.remove_prefix(1);
  text = core::trim_white_space(text);
  if (text.empty() || depth > kMaxSourceNameDepth) return std::nullopt;

  if (auto at = model::find_table_by_name(workbook, text)) {
    const model::Table& table = workbook.sheets[at->sheet]->tables[at->table];
    if (!table.header_row) return std::nullopt;
    core::RangeRef range = table.range;
    if (table.totals_row && range.end.row > range.start.row) --range.end.row;
    ResolvedPivotSource out{at->sheet, range, std::nullopt};
    if (is_reference_name(table.name)) out.name = table.name;
    return out;
  }

  const size_t bang = text.rfind('!');
  std::optional<std::string> sheet_name;
  std::string_view range_text = text;
  if (bang != std::string_view::npos) {
    sheet_name = unquote_sheet(text.substr(0, bang));
    range_text = text.substr(bang + 1);
  }
  std::string plain(range_text);
  std::erase(plain, '$');
  if (auto range = core::parse_range_ref(plain)) {
    size_t sheet = pivot_sheet;
    if (sheet_name) {
      auto it = std::find_if(workbook.sheets.begin(), workbook.sheets.end(), [&](const model::SheetSlot& s) {
        return core::ascii_iequals(s->name, *sheet_name);
      });
      if (it == workbook.sheets.end()) return std::nullopt;
      sheet = size_t(it - workbook.sheets.begin());
    }
    if (sheet >= workbook.sheets.size()) return std::nullopt;
    auto cut = cut_to_used(*workbook.sheets[sheet], *range);
    if (!cut) return std::nullopt;
    return ResolvedPivotSource{sheet, *cut, std::nullopt};
  }
  if (sheet_name) return std::nullopt;

  const model::DefinedName* name = model::find_defined_name(workbook, text, pivot_sheet);
  if (!name) return std::nullopt;
  auto resolved = resolve_pivot_source(workbook, name->formula, pivot_sheet, depth + 1);
  if (!resolved) return std::nullopt;
  resolved->name = name->scope ? std::nullopt : std::optional<std::string>(name->name);
  return resolved;
}

}  // namespace pivot
