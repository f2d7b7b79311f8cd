/*
 * Decides whether a table can be written by weighing its header and totals rows against the rows
 * of its range.
 */
#include "xlsx/model_collectors.h"

#include <cstdint>

namespace xlsx {

bool table_is_written(const model::Table& table) {
  const uint64_t header = table.header_row ? 1 : 0;
  const uint64_t totals = table.totals_row ? 1 : 0;
  const uint64_t rows = table.range.rows();
  const bool too_short = header + totals >= rows;
  const bool header_leaves_room = table.header_row && totals < rows;
  // One row with only a header passes (0 < 1); one row with totals fails, with or without a
  // header.
  return !too_short || header_leaves_room;
}

}  // namespace xlsx
