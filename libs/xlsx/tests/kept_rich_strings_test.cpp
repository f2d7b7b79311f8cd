// Shared strings read with formatted runs (bold and italic words inside one
// cell) keep their runs through a save while the cell holds that text; the
// model holds the text alone, so a changed text is written plain.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/value.h"
#include "model/sheet_cells.h"
#include "passthrough_fixture.h"
#include "saved_package.h"
#include "testsupport/testing/peer_programs.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/passthrough.h"
#include "xlsx/shared_strings.h"

namespace kept_rich_strings_test {

using testing::HasSubstr;
using testing::Not;
using xlsx_test::TypedPackage;

constexpr const char* kRuns =
    "<r><t xml:space=\"preserve\">This is </t></r><r><rPr><b/><sz val=\"11\"/></rPr><t>bold</t></r>"
    "<r><rPr><i/><sz val=\"11\"/></rPr><t xml:space=\"preserve\"> &amp; italic</t></r>";

TypedPackage rich_package() {
  TypedPackage pkg;
  pkg.sheets(
      "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>",
      {{"rId1", "worksheet", "worksheets/sheet1.xml"}, {"rId2", "sharedStrings", "sharedStrings.xml"}});
  pkg.set("xl/sharedStrings.xml",
          std::string("<sst xmlns=\"") + xlsx_test::kMainNs + "\"><si><t>plain</t></si><si>" + kRuns +
              "</si></sst>",
          "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
  pkg.set(
      "xl/worksheets/sheet1.xml",
      std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs +
          "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
          "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c></row></sheetData></worksheet>",
      xlsx_test::kWorksheetType);
  return pkg;
}

package::ImportResult opened() {
  auto read = xlsx::import_xlsx(rich_package().zip());
  EXPECT_TRUE(read.ok());
  return read.ok() ? std::move(read).value() : package::ImportResult{};
}

TEST(KeptRichStrings, TheParserKeepsTheInsideOfItemsWithRuns) {
  std::vector<core::SharedText> list;
  std::vector<xlsx::RichItem> rich;
  const std::string part = std::string("<sst xmlns=\"") + xlsx_test::kMainNs + "\"><si><t>a</t></si><si>" +
                           kRuns + "</si><x:si xmlns:x=\"" + xlsx_test::kMainNs +
                           "\"><x:r><x:t>p</x:t></x:r></x:si></sst>";
  ASSERT_TRUE(xlsx::parse_shared_strings(part, list, rich).ok());
  ASSERT_EQ(list.size(), 3u);
  // The prefixed item is read as text but not kept: its names would not
  // stand in a part of ours.
  ASSERT_EQ(rich.size(), 1u);
  EXPECT_EQ(rich[0].text.str(), "This is bold & italic");
  EXPECT_EQ(rich[0].inner_xml, kRuns);
}

TEST(KeptRichStrings, RunsOfAnUnchangedTextAreSavedAndAChangedTextIsPlain) {
  package::ImportResult r = opened();
  const model::Sheet& sheet = *r.workbook.sheets[0];
  EXPECT_EQ(model::cell_value(sheet, 0, 1), core::Value::text("This is bold & italic"));

  const xlsx_test::SavedParts saved = xlsx_test::save(r.workbook);
  const std::string sst = saved.text("xl/sharedStrings.xml");
  EXPECT_THAT(sst, HasSubstr(std::string("<si>") + kRuns + "</si>"));
  EXPECT_THAT(sst, HasSubstr("<si><t>plain</t></si>"));
  EXPECT_THAT(sst, HasSubstr("uniqueCount=\"2\""));  // the two cells of the text share one item

  // B1 changed: its new text is plain; A2 keeps the runs.
  model::sheet_set_cell(r.workbook.sheets[0].mut(), 0, 1,
                        model::Cell{core::Value::text("This is bold"), nullptr, 0});
  const std::string changed = xlsx_test::save(r.workbook).text("xl/sharedStrings.xml");
  EXPECT_THAT(changed, HasSubstr("<si><t>This is bold</t></si>"));
  EXPECT_THAT(changed, HasSubstr(kRuns));
  // With A2 changed too, the runs are gone from the part.
  model::sheet_set_cell(r.workbook.sheets[0].mut(), 1, 0, model::Cell{core::Value::text("x"), nullptr, 0});
  EXPECT_THAT(xlsx_test::save(r.workbook).text("xl/sharedStrings.xml"), Not(HasSubstr("<b/>")));
}

// The received file of another producer keeps its bold and italic words.
TEST(KeptRichStrings, TheReceivedFilesRunsSurviveASave) {
  const std::filesystem::path file =
      (std::getenv("VARNELL_CORPUS") ? std::filesystem::path(std::getenv("VARNELL_CORPUS"))
                                     : std::filesystem::path(VARNELL_CORPUS_DIR)) /
      "xlsxwriter" / "rich_string12.xlsx";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "corpus file absent";
  auto read = xlsx::import_xlsx(testsupport::read_file(file));
  ASSERT_TRUE(read.ok());
  const std::string sst = xlsx_test::save(read->workbook).text("xl/sharedStrings.xml");
  EXPECT_THAT(sst, HasSubstr("<rPr><b/>"));
  EXPECT_THAT(sst, HasSubstr("<rPr><i/>"));
}

// Inline text of a cell is held as plain text: when its runs had formats of
// their own, every save says they were lost; plain inline text costs nothing.
TEST(KeptRichStrings, FormattedInlineTextIsNamedBySaves) {
  const std::filesystem::path corpus = std::getenv("VARNELL_CORPUS")
                                           ? std::filesystem::path(std::getenv("VARNELL_CORPUS"))
                                           : std::filesystem::path(VARNELL_CORPUS_DIR);
  const std::string notice(xlsx::kInlineTextFormatsLeftOutNotice);
  struct Case {
    const char* file;
    bool formatted;
  } cases[] = {
      {"calamine/inlineStr_with_value.xlsx", true},
      {"xlsxwriter/optimize05.xlsx", true},
      {"calamine/date_iso.xlsx", false},
  };
  for (const Case& c : cases) {
    const std::filesystem::path file = corpus / c.file;
    if (!std::filesystem::exists(file)) continue;
    auto read = xlsx::import_xlsx(testsupport::read_file(file));
    ASSERT_TRUE(read.ok()) << c.file;
    model::set_cell_value(read->workbook.sheets[0].mut(), 199, 25, core::Value::text("edited"));
    const std::vector<std::string> notices = xlsx_test::save(read->workbook).notices;
    EXPECT_EQ(std::count(notices.begin(), notices.end(), notice), c.formatted ? 1 : 0) << c.file;
  }
  // A run with a format of its own, inline: read by the row scanner, and by
  // the element tree the scanner leaves text split by a comment to.
  for (const char* run : {"<r><rPr><b/></rPr><t>bold</t></r><r><t> plain</t></r>",
                          "<r><t>pla<!-- split -->in</t></r><r><rPr><i/></rPr><t> italic</t></r>"}) {
    TypedPackage pkg;
    pkg.set("xl/worksheets/sheet1.xml",
            std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs +
                "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is>" + run +
                "</is></c></row></sheetData></worksheet>",
            xlsx_test::kWorksheetType);
    auto read = xlsx::import_xlsx(pkg.zip());
    ASSERT_TRUE(read.ok());
    EXPECT_THAT(xlsx_test::save(read->workbook).notices, testing::ElementsAre(notice)) << run;
  }
}

}  // namespace kept_rich_strings_test
