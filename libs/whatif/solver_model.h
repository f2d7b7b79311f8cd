#pragma once

// A Solver problem as the parameters of the Solver command describe it, with
// every check, and the bounds and cell constraints the methods take.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "model/workbook.h"
#include "solver/evolutionary.h"
#include "solver/solve_types.h"
#include "whatif/whatif_error.h"

namespace whatif {

enum class ConstraintKind : uint8_t { LessEqual, Equal, GreaterEqual, Integer, Binary };

struct SolverConstraint {
  std::vector<core::CellRef> lhs_cells;
  std::string lhs_text;
  ConstraintKind kind = ConstraintKind::LessEqual;
  std::variant<std::monostate, double, std::vector<core::CellRef>> rhs;
  std::string rhs_text;
};

struct SolverModel {
  solver::Goal goal = solver::Goal::Max;
  double target = 0;
  size_t sheet = 0;
  core::CellRef objective;
  std::string variables_text;
  std::vector<core::CellRef> variables;
  std::vector<SolverConstraint> constraints;
  bool non_negative = true;
  solver::Method method = solver::Method::GrgNonlinear;
  solver::EvolutionaryOptions options;
};

inline constexpr size_t kMaxSolverVariables = 200;
inline constexpr size_t kMaxSolverConstraints = 1000;

// Cells of a comma-separated reference list, all on one sheet.
struct SolverRefs {
  std::vector<core::CellRef> cells;
  size_t sheet = 0;
};
WhatIfResult<SolverRefs> parse_solver_refs(const model::Workbook& workbook, std::string_view text,
                                           size_t default_sheet, size_t limit);

std::optional<ConstraintKind> parse_relation(std::string_view text);
WhatIfResult<SolverConstraint> parse_solver_constraint(const model::Workbook& workbook, size_t default_sheet,
                                                       const nlohmann::json& entry);
std::vector<std::string> format_solver_constraints(const std::vector<SolverConstraint>& constraints);

// `params` laid over nothing: keys are read only from an object.
WhatIfResult<SolverModel> parse_solver_model(const model::Workbook& workbook, size_t active_sheet,
                                             const nlohmann::json& params);
solver::EvolutionaryOptions parse_solver_options(const nlohmann::json& params);

// A text trimmed and read as a finite number in the fixed English form.
std::optional<double> fixed_form_number(std::string_view text);
// The shortest decimal text that reads back as the same number, never in
// exponent form.
std::string decimal_text(double value);

struct SolverCellConstraint {
  core::CellRef lhs;
  double rhs_value = 0;
  bool rhs_is_cell = false;
  core::CellRef rhs_cell;
  solver::Relation relation = solver::Relation::LessEqual;
};

struct SolverBounds {
  std::vector<double> lower;
  std::vector<double> upper;
  std::vector<uint8_t> integer;
  std::vector<SolverCellConstraint> cell_constraints;
};
SolverBounds solver_bounds(const SolverModel& model);

nlohmann::json solver_model_json(const model::Workbook& workbook, const SolverModel& model);

enum class SolverReportKind : uint8_t { Answer, Limits };
// None when `reports` is absent.
WhatIfResult<std::optional<std::vector<SolverReportKind>>> parse_solver_reports(std::string_view command,
                                                                                const nlohmann::json& params);

}  // namespace whatif
