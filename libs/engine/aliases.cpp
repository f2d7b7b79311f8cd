/*
 * Defines commands that stand in for others, together with the catalogue records that expose them.
 * A forwarding handler calls engine_execute with the id of its target, either passing the
 * parameters through or replacing them with a function category. Its record names the same target
 * in forwards_to, which the catalogue uses to decide whether the handler can be bound, so the two
 * must be changed together. The remaining handlers touch neither the engine nor their parameters
 * and return a fixed value.
 */
#include "engine/aliases.h"

#include <string>
#include <string_view>

#include "engine/cmd/data/data_commands.h"
#include "engine/cmd/formulas/formula_commands.h"
#include "engine/cmd/insert/insert_commands.h"
#include "engine/execution.h"

namespace engine {
namespace {

// Builds a new parameter object holding only the category, so nothing else the caller sent reaches
// formulas.functions. The "Text" command, for example, sends {"category": "Text"}. The string is
// taken by value so that it can be moved into the JSON.
CommandResult list_functions(Engine& engine, std::string category) {
  nlohmann::json params = nlohmann::json::object();
  params["category"] = std::move(category);
  return engine_execute(engine, commands::kFormulasFunctions.id, std::move(params));
}

}  // namespace

// The parameters go on unchanged, so the names declared in kChartChangeTypeParams have to be ones
// chart.set reads as well.
CommandResult cmd_chart_change_type(Engine& engine, const nlohmann::json& params) {
  return engine_execute(engine, commands::kChartSet.id, params);
}

CommandResult cmd_table_remove_duplicates(Engine& engine, const nlohmann::json& params) {
  return engine_execute(engine, commands::kDataRemoveDuplicates.id, params);
}

// The parameter object is unnamed because it is ignored: a "category" sent to this command or its
// five siblings cannot override the fixed one.
CommandResult cmd_formulas_financial(Engine& engine, const nlohmann::json&) {
  return list_functions(engine, "Financial");
}
CommandResult cmd_formulas_logical(Engine& engine, const nlohmann::json&) {
  return list_functions(engine, "Logical");
}
CommandResult cmd_formulas_text(Engine& engine, const nlohmann::json&) {
  return list_functions(engine, "Text");
}
CommandResult cmd_formulas_date_time(Engine& engine, const nlohmann::json&) {
  return list_functions(engine, "DateTime");
}
// The category text is not derived from the command id: formulas.lookupReference asks for
// "Lookup", so renaming one does not rename the other.
CommandResult cmd_formulas_lookup_reference(Engine& engine, const nlohmann::json&) {
  return list_functions(engine, "Lookup");
}
CommandResult cmd_formulas_math_trig(Engine& engine, const nlohmann::json&) {
  return list_functions(engine, "MathTrig");
}

// Falls back to "Statistical" when the parameters are not an object, or when "category" is absent
// or not text: {"category": "Web"} lists Web, while {"category": 3} lists Statistical. A text
// value is not compared with the known names here; it is passed on as given.
CommandResult cmd_formulas_more_functions(Engine& engine, const nlohmann::json& params) {
  std::string category = "Statistical";
  if (params.is_object()) {
    auto it = params.find("category");
    // The is_string() test must come before get<std::string>(), which throws on any other JSON
    // type.
    if (it != params.end() && it->is_string()) category = it->get<std::string>();
  }
  return list_functions(engine, std::move(category));
}

// Returns JSON null as a successful result, not an error. Two records below share this handler.
CommandResult cmd_no_op(Engine&, const nlohmann::json&) { return nlohmann::json(nullptr); }

CommandResult cmd_home_add_ins(Engine&, const nlohmann::json&) {
  nlohmann::json result = nlohmann::json::object();
  // Set explicitly to an array, since a default-constructed JSON value would appear as null
  // instead of [].
  result["addIns"] = nlohmann::json::array();
  result["hint"] = "Use tessary-cli mcp or Automate \u203a scripts";
  return result;
}

namespace commands {

// Only "type" is required, which .doc shows by leaving out the question mark; keep the two in step
// when a parameter changes.
constexpr ParamDef kChartChangeTypeParams[] = {
    {.name = "chart", .type = ParamType::Count},
    {.name = "type", .type = ParamType::TextOnly, .required = true},
    {.name = "subtype", .type = ParamType::TextOnly},
};
// forwards_to stores only the address of kChartSet, which is a constant even before that object is
// initialised. The handler reads kChartSet.id later, when the command runs.
const CommandDef kChartChangeType = {
    .id = "chart.changeType",
    .label = "Change Chart Type…",
    .ribbon = {"Chart Design", "Type"},
    .doc = R"~({chart?, type, subtype?})~",
    .params = kChartChangeTypeParams,
    .journal = true,
    .undo = true,
    .handler = cmd_chart_change_type,
    .forwards_to = &kChartSet,
};

// Neither parameter is marked required, so the command can be run with an empty object.
constexpr ParamDef kTableRemoveDuplicatesParams[] = {
    {.name = "table", .type = ParamType::TextOnly},
    {.name = "columns", .type = ParamType::Array},
};
const CommandDef kTableRemoveDuplicates = {
    .id = "table.removeDuplicates",
    .label = "Remove Duplicates",
    .ribbon = {"Table Design", "Tools"},
    .doc = R"~({table?, columns?})~",
    .params = kTableRemoveDuplicatesParams,
    .journal = true,
    .undo = true,
    .handler = cmd_table_remove_duplicates,
    .forwards_to = &kDataRemoveDuplicates,
};

// This and the five records after it follow one pattern. Lenient checking makes the catalogue
// leave the schema null, which suits a handler that ignores its parameters. Always selects
// always_available in place of needs_workbook. The journal and undo flags are not set, as the
// command only asks for a list.
const CommandDef kFormulasFinancial = {
    .id = "formulas.financial",
    .label = "Financial",
    .ribbon = {"Formulas", "Function Library"},
    .doc = R"~({})~",
    .check = ParamCheck::Lenient,
    .precondition = PreconditionKind::Always,
    .handler = cmd_formulas_financial,
    .forwards_to = &kFormulasFunctions,
};

const CommandDef kFormulasLogical = {
    .id = "formulas.logical",
    .label = "Logical",
    .ribbon = {"Formulas", "Function Library"},
    .doc = R"~({})~",
    .check = ParamCheck::Lenient,
    .precondition = PreconditionKind::Always,
    .handler = cmd_formulas_logical,
    .forwards_to = &kFormulasFunctions,
};

const CommandDef kFormulasText = {
    .id = "formulas.text",
    .label = "Text",
    .ribbon = {"Formulas", "Function Library"},
    .doc = R"~({})~",
    .check = ParamCheck::Lenient,
    .precondition = PreconditionKind::Always,
    .handler = cmd_formulas_text,
    .forwards_to = &kFormulasFunctions,
};

const CommandDef kFormulasDateTime = {
    .id = "formulas.dateTime",
    .label = "Date & Time",
    .ribbon = {"Formulas", "Function Library"},
    .doc = R"~({})~",
    .check = ParamCheck::Lenient,
    .precondition = PreconditionKind::Always,
    .handler = cmd_formulas_date_time,
    .forwards_to = &kFormulasFunctions,
};

const CommandDef kFormulasLookupReference = {
    .id = "formulas.lookupReference",
    .label = "Lookup & Reference",
    .ribbon = {"Formulas", "Function Library"},
    .doc = R"~({})~",
    .check = ParamCheck::Lenient,
    .precondition = PreconditionKind::Always,
    .handler = cmd_formulas_lookup_reference,
    .forwards_to = &kFormulasFunctions,
};

const CommandDef kFormulasMathTrig = {
    .id = "formulas.mathTrig",
    .label = "Math & Trig",
    .ribbon = {"Formulas", "Function Library"},
    .doc = R"~({})~",
    .check = ParamCheck::Lenient,
    .precondition = PreconditionKind::Always,
    .handler = cmd_formulas_math_trig,
    .forwards_to = &kFormulasFunctions,
};

constexpr ParamDef kFormulasMoreFunctionsParams[] = {
    {.name = "category", .type = ParamType::TextOnly},
};
// Unlike its six siblings it declares a parameter and does not ask for lenient checking. The
// category names in .doc are documentation only; the handler does not enforce them.
const CommandDef kFormulasMoreFunctions = {
    .id = "formulas.moreFunctions",
    .label = "More Functions",
    .ribbon = {"Formulas", "Function Library"},
    .doc = R"~({category?: Statistical|Engineering|Information|Database|Compatibility|Web|Cube})~",
    .params = kFormulasMoreFunctionsParams,
    .precondition = PreconditionKind::Always,
    .handler = cmd_formulas_more_functions,
    .forwards_to = &kFormulasFunctions,
};

// With no forwards_to, the catalogue binds this handler in its first pass, without looking for
// another command.
const CommandDef kViewArrangeAll = {
    .id = "view.arrangeAll",
    .label = "Arrange All",
    .ribbon = {"View", "Window"},
    .doc = R"~({})~",
    .journal = true,
    .handler = cmd_no_op,
};

constexpr ParamDef kPageLayoutThemeEffectsParams[] = {
    {.name = "name", .type = ParamType::TextOnly, .required = true},
};
const CommandDef kPageLayoutThemeEffects = {
    .id = "pageLayout.themeEffects",
    .label = "Effects",
    .ribbon = {"Page Layout", "Themes"},
    .doc = R"~({name} (chart effects preset; stored with the theme name))~",
    .params = kPageLayoutThemeEffectsParams,
    .check = ParamCheck::Lenient,
    .journal = true,
    .undo = true,
    .handler = cmd_no_op,
};

// The answer is fixed and needs no workbook, hence Always and no journal or undo flag.
const CommandDef kHomeAddIns = {
    .id = "home.addIns",
    .label = "Add-ins",
    .ribbon = {"Home", "Add-ins"},
    .doc = R"~({} → Varnell extends through MCP and scripts instead of add-ins)~",
    .precondition = PreconditionKind::Always,
    .handler = cmd_home_add_ins,
};

}  // namespace commands

}  // namespace engine
