#pragma once

// A sheet's cells read back from document text: the cell store, its cells,
// values, formulas and arrays, cell and range references and in-cell
// pictures. Cells go into the store as one sorted run, not one by one.

#include <cstdint>

#include "core/cell_ref.h"
#include "core/value.h"
#include "docjson/text_reader.h"
#include "model/cell.h"
#include "model/cell_store.h"
#include "model/formula_sharing.h"
#include "model/sheet.h"

namespace docjson {

// What the cells of a read refer to that can only be checked once the whole
// workbook is known: the largest style index and where it stood.
struct CellReadNotes {
  uint32_t max_style = 0;
  size_t max_style_offset = 0;
};

bool cell_ref_deserialize(TextReader& r, core::CellRef& out);
// The corners come back ordered, top left first.
bool range_ref_deserialize(TextReader& r, core::RangeRef& out);
bool value_deserialize(TextReader& r, core::Value& out);
bool array_deserialize(TextReader& r, core::Array& out);
// Where a formula read as one of a sheet's cells stands, so that a column
// filled with one formula gets one shared tree instead of a parse per cell.
struct CellTreeSharing {
  model::ColumnTreeSharing& columns;
  uint32_t row;
  uint32_t col;
};
// Without `sharing` a formula keeps its text only and is parsed when asked.
bool formula_deserialize(TextReader& r, model::FormulaPtr& out, const CellTreeSharing* sharing = nullptr);
bool cell_deserialize(TextReader& r, model::Cell& out, const CellTreeSharing* sharing = nullptr);
bool cell_picture_deserialize(TextReader& r, model::CellPicture& out);
// Replaces the store's contents. Empty cells are dropped, the count is the
// number of cells kept and each row goes to the band its number names.
bool cell_store_deserialize(TextReader& r, model::CellStore& out, CellReadNotes* notes = nullptr);

// An object keyed by unsigned 32-bit numbers in quotes; `entry(r, number)`
// reads each value.
bool read_u32_key(TextReader& r, uint32_t& number);
template <typename Entry>
bool read_u32_map(TextReader& r, Entry&& entry);

}  // namespace docjson

#include "docjson/record_reader.h"

namespace docjson {

template <typename Entry>
bool read_u32_map(TextReader& r, Entry&& entry) {
  const int c = r.peek();
  if (c != '{') return fail_invalid_type(r, "a map");
  if (!r.open_bracket()) return false;
  bool more;
  for (bool first = true;; first = false) {
    if (!next_member(r, first, more)) return false;
    if (!more) break;
    uint32_t number;
    if (!read_u32_key(r, number) || !r.expect_colon() || !entry(r, number)) return false;
  }
  r.close_bracket();
  return true;
}

}  // namespace docjson
