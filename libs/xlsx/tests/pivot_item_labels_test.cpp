// Item selections on number and date fields saved and read back: the file
// names items by the labels a report shows, whatever the column's format.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/pivot.h"
#include "model/sheet.h"
#include "model/tests/cell_builders.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/write_xlsx.h"

namespace pivot_item_labels_test {

using testcells::put;

// Data!A1:C4: Day (formatted by `day_format`), Price ("0.00"), Amount;
// the PivotTable on Report shows Day in rows and selects items of both.
model::Workbook labelled_book(std::string_view day_format) {
  model::Workbook wb = model::new_workbook_model();
  model::make_sheet_mut(wb.sheets[0]).name = "Data";
  wb.sheets.emplace_back(model::sheet_new("Report"));
  const uint32_t day_style = testcells::format_style(wb, day_format);
  const uint32_t price_style = testcells::format_style(wb, "0.00");
  put(wb, 0, "A1", testcells::text("Day"));
  put(wb, 0, "B1", testcells::text("Price"));
  put(wb, 0, "C1", testcells::text("Amount"));
  const double days[] = {44562, 44563, 44564};
  const double prices[] = {2.5, 10, 2.5};
  for (int r = 0; r < 3; ++r) {
    const std::string row = std::to_string(r + 2);
    put(wb, 0, "A" + row, testcells::number(days[r], day_style));
    put(wb, 0, "B" + row, testcells::number(prices[r], price_style));
    put(wb, 0, "C" + row, testcells::number(r + 1));
  }
  model::PivotTable pivot = model::pivot_table_default();
  pivot.source = "Data!$A$1:$C$4";
  pivot.anchor = {2, 0};
  pivot.last_range = core::RangeRef{{0, 0}, {6, 1}};
  model::PivotField day;
  day.source_col = "Day";
  pivot.rows = {day};
  model::PivotValue amount;
  amount.source_col = "Amount";
  amount.name = "Sum of Amount";
  pivot.values = {amount};
  pivot.filters = {{"Price", std::nullopt}, {"Day", std::nullopt}};
  model::make_sheet_mut(wb.sheets[1]).pivots.push_back(pivot);
  return wb;
}

TEST(PivotItemLabels, SelectionsOfFormattedNumbersAndDatesSurviveASave) {
  struct Case {
    const char* day_format;
    std::vector<std::string> days;  // the Day items to keep, as a report labels them
  };
  const Case cases[] = {
      {"m/d/yyyy", {"1/1/2022", "1/3/2022"}},        // a built-in format
      {"d-mmm", {"2-Jan"}},                          // built-in too
      {"yyyy-mm-dd", {"2022-01-01", "2022-01-02"}},  // a format of the workbook's own
  };
  for (const Case& c : cases) {
    model::Workbook wb = labelled_book(c.day_format);
    model::PivotTable& pivot = model::make_sheet_mut(wb.sheets[1]).pivots[0];
    pivot.filters[0].selected = std::vector<std::string>{"2.50"};
    pivot.filters[1].selected = c.days;
    auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
    ASSERT_TRUE(saved.ok()) << c.day_format;
    auto read = xlsx::import_xlsx(saved->bytes);
    ASSERT_TRUE(read.ok()) << c.day_format;
    ASSERT_EQ(read->workbook.sheets.size(), 2u);
    ASSERT_EQ(read->workbook.sheets[1]->pivots.size(), 1u) << c.day_format;
    const std::vector<model::PivotFilter>& back = read->workbook.sheets[1]->pivots[0].filters;
    ASSERT_EQ(back.size(), 2u) << c.day_format;
    EXPECT_EQ(back[0], (model::PivotFilter{"Price", std::vector<std::string>{"2.50"}})) << c.day_format;
    EXPECT_EQ(back[1], (model::PivotFilter{"Day", c.days})) << c.day_format;
  }
}

}  // namespace pivot_item_labels_test
