#include "engine/edit_in_view.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/file/file_identity.h"
#include "engine/params.h"

namespace engine {
namespace {

std::optional<size_t> document_index(const Engine& engine, uint64_t id) {
  for (size_t i = 0; i < engine.documents.size(); ++i)
    if (engine.documents[i].id == id) return i;
  return std::nullopt;
}

// The edited cell's workbook is the active one, on the edited sheet.
bool edit_in_view(const Engine& engine) {
  const CellBeingEdited& edited = *engine.cell_being_edited;
  const std::optional<size_t> index = document_index(engine, edited.document);
  return index && *index == engine.active && engine.documents[*index].workbook->active_sheet == edited.sheet;
}

EngineError refusal(const Engine& engine) {
  const CellBeingEdited& edited = *engine.cell_being_edited;
  const std::optional<size_t> index = document_index(engine, edited.document);
  static const model::Workbook kNone;
  return cell_being_edited_error(edited, index ? *engine.documents[*index].workbook : kNone);
}

}  // namespace

bool edit_view_guarded(const Engine& engine) {
  return engine.edit_view_held && engine.cell_being_edited && edit_in_view(engine);
}

std::optional<EngineError> refuse_leaving_edited_view(const Engine& engine) {
  if (!edit_view_guarded(engine)) return std::nullopt;
  return refusal(engine);
}

std::optional<EngineError> refuse_reaching_edited_view(const Engine& engine, ViewReach reach,
                                                       const nlohmann::json& params) {
  if (reach == ViewReach::None || !edit_view_guarded(engine)) return std::nullopt;
  // Opening the edited workbook's own file again is a write to it, which
  // the edited cell's own check decides.
  const Document& edited = engine.documents[engine.active];
  const std::optional<std::string_view> path = params_str(params, "path");
  if (reach == ViewReach::OpensDocument && path && !params_str(params, "base64") && edited.path &&
      names_same_file(*edited.path, *path))
    return std::nullopt;
  return refusal(engine);
}

ViewBeforeCommand view_before_command(const Engine& engine) {
  ViewBeforeCommand before;
  before.edit_in_view = edit_view_guarded(engine);
  if (!before.edit_in_view) return before;
  before.active = engine.active;
  for (const Document& doc : engine.documents) before.document_ids.push_back(doc.id);
  before.hidden_windows = engine.hidden_windows;
  before.ui_effects = engine.ui_effects.size();
  before.selection = engine.documents[engine.active].selection;
  return before;
}

std::optional<EngineError> undo_view_change(Engine& engine, const ViewBeforeCommand& before) {
  if (!before.edit_in_view || !engine.cell_being_edited) return std::nullopt;
  // The person's next Enter moves on from the selection they left.
  const bool in_view = edit_in_view(engine);
  if (in_view && engine.documents[engine.active].selection == before.selection) return std::nullopt;
  if (!in_view) {
    for (size_t i = engine.documents.size(); i-- > 0;)
      if (std::find(before.document_ids.begin(), before.document_ids.end(), engine.documents[i].id) ==
          before.document_ids.end())
        remove_document(engine, i);
    engine.hidden_windows = before.hidden_windows;
    if (std::optional<size_t> index = document_index(engine, engine.cell_being_edited->document))
      engine.active = *index;
  }
  engine.ui_effects.resize(std::min(engine.ui_effects.size(), before.ui_effects));
  return refusal(engine);
}

}  // namespace engine
