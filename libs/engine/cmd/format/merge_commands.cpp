/*
 * Merges and unmerges cell ranges on one sheet. The four commands share one handler, which
 * resolves the sheet and ranges, settles which kind of merge applies and makes its refusals before
 * opening a transaction. Inside it, the body rebuilds the sheet's merge list through an index of
 * areas, empties covered cells and records what changed. Centring follows in the same transaction,
 * once merging has succeeded.
 */
#include "engine/cmd/format/merge_commands.h"

#include <algorithm>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/cmd/cells/format_transaction.h"
#include "engine/cmd/format/format_params.h"
#include "engine/cmd/format/merge_area_index.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "model/table.h"

namespace engine {
namespace {

// Range ends are inclusive, so two areas that share a single cell overlap.
bool areas_overlap(const core::RangeRef& a, const core::RangeRef& b) {
  return a.start.row <= b.end.row && b.start.row <= a.end.row && a.start.col <= b.end.col &&
         b.start.col <= a.end.col;
}

// Empties every stored cell of `area` but its top-left one, keeping styles.
void empty_covered_cells(EditContext& ctx, model::Sheet& sheet, size_t sheet_index,
                         const core::RangeRef& area) {
  // The cells are listed before any is written, because writing changes the same storage the walk
  // reads. Only stored cells are visited, so blank cells get no record.
  std::vector<core::CellRef> covered;
  for (const model::CellEntry& e : model::cells_in_range(sheet.cells, area)) {
    if (e.row == area.start.row && e.col == area.start.col) continue;
    covered.push_back({e.row, e.col});
  }
  for (const core::CellRef& c : covered) {
    // The style is read just before the cell is replaced and put into the new one, so fills and
    // borders of covered cells survive.
    const uint32_t style = model::cell_style_index(sheet, c.row, c.col);
    model::sheet_set_cell(sheet, c.row, c.col, model::Cell{core::Value(), nullptr, style});
    ctx.record_changed(sheet_index, c.row, c.col);
  }
}

// Merge & Center on ranges that are all merged areas already unmerges them.
bool only_merged_areas(const model::Workbook& wb, size_t sheet_index,
                       const std::vector<core::RangeRef>& ranges) {
  const model::Sheet* sheet = model::sheet_at(wb, sheet_index);
  if (!sheet) return false;
  // With no ranges the answer is yes, which turns Merge & Center into an unmerge that has nothing
  // to do.
  if (ranges.empty()) return true;
  if (sheet->merges.empty()) return false;
  // Each range must equal a merged area exactly. With A1:B1 merged, choosing A1:B1 unmerges it,
  // while choosing A1:D1 merges the wider range.
  return std::all_of(ranges.begin(), ranges.end(), [&](const core::RangeRef& r) {
    return std::find(sheet->merges.begin(), sheet->merges.end(), r) != sheet->merges.end();
  });
}

// Whether merging `ranges` by `kind` would add a merged area over a table's
// cells. A table holds one value a cell under its column names: a merge
// there would rename a column after the cells it covers.
bool merges_into_table(const model::Workbook& wb, size_t sheet_index, std::span<const core::RangeRef> ranges,
                       MergeKind kind) {
  const model::Sheet* sheet = model::sheet_at(wb, sheet_index);
  if (!sheet || sheet->tables.empty() || kind == MergeKind::Unmerge) return false;
  return std::ranges::any_of(ranges, [&](const core::RangeRef& r) {
    // Mirrors the size tests in `merge_ranges`, and the two must stay in agreement. A range of
    // five rows by one column adds nothing across, but does add an area for the other merging
    // kinds.
    const bool adds = kind == MergeKind::Across ? r.cols() >= 2 : r.rows() * r.cols() >= 2;
    return adds && std::ranges::any_of(sheet->tables,
                                       [&](const model::Table& t) { return areas_overlap(r, t.range); });
  });
}

CommandResult merge_command(Engine& engine, const nlohmann::json& params, MergeKind kind) {
  auto sheet = resolve_sheet_param(engine, params);
  if (!sheet) return std::move(sheet).error();
  auto ranges = resolve_ranges(engine, params);
  if (!ranges) return std::move(ranges).error();
  const Document* doc = active_document_or_null(engine);
  if (!doc) return no_workbook_error();
  const size_t sheet_index = sheet.value();
  const std::vector<core::RangeRef>& targets = ranges.value();

  // The kind is settled before the table check and the transaction, both of which depend on it.
  // Once switched to unmerging, the command needs no permission to format, can't be refused
  // because of a table, and skips the centring.
  if (kind == MergeKind::Center) {
    if (only_merged_areas(*doc->workbook, sheet_index, targets)) {
      kind = MergeKind::Unmerge;
    } else if (auto refusal = format_cells_gate(*doc->workbook, sheet_index)) {
      // Checked before anything changes: a refused centring merges nothing.
      return std::move(*refusal);
    }
  }
  if (merges_into_table(*doc->workbook, sheet_index, targets, kind))
    return failed_error(std::string(kTableMergeMessage));
  auto merged = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    auto done = merge_ranges(ctx, sheet_index, targets, kind);
    // A failed merge is returned as it is, and the other kinds end here with nothing to centre.
    if (!done || kind != MergeKind::Center) return done;
    return format_cells(ctx, sheet_index, targets,
                        [](model::Style& s) { s.align.h = model::HAlign::Center; });
  });
  if (!merged) return std::move(merged).error();
  // The value from the transaction is dropped, so all four commands answer null on success.
  return nlohmann::json();
}

}  // namespace

