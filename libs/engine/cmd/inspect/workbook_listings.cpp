/*
 * Answers three small requests from state the engine already holds. The function list is worked
 * out afresh on each call, by walking the journal backwards and parsing the text of earlier cell
 * entries again. The connections answer reads the tables of the active document's workbook.
 * Putting a name into a formula edits no cell: it queues a UI effect that starts the cell editor.
 */
#include "engine/cmd/inspect/workbook_listings.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/cmd/edit/entry_commands.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "formula/parser.h"
#include "formula/walk.h"
#include "model/table.h"
#include "model/workbook.h"

namespace engine {

namespace {

constexpr size_t kRecentFunctionTarget = 10;

// Strips the leading "=" signs, parses the rest and appends the function names not yet in the
// list. Text that doesn't parse adds nothing. If "=SUM(A1)" came first and "=IF(SUM(B1)>0,1,2)"
// follows, the list goes from SUM to SUM, IF.
void add_functions_of_input(std::string_view input, std::vector<std::string>& names) {
  while (input.starts_with('=')) input.remove_prefix(1);
  formula::ParseResult<formula::Expr> parsed = formula::parse_formula_default(input);
  if (!parsed) return;
  for (std::string& name : formula::collect_function_names(*parsed)) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }
}

}  // namespace

std::vector<std::string> recently_used_functions(const Journal& journal) {
  std::vector<std::string> names;
  // The iterator starts at end(), so it is decremented before it is read; the size is tested
  // between entries, not between names.
  for (auto it = journal.end(); it != journal.begin() && names.size() < kRecentFunctionTarget;) {
    const JournalEntry& entry = *--it;
    // Other commands are passed over, and so are cell entries whose `input` is missing or not a
    // string, such as a number.
    if (entry.id != commands::kCellSet.id || !entry.params.is_object()) continue;
    auto input = entry.params.find("input");
    if (input == entry.params.end() || !input->is_string()) continue;
    add_functions_of_input(input->get_ref<const std::string&>(), names);
  }
  return names;
}

CommandResult cmd_formulas_recently_used(Engine& engine, const nlohmann::json&) {
  return nlohmann::json(recently_used_functions(engine.journal));
}

CommandResult cmd_formulas_use_in_formula(Engine& engine, const nlohmann::json& params) {
  std::optional<std::string_view> name = params_str(params, "name");
  if (!name) return invalid_params_error("formulas.useInFormula", "missing `name`");
  UiEffect effect;
  effect.kind = UiEffect::Kind::BeginEdit;
  // The effect carries the text to edit: the name "Total" gives "=Total".
  effect.text = "=" + std::string(*name);
  engine.ui_effects.push_back(std::move(effect));
  return nlohmann::json();
}

CommandResult cmd_data_queries_connections(Engine& engine, const nlohmann::json&) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  nlohmann::json out = nlohmann::json::array();
  for (const model::SheetSlot& slot : doc->workbook->sheets) {
    for (const model::Table& table : slot->tables) {
      nlohmann::json entry = nlohmann::json::object();
      entry["name"] = table.name;
      entry["range"] = core::range_ref_text(table.range);
      // The first row of the range is left out of the count, so a table on A1:C5 reports 4; a
      // range without rows reports 0 instead of going below zero.
      entry["rows"] = table.range.rows() > 0 ? table.range.rows() - 1 : 0;
      entry["sheet"] = slot->name;
      out.push_back(std::move(entry));
    }
  }
  return out;
}

namespace {}  // namespace

namespace commands {

const CommandDef kFormulasRecentlyUsed = {
    .id = "formulas.recentlyUsed",
    .label = "Recently Used",
    .ribbon = {"Formulas", "Function Library"},
    .doc = R"~({} → recently used functions in this workbook)~",
    .handler = cmd_formulas_recently_used,
};

constexpr ParamDef kFormulasUseInFormulaParams[] = {
    {.name = "name", .type = ParamType::TextOnly, .required = true},
};
const CommandDef kFormulasUseInFormula = {
    .id = "formulas.useInFormula",
    .label = "Use in Formula",
    .ribbon = {"Formulas", "Defined Names"},
    .doc = R"~({name} (inserts the name into the cell being edited))~",
    .params = kFormulasUseInFormulaParams,
    .journal = true,
    .undo = true,
    .handler = cmd_formulas_use_in_formula,
};

const CommandDef kDataQueriesConnections = {
    .id = "data.queriesConnections",
    .label = "Queries & Connections",
    .ribbon = {"Data", "Queries & Connections"},
    .doc = R"~({} → imported tables)~",
    .handler = cmd_data_queries_connections,
};

}  // namespace commands

}  // namespace engine
