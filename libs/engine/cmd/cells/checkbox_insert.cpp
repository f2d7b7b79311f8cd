/*
 * Gives each position of the target ranges a checkbox style and stores a cell there, even where
 * none existed. The ranges and the sheet are resolved before the edit starts, so bad parameters
 * end the command without a transaction. Inside it, existing values and formulas are carried over,
 * and each position is recorded as changed.
 */
#include "engine/cmd/cells/checkbox_insert.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/cmd/format/style_edits.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/sheet_cells.h"

namespace engine {
namespace {

constexpr uint64_t kMaxCheckboxPositions = 100'000;

// Both ends are inclusive, hence the added ones: A1:B3 gives 3 times 2, or 6. The product is
// 64-bit because a full sheet of 1,048,576 rows and 16,384 columns would overflow 32 bits.
uint64_t range_positions(const core::RangeRef& range) {
  return uint64_t(range.end.row - range.start.row + 1) * uint64_t(range.end.col - range.start.col + 1);
}

}  // namespace

CommandResult cmd_insert_checkbox(Engine& engine, const nlohmann::json& params) {
  Outcome<std::vector<core::RangeRef>> ranges = resolve_ranges(engine, params);
  if (!ranges) return std::move(ranges).error();
  Outcome<size_t> sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  const size_t index = sheet_index.value();

  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> sheet_or = sheet_mut_or_error(ctx.workbook, index);
    if (!sheet_or) return std::move(sheet_or).error();
    model::Sheet& sheet = *sheet_or.value();
    model::StyleTable& styles = ctx.workbook.styles.mut();
    for (const core::RangeRef& range : ranges.value()) {
      // The limit holds for each range by itself, not for their sum, and is checked before that
      // range's cells are visited. Exceeding it in a later range still refuses the whole command.
      if (range_positions(range) > kMaxCheckboxPositions)
        return invalid_params_error("insert.checkbox", "range too large");
      for (uint32_t row = range.start.row; row <= range.end.row; ++row) {
        for (uint32_t col = range.start.col; col <= range.end.col; ++col) {
          // Starts from the effective style, so a position with no stored cell takes over the look
          // of its row or column.
          const uint32_t style = style_with_checkbox(styles, model::cell_style_index(sheet, row, col));
          model::Cell cell{core::Value::boolean(false), nullptr, style};
          // The FALSE set above remains only where there is no content. A cell that holds just a
          // style counts as empty here.
          if (model::CellView stored = model::cell(sheet, row, col); stored && stored.has_content()) {
            cell.value = stored.value();
            cell.formula = stored.formula_ptr();
          }
          model::sheet_set_cell(sheet, row, col, std::move(cell));
          ctx.record_changed(index, row, col);
        }
      }
    }
    return nlohmann::json(nullptr);
  });
}

namespace commands {

constexpr ParamDef kInsertCheckboxParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
};
const CommandDef kInsertCheckbox = {
    .id = "insert.checkbox",
    .label = "Checkbox",
    .ribbon = {"Insert", "Cell Controls"},
    .doc =
        R"~({range?} (TRUE/FALSE and empty cells draw as checkboxes, empty ones become FALSE, other values show as they are; click or Space toggles; Delete unchecks, then removes; Clear Formats removes and keeps the values))~",
    .params = kInsertCheckboxParams,
    .journal = true,
    .undo = true,
    .handler = cmd_insert_checkbox,
};

}  // namespace commands

}  // namespace engine
