/*
 * Checks the pieces used to assemble a saved package: content type registration, part order in the
 * archive, absolute range text and index-based GUIDs. Parts are added to a PackageWriter, which is
 * then either rendered as the content types part or consumed by write_package, whose bytes are
 * reopened with ZipReader to compare names and contents.
 */
#include "xlsx/save_package.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/zip/zip_reader.h"

namespace save_package_test {

TEST(PackageWriter, ContentTypes) {
  xlsx::PackageWriter w;
  package::add_default_content_type(w, "xml", "application/xml");
  package::add_default_content_type(w, "rels", "application/vnd.openxmlformats-package.relationships+xml");
  package::add_default_content_type(w, "png", "image/png");
  package::add_default_content_type(w, "png", "image/other");  // the first registration stays
  // A part given a content type gets an Override entry. The image below passes none and relies on
  // the png default, which is why only one override is counted.
  xlsx::add_part(w, "xl/workbook.xml",
                 "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml", "<workbook/>");
  xlsx::add_part(w, "xl/media/image1.png", std::nullopt, "png");
  EXPECT_EQ(w.overrides.size(), 1u);
  EXPECT_EQ(
      package::content_types_xml(w),
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"png\" ContentType=\"image/png\"/>"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "</Types>");
}

TEST(PackageWriter, PartOrderAndArchive) {
  xlsx::PackageWriter w;
  // Added out of order on purpose, with DocProps/custom.xml spelled in a different case from the
  // docProps/ parts.
  const char* added[] = {"xl/styles.xml",
                         "xl/workbook.xml",
                         "docProps/app.xml",
                         "_rels/.rels",
                         "docProps/core.xml",
                         "xl/_rels/workbook.xml.rels",
                         "xl/worksheets/sheet1.xml",
                         "DocProps/custom.xml"};
  for (const char* name : added) xlsx::add_part(w, name, std::nullopt, std::string("<") + name + "/>");
  auto bytes = package::write_package(std::move(w));
  ASSERT_TRUE(bytes.ok()) << bytes.error().text;
  auto zip = package::ZipReader::open(*bytes, 100);
  ASSERT_TRUE(zip.ok());
  std::vector<std::string> names;
  for (const auto& e : zip->entries()) names.push_back(e.name);
  // The known groups move to the front, while the styles, the sheet and the custom part keep the
  // order in which they were added. Matching is case-sensitive, so DocProps/custom.xml stays last.
  EXPECT_EQ(names,
            (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "docProps/app.xml",
                                      "docProps/core.xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                      "xl/styles.xml", "xl/worksheets/sheet1.xml", "DocProps/custom.xml"}));
  // Starts at 1 because entry 0 is the generated content types part, which was not in the added
  // list.
  for (size_t i = 1; i < names.size(); ++i) {
    auto data = zip->read(i, 1000);
    ASSERT_TRUE(data.ok());
    EXPECT_EQ(*data, "<" + names[i] + "/>");
  }
  EXPECT_TRUE(package::part_order_less("_rels/.rels", "docProps/a"));
  // Parts of the same group are not ordered by name; neither comes before the other.
  EXPECT_FALSE(package::part_order_less("docProps/a", "docProps/b"));
  EXPECT_FALSE(package::part_order_less("xl/styles.xml", "DocProps/core.xml"));
}

TEST(PackageWriter, AbsoluteRangeText) {
  // Bounds are zero-based and inclusive. Full-width ranges shorten to rows and full-height ones to
  // columns, so rows 0 to 4 over columns 0 to 16383 give "$1:$5". A range that is full both ways
  // is written with both corners.
  struct Case {
    core::RangeRef range;
    const char* text;
  } cases[] = {
      {{{0, 0}, {1048575, 16383}}, "$A$1:$XFD$1048576"},
      {{{4, 0}, {4, 16383}}, "$5:$5"},
      {{{0, 0}, {4, 16383}}, "$1:$5"},
      {{{0, 0}, {1048575, 0}}, "$A:$A"},
      {{{0, 0}, {1048575, 2}}, "$A:$C"},
      {{{1, 1}, {1, 1}}, "$B$2"},
      {{{0, 0}, {3, 2}}, "$A$1:$C$4"},
      {{{0, 1}, {1048575, 16383}}, "$B:$XFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(xlsx::absolute_range_text(c.range), c.text);
}

TEST(PackageWriter, IndexGuid) {
  EXPECT_EQ(xlsx::index_guid(0), "{00000000-0000-4000-8002-000000000000}");
  EXPECT_EQ(xlsx::index_guid(42), "{00000000-0000-4000-8002-00000000002A}");
  // Only the low 48 bits, twelve hex digits, fit in the last group, so the leading 1234 is dropped
  // and indexes that differ only above those bits give the same GUID.
  EXPECT_EQ(xlsx::index_guid(0x1234567890ABCDEFull), "{00000000-0000-4000-8002-567890ABCDEF}");
}

}  // namespace save_package_test
