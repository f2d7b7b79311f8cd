/*
 * Checks what is read from the workbook part: calculation settings, the active tab and defined
 * names. Names are sorted by kind on the way in: ordinary ones go to the workbook's list, print
 * names become settings of their sheet, and chart names are collected separately. That collection
 * must be filled before resolve_chart_names can replace the chart names used in series by the
 * ranges they stand for.
 */
#include "xlsx/workbook_part.h"

#include <gtest/gtest.h>

#include "model/chart.h"
#include "package/xml/xml_reader.h"

namespace workbook_part_test {

package::XmlElement parse(const std::string& xml) {
  auto root = package::parse_xml(xml);
  EXPECT_TRUE(root.ok()) << xml;
  return root.ok() ? std::move(root).value() : package::XmlElement{};
}

TEST(WorkbookPart, CalcSettingsFromTheirAttributes) {
  struct Case {
    const char* attrs;
    model::CalcMode mode;
    bool iterative;
    uint32_t max_iterations;
    double max_change;
    bool as_displayed;
    bool full_calc;
  };
  // An iteration count is held within 1 to 32767, so 0 becomes 1 and 100000 becomes 32767. A
  // negative delta loses its sign, giving 0.01 for -0.01. Text that is no usable number, such as
  // `x` or `NaN`, leaves the default, and so does an unknown mode. fullPrecision is the opposite
  // of as_displayed.
  const Case cases[] = {
      {"", model::CalcMode::Automatic, false, 100, 0.001, false, false},
      {"calcMode=\"manual\"", model::CalcMode::Manual, false, 100, 0.001, false, false},
      {"calcMode=\"autoNoTable\"", model::CalcMode::AutomaticExceptTables, false, 100, 0.001, false, false},
      {"calcMode=\"semiautomatic\"", model::CalcMode::Automatic, false, 100, 0.001, false, false},
      {"iterate=\"1\" iterateCount=\"0\"", model::CalcMode::Automatic, true, 1, 0.001, false, false},
      {"iterateCount=\"100000\" iterateDelta=\"-0.01\"", model::CalcMode::Automatic, false, 32767, 0.01,
       false, false},
      {"iterateCount=\"x\" iterateDelta=\"NaN\"", model::CalcMode::Automatic, false, 100, 0.001, false,
       false},
      {"fullPrecision=\"0\" fullCalcOnLoad=\"1\"", model::CalcMode::Automatic, false, 100, 0.001, true, true},
      {"fullPrecision=\"1\" fullCalcOnLoad=\"false\"", model::CalcMode::Automatic, false, 100, 0.001, false,
       false},
  };
  for (const Case& c : cases) {
    model::CalcSettings calc;
    // Whether to recalculate on load is returned and not stored in the settings, so it is checked
    // on its own.
    bool full = xlsx::read_calc_settings(parse(std::string("<calcPr ") + c.attrs + "/>"), calc);
    EXPECT_EQ(calc.mode, c.mode) << c.attrs;
    EXPECT_EQ(calc.iterative, c.iterative) << c.attrs;
    EXPECT_EQ(calc.max_iterations, c.max_iterations) << c.attrs;
    EXPECT_DOUBLE_EQ(calc.max_change, c.max_change) << c.attrs;
    EXPECT_EQ(calc.precision_as_displayed, c.as_displayed) << c.attrs;
    EXPECT_EQ(full, c.full_calc) << c.attrs;
  }
}

// A missing bookViews gives tab 0, and of several views only the first one counts.
TEST(WorkbookPart, ActiveTabOfTheFirstView) {
  EXPECT_EQ(xlsx::read_active_tab(parse("<workbook/>")), 0u);
  EXPECT_EQ(xlsx::read_active_tab(parse("<workbook><bookViews><workbookView activeTab=\"2\"/>"
                                        "<workbookView activeTab=\"1\"/></bookViews></workbook>")),
            2u);
}

// Clears the sheets of the new workbook first, so that A, B and C are exactly at indexes 0, 1 and
// 2, which the tests use in their sheet maps.
model::Workbook three_sheets() {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.clear();
  for (const char* n : {"A", "B", "C"}) wb.sheets.emplace_back(model::sheet_new(n));
  return wb;
}

TEST(WorkbookPart, DefinedNamesScopedThroughTheSheetMap) {
  model::Workbook wb = three_sheets();
  // File positions: 0 -> sheet 0, 1 skipped (a chart sheet), 2 -> sheet 1, 3 -> sheet 2.
  xlsx::SheetIndexMap map = {0, std::nullopt, 1, 2};
  xlsx::ChartNames charts;
  // localSheetId is a position in the file and goes through the map: 2 leads to sheet 1, which is
  // B. Position 1 has no sheet and 9 lies past the map, so both names are dropped rather than made
  // global. The entry without a name and the filter's built-in name are left out as well.
  xlsx::read_defined_names(
      parse("<workbook><definedNames>"
            "<definedName name=\"Rate\" comment=\"why\" hidden=\"1\">  0.5 \n</definedName>"
            "<definedName name=\"OnChart\" localSheetId=\"1\">1</definedName>"
            "<definedName name=\"Local\" localSheetId=\"2\">B!$A$1</definedName>"
            "<definedName name=\"Far\" localSheetId=\"9\">1</definedName>"
            "<definedName>2</definedName>"
            "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"0\">A!$A$1:$B$5</definedName>"
            "<definedName name=\"Fn\">_xlfn.LAMBDA(_xlpm.x,_xlpm.x*2)</definedName>"
            "</definedNames></workbook>"),
      map, wb, charts);
  const auto& names = *wb.names;
  ASSERT_EQ(names.size(), 3u);
  // The blanks and line break around `0.5` are trimmed, and a name without localSheetId has no
  // scope.
  EXPECT_EQ(names[0], (model::DefinedName{"Rate", std::nullopt, "0.5", "why", true}));
  EXPECT_EQ(names[1], (model::DefinedName{"Local", size_t(1), "B!$A$1", "", false}));
  EXPECT_EQ(names[2].name, "Fn");
  // Both file prefixes are removed, `_xlfn.` from the function and `_xlpm.` from its parameters.
  EXPECT_EQ(names[2].formula, "LAMBDA(x,x*2)");
  EXPECT_TRUE(charts.empty());
}

TEST(WorkbookPart, PrintNamesSetSheetPrintSettings) {
  model::Workbook wb = three_sheets();
  xlsx::SheetIndexMap map = {0, 1, 2};
  xlsx::ChartNames charts;
  xlsx::read_defined_names(
      parse("<workbook><definedNames>"
            "<definedName name=\"_XLNM.Print_Area\" localSheetId=\"0\">A!$A$1:$D$20</definedName>"
            "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"2\">C!$A:$B,C!$1:$2</definedName>"
            "<definedName name=\"_xlnm.Print_Area\">A!$A$1</definedName>"
            "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"1\">nonsense</definedName>"
            "</definedNames></workbook>"),
      map, wb, charts);
  // Print names never reach the list, not even the one without a sheet and the one that cannot be
  // read; otherwise they would show up as ordinary names.
  EXPECT_TRUE(wb.names->empty());
  ASSERT_TRUE(wb.sheets[0]->print.print_area);
  // $A$1:$D$20 becomes rows 0 to 19 and columns 0 to 3. The unscoped Print_Area that comes later
  // in the file has not replaced it. The upper-case prefix shows that case is ignored.
  EXPECT_EQ(*wb.sheets[0]->print.print_area, (core::RangeRef{{0, 0}, {19, 3}}));
  EXPECT_FALSE(wb.sheets[1]->print.print_area);
  // The titles are one text with two parts: `$1:$2` gives rows 0 and 1, `$A:$B` gives columns 0
  // and 1.
  EXPECT_EQ(wb.sheets[2]->print.title_rows, (std::pair<uint32_t, uint32_t>{0, 1}));
  EXPECT_EQ(wb.sheets[2]->print.title_cols, (std::pair<uint32_t, uint32_t>{0, 1}));
}

TEST(WorkbookPart, ChartNamesResolveSeriesReferences) {
  model::Workbook wb = three_sheets();
  xlsx::SheetIndexMap map = {0, 1, 2};
  xlsx::ChartNames charts;
  xlsx::read_defined_names(parse("<workbook><definedNames>"
                                 "<definedName name=\"_xlchart.V1.0\">A!$A$1:$A$4</definedName>"
                                 "<definedName name=\"_xlchart.v1.1\">A!$B$1:$B$4</definedName>"
                                 "</definedNames></workbook>"),
                           map, wb, charts);
  ASSERT_EQ(charts.size(), 2u);
  // Chart names are stored in lower case, here from `_xlchart.V1.0`, and looked up without regard
  // to case, as the next check shows. Text that is not a chart name passes through unchanged.
  EXPECT_EQ(charts[0].first, "_xlchart.v1.0");
  EXPECT_EQ(xlsx::resolve_chart_name_ref(charts, "_XLCHART.v1.1"), "A!$B$1:$B$4");
  EXPECT_EQ(xlsx::resolve_chart_name_ref(charts, "A!$C$1"), "A!$C$1");

  model::Chart chart;
  model::Series series;
  series.values = "_xlchart.v1.0";
  series.categories = "_xlchart.v1.1";
  series.name = "Plain";
  // Set to a known chart name on purpose: values and categories are resolved, but this field is
  // expected to stay as it is.
  series.bubble_sizes = "_xlchart.v1.0";
  chart.series.push_back(series);
  model::make_sheet_mut(wb.sheets[1]).charts.push_back(chart);
  // Copied before the names are resolved, so that the last check can compare the addresses of the
  // sheets and notice a needless copy.
  model::Workbook before = wb;
  xlsx::resolve_chart_names(wb, charts);
  const model::Series& got = wb.sheets[1]->charts[0].series[0];
  EXPECT_EQ(got.values, "A!$A$1:$A$4");
  EXPECT_EQ(got.categories, "A!$B$1:$B$4");
  EXPECT_EQ(got.name, "Plain");
  EXPECT_EQ(got.bubble_sizes, "_xlchart.v1.0");
  EXPECT_EQ(&*wb.sheets[0], &*before.sheets[0]);  // sheets without charts stay shared
}

}  // namespace workbook_part_test
