// Sheet and workbook settings the model does not hold survive an edit and a
// save: the phonetic settings of a sheet (their font found again in the
// fonts list the save writes), code names, outline settings, the page setup
// the model leaves out, and the other attributes of the workbook properties.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/sheet_cells.h"
#include "package/xml/xml_element.h"
#include "package/xml/xml_reader.h"
#include "passthrough_fixture.h"
#include "saved_package.h"
#include "testsupport/testing/peer_programs.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/styles_reader.h"

namespace kept_sheet_properties_test {

using testing::HasSubstr;
using testing::Not;

std::filesystem::path corpus() {
  return std::getenv("VARNELL_CORPUS") ? std::filesystem::path(std::getenv("VARNELL_CORPUS"))
                                       : std::filesystem::path(VARNELL_CORPUS_DIR);
}

bool is_worksheet_part(const std::string& name) {
  return name.starts_with("xl/worksheets/sheet") && name.ends_with(".xml");
}

// Every worksheet part of the package, one after the other.
std::string worksheets_text(const xlsx_test::SavedParts& parts) {
  std::string out;
  for (size_t i = 0; i < parts.names.size(); ++i)
    if (is_worksheet_part(parts.names[i])) out += parts.texts[i];
  return out;
}

std::string font_text(const model::Font& f) {
  return f.name + " " + std::to_string(f.size) + (f.bold ? " bold" : "") + (f.italic ? " italic" : "");
}

// Each worksheet's phonetic settings as the font its "fontId" names in the
// package's own styles part, and their type; sorted.
std::vector<std::string> phonetic_settings(const xlsx_test::SavedParts& parts) {
  auto styles_root = package::parse_xml(parts.text("xl/styles.xml"));
  EXPECT_TRUE(styles_root.ok());
  if (!styles_root.ok()) return {};
  const std::vector<model::Font> fonts = xlsx::read_styles(*styles_root).fonts;
  std::vector<std::string> out;
  for (size_t i = 0; i < parts.names.size(); ++i) {
    if (!is_worksheet_part(parts.names[i])) continue;
    auto root = package::parse_xml(parts.texts[i]);
    EXPECT_TRUE(root.ok()) << parts.names[i];
    if (!root.ok()) continue;
    const package::XmlElement* phonetic = package::child(*root, "phoneticPr");
    if (!phonetic) continue;
    const uint32_t id = package::attr_u32(*phonetic, "fontId").value_or(UINT32_MAX);
    EXPECT_LT(id, fonts.size()) << parts.names[i];
    if (id >= fonts.size()) continue;
    out.push_back(font_text(fonts[id]) + " " + std::string(package::attr(*phonetic, "type").value_or("")));
  }
  std::sort(out.begin(), out.end());
  return out;
}

xlsx_test::SavedParts edited_and_saved(const std::filesystem::path& file) {
  auto read = xlsx::import_xlsx(testsupport::read_file(file));
  EXPECT_TRUE(read.ok()) << file;
  if (!read.ok()) return {};
  model::set_cell_value(read->workbook.sheets[0].mut(), 199, 25, core::Value::text("edited"));
  return xlsx_test::save(read->workbook, xlsx::package_kind_for_path(file.string()));
}

// The phonetic settings name the same font after the save as before it,
// though the save numbers the fonts anew (in 46535 the settings name fonts
// no cell wears), and stand where the format puts them.
TEST(KeptSheetProperties, PhoneticSettingsKeepTheirFont) {
  for (const char* name : {"poi/xlsx/46535.xlsx", "poi/xlsx/Tables.xlsx", "excelize/MergeCell.xlsx"}) {
    const std::filesystem::path file = corpus() / name;
    if (!std::filesystem::exists(file)) continue;
    const xlsx_test::SavedParts source = xlsx_test::unpack(testsupport::read_file(file));
    const std::vector<std::string> before = phonetic_settings(source);
    ASSERT_FALSE(before.empty()) << name;
    const xlsx_test::SavedParts saved = edited_and_saved(file);
    EXPECT_EQ(phonetic_settings(saved), before) << name;
    for (size_t i = 0; i < saved.names.size(); ++i) {
      if (!is_worksheet_part(saved.names[i])) continue;
      const std::string& sheet = saved.texts[i];
      const size_t at = sheet.find("<phoneticPr");
      if (at == std::string::npos) continue;
      EXPECT_LT(sheet.find("</sheetData>"), at) << name;
      EXPECT_LT(at, sheet.find("<pageMargins")) << name;
      const size_t rules = sheet.find("<conditionalFormatting");
      if (rules != std::string::npos) EXPECT_LT(at, rules) << name;
    }
  }
}

TEST(KeptSheetProperties, ReceivedFilesKeepThem) {
  struct Case {
    const char* file;
    const char* part;  // empty: any worksheet
    const char* kept;
  } cases[] = {
      {"poi/xlsx/57181.xlsm", "", "<sheetPr codeName=\"CCSInfo\">"},
      {"poi/xlsx/57181.xlsm", "", "<pageSetUpPr autoPageBreaks=\"0\"/>"},
      {"poi/xlsx/57181.xlsm", "", "<pageSetup pageOrder=\"overThenDown\" horizontalDpi=\"4294967293\" "},
      {"poi/xlsx/57181.xlsm", "xl/workbook.xml",
       "<workbookPr codeName=\"DieseArbeitsmappe\" defaultThemeVersion=\"124226\"/>"},
      {"xlsxwriter/outline06.xlsx", "",
       "<outlinePr applyStyles=\"1\" summaryBelow=\"0\" summaryRight=\"0\" showOutlineSymbols=\"0\"/>"},
      {"more/ironcalc/DVAR_DVARP_DSTDEV_DSTDEVP.xlsx", "",
       "<sheetPr><outlinePr summaryBelow=\"0\" summaryRight=\"0\"/></sheetPr>"},
      {"poi/xlsx/46535.xlsx", "", " blackAndWhite=\"1\""},
      {"calamine/issue_174.xlsx", "",
       "<pageSetup pageOrder=\"downThenOver\" blackAndWhite=\"0\" draft=\"0\" cellComments=\"asDisplayed\" "
       "useFirstPageNumber=\"0\" errors=\"displayed\""},
      {"sheetjs/stress/LONumbers-2011.xlsx", "",
       "<pageSetup usePrinterDefaults=\"0\" useFirstPageNumber=\"1\" horizontalDpi=\"0\" verticalDpi=\"0\" "
       "copies=\"0\""},
      {"sheetjs/stress/BlankSheetTypes.xlsm", "",
       "<sheetPr enableFormatConditionsCalculation=\"0\" codeName=\"Sheet1\">"},
      {"sheetjs/stress/BlankSheetTypes.xlsm", "xl/workbook.xml",
       "<workbookPr showInkAnnotation=\"0\" codeName=\"ThisWorkbook\" autoCompressPictures=\"0\"/>"},
      // Another producer's page layout view and architecture mark, written
      // under its namespace rather than its identifier.
      {"poi/number-format/DateFormatNumberTests.xlsx", "", "<mx:PLV Mode=\"0\" OnePage=\"0\" WScale=\"0\"/>"},
      {"poi/number-format/DateFormatNumberTests.xlsx", "xl/workbook.xml", "<mx:ArchID Flags=\"2\"/>"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path file = corpus() / c.file;
    if (!std::filesystem::exists(file)) continue;
    const xlsx_test::SavedParts saved = edited_and_saved(file);
    const std::string text = *c.part ? saved.text(c.part) : worksheets_text(saved);
    EXPECT_THAT(text, HasSubstr(c.kept)) << c.file;
  }
}

std::optional<xlsx::KeptTableStyles> table_styles(const xlsx_test::SavedParts& parts) {
  auto root = package::parse_xml(parts.text("xl/styles.xml"));
  EXPECT_TRUE(root.ok());
  return root.ok() ? xlsx::read_styles(*root).table_styles : std::nullopt;
}

// The table styles a file defines come back with the formats of their
// elements, numbered anew among the save's differential formats, and the
// table still wears its style.
TEST(KeptSheetProperties, CustomTableStylesKeepTheirFormats) {
  const std::filesystem::path file = corpus() / "poi/xlsx/tableStyle.xlsx";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus";
  const std::optional<xlsx::KeptTableStyles> before =
      table_styles(xlsx_test::unpack(testsupport::read_file(file)));
  ASSERT_TRUE(before.has_value());
  ASSERT_EQ(before->styles.size(), 1u);
  EXPECT_EQ(before->styles[0].elements.size(), 9u);
  const xlsx_test::SavedParts saved = edited_and_saved(file);
  EXPECT_EQ(table_styles(saved), before);
  EXPECT_THAT(saved.text("xl/styles.xml"),
              HasSubstr("<tableStyle name=\"TestTableStyle\" pivot=\"0\" count=\"9\">"));
  EXPECT_THAT(saved.text("xl/tables/table1.xml"), HasSubstr("<tableStyleInfo name=\"TestTableStyle\""));
}

constexpr const char* kStyles =
    "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font><font><sz val=\"6\"/>"
    "<name val=\"MS PGothic\"/></font></fonts><cellXfs count=\"1\"><xf fontId=\"0\"/></cellXfs>";

package::ImportResult opened(const std::string& sheet_pr, const std::string& after_data,
                             const std::string& page_setup) {
  xlsx_test::TypedPackage pkg;
  pkg.set("xl/styles.xml",
          std::string("<styleSheet xmlns=\"") + xlsx_test::kMainNs + "\">" + kStyles + "</styleSheet>");
  pkg.set("xl/worksheets/sheet1.xml",
          std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs + "\">" + sheet_pr +
              "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>" + after_data +
              "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
              "footer=\"0.3\"/>" +
              page_setup + "</worksheet>",
          xlsx_test::kWorksheetType);
  auto read = xlsx::import_xlsx(pkg.zip());
  EXPECT_TRUE(read.ok());
  return read.ok() ? std::move(read).value() : package::ImportResult{};
}

// A copy of a sheet keeps its settings but not its code name, which names
// one sheet of the workbook; the phonetic font no cell wears is written
// into the fonts list for the settings to name.
TEST(KeptSheetProperties, ACopiedSheetLeavesItsCodeNameToTheFirst) {
  package::ImportResult r = opened("<sheetPr codeName=\"Data\"><outlinePr summaryBelow=\"0\"/></sheetPr>",
                                   "<phoneticPr fontId=\"1\" type=\"Hiragana\" alignment=\"center\"/>", "");
  model::Sheet copy = *r.workbook.sheets[0];
  copy.name = "Data (2)";
  r.workbook.sheets.push_back(model::SheetSlot(std::move(copy)));
  const xlsx_test::SavedParts saved = xlsx_test::save(r.workbook);
  EXPECT_THAT(saved.notices, testing::IsEmpty());
  EXPECT_THAT(saved.text("xl/worksheets/sheet1.xml"),
              HasSubstr("<sheetPr codeName=\"Data\"><outlinePr summaryBelow=\"0\"/></sheetPr>"));
  EXPECT_THAT(saved.text("xl/worksheets/sheet2.xml"),
              HasSubstr("<sheetPr><outlinePr summaryBelow=\"0\"/></sheetPr>"));
  const std::vector<std::string> phonetic = phonetic_settings(saved);
  EXPECT_EQ(phonetic, std::vector<std::string>(2, font_text(model::Font{"MS PGothic", 6.0f}) + " Hiragana"));
  EXPECT_THAT(saved.text("xl/worksheets/sheet1.xml"), HasSubstr(" type=\"Hiragana\" alignment=\"center\"/>"));
  // Read again, the same is written again.
  auto again = xlsx::import_xlsx(saved.bytes);
  ASSERT_TRUE(again.ok());
  const xlsx_test::SavedParts second = xlsx_test::save(again->workbook);
  EXPECT_EQ(second.text("xl/worksheets/sheet1.xml"), saved.text("xl/worksheets/sheet1.xml"));
  EXPECT_EQ(second.text("xl/styles.xml"), saved.text("xl/styles.xml"));
}

// Values the format does not allow are not written back: the part stays valid.
TEST(KeptSheetProperties, ValuesTheFormatRefusesAreLeftOut) {
  package::ImportResult r = opened(
      "<sheetPr published=\"maybe\"><outlinePr summaryBelow=\"no\"/><pageSetUpPr autoPageBreaks=\"2\"/>"
      "</sheetPr>",
      "<phoneticPr fontId=\"9\" type=\"Kanji\"/>",
      "<pageSetup pageOrder=\"sideways\" copies=\"-1\" firstPageNumber=\"99999999999\" draft=\"1\"/>");
  const xlsx_test::SavedParts saved = xlsx_test::save(r.workbook);
  const std::string sheet = saved.text("xl/worksheets/sheet1.xml");
  EXPECT_THAT(sheet, Not(HasSubstr("<sheetPr")));
  EXPECT_THAT(sheet, HasSubstr("<pageSetup draft=\"1\" orientation=\"portrait\"/>"));
  // An unknown font is the first one.
  EXPECT_THAT(sheet, HasSubstr("<phoneticPr fontId=\"0\"/>"));
}

}  // namespace kept_sheet_properties_test
