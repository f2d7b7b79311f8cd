// Refreshing one PivotTable or all of them, giving one a new source, and
// deleting one.

#include <fmt/format.h>

#include "core/ascii_case.h"
#include "engine/cmd/pivot/pivot_commands.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/chart.h"
#include "pivot/reference_texts.h"
#include "pivot/refresh.h"
#include "pivot/source_read.h"

namespace engine {

// Rebuilds, re-sources or removes PivotTables. The commands for a single pivot resolve it to a
// sheet and pivot index first and then work inside `run_edit` on the workbook of the edit context,
// where the indexes are checked again. `pivot_refresh` does the rebuilding for one, for all and
// after a change of source. Changing the source also drops the fields the new source lacks, before
// the refresh. Deleting first detaches the charts bound to the pivot, then clears its report, then
// removes it.
Outcome<std::string> default_pivot_source(const Engine& engine, const nlohmann::json& params);

namespace {

// Keeps the entries whose field the source has; the others' names go to
// `dropped`.
template <typename Entry>
void retain_in_source(std::vector<Entry>& list, const pivot::PivotSource& source,
                      std::vector<std::string>& dropped) {
  // The test also records the name, which has to happen before the entry is erased. Kept entries
  // stay in their order.
  std::erase_if(list, [&](const Entry& entry) {
    if (core::position_ignore_case(source.names, entry.source_col)) return false;
    dropped.push_back(entry.source_col);
    return true;
  });
}

// Removes the axis entries the source lacks, keeping the values' position
// in step when this axis holds them.
void retain_axis_in_source(std::vector<model::PivotField>& axis, bool holds_values,
                           std::optional<uint64_t>& position, const pivot::PivotSource& source,
                           std::vector<std::string>& dropped) {
  // Erasing moves the next entry into slot `i`, so the index advances only past entries that are
  // kept.
  for (size_t i = 0; i < axis.size();) {
    if (core::position_ignore_case(source.names, axis[i].source_col)) {
      ++i;
      continue;
    }
    dropped.push_back(axis[i].source_col);
    axis.erase(axis.begin() + std::ptrdiff_t(i));
    if (holds_values && position) {
      // An entry removed before the values shifts them one place left. With fields A, B, C and
      // position 2, dropping A gives position 1, still just before C.
      if (i < *position) --*position;
      // A position at or past the end no longer points before a field, so it is cleared. With A,
      // B, C and position 2, dropping C leaves two fields, and 2 >= 2 resets it.
      if (*position >= axis.size()) position.reset();
    }
  }
}

}  // namespace

CommandResult cmd_pivot_refresh(Engine& engine, const nlohmann::json& params) {
  Outcome<PivotTarget> target = resolve_pivot_target(engine, params);
  if (!target) return std::move(target).error();
  const bool replace = replace_param(params);
  const PivotTarget at = target.value();
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Workbook& wb = ctx.workbook;
    if (at.sheet >= wb.sheets.size() || at.pivot >= wb.sheets[at.sheet]->pivots.size())
      return failed_error(std::string(pivot::kNoSuchPivot));
    // This read supplies the record count for the result, and an unreadable source ends the
    // command before the refresh starts.
    core::Result<pivot::PivotSource> source =
        pivot::pivot_build_source(wb, wb.sheets[at.sheet]->pivots[at.pivot].source, at.sheet);
    if (!source) return failed_error(source.error());
    pivot::RefreshRefusal why{};
    // On failure `why` carries the kind of refusal next to the error text, and
    // `pivot_refresh_error` builds the command's error from both.
    core::Result<core::RangeRef> rect = pivot::pivot_refresh(wb, at.sheet, at.pivot, replace, &why);
    if (!rect) return pivot_refresh_error(rect.error(), why);
    ctx.structure_changed = true;
    return nlohmann::json{{"range", core::range_ref_text(*rect)}, {"records", source->rows.size()}};
  });
}

// One pivot that fails doesn't stop the rest. Its error and name go into `errors`, and the command
// succeeds even if none could be refreshed, so callers need to look at that list.
CommandResult cmd_refresh_all(Engine& engine, const nlohmann::json& params) {
  const bool replace = replace_param(params);
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Workbook& wb = ctx.workbook;
    nlohmann::json errors = nlohmann::json::array();
    uint64_t refreshed = 0;
    for (size_t s = 0; s < wb.sheets.size(); ++s) {
      for (size_t p = 0; p < wb.sheets[s]->pivots.size(); ++p) {
        core::Result<core::RangeRef> rect = pivot::pivot_refresh(wb, s, p, replace);
        if (rect)
          ++refreshed;
        else
          errors.push_back({{"error", rect.error()}, {"pivot", wb.sheets[s]->pivots[p].name}});
      }
    }
    // If no pivot was refreshed, the structure isn't marked as changed.
    if (refreshed > 0) ctx.structure_changed = true;
    return nlohmann::json{{"errors", std::move(errors)}, {"refreshed", refreshed}};
  });
}

