// Tables after a row or column shift.

#include <gtest/gtest.h>

#include <vector>

#include "model/tests/cell_builders.h"
#include "tables/table_prune.h"

namespace {

using testcells::rr;

// Runs the pruning over four tables and checks that an all-zero range or an empty column list
// drops a table, while the survivors keep their order even when one starts at A1.
TEST(TablePrune, RemovedAndColumnlessTablesGo) {
  std::vector<model::Table> tables(4);
  for (auto& t : tables) t.columns.resize(1);
  tables[0].name = "Removed";  // all-zero range: the shift's marker
  tables[1].name = "Kept";
  tables[1].range = rr("B2:C5");
  tables[2].name = "NoColumns";
  tables[2].range = rr("E2:F5");
  tables[2].columns.clear();
  tables[3].name = "AtTop";
  tables[3].range = rr("A1:B4");
  tables::retain_live_range_items(tables);
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].name, "Kept");
  EXPECT_EQ(tables[1].name, "AtTop");
}

}  // namespace
