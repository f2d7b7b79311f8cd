#include "engine/cmd/edit/undo_redo.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ascii.h"
#include "engine/cmd/sheet/store_sheet_names.h"
#include "engine/edit_in_view.h"
#include "engine/engine.h"
#include "model/list_pruning.h"

namespace engine {
namespace {

// A non-negative JSON integer, cut to 2^32 - 1; anything else, and 0, is one.
uint64_t read_steps(const nlohmann::json& params) {
  constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
  if (!params.is_object()) return 1;
  auto it = params.find("steps");
  if (it == params.end()) return 1;
  uint64_t steps = 1;
  if (it->is_number_unsigned()) {
    steps = std::min(it->get<uint64_t>(), kMax);
  } else if (it->is_number_integer() && it->get<int64_t>() >= 0) {
    steps = std::min(uint64_t(it->get<int64_t>()), kMax);
  }
  return std::max<uint64_t>(steps, 1);
}

// The kept store names sheets as the replaced workbook called them; when the
// restored workbook gives the same sheets other names (an undone or redone
// rename), its entries follow them.
void follow_restored_sheet_names(const model::Workbook& before, const model::Workbook& restored,
                                 model::DefinedName& store) {
  if (before.sheets.size() != restored.sheets.size()) return;
  const SheetRenaming renaming = [&](std::string_view sheet) -> std::optional<std::string> {
    for (size_t i = 0; i < before.sheets.size(); ++i) {
      if (!core::ascii_iequals(before.sheets[i]->name, sheet)) continue;
      const std::string& now = restored.sheets[i]->name;
      if (now == before.sheets[i]->name) return std::nullopt;
      return now;
    }
    return std::nullopt;
  };
  std::vector<model::DefinedName> one{std::move(store)};
  rename_sheets_in_watch_store(one, renaming);
  store = std::move(one.front());
}

// The watch list belongs to the user's view of the workbook, not to its
// history: the restored workbook takes the store of the one it replaces.
void carry_watch_store(const model::Workbook& before, Document& doc) {
  std::optional<model::DefinedName> kept = model::keep_watch_entry(*before.names);
  if (kept) follow_restored_sheet_names(before, *doc.workbook, *kept);
  if (kept == model::keep_watch_entry(*doc.workbook->names)) return;
  auto changed = std::make_shared<model::Workbook>(*doc.workbook);
  auto& names = changed->names.mut();
  model::remove_watch_store(names);
  if (kept) names.push_back(std::move(*kept));
  doc.workbook = std::move(changed);
}

// The refusal of stepping back or forth past the last `steps` entries of
// `from` when that would change the cell a person types into, move cells
// under their entry or what they have open, or lose a sheet either names:
// a step is held to what its command changed, back or again, as the
// command itself was.
std::optional<EngineError> check_steps_leave_persons_cells(const Engine& engine, const Document& doc,
                                                           std::span<const UndoEntry> from, uint64_t steps) {
  const size_t reached = from.size() - size_t(std::min<uint64_t>(steps, from.size()));
  std::vector<structure::CellsMoved> moved;
  for (size_t i = reached; i < from.size(); ++i)
    moved.insert(moved.end(), from[i].moved.begin(), from[i].moved.end());
  if (const std::optional<CellBeingEdited>& edited = engine.cell_being_edited;
      edited && edited->document == doc.id) {
    if (auto refusal = check_cell_being_edited(*edited, *doc.workbook, *from[reached].workbook))
      return refusal;
    if (auto refusal = check_edited_cell_stays(*edited, *doc.workbook, moved)) return refusal;
  }
  if (const OpenInWindow* open = open_over_sheet(engine))
    if (auto refusal = check_cells_under_open_stay(*open, doc.workbook->active_sheet, moved)) return refusal;
  // A sheet the steps rename or take away is lost as by a rename or a
  // deletion: the person's entry or dialog may name it.
  const model::Workbook& reached_workbook = *from[reached].workbook;
  for (const auto& sheet : doc.workbook->sheets) {
    const bool kept = std::any_of(reached_workbook.sheets.begin(), reached_workbook.sheets.end(),
                                  [&](const auto& s) { return core::ascii_iequals(s->name, sheet->name); });
    if (!kept)
      if (auto refusal = refuse_losing_named_sheet(engine, sheet->name)) return refusal;
  }
  return std::nullopt;
}

CommandResult step_history(Engine& engine, const nlohmann::json& params, bool undo) {
  auto active = active_document(engine);
  if (!active) return std::move(active).error();
  Document& doc = *active.value();
  auto& from = undo ? doc.undo : doc.redo;
  auto& to = undo ? doc.redo : doc.undo;

  WorkbookPtr before = doc.workbook;
  std::string label;
  uint64_t steps = read_steps(params);
  if (!from.empty())
    if (auto refusal = check_steps_leave_persons_cells(engine, doc, from, steps)) return std::move(*refusal);
  for (uint64_t i = 0; i < steps && !from.empty(); ++i) {
    UndoEntry entry = std::move(from.back());
    from.pop_back();
    to.push_back(UndoEntry{entry.label, doc.selection, doc.workbook, std::move(doc.sheet_selections), 0,
                           std::move(entry.moved)});
    doc.workbook = std::move(entry.workbook);
    doc.selection = std::move(entry.selection);
    doc.sheet_selections = std::move(entry.sheet_selections);
    label = std::move(entry.label);
  }
  carry_watch_store(*before, doc);
  calc::rebuild_dependency_index(doc.calc, *doc.workbook);
  doc.version += 1;

  nlohmann::json result = nlohmann::json::object();
  result[undo ? "undone" : "redone"] = label;
  return result;
}

}  // namespace

CommandResult cmd_undo(Engine& engine, const nlohmann::json& params) {
  return step_history(engine, params, true);
}
CommandResult cmd_redo(Engine& engine, const nlohmann::json& params) {
  return step_history(engine, params, false);
}

namespace commands {

constexpr ParamDef kStepsParams[] = {
    {.name = "steps", .type = ParamType::Count, .default_value = "1"},
};
const CommandDef kEditUndo = {
    .id = "edit.undo",
    .label = "Undo",
    .shortcut = "Cmd+Z",
    .ribbon = {"Edit"},
    .doc = R"~({steps?: 1})~",
    .params = kStepsParams,
    .precondition = PreconditionKind::CanUndo,
    .journal = true,
    .handler = cmd_undo,
};

const CommandDef kEditRedo = {
    .id = "edit.redo",
    .label = "Redo",
    .shortcut = "Cmd+Y",
    .ribbon = {"Edit"},
    .doc = R"~({steps?: 1})~",
    .params = kStepsParams,
    .precondition = PreconditionKind::CanRedo,
    .journal = true,
    .handler = cmd_redo,
};

}  // namespace commands

}  // namespace engine
