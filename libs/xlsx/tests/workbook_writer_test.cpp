// The workbook part: sheet entries, defined names with print settings,
// properties, protection, view and calculation settings.

#include "xlsx/workbook_writer.h"

#include <gtest/gtest.h>

#include "model/sheet.h"
#include "model/table.h"
#include "model/workbook.h"
#include "xlsx/save_package.h"

namespace workbook_writer_test {

// Builds a workbook with just the named sheets, in order, so a sheet's index in a test is its
// place in this list.
model::Workbook workbook_with(std::initializer_list<const char*> names) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.clear();
  for (const char* n : names) wb.sheets.emplace_back(model::sheet_new(n));
  return wb;
}

// Note the order of the arguments: kept positions come first here, but last in defined_names_xml.
// With both left empty, only what the workbook holds itself is written.
std::string names_of(const model::Workbook& wb, std::vector<uint64_t> kept_positions = {},
                     std::vector<std::string> chart_formulas = {}) {
  return xlsx::defined_names_xml(wb, chart_formulas, kept_positions);
}

// Names are compared without regard to case and together with their scope: the second `TOTAL`
// repeats the workbook-wide `Total` and is lost, while the third belongs to sheet B and stays.
// Writing both of the first two would give a file with a duplicate name.
TEST(WorkbookWriter, DefinedNamesFirstOfNameAndScopeWins) {
  model::Workbook wb = workbook_with({"A", "B"});
  auto& names = wb.names.mut();
  names.push_back({"Total", std::nullopt, "A!$A$1", "", false});
  names.push_back({"TOTAL", std::nullopt, "A!$A$2", "", false});  // same scope: left out
  names.push_back({"TOTAL", size_t(1), "B!$A$1", "a \"note\"", true});
  names.push_back({"", std::nullopt, "1", "", false});   // no name
  names.push_back({"Gone", size_t(2), "1", "", false});  // scope past the sheets
  names.push_back({"Lt", std::nullopt, "A!$A$1<2&1", "", false});
  // The remaining names keep their order. localSheetId, hidden and comment are written only when
  // set, and the text is escaped both in attributes and in the formula.
  EXPECT_EQ(names_of(wb),
            "<definedName name=\"Total\">A!$A$1</definedName>"
            "<definedName name=\"TOTAL\" localSheetId=\"1\" hidden=\"1\" comment=\"a &quot;note&quot;\">"
            "B!$A$1</definedName>"
            "<definedName name=\"Lt\">A!$A$1&lt;2&amp;1</definedName>");
}

// The model holds plain function names, so the `_xlfn.` prefix that the reader takes off has to be
// put back on writing.
TEST(WorkbookWriter, NamesUseTheFileFormOfFormulas) {
  model::Workbook wb = workbook_with({"A"});
  wb.names.mut().push_back({"Pick", std::nullopt, "XLOOKUP(1,A!$A:$A,A!$B:$B)", "", false});
  EXPECT_EQ(names_of(wb), "<definedName name=\"Pick\">_xlfn.XLOOKUP(1,A!$A:$A,A!$B:$B)</definedName>");
}

TEST(WorkbookWriter, PrintAreasTitlesAndChartNames) {
  model::Workbook wb = workbook_with({"Plain", "My Data"});
  model::Sheet& plain = model::make_sheet_mut(wb.sheets[0]);
  // Zero-based corners: rows 0 to 19 and columns 0 to 3 are written as $A$1:$D$20.
  plain.print.print_area = core::RangeRef{{0, 0}, {19, 3}};
  model::Sheet& data = model::make_sheet_mut(wb.sheets[1]);
  data.print.title_rows = std::pair<uint32_t, uint32_t>{1, 0};  // reversed pair
  data.print.title_cols = std::pair<uint32_t, uint32_t>{0, 1};
  // Chart names come first, numbered from 0 and hidden, then the print names by sheet. The
  // reversed rows {1, 0} are put in order and give $1:$2. Columns precede rows in the titles, and
  // a sheet name with a space is quoted in each part.
  EXPECT_EQ(names_of(wb, {}, {"Plain!$A$1:$A$4"}),
            "<definedName name=\"_xlchart.v1.0\" hidden=\"1\">Plain!$A$1:$A$4</definedName>"
            "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">Plain!$A$1:$D$20</definedName>"
            "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"1\">'My Data'!$A:$B,'My Data'!$1:$2"
            "</definedName>");
  // With only rows left, the text must have neither an empty column part nor a stray comma.
  data.print.title_cols.reset();
  EXPECT_NE(names_of(wb).find(">'My Data'!$1:$2</definedName>"), std::string::npos);
}

