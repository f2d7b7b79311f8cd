/*
 * Checks how collect_series_data turns a chart and a workbook into names, numbers, categories,
 * colours and trendlines ready to draw. The fixture builds a two-sheet workbook; a test adds the
 * cells and styles it needs, wraps reference strings in a chart through the small builders, and
 * compares the collected result. Lower steps are also called directly: evaluate_series_ref gives
 * raw values, series_ref_numbers gives doubles with NaN for what is no number, and
 * resolve_series_ref gives a sheet index and a range. Collecting reads the workbook as it stands,
 * so cells and styles have to be written first.
 */
#include "chart/series_data.h"

#include <gtest/gtest.h>

#include <cmath>

#include "calc/eval_formula.h"
#include "chart/layout.h"
#include "chart_test_support.h"
#include "model/style_table.h"
#include "model/theme.h"

namespace chart {
namespace series_data_test {

using testing::put;

uint32_t style_with_format(model::Workbook& wb, std::string_view code) {
  model::Style st = model::style_default();
  st.num_fmt = core::SharedText(code);
  return model::intern_style(wb.styles.mut(), st);
}

model::Chart chart_of(std::vector<model::Series> series,
                      model::ChartKind kind = model::ChartKind::ColumnClustered) {
  model::Chart c;
  c.kind = kind;
  c.series = std::move(series);
  return c;
}

model::Series series(std::string values, std::optional<std::string> name = std::nullopt,
                     std::optional<std::string> categories = std::nullopt) {
  model::Series s;
  s.values = std::move(values);
  s.name = std::move(name);
  s.categories = std::move(categories);
  return s;
}

// Sheet 0 is Sheet1, which new_workbook_model supplies, and sheet 1 is 'Other Data'. The short put
// writes row, column, number to sheet 0; the long one takes the sheet first. Indices count from
// zero, so put(wb, 0, 1, 2024) fills B1 and put(wb, 0, 1, 0, ...) fills A2.
class SeriesDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wb = model::new_workbook_model();
    wb.sheets.push_back(model::SheetSlot(model::sheet_new("Other Data")));
    put(wb, 0, 1, 2024);  // B1
    put(wb, 0, 0, 3);     // A1..A4: 3, text, TRUE, empty
    put(wb, 0, 1, 0, core::Value::text("three"));
    put(wb, 0, 2, 0, core::Value::boolean(true));
    put(wb, 0, 2, 1);  // C1, C2
    put(wb, 1, 2, 2);
  }
  model::Workbook wb;
};

TEST_F(SeriesDataTest, NameForms) {
  put(wb, 1, 0, 5, core::Value::text("Q1"));  // 'Other Data'!F1
  struct Case {
    std::optional<std::string> name;
    std::string expected;
  };
  // A name is read as a reference when it starts with = or names an existing sheet. So a bare B1
  // and Missing!B1 stay literal text, while =Missing!B1 is evaluated and shows its error. A quoted
  // name loses its outer quotes and halves the doubled ones. A range joins its filled cells with
  // spaces, so the blank A4 adds nothing to "3 three TRUE", and a blank target falls back to the
  // series number.
  const Case cases[] = {
      {std::nullopt, "Series1"},
      {"   ", "Series1"},
      {"Revenue", "Revenue"},
      {"  Revenue  ", "Revenue"},
      {"=Sheet1!B1", "2024"},
      {"Sheet1!B1", "2024"},
      {"B1", "B1"},
      {"\"Say \"\"hi\"\"\"", "Say \"hi\""},
      {"='Other Data'!F1", "Q1"},
      {"Missing!B1", "Missing!B1"},
      {"=Missing!B1", "#REF!"},
      {"=Sheet1!A1:A4", "3 three TRUE"},
      {"=Sheet1!Z99", "Series1"},
      {"=(((", "#NAME?"},
  };
  for (const Case& c : cases) {
    ChartSeriesData d = collect_series_data(wb, 0, chart_of({series("Sheet1!A1:A4", c.name)}));
    ASSERT_EQ(d.series.size(), 1u);
    EXPECT_EQ(d.series[0].name, c.expected) << (c.name ? *c.name : "(none)");
  }
}

