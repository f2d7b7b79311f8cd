/*
 * Erases the what-if state names from the caller's list in place: one function delegates the
 * match, the other tests sheet scope and name prefix itself.
 */
#include "whatif/stored_names.h"

#include <algorithm>

#include "core/ascii.h"
#include "model/list_pruning.h"

namespace whatif {

void remove_scenarios_store(std::vector<model::DefinedName>& names) {
  model::remove_names_named(names, model::kScenariosStoreName);
}

void remove_solver_names(std::vector<model::DefinedName>& names, size_t sheet) {
  std::erase_if(names, [sheet](const model::DefinedName& n) {
    return n.scope == sheet && core::ascii_istarts_with(n.name, model::kSolverNamePrefix);
  });
}

}  // namespace whatif
