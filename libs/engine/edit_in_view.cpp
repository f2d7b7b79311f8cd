#include "engine/edit_in_view.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "core/text_space.h"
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
  if (!engine.cell_being_edited) return false;
  const CellBeingEdited& edited = *engine.cell_being_edited;
  const std::optional<size_t> index = document_index(engine, edited.document);
  return index && *index == engine.active && engine.documents[*index].workbook->active_sheet == edited.sheet;
}

// The person's entry when it is shown, else what the window has open.
EngineError refusal(const Engine& engine) {
  if (!edit_in_view(engine) && engine.open_in_window) return open_in_window_error(*engine.open_in_window);
  const CellBeingEdited& edited = *engine.cell_being_edited;
  const std::optional<size_t> index = document_index(engine, edited.document);
  static const model::Workbook kNone;
  return cell_being_edited_error(edited, index ? *engine.documents[*index].workbook : kNone);
}

// The document the person works in: the edited cell's, else the active one
// as it was before the command.
std::optional<size_t> persons_document(const Engine& engine, const ViewBeforeCommand& before) {
  return document_index(engine, before.typing ? engine.cell_being_edited->document : before.document);
}

// The sheet at the shown place is the one shown before: it bears its name,
// or it was renamed (the sheet count is the same and no sheet bears the old
// name). A sheet moved, copied or inserted there, or the next one after the
// shown one was deleted, is another.
bool same_sheet_shown(const model::Workbook& workbook, const ViewBeforeCommand& before) {
  const model::Sheet* shown = model::sheet_at(workbook, before.sheet);
  if (!shown) return false;
  if (shown->name == before.sheet_name) return true;
  return workbook.sheets.size() == before.sheet_count &&
         !model::sheet_index_by_name(workbook, before.sheet_name);
}

// The person's document is still shown on the same sheet, in the same place.
bool persons_view_shown(const Engine& engine, const ViewBeforeCommand& before) {
  const std::optional<size_t> index = persons_document(engine, before);
  if (!index || *index != engine.active) return false;
  const model::Workbook& workbook = *engine.documents[*index].workbook;
  if (before.typing ? !edit_in_view(engine) : workbook.active_sheet != before.sheet) return false;
  return same_sheet_shown(workbook, before);
}

}  // namespace

bool edit_view_guarded(const Engine& engine) {
  return engine.edit_view_held &&
         (edit_in_view(engine) || (engine.open_in_window && engine.has_active_document()));
}

std::optional<EngineError> refuse_leaving_edited_view(const Engine& engine) {
  if (!edit_view_guarded(engine)) return std::nullopt;
  return refusal(engine);
}

std::optional<EngineError> refuse_reaching_edited_view(const Engine& engine, ViewReach reach,
                                                       const nlohmann::json& params) {
  if (reach == ViewReach::None || !edit_view_guarded(engine)) return std::nullopt;
  // Opening the edited workbook's own file again is a write to it, which
  // the edited cell's own check decides. Asked on the interface's thread:
  // the paths are compared as written, never looked up on disk.
  const Document& edited = engine.documents[engine.active];
  const std::optional<std::string_view> path = params_str(params, "path");
  if (reach == ViewReach::OpensDocument && path && !params_str(params, "base64") && edited.path &&
      spells_same_file(*edited.path, *path))
    return std::nullopt;
  return refusal(engine);
}

const OpenInWindow* open_over_sheet(const Engine& engine) {
  if (!edit_view_guarded(engine) || !engine.open_in_window || !engine.open_in_window->on_sheet)
    return nullptr;
  return &*engine.open_in_window;
}

namespace {

bool name_char(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || c == '.' || u >= 0x80;
}

// Whether `text` refers to the sheet `name` as a formula would (the name,
// bare or quoted, before "!") or is the name itself (a scope, a sheet
// picked), in any ASCII letter case.
bool names_sheet(std::string_view text, std::string_view name) {
  if (name.empty()) return false;
  if (core::ascii_iequals(core::trim_white_space(text), name)) return true;
  const std::string lower_text = core::ascii_to_lower(text);
  const std::string bare = core::ascii_to_lower(name) + "!";
  for (size_t at = lower_text.find(bare); at != std::string::npos; at = lower_text.find(bare, at + 1))
    if (at == 0 || !name_char(lower_text[at - 1])) return true;
  std::string quoted = "'";
  for (char c : core::ascii_to_lower(name)) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  quoted += "'!";
  return lower_text.find(quoted) != std::string::npos;
}

}  // namespace

std::optional<EngineError> refuse_losing_named_sheet(const Engine& engine, std::string_view name) {
  if (!edit_view_guarded(engine)) return std::nullopt;
  if (edit_in_view(engine))
    for (const PointedRange& pointed : engine.cell_being_edited->points_at)
      if (names_sheet(pointed.sheet + "!", name)) return refusal(engine);
  if (engine.open_in_window)
    for (const std::string& text : engine.open_in_window->texts)
      if (names_sheet(text, name)) return open_in_window_error(*engine.open_in_window);
  return std::nullopt;
}

ViewBeforeCommand view_before_command(const Engine& engine) {
  ViewBeforeCommand before;
  before.guarded = edit_view_guarded(engine);
  if (!before.guarded) return before;
  before.typing = edit_in_view(engine);
  const Document& shown = engine.documents[engine.active];
  before.document = shown.id;
  before.sheet = shown.workbook->active_sheet;
  if (const model::Sheet* sheet = model::sheet_at(*shown.workbook, before.sheet))
    before.sheet_name = sheet->name;
  before.sheet_count = shown.workbook->sheets.size();
  before.clipboard = engine.clipboard;
  for (const Document& doc : engine.documents) before.document_ids.push_back(doc.id);
  before.hidden_windows = engine.hidden_windows;
  before.ui_effects = engine.ui_effects.size();
  before.selection = shown.selection;
  return before;
}

bool undo_view_change(Engine& engine, const ViewBeforeCommand& before) {
  if (!before.guarded || (before.typing && !engine.cell_being_edited)) return false;
  // The person's next Enter moves on from the selection they left.
  const bool shown = persons_view_shown(engine, before);
  if (shown && engine.documents[engine.active].selection == before.selection) return false;
  if (!shown) {
    for (size_t i = engine.documents.size(); i-- > 0;)
      if (std::find(before.document_ids.begin(), before.document_ids.end(), engine.documents[i].id) ==
          before.document_ids.end())
        remove_document(engine, i);
    engine.hidden_windows = before.hidden_windows;
    if (std::optional<size_t> index = persons_document(engine, before)) engine.active = *index;
  }
  engine.ui_effects.resize(std::min(engine.ui_effects.size(), before.ui_effects));
  engine.clipboard = before.clipboard;
  return true;
}

EngineError held_view_error(const Engine& engine) { return refusal(engine); }

}  // namespace engine
