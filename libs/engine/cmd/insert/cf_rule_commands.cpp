/*
 * Turns command parameters into calls on the conditional-format edits. Each command resolves its
 * sheet, and for adding and clearing its ranges too, and returns the first error before anything
 * is edited. Changes go through the run_edit_ functions; only the listing reads the workbook
 * directly. Positions in that list are the ones the delete and move parameters take.
 */
#include "engine/cmd/command_params.h"
#include "engine/cmd/insert/cf_rule_commands.h"

#include <nlohmann/json.hpp>

#include "docjson/cf_rule_json.h"
#include "engine/cmd/insert/cf_rule_edits.h"
#include "engine/cmd/insert/cf_rule_params.h"
#include "engine/engine.h"
#include "engine/params.h"

namespace engine {

namespace {

constexpr const char* kRuleDialog = "newFormattingRule";

}  // namespace

CommandResult cmd_conditional_format(Engine& engine, const nlohmann::json& params) {
  Outcome<std::vector<core::RangeRef>> ranges = resolve_ranges(engine, params);
  if (!ranges) return std::move(ranges).error();
  Outcome<size_t> sheet = resolve_sheet_param(engine, params);
  if (!sheet) return std::move(sheet).error();

  // Checked after the ranges and the sheet are resolved, so a bad target gives an error and no
  // dialog request is queued.
  if (!has_key(params, "rule")) {
    UiEffect effect;
    effect.kind = UiEffect::Kind::OpenDialog;
    effect.dialog = kRuleDialog;
    effect.params = nlohmann::json::object();
    engine.ui_effects.push_back(std::move(effect));
    return nlohmann::json();
  }
  Outcome<model::CfRule> rule = cf_rule_from_json(params.at("rule"));
  if (!rule) return std::move(rule).error();
  return run_edit_add_cf_rule(engine, sheet.value(), ranges.value(), std::move(rule).value());
}

CommandResult cmd_home_clear_rules(Engine& engine, const nlohmann::json& params) {
  Outcome<size_t> sheet = resolve_sheet_param(engine, params);
  if (!sheet) return std::move(sheet).error();
  const bool whole_sheet = params_bool(params, "sheet").value_or(false);
  // The ranges are resolved even when the whole sheet is to be cleared, so a range that fails to
  // resolve fails that request too.
  Outcome<std::vector<core::RangeRef>> ranges = resolve_ranges(engine, params);
  if (!ranges) return std::move(ranges).error();
  return run_edit_clear_cf_rules(engine, sheet.value(), ranges.value(), whole_sheet);
}

CommandResult cmd_home_manage_rules(Engine& engine, const nlohmann::json& params) {
  Outcome<size_t> sheet = resolve_sheet_param(engine, params);
  if (!sheet) return std::move(sheet).error();
  // One of the three keys is enough to make this an edit; the listing below is then skipped.
  if (has_key(params, "delete") || has_key(params, "moveUp") || has_key(params, "moveDown"))
    return run_edit_manage_cf_rules(engine, sheet.value(), params);

  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  nlohmann::json rules = nlohmann::json::array();
  // An index past the last sheet gives an empty list, not an error.
  if (sheet.value() < doc->workbook->sheets.size()) {
    for (const model::CondFormat& f : doc->workbook->sheets[sheet.value()]->cond_formats)
      rules.push_back(docjson::cf_rule_entry_json(f));
  }
  return nlohmann::json{{"rules", std::move(rules)}};
}

}  // namespace engine