CommandResult cmd_pivot_change_source(Engine& engine, const nlohmann::json& params) {
  // The new source has to be given as text in `source` or `range`; a value of another type counts
  // as missing.
  const bool has_text = params.is_object() && ((params.contains("source") && params["source"].is_string()) ||
                                               (params.contains("range") && params["range"].is_string()));
  if (!has_text) return invalid_params_error("pivot.changeSource", "missing `source`");
  Outcome<std::string> text = default_pivot_source(engine, params);
  if (!text) return std::move(text).error();
  Outcome<PivotTarget> target = resolve_pivot_target(engine, params);
  if (!target) return std::move(target).error();
  const PivotTarget at = target.value();
  const model::Workbook& published = *active_document_or_null(engine)->workbook;
  // The new source is read before the edit begins, so text that can't be read as a source leaves
  // the pivot as it was.
  core::Result<pivot::PivotSource> fresh = pivot::pivot_build_source(published, text.value(), at.sheet);
  if (!fresh) return failed_error(fresh.error());
  const bool replace = replace_param(params);
  const std::string stored = text.value();
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Workbook& wb = ctx.workbook;
    if (at.sheet >= wb.sheets.size() || at.pivot >= wb.sheets[at.sheet]->pivots.size())
      return failed_error(std::string(pivot::kNoSuchPivot));
    // The present source need not read: repairing a broken source is what
    // this command is for.
    model::PivotTable copy = wb.sheets[at.sheet]->pivots[at.pivot];
    copy.source = stored;
    std::vector<std::string> dropped;
    // `values_on_rows` tells which axis holds the values. The two calls pass opposite flags, so
    // the shared position is adjusted for the fields of that axis only.
    retain_axis_in_source(copy.rows, copy.values_on_rows, copy.values_position, *fresh, dropped);
    retain_axis_in_source(copy.columns, !copy.values_on_rows, copy.values_position, *fresh, dropped);
    retain_in_source(copy.values, *fresh, dropped);
    retain_in_source(copy.filters, *fresh, dropped);
    // The changed pivot must be back in the workbook before the refresh, which finds it there by
    // its indexes.
    model::make_sheet_mut(wb.sheets[at.sheet]).pivots[at.pivot] = std::move(copy);
    pivot::RefreshRefusal why{};
    core::Result<core::RangeRef> rect = pivot::pivot_refresh(wb, at.sheet, at.pivot, replace, &why);
    if (!rect) return pivot_refresh_error(rect.error(), why);
    ctx.structure_changed = true;
    // `dropped` lists names in the order rows, columns, values, filters. A field used in two areas
    // appears twice.
    return nlohmann::json{{"dropped", dropped}, {"range", core::range_ref_text(*rect)}, {"source", stored}};
  });
}

CommandResult cmd_pivot_delete(Engine& engine, const nlohmann::json& params) {
  Outcome<PivotTarget> target = resolve_pivot_target(engine, params);
  if (!target) return std::move(target).error();
  const PivotTarget at = target.value();
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Workbook& wb = ctx.workbook;
    if (at.sheet >= wb.sheets.size()) return failed_error("no such sheet");
    // With an index past the end there is nothing to remove, and the command still succeeds.
    if (at.pivot < wb.sheets[at.sheet]->pivots.size()) {
      // Both names are copied because sheets are modified through `make_sheet_mut` while the names
      // are still being compared.
      const std::string sheet_name = wb.sheets[at.sheet]->name;
      const std::string pivot_name = wb.sheets[at.sheet]->pivots[at.pivot].name;
      for (model::SheetSlot& slot : wb.sheets) {
        // Charts on any sheet may be bound to this pivot. Looking through them read-only first
        // means `make_sheet_mut` is called just for sheets that have a match.
        bool bound = false;
        for (const model::Chart& chart : slot->charts)
          bound = bound ||
                  (chart.pivot && pivot::reference_matches_sheet_range(*chart.pivot, sheet_name, pivot_name));
        if (!bound) continue;
        // The charts themselves stay; only their link to the pivot is removed.
        for (model::Chart& chart : model::make_sheet_mut(slot).charts)
          if (chart.pivot && pivot::reference_matches_sheet_range(*chart.pivot, sheet_name, pivot_name))
            chart.pivot.reset();
      }
      // Must come before the erase: the report is found by the pivot's index, which would
      // afterwards belong to the next pivot or to none.
      pivot::clear_pivot_report(wb, at.sheet, at.pivot);
      std::vector<model::PivotTable>& pivots = model::make_sheet_mut(wb.sheets[at.sheet]).pivots;
      // Later pivots of the sheet move down one place: after deleting index 1 of three, the former
      // index 2 is index 1.
      pivots.erase(pivots.begin() + std::ptrdiff_t(at.pivot));
    }
    ctx.structure_changed = true;
    return nlohmann::json::object();
  });
}

}  // namespace engine
