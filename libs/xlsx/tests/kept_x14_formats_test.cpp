// Conditional formats held only in a worksheet's 2010 extension, which the
// model holds nothing of (the 3Stars icon set, custom icon sets), are kept
// from the file and written back beside the model's own; once rows or
// columns move under them they are dropped, and the save says so.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/rules.h"
#include "passthrough_fixture.h"
#include "saved_package.h"
#include "testsupport/testing/peer_programs.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/passthrough.h"

namespace kept_x14_formats_test {

using testing::HasSubstr;
using testing::Not;
using xlsx_test::TypedPackage;

constexpr const char* kStars =
    "<x14:conditionalFormatting xmlns:xm=\"http://schemas.microsoft.com/office/excel/2006/main\">"
    "<x14:cfRule type=\"iconSet\" priority=\"6\" id=\"{23404A22-2791-4FFE-B3BF-645D3DA783FE}\">"
    "<x14:iconSet iconSet=\"3Stars\"><x14:cfvo type=\"percent\"><xm:f>0</xm:f></x14:cfvo>"
    "<x14:cfvo type=\"percent\"><xm:f>33</xm:f></x14:cfvo><x14:cfvo "
    "type=\"percent\"><xm:f>67</xm:f></x14:cfvo>"
    "</x14:iconSet></x14:cfRule><xm:sqref>Q2:Q17</xm:sqref></x14:conditionalFormatting>";

// A sheet with one rule of the base schema, a data bar whose 2010 settings
// the model takes, and the 3Stars format the model holds nothing of.
std::string sheet_xml() {
  return std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs +
         "\" xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\"><sheetData><row "
         "r=\"1\">"
         "<c r=\"A1\"><v>1</v></c></row></sheetData>"
         "<conditionalFormatting sqref=\"E2:E17\"><cfRule type=\"dataBar\" priority=\"2\"><dataBar>"
         "<cfvo type=\"min\"/><cfvo type=\"max\"/><color rgb=\"FF638EC6\"/></dataBar><extLst>"
         "<ext uri=\"{B025F937-C7B1-47D3-B67F-A62EFF666E3E}\" "
         "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\"><x14:id>{AAA}</x14:id>"
         "</ext></extLst></cfRule></conditionalFormatting>"
         "<extLst><ext uri=\"{78C0D931-6437-407d-A8EE-F0AAD7539E65}\" "
         "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/"
         "main\"><x14:conditionalFormattings>"
         "<x14:conditionalFormatting xmlns:xm=\"http://schemas.microsoft.com/office/excel/2006/main\">"
         "<x14:cfRule type=\"dataBar\" id=\"{AAA}\"><x14:dataBar minLength=\"0\" maxLength=\"100\">"
         "<x14:cfvo type=\"autoMin\"/><x14:cfvo type=\"autoMax\"/></x14:dataBar></x14:cfRule>"
         "<xm:sqref>E2:E17</xm:sqref></x14:conditionalFormatting>" +
         kStars + "</x14:conditionalFormattings></ext></extLst></worksheet>";
}

package::ImportResult opened() {
  TypedPackage pkg;
  pkg.set("xl/worksheets/sheet1.xml", sheet_xml(), xlsx_test::kWorksheetType);
  auto read = xlsx::import_xlsx(pkg.zip());
  EXPECT_TRUE(read.ok());
  return read.ok() ? std::move(read).value() : package::ImportResult{};
}

TEST(KeptX14Formats, AnIconSetTheModelDoesNotHoldIsWrittenBackAfterTheModelsRules) {
  const package::ImportResult r = opened();
  EXPECT_THAT(r.notices, Not(testing::Contains(HasSubstr("conditional format"))));
  ASSERT_EQ(r.workbook.sheets[0]->cond_formats.size(), 1u);
  const xlsx_test::SavedParts saved = xlsx_test::save(r.workbook);
  EXPECT_THAT(saved.notices, testing::IsEmpty());
  const std::string xml = saved.text("xl/worksheets/sheet1.xml");
  // Once, in the same extension as the model's data bar, after it, with the
  // priority after the model's one rule.
  const size_t bar = xml.find("<x14:dataBar"), stars = xml.find("iconSet=\"3Stars\"");
  ASSERT_NE(bar, std::string::npos) << xml;
  ASSERT_NE(stars, std::string::npos) << xml;
  EXPECT_LT(bar, stars);
  EXPECT_EQ(xml.find("3Stars", stars + 16), std::string::npos) << "written twice";
  EXPECT_THAT(xml, HasSubstr("<x14:cfRule type=\"iconSet\" priority=\"2\" id=\"{23404A22"));
  EXPECT_EQ(xml.find("{78C0D931"), xml.rfind("{78C0D931")) << "one extension for the formats";
  EXPECT_THAT(
      xml, HasSubstr("<xm:sqref>Q2:Q17</xm:sqref></x14:conditionalFormatting></x14:conditionalFormattings>"));
  // Read again, it is kept again; from then on each save writes the same part.
  auto again = xlsx::import_xlsx(saved.bytes);
  ASSERT_TRUE(again.ok());
  const xlsx_test::SavedParts second = xlsx_test::save(again->workbook);
  const std::string second_xml = second.text("xl/worksheets/sheet1.xml");
  EXPECT_THAT(second_xml, HasSubstr("<x14:cfRule type=\"iconSet\" priority=\"2\" id=\"{23404A22"));
  auto third = xlsx::import_xlsx(second.bytes);
  ASSERT_TRUE(third.ok());
  EXPECT_EQ(xlsx_test::save(third->workbook).text("xl/worksheets/sheet1.xml"), second_xml);
}

TEST(KeptX14Formats, RowsInsertedUnderThemDropThemWithANotice) {
  package::ImportResult r = opened();
  r.workbook.sheets[0].mut().kept_line_changes.push_back({false, true, 3, 2});
  const xlsx_test::SavedParts saved = xlsx_test::save(r.workbook);
  EXPECT_THAT(saved.text("xl/worksheets/sheet1.xml"), Not(HasSubstr("3Stars")));
  EXPECT_THAT(
      saved.notices,
      testing::Contains("sheet \"Data\": conditional formats the model does not hold (icon sets such as "
                        "3Stars) were dropped on save: rows or columns were inserted or deleted there"));
}

// The received file of another producer: its 3Stars and custom icon sets
// survive an edit elsewhere and a save.
TEST(KeptX14Formats, TheReceivedFilesIconSetsSurviveASave) {
  const std::filesystem::path file =
      (std::getenv("VARNELL_CORPUS") ? std::filesystem::path(std::getenv("VARNELL_CORPUS"))
                                     : std::filesystem::path(VARNELL_CORPUS_DIR)) /
      "poi" / "xlsx" / "NewStyleConditionalFormattings.xlsx";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "corpus file absent";
  auto read = xlsx::import_xlsx(testsupport::read_file(file));
  ASSERT_TRUE(read.ok());
  const xlsx_test::SavedParts saved = xlsx_test::save(read->workbook);
  const std::string xml = saved.text("xl/worksheets/sheet1.xml");
  EXPECT_THAT(xml, HasSubstr("iconSet=\"3Stars\""));
  EXPECT_THAT(xml, HasSubstr("<x14:iconSet custom=\"1\">"));
  EXPECT_THAT(xml, HasSubstr("<x14:cfIcon iconSet=\"3Flags\" iconId=\"1\"/>"));
}

}  // namespace kept_x14_formats_test
