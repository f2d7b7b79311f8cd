// Duplicate removal: which rows count as repeats of an earlier one (the
// shown texts of their key cells, ignoring case) and how the kept rows close
// up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datatools/duplicates.h"
#include "model/tests/cell_builders.h"
#include "numfmt/cell_display.h"

using namespace testcells;

namespace {

// Column A of the rows left, as the sheet shows them ("" for a blank).
std::vector<std::string> column_a(const model::Workbook& wb, uint32_t rows) {
  // The texts come from the same display function the sheet uses, so a row that was emptied and a
  // row that never held anything both read "".
  std::vector<std::string> out;
  for (uint32_t r = 0; r < rows; ++r) out.push_back(numfmt::cell_text(wb, *wb.sheets[0], r, 0));
  return out;
}

struct KeyCase {
  const char* name;
  // A function and not a list, because a styled cell needs an index interned in the very workbook
  // it goes into. The lambdas below capture nothing, which lets them convert to this plain
  // pointer.
  std::vector<model::Cell> (*cells)(model::Workbook&);  // column B, one a row
  std::vector<std::string> kept;                        // column A of the rows kept, in order
};

// Column A names each row by its original place, r1, r2 and so on, so the names left show which
// rows survived. The first row of each set of equals must be the one kept: 0.1 + 0.2 and 0.3 both
// show 0.3, so r1 stays, and 1.2 and 1.4 under "0" both show 1, as does a plain 1, so r3 stays.
TEST(RemoveDuplicates, KeyCellsCompareByShownTextIgnoringCase) {
  const KeyCase cases[] = {
      {"case variants",
       [](model::Workbook&) {
         return std::vector<model::Cell>{text("Apple"), text("APPLE"), text("pear"), text("apple"),
                                         text("PEAR")};
       },
       {"r1", "r3"}},
      {"non-ASCII letters fold too",
       [](model::Workbook&) {
         return std::vector<model::Cell>{text("Élan"), text("ÉLAN"), text("élan"), text("Straße")};
       },
       {"r1", "r4"}},
      {"numbers that show the same text",
       [](model::Workbook& wb) {
         const uint32_t whole = format_style(wb, "0");
         return std::vector<model::Cell>{number(0.1 + 0.2), number(0.3), number(1.2, whole),
                                         number(1.4, whole), number(1)};
       },
       {"r1", "r3"}},
      {"one value under two formats is two texts",
       [](model::Workbook& wb) {
         const uint32_t percent = format_style(wb, "0%");
         return std::vector<model::Cell>{number(0.5), number(0.5, percent), text("50%"), text("0.5")};
       },
       {"r1", "r2"}},
      {"a number and a text showing the same",
       [](model::Workbook&) {
         return std::vector<model::Cell>{number(12), text("12"), text("012")};
       },
       {"r1", "r3"}},
      {"blanks, empty texts and style-only cells",
       [](model::Workbook& wb) {
         const uint32_t bold = [&] {
           model::Style s = model::style_default();
           s.font.bold = true;
           return intern(wb, s);
         }();
         return std::vector<model::Cell>{model::Cell{}, text(""), model::Cell{core::Value(), nullptr, bold},
                                         text(" "), text("x")};
       },
       {"r1", "r4", "r5"}},
      {"errors and logicals by their shown text",
       [](model::Workbook&) {
         return std::vector<model::Cell>{
             model::Cell{core::Value::error(core::CellError::NA), nullptr, 0},
             text("#n/a"),
             model::Cell{core::Value::error(core::CellError::Div0), nullptr, 0},
             model::Cell{core::Value::boolean(true), nullptr, 0},
             text("true"),
             model::Cell{core::Value::boolean(false), nullptr, 0},
         };
       },
       {"r1", "r3", "r4", "r6"}},
      {"texts differing in one character anywhere",
       [](model::Workbook&) {
         // The lengths 10, 17 and 30 put the changed character at the start, in the middle and at
         // the end, on both sides of 16 characters. A comparison by the ends alone, or by size
         // alone, would merge two of them; only r2 and r7, which differ in case, may go.
         return std::vector<model::Cell>{text("abcdefghij"),
                                         text("abcdefghiJ"),
                                         text("abcdefghik"),
                                         text("bbcdefghij"),
                                         text("abcdefghijklmnopq"),
                                         text("abcdefghijklmnopr"),
                                         text("ABCDEFGHIJKLMNOPQ"),
                                         text("abcdefghijklmnopqrstuvwxyz0123"),
                                         text("abcdefghijklmnXpqrstuvwxyz0123"),
                                         text("ab"),
                                         text("abc"),
                                         text("ac")};
       },
       {"r1", "r3", "r4", "r5", "r6", "r8", "r9", "r10", "r11", "r12"}},
  };
  for (const KeyCase& c : cases) {
    model::Workbook wb = model::new_workbook_model();
    const std::vector<model::Cell> keys = c.cells(wb);
    const uint32_t rows = uint32_t(keys.size());
    for (uint32_t r = 0; r < rows; ++r) {
      put(wb, 0, "A" + std::to_string(r + 1), text("r" + std::to_string(r + 1)));
      // A cell with neither value nor style is left unwritten, so the blank case covers a missing
      // cell as well as an empty text and a cell with only a style. All three share the key "",
      // while a single space is a key of its own.
      if (!keys[r].value.is_empty() || keys[r].style != 0)
        model::sheet_set_cell(model::make_sheet_mut(wb.sheets[0]), r, 1, keys[r]);
    }
    const uint32_t key_columns[] = {1};
    // The range starts at row 0 and has no header: the first row is data and can be the one later
    // rows repeat.
    auto change = datatools::remove_duplicate_rows(wb, 0, core::RangeRef{{0, 0}, {rows - 1, 1}}, key_columns);
    // Stops before value() is read from a failed result.
    ASSERT_TRUE(change) << c.name;
    // For the first case five rows keep two, so three are reported as removed.
    EXPECT_EQ(change.value().removed, rows - c.kept.size()) << c.name;
    std::vector<std::string> want = c.kept;
    want.resize(rows);  // the rows left over at the bottom are emptied
    EXPECT_EQ(column_a(wb, rows), want) << c.name;
  }
}

TEST(RemoveDuplicates, RowsRepeatOnlyWhenEveryKeyColumnDoes) {
  // Columns A and C are keys, B is not: rows 3 and 5 repeat rows 1 and 2.
  model::Workbook wb = model::new_workbook_model();
  // Column B numbers the rows, which shows afterwards which ones stayed. Rows 1 and 2 agree only
  // in A, and rows 1 and 4 only in C, so neither pair is a repeat.
  const char* rows[][3] = {
      {"a", "1", "x"}, {"a", "2", "y"}, {"A", "3", "X"}, {"b", "4", "x"}, {"a", "5", "Y"}};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 3; ++c)
      put(wb, 0, std::string(1, char('A' + c)) + std::to_string(r + 1), text(rows[r][c]));
  put(wb, 0, "D5", text("outside"));
  // Column C is listed twice and ahead of A; neither may change the outcome.
  const uint32_t keys[] = {2, 0, 2};  // repeats and any order
  auto change = datatools::remove_duplicate_rows(wb, 0, rr("A1:C5"), keys);
  ASSERT_TRUE(change);
  EXPECT_EQ(change.value().removed, 2u);
  const model::Sheet& s = *wb.sheets[0];
  auto shown = [&](std::string_view a1) { return numfmt::cell_text(wb, s, at(a1).row, at(a1).col); };
  EXPECT_EQ(shown("B1"), "1");
  EXPECT_EQ(shown("B2"), "2");
  // The fourth row moves up into the place of the removed third. The two places freed at the
  // bottom of the block are emptied, as B4 shows.
  EXPECT_EQ(shown("B3"), "4");
  EXPECT_EQ(shown("B4"), "");
  EXPECT_EQ(shown("D5"), "outside");  // cells right of the block stay
}

TEST(RemoveDuplicates, NoRepeatsChangesNothing) {
  model::Workbook wb = model::new_workbook_model();
  for (int r = 1; r <= 4; ++r) put(wb, 0, "A" + std::to_string(r), number(r));
  // The copy shares its sheet with wb, so any write would have to give wb a sheet of its own, and
  // the pointer check at the end would fail.
  const model::Workbook before = wb;
  const uint32_t keys[] = {0};
  auto change = datatools::remove_duplicate_rows(wb, 0, rr("A1:A4"), keys);
  ASSERT_TRUE(change);
  EXPECT_EQ(change.value().removed, 0u);
  // The list of changed cells must be empty as well, so that a run without repeats reports no
  // edit.
  EXPECT_TRUE(change.value().change.changed.empty());
  EXPECT_EQ(wb.sheets[0].get(), before.sheets[0].get());  // not even copied
}

}  // namespace
