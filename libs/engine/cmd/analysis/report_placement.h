#pragma once

// Where an analysis report goes (an output cell or a new sheet), the
// refusals that protect existing data, and the one edit that writes it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "analysis/tool_error.h"
#include "analysis/tool_report.h"
#include "core/cell_ref.h"
#include "engine/engine_error.h"
#include "model/workbook.h"

namespace engine {

struct Engine;

inline constexpr uint64_t kMaxReportCells = 4'000'000;

struct ReportPlacement {
  size_t sheet = 0;
  std::optional<std::string> new_sheet;  // set when the report goes to a new sheet
  core::RangeRef rect;                   // the whole report on the target sheet
  std::vector<core::CellRef> occupied;   // cells holding data there, to clear
};

// The tool library's refusal as the command's error.
EngineError tool_engine_error(std::string_view command, const analysis::ToolError& error);

// `output`/`outputTo`/`newSheet`/`overwrite` of the parameters, checked
// against the workbook for a report of the given size.
Outcome<ReportPlacement> place_report(const model::Workbook& wb, const nlohmann::json& params,
                                      std::string_view command, uint64_t rows, uint64_t cols);

// One edit on the active document; a new sheet becomes active afterwards.
// Gives the target sheet's name.
Outcome<nlohmann::json> write_report(Engine& engine, const analysis::ToolReport& report,
                                     const ReportPlacement& placement);

}  // namespace engine
