/*
 * Runs whole imports on packages built in memory and checks the workbook and the notices that come
 * out. with_sheets builds the workbook part, its relationships and a part per sheet entry; tests
 * then overwrite, drop or patch parts before imported zips the spec and reads it. Damage inside
 * the package mostly ends in a notice and a usable workbook, while a package with no readable
 * workbook part fails with an error kind. Many cases turn on the difference between a sheet's
 * place in the file and its index after import.
 */
#include "xlsx/import_xlsx.h"

#include <gtest/gtest.h>

#include "model/sheet_cells.h"
#include "workbook_fixture.h"

namespace import_xlsx_test {

using xlsx_test::PackageSpec;
using xlsx_test::rels_xml;
using xlsx_test::RelSpec;
using xlsx_test::workbook_xml;

const std::string kSheet = xlsx_test::empty_worksheet_xml();

// A workbook whose sheet entries (name, relationship type) each get a part.
PackageSpec with_sheets(const std::vector<std::pair<std::string, std::string>>& sheets,
                        const std::string& after_sheets = "") {
  PackageSpec spec;
  std::string entries;
  // A styles relationship is there by default, because its absence adds a "no styles part" notice
  // that would upset the tests comparing notices exactly.
  std::vector<RelSpec> rels = {{"rIdStyles", "styles", "styles.xml"}};
  for (size_t i = 0; i < sheets.size(); ++i) {
    std::string id = "rId" + std::to_string(i + 1);
    // The number is the entry's place among all entries, not among its kind: in One, Chart, Two
    // the parts are worksheets/sheet1, chartsheets/sheet2 and worksheets/sheet3. Other types, such
    // as dialogsheet, also land under worksheets.
    std::string n = std::to_string(i + 1);
    entries += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"" + id + "\"/>";
    const std::string& type = sheets[i].second;
    std::string folder = type == "chartsheet" ? "chartsheets/sheet" : "worksheets/sheet";
    rels.push_back({id, type, folder + n + ".xml"});
    spec.set("xl/" + folder + n + ".xml", type == "chartsheet" ? "<chartsheet/>" : kSheet);
  }
  spec.set("xl/workbook.xml", workbook_xml("<sheets>" + entries + "</sheets>" + after_sheets));
  spec.set("xl/_rels/workbook.xml.rels", rels_xml(rels));
  return spec;
}

package::ImportResult imported(const PackageSpec& spec) {
  auto result = xlsx::import_xlsx(spec.zip());
  EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().text);
  // EXPECT does not stop the test, so a failed import must still return something; a new workbook
  // avoids taking the value of a failed result.
  if (!result.ok()) return {model::new_workbook_model(), {}};
  return std::move(result).value();
}

std::vector<std::string> sheet_names(const model::Workbook& wb) {
  std::vector<std::string> out;
  for (const auto& s : wb.sheets) out.push_back(s->name);
  return out;
}

bool has_notice(const package::ImportResult& r, std::string_view text) {
  // Compares whole texts, so a notice that merely contains the wanted words does not count.
  for (const auto& n : r.notices)
    if (n == text) return true;
  return false;
}

TEST(ImportXlsx, SheetNamesAreCleanedAndMadeUnique) {
  auto r = imported(
      with_sheets({{"Data", "worksheet"}, {"data", "worksheet"}, {"a/b", "worksheet"}, {"", "worksheet"}}));
  // The empty name is fourth, at position 3, and so becomes Sheet4. Renaming is silent: no notice
  // is expected for it.
  EXPECT_EQ(sheet_names(r.workbook), (std::vector<std::string>{"Data", "data (2)", "ab", "Sheet4"}));
  // The streamed front() is evaluated only when the check fails, and then the list has an element.
  EXPECT_TRUE(r.notices.empty()) << r.notices.front();
}

