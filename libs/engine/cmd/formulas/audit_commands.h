#pragma once

// The Formula Auditing and Calculation commands: tracing, error checking,
// step-by-step evaluation, recalculation, calculation options and the
// formula view.

#include <cstddef>
#include <optional>
#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"
#include "engine/engine_error.h"
#include "model/workbook.h"

namespace engine {

struct Engine;

inline constexpr std::string_view kNoFormulaMessage = "The cell has no formula.";

// Sets the mode when given and the iteration settings from "iterative",
// "maxIterations" (whole, 0..: kept within 1..32767) and "maxChange" (its
// absolute value); recalculates everything when automatic was asked for, or
// when an iteration setting changed outside manual mode. Returns the settings.
Outcome<nlohmann::json> run_edit_calc_options(Engine& engine, std::optional<model::CalcMode> mode,
                                              const nlohmann::json& params);
// Returns {"on"}.
Outcome<nlohmann::json> run_edit_show_formulas(Engine& engine, size_t sheet, bool on);

namespace commands {
extern const CommandDef kFormulasTracePrecedents;
extern const CommandDef kFormulasTraceDependents;
extern const CommandDef kFormulasRemoveArrows;
extern const CommandDef kFormulasShowFormulas;
extern const CommandDef kFormulasErrorChecking;
extern const CommandDef kFormulasEvaluateFormula;
extern const CommandDef kFormulasCalculateNow;
extern const CommandDef kFormulasCalculateSheet;
extern const CommandDef kFormulasCalculationOptions;
}  // namespace commands

}  // namespace engine
