/*
 * Carries out changes to a workbook's list of sheets, and to the visibility, name and tab colour
 * of single sheets, as callbacks handed to run_edit. Sheets are known by position, so a callback
 * that shifts positions also adjusts the scopes of defined names, the custom views and
 * `active_sheet` in the same transaction. Rename and delete pass the old names on to helpers that
 * rewrite text. A copied sheet gets its own sheet name, table names and object ids before it joins
 * the list.
 */
#include "engine/cmd/sheet/sheet_transactions.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/ascii.h"
#include "engine/cmd/sheet/sheet_references.h"
#include "engine/cmd/sheet/store_sheet_names.h"
#include "engine/stores/custom_views.h"
#include "engine/transaction.h"
#include "formula/parser.h"
#include "formula/printer.h"
#include "formula/rewrite.h"
#include "formula/walk.h"
#include "model/cell_formula_rewrite.h"
#include "model/chart.h"
#include "model/list_pruning.h"
#include "model/table.h"
#include "model/workbook_copy.h"
#include "structure/scoped_name_copy.h"
#include "tables/table_rename.h"

namespace engine {

namespace {

constexpr size_t kMaxSheetNameChars = 31;
constexpr size_t kMaxTableNameChars = 255;

EngineError no_such_sheet() { return failed_error("no such sheet"); }

// The first `limit` characters (code points) of the text.
std::string_view leading_chars(std::string_view text, size_t limit) {
  // UTF-8 continuation bytes are not counted, so the cut falls just before a lead byte. With limit
  // 2, "aéb" has its b at byte 3, where the count is already 2, and the first three bytes are
  // returned.
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((uint8_t(text[i]) & 0xC0) == 0x80) continue;
    if (count == limit) return text.substr(0, i);
    ++count;
  }
  return text;
}

// Sheet-list changes are structural, and they rewrite cells of protected
// sheets only to keep references pointing where they did: the protection
// check of the transaction, which compares sheets by position, must not see
// them as user edits.
void mark_sheet_list_change(EditContext& ctx) {
  ctx.structure_changed = true;
  ctx.skip_protection_check = true;
}

// `renumber` takes an old sheet position and gives the new one. It needs an answer for each old
// position, so deletion, which leaves one without a successor, does its own renumbering. Calling
// this twice for one change would shift the scopes twice.
void renumber_scopes(model::Workbook& wb, auto&& renumber) {
  renumber_custom_view_sheets(wb, [&](size_t s) -> std::optional<size_t> { return renumber(s); });
  bool any = false;
  for (const model::DefinedName& n : *wb.names) any = any || n.scope.has_value();
  if (!any) return;
  for (model::DefinedName& n : wb.names.mut())
    if (n.scope) n.scope = renumber(*n.scope);
}

// The copy is passed separately because it is not in `wb` yet; its tables include those already
// given a fresh name.
bool table_or_name_taken(const model::Workbook& wb, const model::Sheet& copy, std::string_view name) {
  for (const model::SheetSlot& slot : wb.sheets)
    for (const model::Table& t : slot->tables)
      if (core::ascii_iequals(t.name, name)) return true;
  for (const model::Table& t : copy.tables)
    if (core::ascii_iequals(t.name, name)) return true;
  for (const model::DefinedName& n : *wb.names)
    if (core::ascii_iequals(n.name, name)) return true;
  return false;
}

// Counts up from 2 until a name is free. If Sales and Sales_2 are the names in use, the copy of
// Sales skips Sales_2 and becomes Sales_3, and the copy of Sales_2 becomes Sales_2_2.
std::string unique_table_name(const model::Workbook& wb, const model::Sheet& copy, std::string_view base) {
  for (uint64_t n = 2;; ++n) {
    const std::string suffix = "_" + std::to_string(n);
    std::string candidate(leading_chars(base, kMaxTableNameChars - suffix.size()));
    candidate += suffix;
    if (!table_or_name_taken(wb, copy, candidate)) return candidate;
  }
}

struct TableRename {
  std::string from;
  std::string to;
};

const std::string* renamed_table(const std::vector<TableRename>& renames, std::string_view name) {
  for (const TableRename& r : renames)
    if (core::ascii_iequals(r.from, name)) return &r.to;
  return nullptr;
}

bool mentions_table(const formula::Expr& tree, const std::vector<TableRename>& renames) {
  bool found = false;
  formula::walk_formula(tree, [&](const formula::Expr& node) {
    // Later nodes assign `found` again, so without this a miss after a hit would undo it.
    if (found) return;
    if (const auto* s = node.get_if<formula::StructRefNode>())
      found = renamed_table(renames, s->sref->table) != nullptr;
    else if (const auto* n = node.get_if<formula::NameNode>())
      found = renamed_table(renames, n->name) != nullptr;
  });
  return found;
}

// The copied tables' fresh names are new to the workbook, so one rename
// never turns into another's old name.
formula::Expr rename_tables_in(formula::Expr tree, const std::vector<TableRename>& renames) {
  return formula::rewrite_formula(std::move(tree), [&](formula::Expr&& node) -> formula::Expr {
    for (const TableRename& r : renames)
      node = tables::rename_table_in_reference(std::move(node), r.from, r.to, false);
    return std::move(node);
  });
}

void rename_tables_in_cells(model::Sheet& copy, const std::vector<TableRename>& renames) {
  model::rewrite_cell_formulas(copy,
                               [&](const formula::Expr& tree, uint32_t, uint32_t) -> std::optional<formula::Expr> {
                                 if (!mentions_table(tree, renames)) return std::nullopt;
                                 return rename_tables_in(tree, renames);
                               });
}

// Text that does not parse, or that mentions no renamed table, is left exactly as written; other
// text is printed afresh from its tree.
void rename_tables_in_text(std::string& text, const std::vector<TableRename>& renames) {
  formula::ParseResult<formula::Expr> parsed = formula::parse_formula_default(text);
  if (!parsed || !mentions_table(*parsed, renames)) return;
  std::string out = !text.empty() && text.front() == '=' ? "=" : "";
  formula::print_formula(out, rename_tables_in(std::move(parsed).value(), renames));
  text = std::move(out);
}

}  // namespace

