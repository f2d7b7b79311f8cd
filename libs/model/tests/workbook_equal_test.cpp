#include "model/workbook_equal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/comments.h"
#include "model/sheet_cells.h"

namespace {

using core::Value;
using model::Workbook;

// A workbook with cells in two bands far apart, so that a change in one
// band is found while the other is still shared.
Workbook two_band_workbook() {
  Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t r = 0; r < 50; ++r)
    model::sheet_set_cell(sheet, r, 1, model::Cell{Value::number(r), nullptr, 0});
  model::sheet_set_cell(sheet, 90000, 3, model::Cell{Value::text("far"), nullptr, 0});
  wb.sheets.emplace_back(model::sheet_new("Second"));
  return wb;
}

model::Sheet& first_sheet(Workbook& wb) { return model::make_sheet_mut(wb.sheets[0]); }

// Every change a command may make, one at a time on a copy that shares the
// rest: each is told apart from the original.
TEST(WorkbookEqual, EachSingleChangeIsFound) {
  struct Change {
    const char* what;
    std::function<void(Workbook&)> apply;
  };
  const Change changes[] = {
      {"a number",
       [](Workbook& wb) {
         model::sheet_set_cell(first_sheet(wb), 7, 1, {Value::number(70), nullptr, 0});
       }},
      {"a far cell",
       [](Workbook& wb) {
         model::sheet_set_cell(first_sheet(wb), 90000, 3, {Value::text("Far"), nullptr, 0});
       }},
      {"a new cell",
       [](Workbook& wb) {
         model::sheet_set_cell(first_sheet(wb), 3, 9, {Value::number(0), nullptr, 0});
       }},
      {"a cell's style",
       [](Workbook& wb) {
         model::sheet_set_cell(first_sheet(wb), 7, 1, {Value::number(7), nullptr, 1});
       }},
      {"a column width", [](Workbook& wb) { first_sheet(wb).cols.mut().set(1, {.size = 30.0f}); }},
      {"a merge", [](Workbook& wb) { first_sheet(wb).merges.push_back(*core::parse_range_ref("A1:B2")); }},
      {"a comment",
       [](Workbook& wb) {
         first_sheet(wb).comments.mut()[{0, 0}] = model::Comment{"me", "note"};
       }},
      {"the tab colour", [](Workbook& wb) { first_sheet(wb).tab_color = model::Color::from_rgb(0xFF0000); }},
      {"the sheet name", [](Workbook& wb) { first_sheet(wb).name = "Renamed"; }},
      {"the zoom", [](Workbook& wb) { first_sheet(wb).zoom = 150; }},
      {"the second sheet", [](Workbook& wb) { model::make_sheet_mut(wb.sheets[1]).show_gridlines = false; }},
      {"the sheet order", [](Workbook& wb) { std::swap(wb.sheets[0], wb.sheets[1]); }},
      {"a defined name",
       [](Workbook& wb) {
         wb.names.mut().push_back({"Tax", std::nullopt, "=0.2"});
       }},
      {"the active sheet", [](Workbook& wb) { wb.active_sheet = 1; }},
      {"the calculation mode", [](Workbook& wb) { wb.calc.mode = model::CalcMode::Manual; }},
  };
  const Workbook original = two_band_workbook();
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    Workbook copy = original;
    change.apply(copy);
    EXPECT_FALSE(model::workbooks_equal(original, copy));
    EXPECT_FALSE(model::workbooks_equal(copy, original));
  }
}

// A copy written to but left with what it held is the same: a cell set to
// its own value, a style table copied, a sheet made private.
TEST(WorkbookEqual, ACopyRewrittenWithTheSameIsEqual) {
  const Workbook original = two_band_workbook();
  Workbook copy = original;
  model::sheet_set_cell(first_sheet(copy), 7, 1, {Value::number(7), nullptr, 0});
  model::sheet_set_cell(first_sheet(copy), 90000, 3, {Value::text("far"), nullptr, 0});
  copy.styles.mut();
  copy.names.mut();
  first_sheet(copy).cols.mut();
  model::make_sheet_mut(copy.sheets[1]);
  EXPECT_TRUE(model::workbooks_equal(original, copy));
  // Undone by hand: a cell set and then cleared again.
  model::sheet_set_cell(first_sheet(copy), 3, 9, {Value::number(1), nullptr, 0});
  EXPECT_FALSE(model::workbooks_equal(original, copy));
  model::sheet_set_cell(first_sheet(copy), 3, 9, {Value(), nullptr, 0});
  EXPECT_TRUE(model::workbooks_equal(original, copy));
}

}  // namespace
