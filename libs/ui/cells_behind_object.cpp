/*
 * Decides what a ribbon, key or dialog target does while an object is selected on the active
 * sheet. The target is first classed as acting on cells or not, from fixed id lists and the
 * engine's command definitions; then the selected id is looked up on the active sheet; only when
 * both hold is an answer for the object chosen. Nothing is run here: the caller gets a command
 * with its parameters, a request for the format pane, or a refusal.
 */
#include "ui/cells_behind_object.h"

#include <algorithm>
#include <array>

#include "engine/command_lookup.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "model/workbook.h"
#include "ui/grid/object_handles.h"
#include "ui/gui_state.h"

namespace ui {
namespace {

constexpr std::string_view kDialogPrefix = "dialog:";

// Commands on a whole sheet take `range` or `cell` only to learn its sheet;
// a view (frozen panes at the active cell) changes no cell.
bool leaves_the_cells(std::string_view id) {
  return id.starts_with("sheet.") || id.starts_with("view.") || id == "home.insertSheet" ||
         id == "home.deleteSheet";
}

// Null when no document is active, so callers check before they use the sheet.
const model::Sheet* active_sheet(const engine::Engine& engine) {
  const engine::Document* doc = engine::active_document_or_null(engine);
  return doc ? model::sheet_at(*doc->workbook, doc->workbook->active_sheet) : nullptr;
}

// A shape whose fill is what a person sees of it: closed shapes, text boxes
// and icons (whose fill is their colour); lines and ink have none.
const model::Shape* filled_shape(const model::Sheet& sheet, uint32_t id) {
  for (const model::Shape& s : sheet.shapes) {
    if (s.id != id) continue;
    using K = model::ShapeKind;
    return s.kind == K::Line || s.kind == K::Arrow || s.kind == K::Ink ? nullptr : &s;
  }
  return nullptr;
}

}  // namespace

bool command_acts_on_cells(std::string_view id) {
  // What the selection is given to: pasted there, cut from it, or a
  // function or a symbol entered in its active cell.
  static constexpr std::array<std::string_view, 6> kAtTheSelection = {
      "edit.cut",     "edit.paste", "edit.pasteSpecial", "home.insertCopiedCells", "formulas.insertFunction",
      "insert.symbol"};
  // This list is tested before the command table, so these ids count whatever their definition
  // says about undo or parameters.
  if (std::ranges::find(kAtTheSelection, id) != kAtTheSelection.end()) return true;
  const engine::CommandSpec* spec = engine::find_command(id);
  if (!spec || !spec->undo || !spec->definition || spec->definition->edits_objects) return false;
  if (leaves_the_cells(id)) return false;
  // The parameter names decide here, and one match is enough. A new command that takes its cells
  // under another name is not recognised until that name is added.
  return std::ranges::any_of(spec->definition->params, [](const engine::ParamDef& p) {
    return p.name == "range" || p.name == "cell" || p.name == "rows" || p.name == "cols";
  });
}

bool dialog_acts_on_cells(std::string_view id) {
  static constexpr std::array<std::string_view, 21> kCellDialogs = {
      "insertCells", "deleteCells", "insertLink",    "comment",          "insertFunction", "pasteSpecial",
      "formatCells", "sort",        "textToColumns", "removeDuplicates", "dataValidation", "subtotal",
      "cfQuick",     "rowHeight",   "columnWidth",   "insertPaste",      "pickList",       "newComment",
      "newNote",     "series",      "sparkline"};
  return std::ranges::find(kCellDialogs, id) != kCellDialogs.end();
}

bool target_acts_on_cells(std::string_view target) {
  // "dialog:formatCells" is looked up as "formatCells"; the dialog list holds bare ids.
  if (target.starts_with(kDialogPrefix)) return dialog_acts_on_cells(target.substr(kDialogPrefix.size()));
  return command_acts_on_cells(target);
}

std::optional<uint32_t> object_selected_on_sheet(const engine::Engine& engine,
                                                 const std::optional<uint32_t>& selected) {
  if (!selected) return std::nullopt;
  const model::Sheet* sheet = active_sheet(engine);
  if (!sheet || !grid::sheet_has_object(*sheet, *selected)) return std::nullopt;
  return selected;
}

namespace {

// Expects a target already known to act on cells. Whatever is not matched here falls through to
// the default answer, Refused.
ObjectAnswer answer_for_object(const model::Sheet& sheet, uint32_t id, std::string_view target,
                               const nlohmann::json& params) {
  if (target == "home.formatCells" || target == "dialog:formatCells") return {ObjectAnswer::Kind::Format};
  if (target == "home.fillColor" && filled_shape(sheet, id)) {
    nlohmann::json fill = {{"kind", "shape"}, {"id", id}};
    // The colour is passed on only when given; otherwise the command goes out with just the kind
    // and id.
    if (params.is_object() && params.contains("color")) fill["color"] = params["color"];
    return {ObjectAnswer::Kind::Command, "chart.shapeFill", std::move(fill)};
  }
  return {};
}

}  // namespace

std::optional<ObjectAnswer> answer_behind_object(const engine::Engine& engine,
                                                 const std::optional<uint32_t>& selected,
                                                 std::string_view target, const nlohmann::json& params) {
  if (!target_acts_on_cells(target)) return std::nullopt;
  const std::optional<uint32_t> id = object_selected_on_sheet(engine, selected);
  if (!id) return std::nullopt;
  // The sheet cannot be null here, since an id is returned only after it was found on that sheet.
  return answer_for_object(*active_sheet(engine), *id, target, params);
}

bool open_selected_object_format(GuiState& state) {
  const std::optional<uint32_t> id = object_selected_on_sheet(state.engine, state.grid.selected_object);
  if (!id) return false;
  // An object without a pane leaves the task pane as it was, yet the result is still true, because
  // an object is selected.
  if (auto pane = grid::object_format_pane(*active_sheet(state.engine), *id))
    state.task_pane = std::string(*pane);
  return true;
}

}  // namespace ui
