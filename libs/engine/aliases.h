#pragma once

// Ribbon entries that do what another command does: some run that command
// again through command execution (which then records its own nested journal
// entry and version change before the alias records its own), some give a
// fixed answer.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

// chart.changeType: chart.set with the same parameters.
CommandResult cmd_chart_change_type(Engine& engine, const nlohmann::json& params);
// table.removeDuplicates: data.removeDuplicates with the same parameters.
CommandResult cmd_table_remove_duplicates(Engine& engine, const nlohmann::json& params);
// formulas.financial, .logical, .text, .dateTime, .lookupReference,
// .mathTrig: formulas.functions with a fixed category.
CommandResult cmd_formulas_financial(Engine& engine, const nlohmann::json& params);
CommandResult cmd_formulas_logical(Engine& engine, const nlohmann::json& params);
CommandResult cmd_formulas_text(Engine& engine, const nlohmann::json& params);
CommandResult cmd_formulas_date_time(Engine& engine, const nlohmann::json& params);
CommandResult cmd_formulas_lookup_reference(Engine& engine, const nlohmann::json& params);
CommandResult cmd_formulas_math_trig(Engine& engine, const nlohmann::json& params);
// formulas.moreFunctions: the "category" text given, else "Statistical".
CommandResult cmd_formulas_more_functions(Engine& engine, const nlohmann::json& params);
// view.arrangeAll and pageLayout.themeEffects: null, nothing changes.
CommandResult cmd_no_op(Engine& engine, const nlohmann::json& params);
// home.addIns: {"addIns": [], "hint": ...}.
CommandResult cmd_home_add_ins(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kChartChangeType;
extern const CommandDef kTableRemoveDuplicates;
extern const CommandDef kFormulasFinancial;
extern const CommandDef kFormulasLogical;
extern const CommandDef kFormulasText;
extern const CommandDef kFormulasDateTime;
extern const CommandDef kFormulasLookupReference;
extern const CommandDef kFormulasMathTrig;
extern const CommandDef kFormulasMoreFunctions;
extern const CommandDef kViewArrangeAll;
extern const CommandDef kPageLayoutThemeEffects;
extern const CommandDef kHomeAddIns;
}  // namespace commands

}  // namespace engine
