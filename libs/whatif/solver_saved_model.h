#pragma once

// The last Solver model run on a sheet, kept in hidden names scoped to the
// sheet ("solver_opt", "solver_adj", ...), so it travels with the file.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "model/workbook.h"
#include "whatif/solver_model.h"

namespace whatif {

// Replaces the sheet's "solver_" names with the model's; a model whose sheet
// is gone writes nothing.
void save_solver_model(model::Workbook& workbook, const SolverModel& model);

// The saved model as Solver command parameters, or none when the sheet has
// no objective saved. Never fails: a damaged name takes its default, and a
// constraint without a left side or with a relation code outside 1 to 5 is
// left out; `first_unreadable`, when given, receives the number (from 1) of
// the first such constraint, so a caller about to solve can refuse instead.
std::optional<nlohmann::json> load_solver_model(std::span<const model::DefinedName> names, size_t sheet,
                                                std::optional<size_t>* first_unreadable = nullptr);

// The formula of the first name of that name scoped to the sheet or the
// whole workbook, trimmed, leading "=" removed.
std::optional<std::string> find_solver_name(std::span<const model::DefinedName> names, size_t sheet,
                                            std::string_view name);

}  // namespace whatif
