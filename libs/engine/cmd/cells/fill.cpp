/*
 * Enters one input in every cell of the ranges by parsing it once, as typed at the active cell,
 * and writing a copy to each position. A formula is moved for each cell, while a plain value goes
 * in unchanged. Each position written is recorded as changed.
 */
#include "engine/cmd/cells/fill.h"

#include <nlohmann/json.hpp>

#include "engine/cmd/cells/cell_input.h"
#include "engine/params.h"
#include "formula/parser.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"

namespace engine {

Outcome<nlohmann::json> fill_with_input(EditContext& ctx, const RangeFillRequest& request) {
  auto parsed = parse_cell_input(request.input, request.sheet, request.active.row, request.active.col,
                                 ctx.workbook, request.format);
  if (!parsed) return std::move(parsed).error();
  const model::Cell base = parsed.value().value_or(model::Cell{});
  // The template's tree, parsed once; none when its text does not parse.
  const bool parses = base.formula && model::formula_ast(*base.formula) != nullptr;

  for (const core::RangeRef& range : request.ranges) {
    // The limit holds for each range, not for their sum: two ranges of 1,500,000 cells both pass.
    if (range.rows() * range.cols() > kMaxRangeFillCells)
      return invalid_params_error("range.fill", "range too large");
    for (uint32_t r = range.start.row;; ++r) {
      for (uint32_t c = range.start.col;; ++c) {
        model::Cell cell{base.value, base.formula, base.style};
        if (parses) {
          // Signed, as cells above or left of the active cell give negative offsets. With B2
          // active, D5 gives dr 3 and dc 2, so =A1 becomes =C4 there.
          const int64_t dr = int64_t(r) - request.active.row;
          const int64_t dc = int64_t(c) - request.active.col;
          cell.formula = model::make_formula(model::formula_moved_by(*base.formula, dr, dc));
        }
        auto sheet = sheet_mut_or_error(ctx.workbook, request.sheet);
        if (!sheet) return std::move(sheet).error();
        if (model::CellView stored = model::cell(*sheet.value(), r, c)) cell.style = stored.style();
        model::sheet_set_cell(*sheet.value(), r, c, std::move(cell));
        ctx.record_changed(request.sheet, r, c);
        if (c == range.end.col) break;
      }
      if (r == range.end.row) break;
    }
  }
  return nlohmann::json();
}

Outcome<nlohmann::json> run_edit_range_fill(Engine& engine, const RangeFillRequest& request) {
  return run_edit(engine, [&](EditContext& ctx) { return fill_with_input(ctx, request); });
}

}  // namespace engine
