#pragma once

// Text to columns: the text of each cell of one column cut into pieces, by
// delimiters with a text qualifier or at fixed character positions, and laid
// out across the cells of a row.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_ref.h"
#include "core/result.h"
#include "model/workbook.h"

namespace datatools {

struct SplitSettings {
  std::vector<char32_t> delimiters;
  std::optional<std::vector<size_t>> fixed_positions;
  bool treat_consecutive = false;
  char32_t qualifier = U'"';
};

// The pieces of one text, at least one. A qualifier toggles quoting wherever
// it stands, and two in a row inside quotes give one; delimiters inside
// quotes are kept. Pieces are not trimmed.
std::vector<std::string> split_delimited(std::string_view text, const std::vector<char32_t>& delimiters,
                                         bool treat_consecutive, char32_t qualifier);

// The pieces between breaks at 0, each position below the text's length (in
// the given order) and the length; trimmed, and empty for a pair out of order.
std::vector<std::string> split_fixed(std::string_view text, const std::vector<size_t>& positions);

struct SplitPiece {
  core::CellRef target;
  std::string text;
};

// Every piece of the first column of `source`, row i and piece k going to
// (destination row + i, destination column + k), in writing order. Refused,
// before anything is written, when a piece would land past the sheet's last
// row or column.
core::Result<std::vector<SplitPiece>> plan_text_to_columns(const model::Sheet& sheet,
                                                           const core::RangeRef& source,
                                                           const SplitSettings& settings,
                                                           core::CellRef destination);

}  // namespace datatools