TEST(ImportXlsx, ChartSheetsAreSkippedAndNamesFollowTheSheetMap) {
  auto r = imported(with_sheets({{"One", "worksheet"}, {"Chart", "chartsheet"}, {"Two", "worksheet"}},
                                "<definedNames>"
                                "<definedName name=\"OnChart\" localSheetId=\"1\">1</definedName>"
                                "<definedName name=\"OnTwo\" localSheetId=\"2\">Two!$A$1</definedName>"
                                "</definedNames>"));
  EXPECT_EQ(sheet_names(r.workbook), (std::vector<std::string>{"One", "Two"}));
  // localSheetId counts the file's entries, chart sheet included. Id 1 is the chart, so OnChart
  // goes with it; id 2 is Two, which is index 1 once the chart is skipped, so the scope becomes 1.
  ASSERT_EQ(r.workbook.names->size(), 1u);
  EXPECT_EQ((*r.workbook.names)[0].name, "OnTwo");
  EXPECT_EQ((*r.workbook.names)[0].scope, std::optional<size_t>(1));
}

TEST(ImportXlsx, ActiveTabMapsToTheImportedSheet) {
  struct Case {
    const char* tab;
    size_t want;
  };
  // Tabs count file entries: 0 is One, 1 is Chart, 2 is Two. Tab 2 therefore maps to index 1,
  // while the skipped chart and the out-of-range 5 both fall back to the first sheet.
  const Case cases[] = {{"2", 1}, {"1", 0}, {"5", 0}, {"0", 0}};
  for (const Case& c : cases) {
    auto spec = with_sheets({{"One", "worksheet"}, {"Chart", "chartsheet"}, {"Two", "worksheet"}});
    std::string wb = *spec.parts["xl/workbook.xml"];
    // The 8 is the length of the tag searched for; the replacement ends with the same tag, so the
    // sheet list stays intact. The other patches in these tests work the same way, and their
    // counts must change with their search text.
    wb.replace(wb.find("<sheets>"), 8,
               std::string("<bookViews><workbookView activeTab=\"") + c.tab + "\"/></bookViews><sheets>");
    spec.set("xl/workbook.xml", wb);
    EXPECT_EQ(imported(spec).workbook.active_sheet, c.want) << c.tab;
  }
}

TEST(ImportXlsx, SkippedSheetEntriesGiveNotices) {
  PackageSpec spec = with_sheets({{"Good", "worksheet"}, {"Dialog", "dialogsheet"}});
  std::string wb = *spec.parts["xl/workbook.xml"];
  // Adds two ways of having no part: no r:id at all, and an r:id that the relationships do not
  // list. NoId appears twice to show that equal texts are reported once.
  wb.replace(wb.find("</sheets>"), 9,
             "<sheet name=\"NoId\" sheetId=\"7\"/><sheet name=\"Lost\" sheetId=\"8\" r:id=\"rId99\"/>"
             "<sheet name=\"NoId\" sheetId=\"9\"/></sheets>");
  spec.set("xl/workbook.xml", wb);
  auto r = imported(spec);
  EXPECT_EQ(sheet_names(r.workbook), (std::vector<std::string>{"Good"}));
  // The order matters in this comparison: notices about the entries come first, in file order, and
  // the dropped dialog part is reported after them. Dialog thus appears twice, with different
  // texts.
  EXPECT_EQ(r.notices, (std::vector<std::string>{
                           "sheet \"Dialog\" is a dialogsheet: it is not shown, "
                           "and a save writes it back",
                           "sheet \"NoId\" has no part; skipped", "sheet \"Lost\" has no part; skipped",
                           "dialog sheet \"Dialog\" was dropped: xl/worksheets/sheet2.xml "
                           "has no content type"}));
}

