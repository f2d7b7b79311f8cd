/*
 * Turns a finished report request into new sheets and keeps the document's list of selections in
 * step with them. The contents are built first, so a refusal there returns before anything is
 * inserted. All the sheets then go in through one edit, and the selections follow in a separate
 * step because they belong to the document and not to its workbook. Both steps compute the same
 * positions from the model's sheet index.
 */
#include "engine/cmd/solver/solver_report_sheets.h"

#include <algorithm>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/cmd/edit/selection_ops.h"
#include "engine/cmd/format/style_edits.h"
#include "engine/cmd/sheet/sheet_transactions.h"
#include "engine/cmd/whatif/whatif_errors.h"
#include "engine/engine.h"
#include "engine/transaction.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"

namespace engine {
namespace {

// Inserts the reports before the model's sheet; names scoped to that sheet
// or later ones, and the active sheet, keep pointing at the same sheets.
Outcome<nlohmann::json> run_edit_solver_result(Engine& engine, size_t model_sheet,
                                               std::span<const whatif::SolverReportContent> reports) {
  return run_edit(
      engine,
      [&](EditContext& ctx) -> Outcome<nlohmann::json> {
        model::Workbook& wb = ctx.workbook;
        // Made once and shared by all the reports. Style 0 is its base and also the style of the
        // cells that are not bold.
        const uint32_t bold = style_with_bold(wb.styles.mut(), 0);
        // Remembered before the insertions, so that the shift below starts from the old index.
        const size_t active = wb.active_sheet;
        for (size_t k = 0; k < reports.size(); ++k) {
          // Adding k keeps the request order: with the model on sheet 2, two reports go to 2 and 3
          // and the model's sheet ends up at 4.
          const size_t pos = std::min(model_sheet + k, wb.sheets.size());
          insert_blank_sheet(wb, pos, reports[k].name);
          model::Sheet& sheet = model::make_sheet_mut(wb.sheets[pos]);
          for (const whatif::ReportCellWrite& write : reports[k].cells)
            model::sheet_set_cell(sheet, write.row, write.col,
                                  model::Cell{write.value, nullptr, write.bold ? bold : 0u});
          model::LineMap& cols = sheet.cols.mut();
          for (uint32_t col = 0; col < std::size(whatif::kSolverReportColumnSizes); ++col)
            cols.entry(col).size = whatif::kSolverReportColumnSizes[col];
        }
        // A sheet before the model's keeps its index. One at or after it has moved right by the
        // number of reports, so with the model on sheet 2 an active sheet 3 becomes 5.
        if (active >= model_sheet) wb.active_sheet = active + reports.size();
        ctx.structure_changed = true;
        return nlohmann::json(nullptr);
      },
      TableSync::Skip);
}

}  // namespace

Outcome<std::vector<std::string>> write_solver_reports(Engine& engine,
                                                       const whatif::SolverReportRequest& request) {
  std::vector<std::string> names;
  if (request.kinds.empty()) return names;
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  whatif::WhatIfResult<std::vector<whatif::SolverReportContent>> built =
      whatif::build_solver_reports(doc.value()->calc, *doc.value()->workbook, request);
  if (auto* error = std::get_if<whatif::WhatIfError>(&built))
    return whatif_engine_error(*error, "data.solver");
  const auto& reports = std::get<std::vector<whatif::SolverReportContent>>(built);

  Outcome<nlohmann::json> edit = run_edit_solver_result(engine, request.model.sheet, reports);
  if (!edit) return std::move(edit).error();
  // Looked up again because the edit ran in between, so nothing depends on the earlier pointer.
  doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  std::vector<Selection>& saved = doc.value()->sheet_selections;
  // Each new sheet gets a selection at the position where it was inserted; otherwise the sheets
  // behind it would be paired with their neighbours' selections. The position is held to the end
  // of the list in case that is shorter.
  for (size_t k = 0; k < reports.size(); ++k) {
    const size_t pos = std::min(request.model.sheet + k, saved.size());
    saved.insert(saved.begin() + std::ptrdiff_t(pos), selection_at_a1());
  }
  names.reserve(reports.size());
  for (const whatif::SolverReportContent& report : reports) names.push_back(report.name);
  return names;
}

}  // namespace engine