TEST(WorkbookWriter, SheetFiltersGetTheirBuiltInName) {
  // Three cases side by side: A has no filter, My Data has its own, and T has one that covers the
  // same range as its table.
  model::Workbook wb = workbook_with({"A", "My Data", "T"});
  // A copy kept from an older file gives way to the filter's own range.
  wb.names.mut().push_back({"_xlnm._FilterDatabase", size_t(1), "'My Data'!$A$1:$A$2", "", true});
  model::make_sheet_mut(wb.sheets[1]).autofilter = model::AutoFilter{core::RangeRef{{0, 0}, {19, 3}}, {}};
  model::Sheet& tabled = model::make_sheet_mut(wb.sheets[2]);
  tabled.autofilter = model::AutoFilter{core::RangeRef{{0, 0}, {4, 1}}, {}};
  model::Table table;
  table.name = "T1";
  table.range = core::RangeRef{{0, 0}, {4, 1}};
  tabled.tables.push_back(table);  // the table's part carries this filter
  // Only My Data gets the name, once, with the filter's range up to D20 instead of the stored one
  // ending at A2.
  EXPECT_EQ(names_of(wb),
            "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"1\" hidden=\"1\">"
            "'My Data'!$A$1:$D$20</definedName>");
}

TEST(WorkbookWriter, KeptChartSheetsShiftWrittenPositions) {
  model::Workbook wb = workbook_with({"A", "B"});
  wb.names.mut().push_back({"N", size_t(0), "1", "", false});
  // Kept chart sheets hold on to their places and the model's sheets fill the gaps. With place 0
  // taken, sheet 0 goes to 1. With 1 and 5 taken, sheet 0 stays at 0 and sheet 1 moves to 2; place
  // 5 lies behind both and has no effect.
  EXPECT_EQ(xlsx::written_sheet_position(std::vector<uint64_t>{0}, 0), 1u);
  EXPECT_EQ(xlsx::written_sheet_position(std::vector<uint64_t>{1, 5}, 0), 0u);
  EXPECT_EQ(xlsx::written_sheet_position(std::vector<uint64_t>{1, 5}, 1), 2u);
  // The scope has to move along with its sheet: index 0 in the model is written as localSheetId 1.
  EXPECT_EQ(names_of(wb, {0}), "<definedName name=\"N\" localSheetId=\"1\">1</definedName>");

  std::vector<uint64_t> kept = {0};
  xlsx::WorkbookPartInput input;
  // This is an index into the model's sheets; workbook_xml turns it into the written position, so
  // the expected activeTab is 1.
  input.active_tab = 0;
  input.kept_chart_sheet_positions = kept;
  EXPECT_NE(xlsx::workbook_xml(wb, input).find("<workbookView activeTab=\"1\"/>"), std::string::npos);
}

TEST(WorkbookWriter, SheetEntries) {
  model::Workbook wb = workbook_with({"Vis", "Hid", "Very", "A&\"B\""});
  model::make_sheet_mut(wb.sheets[1]).visibility = model::Visibility::Hidden;
  model::make_sheet_mut(wb.sheets[2]).visibility = model::Visibility::VeryHidden;
  EXPECT_EQ(xlsx::sheet_entry_xml(*wb.sheets[0], 1, "rId1", false),
            "<sheet name=\"Vis\" sheetId=\"1\" r:id=\"rId1\"/>");
  EXPECT_EQ(xlsx::sheet_entry_xml(*wb.sheets[1], 2, "rId2", false),
            "<sheet name=\"Hid\" sheetId=\"2\" state=\"hidden\" r:id=\"rId2\"/>");
  EXPECT_EQ(xlsx::sheet_entry_xml(*wb.sheets[2], 3, "rId3", false),
            "<sheet name=\"Very\" sheetId=\"3\" state=\"veryHidden\" r:id=\"rId3\"/>");
  // With the last argument true, the state is left out even though the sheet is very hidden, so
  // the entry is written as visible.
  EXPECT_EQ(xlsx::sheet_entry_xml(*wb.sheets[2], 3, "rId3", true),
            "<sheet name=\"Very\" sheetId=\"3\" r:id=\"rId3\"/>");
  EXPECT_EQ(xlsx::sheet_entry_xml(*wb.sheets[3], 4, "rId4", false),
            "<sheet name=\"A&amp;&quot;B&quot;\" sheetId=\"4\" r:id=\"rId4\"/>");
}

