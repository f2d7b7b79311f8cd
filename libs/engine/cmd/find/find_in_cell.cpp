/*
 * Picks the text of a stored cell that a search looks at and tests it against the request's
 * prepared pattern. The text that matched is handed on in the hit, so callers need not work it out
 * again.
 */
#include "engine/cmd/find/find_in_cell.h"

#include "model/cell.h"
#include "model/cell_store.h"
#include "model/workbook.h"
#include "numfmt/cell_display.h"

namespace engine {

std::string find_searched_text(const FindOptions& options, const model::Workbook& workbook,
                               const model::Sheet& sheet, uint32_t row, uint32_t col,
                               const model::CellView& cell) {
  // A cell holding =1+1 is searched as =1+1, but as 2 when values are looked in or its formula is
  // hidden.
  if (!options.look_in_values && cell.has_formula() && !numfmt::formula_hidden(workbook, sheet, row, col))
    return model::cell_input_text(cell.value(), cell.formula());
  return numfmt::cell_view_text(workbook, sheet, row, col);
}

std::optional<FindHit> find_in_cell(const FindRequest& request, const model::Workbook& workbook,
                                    const model::Sheet& sheet, uint32_t row, uint32_t col,
                                    const model::CellView& cell) {
  std::string text = find_searched_text(request.options, workbook, sheet, row, col, cell);
  if (!request.pattern.matches(text)) return std::nullopt;
  return FindHit{core::CellRef{row, col}, std::move(text)};
}

}  // namespace engine
