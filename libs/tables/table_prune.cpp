/*
 * Filters a table list in place, so indexes into it may shift.
 */
#include "tables/table_prune.h"

namespace tables {

void retain_live_range_items(std::vector<model::Table>& tables) {
  std::erase_if(tables,
                [](const model::Table& t) { return t.range == core::RangeRef{} || t.columns.empty(); });
}

}  // namespace tables
