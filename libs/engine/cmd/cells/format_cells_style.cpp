/*
 * Merges a partial JSON style into the target cells, or asks for the Format Cells dialog when no
 * style is given. The command first resolves the patch's number format, tries the patch on the
 * active cell's style, resolves sheet and ranges, and checks the sheet's protection. Only after
 * all of these pass does it start the format transaction, which calls the patch function on the
 * styles it meets.
 */
#include "engine/cmd/cells/format_cells_style.h"

#include <nlohmann/json.hpp>

#include "docjson/style_json.h"
#include "engine/cmd/cells/format_transaction.h"
#include "engine/cmd/format/format_commands.h"
#include "engine/cmd/format/format_params.h"
#include "engine/edit_checks.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"

namespace engine {
namespace {

constexpr std::string_view kFormatCells = "home.formatCells";

// Formatting a protected sheet needs its protection to allow it.
std::optional<EngineError> format_gate(const model::Workbook& wb, size_t sheet_index) {
  const model::Sheet* sheet = model::sheet_at(wb, sheet_index);
  // A sheet without protection passes, and so does a missing sheet, because this gate answers only
  // for protection.
  if (sheet && sheet->protection && !sheet->protection->format_cells)
    return failed_error(kProtectedSheetMessage);
  return std::nullopt;
}

}  // namespace

void apply_style_patch(model::Style& s, const nlohmann::json& patch) {
  // A style change returns nothing, so a failed merge cannot be reported from here; the command
  // therefore tries the patch once before the transaction.
  auto patched = docjson::style_with_patch(s, patch);
  if (patched) s = std::move(*patched);
}

Outcome<model::Style> active_cell_style(const Engine& engine) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Workbook& wb = *doc->workbook;
  const model::Sheet* sheet = model::sheet_at(wb, wb.active_sheet);
  if (!sheet) return no_workbook_error();
  const core::CellRef cell = doc->selection.active;
  return model::style_at(*wb.styles, model::cell_style_index(*sheet, cell.row, cell.col));
}

CommandResult cmd_format_cells(Engine& engine, const nlohmann::json& params) {
  const nlohmann::json* patch = nullptr;
  // Params that are not an object count as having no style and lead to the dialog. A "style"
  // member that is present counts as given, even when its value is null.
  if (params.is_object()) {
    if (auto it = params.find("style"); it != params.end()) patch = &*it;
  }
  // A number format here is read like home.numberFormat's: a preset name or a
  // code the format grammar reads whole.
  nlohmann::json resolved_patch;
  if (patch) {
    Outcome<nlohmann::json> resolved = style_patch_with_resolved_number_format(kFormatCells, *patch);
    if (!resolved) return std::move(resolved).error();
    resolved_patch = std::move(resolved).value();
    patch = &resolved_patch;
  }
  // This path returns before the sheet, the ranges and the protection are looked at, so the dialog
  // is asked for on a protected sheet too.
  if (!patch) {
    UiEffect effect;
    effect.kind = UiEffect::Kind::OpenDialog;
    effect.dialog = "formatCells";
    effect.params = nlohmann::json::object();
    // The dialog opens on the page asked for (More Borders: "Border").
    if (std::optional<std::string_view> tab = params_str(params, "tab")) effect.params["tab"] = *tab;
    engine.ui_effects.push_back(std::move(effect));
    return nlohmann::json();
  }

  // The patch must read back against the active cell's style; that check
  // reports the reader's error before anything changes.
  auto current = active_cell_style(engine);
  if (!current) return std::move(current).error();
  auto checked = docjson::style_with_patch(current.value(), *patch);
  if (!checked) return invalid_params_error(kFormatCells, docjson::in_member("style", checked.error()));

  auto sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  auto ranges = resolve_ranges(engine, params);
  if (!ranges) return std::move(ranges).error();
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  // The gate tests the resolved target sheet, which may differ from the active sheet whose cell
  // style served for the check above.
  if (auto refusal = format_gate(*doc->workbook, sheet_index.value())) return std::move(*refusal);

  // The lambda holds a pointer to `resolved_patch`, not a copy, which is why that variable is
  // declared outside the block that fills it: it must live until the transaction returns.
  auto change = [patch](model::Style& s) { apply_style_patch(s, *patch); };
  return run_edit_format(engine, sheet_index.value(), ranges.value(), change);
}

namespace commands {

// `tab` is read only on the dialog path; next to a style it has no effect.
constexpr ParamDef kHomeFormatCellsParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "style", .type = ParamType::Object, .required = true},
    {.name = "tab", .type = ParamType::TextOnly},
};
const CommandDef kHomeFormatCells = {
    .id = kFormatCells,
    .label = "Format Cells…",
    .shortcut = "Cmd+1",
    .ribbon = {"Home", "Cells", "Format"},
    .doc =
        R"~({range?, style: {font?, fill?, borders?, align?, num_fmt?, protection?}} (a partial style, merged in; without it the dialog opens, on `tab?` when given))~",
    .params = kHomeFormatCellsParams,
    .journal = true,
    .undo = true,
    .handler = cmd_format_cells,
};

}  // namespace commands

}  // namespace engine
