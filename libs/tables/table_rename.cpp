/*
 * Carries a table's new name through the workbook one sheet at a time: cell formulas first, then
 * PivotTable sources and slicers. Each path looks before it writes. A read-only search decides
 * whether the old name occurs, and only then is a tree rebuilt or a sheet made writable. The
 * search and the rewrite apply the same matching rule in two places, so a change to one must be
 * made in the other.
 */
#include "tables/table_rename.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ascii.h"
#include "formula/rewrite.h"
#include "formula/walk.h"
#include "model/cell_formula_rewrite.h"
#include "model/pivot.h"
#include "model/sheet.h"
#include "model/table.h"

namespace tables {
namespace {

bool names_table(const formula::Expr& tree, std::string_view old_name, bool name_clash) {
  bool found = false;
  formula::walk_formula(tree, [&](const formula::Expr& node) {
    // The walk goes on after a hit; without this return a later node could set found back to
    // false.
    if (found) return;
    if (const auto* s = node.get_if<formula::StructRefNode>())
      found = core::ascii_iequals(s->sref->table, old_name);
    else if (const auto* n = node.get_if<formula::NameNode>())
      found = !name_clash && core::ascii_iequals(n->name, old_name);
  });
  return found;
}

formula::Expr renamed_tree(formula::Expr tree, std::string_view old_name, std::string_view new_name,
                           bool name_clash) {
  return formula::rewrite_formula(std::move(tree), [&](formula::Expr&& node) {
    return rename_table_in_reference(std::move(node), old_name, new_name, name_clash);
  });
}

void rename_in_cells(model::Workbook& wb, size_t sheet_index, std::string_view old_name,
                     std::string_view new_name, bool name_clash) {
  model::rewrite_cell_formulas(
      wb, sheet_index, [&](const formula::Expr& tree, uint32_t, uint32_t) -> std::optional<formula::Expr> {
        // Without the old name in the tree, nullopt is returned and no new tree is built.
        if (!names_table(tree, old_name, name_clash)) return std::nullopt;
        return renamed_tree(tree, old_name, new_name, name_clash);
      });
}

// A source text is resolved as a table name before any defined name, so its
// bare name always means the table. Texts that do not parse stay as typed.
std::optional<std::string> renamed_source(const std::string& source, std::string_view old_name,
                                          std::string_view new_name) {
  return model::rewritten_formula_text(source, [&](formula::Expr&& tree) -> std::optional<formula::Expr> {
    if (!names_table(tree, old_name, false)) return std::nullopt;
    return renamed_tree(std::move(tree), old_name, new_name, false);
  });
}

void rename_in_records(model::Workbook& wb, size_t sheet_index, std::string_view old_name,
                       std::string_view new_name) {
  const model::Sheet& sheet = *wb.sheets[sheet_index];
  // New texts are gathered with their pivot index while the sheet is only read. Making the sheet
  // writable may copy it, so `sheet` is not used after that point.
  std::vector<std::pair<size_t, std::string>> sources;
  for (size_t p = 0; p < sheet.pivots.size(); ++p)
    if (std::optional<std::string> next = renamed_source(sheet.pivots[p].source, old_name, new_name))
      sources.emplace_back(p, std::move(*next));
  bool slicers = false;
  for (const model::Slicer& s : sheet.slicers) slicers = slicers || core::ascii_iequals(s.table, old_name);
  if (sources.empty() && !slicers) return;
  model::Sheet& writable = model::make_sheet_mut(wb.sheets[sheet_index]);
  for (auto& [p, text] : sources) writable.pivots[p].source = std::move(text);
  // Only a yes or no was kept for slicers, so they are matched again here on the writable sheet.
  for (model::Slicer& s : writable.slicers)
    if (core::ascii_iequals(s.table, old_name)) s.table = std::string(new_name);
}

}  // namespace

formula::Expr rename_table_in_reference(formula::Expr&& node, std::string_view old_name,
                                        std::string_view new_name, bool name_clash) {
  if (auto* s = node.get_if<formula::StructRefNode>()) {
    // Just the table part is replaced: with Sales renamed to Orders, Sales[Qty] becomes
    // Orders[Qty].
    if (core::ascii_iequals(s->sref->table, old_name)) s->sref->table = std::string(new_name);
  } else if (auto* n = node.get_if<formula::NameNode>()) {
    if (!name_clash && core::ascii_iequals(n->name, old_name)) n->name = std::string(new_name);
  }
  return std::move(node);
}

// Both views are read until the last sheet is done, so they must not point into text replaced
// here, such as a slicer's table field.
void rename_table_everywhere(model::Workbook& workbook, std::string_view old_name,
                             std::string_view new_name) {
  for (size_t s = 0; s < workbook.sheets.size(); ++s) {
    // Asked anew for each sheet, since the answer depends on the sheet the formula lives in.
    const bool name_clash = model::find_defined_name(workbook, old_name, s) != nullptr;
    rename_in_cells(workbook, s, old_name, new_name, name_clash);
    rename_in_records(workbook, s, old_name, new_name);
  }
}

}  // namespace tables