TEST(ImportXlsx, MissingWorksheetPartLeavesAnEmptyNamedSheet) {
  PackageSpec spec = with_sheets({{"Kept", "worksheet"}, {"Gone", "worksheet"}});
  spec.set("xl/worksheets/sheet1.xml",
           std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs +
               "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>5</v></c></row></sheetData></worksheet>");
  // The entry and its relationship stay, and the part alone goes. That is what keeps the sheet,
  // empty and under its name; an entry whose relationship cannot be found is skipped altogether.
  spec.drop("xl/worksheets/sheet2.xml");
  auto r = imported(spec);
  EXPECT_EQ(sheet_names(r.workbook), (std::vector<std::string>{"Kept", "Gone"}));
  EXPECT_EQ(model::cell_value(*r.workbook.sheets[0], 0, 0), core::Value::number(5));
  EXPECT_TRUE(r.workbook.sheets[1]->cells.empty());
  ASSERT_EQ(r.notices.size(), 1u);
  // Checks the start and the part name separately, which leaves the reason in between free to
  // change.
  EXPECT_TRUE(r.notices[0].starts_with("sheet \"Gone\" could not be read: ")) << r.notices[0];
  EXPECT_NE(r.notices[0].find("xl/worksheets/sheet2.xml"), std::string::npos) << r.notices[0];
}

TEST(ImportXlsx, NoSheetsGivesOneEmptySheet) {
  auto r = imported(PackageSpec());
  // A workbook must end up with at least one sheet, so an import that finds none adds one and says
  // so.
  EXPECT_EQ(sheet_names(r.workbook), (std::vector<std::string>{"Sheet1"}));
  EXPECT_EQ(r.notices, (std::vector<std::string>{"the workbook has no worksheets; added an empty sheet"}));
}

TEST(ImportXlsx, SheetVisibilityFromTheState) {
  PackageSpec spec = with_sheets({{"A", "worksheet"}, {"B", "worksheet"}, {"C", "worksheet"}});
  std::string wb = *spec.parts["xl/workbook.xml"];
  wb.replace(wb.find("sheetId=\"2\""), 11, "sheetId=\"2\" state=\"hidden\"");
  // The first sheet is left without a state attribute, which covers the default of visible.
  wb.replace(wb.find("sheetId=\"3\""), 11, "sheetId=\"3\" state=\"veryHidden\"");
  spec.set("xl/workbook.xml", wb);
  auto r = imported(spec);
  ASSERT_EQ(r.workbook.sheets.size(), 3u);
  EXPECT_EQ(r.workbook.sheets[0]->visibility, model::Visibility::Visible);
  EXPECT_EQ(r.workbook.sheets[1]->visibility, model::Visibility::Hidden);
  EXPECT_EQ(r.workbook.sheets[2]->visibility, model::Visibility::VeryHidden);
}

TEST(ImportXlsx, WorkbookSettingsAndProtection) {
  auto r = imported(with_sheets({{"A", "worksheet"}},
                                "<calcPr calcMode=\"manual\" iterate=\"1\" iterateCount=\"100000\" "
                                "iterateDelta=\"-0.01\"/>"));
  EXPECT_EQ(r.workbook.calc.mode, model::CalcMode::Manual);
  EXPECT_TRUE(r.workbook.calc.iterative);
  // Out-of-range settings are brought into range instead of refused: a count of 100000 is capped
  // at 32767, and a delta of -0.01 loses its sign.
  EXPECT_EQ(r.workbook.calc.max_iterations, 32767u);
  EXPECT_DOUBLE_EQ(r.workbook.calc.max_change, 0.01);

  PackageSpec spec = with_sheets({{"A", "worksheet"}});
  std::string wb = *spec.parts["xl/workbook.xml"];
  wb.replace(wb.find("<sheets>"), 8,
             "<workbookPr date1904=\"1\"/><workbookProtection lockStructure=\"1\" "
             "workbookPassword=\"CC3D\"/><sheets>");
  spec.set("xl/workbook.xml", wb);
  auto p = imported(spec);
  EXPECT_EQ(p.workbook.date_system, core::DateSystem::D1904);
  EXPECT_TRUE(p.workbook.protected_structure);
  ASSERT_TRUE(p.workbook.structure_password);
  ASSERT_TRUE(p.workbook.structure_password->legacy());
  // The attribute is read as hexadecimal digits of the legacy hash, so "CC3D" becomes 0xCC3D; it
  // is not a password in plain text.
  EXPECT_EQ(p.workbook.structure_password->legacy()->hash, 0xCC3D);

  wb.replace(wb.find("lockStructure=\"1\""), 17, "lockStructure=\"0\"");
  spec.set("xl/workbook.xml", wb);
  auto unlocked = imported(spec);
  EXPECT_FALSE(unlocked.workbook.protected_structure);
  // The password attribute is still in the file here. With the lock off it is not carried over, so
  // no password is left on an unprotected workbook.
  EXPECT_FALSE(unlocked.workbook.structure_password);
}

