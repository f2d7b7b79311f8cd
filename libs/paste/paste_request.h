#pragma once

// What a paste of copied cells does: which parts of the cells it takes, how
// it combines them with the destination, where it writes them and how often.
// The paste-special command fills one request; paste_cells carries it out on
// the working copy of a workbook.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/cell_ref.h"
#include "model/workbook.h"

namespace paste {

// The parts of a copied cell that a paste takes; the code is the position.
enum class PasteWhat : uint8_t {
  All = 0,
  Formulas = 1,
  Values = 2,
  Formats = 3,
  Comments = 4,
  Validation = 5,
  AllExceptBorders = 6,
  ColumnWidths = 7,
  FormulasAndNumberFormats = 8,
  ValuesAndNumberFormats = 9,
};

// "all", "formulas", ..., "comments" or "notes"; case matters. None for any
// other word.
std::optional<PasteWhat> parse_paste_what(std::string_view word);

// How pasted values combine with the destination's. The four arithmetic
// operations compute; Unrecognised (an operation word none of the others)
// still runs the operation step, which then leaves the pasted value, or a
// text or error destination's own.
enum class PasteOperation : uint8_t { None, Add, Subtract, Multiply, Divide, Unrecognised };

// "none", "add", "subtract", "multiply" or "divide"; case matters. Any other
// word is Unrecognised.
PasteOperation parse_paste_operation(std::string_view word);

struct PasteRequest {
  // The target document is the one the copy was made in.
  bool same_document = false;
  // The workbook as it was when copied; the source cells are read from it.
  std::shared_ptr<const model::Workbook> snapshot;
  // A cut pasted whole into its own document: the cells move.
  bool cut_move = false;
  size_t source_sheet = 0;    // in the working workbook (a move clears it there)
  size_t snapshot_sheet = 0;  // the same sheet in `snapshot`
  core::RangeRef source_range;
  std::string source_sheet_name;
  size_t dest_sheet = 0;
  core::CellRef dest_top_left;
  // One pasted block: the source's size, rows and columns exchanged when transposing.
  uint32_t block_rows = 1;
  uint32_t block_cols = 1;
  // Blocks pasted down and across (tiling a larger selection); at least 1.
  uint32_t repeat_rows = 1;
  uint32_t repeat_cols = 1;
  PasteWhat what = PasteWhat::All;
  PasteOperation operation = PasteOperation::None;
  bool skip_blanks = false;
  bool transpose = false;
  // Write formulas that refer to the source cells instead of their contents.
  bool link = false;
};

}  // namespace paste