TEST_F(SeriesDataTest, MixedCellsGiveOnlyFiniteNumbers) {
  // The text, the boolean and the blank keep their places as NaN, so value i still belongs to cell
  // i.
  std::vector<double> v = series_ref_numbers(wb, 0, "Sheet1!A1:A4");
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0], 3);
  EXPECT_TRUE(std::isnan(v[1]) && std::isnan(v[2]) && std::isnan(v[3]));
  // A formula result and an error also read as missing values, as does text that does not parse.
  EXPECT_EQ(series_ref_numbers(wb, 0, "=1+2"), std::vector<double>{3});
  EXPECT_TRUE(std::isnan(series_ref_numbers(wb, 0, "=1/0")[0]));
  EXPECT_TRUE(std::isnan(series_ref_numbers(wb, 0, "Sheet1!A1:(")[0]));
  // Read straight from the cells only where evaluating would read a reference.
  put(wb, 1, 0, 0, core::Value::number(9));
  EXPECT_EQ(series_ref_numbers(wb, 0, "'Other Data'!A1"), std::vector<double>{9});
  EXPECT_TRUE(std::isnan(series_ref_numbers(wb, 0, "Other Data!A1")[0]));
}

// Compares reading the cells directly with the formula evaluator, value by value. The ranges take
// in text, a boolean, blanks and the error put in A4, while Z99 and 'Other Data'!A1:B2 hold
// nothing.
TEST_F(SeriesDataTest, PlainReferencesReadWhatEvaluationGives) {
  put(wb, 0, 3, 0, core::Value::error(core::CellError::NA));  // A4
  for (const char* text :
       {"Sheet1!A1:A6", "Sheet1!$A$1:$C$3", "Sheet1!A2", "Sheet1!Z99", "'Other Data'!A1:B2"}) {
    std::vector<core::Value> direct = evaluate_series_ref(wb, 0, text);
    core::Value evaluated = calc::eval_formula_text(wb, 0, 0, 0, text);
    std::vector<core::Value> expected;
    if (evaluated.is_array())
      expected = evaluated.as_array().data;
    else
      expected.push_back(evaluated);
    ASSERT_EQ(direct.size(), expected.size()) << text;
    for (size_t i = 0; i < direct.size(); ++i) {
      // Two blanks are accepted here without asking what == makes of them.
      bool both_blank = direct[i].is_empty() && expected[i].is_empty();
      EXPECT_TRUE(both_blank || direct[i] == expected[i]) << text << " value " << i;
    }
  }
}

TEST_F(SeriesDataTest, UnionsAndTheirLimits) {
  put(wb, 0, 2, 10);  // C1 = 10 (over the earlier 2)
  put(wb, 1, 2, 20);
  put(wb, 0, 1, 0, core::Value::number(7));  // A2 becomes 7
  auto vals = [&](std::string_view text) { return series_ref_numbers(wb, 0, text); };
  // Areas are read in written order and joined: A1:A2 gives 3, 7 and C1:C2 gives 10, 20.
  EXPECT_EQ(vals("(Sheet1!$A$1:$A$2,Sheet1!$C$1:$C$2)"), (std::vector<double>{3, 7, 10, 20}));
  // Three levels of parentheses are still split into areas, and the blank 'Other Data'!A1 counts
  // as a value.
  EXPECT_EQ(vals("('Other Data'!A1,(Sheet1!C1,(Sheet1!C2)))").size(), 3u);
  // Nesting past four levels is evaluated whole, which gives one error value.
  std::vector<double> deep = vals("(((((Sheet1!A1,Sheet1!C1)))))");
  EXPECT_EQ(deep.size(), 1u);
  // An unbalanced parenthesis is evaluated whole too.
  EXPECT_EQ(vals("(Sheet1!A1,Sheet1!C1))").size(), 1u);
  std::vector<core::Value> raw = evaluate_series_ref(wb, 0, "(Sheet1!A1,Sheet1!C1");
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_TRUE(raw[0].is_error());
}

