/*
 * Sets, clears and checks cell validation rules. cmd_data_validation turns loosely typed JSON into
 * a model::Validation through the small text mappers, then puts it in place of what the target
 * areas held, inside a single run_edit. The other two commands only read: one tests a proposed
 * input against a cell, the other lists the cells that break their rules. A setting call that
 * carries too little to build a rule queues a dialog instead of failing.
 */
#include "engine/cmd/data/validation_commands.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "datatools/validation.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/rules.h"
#include "model/sheet_cells.h"

namespace engine {
namespace {

// Matching is exact and case-sensitive, and unlisted text gives Any rather than an error, so a
// misspelt type still produces a rule.
model::ValidationKind validation_kind(std::string_view text) {
  using K = model::ValidationKind;
  if (text == "whole") return K::Whole;
  if (text == "decimal") return K::Decimal;
  if (text == "list") return K::List;
  if (text == "date") return K::Date;
  if (text == "time") return K::Time;
  if (text == "textLength") return K::TextLength;
  if (text == "custom") return K::Custom;
  return K::Any;
}

// Two spellings are accepted for each of the four ordering operators. Between has no branch of its
// own: it is the result for "between" and for unlisted text alike.
model::CompareOp compare_op(std::string_view text) {
  using O = model::CompareOp;
  if (text == "notBetween") return O::NotBetween;
  if (text == "equal") return O::Equal;
  if (text == "notEqual") return O::NotEqual;
  if (text == "greater" || text == "greaterThan") return O::Greater;
  if (text == "less" || text == "lessThan") return O::Less;
  if (text == "greaterOrEqual" || text == "greaterThanOrEqual") return O::GreaterOrEqual;
  if (text == "lessOrEqual" || text == "lessThanOrEqual") return O::LessOrEqual;
  return O::Between;
}

// Strips every leading equals sign, not just one, so "==A1" becomes "A1". A sign after a leading
// space stays.
std::string without_equals(std::string_view text) {
  while (!text.empty() && text.front() == '=') text.remove_prefix(1);
  return std::string(text);
}

// Names for the reply of cmd_data_validate. They are capitalised, while rule_from_params matches
// the lowercase forms.
std::string_view style_name(model::ErrorStyle style) {
  switch (style) {
    case model::ErrorStyle::Warning:
      return "Warning";
    case model::ErrorStyle::Information:
      return "Information";
    default:
      return "Stop";
  }
}

model::Validation rule_from_params(const nlohmann::json& params, std::vector<core::RangeRef> areas) {
  model::Validation rule;
  rule.ranges = std::move(areas);
  rule.kind = validation_kind(params_str(params, "type").value_or(""));
  rule.op = compare_op(params_str(params, "operator").value_or(""));
  rule.f1 = without_equals(params_str(params, "formula1").value_or(""));
  // f2 stays unset when formula2 is absent, whereas f1 always receives some text.
  if (auto f2 = params_str(params, "formula2")) rule.f2 = without_equals(*f2);
  rule.allow_blank = params_bool(params, "ignoreBlank").value_or(true);
  rule.in_cell_dropdown = params_bool(params, "dropdown").value_or(true);
  rule.input_title = std::string(params_str(params, "inputTitle").value_or(""));
  rule.input_message = std::string(params_str(params, "inputMessage").value_or(""));
  rule.error_title = std::string(params_str(params, "errorTitle").value_or(""));
  rule.error_message = std::string(params_str(params, "errorMessage").value_or(""));
  const std::string_view style = params_str(params, "errorStyle").value_or("");
  // Anything but the two exact lowercase words gives Stop, the strictest style.
  rule.error_style = style == "warning"       ? model::ErrorStyle::Warning
                     : style == "information" ? model::ErrorStyle::Information
                                              : model::ErrorStyle::Stop;
  rule.show_input = true;
  rule.show_error = true;
  return rule;
}

// Succeeds with a null result; the request itself travels through engine.ui_effects, with no
// parameters passed on to the dialog.
CommandResult open_validation_dialog(Engine& engine) {
  UiEffect effect;
  effect.kind = UiEffect::Kind::OpenDialog;
  effect.dialog = "dataValidation";
  effect.params = nlohmann::json::object();
  engine.ui_effects.push_back(std::move(effect));
  return nlohmann::json();
}

}  // namespace

CommandResult cmd_data_validation(Engine& engine, const nlohmann::json& params) {
  // Ranges and sheet are resolved before the dialog is considered, so a bad range is reported as
  // an error even when the type is missing.
  auto areas = resolve_ranges(engine, params);
  if (!areas) return std::move(areas).error();
  auto sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  if (!params.is_object() || params.empty()) return open_validation_dialog(engine);
  // clear wins over type: when both are given, no rule is built and the areas are only emptied.
  const bool clear = params_bool(params, "clear").value_or(false);
  if (!clear && !params_str(params, "type")) return open_validation_dialog(engine);
  std::optional<model::Validation> rule;
  // The areas are copied into the rule because the edit below still needs them for the removal.
  if (!clear) rule = rule_from_params(params, areas.value());
  auto result = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    auto sheet = sheet_mut_or_error(ctx.workbook, sheet_index.value());
    if (!sheet) return std::move(sheet).error();
    std::vector<model::Validation>& rules = sheet.value()->validations;
    // Old coverage has to go before the new rule is appended; in the reverse order the removal
    // would also see the new rule's own ranges.
    datatools::remove_validation_ranges(rules, areas.value(), rules.size());
    if (rule) rules.push_back(*rule);
    return nlohmann::json();
  });
  if (!result) return std::move(result).error();
  return nlohmann::json();
}

CommandResult cmd_data_validate(Engine& engine, const nlohmann::json& params) {
  const Document* doc = active_document_or_null(engine);
  if (!doc) return no_workbook_error();
  auto cell = parse_cell_param_active(engine, params, "cell");
  if (!cell) return std::move(cell).error();
  // Without a cell parameter the check applies to the active cell of the selection.
  const core::CellRef at = cell.value().value_or(doc->selection.active);
  const std::string_view input = params.is_object() ? params_str(params, "input").value_or("") : "";
  auto failure =
      datatools::check_validation(*doc->workbook, doc->workbook->active_sheet, at.row, at.col, input);
  // A rejected input is still a successful command: callers must look at ok, not at the command's
  // error state.
  if (!failure) return nlohmann::json{{"ok", true}};
  return nlohmann::json{{"ok", false},
                        {"message", failure->message},
                        {"title", failure->rule.error_title},
                        {"style", style_name(failure->rule.error_style)}};
}

CommandResult cmd_data_circle_invalid(Engine& engine, const nlohmann::json&) {
  const Document* doc = active_document_or_null(engine);
  if (!doc) return no_workbook_error();
  const model::Workbook& wb = *doc->workbook;
  if (!model::sheet_at(wb, wb.active_sheet)) return no_workbook_error();
  // Starts as an array so that a sheet with no invalid cells answers with an empty list instead of
  // null.
  nlohmann::json invalid = nlohmann::json::array();
  for (const core::CellRef& at : datatools::invalid_cells(wb, wb.active_sheet))
    invalid.push_back(core::cell_ref_text(at));
  return nlohmann::json{{"invalid", std::move(invalid)}};
}

}  // namespace engine
