// Range parameters of the what-if and analysis commands.

#include <gtest/gtest.h>

#include "model/sheet_cells.h"
#include "whatif/input_range.h"

namespace {

model::Workbook two_sheet_book() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet second = *wb.sheets[0];
  second.name = "it's";
  wb.sheets.push_back(model::SheetSlot(std::move(second)));
  for (auto [row, col] : {std::pair{1u, 1u}, {8u, 3u}})
    model::sheet_set_cell(model::make_sheet_mut(wb.sheets[0]), row, col,
                          model::Cell{core::Value::number(1), nullptr, 0});
  return wb;
}

}  // namespace

TEST(WhatIfInputRange, WholeLinesAreCutToTheUsedArea) {
  const model::Workbook wb = two_sheet_book();  // used area B2:D9 on the first sheet
  struct Case {
    const char* text;
    size_t sheet;
    const char* want;
  } cases[] = {{"A:A", 0, "A1:A9"},      {"E:F", 0, "E1"},       {"2:3", 0, "A2:D3"},
               {" B2:C3 ", 0, "B2:C3"},  {"SHEET1!A1", 0, "A1"}, {"'it''s'!A:A", 1, "A1"},
               {"$B$2:$C$4", 0, "B2:C4"}};
  for (const Case& c : cases) {
    auto got = whatif::resolve_input_range(wb, c.text);
    ASSERT_TRUE(got) << c.text << ": " << got.error();
    EXPECT_EQ(got->sheet, c.sheet) << c.text;
    EXPECT_EQ(core::range_ref_text(got->range), c.want) << c.text;
  }
}

TEST(WhatIfInputRange, Refusals) {
  const model::Workbook wb = two_sheet_book();
  auto bad = whatif::resolve_input_range(wb, "Sheet1!nope");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "not a range: `Sheet1!nope`");
  auto missing = whatif::resolve_input_range(wb, "'Other'!A1");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "no sheet named `Other`");
}