std::string copy_sheet_name(const model::Workbook& wb, std::string_view source) {
  for (uint64_t n = 2;; ++n) {
    const std::string suffix = " (" + std::to_string(n) + ")";
    // A suffix such as " (2)" takes four characters, so a 31-character source keeps its first 27.
    // The source's own suffix is not stripped: a copy of "Budget (2)" is "Budget (2) (2)".
    const size_t room = suffix.size() > kMaxSheetNameChars ? 0 : kMaxSheetNameChars - suffix.size();
    std::string candidate(leading_chars(source, room));
    candidate += suffix;
    if (!model::sheet_index_by_name(wb, candidate)) return candidate;
  }
}

void make_copied_objects_unique(const model::Workbook& wb, model::Sheet& copy) {
  // One counter runs through the five lists, so no two of these objects in the copy share an id.
  // Starting from 12, two tables and a chart get 12, 13 and 14.
  uint32_t next_id = model::next_object_id(wb);
  auto renumber = [&](auto& list) {
    for (auto& object : list) object.id = next_id++;
  };
  renumber(copy.tables);
  renumber(copy.charts);
  renumber(copy.images);
  renumber(copy.shapes);
  renumber(copy.slicers);

  // The list is completed before a formula is touched, because one formula may mention several of
  // the copy's tables.
  std::vector<TableRename> renames;
  for (model::Table& table : copy.tables) {
    std::string fresh = unique_table_name(wb, copy, table.name);
    renames.push_back({table.name, fresh});
    table.name = std::move(fresh);
  }
  // With no tables on the copy there is nothing to rename, and its formulas may go on using tables
  // of other sheets.
  if (renames.empty()) return;
  rename_tables_in_cells(copy, renames);
  for (model::Table& table : copy.tables)
    for (model::TableColumn& column : table.columns)
      if (column.formula) rename_tables_in_text(*column.formula, renames);
  for (model::Slicer& slicer : copy.slicers)
    if (const std::string* to = renamed_table(renames, slicer.table)) slicer.table = *to;
}

