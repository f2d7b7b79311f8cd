/*
 * Tabulates when xlsx::table_is_written accepts a table: one row with totals is refused with or
 * without a header, while one row without totals, or two or three rows with totals, pass.
 */
#include "xlsx/model_collectors.h"

#include <gtest/gtest.h>

namespace model_collectors_test {

using core::RangeRef;

RangeRef rr(uint32_t r1, uint32_t c1, uint32_t r2, uint32_t c2) { return RangeRef{{r1, c1}, {r2, c2}}; }

TEST(TableIsWritten, LeavesOutOneRowTablesWithTotals) {
  struct {
    uint32_t rows;
    bool header;
    bool totals;
    bool written;
  } cases[] = {
      {1, false, false, true}, {1, true, false, true}, {1, false, true, false}, {1, true, true, false},
      {2, true, true, true},   {2, false, true, true}, {3, true, true, true},
  };
  for (const auto& c : cases) {
    model::Table t;
    // Range ends are inclusive and count from 0, so one row spans 0 to 0.
    t.range = rr(0, 0, c.rows - 1, 1);
    t.header_row = c.header;
    t.totals_row = c.totals;
    EXPECT_EQ(xlsx::table_is_written(t), c.written) << c.rows << c.header << c.totals;
  }
}

}  // namespace model_collectors_test
