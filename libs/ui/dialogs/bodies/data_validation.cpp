/*
 * Prepares a validation dialog in two independent steps: one function produces the starting
 * values, the other the fields to show for a given type and operator. The values begin as a plain
 * list rule and are overwritten if a rule on the active sheet contains the active cell. Constant
 * tables turn the rule's enum values into the texts that the choice fields use as keys. The field
 * list depends on its two arguments alone, so it must be built again when either changes.
 */
#include "ui/dialogs/bodies/data_validation.h"

#include <nlohmann/json.hpp>

#include <array>

#include "engine/document.h"
#include "model/rules.h"
#include "model/workbook.h"

namespace ui {

namespace {

using Json = nlohmann::json;

// Indexed by the numeric value of the rule's kind, so the order must follow that enum: index 3 is
// "list". The texts must also equal the choice keys in data_validation_fields. The same holds for
// the two tables below.
constexpr std::array<std::string_view, 8> kTypeTexts = {"any",  "whole", "decimal",    "list",
                                                        "date", "time",  "textLength", "custom"};
constexpr std::array<std::string_view, 8> kOperatorTexts = {
    "between", "notBetween", "equal", "notEqual", "greater", "less", "greaterOrEqual", "lessOrEqual"};
constexpr std::array<std::string_view, 3> kErrorStyleTexts = {"stop", "warning", "information"};

// Both ends belong to the range. A range whose start lies after its end covers no cell.
bool covers(const core::RangeRef& range, core::CellRef cell) {
  return cell.row >= range.start.row && cell.row <= range.end.row && cell.col >= range.start.col &&
         cell.col <= range.end.col;
}

// The first matching rule wins when several overlap. The result points into the workbook, so it is
// good only while the sheet's validations stay unchanged. It is null without a document or
// workbook, and when the active sheet index is past the end, as it is with no sheets.
const model::Validation* rule_at(const engine::Document* doc) {
  if (!doc || !doc->workbook) return nullptr;
  const model::Workbook& book = *doc->workbook;
  if (book.active_sheet >= book.sheets.size()) return nullptr;
  for (const model::Validation& rule : book.sheets[book.active_sheet]->validations)
    for (const core::RangeRef& range : rule.ranges)
      if (covers(range, doc->selection.active)) return &rule;
  return nullptr;
}

// Operators with a lower bound get the "start" wording, those with just an upper bound the "end"
// wording, and the rest a neutral one: "date" with "less" gives "End date:", "whole" with "equal"
// gives "Value:".
std::string_view value_label(std::string_view type, std::string_view op) {
  bool low = op == "between" || op == "notBetween" || op == "greater" || op == "greaterOrEqual";
  bool high = op == "less" || op == "lessOrEqual";
  if (type == "date") return low ? "Start date:" : high ? "End date:" : "Date:";
  if (type == "time") return low ? "Start time:" : high ? "End time:" : "Time:";
  return low ? "Minimum:" : high ? "Maximum:" : "Value:";
}

}  // namespace

Json data_validation_values(const engine::Document* doc) {
  Json values = {{"type", "list"},
                 {"operator", "between"},
                 {"ignoreBlank", true},
                 {"dropdown", true},
                 {"errorStyle", "stop"}};
  const model::Validation* rule = rule_at(doc);
  if (!rule) return values;
  // The modulo keeps the index inside the table whatever number the enum holds; a kind of 9 would
  // read as "whole", since 9 % 8 is 1.
  values["type"] = kTypeTexts[size_t(rule->kind) % kTypeTexts.size()];
  values["operator"] = kOperatorTexts[size_t(rule->op) % kOperatorTexts.size()];
  values["errorStyle"] = kErrorStyleTexts[size_t(rule->error_style) % kErrorStyleTexts.size()];
  values["formula1"] = rule->f1;
  // Without a second operand the key stays absent, rather than being set to an empty text.
  if (rule->f2) values["formula2"] = *rule->f2;
  values["ignoreBlank"] = rule->allow_blank;
  values["dropdown"] = rule->in_cell_dropdown;
  values["inputTitle"] = rule->input_title;
  values["inputMessage"] = rule->input_message;
  values["errorTitle"] = rule->error_title;
  values["errorMessage"] = rule->error_message;
  return values;
}

// "any" and unknown types add no condition fields, leaving the type choice and the message fields.
std::vector<DialogField> data_validation_fields(std::string_view type, std::string_view op) {
  using F = DialogField;
  std::vector<DialogField> fields;
  fields.push_back(F::choice("type", "Allow",
                             {{"any", "Any value"},
                              {"whole", "Whole number"},
                              {"decimal", "Decimal"},
                              {"list", "List"},
                              {"date", "Date"},
                              {"time", "Time"},
                              {"textLength", "Text length"},
                              {"custom", "Custom"}}));
  if (type == "list") {
    fields.push_back(F::text("formula1", "Source:"));
    fields.push_back(F::check("ignoreBlank", "Ignore blank"));
    fields.push_back(F::check("dropdown", "In-cell dropdown"));
  } else if (type == "custom") {
    fields.push_back(F::text("formula1", "Formula:"));
    fields.push_back(F::check("ignoreBlank", "Ignore blank"));
  } else if (type == "whole" || type == "decimal" || type == "textLength" || type == "date" ||
             type == "time") {
    fields.push_back(F::choice("operator", "Data",
                               {{"between", "between"},
                                {"notBetween", "not between"},
                                {"equal", "equal to"},
                                {"notEqual", "not equal to"},
                                {"greater", "greater than"},
                                {"less", "less than"},
                                {"greaterOrEqual", "greater than or equal to"},
                                {"lessOrEqual", "less than or equal to"}}));
    fields.push_back(F::entry("formula1", value_label(type, op)));
    // Only the two range operators need a second bound. Its label completes the pair begun by
    // value_label, such as "Minimum:" and "Maximum:".
    if (op == "between" || op == "notBetween")
      fields.push_back(F::entry("formula2", type == "date"   ? "End date:"
                                            : type == "time" ? "End time:"
                                                             : "Maximum:"));
    fields.push_back(F::check("ignoreBlank", "Ignore blank"));
  }
  fields.push_back(F::text("inputMessage", "Input message:"));
  fields.push_back(F::choice("errorStyle", "Error style",
                             {{"stop", "Stop"}, {"warning", "Warning"}, {"information", "Information"}}));
  fields.push_back(F::text("errorMessage", "Error message:"));
  return fields;
}

}  // namespace ui