TEST(ImportXlsx, PrintAreaNameSetsTheSheetAndIsNotKeptAsAName) {
  auto r = imported(with_sheets({{"Sheet1", "worksheet"}},
                                "<definedNames><definedName name=\"_XLNM.PRINT_AREA\" "
                                "localSheetId=\"0\">Sheet1!$A$1:$D$20</definedName>"
                                "</definedNames>"));
  EXPECT_TRUE(r.workbook.names->empty());
  ASSERT_TRUE(r.workbook.sheets[0]->print.print_area);
  // The built-in name is recognised whatever its case. Corners are zero-based row and column, so
  // D20 is {19, 3}.
  EXPECT_EQ(*r.workbook.sheets[0]->print.print_area, (core::RangeRef{{0, 0}, {19, 3}}));
}

TEST(ImportXlsx, DocumentPropertiesAndPersons) {
  PackageSpec spec = with_sheets({{"A", "worksheet"}});
  // This replaces the root relationships, so the officeDocument entry has to be repeated along
  // with the two property parts.
  spec.set("_rels/.rels", rels_xml({{"rId1", "officeDocument", "xl/workbook.xml"},
                                    {"rId2", "core-properties", "docProps/core.xml"},
                                    {"rId3", "extended-properties", "docProps/app.xml"}}));
  spec.set(
      "docProps/core.xml",
      "<cp:coreProperties xmlns:cp=\"c\" xmlns:dc=\"d\"><dc:title>T</dc:title><dc:creator>Ann</dc:creator>"
      "<cp:keywords>k1 k2</cp:keywords></cp:coreProperties>");
  spec.set("docProps/app.xml", "<Properties><Company>Acme</Company></Properties>");
  auto r = imported(spec);
  // The prefixes are bound to the made-up namespaces "c" and "d" and the values still arrive, so
  // reading them does not depend on the real namespace names. Fields absent from the parts stay
  // empty.
  EXPECT_EQ(r.workbook.props, (model::DocProps{"T", "", "Ann", "Acme", "k1 k2", ""}));

  spec.set("docProps/core.xml", "<broken");
  spec.drop("docProps/app.xml");
  auto damaged = imported(spec);
  // One part is unparsable and the other is gone though its relationship remains. Both leave
  // default properties, and neither is worth a notice.
  EXPECT_EQ(damaged.workbook.props, model::DocProps{});
  EXPECT_TRUE(damaged.notices.empty());
}

TEST(ImportXlsx, MacroProjectIsKeptButNeverRun) {
  PackageSpec spec = with_sheets({{"A", "worksheet"}});
  // These relationships leave out styles, which is why "no styles part" is expected below next to
  // the macro notice.
  spec.set("xl/_rels/workbook.xml.rels", rels_xml({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                                                   {"rId2", "vbaProject", "vbaProject.bin"}}));
  // Four binary bytes and five letters make the 9 bytes checked below; "m" is no hex digit, so it
  // ends the last escape.
  spec.set("xl/vbaProject.bin", std::string("\xD0\xCF\x11\xE0macro", 9));
  auto r = imported(spec);
  ASSERT_TRUE(r.workbook.vba_project);
  EXPECT_EQ(r.workbook.vba_project->size(), 9u);
  EXPECT_TRUE(has_notice(r, "macros (VBA project) were kept but not executed"));
  EXPECT_TRUE(has_notice(r, "no styles part"));

  // The relationship still names the project, so the import can report it as missing; without that
  // entry there would be nothing to report.
  spec.drop("xl/vbaProject.bin");
  auto missing = imported(spec);
  EXPECT_FALSE(missing.workbook.vba_project);
  EXPECT_TRUE(has_notice(missing, "macros (VBA project) reference a missing part and were dropped"));
}

