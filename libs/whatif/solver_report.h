#pragma once

// The contents of the Solver's Answer and Limits report sheets: plain values
// with bold headings, computed on scratch copies of a document, never
// written into it. The caller inserts them as new sheets.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calc_state.h"
#include "core/value.h"
#include "model/workbook.h"
#include "whatif/solver_model.h"
#include "whatif/whatif_error.h"
#include "whatif/whatif_trial.h"

namespace whatif {

struct ReportCellWrite {
  uint32_t row = 0;
  uint32_t col = 0;
  core::Value value;
  bool bold = false;
};

struct SolverReportContent {
  SolverReportKind kind = SolverReportKind::Answer;
  std::string name;
  std::vector<ReportCellWrite> cells;
};

struct SolverReportRequest {
  std::vector<SolverReportKind> kinds;
  std::vector<double> original;  // one per variable, before solving
  std::vector<double> solution;  // one per variable
  std::string result_line;
  SolverModel model;
  SolverBounds bounds;
  uint64_t max_evaluations = 20'000;
};

// Widths of columns A to H on every report sheet.
inline constexpr float kSolverReportColumnSizes[8] = {14, 110, 140, 120, 120, 120, 120, 120};

// "Answer Report {n}" or "Limits Report {n}", or none when an existing sheet
// (ignoring ASCII case) or a report named earlier in this run has it.
std::optional<std::string> solver_report_sheet_name(const model::Workbook& workbook,
                                                    std::span<const std::string> chosen,
                                                    SolverReportKind kind, uint32_t n);

// The listed cells of the model's sheet with the variables set to `point`:
// empty 0, a number itself, a boolean 0 or 1, anything else NaN.
std::vector<double> solver_values_at_point(WhatIfScratch& scratch, const SolverModel& model,
                                           std::span<const double> point,
                                           std::span<const core::CellRef> cells);

// Why the requested reports can't be written, checked before anything is
// computed: protected structure, the model's sheet gone (NoWorkbook), a
// Limits report the model rules out, no free name. Nothing when they can.
std::optional<WhatIfError> solver_report_refusal(const model::Workbook& workbook,
                                                 const SolverReportRequest& request);

// Every requested report with its name, in request order, or why none can
// be written (solver_report_refusal).
WhatIfResult<std::vector<SolverReportContent>> build_solver_reports(const calc::CalcState& calc,
                                                                    const model::Workbook& workbook,
                                                                    const SolverReportRequest& request);

}  // namespace whatif
