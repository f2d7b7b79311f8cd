/*
 * Flips checkbox cells in two passes within one edit. The first pass reads the sheet and collects
 * the positions that can be flipped; the second asks for the mutable sheet and writes the new
 * values. The targets come from the cell parameter, or from the selection when none is given. One
 * helper serves both passes, as the test for a flippable value and as the source of the new one.
 */
#include "engine/cmd/cells/checkbox_toggle.h"

#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/cmd/cells/checkbox_cell.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"

namespace engine {
namespace {

std::optional<core::Value> toggled_value(const core::Value& value) {
  // An empty checkbox shows as unticked, so its first flip gives TRUE. No result means the value,
  // such as a number or a text, cannot be flipped.
  if (value.is_empty()) return core::Value::boolean(true);
  if (value.is_bool()) return core::Value::boolean(!value.as_bool());
  return std::nullopt;
}

}  // namespace

CommandResult cmd_cell_toggle_checkbox(Engine& engine, const nlohmann::json& params) {
  Outcome<size_t> sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const size_t index = sheet_index.value();
  Outcome<std::optional<core::CellRef>> cell_param = parse_cell_param(engine, params, "cell", index);
  if (!cell_param) return std::move(cell_param).error();
  const std::optional<core::CellRef> cell = cell_param.value();

  std::vector<core::RangeRef> ranges;
  // A given cell replaces the selection entirely, and a selection without ranges falls back to its
  // active cell.
  if (cell) {
    ranges.push_back(core::RangeRef{*cell, *cell});
  } else {
    const Selection& sel = doc.value()->selection;
    ranges = sel.ranges;
    if (ranges.empty()) ranges.push_back({sel.active, sel.active});
  }

  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    const model::Sheet* published = model::sheet_at(ctx.workbook, index);
    if (!published) return failed_error("no such sheet");
    // Only stored cells can change, so a whole-sheet selection visits the
    // cells it holds, not its seventeen billion positions. A position in two
    // overlapping ranges flips twice, as each range is taken in turn.
    std::vector<core::CellRef> targets;
    for (const core::RangeRef& range : ranges)
      for (auto [row, col, stored] : model::cells_in_range(published->cells, range))
        if (!stored.has_formula() && toggled_value(stored.value()) &&
            is_checkbox_at(*ctx.workbook.styles, *published, row, col))
          targets.push_back({row, col});
    // With nothing to flip, the edit ends before the mutable sheet is requested.
    if (targets.empty()) return nlohmann::json(nullptr);

    Outcome<model::Sheet*> sheet = sheet_mut_or_error(ctx.workbook, index);
    if (!sheet) return std::move(sheet).error();
    for (const core::CellRef& at : targets) {
      model::CellMut target = model::cell_mut(sheet.value()->cells, at.row, at.col);
      if (!target) continue;
      // The new value is worked out from what the cell holds now, not from the first pass. A
      // position listed twice therefore goes from FALSE to TRUE and back to FALSE.
      if (std::optional<core::Value> next = toggled_value(target.value())) {
        target.value() = std::move(*next);
        ctx.record_changed(index, at.row, at.col);
      }
    }
    return nlohmann::json(nullptr);
  });
}

namespace commands {

constexpr ParamDef kCellToggleCheckboxParams[] = {
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
};
const CommandDef kCellToggleCheckbox = {
    .id = "cell.toggleCheckbox",
    .label = "Toggle Checkbox",
    .shortcut = "Space",
    .doc = R"~({cell?})~",
    .params = kCellToggleCheckboxParams,
    .journal = true,
    .undo = true,
    .handler = cmd_cell_toggle_checkbox,
};

}  // namespace commands

}  // namespace engine
