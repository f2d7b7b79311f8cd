/*
 * Records which document and sheet an unfinished action belongs to and checks that record against
 * the engine's present state. A target holds an id, an index and a name, not pointers, so each
 * check looks the document up afresh and finds a closed one missing. target_moved is the strict
 * check before a change, sheet_now also follows a sheet that moved, and target_away_notice words
 * the state for display.
 */
#include "ui/pending_target.h"

#include "engine/command_lookup.h"
#include "engine/document.h"
#include "engine/engine.h"

namespace ui {

std::optional<PendingTarget> active_workbook_target(const engine::Engine& engine) {
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc || !doc->workbook) return std::nullopt;
  // The empty name is what tells target_moved to skip its sheet check.
  return PendingTarget{doc->id, doc->workbook->active_sheet, {}};
}

std::optional<PendingTarget> active_sheet_target(const engine::Engine& engine, size_t sheet) {
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc || !doc->workbook || sheet >= doc->workbook->sheets.size()) return std::nullopt;
  return PendingTarget{doc->id, sheet, doc->workbook->sheets[sheet]->name};
}

namespace {

// The result points into engine.documents, so it must not be kept across a change to that list.
const engine::Document* target_document(const engine::Engine& engine, const PendingTarget& target) {
  for (const engine::Document& doc : engine.documents)
    if (doc.id == target.document) return &doc;
  return nullptr;
}

}  // namespace

std::optional<std::string> target_away_notice(const engine::Engine& engine, const PendingTarget& target) {
  const engine::Document* asked = target_document(engine, target);
  if (!asked) return "The workbook this was opened for has been closed.";
  if (asked == engine::active_document_or_null(engine)) return std::nullopt;
  return engine::document_window_title(*asked) +
         " is no longer the active workbook. Switch back to it to see it here.";
}

std::optional<engine::EngineError> target_moved(const engine::Engine& engine, const PendingTarget& target) {
  const engine::Document* asked = target_document(engine, target);
  if (!asked)
    return engine::failed_error("The workbook this was opened for has been closed. Nothing was changed.");
  const engine::Document* active = engine::active_document_or_null(engine);
  if (active != asked)
    return engine::failed_error("Nothing was changed: " + engine::document_window_title(*asked) +
                                " is no longer the active workbook. Switch back to it and try again.");
  if (target.sheet_name.empty()) return std::nullopt;
  const auto& sheets = asked->workbook->sheets;
  // Place and name must both match. If "Jan" was recorded at index 1 and a sheet is then inserted
  // before it, this refuses, while sheet_now would find "Jan" at index 2.
  if (target.sheet >= sheets.size() || sheets[target.sheet]->name != target.sheet_name)
    return engine::failed_error("Nothing was changed: the sheet \"" + target.sheet_name +
                                "\" was moved, renamed or deleted meanwhile.");
  return std::nullopt;
}

engine::Outcome<size_t> sheet_now(const engine::Engine& engine, const PendingTarget& target) {
  // The probe carries no sheet name, so only the document is checked and the sheet is left to the
  // search below. Passing it also means that the active document exists, which the next line
  // relies on.
  if (std::optional<engine::EngineError> refused = target_moved(engine, {target.document, 0, {}}))
    return std::move(*refused);
  const auto& sheets = engine::active_document_or_null(engine)->workbook->sheets;
  // The recorded place is tried first; the search by name runs only when the sheet is no longer
  // there.
  if (target.sheet < sheets.size() && sheets[target.sheet]->name == target.sheet_name) return target.sheet;
  for (size_t i = 0; i < sheets.size(); ++i)
    if (sheets[i]->name == target.sheet_name) return i;
  return engine::failed_error("Nothing was changed: the sheet \"" + target.sheet_name +
                              "\" was renamed or deleted meanwhile.");
}

bool acts_on_active_document(std::string_view id) {
  const engine::CommandSpec* spec = engine::find_command(id);
  // An unknown id gives false. The precondition is compared by function address, so a different
  // function that accepts everything would still count as needing a document.
  return spec && spec->precondition != &engine::always_available;
}

}  // namespace ui
