// Settings the model does not hold (smart tags and their types, data
// consolidation settings, another producer's page layout view and
// architecture mark) survive an edit and a save; those that name cells go,
// with a word, once the cells move under them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/sheet_cells.h"
#include "passthrough_fixture.h"
#include "saved_package.h"
#include "testsupport/testing/peer_programs.h"
#include "xlsx/import_xlsx.h"

namespace kept_sheet_settings_test {

using testing::HasSubstr;
using testing::Not;

// The tag sits on B1, so it depends on rows and columns staying put, but it names no sheet. The
// fragment is compared as text, so attribute order and spacing count.
constexpr const char* kSmartTags =
    "<smartTags><cellSmartTags r=\"B1\"><cellSmartTag type=\"1\"><cellSmartTagPr key=\"Year\" "
    "val=\"2014\"/></cellSmartTag></cellSmartTags></smartTags>";
// Names both a range and a sheet, and the sheet is the one opened() builds, so either a line
// change or a rename can make it stale.
constexpr const char* kConsolidate =
    "<dataConsolidate function=\"average\" link=\"1\"><dataRefs count=\"1\"><dataRef ref=\"A1:B4\" "
    "sheet=\"Data\"/></dataRefs></dataConsolidate>";
// Declares the mx prefix on its own ext element, so the fragment does not lean on a declaration
// further out. It names no cells and has to outlive line changes.
constexpr const char* kLayoutView =
    "<ext uri=\"{64002731-A6B0-56B0-2670-7721B7C09600}\" "
    "xmlns:mx=\"http://schemas.microsoft.com/office/mac/excel/2008/main\"><mx:PLV Mode=\"1\" OnePage=\"0\" "
    "WScale=\"0\"/></ext>";
constexpr const char* kArchitecture =
    "<ext uri=\"{7523E5D3-25F3-A5E0-1632-64F254C22452}\" "
    "xmlns:mx=\"http://schemas.microsoft.com/office/mac/excel/2008/main\"><mx:ArchID Flags=\"2\"/></ext>";
// Two sibling elements without a common parent; they go into the workbook part right before its
// extLst.
constexpr const char* kTagTypes =
    "<smartTagPr embed=\"1\"/><smartTagTypes><smartTagType namespaceUri=\"urn:schemas-microsoft-com:office:"
    "smarttags\" name=\"date\"/></smartTagTypes>";

package::ImportResult opened() {
  xlsx_test::TypedPackage pkg;
  pkg.sheets("<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>",
             {{"rId1", "worksheet", "worksheets/sheet1.xml"}},
             std::string(kTagTypes) + "<extLst>" + kArchitecture + "</extLst>");
  // Consolidation stands between sheetData and mergeCells, smart tags come after pageMargins, and
  // extLst is last. The merge and the margins serve as neighbours to check the saved positions
  // against.
  pkg.set(
      "xl/worksheets/sheet1.xml",
      std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs +
          "\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheetData><row "
          "r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>" +
          kConsolidate + "<mergeCells count=\"1\"><mergeCell ref=\"C1:D1\"/></mergeCells>" +
          "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
          "footer=\"0.3\"/>" +
          kSmartTags + "<extLst>" + kLayoutView + "</extLst></worksheet>",
      xlsx_test::kWorksheetType);
  auto read = xlsx::import_xlsx(pkg.zip());
  // ASSERT_TRUE needs a function that returns void, so a failed import is recorded here and an
  // empty result is handed back.
  EXPECT_TRUE(read.ok());
  return read.ok() ? std::move(read).value() : package::ImportResult{};
}

TEST(KeptSheetSettings, AreWrittenBackWhereTheFormatPutsThem) {
  package::ImportResult r = opened();
  // Rows and columns count from zero, so this writes F6, outside the cells that the kept settings
  // and the merge name.
  model::set_cell_value(r.workbook.sheets[0].mut(), 5, 5, core::Value::number(7));
  const xlsx_test::SavedParts saved = xlsx_test::save(r.workbook);
  EXPECT_THAT(saved.notices, testing::IsEmpty());
  const std::string sheet = saved.text("xl/worksheets/sheet1.xml");
  // One unbroken string from the closing sheetData to mergeCells pins the position: anything
  // written between them would fail.
  EXPECT_THAT(sheet, HasSubstr(std::string("</sheetData>") + kConsolidate + "<mergeCells"));
  EXPECT_THAT(sheet, HasSubstr(std::string(kSmartTags)));
  // The check above covers the presence of the smart tags; without it a missing element would give
  // npos, which compares greater than any position.
  EXPECT_LT(sheet.find("<pageMargins"), sheet.find("<smartTags>"));
  EXPECT_THAT(sheet, HasSubstr(std::string("<extLst>") + kLayoutView + "</extLst></worksheet>"));
  const std::string workbook = saved.text("xl/workbook.xml");
  EXPECT_THAT(workbook, HasSubstr(std::string(kTagTypes) + "<extLst>"));
  EXPECT_THAT(workbook, HasSubstr(kArchitecture));
  // Read again, the same is written again.
  auto again = xlsx::import_xlsx(saved.bytes);
  ASSERT_TRUE(again.ok());
  const xlsx_test::SavedParts second = xlsx_test::save(again->workbook);
  // Whole parts are compared, so a setting doubled, moved or reworded on the second pass would
  // show.
  EXPECT_EQ(second.text("xl/worksheets/sheet1.xml"), sheet);
  EXPECT_EQ(second.text("xl/workbook.xml"), workbook);
}

TEST(KeptSheetSettings, ThoseThatNameCellsGoWithANoticeWhenTheCellsMove) {
  package::ImportResult r = opened();
  // Recording the change is enough: no cell is moved here, and the save decides from this list
  // what to drop.
  r.workbook.sheets[0].mut().kept_line_changes.push_back({false, true, 0, 1});
  const xlsx_test::SavedParts saved = xlsx_test::save(r.workbook);
  const std::string sheet = saved.text("xl/worksheets/sheet1.xml");
  EXPECT_THAT(sheet, Not(HasSubstr("smartTags")));
  EXPECT_THAT(sheet, Not(HasSubstr("dataConsolidate")));
  EXPECT_THAT(sheet, HasSubstr(kLayoutView));
  // Exactly these two notices, in any order; the layout view and the merge bring none.
  EXPECT_THAT(saved.notices,
              testing::UnorderedElementsAre(
                  "sheet \"Data\": data consolidation settings were dropped on save: rows, columns or sheet "
                  "names they may refer to changed",
                  "sheet \"Data\": smart tags were dropped on save: rows or columns were inserted or deleted "
                  "there"));
  // A sheet renamed moves nothing under smart tags, but may under consolidation.
  package::ImportResult renamed = opened();
  // Only the rename list changes; the sheet itself is still called Data. The consolidation
  // settings are dropped, not rewritten to name Other.
  renamed.workbook.kept_sheet_renames.push_back({"Data", "Other"});
  const xlsx_test::SavedParts after_rename = xlsx_test::save(renamed.workbook);
  EXPECT_THAT(after_rename.text("xl/worksheets/sheet1.xml"), HasSubstr(kSmartTags));
  EXPECT_THAT(after_rename.text("xl/worksheets/sheet1.xml"), Not(HasSubstr("dataConsolidate")));
}

// Received files of other producers keep them, and their custom document
// properties, through an edit and a save.
TEST(KeptSheetSettings, TheReceivedFilesKeepThem) {
  const std::filesystem::path corpus = std::getenv("VARNELL_CORPUS")
                                           ? std::filesystem::path(std::getenv("VARNELL_CORPUS"))
                                           : std::filesystem::path(VARNELL_CORPUS_DIR);
  struct Case {
    const char* file;
    const char* part;
    const char* kept;
  } cases[] = {
      {"sheetjs/stress/smart_tags_2007.xlsx", "xl/worksheets/sheet1.xml", "<cellSmartTags r=\"A2\">"},
      {"sheetjs/stress/smart_tags_2007.xlsx", "xl/workbook.xml", "<smartTagType namespaceUri="},
      {"poi/xlsx/WithChartSheet.xlsx", "xl/worksheets/sheet1.xml", "<dataConsolidate/>"},
      {"sheetjs/stress/phonetic_text.xlsx", "xl/worksheets/sheet1.xml", "<mx:PLV Mode=\"0\""},
      {"sheetjs/stress/phonetic_text.xlsx", "xl/workbook.xml", "<mx:ArchID Flags=\"2\"/>"},
      {"xlsxwriter/properties04.xlsx", "docProps/custom.xml",
       "name=\"Checked by\"><vt:lpwstr>Adam</vt:lpwstr></property>"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path file = corpus / c.file;
    if (!std::filesystem::exists(file)) continue;
    auto read = xlsx::import_xlsx(testsupport::read_file(file));
    // A file that is there but cannot be read ends the test, so later cases do not run.
    ASSERT_TRUE(read.ok()) << c.file;
    // Touches the first sheet even where the fragment lives in the workbook or document properties
    // part, so each case saves an edited model.
    model::set_cell_value(read->workbook.sheets[0].mut(), 40, 20, core::Value::number(1));
    EXPECT_THAT(xlsx_test::save(read->workbook).text(c.part), HasSubstr(c.kept)) << c.file;
  }
}

}  // namespace kept_sheet_settings_test
