/*
 * Runs a command's change on a clone of the workbook and puts the clone in the document's place
 * once the checks have passed. An EditContext carries the state from step to step: the changed
 * cells, the moves, the rows to refit and whether the structure changed. The order matters,
 * because the checks compare the old workbook with the clone, and recalculation writes to the
 * document's own calculation state, so it has to follow the last refusal.
 */
#include "engine/transaction.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "autofit/row_autofit.h"
#include "calc/calc_state.h"
#include "calc/calc_stop.h"
#include "calc/eval_formula.h"
#include "calc/recalc.h"
#include "engine/edit_in_view.h"
#include "engine/engine.h"
#include "engine/transaction_profile.h"
#include "model/workbook_copy.h"
#include "tables/table_names.h"

namespace engine {

namespace {

void recalculate(EditContext& ctx, calc::CalcState& state) {
  // The person may stop a long one: the edit stands, the cells keep their values.
  const calc::StoppableCalc stoppable;
  // Dependencies indexed for the old layout no longer hold after a structural change, so the index
  // is rebuilt before everything is recalculated. Other edits start from the list of changed
  // cells.
  if (ctx.structure_changed) {
    calc::rebuild_dependency_index(state, ctx.workbook, calc::RebuiltPrograms::Compile);
    calc::recalc_all(state, ctx.workbook);
    return;
  }
  calc::recalc_changed(state, ctx.workbook, ctx.changed, ctx.recalc_whatever_the_mode);
}

// A formula's result as its cell would show it: an array by its first
// value, an empty result as 0.
core::Value header_formula_result(const model::Workbook& wb, const model::CellKey& at,
                                  const formula::Expr& tree) {
  core::Value value = calc::eval_formula_at(wb, at.sheet, at.row, at.col, tree);
  if (value.is_array()) {
    const core::Array& array = value.as_array();
    value = array.data.empty() ? core::Value() : array.data.front();
  }
  // Tested after the array is unwrapped, so an array with no values, or with an empty first one,
  // also gives 0.
  if (value.is_empty()) return core::Value::number(0);
  return value;
}

void refit_rows(EditContext& ctx) {
  if (ctx.changed.size() <= kMaxChangedCellsToRefit) {
    ctx.rows_to_refit.reserve(ctx.rows_to_refit.size() + ctx.changed.size());
    for (const model::CellKey& k : ctx.changed) ctx.rows_to_refit.push_back({k.sheet, k.row});
  }
  // Sorting brings equal rows together, as dedup_sheet_rows needs. Ten changed cells in one row
  // then cost a single autofit.
  std::sort(ctx.rows_to_refit.begin(), ctx.rows_to_refit.end());
  dedup_sheet_rows(ctx.rows_to_refit);
  for (const SheetRow& r : ctx.rows_to_refit) autofit::autofit_row_height(ctx.workbook, r.sheet, r.row);
}

}  // namespace

// std::unique drops only equal neighbours, so the caller must sort first: rows 3, 5, 3 would keep
// both 3s.
void dedup_sheet_rows(std::vector<SheetRow>& rows) {
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
}

Outcome<nlohmann::json> run_edit(EditTarget target, EditChange change, TableSync tables) {
  if (!target.workbook) return no_workbook_error();
  const TransactionClock clock;  // reads TESSARY_PROFILE anew for every transaction

  // The change works on this copy and on the cloned workbook, so an early return below discards
  // both and leaves the target as it was.
  Selection working_selection = target.selection;
  EditContext ctx{clone_workbook(*target.workbook), {}, {}, working_selection};

  Outcome<nlohmann::json> result = change(ctx);
  if (!result) return result;

  // Runs before the checks, so that what the sync does to the clone is compared and recalculated
  // along with the command's own change.
  if (tables == TableSync::Run) {
    tables::HeaderSync sync{ctx.workbook, ctx.changed, ctx.structure_changed, header_formula_result};
    tables::sync_table_columns(sync);
    // The flag is read again below, where it turns off the array check and selects the full
    // recalculation.
    ctx.structure_changed = sync.structure_changed;
  }
  if (!ctx.skip_protection_check) {
    if (auto refusal = check_protected_cells(*target.workbook, ctx.workbook, target.unlocked_ranges))
      return std::move(*refusal);
  }
  if (target.edited) {
    if (auto refusal = check_cell_being_edited(*target.edited, *target.workbook, ctx.workbook))
      return std::move(*refusal);
    if (auto refusal = check_edited_cell_stays(*target.edited, *target.workbook, ctx.moved))
      return std::move(*refusal);
  }
  if (target.open) {
    if (auto refusal = check_cells_under_open_stay(*target.open, target.workbook->active_sheet, ctx.moved))
      return std::move(*refusal);
  }
  if (!ctx.structure_changed) {
    if (auto refusal = check_array_edits(target.workbook->sheets, ctx.workbook.sheets))
      return std::move(*refusal);
  }

  if (clock.on())
    std::fprintf(stderr, "commit: edit %s, %zu changed\n", clock.elapsed_text().c_str(), ctx.changed.size());
  // No step from here on returns an error, since target.calc has no copy to go back to.
  recalculate(ctx, target.calc);
  if (clock.on()) std::fprintf(stderr, "commit: + recalc %s\n", clock.elapsed_text().c_str());
  // Follows recalculation so that the heights are fitted to the new results.
  refit_rows(ctx);
  if (clock.on()) std::fprintf(stderr, "commit: + rows %s\n", clock.elapsed_text().c_str());

  // Only the workbook is moved out of ctx, so ctx.moved can still be read below.
  target.workbook = std::make_shared<const model::Workbook>(std::move(ctx.workbook));
  target.selection = std::move(working_selection);
  if (target.moved) target.moved->insert(target.moved->end(), ctx.moved.begin(), ctx.moved.end());
  return result;
}

Outcome<nlohmann::json> run_edit(Engine& engine, EditChange change, TableSync tables) {
  if (!engine.has_active_document()) return no_workbook_error();
  Document& doc = engine.documents[engine.active];
  const std::optional<CellBeingEdited>& edited = engine.cell_being_edited;
  // A cell being typed into in another document is passed as null, which skips its two checks.
  return run_edit(EditTarget{doc.workbook, doc.selection, doc.unlocked_ranges, doc.calc,
                             edited && edited->document == doc.id ? &*edited : nullptr,
                             open_over_sheet(engine), &doc.moved_by_command},
                  change, tables);
}

}  // namespace engine
