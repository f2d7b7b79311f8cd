/*
 * Answers two read-only requests: which worksheet functions exist, and what a formula would give
 * at a cell. The list is built afresh on each call from the function registry and the evaluator's
 * own forms, turned into JSON entries, sorted, and then filtered by category and search text.
 * Evaluation needs a workbook and works on its active sheet; listing takes nothing from the
 * engine.
 */
#include "engine/cmd/formulas/formula_commands.h"

#include <algorithm>

#include "calc/eval_call.h"
#include "calc/eval_formula.h"
#include "core/ascii.h"
#include "docjson/cell_json.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "functions/registry.h"

namespace engine {

namespace {

// Lowers ASCII letters only, so other letters have to match exactly in a search.
std::string lowered_copy(std::string text) {
  for (char& c : text) c = core::ascii_lower(c);
  return text;
}

// A missing or non-text member reads as empty text, so filtering does not depend on an entry being
// complete.
std::string text_member(const nlohmann::json& entry, const char* key) {
  const auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An unknown category is refused with every name that would have worked,
// rather than answered with an empty list the caller takes for "none".
std::string unknown_category_text(std::string_view given) {
  std::string text = "unknown category `" + std::string(given) + "`; the categories are ";
  // Counts through the category codes, so they must run from 0 without gaps. The display name
  // comes first, with the category's own name in parentheses when the two differ.
  for (int code = 0; code < functions::kFunctionCategoryCount; ++code) {
    const auto category = static_cast<functions::FunctionCategory>(code);
    const std::string_view shown = functions::category_display_name(category);
    const std::string_view own = functions::category_name(category);
    if (code > 0) text += ", ";
    text += shown;
    if (shown != own) text += " (" + std::string(own) + ")";
  }
  return text;
}

}  // namespace

// Appends to `out` and leaves what it already holds, which lets the caller add further entries
// after the registry's.
void function_infos_json(std::span<const functions::FunctionSpec> entries, std::vector<nlohmann::json>& out) {
  for (const functions::FunctionSpec& spec : entries) {
    out.push_back({{"name", spec.name},
                   {"category", functions::category_name(spec.category)},
                   {"signature", spec.signature},
                   {"description", spec.description}});
  }
}

std::vector<nlohmann::json> list_worksheet_functions() {
  std::span<const functions::FunctionSpec> registry = functions::all_functions();
  std::vector<nlohmann::json> list;
  const std::span<const calc::SpecialFormInfo> forms = calc::special_form_catalogue();
  // Room for both sources at their fullest; forms that the registry already lists leave some of it
  // unused.
  list.reserve(registry.size() + forms.size());
  function_infos_json(registry, list);
  // The forms the evaluator handles itself, unless the registry lists them.
  for (const calc::SpecialFormInfo& form : forms) {
    if (functions::find_function(form.name)) continue;
    list.push_back({{"name", form.name},
                    {"category", form.category},
                    {"signature", form.signature},
                    {"description", form.description}});
  }
  // Names are ordered by character code, so capitals come before small letters, and entries with
  // equal names keep their order. The comparison needs `name` to be text in every entry.
  std::stable_sort(list.begin(), list.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
    return a["name"].get_ref<const std::string&>() < b["name"].get_ref<const std::string&>();
  });
  return list;
}

CommandResult cmd_formulas_functions(Engine&, const nlohmann::json& params) {
  std::optional<std::string> category, search;
  if (const std::optional<std::string_view> c = params_str(params, "category")) {
    const std::optional<functions::FunctionCategory> found = functions::find_category(*c);
    if (!found) return invalid_params_error("formulas.functions", unknown_category_text(*c));
    // Takes the name of the category that was found, not the caller's spelling, because that is
    // the name the registry's entries carry.
    category = lowered_copy(std::string(functions::category_name(*found)));
  }
  if (const std::optional<std::string_view> s = params_str(params, "search"))
    search = lowered_copy(std::string(*s));
  nlohmann::json out = nlohmann::json::array();
  // Entries are moved out of the temporary list, which lives until the loop ends.
  for (nlohmann::json& entry : list_worksheet_functions()) {
    if (category && lowered_copy(text_member(entry, "category")) != *category) continue;
    // The text may occur in the name or in the description; with a category given as well, an
    // entry must pass both tests.
    if (search && lowered_copy(text_member(entry, "name")).find(*search) == std::string::npos &&
        lowered_copy(text_member(entry, "description")).find(*search) == std::string::npos) {
      continue;
    }
    out.push_back(std::move(entry));
  }
  return out;
}

CommandResult cmd_formulas_evaluate(Engine& engine, const nlohmann::json& params) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const std::optional<std::string_view> formula = params_str(params, "formula");
  if (!formula) return invalid_params_error("formulas.evaluate", "missing `formula`");
  Outcome<std::optional<core::CellRef>> cell = parse_cell_param_active(engine, params, "cell");
  if (!cell) return std::move(cell).error();
  // An omitted `cell` falls back to the active cell, while one that could not be read has already
  // failed above.
  const core::CellRef at = cell.value().value_or(doc->selection.active);
  const model::Workbook& workbook = *doc->workbook;
  // The workbook is only read, and the result goes back as JSON instead of into a cell.
  return docjson::cell_value_to_json(
      calc::eval_formula_text(workbook, workbook.active_sheet, at.row, at.col, *formula));
}

namespace commands {

constexpr ParamDef kFormulasFunctionsParams[] = {
    {.name = "category", .type = ParamType::TextOnly},
    {.name = "search", .type = ParamType::TextOnly},
};
// Always available, since the handler looks at neither the engine nor a document.
const CommandDef kFormulasFunctions = {
    .id = "formulas.functions",
    .label = "List Functions",
    .doc = R"~({category?, search?} → [{name, category, signature, description}])~",
    .params = kFormulasFunctionsParams,
    .precondition = PreconditionKind::Always,
    .handler = cmd_formulas_functions,
};

constexpr ParamDef kFormulasEvaluateParams[] = {
    {.name = "formula", .type = ParamType::TextOnly, .required = true},
    {.name = "cell", .type = ParamType::Reference},
};
const CommandDef kFormulasEvaluate = {
    .id = "formulas.evaluate",
    .label = "Evaluate",
    .doc = R"~({formula: "=SUM(A1:A3)", cell?} → value without changing the sheet)~",
    .params = kFormulasEvaluateParams,
    .handler = cmd_formulas_evaluate,
};

}  // namespace commands

}  // namespace engine