TEST(ImportXlsx, StylesSharedStringsAndTheirAbsence) {
  PackageSpec spec = with_sheets({{"A", "worksheet"}});
  spec.set("xl/_rels/workbook.xml.rels", rels_xml({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                                                   {"rId2", "styles", "styles.xml"},
                                                   {"rId3", "sharedStrings", "sharedStrings.xml"}}));
  // Two fonts and two cell formats, where format 1 uses the bold font 1. A cell with s="1" must
  // follow both steps, from format to font, to come out bold.
  spec.set("xl/styles.xml",
           std::string("<styleSheet xmlns=\"") + xlsx_test::kMainNs +
               "\"><fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
               "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
               "<cellXfs count=\"2\"><xf fontId=\"0\"/><xf fontId=\"1\" applyFont=\"1\"/></cellXfs>"
               "</styleSheet>");
  spec.set("xl/sharedStrings.xml", "<sst><si><t>first</t></si><si><t>second</t></si></sst>");
  spec.set("xl/worksheets/sheet1.xml",
           std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs +
               "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\" s=\"1\"><v>1</v></c>"
               "<c r=\"B1\" t=\"s\"><v>0</v></c></row></sheetData></worksheet>");
  auto r = imported(spec);
  const model::Sheet& sheet = *r.workbook.sheets[0];
  // Shared string indexes are zero-based, and the cells use them in reverse order so that a mix-up
  // with cell order would show.
  EXPECT_EQ(model::cell_value(sheet, 0, 0), core::Value::text("second"));
  EXPECT_EQ(model::cell_value(sheet, 0, 1), core::Value::text("first"));
  uint32_t bold = model::cell(sheet, 0, 0).style();
  // The model's style number need not equal the file's index 1; it must just differ from the
  // default 0. Both checks are ASSERTs because the number is used as an index right after.
  ASSERT_NE(bold, 0u);
  ASSERT_LT(bold, r.workbook.styles->styles.size());
  EXPECT_TRUE(r.workbook.styles->styles[bold].font.bold);
  EXPECT_TRUE(r.notices.empty()) << r.notices.front();

  // Without a styles relationship every cell wears style 0.
  spec.set("xl/_rels/workbook.xml.rels", rels_xml({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                                                   {"rId3", "sharedStrings", "sharedStrings.xml"}}));
  // styles.xml is still in the package and A1 still says s="1". The relationship decides: without
  // it the styles are not read and the cell's index is ignored.
  auto plain = imported(spec);
  EXPECT_EQ(plain.notices, (std::vector<std::string>{"no styles part"}));
  EXPECT_EQ(model::cell(*plain.workbook.sheets[0], 0, 0).style(), 0u);
  EXPECT_EQ(plain.workbook.styles->styles[0], xlsx::xlsx_default_style());
}

TEST(ImportXlsx, DefaultStyleIsCalibriElevenGeneralLocked) {
  model::Style s = xlsx::xlsx_default_style();
  EXPECT_EQ(s.font.name, "Calibri");
  EXPECT_FLOAT_EQ(s.font.size, 11);
  EXPECT_FALSE(s.font.bold);
  EXPECT_EQ(s.num_fmt.view(), "General");
  EXPECT_TRUE(s.protection.locked);
  EXPECT_FALSE(s.protection.hidden);
  // The import's default equals entry 0 of the default style table, so style 0 means the same
  // thing in both.
  EXPECT_EQ(s, model::style_table_default().styles[0]);
}

