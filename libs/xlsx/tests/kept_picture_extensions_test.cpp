// A picture's creation id and resolution setting, which the model does not
// hold, go with the picture through a save; other extensions are named.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "drawing_fixture.h"
#include "model/sheet_cells.h"
#include "package/xml/xml_reader.h"
#include "saved_package.h"
#include "testsupport/testing/peer_programs.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/kept_picture_extensions.h"
#include "xlsx/passthrough.h"

namespace kept_picture_extensions_test {

using testing::HasSubstr;

TEST(KeptPictureExtensions, KnownOnesAreRebuiltOthersCounted) {
  struct Case {
    // The XML of the element that owns the extension list, parsed by itself; the cases use both
    // cNvPr and blip.
    const char* owner;
    // The rebuilt list is compared as exact text. The first case declares a16 as "x" and the
    // second writes its uri in lower case with no prefixes, yet both come out with fixed prefixes,
    // namespaces and upper-case uris. The prefix a is not declared in the result, so the part that
    // receives it must declare it.
    std::string kept;
    // Extensions that are not carried over: in the first case the creation id is kept and {OTHER}
    // counts 1. A known uri whose value is absent counts as well, while an element with no list
    // gives an empty text and 0.
    uint32_t unknown;
  } cases[] = {
      {"<cNvPr id=\"2\"><a:extLst xmlns:a=\"a\"><a:ext "
       "uri=\"{FF2B5EF4-FFF2-40B4-BE49-F238E27FC236}\"><a16:creationId "
       "xmlns:a16=\"x\" id=\"{4FD8&amp;}\"/></a:ext><a:ext uri=\"{OTHER}\"><p:x "
       "xmlns:p=\"p\"/></a:ext></a:extLst>"
       "</cNvPr>",
       "<a:extLst><a:ext uri=\"{FF2B5EF4-FFF2-40B4-BE49-F238E27FC236}\"><a16:creationId "
       "xmlns:a16=\"http://schemas.microsoft.com/office/drawing/2014/main\" "
       "id=\"{4FD8&amp;}\"/></a:ext></a:extLst>",
       1},
      {"<blip><extLst><ext uri=\"{28a0092b-c50c-407e-a947-70e740481c1c}\"><useLocalDpi "
       "val=\"0\"/></ext></extLst>"
       "</blip>",
       "<a:extLst><a:ext uri=\"{28A0092B-C50C-407E-A947-70E740481C1C}\"><a14:useLocalDpi "
       "xmlns:a14=\"http://schemas.microsoft.com/office/drawing/2010/main\" val=\"0\"/></a:ext></a:extLst>",
       0},
      // A known extension without its value is no extension to keep.
      {"<blip><extLst><ext "
       "uri=\"{28A0092B-C50C-407E-A947-70E740481C1C}\"><useLocalDpi/></ext></extLst></blip>",
       "", 1},
      {"<blip/>", "", 0},
  };
  for (const Case& c : cases) {
    auto element = package::parse_xml(c.owner);
    ASSERT_TRUE(element.ok()) << c.owner;
    // Passed by reference to receive the count, and declared inside the loop so that each case
    // starts from 0.
    uint32_t unknown = 0;
    EXPECT_EQ(xlsx::kept_picture_extension_list(*element, unknown), c.kept) << c.owner;
    EXPECT_EQ(unknown, c.unknown) << c.owner;
  }
}

TEST(KeptPictureExtensions, TheReceivedFilesPictureKeepsThem) {
  const std::filesystem::path file =
      (std::getenv("VARNELL_CORPUS") ? std::filesystem::path(std::getenv("VARNELL_CORPUS"))
                                     : std::filesystem::path(VARNELL_CORPUS_DIR)) /
      "calamine" / "picture.xlsx";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "corpus file absent";
  auto read = xlsx::import_xlsx(testsupport::read_file(file));
  ASSERT_TRUE(read.ok());
  // The edit goes to cell U41 and leaves the picture itself untouched.
  model::set_cell_value(read->workbook.sheets[0].mut(), 40, 20, core::Value::number(1));
  const xlsx_test::SavedParts saved = xlsx_test::save(read->workbook);
  const std::string drawing = saved.text("xl/drawings/drawing1.xml");
  // The match runs from the end of the attributes to the closing tag, so the list has to be the
  // only child of cNvPr and hold nothing but the creation id.
  EXPECT_THAT(drawing,
              HasSubstr("descr=\"\"><a:extLst><a:ext uri=\"{FF2B5EF4-FFF2-40B4-BE49-F238E27FC236}\">"
                        "<a16:creationId xmlns:a16=\"http://schemas.microsoft.com/office/drawing/2014/main\" "
                        "id=\"{4FD8F124-8C8E-4294-AF8E-2FCFFAD56C94}\"/></a:ext></a:extLst></xdr:cNvPr>"));
  // The resolution setting belongs to the blip, not to cNvPr, so it is looked for separately. The
  // match ends at the element's name and leaves its value unchecked.
  EXPECT_THAT(drawing, HasSubstr("<a:blip r:embed=\"rId1\"><a:extLst><a:ext "
                                 "uri=\"{28A0092B-C50C-407E-A947-70E740481C1C}\"><a14:useLocalDpi"));
  EXPECT_THAT(saved.notices,
              testing::Not(testing::Contains(std::string(xlsx::kPictureExtensionsLeftOutNotice))));
}

// A picture's cropping, outline, effects and color adjustments are not
// held by the model: a save that writes the picture says so.
TEST(KeptPictureExtensions, LooksTheModelDoesNotHoldAreNamed) {
  const std::string notice(xlsx::kPictureLooksLeftOutNotice);
  // This opens blipFill and does not close it: each case that uses it must add the closing tag,
  // after any srcRect or stretch of its own.
  const std::string plain_fill = "<xdr:blipFill><a:blip r:embed=\"rId2\"/>";
  struct Case {
    std::string pic;
    // Whether the notice is due depends on content, not on an element being there. A srcRect with
    // l="12000" is cropping, but an empty one is not; a line with a solid fill is an outline, but
    // one with noFill is not; an effectLst counts only when it holds an effect.
    bool named;
  } cases[] = {
      {xlsx_test::kPlainPicture, false},
      {"<xdr:pic><xdr:blipFill><a:blip r:embed=\"rId2\"><a:lum "
       "bright=\"20000\"/></a:blip></xdr:blipFill></xdr:pic>",
       true},
      {"<xdr:pic><xdr:blipFill><a:blip r:embed=\"rId2\"><a:clrChange><a:clrFrom><a:srgbClr val=\"FFFFFF\"/>"
       "</a:clrFrom><a:clrTo><a:srgbClr val=\"FFFFFF\"><a:alpha "
       "val=\"0\"/></a:srgbClr></a:clrTo></a:clrChange>"
       "</a:blip></xdr:blipFill></xdr:pic>",
       true},
      {"<xdr:pic>" + plain_fill + "<a:srcRect l=\"12000\" b=\"0\"/></xdr:blipFill></xdr:pic>", true},
      {"<xdr:pic>" + plain_fill + "<a:srcRect/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill></xdr:pic>",
       false},
      {"<xdr:pic>" + plain_fill +
           "</xdr:blipFill><xdr:spPr><a:ln w=\"12700\"><a:solidFill><a:srgbClr "
           "val=\"FF0000\"/></a:solidFill></a:ln></xdr:spPr></xdr:pic>",
       true},
      {"<xdr:pic>" + plain_fill +
           "</xdr:blipFill><xdr:spPr><a:ln w=\"0\"><a:noFill/></a:ln><a:effectLst/>"
           "</xdr:spPr></xdr:pic>",
       false},
      {"<xdr:pic>" + plain_fill +
           "</xdr:blipFill><xdr:spPr><a:effectLst><a:outerShdw blurRad=\"40000\">"
           "<a:prstClr val=\"black\"/></a:outerShdw></a:effectLst></xdr:spPr></xdr:pic>",
       true},
  };
  for (const Case& c : cases) {
    auto read =
        xlsx::import_xlsx(xlsx_test::untyped_picture_package(xlsx_test::anchor(1, 1, 3, 4, c.pic)).zip());
    ASSERT_TRUE(read.ok()) << c.pic;
    // Without this check, the cases that expect no notice would also pass if the picture had not
    // been read at all.
    ASSERT_EQ(read->workbook.sheets[0]->images.size(), 1u) << c.pic;
    const std::vector<std::string> notices = xlsx_test::save(read->workbook).notices;
    // The count must be exactly 1 or 0, so a notice given twice fails too. Other notices are
    // ignored.
    EXPECT_EQ(std::count(notices.begin(), notices.end(), notice), c.named ? 1 : 0) << c.pic;
  }
  // A received file's picture with a transparent color, brightness and black-and-white settings.
  const std::filesystem::path corpus = std::getenv("VARNELL_CORPUS")
                                           ? std::filesystem::path(std::getenv("VARNELL_CORPUS"))
                                           : std::filesystem::path(VARNELL_CORPUS_DIR);
  // Deduction turns the string literals into const char*, so both pairs have the same type and fit
  // one initializer list although the names differ in length.
  for (const auto& [name, named] :
       {std::pair{"poi/xlsx/57181.xlsm", true}, std::pair{"calamine/picture.xlsx", false}}) {
    const std::filesystem::path file = corpus / name;
    // An absent file is passed over instead of skipping the test, so the other file is still tried
    // and the cases above still count.
    if (!std::filesystem::exists(file)) continue;
    auto read = xlsx::import_xlsx(testsupport::read_file(file));
    ASSERT_TRUE(read.ok()) << name;
    model::set_cell_value(read->workbook.sheets[0].mut(), 40, 20, core::Value::number(1));
    const std::vector<std::string> notices = xlsx_test::save(read->workbook).notices;
    EXPECT_EQ(std::count(notices.begin(), notices.end(), notice), named ? 1 : 0) << name;
  }
}

}  // namespace kept_picture_extensions_test
