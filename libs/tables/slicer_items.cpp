#include "tables/slicer_items.h"

#include <algorithm>
#include <unordered_set>

#include "numfmt/cell_display.h"

namespace tables {
namespace {

bool same_ascii_folded(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::vector<std::string> slicer_item_values(const model::Workbook& wb, size_t sheet_index,
                                            std::string_view table, std::string_view column) {
  std::vector<std::string> out;
  if (sheet_index >= wb.sheets.size()) return out;
  const model::Sheet& sheet = *wb.sheets[sheet_index];
  const model::Table* found = nullptr;
  for (const model::Table& t : sheet.tables)
    if (same_ascii_folded(t.name, table)) {
      found = &t;
      break;
    }
  if (!found) return out;
  const std::optional<size_t> index = model::table_column_index(*found, column);
  if (!index) return out;
  const int64_t first = int64_t(found->range.start.row) + (found->header_row ? 1 : 0);
  const int64_t last = int64_t(found->range.end.row) - (found->totals_row ? 1 : 0);
  const uint32_t col = found->range.start.col + uint32_t(*index);
  std::unordered_set<std::string> seen;
  for (int64_t row = first; row <= last; ++row) {
    std::string text = numfmt::cell_view_text(wb, sheet, uint32_t(row), col);
    if (text.empty() || !seen.insert(text).second) continue;
    out.push_back(std::move(text));
  }
  return out;
}

std::vector<std::pair<std::string, bool>> slicer_item_states(const model::Workbook& wb, size_t sheet,
                                                             const model::Slicer& slicer) {
  std::vector<std::pair<std::string, bool>> out;
  for (std::string& item : slicer_item_values(wb, sheet, slicer.table, slicer.column)) {
    bool selected = true;
    if (slicer.selected)
      selected = std::any_of(slicer.selected->begin(), slicer.selected->end(),
                             [&](const std::string& s) { return same_ascii_folded(s, item); });
    out.emplace_back(std::move(item), selected);
  }
  return out;
}

}  // namespace tables
