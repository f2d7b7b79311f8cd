/*
 * Sets or clears the active sheet's frozen panes, held as an optional pair of row count and then
 * column count. The handlers choose a pair or nothing, write_freeze puts it into the workbook
 * inside run_edit, and freeze_json shapes the answer from that same value. The general freeze
 * command alone looks at the document first, because it toggles and falls back on the active cell.
 */
#include "engine/cmd/view/freeze_panes.h"

#include <optional>
#include <utility>

#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"

namespace engine {

namespace {

using Freeze = std::optional<std::pair<uint32_t, uint32_t>>;

nlohmann::json freeze_json(const Freeze& freeze) {
  if (!freeze) return nlohmann::json{{"freeze", nullptr}};
  return nlohmann::json{{"freeze", nlohmann::json::array({freeze->first, freeze->second})}};
}

CommandResult write_freeze(Engine& engine, Freeze freeze) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    // The sheet is looked up afresh in the edit's own workbook, so the const sheet a handler may
    // have read is not written through. A missing sheet ends the edit with an error.
    Outcome<model::Sheet*> sheet = sheet_mut_or_error(ctx.workbook, ctx.workbook.active_sheet);
    if (!sheet) return std::move(sheet).error();
    sheet.value()->freeze = freeze;
    return freeze_json(freeze);
  });
}

}  // namespace

CommandResult cmd_view_freeze_panes(Engine& engine, const nlohmann::json& params) {
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const model::Workbook& wb = *doc.value()->workbook;
  const model::Sheet* sheet = model::sheet_at(wb, wb.active_sheet);
  if (!sheet) return failed_error("no such sheet");
  // Presence of the key counts here, not its value: naming a cell on a frozen sheet moves the
  // freeze, while leaving it out clears the freeze.
  const bool has_cell = params.is_object() && params.contains("cell");
  if (sheet->freeze && !has_cell) return write_freeze(engine, std::nullopt);
  Outcome<std::optional<core::CellRef>> cell = parse_cell_param_active(engine, params, "cell");
  if (!cell) return std::move(cell).error();
  const core::CellRef at = cell.value().value_or(doc.value()->selection.active);
  // Rows and columns count from zero, so a cell's position is also the number of rows above it and
  // columns left of it: B2 gives {1, 1} and C1 gives {0, 2}. A1 has nothing above or left, so it
  // is stored as no freeze and not as {0, 0}.
  if (at.row == 0 && at.col == 0) return write_freeze(engine, std::nullopt);
  return write_freeze(engine, std::pair{at.row, at.col});
}

CommandResult cmd_view_freeze_top_row(Engine& engine, const nlohmann::json&) {
  return write_freeze(engine, std::pair{1u, 0u});
}

CommandResult cmd_view_freeze_first_column(Engine& engine, const nlohmann::json&) {
  return write_freeze(engine, std::pair{0u, 1u});
}

CommandResult cmd_view_unfreeze_panes(Engine& engine, const nlohmann::json&) {
  return write_freeze(engine, std::nullopt);
}

namespace commands {

constexpr ParamDef kViewFreezePanesParams[] = {
    {.name = "cell", .type = ParamType::Reference},
};
const CommandDef kViewFreezePanes = {
    .id = "view.freezePanes",
    .label = "Freeze Panes",
    .ribbon = {"View", "Window", "Freeze Panes"},
    .doc = R"~({cell?: "B2" (rows above and columns left of it freeze)})~",
    .params = kViewFreezePanesParams,
    .journal = true,
    .undo = true,
    .handler = cmd_view_freeze_panes,
};

const CommandDef kViewFreezeTopRow = {
    .id = "view.freezeTopRow",
    .label = "Freeze Top Row",
    .ribbon = {"View", "Window", "Freeze Panes"},
    .doc = R"~({})~",
    .journal = true,
    .undo = true,
    .handler = cmd_view_freeze_top_row,
};

const CommandDef kViewFreezeFirstColumn = {
    .id = "view.freezeFirstColumn",
    .label = "Freeze First Column",
    .ribbon = {"View", "Window", "Freeze Panes"},
    .doc = R"~({})~",
    .journal = true,
    .undo = true,
    .handler = cmd_view_freeze_first_column,
};

const CommandDef kViewUnfreezePanes = {
    .id = "view.unfreezePanes",
    .label = "Unfreeze Panes",
    .ribbon = {"View", "Window", "Freeze Panes"},
    .doc = R"~({})~",
    .journal = true,
    .undo = true,
    .handler = cmd_view_unfreeze_panes,
};

}  // namespace commands

}  // namespace engine