// The active sheet is used as long as it exists and is visible. Otherwise the first visible sheet
// is taken.
TEST(WorkbookWriter, ActiveTab) {
  model::Workbook wb = workbook_with({"A", "B", "C"});
  wb.active_sheet = 2;
  EXPECT_EQ(xlsx::choose_active_tab(wb), 2u);
  model::make_sheet_mut(wb.sheets[2]).visibility = model::Visibility::Hidden;
  model::make_sheet_mut(wb.sheets[0]).visibility = model::Visibility::Hidden;
  // Sheets 0 and 2 are hidden now, so the choice moves from 2 to 1.
  EXPECT_EQ(xlsx::choose_active_tab(wb), 1u);
  // An index past the last sheet is treated like a hidden one and must not be used to look up a
  // sheet.
  wb.active_sheet = 7;
  EXPECT_EQ(xlsx::choose_active_tab(wb), 1u);
  EXPECT_TRUE(xlsx::any_sheet_visible(wb));
  model::make_sheet_mut(wb.sheets[1]).visibility = model::Visibility::VeryHidden;
  // With no visible sheet left the result is 0, which alone does not tell this from a visible
  // first sheet; any_sheet_visible does.
  EXPECT_EQ(xlsx::choose_active_tab(wb), 0u);
  EXPECT_FALSE(xlsx::any_sheet_visible(wb));
}

TEST(WorkbookWriter, CalcSettings) {
  struct Case {
    model::CalcSettings calc;
    bool full_calc;
    const char* want;
  };
  // Turning iteration on writes the count and the delta even at their default values. In the
  // `manual` case iteration is off, yet both are written because they differ from the defaults of
  // 100 and 0.001.
  model::CalcSettings iterate_defaults;
  iterate_defaults.iterative = true;
  model::CalcSettings manual;
  manual.mode = model::CalcMode::Manual;
  manual.max_iterations = 50;
  manual.max_change = 0.0001;
  manual.precision_as_displayed = true;
  model::CalcSettings no_table;
  no_table.mode = model::CalcMode::AutomaticExceptTables;
  const Case cases[] = {
      {{}, false, "<calcPr calcId=\"191029\"/>"},
      {{}, true, "<calcPr calcId=\"191029\" fullCalcOnLoad=\"1\"/>"},
      {iterate_defaults, false,
       "<calcPr calcId=\"191029\" iterate=\"1\" iterateCount=\"100\" iterateDelta=\"0.001\"/>"},
      {manual, false,
       "<calcPr calcId=\"191029\" calcMode=\"manual\" iterateCount=\"50\" iterateDelta=\"0.0001\" "
       "fullPrecision=\"0\"/>"},
      {no_table, false, "<calcPr calcId=\"191029\" calcMode=\"autoNoTable\"/>"},
  };
  // The settings are left out one by one when they hold their defaults, but calcPr itself and its
  // calcId are written in each case.
  for (const Case& c : cases) EXPECT_EQ(xlsx::calc_pr_xml(c.calc, c.full_calc), c.want);
}

TEST(WorkbookWriter, WholePartInOrder) {
  model::Workbook wb = workbook_with({"A"});
  wb.date_system = core::DateSystem::D1904;
  wb.protected_structure = true;
  // A legacy hash is written as four hex digits, so 0x00AB keeps its leading zeros.
  wb.structure_password = model::PasswordHash{model::PasswordHash::Legacy{0x00AB}};
  wb.names.mut().push_back({"N", std::nullopt, "1", "", false});
  xlsx::WorkbookPartInput input;
  // These four pieces are ready-made XML and go into the part as they stand, without escaping; the
  // names and the protection come from the model.
  input.sheet_entries = "<sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>";
  input.kept_file_version = "<fileVersion appName=\"x\"/>";
  input.external_references = "<externalReferences><externalReference r:id=\"rId9\"/></externalReferences>";
  input.kept_ext = "<ext uri=\"{X}\"/>";
  // Compares the whole text because the order of the children is part of the format: the schema
  // defines them as a sequence, so an element in the wrong place makes the part invalid.
  EXPECT_EQ(xlsx::workbook_xml(wb, input),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
            "<fileVersion appName=\"x\"/><workbookPr date1904=\"1\"/>"
            "<workbookProtection workbookPassword=\"00AB\" lockStructure=\"1\"/>"
            "<bookViews><workbookView activeTab=\"0\"/></bookViews>"
            "<sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
            "<externalReferences><externalReference r:id=\"rId9\"/></externalReferences>"
            "<definedNames><definedName name=\"N\">1</definedName></definedNames>"
            "<calcPr calcId=\"191029\"/><extLst><ext uri=\"{X}\"/></extLst></workbook>");
  // A stored hash without protection writes no protection element.
  wb.protected_structure = false;
  EXPECT_EQ(xlsx::workbook_xml(wb, input).find("workbookProtection"), std::string::npos);
}

}  // namespace workbook_writer_test
