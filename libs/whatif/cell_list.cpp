/*
 * Reads a comma-separated list of cells and ranges into distinct cells of a single sheet. Blank
 * pieces are skipped, so blank text gives an empty list on the base sheet.
 */
#include "whatif/cell_list.h"

#include <string>
#include <unordered_set>

#include "core/text_space.h"
#include "whatif/input_range.h"

namespace whatif {

WhatIfResult<CellList> parse_cell_list(const model::Workbook& workbook, std::string_view text,
                                       size_t max_cells, std::optional<size_t> default_sheet) {
  const size_t base = default_sheet.value_or(workbook.active_sheet);
  CellList out{base, {}};
  std::unordered_set<uint64_t> seen;
  bool first = true;
  const std::string too_many = "too many cells (at most " + std::to_string(max_cells) + ")";
  size_t pos = 0;
  // After the last piece pos becomes size + 1, which ends the loop.
  while (pos <= text.size()) {
    const size_t comma = std::min(text.find(',', pos), text.size());
    const std::string_view piece = core::trim_white_space(text.substr(pos, comma - pos));
    pos = comma + 1;
    if (piece.empty()) continue;
    WhatIfResult<InputRange> resolved = resolve_input_range(workbook, piece, base);
    if (auto* error = std::get_if<WhatIfError>(&resolved)) return *error;
    const InputRange& range = std::get<InputRange>(resolved);
    if (first) {
      out.sheet = range.sheet;
      first = false;
    } else if (range.sheet != out.sheet) {
      return invalid_params("all cells must be on one sheet");
    }
    const core::RangeRef& r = range.range;
    // Refuses a large range before its cells are walked.
    if (r.rows() * r.cols() > max_cells) return invalid_params(too_many);
    for (uint32_t row = r.start.row; row <= r.end.row; ++row) {
      for (uint32_t col = r.start.col; col <= r.end.col; ++col) {
        // Row and column share one 64-bit key, and a repeated cell keeps its first place:
        // "A1:A3,A2" gives three cells.
        if (seen.insert((uint64_t(row) << 32) | col).second) out.cells.push_back({row, col});
      }
    }
    // Counts distinct cells over all pieces so far, so overlaps are not charged twice.
    if (out.cells.size() > max_cells) return invalid_params(too_many);
  }
  return out;
}

}  // namespace whatif
