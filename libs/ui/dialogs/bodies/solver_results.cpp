/*
 * Shows the outcome of a solve and carries out what the user decides about it. When the dialog
 * opens, the workbook's id and version are noted in dialog.cache; a later restore is an undo,
 * allowed while both still match. Confirming may restore and then write reports, whereas
 * dismissing restores whatever was changed. Both check and set one settled flag, so the first of
 * them to run makes the second do nothing.
 */
#include <nlohmann/json.hpp>

#include <memory>

#include "engine/document.h"
#include "engine/engine.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/widgets/dialog_footer.h"

namespace ui {

namespace {

using Json = nlohmann::json;

// The workbook Solver changed, as it stood when the results opened. Undo
// takes back the newest command, which is Solver's only while nothing ran
// since.
struct SolverResultsOrigin {
  // Id and version are compared together, because a version alone could match that of another open
  // workbook.
  uint64_t document = 0;
  uint64_t version = 0;
  // Set by the first confirm or dismissal, before any command runs, so that closing after OK can't
  // start a second undo.
  bool settled = false;
};

// Only a JSON true counts: a missing key, null, 1 or "true" all read as false.
bool results_flag(const Json& values, const char* key) {
  auto it = values.is_object() ? values.find(key) : values.end();
  return values.is_object() && it != values.end() && it->is_boolean() && it->get<bool>();
}

// Returns a copy, with null for a missing key, so the report parameters carry each of their keys
// whatever the solve delivered.
Json results_member(const Json& values, const char* key) {
  auto it = values.is_object() ? values.find(key) : values.end();
  return values.is_object() && it != values.end() ? *it : Json(nullptr);
}

SolverResultsOrigin* results_origin(Dialog& dialog) {
  // The cast has no type check. It relies on note_solver_results_origin having filled the cache of
  // this dialog, and gives null while the cache is empty.
  return static_cast<SolverResultsOrigin*>(dialog.cache.get());
}

void run_reporting_failure(const DialogView& view, const GuiCommandRunner& run, std::string_view id,
                           Json params) {
  engine::CommandResult outcome = run(id, std::move(params));
  if (!outcome) view.commands.show_error(outcome.error());
}

// Undoes Solver's edit while the workbook is still as Solver left it.
void restore_solver_values(const DialogView& view, Dialog& dialog, const GuiCommandRunner& run) {
  const SolverResultsOrigin* origin = results_origin(dialog);
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  // A missing origin is treated like a changed sheet. If version 12 was noted and the document is
  // now at 13, the newest command may not be Solver's, so the user gets a message instead of an
  // undo.
  if (!origin || !doc || doc->id != origin->document || doc->version != origin->version) {
    view.message_box = {"Solver Results",
                        "The sheet changed after Solver ran; use Undo to restore the original values."};
    return;
  }
  run_reporting_failure(view, run, "edit.undo", Json::object());
}

}  // namespace

// Has to run as the dialog opens, after the solve and before any other command; a later call would
// record someone else's edit as Solver's. Without a document the zeros stay.
void note_solver_results_origin(Dialog& dialog, const engine::Document* doc) {
  auto origin = std::make_shared<SolverResultsOrigin>();
  if (doc) {
    origin->document = doc->id;
    origin->version = doc->version;
  }
  dialog.cache = std::move(origin);
}

// The order is fixed, answer before limits, whichever box was ticked first.
std::vector<std::string> solver_report_choices(const Json& values) {
  std::vector<std::string> reports;
  if (results_flag(values, "answerReport")) reports.push_back("answer");
  if (results_flag(values, "limitsReport")) reports.push_back("limits");
  return reports;
}

// A solve that delivered no cell values has nothing to report on. The body then hides the boxes,
// and confirming ignores flags that are still set.
bool solver_results_offer_reports(const Json& values) {
  Json solution = results_member(values, "values");
  return solution.is_object() && !solution.empty();
}

void confirm_solver_results(const DialogView& view, Dialog& dialog, const GuiCommandRunner& run) {
  const Json& values = dialog.values;
  if (SolverResultsOrigin* origin = results_origin(dialog)) {
    if (origin->settled) return;
    origin->settled = true;
  }
  // The restore goes before the report because undo takes back the newest command. The report can
  // still be built afterwards, as its solution and original values come from the dialog rather
  // than the cells.
  if (results_flag(values, "changed") && results_flag(values, "restore"))
    restore_solver_values(view, dialog, run);
  std::vector<std::string> reports = solver_report_choices(values);
  if (!solver_results_offer_reports(values) || reports.empty()) return;
  Json params = {{"reports", reports},
                 {"model", results_member(values, "model")},
                 {"values", results_member(values, "values")},
                 {"original", results_member(values, "original")},
                 {"message", results_member(values, "message")}};
  run_reporting_failure(view, run, "data.solverReport", std::move(params));
}

// The "restore" choice isn't looked at here: if cells changed they go back, even with Keep Solver
// Solution marked, and no report is made.
void dismiss_solver_results(const DialogView& view, Dialog& dialog, const GuiCommandRunner& run) {
  SolverResultsOrigin* origin = results_origin(dialog);
  if (origin && origin->settled) return;
  if (origin) origin->settled = true;
  // Cancelling the results cancels the solve: the cells go back as well.
  if (results_flag(dialog.values, "changed")) restore_solver_values(view, dialog, run);
}

void solver_results_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& keep_open) {
  if (!dialog.values.is_object()) dialog.values = Json::object();
  Json& values = dialog.values;
  Json message = results_member(values, "message");
  ui.label(message.is_string() ? message.get<std::string>() : std::string());
  if (results_flag(values, "changed")) {
    ui.add_space(4);
    bool restore = results_flag(values, "restore");
    // Both radios show one flag, so exactly one is marked, and a missing flag means the solution
    // is kept.
    if (ui.radio(!restore, "Keep Solver Solution").clicked) values["restore"] = false;
    if (ui.radio(restore, "Restore Original Values").clicked) values["restore"] = true;
  }
  if (solver_results_offer_reports(values)) {
    ui.add_space(4);
    ui.label("Reports:");
    ui.horizontal([&](tk::Ui& row) {
      bool answer = results_flag(values, "answerReport");
      if (row.checkbox(answer, "Answer").clicked) values["answerReport"] = answer;
      bool limits = results_flag(values, "limitsReport");
      if (row.checkbox(limits, "Limits").clicked) values["limitsReport"] = limits;
    });
  }
  bool ok = false;
  ok_cancel_buttons(ui, ok, keep_open);
  if (ok) {
    // Confirming sets the settled flag before keep_open closes the dialog, so a dismissal that
    // follows the close doesn't undo a solution the user kept.
    confirm_solver_results(view, dialog, typed_runner(view.commands));
    keep_open = false;
  }
}

}  // namespace ui
