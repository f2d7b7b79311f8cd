#pragma once

// Inserting the Solver's report sheets into the active document.

#include <string>
#include <vector>

#include "engine/engine_error.h"
#include "whatif/solver_report.h"

namespace engine {

struct Engine;

// Builds the requested reports and inserts them, in request order, directly
// before the model's sheet in one edit; gives their names. No kinds: nothing
// changes and the list is empty. A failure inserts none of them.
Outcome<std::vector<std::string>> write_solver_reports(Engine& engine,
                                                       const whatif::SolverReportRequest& request);

}  // namespace engine
