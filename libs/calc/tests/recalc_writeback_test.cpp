// Writing a large round's values back on several threads: the cells come out
// as one thread writes them, and a sheet whose values do not change stays
// shared with the copies of the workbook taken before.

#include <gtest/gtest.h>

#include <string>

#include "calc/level_round.h"
#include "model/cell_store.h"
#include "model/sheet_cells.h"
#include "recalc_fixture.h"

namespace {

using recalc_test::Doc;

// Enough formulas to be written on threads, over many separate parts of two
// sheets' stores.
constexpr int kRows = 70000;

void two_sheets_of_formulas(Doc& d) {
  d.add_sheet("Two");
  for (int r = 1; r <= kRows; ++r) {
    const std::string n = std::to_string(r);
    d.put("A" + n, n);
    d.put("B" + n, "=A" + n + "*2+Two!$A$1");
    d.put("B" + n, "=ROW()&\"/\"&$C$1", 1);
  }
  d.put("A1", "7", 1);
  d.put("C1", "x", 1);
}

TEST(RecalcWriteBack, SeveralThreadsWriteWhatOneThreadWritesAndKeepUnchangedSheetsShared) {
  Doc one, several;
  one.state.parallel = calc::ParallelCalc{.threads = 1};
  several.state.parallel = calc::ParallelCalc{.threads = 4};
  for (Doc* d : {&one, &several}) {
    two_sheets_of_formulas(*d);
    d->recalc_all();
  }
  for (uint64_t sheet : {0, 1}) {
    for (uint32_t r = 0; r <= kRows; ++r) {
      for (uint32_t c = 0; c < 3; ++c) {
        ASSERT_EQ(model::cell_value(several.sheet(sheet), r, c), model::cell_value(one.sheet(sheet), r, c))
            << sheet << " " << r << " " << c;
      }
    }
  }
  EXPECT_EQ(several.shown("B70000"), "140007");
  EXPECT_EQ(several.shown("B30000", 1), "\"30000/x\"");

  // Taken before a recalculation that changes nothing, and before an edit of
  // the second sheet that changes only its own values.
  const model::Workbook before = several.wb;
  several.recalc_all();
  EXPECT_TRUE(before.sheets[0].shares_with(several.wb.sheets[0]));
  EXPECT_TRUE(before.sheets[1].shares_with(several.wb.sheets[1]));
  several.edit("C1", "y", 1);  // recomputes the second sheet's formulas only
  EXPECT_TRUE(before.sheets[0].shares_with(several.wb.sheets[0]));
  EXPECT_FALSE(before.sheets[1].shares_with(several.wb.sheets[1]));
  EXPECT_EQ(several.shown("B2", 1), "\"2/y\"");
  EXPECT_EQ(several.shown("B70000", 1), "\"70000/y\"");
}

}  // namespace
