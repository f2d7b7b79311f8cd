#include "engine/cmd/formulas/formula_commands.h"

#include <algorithm>

#include "calc/eval_formula.h"
#include "core/ascii.h"
#include "engine/cell_json.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "functions/registry.h"

namespace engine {

namespace {

struct BuiltinFunction {
  const char* name;
  const char* category;
  const char* signature;
  const char* description;
};

// Forms the evaluator handles itself, listed even where the registry has no row.
constexpr BuiltinFunction kEvaluatorForms[] = {
    {"IF", "Logical", "IF(logical_test, [value_if_true], [value_if_false])",
     "Returns one value if a condition is true and another if it's false."},
    {"IFS", "Logical", "IFS(test1, value1, ...)", "Returns the value of the first true condition."},
    {"IFERROR", "Logical", "IFERROR(value, value_if_error)", "Returns a fallback when a value is an error."},
    {"IFNA", "Logical", "IFNA(value, value_if_na)", "Returns a fallback when a value is #N/A."},
    {"CHOOSE", "Lookup", "CHOOSE(index_num, value1, [value2], ...)", "Picks a value from a list by position."},
    {"SWITCH", "Logical", "SWITCH(expression, value1, result1, ..., [default])",
     "Matches a value against a list of cases."},
    {"ROW", "Lookup", "ROW([reference])", "Row number of a reference."},
    {"COLUMN", "Lookup", "COLUMN([reference])", "Column number of a reference."},
    {"ROWS", "Lookup", "ROWS(array)", "Number of rows in a reference or array."},
    {"COLUMNS", "Lookup", "COLUMNS(array)", "Number of columns in a reference or array."},
    {"OFFSET", "Lookup", "OFFSET(reference, rows, cols, [height], [width])",
     "A reference shifted from a starting point."},
    {"INDIRECT", "Lookup", "INDIRECT(ref_text, [a1])", "The reference named by a text string."},
    {"INDEX", "Lookup", "INDEX(array, row_num, [column_num], [area_num])", "The value or reference at a position."},
    {"SUBTOTAL", "MathTrig", "SUBTOTAL(function_num, ref1, ...)", "A subtotal that can skip hidden rows."},
    {"AGGREGATE", "MathTrig", "AGGREGATE(function_num, options, ref1, ...)",
     "An aggregate that can skip hidden rows and errors."},
    {"TEXT", "Text", "TEXT(value, format_text)", "Formats a number as text."},
    {"LET", "Logical", "LET(name1, value1, ..., calculation)", "Names intermediate results."},
    {"LAMBDA", "Logical", "LAMBDA([parameter1, ...], calculation)", "Creates a reusable custom function."},
    {"MAP", "Logical", "MAP(array1, ..., lambda)", "Applies a LAMBDA to each value."},
    {"REDUCE", "Logical", "REDUCE(initial_value, array, lambda)", "Accumulates an array into one value."},
    {"SCAN", "Logical", "SCAN(initial_value, array, lambda)", "Running accumulation of an array."},
    {"BYROW", "Logical", "BYROW(array, lambda)", "Applies a LAMBDA to each row."},
    {"BYCOL", "Logical", "BYCOL(array, lambda)", "Applies a LAMBDA to each column."},
    {"MAKEARRAY", "Logical", "MAKEARRAY(rows, cols, lambda)", "Builds an array from a LAMBDA."},
    {"CELL", "Information", "CELL(info_type, [reference])", "Information about a cell."},
    {"ISREF", "Information", "ISREF(value)", "TRUE for references."},
    {"ISFORMULA", "Information", "ISFORMULA(reference)", "TRUE when the cell has a formula."},
    {"FORMULATEXT", "Lookup", "FORMULATEXT(reference)", "The formula of a cell as text."},
    {"SHEET", "Information", "SHEET([value])", "Sheet number."},
    {"SHEETS", "Information", "SHEETS([reference])", "Number of sheets."},
    {"AREAS", "Lookup", "AREAS(reference)", "Number of areas in a reference."},
    {"TRIMRANGE", "Lookup", "TRIMRANGE(range, [trim_rows], [trim_cols])",
     "A range or array without its blank outer rows and columns."},
    {"ISOMITTED", "Information", "ISOMITTED(argument)", "TRUE when a LAMBDA argument was left out."},
};

std::string lower_ascii(std::string text) {
  for (char& c : text) c = core::ascii_lower(c);
  return text;
}

std::string text_member(const nlohmann::json& entry, const char* key) {
  const auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

constexpr HandlerBinding kBindings[] = {
    {"formulas.functions", cmd_formulas_functions},
    {"formulas.evaluate", cmd_formulas_evaluate},
};

}  // namespace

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
  list.reserve(registry.size() + std::size(kEvaluatorForms));
  function_infos_json(registry, list);
  for (const BuiltinFunction& form : kEvaluatorForms) {
    if (functions::find_function(form.name)) continue;
    list.push_back({{"name", form.name},
                    {"category", form.category},
                    {"signature", form.signature},
                    {"description", form.description}});
  }
  std::stable_sort(list.begin(), list.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
    return a["name"].get_ref<const std::string&>() < b["name"].get_ref<const std::string&>();
  });
  return list;
}

CommandResult cmd_formulas_functions(Engine&, const nlohmann::json& params) {
  std::optional<std::string> category, search;
  if (const std::optional<std::string_view> c = params_str(params, "category")) category = lower_ascii(std::string(*c));
  if (const std::optional<std::string_view> s = params_str(params, "search")) search = lower_ascii(std::string(*s));
  nlohmann::json out = nlohmann::json::array();
  for (nlohmann::json& entry : list_worksheet_functions()) {
    if (category && lower_ascii(text_member(entry, "category")) != *category) continue;
    if (search && lower_ascii(text_member(entry, "name")).find(*search) == std::string::npos &&
        lower_ascii(text_member(entry, "description")).find(*search) == std::string::npos) {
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
  const core::CellRef at = cell.value().value_or(doc->selection.active);
  const model::Workbook& workbook = *doc->workbook;
  return cell_value_to_json(calc::eval_formula_text(workbook, workbook.active_sheet, at.row, at.col, *formula));
}

std::span<const HandlerBinding> formula_handlers() { return kBindings; }

}  // namespace engine