void insert_blank_sheet(model::Workbook& wb, size_t pos, std::string name) {
  pos = std::min(pos, wb.sheets.size());
  wb.sheets.insert(wb.sheets.begin() + std::ptrdiff_t(pos),
                   model::SheetSlot(model::sheet_new(std::move(name))));
  renumber_scopes(wb, [&](size_t s) { return s >= pos ? s + 1 : s; });
}

Outcome<nlohmann::json> run_edit_insert_sheet(Engine& engine, std::optional<size_t> before,
                                              std::string name) {
  return run_edit(
      engine,
      [&](EditContext& ctx) -> Outcome<nlohmann::json> {
        model::Workbook& wb = ctx.workbook;
        const size_t count = wb.sheets.size();
        // With three sheets, the last one active and no `before`, this is min(3, 3), so the new
        // sheet goes at the end.
        const size_t pos = std::min(before ? *before : wb.active_sheet + 1, count);
        insert_blank_sheet(wb, pos, std::move(name));
        wb.active_sheet = pos;
        ctx.selection = selection_at({0, 0});
        mark_sheet_list_change(ctx);
        return nlohmann::json(pos);
      },
      TableSync::Skip);
}

Outcome<nlohmann::json> run_edit_delete_sheet(Engine& engine, size_t index, std::string_view deleted_name,
                                              std::span<const std::string> names_before) {
  return run_edit(
      engine,
      [&](EditContext& ctx) -> Outcome<nlohmann::json> {
        model::Workbook& wb = ctx.workbook;
        // Never empty the list: a workbook always keeps one sheet.
        if (index >= wb.sheets.size() || wb.sheets.size() < 2) return no_such_sheet();
        wb.sheets.erase(wb.sheets.begin() + std::ptrdiff_t(index));

        bool scoped = false;
        for (const model::DefinedName& n : *wb.names) scoped = scoped || n.scope.has_value();
        if (scoped) {
          std::vector<model::DefinedName>& names = wb.names.mut();
          // Names of the deleted sheet must go before the other scopes shift. When sheet 1 is
          // deleted, scope 2 becomes 1, and a removal by index after that would take those names
          // too.
          model::remove_sheet_scoped_names(names, index);
          for (model::DefinedName& n : names)
            if (n.scope && *n.scope > index) *n.scope -= 1;
        }
        // The list has already lost the sheet, so the helper is given the deleted name and the
        // earlier name order.
        delete_sheet_everywhere(wb, deleted_name, names_before);
        renumber_custom_view_sheets(wb, [&](size_t s) -> std::optional<size_t> {
          if (s == index) return std::nullopt;
          return s > index ? s - 1 : s;
        });

        const size_t count = wb.sheets.size();
        // Deleting sheet 0 with 2 active gives 1, which is still the same sheet. Deleting the
        // active sheet keeps the position, so its successor becomes active, unless it was the
        // last: with three sheets, deleting active sheet 2 gives 1.
        if (index < wb.active_sheet || wb.active_sheet >= count)
          wb.active_sheet = std::min(wb.active_sheet == 0 ? 0 : wb.active_sheet - 1, count - 1);
        ctx.selection = selection_at({0, 0});
        mark_sheet_list_change(ctx);
        return nlohmann::json();
      },
      TableSync::Skip);
}

Outcome<nlohmann::json> run_edit_hide_sheet(Engine& engine, size_t index) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Workbook& wb = ctx.workbook;
    model::Sheet* sheet = model::sheet_mut(wb, index);
    if (!sheet) return no_such_sheet();
    // Set before the search below, so that the sheet being hidden is not picked as the visible
    // one.
    sheet->visibility = model::Visibility::Hidden;
    if (wb.active_sheet == index) {
      wb.active_sheet = 0;
      for (size_t i = 0; i < wb.sheets.size(); ++i) {
        if (wb.sheets[i]->visibility == model::Visibility::Visible) {
          wb.active_sheet = i;
          break;
        }
      }
    }
    return nlohmann::json();
  });
}

