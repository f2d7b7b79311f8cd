/*
 * Lists the distinct texts a table column shows and marks which of them a slicer's selection
 * picks. slicer_item_values finds the table and column, narrows the range to its data rows and
 * passes each cell's text through one filter that drops empty and repeated texts. Formatting is
 * the costly step, so repeated constants are recognised by value and style before it. The flags
 * are computed from the finished list, so a caller that already has the items need not scan the
 * column again.
 */
#include "tables/slicer_items.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <unordered_set>

#include "model/cell_walk.h"
#include "numfmt/cell_display.h"

namespace tables {
namespace {

// Only A to Z are folded; other bytes must match exactly, so "É" and "é" differ. The sizes are
// compared first because std::equal reads as many bytes of b as a has.
bool same_ascii_folded(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// A constant cell's value and style, which decide its shown text.
struct ShownConstant {
  core::ValueKind kind;
  uint32_t style;
  uint64_t bits;          // a number's bits, a bool, an error code
  std::string_view text;  // a text, read in place
  friend bool operator==(const ShownConstant&, const ShownConstant&) = default;
};

struct ShownConstantHash {
  size_t operator()(const ShownConstant& k) const {
    size_t h = std::hash<std::string_view>()(k.text);
    // One is added to the style so that style 0 also stirs the bits. A collision costs only time,
    // as equality compares all four fields.
    h ^=
        std::hash<uint64_t>()(k.bits + 0x9E3779B97F4A7C15ull * (uint64_t(k.style) + 1)) + (h << 6) + (h >> 2);
    return h ^ size_t(k.kind);
  }
};

// The key views the text without copying it, so it is valid only while that text lives. Kinds
// outside these four give no key.
std::optional<ShownConstant> shown_constant(const core::Value& v, uint32_t style) {
  ShownConstant key{v.kind(), style, 0, {}};
  switch (v.kind()) {
    case core::ValueKind::Number:
      // Comparing bits keeps 0.0 and -0.0 apart and lets a NaN equal itself; should two keys show
      // the same text, the item list still takes it once.
      key.bits = std::bit_cast<uint64_t>(v.as_number());
      return key;
    case core::ValueKind::Text:
      key.text = v.as_text();
      return key;
    case core::ValueKind::Bool:
      key.bits = v.as_bool() ? 1 : 0;
      return key;
    case core::ValueKind::Error:
      key.bits = uint64_t(v.as_error());
      return key;
    default:
      return std::nullopt;
  }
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
  // Header and totals rows are not items: rows 0 to 5 with both give 1 to 4. Signed 64-bit values
  // let a totals row at row 0 give -1 instead of wrapping, and a table with only a header gives
  // first > last.
  const int64_t first = int64_t(found->range.start.row) + (found->header_row ? 1 : 0);
  const int64_t last = int64_t(found->range.end.row) - (found->totals_row ? 1 : 0);
  if (first > last) return out;
  const uint32_t col = found->range.start.col + uint32_t(*index);
  std::unordered_set<std::string> seen;
  auto offer = [&](std::string text) {
    // insert takes a copy, so the text can still be moved into the list. The first occurrence
    // decides the item's place.
    if (text.empty() || !seen.insert(text).second) return;
    out.push_back(std::move(text));
  };
  if (!sheet.spilled_values->empty()) {
    // Spilled values show in cells that store nothing: read every row.
    for (int64_t row = first; row <= last; ++row)
      offer(numfmt::cell_view_text(wb, sheet, uint32_t(row), col));
    return out;
  }
  // A column of a million rows mostly repeats a few values: a constant's
  // text depends only on the value and the style, so each pair is
  // formatted once. Positions without a stored cell show nothing.
  std::unordered_set<ShownConstant, ShownConstantHash> formatted;
  const core::RangeRef rect{{uint32_t(first), col}, {uint32_t(last), col}};
  for (model::CellCursor cursor(sheet.cells, rect); !cursor.done(); cursor.advance()) {
    const model::CellView cell = cursor.cell();
    // A formula's cell goes straight to formatting, without a key; its text is still checked for
    // repeats in `offer`.
    if (!cell.has_formula()) {
      std::optional<ShownConstant> key = shown_constant(cell.value(), cell.style());
      if (!key) continue;  // an empty value shows nothing
      if (!formatted.insert(*key).second) continue;
    }
    offer(numfmt::cell_view_text(wb, sheet, cursor.row(), col));
  }
  return out;
}

std::vector<std::pair<std::string, bool>> slicer_item_states(const model::Workbook& wb, size_t sheet,
                                                             const model::Slicer& slicer) {
  return slicer_states_of_items(slicer_item_values(wb, sheet, slicer.table, slicer.column), slicer);
}

std::vector<std::pair<std::string, bool>> slicer_states_of_items(const std::vector<std::string>& items,
                                                                 const model::Slicer& slicer) {
  std::vector<std::pair<std::string, bool>> out;
  out.reserve(items.size());
  for (const std::string& item : items) {
    bool selected = true;
    // No selection leaves every item selected, while a selection that is present but empty selects
    // none.
    if (slicer.selected)
      selected = std::any_of(slicer.selected->begin(), slicer.selected->end(),
                             [&](const std::string& s) { return same_ascii_folded(s, item); });
    out.emplace_back(item, selected);
  }
  return out;
}

}  // namespace tables