Outcome<nlohmann::json> merge_ranges(EditContext& ctx, size_t sheet_index,
                                     std::span<const core::RangeRef> ranges, MergeKind kind) {
  if (sheet_index >= ctx.workbook.sheets.size()) return failed_error("no such sheet");
  model::Sheet& sheet = model::make_sheet_mut(ctx.workbook.sheets[sheet_index]);
  // The index starts from the sheet's present merges and stands in for them during the loop;
  // `sheet.merges` stays out of date until it is written back below.
  MergeAreaIndex index(sheet.merges);
  std::vector<core::RangeRef> touched;
  touched.reserve(ranges.size() * 2);

  for (const core::RangeRef& range : ranges) {
    // Holds the requested ranges and also the whole of each removed area, which may reach beyond
    // the range that removed it.
    touched.push_back(range);
    // This also takes areas added earlier in the same call. Merging A1:B2 and then B2:C3 leaves
    // only B2:C3, though the cells covered by the first have been emptied by then.
    index.take_overlapping(range, touched);
    switch (kind) {
      case MergeKind::Unmerge:
        break;
      case MergeKind::Across:
        // A single column has nothing to merge across, but the areas it overlapped are already
        // gone.
        if (range.cols() < 2) break;
        // The exit test comes after the work, so the last row is merged before the loop ends and
        // `row` never moves past it.
        for (uint32_t row = range.start.row;; ++row) {
          const core::RangeRef line{{row, range.start.col}, {row, range.end.col}};
          index.add(line);
          empty_covered_cells(ctx, sheet, sheet_index, line);
          if (row == range.end.row) break;
        }
        break;
      case MergeKind::Cells:
      case MergeKind::Center:
        // One cell can't form a merged area, so such a range only removes those it overlaps.
        if (range.rows() * range.cols() < 2) break;
        index.add(range);
        if (range.rows() * range.cols() <= kMaxMergeCellsToEmpty)
          empty_covered_cells(ctx, sheet, sheet_index, range);
        break;
    }
  }
  // Written once for all ranges, even when the list comes out the same.
  sheet.merges = index.areas();

  // An anchor may lie outside the touched areas while its spill reaches into one: with a spill
  // over A1:A5 and a merge of A3:B3, A1 is recorded.
  for (const auto& [anchor, spill] : *sheet.spill_anchors) {
    if (std::any_of(touched.begin(), touched.end(),
                    [&](const core::RangeRef& t) { return areas_overlap(spill, t); }))
      ctx.record_changed(sheet_index, anchor.row, anchor.col);
  }
  // Runs after the emptying, and goes over removed areas too. A cell in two touched areas is
  // recorded twice.
  for (const core::RangeRef& area : touched) {
    for (const model::CellEntry& e : model::cells_in_range(sheet.cells, area))
      ctx.record_changed(sheet_index, e.row, e.col);
  }
  return nlohmann::json();
}

CommandResult cmd_merge_center(Engine& engine, const nlohmann::json& params) {
  return merge_command(engine, params, MergeKind::Center);
}
CommandResult cmd_merge_across(Engine& engine, const nlohmann::json& params) {
  return merge_command(engine, params, MergeKind::Across);
}
CommandResult cmd_merge_cells(Engine& engine, const nlohmann::json& params) {
  return merge_command(engine, params, MergeKind::Cells);
}
CommandResult cmd_unmerge_cells(Engine& engine, const nlohmann::json& params) {
  return merge_command(engine, params, MergeKind::Unmerge);
}

namespace commands {

// Shared by all four commands. Nothing is required here, so a command may be run without
// parameters.
constexpr ParamDef kHomeMergeCenterParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
};
const CommandDef kHomeMergeCenter = {
    .id = "home.mergeCenter",
    .label = "Merge & Center",
    .ribbon = {"Home", "Alignment"},
    .doc = R"~({range?})~",
    .params = kHomeMergeCenterParams,
    .journal = true,
    .undo = true,
    .handler = cmd_merge_center,
};

const CommandDef kHomeMergeAcross = {
    .id = "home.mergeAcross",
    .label = "Merge Across",
    .ribbon = {"Home", "Alignment"},
    .doc = R"~({range?})~",
    .params = kHomeMergeCenterParams,
    .journal = true,
    .undo = true,
    .handler = cmd_merge_across,
};

const CommandDef kHomeMergeCells = {
    .id = "home.mergeCells",
    .label = "Merge Cells",
    .ribbon = {"Home", "Alignment"},
    .doc = R"~({range?})~",
    .params = kHomeMergeCenterParams,
    .journal = true,
    .undo = true,
    .handler = cmd_merge_cells,
};

const CommandDef kHomeUnmergeCells = {
    .id = "home.unmergeCells",
    .label = "Unmerge Cells",
    .ribbon = {"Home", "Alignment"},
    .doc = R"~({range?})~",
    .params = kHomeMergeCenterParams,
    .journal = true,
    .undo = true,
    .handler = cmd_unmerge_cells,
};

}  // namespace commands

}  // namespace engine
