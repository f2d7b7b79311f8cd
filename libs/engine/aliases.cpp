#include "engine/aliases.h"

#include <string>
#include <string_view>

#include "engine/execution.h"

namespace engine {
namespace {

CommandResult list_functions(Engine& engine, std::string category) {
  nlohmann::json params = nlohmann::json::object();
  params["category"] = std::move(category);
  return engine_execute(engine, "formulas.functions", std::move(params));
}

constexpr HandlerBinding kAliasHandlers[] = {
    {"chart.changeType", cmd_chart_change_type, "chart.set"},
    {"table.removeDuplicates", cmd_table_remove_duplicates, "data.removeDuplicates"},
    {"formulas.financial", cmd_formulas_financial, "formulas.functions"},
    {"formulas.logical", cmd_formulas_logical, "formulas.functions"},
    {"formulas.text", cmd_formulas_text, "formulas.functions"},
    {"formulas.dateTime", cmd_formulas_date_time, "formulas.functions"},
    {"formulas.lookupReference", cmd_formulas_lookup_reference, "formulas.functions"},
    {"formulas.mathTrig", cmd_formulas_math_trig, "formulas.functions"},
    {"formulas.moreFunctions", cmd_formulas_more_functions, "formulas.functions"},
    {"view.arrangeAll", cmd_no_op},
    {"pageLayout.themeEffects", cmd_no_op},
    {"home.addIns", cmd_home_add_ins},
};

}  // namespace

CommandResult cmd_chart_change_type(Engine& engine, const nlohmann::json& params) {
  return engine_execute(engine, "chart.set", params);
}

CommandResult cmd_table_remove_duplicates(Engine& engine, const nlohmann::json& params) {
  return engine_execute(engine, "data.removeDuplicates", params);
}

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
CommandResult cmd_formulas_lookup_reference(Engine& engine, const nlohmann::json&) {
  return list_functions(engine, "Lookup");
}
CommandResult cmd_formulas_math_trig(Engine& engine, const nlohmann::json&) {
  return list_functions(engine, "MathTrig");
}

CommandResult cmd_formulas_more_functions(Engine& engine, const nlohmann::json& params) {
  std::string category = "Statistical";
  if (params.is_object()) {
    auto it = params.find("category");
    if (it != params.end() && it->is_string()) category = it->get<std::string>();
  }
  return list_functions(engine, std::move(category));
}

CommandResult cmd_no_op(Engine&, const nlohmann::json&) { return nlohmann::json(nullptr); }

CommandResult cmd_home_add_ins(Engine&, const nlohmann::json&) {
  nlohmann::json result = nlohmann::json::object();
  result["addIns"] = nlohmann::json::array();
  result["hint"] = "Use tessary-cli mcp or Automate \u203a scripts";
  return result;
}

std::span<const HandlerBinding> alias_handlers() { return kAliasHandlers; }

}  // namespace engine
