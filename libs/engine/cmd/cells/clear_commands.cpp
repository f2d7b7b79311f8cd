/*
 * Runs the five clear commands through one shared handler, which tells them apart only by a kind
 * string. A call resolves the sheet and the ranges, needs an open workbook, asks the array check
 * for a refusal where contents would go, and looks for ticked checkboxes. Only then does the
 * transaction start, so a call refused by these checks has changed nothing. The command records at
 * the end tie each handler to its id, ribbon place and the one shared parameter list.
 */
#include "engine/cmd/cells/clear_commands.h"

#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/cmd/cells/checkbox_cell.h"
#include "engine/cmd/cells/clear.h"
#include "engine/edit_checks.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"

namespace engine {
namespace {

// Some stored cell of the ranges is a ticked checkbox: then Clear Contents
// unticks the boxes rather than removing them.
bool any_ticked_checkbox(const model::Workbook& wb, size_t sheet_index,
                         const std::vector<core::RangeRef>& ranges) {
  const model::Sheet* sheet = model::sheet_at(wb, sheet_index);
  if (!sheet) return false;
  const std::optional<core::RangeRef> used = model::used_range(*sheet);
  if (!used) return false;
  for (const core::RangeRef& range : ranges) {
    // Only the overlap with the used range is walked: with B2:D10 used, a target of A1:C20 shrinks
    // to B2:C10. A range without overlap is skipped.
    const std::optional<core::RangeRef> part = core::range_intersection(range, *used);
    if (!part) continue;
    for (const model::CellEntry& e : model::cells_in_range(sheet->cells, *part)) {
      const core::Value& v = e.cell.value();
      // The type test must come before as_bool. A plain TRUE without a checkbox style does not
      // count, and the style is looked up only for TRUE cells.
      if (v.is_bool() && v.as_bool() && is_checkbox_style(*wb.styles, e.cell.style())) return true;
    }
  }
  return false;
}

CommandResult clear_command(Engine& engine, const nlohmann::json& params, std::string_view kind) {
  auto sheet = resolve_sheet_param(engine, params);
  if (!sheet) return std::move(sheet).error();
  auto ranges = resolve_ranges(engine, params);
  if (!ranges) return std::move(ranges).error();
  const Document* doc = active_document_or_null(engine);
  if (!doc) return no_workbook_error();
  // Only the kinds that remove contents ask for this refusal; formats, comments and hyperlinks go
  // ahead without it.
  if (kind == "all" || kind == "contents") {
    if (const model::Sheet* target = model::sheet_at(*doc->workbook, sheet.value()))
      if (auto refusal = check_clear_takes_whole_arrays(*target, ranges.value())) return std::move(*refusal);
  }
  // One ticked box in any range sets the flag for the whole request. For "all" it stays false,
  // even over ticked boxes.
  const bool uncheck =
      kind == "contents" && any_ticked_checkbox(*doc->workbook, sheet.value(), ranges.value());
  // The request views the ranges and the kind instead of owning them, so `ranges` must stay alive
  // until this call returns.
  auto cleared = run_edit_clear(engine, ClearRequest{ranges.value(), sheet.value(), kind, uncheck});
  if (!cleared) return std::move(cleared).error();
  return nlohmann::json();
}

}  // namespace

CommandResult cmd_edit_clear_all(Engine& engine, const nlohmann::json& params) {
  return clear_command(engine, params, "all");
}
CommandResult cmd_edit_clear_formats(Engine& engine, const nlohmann::json& params) {
  return clear_command(engine, params, "formats");
}
CommandResult cmd_edit_clear_contents(Engine& engine, const nlohmann::json& params) {
  return clear_command(engine, params, "contents");
}
CommandResult cmd_edit_clear_comments(Engine& engine, const nlohmann::json& params) {
  return clear_command(engine, params, "comments");
}
CommandResult cmd_edit_clear_hyperlinks(Engine& engine, const nlohmann::json& params) {
  return clear_command(engine, params, "hyperlinks");
}

namespace commands {

// Shared by all five records, so an entry added here reaches every clear command. None is
// required.
constexpr ParamDef kEditClearAllParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
};
const CommandDef kEditClearAll = {
    .id = "edit.clearAll",
    .label = "Clear All",
    .ribbon = {"Home", "Editing", "Clear"},
    .doc = R"~({range?})~",
    .params = kEditClearAllParams,
    .journal = true,
    .undo = true,
    .handler = cmd_edit_clear_all,
};

const CommandDef kEditClearFormats = {
    .id = "edit.clearFormats",
    .label = "Clear Formats",
    .ribbon = {"Home", "Editing", "Clear"},
    .doc = R"~({range?})~",
    .params = kEditClearAllParams,
    .journal = true,
    .undo = true,
    .handler = cmd_edit_clear_formats,
};

// Delete over ticked checkboxes takes the uncheck path; pressed again, with none left TRUE, it
// passes the flag as false.
const CommandDef kEditClearContents = {
    .id = "edit.clearContents",
    .label = "Clear Contents",
    .shortcut = "Delete",
    .ribbon = {"Home", "Editing", "Clear"},
    .doc = R"~({range?})~",
    .params = kEditClearAllParams,
    .journal = true,
    .undo = true,
    .handler = cmd_edit_clear_contents,
};

const CommandDef kEditClearComments = {
    .id = "edit.clearComments",
    .label = "Clear Comments and Notes",
    .ribbon = {"Home", "Editing", "Clear"},
    .doc = R"~({range?})~",
    .params = kEditClearAllParams,
    .journal = true,
    .undo = true,
    .handler = cmd_edit_clear_comments,
};

const CommandDef kEditClearHyperlinks = {
    .id = "edit.clearHyperlinks",
    .label = "Clear Hyperlinks",
    .ribbon = {"Home", "Editing", "Clear"},
    .doc = R"~({range?})~",
    .params = kEditClearAllParams,
    .journal = true,
    .undo = true,
    .handler = cmd_edit_clear_hyperlinks,
};

}  // namespace commands

}  // namespace engine
