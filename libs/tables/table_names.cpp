/*
 * Keeps the column names of tables equal to the text of their header cells. sync_table_columns
 * takes the header cells that may have changed, derives a unique name for each, stores it in the
 * table, its slicers and, where needed, the cell, and records the rename. Only after all cells are
 * handled are the renames applied together to the structured references in formulas and PivotTable
 * sources. Uniqueness is judged on Unicode lower-case keys, while references are matched with only
 * ASCII case ignored.
 */
#include "tables/table_names.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/ascii.h"
#include "core/text_space.h"
#include "core/unicode_case.h"
#include "formula/rewrite.h"
#include "formula/walk.h"
#include "model/cell_formula_rewrite.h"
#include "model/cell_walk.h"
#include "model/formula_tree.h"
#include "model/pivot.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "numfmt/cell_display.h"
#include "tables/table_headers.h"

namespace tables {

namespace {

std::u32string lower_key(std::string_view text) {
  std::u32string key;
  core::LowercaseWalker walker(text);
  for (char32_t cp; walker.next(cp);) key.push_back(cp);
  return key;
}

// The names of one table's columns by their lower-case form, and the next
// number suffix to try for each base name.
struct NameRegistry {
  // The value is the column's index, which shows whether a name belongs to the column being
  // renamed or to another.
  std::map<std::u32string, size_t> columns;
  // The number only grows, so many equal headers do not each search again from 2.
  std::map<std::u32string, uint64_t> next_suffix;
};

// After a structure change every header cell is a candidate, otherwise only the changed cells that
// lie in a header. Sorting and removing repeats means each cell is handled once, in an order
// independent of that of the changes.
std::vector<model::CellKey> header_candidates(const HeaderSync& ctx) {
  const std::vector<TableHeaderRange> headers = table_header_ranges(ctx.workbook);
  std::vector<model::CellKey> out;
  if (ctx.structure_changed) {
    for (const TableHeaderRange& h : headers)
      for (uint32_t c = h.header.start.col;; ++c) {
        out.push_back({h.sheet, h.header.start.row, c});
        // Testing after the push includes the last column and ends the loop even at the largest
        // uint32_t.
        if (c == h.header.end.col) break;
      }
  } else {
    for (const model::CellKey& k : ctx.changed) {
      for (const TableHeaderRange& h : headers) {
        if (h.sheet == k.sheet && h.header.contains({k.row, k.col})) {
          out.push_back(k);
          break;
        }
      }
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Gives an index rather than a pointer because the caller uses it again on the sheet
// make_sheet_mut returns.
std::optional<size_t> header_table(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  for (size_t i = 0; i < sheet.tables.size(); ++i) {
    const model::Table& t = sheet.tables[i];
    if (t.header_row && t.range.start.row == row && t.range.end.row >= row && t.range.start.col <= col &&
        col <= t.range.end.col)
      return i;
  }
  return std::nullopt;
}

// What the header cell shows; a formula gives its result.
core::Value header_value(const HeaderSync& ctx, const model::Sheet& sheet, const model::CellKey& key,
                         const model::CellView& stored) {
  // Without a callback, a formula or a parsed tree, the value stored in the sheet is used.
  if (ctx.formula_result && stored && stored.has_formula())
    if (const std::shared_ptr<const formula::Expr> tree = model::formula_ast(*stored.formula()))
      return ctx.formula_result(ctx.workbook, key, *tree);
  return model::cell_value(sheet, key.row, key.col);
}

bool ascii_case_only_difference(std::string_view a, std::string_view b) { return core::ascii_iequals(a, b); }

// Renames the column in a structured reference that belongs to the rename's
// table; true when something changed.
bool rename_in(formula::StructRef& sref, const ColumnRename& rename) {
  bool changed = false;
  // A span such as [[Qty]:[Price]] can name the column at either end, so both are tested.
  for (std::optional<std::string>* end : {&sref.first_col, &sref.last_col}) {
    if (*end && core::ascii_iequals(**end, rename.old_name)) {
      **end = rename.new_name;
      changed = true;
    }
  }
  return changed;
}

bool belongs_to(const formula::StructRef& sref, const ColumnRename& rename, uint64_t sheet, uint32_t row,
                uint32_t col) {
  // A reference without a table name means the table around the formula, so there the cell's
  // position decides.
  if (!sref.table.empty()) return core::ascii_iequals(sref.table, rename.table);
  return sheet == rename.sheet && rename.range.contains({row, col});
}

// Whether the tree holds a structured reference naming some renamed column;
// checked on the shared tree so that only formulas to rewrite are copied.
bool mentions_renamed_column(const formula::Expr& tree, const std::vector<ColumnRename>& renames) {
  bool found = false;
  formula::walk_formula(tree, [&](const formula::Expr& node) {
    // The walk is not stopped by a match; the remaining nodes are just passed over.
    if (found) return;
    const formula::StructRefNode* s = node.get_if<formula::StructRefNode>();
    if (!s) return;
    // The table is not compared here, so a column of the same name in another table also counts.
    // Callers confirm with their own `changed` flag.
    for (const ColumnRename& r : renames) {
      for (const std::optional<std::string>* end : {&s->sref->first_col, &s->sref->last_col})
        if (*end && core::ascii_iequals(**end, r.old_name)) found = true;
    }
  });
  return found;
}

// A PivotTable source that is a structured reference to a renamed column's
// table follows the rename; it has no cell, so it must name its table.
std::optional<std::string> renamed_pivot_source(const std::string& source,
                                                const std::vector<ColumnRename>& renames) {
  // A structured reference needs a bracket, so other sources are spared the parsing.
  if (source.find('[') == std::string::npos) return std::nullopt;
  return model::rewritten_formula_text(source, [&](formula::Expr&& parsed) -> std::optional<formula::Expr> {
    if (!mentions_renamed_column(parsed, renames)) return std::nullopt;
    bool changed = false;
    formula::Expr tree = formula::rewrite_formula(std::move(parsed), [&](formula::Expr&& node) {
      if (formula::StructRefNode* sr = node.get_if<formula::StructRefNode>()) {
        for (const ColumnRename& r : renames)
          if (!sr->sref->table.empty() && core::ascii_iequals(sr->sref->table, r.table) &&
              rename_in(*sr->sref, r))
            changed = true;
      }
      return std::move(node);
    });
    if (!changed) return std::nullopt;
    return tree;
  });
}

void rename_in_pivot_sources(model::Workbook& wb, const std::vector<ColumnRename>& renames) {
  for (model::SheetSlot& slot : wb.sheets) {
    // Changes are gathered first, so that only a sheet with something to change is made writable.
    std::vector<std::pair<size_t, std::string>> sources;
    for (size_t p = 0; p < slot->pivots.size(); ++p)
      if (std::optional<std::string> next = renamed_pivot_source(slot->pivots[p].source, renames))
        sources.emplace_back(p, std::move(*next));
    if (sources.empty()) continue;
    model::Sheet& writable = model::make_sheet_mut(slot);
    for (auto& [p, text] : sources) writable.pivots[p].source = std::move(text);
  }
}

void rename_references(model::Workbook& wb, const std::vector<ColumnRename>& renames) {
  for (size_t s = 0; s < wb.sheets.size(); ++s) {
    model::rewrite_cell_formulas(
        wb, s, [&](const formula::Expr& shared, uint32_t row, uint32_t col) -> std::optional<formula::Expr> {
          // This test runs on the shared tree; the copy made by rewrite_formula below is the cost
          // it avoids.
          if (!mentions_renamed_column(shared, renames)) return std::nullopt;
          bool changed = false;
          formula::Expr tree = formula::rewrite_formula(shared, [&](formula::Expr&& node) -> formula::Expr {
            if (formula::StructRefNode* sr = node.get_if<formula::StructRefNode>()) {
              for (const ColumnRename& r : renames)
                if (belongs_to(*sr->sref, r, s, row, col) && rename_in(*sr->sref, r)) changed = true;
            }
            return std::move(node);
          });
          if (!changed) return std::nullopt;
          return tree;
        });
  }
}

}  // namespace

void carry_slicers_to_column(model::Sheet& sheet, std::string_view table, std::string_view old_name,
                             const std::string& name) {
  for (model::Slicer& slicer : sheet.slicers) {
    if (!core::ascii_iequals(slicer.table, table) || !core::ascii_iequals(slicer.column, old_name)) continue;
    // The caption follows only while it equals the column name: "Region" becomes "Area", but
    // "Sales region" stays. This must come before the column is overwritten.
    if (slicer.caption == slicer.column) slicer.caption = name;
    slicer.column = name;
  }
}

// Slicers are not touched here; they need carry_slicers_to_column, which sync_table_columns calls
// for each column.
void rename_table_columns(model::Workbook& wb, const std::vector<ColumnRename>& renames) {
  if (renames.empty()) return;
  rename_references(wb, renames);
  rename_in_pivot_sources(wb, renames);
}

void sync_table_columns(HeaderSync& ctx) {
  model::Workbook& wb = ctx.workbook;
  bool any_table = false;
  for (const model::SheetSlot& slot : wb.sheets) any_table = any_table || !slot->tables.empty();
  if (!any_table) return;

  // One registry per table, keyed by sheet and table index and built when the first of its headers
  // needs a name.
  std::map<std::pair<uint64_t, size_t>, NameRegistry> registries;
  std::vector<ColumnRename> renames;
  for (const model::CellKey& key : header_candidates(ctx)) {
    if (key.sheet >= wb.sheets.size()) continue;
    const model::Sheet& sheet = *wb.sheets[key.sheet];
    std::optional<size_t> table_index = header_table(sheet, key.row, key.col);
    if (!table_index) continue;
    const model::Table& table = sheet.tables[*table_index];
    const size_t k = key.col - table.range.start.col;
    // The range can be wider than the list of columns; such a cell has no name to update.
    if (table.columns.size() <= k) continue;
    // A copy, because the stored name is overwritten below while slicers and the rename still need
    // the old one.
    const std::string old_name = table.columns[k].name;

    const model::CellView stored = model::cell(sheet, key.row, key.col);
    const core::Value value = header_value(ctx, sheet, key, stored);
    std::string text;
    if (value.is_text()) {
      text = std::string(value.as_text());
    } else if (sheet.show_formulas && stored && stored.has_formula() &&
               !numfmt::formula_hidden(wb, sheet, key.row, key.col)) {
      text = "=" + stored.formula()->text();
    } else {
      text = numfmt::value_display_text(wb, value, numfmt::effective_style(wb, sheet, key.row, key.col));
    }
    const bool plain = value.is_text() && !(stored && stored.has_formula());
    // Only a text constant can be skipped. A number or formula that shows the same name goes on,
    // so that its cell ends up holding text.
    if (plain && text == old_name) continue;

    auto [it, created] = registries.try_emplace({key.sheet, *table_index});
    NameRegistry& reg = it->second;
    if (created)
      for (size_t i = 0; i < table.columns.size(); ++i) reg.columns[lower_key(table.columns[i].name)] = i;

    // The column gives up its own name first; otherwise changing "qty" to "Qty" would clash with
    // itself and give "Qty2".
    if (auto found = reg.columns.find(lower_key(old_name)); found != reg.columns.end() && found->second == k)
      reg.columns.erase(found);
    // A blank header gets its position, so the third column becomes "Column3". Other text is kept
    // untrimmed.
    const std::string base = core::trim_white_space(text).empty() ? "Column" + std::to_string(k + 1) : text;
    // Names of columns not yet handled are still registered: with Qty and Price, a Qty header
    // changed to Price becomes "Price2". So a later rename of Price cannot catch a reference just
    // renamed from Qty.
    uint64_t& suffix = reg.next_suffix.try_emplace(lower_key(base), 2).first->second;
    std::string name = base;
    while (reg.columns.count(lower_key(name))) name = base + std::to_string(suffix++);
    reg.columns[lower_key(name)] = k;

    // Read before the cell is replaced, so that the new text keeps the old style.
    const uint32_t style = model::cell_style_index(sheet, key.row, key.col);
    model::Sheet& writable = model::make_sheet_mut(wb.sheets[key.sheet]);
    if (*table_index < writable.tables.size() && k < writable.tables[*table_index].columns.size()) {
      writable.tables[*table_index].columns[k].name = name;
      carry_slicers_to_column(writable, writable.tables[*table_index].name, old_name, name);
    }
    // The cell is left alone only if it already holds this very text as a constant. A suffixed
    // name, a filled blank, a number or a formula is written back as text.
    if (!(plain && name == text))
      model::cell_store_set(writable.cells, key.row, key.col,
                            model::Cell{core::Value::text(name), nullptr, style});
    // References are matched without regard to ASCII case, so they still find a column whose name
    // changed only in that.
    if (!ascii_case_only_difference(old_name, name)) {
      const model::Table& t = writable.tables[*table_index];
      renames.push_back({t.name, old_name, key.sheet, t.range, name});
    }
  }
  if (renames.empty()) return;
  rename_table_columns(wb, renames);
  // With this set, header_candidates would take every header cell if called again with the same
  // context.
  ctx.structure_changed = true;
}

}  // namespace tables
