/*
 * Defines the what-if commands as constant data: each CommandDef joins an id, display texts, a
 * parameter table, recording flags and a handler declared in the header. No search or calculation
 * happens here; the handlers do the work. Fields a definition leaves out take the CommandDef
 * defaults, so these commands get the strict parameter check, need an open workbook and declare no
 * view change. The params spans point at the arrays beside them, which therefore need to live as
 * long as the definitions.
 */
#include "engine/cmd/whatif/whatif_commands.h"

namespace engine {
namespace {}  // namespace

namespace commands {

// `set` and `changing` are checked only for being text here, so whether the text names a usable
// cell is not settled by this table. A null counts as an absent member, so {set: null} misses a
// required key.
constexpr ParamDef kDataGoalSeekParams[] = {
    {.name = "set", .type = ParamType::TextOnly, .required = true},
    // A number, or a text that reads as one; the handler names any other value.
    {.name = "to", .required = true},
    {.name = "changing", .type = ParamType::TextOnly, .required = true},
};
// The header's extern declaration has to be seen first: a namespace-scope const otherwise has
// internal linkage, and other sources could not link to it. The same holds for the other
// CommandDef objects below.
const CommandDef kDataGoalSeek = {
    .id = "data.goalSeek",
    .label = "Goal Seek…",
    .ribbon = {"Data", "Forecast", "What-If Analysis"},
    .doc =
        R"~({set: "B5" (formula cell), to: number, changing: "B2" (constant cell)} → {value, result, iterations, converged}. Secant search with bisection once the answer is bracketed; stops within Maximum Change (0.001) or after Maximum Iterations (100) from File › Options › Formulas. Writes the found value into `changing`.)~",
    .params = kDataGoalSeekParams,
    .journal = true,
    .undo = true,
    .handler = cmd_goal_seek,
};

// Both inputs are optional because either one alone selects a one-variable table and the two
// together a two-variable one. A ParamDef can mark only a single key as required, so "at least one
// of these" cannot be expressed in this table.
constexpr ParamDef kDataDataTableParams[] = {
    {.name = "range", .type = ParamType::Reference, .required = true},
    {.name = "rowInput", .type = ParamType::Reference},
    {.name = "columnInput", .type = ParamType::Reference},
};
// The cell limit is stated in the doc text only; no field of this definition carries it, so a
// change to the limit has to be made in the text as well.
const CommandDef kDataDataTable = {
    .id = "data.dataTable",
    .label = "Data Table…",
    .ribbon = {"Data", "Forecast", "What-If Analysis"},
    .doc =
        R"~({range: "D2:E10", rowInput?: "B1", columnInput?: "B2"} one-variable (values down the first column with columnInput, or across the top row with rowInput; formulas in the other edge) or two-variable (formula in the top-left corner). Computes every result by substitution and writes static values (a snapshot, not a live {=TABLE()}); ≤100,000 cells.)~",
    .params = kDataDataTableParams,
    .journal = true,
    .undo = true,
    .handler = cmd_data_table,
};

// TextOrArray lets a single source be passed as plain text instead of a one-element list. The two
// flags take only true or false, so a 1 or the text "true" is refused by type.
constexpr ParamDef kDataConsolidateParams[] = {
    {.name = "sources", .type = ParamType::TextOrArray, .required = true},
    {.name = "destination", .type = ParamType::Reference},
    {.name = "function", .type = ParamType::TextOnly},
    {.name = "topRow", .type = ParamType::Flag},
    {.name = "leftColumn", .type = ParamType::Flag},
};
const CommandDef kDataConsolidate = {
    .id = "data.consolidate",
    .label = "Consolidate…",
    .ribbon = {"Data", "Data Tools"},
    .doc =
        R"~({sources: ["Sheet2!A1:C10", ..], destination?: "A1" (default active cell), function?: sum|count|countNums|average|max|min|product, topRow?: bool, leftColumn?: bool (consolidate by labels; else by position)})~",
    .params = kDataConsolidateParams,
    .journal = true,
    .undo = true,
    .handler = cmd_consolidate,
};

// `changing` is TextOnly because it may be a comma-separated list such as "B2,B4", which is more
// than one A1 reference. `values` is checked only for being an array: with no `members` given,
// nothing here constrains its entries or ties their number to the cells.
constexpr ParamDef kDataScenarioAddParams[] = {
    {.name = "name", .type = ParamType::TextOnly, .required = true},
    {.name = "changing", .type = ParamType::TextOnly, .required = true},
    {.name = "values", .type = ParamType::Array},
    {.name = "comment", .type = ParamType::TextOnly},
    {.name = "replace", .type = ParamType::Flag},
};
const CommandDef kDataScenarioAdd = {
    .id = "data.scenarioAdd",
    .label = "Add Scenario",
    .doc =
        R"~({name, changing: "B2:B4" or "B2,B4" (≤32 cells, active sheet), values?: [..] (default: the cells' current values), comment?, replace?: bool})~",
    .params = kDataScenarioAddParams,
    .journal = true,
    .undo = true,
    .handler = cmd_scenario_add,
};

// This array also serves data.scenarioDelete, so a key added here is accepted by both commands.
constexpr ParamDef kDataScenarioShowParams[] = {
    {.name = "name", .type = ParamType::TextOnly, .required = true},
};
const CommandDef kDataScenarioShow = {
    .id = "data.scenarioShow",
    .label = "Show Scenario",
    .doc = R"~({name} writes the scenario's values into its changing cells)~",
    .params = kDataScenarioShowParams,
    .journal = true,
    .undo = true,
    .handler = cmd_scenario_show,
};

// Takes the parameter table of scenarioShow, since both need just the name. Give this command its
// own array before the two sets of keys differ, or the strict check would let a key meant for one
// through for the other.
const CommandDef kDataScenarioDelete = {
    .id = "data.scenarioDelete",
    .label = "Delete Scenario",
    .doc = R"~({name})~",
    .params = kDataScenarioShowParams,
    .journal = true,
    .undo = true,
    .handler = cmd_scenario_delete,
};

constexpr ParamDef kDataScenarioManagerParams[] = {
    {.name = "sheet", .type = ParamType::Sheet},
};
// The one definition here that leaves journal and undo at false, as it only lists scenarios. A
// handler that began to change the workbook would need both flags set.
const CommandDef kDataScenarioManager = {
    .id = "data.scenarioManager",
    .label = "Scenario Manager…",
    .ribbon = {"Data", "Forecast", "What-If Analysis"},
    .doc =
        R"~({sheet?} → {scenarios: [{name, sheet, changing, values, comment}]} (scenarios of the active sheet; `sheet: "*"` lists all))~",
    .params = kDataScenarioManagerParams,
    .handler = cmd_scenario_manager,
};

// Text rather than Reference, because several areas can be given at once, as in "B10:B12,D4".
constexpr ParamDef kDataScenarioSummaryParams[] = {
    {.name = "resultCells", .type = ParamType::TextOnly},
};
const CommandDef kDataScenarioSummary = {
    .id = "data.scenarioSummary",
    .label = "Scenario Summary",
    .doc =
        R"~({resultCells?: "B10" or "B10:B12,D4"} inserts a "Scenario Summary" sheet: changing cells and result cells for the current values and each scenario)~",
    .params = kDataScenarioSummaryParams,
    .journal = true,
    .undo = true,
    .handler = cmd_scenario_summary,
};

// Only the criteria are required. Leaving out `copyTo` is a choice of mode, not just a missing
// value: by the doc text it means filtering in place.
constexpr ParamDef kDataAdvancedFilterParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "criteria", .type = ParamType::Reference, .required = true},
    {.name = "copyTo", .type = ParamType::Reference},
    {.name = "unique", .type = ParamType::Flag},
};
// By the doc text, criteria H1:I3 hold field names in row 1 and two alternatives in rows 2 and 3.
// A list row passes when it meets both columns of row 2 or both columns of row 3.
const CommandDef kDataAdvancedFilter = {
    .id = "data.advancedFilter",
    .label = "Advanced…",
    .ribbon = {"Data", "Sort & Filter"},
    .doc =
        R"~({range? (list with headers; default current region), criteria: "H1:I3" (header row of field names; rows OR'ed, columns AND'ed; ">100", "=abc", "a*", "<>"; blank-headed formula cells are computed criteria for the first data row), copyTo?: "K1" (else filter in place by hiding rows), unique?: bool})~",
    .params = kDataAdvancedFilterParams,
    .journal = true,
    .undo = true,
    .handler = cmd_advanced_filter,
};

}  // namespace commands

}  // namespace engine
