#include "engine/execution.h"

#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "calc/eval_formula.h"
#include "core/json_numbers.h"
#include "engine/command_lookup.h"
#include "engine/edit_checks.h"
#include "engine/edit_in_view.h"
#include "engine/engine.h"
#include "engine/param_schema.h"
#include "engine/params.h"
#include "engine/undo.h"
#include "model/protection.h"
#include "model/workbook.h"

namespace engine {
namespace {

// What the active document looked like before the command.
struct BeforeState {
  uint64_t id;
  WorkbookPtr workbook;
  Selection selection;
  std::vector<Selection> sheet_selections;
};

Document* find_document(Engine& engine, uint64_t id) {
  for (Document& doc : engine.documents) {
    if (doc.id == id) return &doc;
  }
  return nullptr;
}

// Puts back the workbook and selection of the document the command started
// on; other documents and engine fields keep what the handler did to them.
void restore_after_failure(Engine& engine, const std::optional<BeforeState>& before) {
  if (!before) return;
  Document* doc = find_document(engine, before->id);
  if (!doc) return;
  const bool same_workbook = doc->workbook == before->workbook;
  doc->workbook = before->workbook;
  doc->selection = before->selection;
  doc->sheet_selections = before->sheet_selections;
  if (!same_workbook) calc::rebuild_dependency_index(doc->calc, *doc->workbook);
}

// Counts a command as running for as long as its handler runs.
class RunningCommand {
 public:
  RunningCommand(Engine& engine, bool undoable)
      : engine_(engine),
        nested_(engine.running_commands > 0 && engine.running_commands != engine.script_step_depth),
        inside_undoable_(engine.running_undoable_commands > 0),
        undoable_(undoable) {
    engine_.running_commands += 1;
    if (undoable_) engine_.running_undoable_commands += 1;
  }
  ~RunningCommand() { finish(); }
  RunningCommand(const RunningCommand&) = delete;
  RunningCommand& operator=(const RunningCommand&) = delete;

  void finish() {
    if (finished_) return;
    finished_ = true;
    engine_.running_commands -= 1;
    if (undoable_) engine_.running_undoable_commands -= 1;
  }
  bool nested() const { return nested_; }
  bool inside_undoable() const { return inside_undoable_; }

 private:
  Engine& engine_;
  bool nested_;
  bool inside_undoable_;
  bool undoable_;
  bool finished_ = false;
};

// A protected sheet keeps its drawing objects as they are unless its
// protection allows editing them, with the message a locked cell gives. The
// objects lie on the active sheet, or go to the sheet the command names.
std::optional<EngineError> objects_locked_error(const Engine& engine, const nlohmann::json& params) {
  const Document* doc = active_document_or_null(engine);
  if (!doc) return std::nullopt;
  auto locked = [&](size_t index) {
    const model::Sheet* sheet = model::sheet_at(*doc->workbook, index);
    return sheet && sheet->protection && !sheet->protection->edit_objects;
  };
  Outcome<size_t> named = resolve_sheet_param(engine, params.is_object() ? params : nlohmann::json::object());
  if (locked(doc->workbook->active_sheet) || (named && locked(named.value())))
    return failed_error(kProtectedSheetMessage);
  return std::nullopt;
}

}  // namespace

CommandResult engine_execute(Engine& engine, std::string_view id, nlohmann::json params) {
  const CommandSpec* spec = find_command(id);
  if (!spec) return unknown_command_error(id);
  return execute_command(engine, *spec, std::move(params));
}

CommandResult execute_command(Engine& engine, const CommandSpec& spec, nlohmann::json params) {
  if (auto reason = command_unavailable_reason(spec, engine)) return unavailable_error(spec.id, *reason);
  // Every reader after this one sees 2.0 as the whole number it is.
  core::store_whole_numbers_as_integers(params);
  if (spec.schema) {
    if (std::optional<EngineError> refusal = check_params(spec.id, *spec.schema, params))
      return std::move(*refusal);
  }

  if (spec.definition && spec.definition->edits_objects)
    if (std::optional<EngineError> refusal = objects_locked_error(engine, params)) return std::move(*refusal);

  std::optional<BeforeState> before;
  if (const Document* doc = active_document_or_null(engine)) {
    before = BeforeState{doc->id, doc->workbook, doc->selection, doc->sheet_selections};
  }
  // Each document's workbook is held, not just its address: a workbook
  // freed during the command could otherwise see its address reused by a new
  // one and the change go uncounted.
  std::vector<std::pair<uint64_t, WorkbookPtr>> snapshot;
  snapshot.reserve(engine.documents.size());
  for (const Document& doc : engine.documents) snapshot.emplace_back(doc.id, doc.workbook);

  if (params.is_null()) params = nlohmann::json::object();

  // Only the caller's own command is held to the view; what it runs inside
  // itself is part of it.
  const bool outermost = engine.running_commands == 0;
  std::optional<ViewBeforeCommand> view;
  if (outermost) {
    if (std::optional<EngineError> refusal = refuse_reaching_edited_view(
            engine, spec.definition ? spec.definition->reach : ViewReach::None, params))
      return std::move(*refusal);
    view = view_before_command(engine);
  }

  RunningCommand running(engine, spec.undo);
  // A command that evaluates a rule for many cells (a criterion over a list,
  // the validation of a range) spends at most one formula's calls on them.
  const calc::SharedCallBudget rules;
  std::optional<CommandResult> result;
  std::optional<std::string> failure;
  try {
    result.emplace(spec.handler(engine, params));
  } catch (const std::exception& e) {
    failure = *e.what() ? e.what() : "panic";
  } catch (...) {
    failure = "panic";
  }
  running.finish();
  if (failure) {
    restore_after_failure(engine, before);
    return internal_error(spec.id, *failure);
  }
  if (view && result->ok()) {
    if (undo_view_change(engine, *view)) {
      restore_after_failure(engine, before);
      return held_view_error(engine);
    }
  }

  if (result->ok() && spec.journal)
    engine.journal.append(std::string(spec.id), std::move(params), running.nested());

  // Inside an undoable command the outer entry, taken before this run, puts
  // back this run's changes too.
  if (spec.undo && before && !running.inside_undoable()) {
    Document* doc = find_document(engine, before->id);
    if (doc && doc->workbook != before->workbook) {
      record_undo(*doc, UndoEntry{std::string(undo_label(spec.label)), std::move(before->selection),
                                  std::move(before->workbook), std::move(before->sheet_selections)});
    }
  }

  for (Document& doc : engine.documents) {
    for (const auto& [doc_id, workbook] : snapshot) {
      if (doc_id == doc.id) {
        if (workbook != doc.workbook) doc.version += 1;
        break;
      }
    }
  }
  return std::move(*result);
}

}  // namespace engine
