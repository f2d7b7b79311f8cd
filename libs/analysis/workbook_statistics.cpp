/*
 * Builds two JSON summaries of a workbook without changing it: totals for the active sheet and the
 * whole book, and a list of accessibility findings. The active sheet's cells are walked one by one
 * to tell values from formulas, while the workbook totals just add up container sizes. Findings
 * come out in sheet order, pictures first within a sheet.
 */
#include "analysis/workbook_statistics.h"

#include <nlohmann/json.hpp>

#include "model/cell_walk.h"
#include "model/chart.h"
#include "model/comments.h"
#include "model/drawing.h"
#include "model/sheet_cells.h"
#include "model/table.h"

namespace analysis {
namespace {

struct SheetCounts {
  uint64_t with_data = 0;
  uint64_t formulas = 0;
};

SheetCounts count_cells(const model::Sheet& sheet) {
  SheetCounts counts;
  for (model::CellCursor cursor(sheet.cells, core::range_full_sheet()); !cursor.done(); cursor.advance()) {
    // The two counts are independent: a formula cell with a non-empty value adds to both, and one
    // whose value is empty adds to formulas only.
    if (!cursor.value().is_empty()) ++counts.with_data;
    if (cursor.has_formula()) ++counts.formulas;
  }
  return counts;
}

}  // namespace

nlohmann::json workbook_statistics(const model::Workbook& wb) {
  nlohmann::json sheet_stats = nullptr;
  // An active index past the last sheet, as in a workbook with no sheets, leaves "sheet" null
  // instead of reading out of bounds.
  if (wb.active_sheet < wb.sheets.size()) {
    const model::Sheet& sheet = *wb.sheets[wb.active_sheet];
    const SheetCounts counts = count_cells(sheet);
    const std::optional<core::RangeRef> used = model::used_range(sheet);
    // endOfSheet is the last corner of the used range as a cell reference, or null when the sheet
    // has no used range.
    sheet_stats = {{"name", sheet.name},
                   {"endOfSheet", used ? nlohmann::json(core::cell_ref_text(used->end)) : nlohmann::json()},
                   {"cellsWithData", counts.with_data},
                   {"tables", sheet.tables.size()},
                   {"formulas", counts.formulas},
                   {"charts", sheet.charts.size()},
                   {"comments", sheet.comments.size()}};
  }
  uint64_t cells = 0, tables = 0, charts = 0;
  for (const model::SheetSlot& slot : wb.sheets) {
    cells += slot->cells.len();
    tables += slot->tables.size();
    charts += slot->charts.size();
  }
  return {{"sheet", std::move(sheet_stats)},
          {"workbook",
           {{"sheets", wb.sheets.size()},
            {"cellsWithData", cells},
            {"tables", tables},
            {"charts", charts},
            {"names", wb.names->size()}}}};
}

nlohmann::json accessibility_issues(const model::Workbook& wb) {
  nlohmann::json issues = nlohmann::json::array();
  for (const model::SheetSlot& slot : wb.sheets) {
    const model::Sheet& sheet = *slot;
    for (const model::Image& image : sheet.images) {
      if (image.alt.empty())
        issues.push_back({{"sheet", sheet.name},
                          {"issue", "Missing alternative text"},
                          {"object", "Picture " + std::to_string(image.id)}});
    }
    // One entry covers the whole sheet, with the number of merged ranges in "count".
    if (!sheet.merges.empty())
      issues.push_back({{"sheet", sheet.name}, {"issue", "Merged cells"}, {"count", sheet.merges.size()}});
    if (sheet.name.size() >= 5 && sheet.name.starts_with("Sheet"))
      issues.push_back({{"sheet", sheet.name}, {"issue", "Default sheet name"}});
  }
  return issues;
}

}  // namespace analysis
