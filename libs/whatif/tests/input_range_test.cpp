// Range parameters of the what-if and analysis commands.

#include <gtest/gtest.h>

#include "model/sheet_cells.h"
#include "whatif/input_range.h"

namespace {

// The second sheet is copied before any cell is set, so it gets none of the cells below. The
// apostrophe in its name makes references to it need quotes and a doubled apostrophe.
model::Workbook two_sheet_book() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet second = *wb.sheets[0];
  second.name = "it's";
  wb.sheets.push_back(model::SheetSlot(std::move(second)));
  // Rows and columns count from zero: (1, 1) is B2 and (8, 3) is D9.
  for (auto [row, col] : {std::pair{1u, 1u}, {8u, 3u}})
    model::sheet_set_cell(model::make_sheet_mut(wb.sheets[0]), row, col,
                          model::Cell{core::Value::number(1), nullptr, 0});
  return wb;
}

}  // namespace

TEST(WhatIfInputRange, WholeLinesAreCutToTheUsedArea) {
  const model::Workbook wb = two_sheet_book();  // used area B2:D9 on the first sheet
  // A whole column is cut at the last used row but still starts at row 1, so A:A becomes A1:A9.
  // E:F lies right of the used columns and shrinks to E1, as does a column on the empty sheet to
  // A1.
  struct Case {
    const char* text;
    size_t sheet;
    const char* want;
  } cases[] = {{"A:A", 0, "A1:A9"},      {"E:F", 0, "E1"},       {"2:3", 0, "A2:D3"},
               {" B2:C3 ", 0, "B2:C3"},  {"SHEET1!A1", 0, "A1"}, {"'it''s'!A:A", 1, "A1"},
               {"$B$2:$C$4", 0, "B2:C4"}};
  for (const Case& c : cases) {
    auto result = whatif::resolve_input_range(wb, c.text);
    const auto* got = std::get_if<whatif::InputRange>(&result);
    ASSERT_TRUE(got) << c.text << ": " << std::get<whatif::WhatIfError>(result).message;
    EXPECT_EQ(got->sheet, c.sheet) << c.text;
    EXPECT_EQ(core::range_ref_text(got->range), c.want) << c.text;
  }
}

TEST(WhatIfInputRange, Refusals) {
  const model::Workbook wb = two_sheet_book();
  auto error_of = [&](const char* text) {
    auto result = whatif::resolve_input_range(wb, text);
    const auto* error = std::get_if<whatif::WhatIfError>(&result);
    return error ? error->message : std::string("(no error)");
  };
  // The first message repeats the input in full, the second only the sheet name without its
  // quotes.
  EXPECT_EQ(error_of("Sheet1!nope"), "not a range: `Sheet1!nope`");
  EXPECT_EQ(error_of("'Other'!A1"), "no sheet named `Other`");
}
