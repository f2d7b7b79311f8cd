// A picture's creation id and resolution setting, which the model does not
// hold, go with the picture through a save; other extensions are named.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
    const char* owner;
    std::string kept;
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
  model::set_cell_value(read->workbook.sheets[0].mut(), 40, 20, core::Value::number(1));
  const xlsx_test::SavedParts saved = xlsx_test::save(read->workbook);
  const std::string drawing = saved.text("xl/drawings/drawing1.xml");
  EXPECT_THAT(drawing,
              HasSubstr("descr=\"\"><a:extLst><a:ext uri=\"{FF2B5EF4-FFF2-40B4-BE49-F238E27FC236}\">"
                        "<a16:creationId xmlns:a16=\"http://schemas.microsoft.com/office/drawing/2014/main\" "
                        "id=\"{4FD8F124-8C8E-4294-AF8E-2FCFFAD56C94}\"/></a:ext></a:extLst></xdr:cNvPr>"));
  EXPECT_THAT(drawing, HasSubstr("<a:blip r:embed=\"rId1\"><a:extLst><a:ext "
                                 "uri=\"{28A0092B-C50C-407E-A947-70E740481C1C}\"><a14:useLocalDpi"));
  EXPECT_THAT(saved.notices,
              testing::Not(testing::Contains(std::string(xlsx::kPictureExtensionsLeftOutNotice))));
}

}  // namespace kept_picture_extensions_test
