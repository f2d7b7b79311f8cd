/*
 * Answers two questions about the active workbook, its statistics and its accessibility issues, by
 * passing it to the analysis functions and returning their result as the command's answer.
 */
#include "engine/cmd/review/workbook_info_commands.h"

#include <nlohmann/json.hpp>

#include "analysis/workbook_statistics.h"
#include "engine/engine.h"

namespace engine {
namespace {

// Takes no parameters and covers the whole workbook. Without an open workbook it fails before the
// analysis is called.
CommandResult cmd_review_workbook_statistics(Engine& engine, const nlohmann::json&) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  return analysis::workbook_statistics(*doc->workbook);
}

CommandResult cmd_review_check_accessibility(Engine& engine, const nlohmann::json&) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  return analysis::accessibility_issues(*doc->workbook);
}

}  // namespace

namespace commands {

// Journal and undo are left at their defaults here and in the next definition, unlike the commands
// that edit: the handlers only read.
const CommandDef kReviewWorkbookStatistics = {
    .id = "review.workbookStatistics",
    .label = "Workbook Statistics",
    .ribbon = {"Review", "Proofing"},
    .doc = R"~({})~",
    .handler = cmd_review_workbook_statistics,
};

const CommandDef kReviewCheckAccessibility = {
    .id = "review.checkAccessibility",
    .label = "Check Accessibility",
    .ribbon = {"Review", "Accessibility"},
    .doc = R"~({} → issues)~",
    .handler = cmd_review_check_accessibility,
};

}  // namespace commands

}  // namespace engine
