// document.inspect: a summary of the active document and each of its sheets.

#include "engine/cmd/inspect/inspect_commands.h"
#include "engine/cmd/inspect/inspection_answers.h"
#include "engine/cmd/inspect/result_rows.h"
#include "engine/engine.h"
#include "model/object_names.h"

namespace engine {

namespace {

// Applies to the undo and the redo list separately; history.list returns them uncut.
constexpr size_t kInspectHistoryLabels = 20;

// The newest entry is at the back of the stack, so the walk runs in reverse. With labels a, b, c
// and a limit of 2 the result is c, b.
nlohmann::json newest_labels(const std::vector<UndoEntry>& stack, size_t limit) {
  nlohmann::json labels = nlohmann::json::array();
  for (auto it = stack.rbegin(); it != stack.rend() && labels.size() < limit; ++it)
    labels.push_back(it->label);
  return labels;
}

}  // namespace

// The order of the assignments below does not shape the reply, because an nlohmann::json object
// keeps its keys sorted.
CommandResult cmd_document_inspect(Engine& engine, const nlohmann::json&) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Workbook& workbook = *doc->workbook;

  nlohmann::json names = nlohmann::json::array();
  for (const model::DefinedName& name : *workbook.names) names.push_back(defined_name_json(name));
  nlohmann::json sheets = nlohmann::json::array();
  for (const model::SheetSlot& slot : workbook.sheets) sheets.push_back(sheet_summary_json(workbook, *slot));

  nlohmann::json result = nlohmann::json::object();
  result["activeCell"] = core::cell_ref_text(doc->selection.active);
  result["activeSheet"] = workbook.active_sheet;
  result["calcMode"] = model::calc_mode_name(workbook.calc.mode);
  result["dirty"] = doc->dirty();
  result["mode"] = cell_mode_name(engine.mode);
  // Written first so that the key is present, as null, when nothing is open; an open item then
  // replaces it with an object.
  result["open"] = nullptr;
  if (const std::optional<OpenInWindow>& open = engine.open_in_window)
    result["open"] = {{"kind", open->kind}, {"name", open->name}, {"title", open->title}};
  result["names"] = std::move(names);
  if (doc->path) {
    // u8string gives UTF-8 on every platform, but in char8_t units, which std::string does not
    // accept directly. Copying them one by one keeps the bytes unchanged.
    const std::u8string utf8 = doc->path->u8string();
    result["path"] = std::string(utf8.begin(), utf8.end());
  } else {
    result["path"] = nullptr;
  }
  result["redo"] = newest_labels(doc->redo, kInspectHistoryLabels);
  result["selection"] = ranges_a1_text(doc->selection.ranges);
  result["sheets"] = std::move(sheets);
  result["theme"] = workbook.theme->name;
  result["title"] = document_display_name(*doc);
  result["undo"] = newest_labels(doc->undo, kInspectHistoryLabels);
  return result;
}

}  // namespace engine