TEST(ImportXlsx, PendingCellsAreCollectedUnlessFullCalculationIsAsked) {
  PackageSpec spec = with_sheets({{"A", "worksheet"}, {"B", "worksheet"}});
  spec.set("xl/worksheets/sheet2.xml",
           std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs +
               "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>2</v></c><c r=\"B1\"><f>A1*3</f></c>"
               "<c r=\"C1\"><f>A1+1</f><v>3</v></c></row></sheetData></worksheet>");
  auto r = imported(spec);
  ASSERT_TRUE(r.workbook.load_dirty_cells);
  // The key is sheet, row, column, all zero-based: {1, 0, 1} is B1 on sheet B. A1 is a constant
  // and C1 has a cached value, so neither is pending.
  EXPECT_EQ(*r.workbook.load_dirty_cells, (std::vector<model::CellKey>{{1, 0, 1}}));

  auto none = imported(with_sheets({{"A", "worksheet"}}));
  // An empty list and no list are different answers: empty means that no cell is waiting, while a
  // missing list, as in the last check, goes with a full calculation.
  ASSERT_TRUE(none.workbook.load_dirty_cells);
  EXPECT_TRUE(none.workbook.load_dirty_cells->empty());

  std::string wb = *spec.parts["xl/workbook.xml"];
  wb.replace(wb.find("</workbook>"), 11, "<calcPr fullCalcOnLoad=\"1\"/></workbook>");
  spec.set("xl/workbook.xml", wb);
  EXPECT_FALSE(imported(spec).workbook.load_dirty_cells);
}

TEST(ImportXlsx, LambdaCallsTakeTheDefinedSpelling) {
  PackageSpec spec =
      with_sheets({{"A", "worksheet"}},
                  "<definedNames><definedName "
                  "name=\"MyFn\">_xlfn.LAMBDA(_xlpm.x,_xlpm.x*2)</definedName></definedNames>");
  spec.set("xl/worksheets/sheet1.xml",
           std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs +
               "\"><sheetData><row r=\"1\"><c r=\"A1\"><f>MYFN(2)</f><v>4</v></c>"
               "<c r=\"A2\"><f>mYfN(A1)</f><v>8</v></c></row></sheetData></worksheet>");
  auto r = imported(spec);
  const model::Sheet& sheet = *r.workbook.sheets[0];
  ASSERT_TRUE(model::cell(sheet, 0, 0).formula());
  // The formula wrote MYFN, and the stored text takes the spelling of the defined name. Names are
  // matched without regard to case, and the cached 4 survives the rewrite.
  EXPECT_EQ(model::cell(sheet, 0, 0).formula()->text(), "MyFn(2)");
  EXPECT_EQ(model::cell(sheet, 0, 0).value(), core::Value::number(4));
}

TEST(ImportXlsx, OneNoticePerTextWhateverTheNumberOfSheets) {
  PackageSpec spec = with_sheets({{"A", "worksheet"}});
  std::string wb = *spec.parts["xl/workbook.xml"];
  wb.replace(
      wb.find("</sheets>"), 9,
      "<sheet name=\"X\" sheetId=\"5\"/><sheet name=\"X\" sheetId=\"6\"/><sheet name=\"X\" sheetId=\"7\"/>"
      "</sheets>");
  spec.set("xl/workbook.xml", wb);
  auto r = imported(spec);
  // Three entries without an r:id share a name and so produce the same text, which is kept once.
  EXPECT_EQ(r.notices, (std::vector<std::string>{"sheet \"X\" has no part; skipped"}));
}

// ---- The workbook part and the failures that end an import ----------------

TEST(ImportXlsx, WorkbookPartFoundByItsConventionalName) {
  PackageSpec spec = with_sheets({{"Only", "worksheet"}});
  // The root relationship points to xl/book.xml, which this spec does not set, while the workbook
  // sits at xl/workbook.xml. The import must fall back to that usual path.
  spec.set("_rels/.rels", rels_xml({{"rId1", "officeDocument", "xl/book.xml"}}));
  auto r = imported(spec);
  EXPECT_EQ(sheet_names(r.workbook), (std::vector<std::string>{"Only"}));
}