Outcome<nlohmann::json> run_edit_unhide_sheet(Engine& engine, size_t index) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Sheet* sheet = model::sheet_mut(ctx.workbook, index);
    if (!sheet) return no_such_sheet();
    sheet->visibility = model::Visibility::Visible;
    ctx.workbook.active_sheet = index;
    return nlohmann::json();
  });
}

Outcome<nlohmann::json> run_edit_rename_sheet(Engine& engine, size_t index, std::string new_name) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Sheet* sheet = model::sheet_mut(ctx.workbook, index);
    if (!sheet) return no_such_sheet();
    // `new_name` is copied rather than moved, because the two rewriting calls below still need it.
    const std::string old_name = std::exchange(sheet->name, new_name);
    rename_sheet_everywhere(ctx.workbook, old_name, new_name);
    rename_sheet_in_stores(ctx.workbook, old_name, new_name);
    mark_sheet_list_change(ctx);
    return nlohmann::json();
  });
}

Outcome<nlohmann::json> run_edit_tab_color(Engine& engine, size_t index, std::optional<model::Color> color) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Sheet* sheet = model::sheet_mut(ctx.workbook, index);
    if (!sheet) return no_such_sheet();
    if (color && !color->is_auto())
      sheet->tab_color = *color;
    else
      sheet->tab_color.reset();
    return nlohmann::json();
  });
}

Outcome<nlohmann::json> run_edit_move_sheet(Engine& engine, size_t index, bool copy, size_t to) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Workbook& wb = ctx.workbook;
    const size_t count = wb.sheets.size();
    if (index >= count) return invalid_params_error("sheet.move", "no such sheet");

    if (!copy) {
      // The target is counted after the sheet is taken out, so count - 1 is the last place and the
      // insert then appends.
      const size_t target = std::min(to, count - 1);
      model::SheetSlot moved = std::move(wb.sheets[index]);
      wb.sheets.erase(wb.sheets.begin() + std::ptrdiff_t(index));
      wb.sheets.insert(wb.sheets.begin() + std::ptrdiff_t(target), std::move(moved));
      // Sheets between the old and the new place shift by one. Moving 1 to 3 maps 2 to 1 and 3 to
      // 2; moving 3 to 1 maps 1 to 2 and 2 to 3.
      renumber_scopes(wb, [&](size_t s) {
        if (s == index) return target;
        if (index < s && s <= target) return s - 1;
        if (target <= s && s < index) return s + 1;
        return s;
      });
      wb.active_sheet = target;
      mark_sheet_list_change(ctx);
      return nlohmann::json();
    }

    const model::Sheet& source = *wb.sheets[index];
    model::Sheet duplicate = clone_sheet(source);
    duplicate.name = copy_sheet_name(wb, source.name);
    make_copied_objects_unique(wb, duplicate);

    const size_t target = std::min(to, count);
    // The names to copy are looked up by the old position, so this precedes the renumbering. They
    // join the list after it, because a scope equal to `target` would be pushed on to `target +
    // 1`.
    std::vector<model::DefinedName> scoped =
        structure::copy_sheet_scoped_names(*wb.names, index, target, source.name, duplicate.name);
    renumber_scopes(wb, [&](size_t s) { return s >= target ? s + 1 : s; });
    if (!scoped.empty()) {
      std::vector<model::DefinedName>& names = wb.names.mut();
      for (model::DefinedName& n : scoped) names.push_back(std::move(n));
    }
    wb.sheets.insert(wb.sheets.begin() + std::ptrdiff_t(target), model::SheetSlot(std::move(duplicate)));
    wb.active_sheet = target;
    mark_sheet_list_change(ctx);
    return nlohmann::json();
  });
}

}  // namespace engine