TEST_F(SeriesDataTest, ReferencesAreCappedAtOneHundredThousandValues) {
  // Column E gets a number in every thousandth row up to row 149,001, so filled cells lie on both
  // sides of the cap.
  for (uint32_t r = 0; r < 150'000; r += 1000) put(wb, r, 4, double(r));
  EXPECT_EQ(series_ref_numbers(wb, 0, "Sheet1!E1:E1048576").size(), 100'000u);
  // The cap covers the union as a whole: two areas of 60,000 make 120,000 values, of which 100,000
  // are kept.
  EXPECT_EQ(series_ref_numbers(wb, 0, "(Sheet1!E1:E60000,Sheet1!E1:E60000)").size(), 100'000u);
  EXPECT_EQ(series_ref_numbers(wb, 0, "E:E").size(), 100'000u);
  EXPECT_EQ(series_ref_numbers(wb, 0, "Sheet1!E1:E10", 4).size(), 4u);
}

TEST_F(SeriesDataTest, ResolveSeriesRef) {
  // Leading equals signs are skipped, even two of them, the sheet name matches regardless of case,
  // and the $ signs do not matter. The range is zero-based, so row 2 reads as 1 and column C as 2.
  auto r = resolve_series_ref(wb.sheets, 0, "=='other data'!$B$2:$C$3");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->first, 1u);
  EXPECT_EQ(r->second.start.row, 1u);
  EXPECT_EQ(r->second.end.col, 2u);
  EXPECT_FALSE(resolve_series_ref(wb.sheets, 0, "Nope!A1"));
  EXPECT_FALSE(resolve_series_ref(wb.sheets, 0, "SUM(A1:A2)"));
  // Without a sheet name the reference belongs to the sheet index passed in.
  EXPECT_EQ(resolve_series_ref(wb.sheets, 1, "A1:B2")->first, 1u);
}

TEST_F(SeriesDataTest, CategoriesUnderTheirCellFormats) {
  uint32_t dates = style_with_format(wb, "d-mmm");
  for (uint32_t r = 0; r < 3; ++r) {
    put(wb, 1, r, 0, core::Value::number(45292 + r));  // 2024-01-01 onwards
    model::set_cell_style(model::make_sheet_mut(wb.sheets[1]), r, 0, dates);
    put(wb, 1, r, 1, core::Value::number(45292 + r));  // the same serials under General
  }
  model::Chart c = chart_of({series("Sheet1!C1:C3", "A", "'Other Data'!A1:A3")});
  EXPECT_EQ(collect_series_data(wb, 0, c).categories, (std::vector<std::string>{"1-Jan", "2-Jan", "3-Jan"}));
  c.series[0].categories = "'Other Data'!B1:B3";
  EXPECT_EQ(collect_series_data(wb, 0, c).categories, (std::vector<std::string>{"45292", "45293", "45294"}));
  // A 1904 workbook formats the same serials four years and a day later.
  wb.date_system = core::DateSystem::D1904;
  c.series[0].categories = "'Other Data'!A1:A3";
  ChartSeriesData d = collect_series_data(wb, 0, c);
  // Serial 45292 is 1 January 2024 in the 1900 system and 2 January 2028 in the 1904 system, which
  // starts 1,462 days later.
  EXPECT_EQ(d.categories.front(), "2-Jan");
  EXPECT_TRUE(d.date1904);
}

// A6:B6 is one row of two columns and yields one label per cell, each under that cell's own
// format: A6 stays 0.5 and B6 becomes 25%.
TEST_F(SeriesDataTest, CategoriesOfAWideRangeAreReadInRows) {
  uint32_t pct = style_with_format(wb, "0%");
  put(wb, 1, 5, 0, core::Value::number(0.5));
  put(wb, 1, 5, 1, core::Value::number(0.25));
  model::set_cell_style(model::make_sheet_mut(wb.sheets[1]), 5, 1, pct);
  model::Chart c = chart_of({series("Sheet1!C1:C2", "A", "'Other Data'!A6:B6")});
  EXPECT_EQ(collect_series_data(wb, 0, c).categories, (std::vector<std::string>{"0.5", "25%"}));
}

TEST_F(SeriesDataTest, DefaultCategoriesPaletteAndSeriesBound) {
  for (uint32_t r = 0; r < 40; ++r) put(wb, r, 6, double(r));
  // No series gives categories, so they are numbered from 1 up to the longest series: lengths 5,
  // 12 and 40 give 1 to 40.
  model::Chart c = chart_of({series("Sheet1!G1:G5"), series("Sheet1!G1:G12"), series("Sheet1!G1:G40")});
  ChartSeriesData d = collect_series_data(wb, 0, c);
  ASSERT_EQ(d.categories.size(), 40u);
  EXPECT_EQ(d.categories.front(), "1");
  EXPECT_EQ(d.categories.back(), "40");
  ASSERT_EQ(d.palette.size(), 36u);
  EXPECT_EQ(d.palette[0], Rgba::hex(0x156082));
  EXPECT_EQ(d.palette[7], accent_cycle_color(*wb.theme, 7));
  EXPECT_EQ(d.series[1].name, "Series2");

  std::vector<model::Series> many(256, series("Sheet1!G1:G2"));
  ChartSeriesData big = collect_series_data(wb, 0, chart_of(many));
  EXPECT_EQ(big.series.size(), 255u);
  EXPECT_EQ(big.series.back().name, "Series255");
}

TEST_F(SeriesDataTest, ColoursFromTheWorkbookTheme) {
  model::Theme& theme = wb.theme.mut();
  theme.colors[model::kThemeAccent1] = 0x112233;
  // Series 0, 5, 6 and 7 name no colour and take one from the accent cycle. Index 6 comes back to
  // the first accent with a tint of 0.4. Index 4 is automatic, which counts as unset.
  std::vector<model::Series> s(8, series("Sheet1!C1:C2"));
  s[1].color = model::Color::from_rgb(0xABCDEF);
  s[2].color = model::Color::from_theme(model::kThemeAccent1, 0);
  s[3].color = model::Color::from_theme(40, 0);  // no such slot: black
  s[4].color = model::Color::automatic();
  ChartSeriesData d = collect_series_data(wb, 0, chart_of(s));
  EXPECT_EQ(d.series[0].color, Rgba::hex(0x112233));
  EXPECT_EQ(d.series[1].color, Rgba::hex(0xABCDEF));
  EXPECT_EQ(d.series[2].color, Rgba::hex(0x112233));
  EXPECT_EQ(d.series[3].color, Rgba::hex(0x000000));
  EXPECT_EQ(d.series[4].color, accent_cycle_color(*wb.theme, 4));
  model::Rgb tinted = model::apply_tint(model::Rgb::from_packed(0x112233), 0.4);
  EXPECT_EQ(d.series[6].color, (Rgba{tinted.red, tinted.green, tinted.blue, 255}));
  // The fallback colour of layout uses the default theme instead.
  EXPECT_EQ(series_color(0), Rgba::hex(0x156082));
}

TEST_F(SeriesDataTest, KindsXValuesNumberFormatAndTrendlines) {
  uint32_t money = style_with_format(wb, "$#,##0.00");
  // C1 alone carries the money format, and the series over C1:C2 takes it from there; a reference
  // that cannot be read falls back to General.
  model::set_cell_style(model::make_sheet_mut(wb.sheets[0]), 0, 2, money);
  model::Series a = series("Sheet1!C1:C2", "A", "Sheet1!C1:C2");
  model::Series b = series("Sheet1!C1:C2", "B", "Sheet1!A1:A2");  // one text cell: no x values
  b.kind = model::ChartKind::ScatterLines;
  model::Trendline t;
  t.kind.form = model::TrendKind::Linear{};
  t.width = 2;
  a.trendlines.assign(20, t);
  a.trendlines[1].color = model::Color::from_rgb(0x00FF00);
  a.secondary = true;
  a.smooth = true;
  ChartSeriesData d =
      collect_series_data(wb, 0, chart_of({a, b, series("nonsense(")}, model::ChartKind::Scatter));
  EXPECT_EQ(d.series[0].kind, model::ChartKind::Scatter);
  EXPECT_EQ(d.series[1].kind, model::ChartKind::ScatterLines);
  ASSERT_TRUE(d.series[0].x_values);
  EXPECT_EQ(*d.series[0].x_values, (std::vector<double>{1, 2}));
  EXPECT_FALSE(d.series[1].x_values);
  EXPECT_EQ(d.series[0].number_format, "$#,##0.00");
  EXPECT_EQ(d.series[2].number_format, "General");
  EXPECT_TRUE(d.series[0].secondary && d.series[0].smooth);
  ASSERT_EQ(d.series[0].trendlines.size(), 16u);
  EXPECT_EQ(d.series[0].trendlines[0].color, d.series[0].color);
  EXPECT_EQ(d.series[0].trendlines[1].color, Rgba::hex(0x00FF00));
  EXPECT_EQ(d.series[0].trendlines[0].width, 2.0f);

  // In a combo chart a series without its own kind gets one by position: here the first is drawn
  // as columns and the second as a line.
  model::Chart combo = chart_of({series("C1:C2"), series("C1:C2"), series("C1:C2")}, model::ChartKind::Combo);
  combo.series[2].kind = model::ChartKind::Area;
  ChartSeriesData cd = collect_series_data(wb, 0, combo);
  EXPECT_EQ(cd.series[0].kind, model::ChartKind::ColumnClustered);
  EXPECT_EQ(cd.series[1].kind, model::ChartKind::Line);
  EXPECT_EQ(cd.series[2].kind, model::ChartKind::Area);
  EXPECT_EQ(std::vector<bool>({cd.series[0].own_kind, cd.series[1].own_kind, cd.series[2].own_kind}),
            std::vector<bool>({false, false, true}))
      << "only a kind the series names itself is its own";
}

TEST_F(SeriesDataTest, ValueLabelText) {
  // An array is labelled by its first element, so the 2 beside it does not show.
  core::Array arr{1, 2, {core::Value::text("first"), core::Value::number(2)}};
  struct Case {
    core::Value v;
    const char* text;
  };
  const Case cases[] = {
      {core::Value::number(1.5), "1.5"},      {core::Value::text("x"), "x"},
      {core::Value::boolean(false), "FALSE"}, {core::Value::error(core::CellError::Div0), "#DIV/0!"},
      {core::Value::array(arr), "first"},     {core::Value(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(value_label_text(c.v), c.text);
}

}  // namespace series_data_test
}  // namespace chart