TEST(ImportXlsx, PackagesThatCannotBeImported) {
  struct Case {
    const char* name;
    std::string bytes;
    package::XlsxErrorKind kind;
    std::string text;  // exact, or a prefix when it ends in "*"
  };
  PackageSpec ods;
  // Both this package and the next lack a workbook part; content.xml is what makes this one an
  // OpenDocument file with its own message.
  ods.drop("xl/workbook.xml").set("content.xml", "<office:document-content/>");
  PackageSpec none;
  none.drop("xl/workbook.xml");
  PackageSpec wrong_root;
  wrong_root.set("xl/workbook.xml", "<worksheet/>");
  PackageSpec bad_xml;
  bad_xml.set("xl/workbook.xml", "<workbook><sheets");
  // A zip keeps its directory at the end, so the first half of a good archive has lost it and
  // cannot be opened as a zip.
  std::string good = with_sheets({{"A", "worksheet"}}).zip();
  const Case cases[] = {
      {"ods", ods.zip(), package::XlsxErrorKind::Invalid, "this is an OpenDocument file, not XLSX"},
      {"no workbook", none.zip(), package::XlsxErrorKind::Invalid, "no workbook part"},
      {"wrong root", wrong_root.zip(), package::XlsxErrorKind::Invalid,
       "unexpected root element <worksheet> in workbook part"},
      {"unparsable workbook", bad_xml.zip(), package::XlsxErrorKind::Xml, "*"},
      {"not a zip", "plain text, not a package", package::XlsxErrorKind::Zip, "*"},
      {"empty", "", package::XlsxErrorKind::Zip, "*"},
      {"truncated", good.substr(0, good.size() / 2), package::XlsxErrorKind::Zip, "*"},
  };
  for (const Case& c : cases) {
    auto result = xlsx::import_xlsx(c.bytes);
    // Must stop the test here, since the following lines read the error of a result that has to be
    // a failure.
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error().kind, c.kind) << c.name << ": " << result.error().text;
    // A lone star stands for text that comes from the zip or XML reading; there the kind is
    // checked and the text need only be non-empty.
    if (c.text == "*") {
      EXPECT_FALSE(result.error().text.empty()) << c.name;
    } else {
      EXPECT_EQ(result.error().text, c.text) << c.name;
    }
  }
}

TEST(ImportXlsx, DamagedSharedStringsKeepTheirLeadingItems) {
  PackageSpec spec = with_sheets({{"A", "worksheet"}});
  spec.set("xl/_rels/workbook.xml.rels", rels_xml({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                                                   {"rId2", "styles", "styles.xml"},
                                                   {"rId3", "sharedStrings", "sharedStrings.xml"}}));
  // Three complete items and a fourth cut off inside its tag. Index 2 still resolves to "c", while
  // index 3 points past the kept strings.
  spec.set("xl/sharedStrings.xml", "<sst><si><t>a</t></si><si><t>b</t></si><si><t>c</t></si><si><t");
  spec.set("xl/worksheets/sheet1.xml",
           std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs +
               "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>2</v></c><c r=\"B1\" t=\"s\"><v>3</v></c>"
               "</row></sheetData></worksheet>");
  auto r = imported(spec);
  EXPECT_EQ(model::cell_value(*r.workbook.sheets[0], 0, 0), core::Value::text("c"));
  ASSERT_FALSE(r.notices.empty());
  // The damage is reported before the cells that suffer from it, so it is expected at the front of
  // the list.
  EXPECT_TRUE(r.notices[0].starts_with("shared strings are damaged (")) << r.notices[0];
  EXPECT_TRUE(r.notices[0].ends_with("kept 3 strings")) << r.notices[0];
  // A cell with an index past the kept strings adds a notice; it does not fail the import.
  EXPECT_TRUE(has_notice(r, "some cells refer to missing shared strings"));
}

}  // namespace import_xlsx_test
