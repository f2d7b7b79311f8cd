// Kept worksheet XML that names cells of its sheet follows rows and columns
// inserted or deleted, as the model's own conditional formats do.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "xlsx/kept_cell_ranges.h"

namespace kept_cell_ranges_test {

using model::KeptLineChange;

// The four helpers fill KeptLineChange by position: the first flag is true for columns, the second
// for an insertion, then the index and the count. The index counts from 0, so rows_inserted(3, 2)
// puts two rows above row 4, and column 16 is Q.
constexpr KeptLineChange rows_inserted(uint32_t at, uint32_t count) { return {false, true, at, count}; }
constexpr KeptLineChange rows_deleted(uint32_t at, uint32_t count) { return {false, false, at, count}; }
constexpr KeptLineChange cols_inserted(uint32_t at, uint32_t count) { return {true, true, at, count}; }
constexpr KeptLineChange cols_deleted(uint32_t at, uint32_t count) { return {true, false, at, count}; }

// The input and the expected text are both built here, so a comparison also fails when anything
// around the formula or the ranges changes. The caller must escape the formula itself, as in
// "Q2&gt;0".
std::string format(const std::string& formula, const std::string& sqref) {
  return "<x14:conditionalFormatting xmlns:xm=\"m\"><x14:cfRule type=\"expression\" priority=\"1\"><xm:f>" +
         formula + "</xm:f></x14:cfRule><xm:sqref>" + sqref + "</xm:sqref></x14:conditionalFormatting>";
}

// A relative formula is written for the first cell of the first range. When that cell goes, it is
// first re-read for the first cell left: with column Q deleted from "Q2:Q17 T1", Q2 seen from T1
// is T1, which then moves to S1. Without that step the rule would end as #REF!.
TEST(KeptCellRanges, ConditionalFormatsMoveWithTheirCells) {
  struct Case {
    const char* what;
    std::vector<KeptLineChange> changes;
    std::string read;
    std::optional<std::string> written;  // none: the format goes
  } cases[] = {
      {"rows inserted inside grow the range and move what is below",
       {rows_inserted(3, 2)},
       format("Q2&gt;$A$20", "Q2:Q17 S5"),
       format("Q2&gt;$A$22", "Q2:Q19 S7")},
      {"columns inserted before move everything",
       {cols_inserted(0, 1)},
       format("Q2&gt;$A$20", "Q2:Q17"),
       format("R2&gt;$B$20", "R2:R17")},
      {"a deleted column takes its range; the rule reads from the first cell left",
       {cols_deleted(16, 1)},
       format("Q2&gt;0", "Q2:Q17 T1"),
       format("S1&gt;0", "S1")},
      {"the first row deleted: the rule reads from the new first cell",
       {rows_deleted(1, 1)},
       format("Q2&gt;0", "Q2:Q17"),
       format("Q2&gt;0", "Q2:Q16")},
      {"changes apply in order",
       {rows_inserted(0, 1), cols_deleted(0, 2)},
       format("Q2=$C$1", "Q2:Q17"),
       format("O3=$A$2", "O3:O18")},
      {"a reference to deleted cells becomes an error",
       {rows_deleted(19, 1)},
       format("Q2&gt;$A$20", "Q2:Q17"),
       format("Q2&gt;#REF!", "Q2:Q17")},
      {"numbers and other sheets stay as written",
       {rows_inserted(0, 1)},
       format("Other!$A$1+0.50", "Q2"),
       format("Other!$A$1+0.50", "Q3")},
      {"every range deleted", {cols_deleted(16, 1)}, format("Q2&gt;0", "Q2:Q17"), std::nullopt},
  };
  for (const Case& c : cases) {
    // "Data" is the sheet the changes belong to. References without a sheet name follow them,
    // while Other!$A$1 does not.
    EXPECT_EQ(xlsx::shift_kept_cell_ranges(c.read, "Data", c.changes), c.written) << c.what;
  }
}

TEST(KeptCellRanges, ElementsWhoseCellsAreAllDeletedGo) {
  const std::string read =
      "<ignoredErrors><ignoredError sqref=\"A1 B2:C3\" numberStoredAsText=\"1\"/>"
      "<ignoredError sqref=\"B5\" evalError=\"1\"/></ignoredErrors>";
  // Both elements lie below index 0, so each row number grows by 2 and the other attributes stay
  // as written.
  EXPECT_EQ(xlsx::shift_kept_cell_ranges(read, "Data", std::vector{rows_inserted(0, 2)}),
            "<ignoredErrors><ignoredError sqref=\"A3 B4:C5\" numberStoredAsText=\"1\"/>"
            "<ignoredError sqref=\"B7\" evalError=\"1\"/></ignoredErrors>");
  // Index 4 is row 5, so B5 loses its only cell and its element goes, while the ranges above keep
  // their text.
  EXPECT_EQ(xlsx::shift_kept_cell_ranges(read, "Data", std::vector{rows_deleted(4, 1)}),
            "<ignoredErrors><ignoredError sqref=\"A1 B2:C3\" numberStoredAsText=\"1\"/></ignoredErrors>");
  // Columns A to C hold every listed cell. The result is then none, not an empty ignoredErrors
  // element.
  EXPECT_EQ(xlsx::shift_kept_cell_ranges(read, "Data", std::vector{cols_deleted(0, 3)}), std::nullopt);
  // Damaged text is not guessed at.
  EXPECT_EQ(xlsx::shift_kept_cell_ranges("<ignoredErrors><ignoredError sqref=\"A1\"/>", "Data",
                                        std::vector{rows_inserted(0, 2)}),
            std::nullopt);
}

}  // namespace kept_cell_ranges_test
