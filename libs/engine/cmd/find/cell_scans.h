#pragma once

// Scans over the stored cells of a sheet or a rectangle that keep the cells
// meeting a test, in the store's order: row by row, each row left to right.
// Positions without a stored cell are never visited, so values that a
// dynamic array spills into empty positions are not seen here.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "model/cell.h"
#include "model/cell_store.h"
#include "model/workbook.h"

namespace engine {

struct SheetCell {
  size_t sheet = 0;
  uint32_t row = 0;
  uint32_t col = 0;
  friend bool operator==(const SheetCell&, const SheetCell&) = default;
};

// Formula cells of the rectangle whose last calculated value is #SPILL!: the
// cells whose results a change of merged areas may unblock.
std::vector<SheetCell> spill_blocked_cells(size_t sheet_index, const model::Sheet& sheet,
                                           const core::RangeRef& rect);

struct FormulaCell {
  uint32_t row = 0;
  uint32_t col = 0;
  model::FormulaPtr formula;  // the cell's own shared formula
};
// Every stored cell of the sheet that has a formula.
std::vector<FormulaCell> formula_cells(const model::Sheet& sheet);

struct FindRequest;
struct FoundCell {
  size_t sheet = 0;
  core::CellRef cell;
  std::string text;  // the searched text that matched
};
// The cells of the sheet for which find_in_cell reports a hit, each with the
// sheet index. The workbook gives the styles and protection the searched
// texts depend on.
std::vector<FoundCell> find_cells(const FindRequest& request, const model::Workbook& workbook,
                                  size_t sheet_index, const model::Sheet& sheet);

// The stored cells of a merge area other than its anchor, whatever they hold
// (a styled empty cell counts).
std::vector<core::CellRef> merge_extra_cells(const model::Sheet& sheet, const core::RangeRef& area,
                                             core::CellRef anchor);

// Puts each picture at its position in list order, replacing (and releasing)
// the picture there: of two entries for one position the later stays.
void update_cell_pictures(model::Sheet& sheet,
                          std::vector<std::pair<core::CellRef, model::CellPicturePtr>> pictures);

// The texts the grid shows in one row from `first_col` to `last_col`: the
// header form trims white space at both ends, the data form keeps it.
std::vector<std::string> advanced_filter_header_texts(const model::Workbook& workbook,
                                                      const model::Sheet& sheet, uint32_t row,
                                                      uint32_t first_col, uint32_t last_col);
std::vector<std::string> advanced_filter_row_texts(const model::Workbook& workbook, const model::Sheet& sheet,
                                                   uint32_t row, uint32_t first_col, uint32_t last_col);

// One value per column of the row, in the form a cell can take back: an
// error as its text, a number that is not finite as null, an array as the
// text of its first element.
std::vector<nlohmann::json> row_values_json(const model::Sheet& sheet, uint32_t row, uint32_t first_col,
                                            uint32_t last_col);

}  // namespace engine
