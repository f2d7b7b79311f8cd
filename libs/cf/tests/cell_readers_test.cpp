/*
 * Checks the functions that read cells in bulk as numbers, JSON, number formats and duplicate
 * keys, along with the search for numbers, the clipping of whole rows and columns, and colour
 * scale points. Each test sets up its own small input, and those that read spilled values pass the
 * workbook through calculated first.
 */
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "calc/calc_state.h"
#include "calc/recalc.h"
#include "cf/cell_readers.h"
#include "model/tests/cell_builders.h"

namespace cf {
namespace {

using nlohmann::json;
using testcells::at;
using testcells::number;
using testcells::put;
using testcells::rr;
using testcells::text;

// The workbook after its first calculation, so spills are in place.
model::Workbook calculated(model::Workbook wb) {
  // The state serves this one calculation and is dropped; the returned workbook carries the
  // results.
  calc::CalcState state = calc::new_calc_state();
  (void)calc::recalc_after_load(state, wb);
  return wb;
}

TEST(CellReaders, NumbersAndJsonOfCells) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", model::Cell{core::Value::boolean(true), nullptr, 0});
  put(wb, 0, "A2", text("12"));
  put(wb, 0, "A3", model::Cell{core::Value::error(core::CellError::NA), nullptr, 0});
  put(wb, 0, "A5", number(std::numeric_limits<double>::infinity()));
  put(wb, 0, "B1", testcells::formula_cell("SEQUENCE(1,2,5)"));  // {5, 6} spilling into C1
  wb = calculated(std::move(wb));
  const model::Sheet& sheet = *wb.sheets[0];
  // A4 is left empty, and C1 holds only a spilled value.
  const core::CellRef cells[] = {at("A1"), at("A2"), at("A3"), at("A4"), at("A5"), at("C1")};

  std::vector<double> numbers = cells_as_numbers(sheet, cells);
  EXPECT_EQ(numbers[0], 1.0);
  // Text is not converted even when it looks like a number, and an error is not either; both read
  // as NaN, while the empty A4 reads as 0.
  EXPECT_TRUE(std::isnan(numbers[1]));
  EXPECT_TRUE(std::isnan(numbers[2]));
  EXPECT_EQ(numbers[3], 0.0);
  EXPECT_TRUE(std::isinf(numbers[4]));
  EXPECT_EQ(numbers[5], 6.0);

  // JSON has no infinity, so A5 becomes null just like the empty A4; the error is given as its
  // text.
  EXPECT_EQ(json(cells_as_json(sheet, cells)), json::parse(R"([true, "12", "#N/A", null, null, 6.0])"));
  model::Sheet with_array = sheet;
  core::Array array = *core::array_new(1, 2, {core::Value::number(5), core::Value::number(6)});
  model::sheet_set_cell(with_array, 9, 0, model::Cell{core::Value::array(std::move(array)), nullptr, 0});
  const core::CellRef a10[] = {at("A10")};
  // An array stored in one cell reads as its first element; the brackets are the list of cells,
  // not the array.
  EXPECT_EQ(json(cells_as_json(with_array, a10)), json::parse("[5.0]"));
}

TEST(CellReaders, NumberFormatsFollowTheEffectiveStyle) {
  model::Workbook wb = model::new_workbook_model();
  const uint32_t col_style = testcells::format_style(wb, "0.00");
  const uint32_t row_style = testcells::format_style(wb, "0%");
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  sheet.cols.mut().entry(1).style = col_style;  // B
  sheet.rows.mut().entry(2).style = row_style;  // row 3
  sheet.rows.mut().entry(3);                    // row 4, no style of its own
  put(wb, 0, "B5", number(1));                  // stored with style 0
  put(wb, 0, "C6", number(1, 999));             // past the end of the table
  // B1 takes the column style, B3 the row style over it, and B4 falls back to the column since its
  // row entry has no style. B5 is a stored cell, so its own style 0 wins over the column.
  const core::CellRef cells[] = {at("B1"), at("B3"), at("B4"), at("B5"), at("C6")};
  std::vector<std::string> codes;
  for (const core::SharedText& code : cells_number_format(*wb.sheets[0], *wb.styles, cells)) {
    codes.emplace_back(code.view());
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"0.00", "0%", "0.00", "General", "General"}));
}

TEST(CellReaders, DuplicateKeysCompareShownTextWithoutCase) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", text("ABC"));
  put(wb, 0, "B1", text("\xC3\x84rger"));  // Ärger
  put(wb, 0, "C1", number(0.5, testcells::format_style(wb, "0%")));
  put(wb, 0, "A2", text("abc"));
  put(wb, 0, "B2", text("\xC3\xA4rger"));  // ärger
  put(wb, 0, "C2", number(0.5));
  // The keys are the column indexes of A, B and C; the argument before them is the row index.
  const uint32_t keys[] = {0, 1, 2};
  std::vector<std::string> first = duplicate_key_texts(*wb.sheets[0], wb, 0, keys);
  std::vector<std::string> second = duplicate_key_texts(*wb.sheets[0], wb, 1, keys);
  EXPECT_EQ(first, (std::vector<std::string>{"abc", "\xC3\xA4rger", "50%"}));
  // The same 0.5 gives two keys, because C1 shows 50% and C2 shows 0.5.
  EXPECT_EQ(second, (std::vector<std::string>{"abc", "\xC3\xA4rger", "0.5"}));
}

