#pragma once

// The hidden defined names the what-if commands keep their state in: the
// scenario store and the Solver model's names.

#include <cstddef>
#include <vector>

#include "model/workbook.h"

namespace whatif {

// Workbook-level names equal to "_qv_scenarios" (case folded); a sheet-level
// name with that text stays.
void remove_scenarios_store(std::vector<model::DefinedName>& names);

// Names scoped to the Solver model's sheet that begin with "solver_" (case
// folded).
void remove_solver_names(std::vector<model::DefinedName>& names, size_t sheet);

}  // namespace whatif
