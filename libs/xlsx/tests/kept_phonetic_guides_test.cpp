// Phonetic guides (readings over East Asian text) are kept with the string
// they belong to, and so are their settings: these name a font by its place
// in the styles part, which a save numbers anew, so the font is found again
// in the fonts list the save writes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/sheet_cells.h"
#include "package/xml/xml_reader.h"
#include "passthrough_fixture.h"
#include "saved_package.h"
#include "testsupport/testing/peer_programs.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/passthrough.h"
#include "xlsx/styles_reader.h"

namespace kept_phonetic_guides_test {

using testing::HasSubstr;
using testing::Not;

// The font the written styles part lists at the place the first phonetic
// settings of the shared strings name.
model::Font phonetic_font(const xlsx_test::SavedParts& saved) {
  const std::string strings = saved.text("xl/sharedStrings.xml");
  const size_t at = strings.find("<phoneticPr fontId=\"");
  EXPECT_NE(at, std::string::npos);
  // A failed EXPECT lets the function run on, and ASSERT cannot be used in a function that returns
  // a value, so this check returns a default font by hand. Without it, npos + 20 would wrap round
  // to 19 and the number would be read from the wrong place.
  if (at == std::string::npos) return {};
  // The text searched for is 20 characters long with its opening quote, so the cut starts at the
  // first digit and stoul stops at the closing quote: fontId="1" gives 1. It throws if no digit
  // stands there.
  const uint32_t id = uint32_t(std::stoul(strings.substr(at + 20)));
  auto root = package::parse_xml(saved.text("xl/styles.xml"));
  EXPECT_TRUE(root.ok());
  if (!root.ok()) return {};
  const std::vector<model::Font> fonts = xlsx::read_styles(*root).fonts;
  EXPECT_LT(id, fonts.size());
  // The check above only records a failure, so the index is tested again before it is used.
  return id < fonts.size() ? fonts[id] : model::Font{};
}

TEST(KeptPhoneticGuides, StayWithTheirTextWhileItIsUnchanged) {
  xlsx_test::TypedPackage pkg;
  pkg.sheets(
      "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>",
      {{"rId1", "worksheet", "worksheets/sheet1.xml"}, {"rId2", "sharedStrings", "sharedStrings.xml"}});
  // The single cell format uses font 0. Font 1 is named by the phonetic settings alone, so a fonts
  // list gathered from cell formats only would lose it.
  pkg.set(
      "xl/styles.xml",
      std::string("<styleSheet xmlns=\"") + xlsx_test::kMainNs +
          "\"><fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font><font><sz val=\"6\"/>"
          "<name val=\"MS PGothic\"/></font></fonts><cellXfs count=\"1\"><xf fontId=\"0\"/></cellXfs>"
          "</styleSheet>");
  // The three items differ in what they carry: a reading with settings, a reading without
  // settings, and settings without a reading. Cells A1, B1 and C1 point to them in that order.
  pkg.set("xl/sharedStrings.xml",
          std::string("<sst xmlns=\"") + xlsx_test::kMainNs +
              "\"><si><t>東京</t><rPh sb=\"0\" eb=\"2\"><t>トウキョウ</t></rPh><phoneticPr fontId=\"1\" "
              "type=\"Hiragana\"/></si><si><t>大阪</t><rPh sb=\"0\" eb=\"2\"><t>オオサカ</t></rPh></si>"
              "<si><t>plain</t><phoneticPr fontId=\"1\"/></si></sst>",
          "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
  pkg.set("xl/worksheets/sheet1.xml",
          std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs +
              "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
              "<c r=\"C1\" t=\"s\"><v>2</v></c></row></sheetData></worksheet>",
          xlsx_test::kWorksheetType);
  auto read = xlsx::import_xlsx(pkg.zip());
  ASSERT_TRUE(read.ok());
  model::Sheet& sheet = read->workbook.sheets[0].mut();
  EXPECT_EQ(model::value_ref_at(sheet, 0, 0)->as_text(), "東京");
  // B1 goes from 大阪 to 大阪府, so its reading, which covers characters 0 to 2 of the old text, no
  // longer belongs to it. A1 and C1 are left alone.
  model::set_cell_value(sheet, 0, 1, core::Value::text("大阪府"));
  const xlsx_test::SavedParts saved = xlsx_test::save(read->workbook);
  const std::string strings = saved.text("xl/sharedStrings.xml");
  EXPECT_THAT(strings, HasSubstr("<si><t>東京</t><rPh sb=\"0\" eb=\"2\"><t>トウキョウ</t></rPh><phoneticPr "
                                 "fontId=\"1\" type=\"Hiragana\"/></si>"));
  EXPECT_THAT(strings, Not(HasSubstr("オオサカ"))) << "the text changed";
  // The number in the strings part proves little by itself, so it is followed into the saved fonts
  // list and the font found there is compared by name and size.
  EXPECT_EQ(phonetic_font(saved), (model::Font{"MS PGothic", 6.0f}));
  // Dropping the reading of a changed text is not reported as a loss.
  EXPECT_THAT(saved.notices, testing::IsEmpty());
}

TEST(KeptPhoneticGuides, TheReceivedFilesGuidesSurviveASave) {
  const std::filesystem::path file =
      (std::getenv("VARNELL_CORPUS") ? std::filesystem::path(std::getenv("VARNELL_CORPUS"))
                                     : std::filesystem::path(VARNELL_CORPUS_DIR)) /
      "sheetjs" / "stress" / "phonetic_text.xlsx";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "corpus file absent";
  auto read = xlsx::import_xlsx(testsupport::read_file(file));
  ASSERT_TRUE(read.ok());
  // Row and column count from 0, so this is U41. A number adds no shared string, so the edit
  // leaves the texts checked below as they were.
  model::set_cell_value(read->workbook.sheets[0].mut(), 40, 20, core::Value::number(1));
  const xlsx_test::SavedParts saved = xlsx_test::save(read->workbook);
  const std::string strings = saved.text("xl/sharedStrings.xml");
  // The match stops before the font's number, which the save is free to choose; the font itself is
  // checked further down.
  EXPECT_THAT(strings,
              HasSubstr("<si><t>漢字</t><rPh sb=\"0\" eb=\"2\"><t>カンジ</t></rPh><phoneticPr fontId=\""));
  // In an item made of formatted runs, the reading and its settings follow the last run.
  EXPECT_THAT(strings, HasSubstr("<t>withColor</t></r><rPh sb=\"0\" eb=\"2\"><t>カンジ</t></rPh><phoneticPr "
                                 "fontId=\""));
  // The file's font 1, which no cell wears: 6 points.
  const model::Font font = phonetic_font(saved);
  EXPECT_EQ(font.size, 6.0f);
  EXPECT_EQ(font.name, "ＭＳ Ｐゴシック");
}

}  // namespace kept_phonetic_guides_test