TEST(CellReaders, AnyRangeHasNumber) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", text("12"));
  put(wb, 0, "C3", model::Cell{core::Value::boolean(true), nullptr, 0});
  put(wb, 0, "E1", testcells::formula_cell("SEQUENCE(3)"));
  wb = calculated(std::move(wb));
  const model::Sheet& sheet = *wb.sheets[0];
  // The text "12" and the boolean are no numbers, so A1:D9 fails; the full sheet succeeds through
  // the numbers in E1:E3.
  struct Case {
    std::vector<core::RangeRef> ranges;
    bool expected;
  };
  const Case cases[] = {
      {{}, false},
      {{rr("A1:D9")}, false},
      {{rr("A1:D9"), rr("E2:E3")}, true},  // spilled values count
      {{core::range_of_columns(5, 9)}, false},
      {{core::range_full_sheet()}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(any_range_has_number(sheet, c.ranges), c.expected);
}

TEST(CellReaders, WholeLinesClipToData) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", number(1));
  put(wb, 0, "B10", number(1));
  const model::Sheet& used = *wb.sheets[0];
  const model::Sheet empty = model::sheet_new("Empty");
  struct Case {
    const model::Sheet* sheet;
    core::RangeRef range;
    const char* expected;
  };
  // The data spans A1:B10. Columns past the data keep their first column over the used rows, as in
  // D1:D10, and on an empty sheet a single cell remains. A1:C3 is no full line and stays as given
  // although C lies outside the data.
  const Case cases[] = {
      {&used, core::range_of_columns(0, 2), "A1:B10"},
      {&used, core::range_of_columns(3, 5), "D1:D10"},
      {&used, core::range_of_columns(4, 5), "E1:E10"},
      {&used, core::range_of_rows(2, 4), "A3:B5"},
      {&used, rr("A1:C3"), "A1:C3"},
      {&empty, core::range_of_columns(1, 2), "B1"},
      {&empty, core::range_of_rows(4, 6), "A5"},
  };
  for (const Case& c : cases) {
    const core::RangeRef one[] = {c.range};
    EXPECT_EQ(core::range_ref_text(clip_full_lines_to_data(*c.sheet, one).at(0)), c.expected) << c.expected;
  }
}

TEST(CellReaders, ColorScalePoints) {
  model::Theme theme = model::theme_default();
  model::CfRule::ColorScale scale;
  scale.stops = {{model::CfValueKind{model::CfValueKind::Min{}}, model::Color::automatic()},
                 {model::CfValueKind{model::CfValueKind::Max{}}, model::Color::from_theme(12, 0)},
                 {model::CfValueKind{model::CfValueKind::Max{}}, model::Color::from_rgb(0x1F4E79)}};
  // Counts the calls, so thresholds 10 and 30 at the ends show that the resolver runs once per
  // stop, in order.
  int calls = 0;
  auto points =
      color_scale_points(scale, at("B2"), theme, [&](const model::CfValueKind&, core::CellRef cell) {
        EXPECT_EQ(cell, at("B2"));
        return double(++calls * 10);
      });
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].threshold, 10.0);
  EXPECT_EQ(points[0].color, (model::Rgb{255, 255, 255}));  // automatic
  EXPECT_EQ(points[1].color, (model::Rgb{0, 0, 0}));        // past the theme's colours
  EXPECT_EQ(points[2].color, (model::Rgb{0x1F, 0x4E, 0x79}));
  EXPECT_EQ(points[2].threshold, 30.0);
}

}  // namespace
}  // namespace cf
