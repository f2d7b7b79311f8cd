/*
 * Tests how pictures that live in cells are saved: they are registered with a PackageWriter,
 * written as media, rich-value and metadata parts, and in some tests read back through the reader.
 * The shared path runs through RoundTrip: register on its writer, call write to fill the parts and
 * the workbook relationships, then call read_back, which packs a copy of both and opens the
 * result. Numbers handed out at registration start at 1, while the indexes in the written XML and
 * the list read back start at 0. The limit tests use a bare PackageWriter, since they check errors
 * and not content.
 */
#include "xlsx/cell_pictures_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cell_picture_fixture.h"
#include "xlsx/cell_pictures_reader.h"

namespace cell_pictures_writer_test {

using xlsx_test::jpeg_bytes;
using xlsx_test::png_bytes;

// Makes a new object on each call, so two calls with equal bytes give two pictures with separate
// identities. The mime type is stored as given, even when it contradicts the bytes, which lets a
// test show which of the two the writer follows.
model::CellPicturePtr picture(const std::string& bytes, std::string alt = "", std::string mime = "") {
  auto p = std::make_shared<model::CellPicture>();
  // Copying by iterators takes the string's full length, so zero bytes inside the image data are
  // kept.
  p->data.assign(bytes.begin(), bytes.end());
  p->alt = std::move(alt);
  p->mime = std::move(mime);
  return p;
}

// Gives a pointer into w.parts, or null when no part has that name. The pointer holds only while
// the parts are left alone, and callers here dereference it directly, so they ask for parts the
// writer has just made.
const std::string* find_part(const xlsx::PackageWriter& w, std::string_view name) {
  for (const auto& [n, bytes] : w.parts) {
    if (n == name) return &bytes;
  }
  return nullptr;
}

// Writes the registered pictures, then reads the package back.
struct RoundTrip {
  // Tests register on this writer before write() and inspect its parts afterwards; read_back()
  // leaves it as it is.
  xlsx::PackageWriter writer;
  package::RelationshipList workbook_rels;
  // A member and not a local of read_back, so the package bytes live as long as the fixture does.
  std::string archive;
  package::NoticeList notices;

  package::XlsxStatus write() { return xlsx::write_cell_pictures(writer, workbook_rels); }

  // Needs write() to have run first. Errors on the way are recorded as test failures, and a failed
  // read gives an empty list, which the caller's size check then stops on before indexing.
  xlsx::CellPictureList read_back() {
    // write_package consumes its argument, so a copy is given away and the test can still look at
    // the writer.
    xlsx::PackageWriter copy = writer;
    // write_cell_pictures only collects the workbook's relationships in workbook_rels. They have
    // to become a part of the package here, or the reader would have no way from the workbook to
    // the rich-value parts.
    xlsx::add_part(copy, "xl/_rels/workbook.xml.rels", std::nullopt,
                   package::relationships_xml(workbook_rels));
    auto bytes = package::write_package(std::move(copy));
    EXPECT_TRUE(bytes);
    archive = std::move(bytes).value();
    auto package = package::open_package(archive);
    EXPECT_TRUE(package);
    // Relationships are looked up by the name of the part that owns them: xl/workbook.xml leads to
    // xl/_rels/workbook.xml.rels. The workbook part itself is not added by this fixture.
    auto rels = package::read_relationships(*package, "xl/workbook.xml");
    EXPECT_TRUE(rels);
    auto list = xlsx::read_cell_pictures(*package, notices, *rels);
    EXPECT_TRUE(list);
    return list ? *list : xlsx::CellPictureList{};
  }
};

// The number belongs to the object and not to its content: registering one pointer again returns
// its old number, while a second object with equal bytes gets the next one.
TEST(RegisterCellPicture, NumbersByObjectIdentity) {
  xlsx::PackageWriter w;
  auto a = picture(png_bytes(5, 5));
  auto b = picture(png_bytes(5, 5));  // equal bytes, another object
  EXPECT_EQ(xlsx::register_cell_picture(w, a), 1u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(xlsx::register_cell_picture(w, a), 1u);
  EXPECT_EQ(xlsx::register_cell_picture(w, b), 2u);
  ASSERT_EQ(w.registered_pictures.size(), 2u);
  // Comparing shared pointers compares objects, so this shows that number n sits at index n - 1: a
  // has number 1 and index 0.
  EXPECT_EQ(w.registered_pictures[0], a);
  EXPECT_EQ(w.registered_pictures[1], b);
}

// Covers a full round trip with alternative text that needs XML escaping, an empty text, and two
// pictures with equal bytes that must come back as two entries.
TEST(WriteCellPictures, ReadsBackTheSamePicturesInNumberOrder) {
  RoundTrip t;
  const std::string png = png_bytes(100, 50);
  const std::string jpeg = jpeg_bytes(30, 40);
  // The stored mime type is not trusted: the bytes decide.
  auto a = picture(png, "Logo & <b> \"quoted\"", "image/jpeg");
  auto b = picture(jpeg, "");
  auto c = picture(png, "");
  EXPECT_EQ(xlsx::register_cell_picture(t.writer, a), 1u);
  EXPECT_EQ(xlsx::register_cell_picture(t.writer, b), 2u);
  EXPECT_EQ(xlsx::register_cell_picture(t.writer, c), 3u);
  ASSERT_TRUE(t.write());
  // A successful write uses up the registrations, both the list and the lookup of numbers.
  EXPECT_TRUE(t.writer.registered_pictures.empty());
  EXPECT_TRUE(t.writer.picture_numbers.empty());

  auto list = t.read_back();
  // The streamed text is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(t.notices.texts().empty()) << t.notices.texts().front();
  ASSERT_EQ(list.size(), 3u);
  // The want member is a reference to the pointers a, b and c above, which outlive the array. The
  // expected mime type is listed apart because for a it differs from the stored one.
  struct {
    const model::CellPicturePtr& want;
    const char* mime;
  } expected[] = {{a, "image/png"}, {b, "image/jpeg"}, {c, "image/png"}};
  for (size_t i = 0; i < 3; ++i) {
    // Stops on a null entry, since the lines below dereference it.
    ASSERT_TRUE(list[i]) << i;
    EXPECT_EQ(list[i]->data, expected[i].want->data) << i;
    EXPECT_EQ(list[i]->alt, expected[i].want->alt) << i;
    EXPECT_EQ(list[i]->mime, expected[i].mime) << i;
  }
}

// Pins the package layout for one PNG and one JPEG: part names and their order, content types,
// relationships and the indexes that tie the parts together.
TEST(WriteCellPictures, PartsContentTypesAndRelationships) {
  RoundTrip t;
  (void)xlsx::register_cell_picture(t.writer, picture(png_bytes(5, 5)));
  (void)xlsx::register_cell_picture(t.writer, picture(jpeg_bytes(5, 5)));
  ASSERT_TRUE(t.write());
  std::vector<std::string> names;
  for (const auto& [name, bytes] : t.writer.parts) names.push_back(name);
  // The comparison includes the order: media in number order, then the rich-value parts, with the
  // metadata last.
  EXPECT_EQ(names,
            (std::vector<std::string>{"xl/media/cellImage1.png", "xl/media/cellImage2.jpeg",
                                      "xl/richData/rdrichvalue.xml", "xl/richData/rdrichvaluestructure.xml",
                                      "xl/richData/richValueRel.xml", "xl/richData/rdRichValueTypes.xml",
                                      "xl/richData/_rels/richValueRel.xml.rels", "xl/metadata.xml"}));
  // Images get their content type by extension. The JPEG part is named .jpeg, so that is the
  // extension registered and jpg stays absent.
  EXPECT_EQ(t.writer.defaults.at("png"), "image/png");
  EXPECT_EQ(t.writer.defaults.at("jpeg"), "image/jpeg");
  EXPECT_EQ(t.writer.defaults.count("jpg"), 0u);
  // Override names start with a slash, unlike the names in parts. The images and the .rels part
  // have no entry here.
  EXPECT_EQ(
      t.writer.overrides,
      (std::vector<std::pair<std::string, std::string>>{
          {"/xl/richData/rdrichvalue.xml", "application/vnd.ms-excel.rdrichvalue+xml"},
          {"/xl/richData/rdrichvaluestructure.xml", "application/vnd.ms-excel.rdrichvaluestructure+xml"},
          {"/xl/richData/richValueRel.xml", "application/vnd.ms-excel.richvaluerel+xml"},
          {"/xl/richData/rdRichValueTypes.xml", "application/vnd.ms-excel.rdrichvaluetypes+xml"},
          {"/xl/metadata.xml",
           "application/vnd.openxmlformats-officedocument.spreadsheetml.sheetMetadata+xml"},
      }));
  // Targets are relative to the workbook's folder, so xl/metadata.xml appears as metadata.xml.
  ASSERT_EQ(t.workbook_rels.entries.size(), 5u);
  EXPECT_EQ(t.workbook_rels.entries[0].type_uri,
            "http://schemas.microsoft.com/office/2017/06/relationships/rdRichValue");
  EXPECT_EQ(t.workbook_rels.entries[0].target, "richData/rdrichvalue.xml");
  EXPECT_EQ(t.workbook_rels.entries[1].type_uri,
            "http://schemas.microsoft.com/office/2017/06/relationships/rdRichValueStructure");
  EXPECT_EQ(t.workbook_rels.entries[2].type_uri,
            "http://schemas.microsoft.com/office/2022/10/relationships/richValueRel");
  EXPECT_EQ(t.workbook_rels.entries[3].type_uri,
            "http://schemas.microsoft.com/office/2017/06/relationships/rdRichValueTypes");
  EXPECT_EQ(t.workbook_rels.entries[3].target, "richData/rdRichValueTypes.xml");
  EXPECT_EQ(t.workbook_rels.entries[4].type_uri,
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sheetMetadata");
  EXPECT_EQ(t.workbook_rels.entries[4].target, "metadata.xml");
  const std::string& types = *find_part(t.writer, "xl/richData/rdRichValueTypes.xml");
  EXPECT_NE(types.find("<key name=\"_Self\"><flag name=\"ExcludeFromFile\" value=\"1\"/>"), std::string::npos)
      << types;

  // The first value of a record is the picture's zero-based index: picture number 1 has 0 and
  // number 2 has 1.
  const std::string& values = *find_part(t.writer, "xl/richData/rdrichvalue.xml");
  EXPECT_NE(
      values.find("count=\"2\"><rv s=\"0\"><v>0</v><v>5</v><v></v></rv><rv s=\"0\"><v>1</v><v>5</v><v></v>"
                  "</rv></rvData>"),
      std::string::npos)
      << values;
  // Relationship ids count from 1 like the picture numbers, so rId2 leads to cellImage2.
  const std::string& images = *find_part(t.writer, "xl/richData/_rels/richValueRel.xml.rels");
  EXPECT_NE(
      images.find("Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                  "image\" Target=\"../media/cellImage2.jpeg\""),
      std::string::npos)
      << images;
  const std::string& metadata = *find_part(t.writer, "xl/metadata.xml");
  // With a start position of 0, rfind can match only at the very beginning, which makes this a
  // prefix check.
  EXPECT_EQ(metadata.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<metadata ", 0),
            0u);
  EXPECT_NE(metadata.find("<metadataTypes count=\"1\"><metadataType name=\"XLRICHVALUE\""),
            std::string::npos);
  // The dynamic array type is absent because uses_dynamic_arrays was not set on this writer.
  EXPECT_EQ(metadata.find("XLDAPR"), std::string::npos);
  // In a record, t is the one-based position of the metadata type and v the zero-based picture
  // index, so two pictures give v 0 and v 1 under t 1.
  EXPECT_NE(
      metadata.find("<valueMetadata count=\"2\"><bk><rc t=\"1\" v=\"0\"/></bk><bk><rc t=\"1\" v=\"1\"/>"),
      std::string::npos);
}

// With dynamic arrays in use, XLDAPR takes the first place among the metadata types. The picture
// records must then point to type 2, where they pointed to type 1 without it.
TEST(WriteCellPictures, DynamicArraysComeFirstInTheMetadata) {
  RoundTrip t;
  t.writer.uses_dynamic_arrays = true;
  auto a = picture(png_bytes(5, 5), "a");
  auto b = picture(png_bytes(6, 6), "b");
  (void)xlsx::register_cell_picture(t.writer, a);
  (void)xlsx::register_cell_picture(t.writer, b);
  ASSERT_TRUE(t.write());
  const std::string& metadata = *find_part(t.writer, "xl/metadata.xml");
  const size_t dynamic = metadata.find("<metadataType name=\"XLDAPR\"");
  const size_t rich = metadata.find("<metadataType name=\"XLRICHVALUE\"");
  ASSERT_NE(dynamic, std::string::npos);
  EXPECT_LT(dynamic, rich);
  EXPECT_NE(metadata.find("<metadataTypes count=\"2\">"), std::string::npos);
  EXPECT_NE(metadata.find("<cellMetadata count=\"1\"><bk><rc t=\"1\" v=\"0\"/></bk></cellMetadata>"),
            std::string::npos);
  EXPECT_NE(metadata.find("<bk><rc t=\"2\" v=\"0\"/></bk><bk><rc t=\"2\" v=\"1\"/></bk>"), std::string::npos);
  // Reading back shows that the reader follows the type's position and still finds both pictures
  // when theirs is the second.
  auto list = t.read_back();
  ASSERT_EQ(list.size(), 2u);
  ASSERT_TRUE(list[0] && list[1]);
  EXPECT_EQ(list[0]->alt, "a");
  EXPECT_EQ(list[1]->alt, "b");
}

// Checks the count, size and format limits. One picture over a limit fails the whole write; the
// others are not saved without it.
TEST(WriteCellPictures, Limits) {
  {
    xlsx::PackageWriter w;
    package::RelationshipList rels;
    auto tiny = png_bytes(1, 1);
    // The loop includes the limit itself, so it registers exactly one picture too many.
    for (size_t i = 0; i <= xlsx::kMaxWrittenCellPictures; ++i)
      (void)xlsx::register_cell_picture(w, picture(tiny));
    auto st = xlsx::write_cell_pictures(w, rels);
    ASSERT_FALSE(st);
    EXPECT_TRUE(st.error().is_too_large());
    EXPECT_EQ(package::xlsx_error_text(st.error()), "the file is too large: too many cell pictures");
    // The count is refused before anything is added, so the writer and the relationships are still
    // empty after the error.
    EXPECT_TRUE(w.parts.empty());
    EXPECT_TRUE(rels.entries.empty());
  }
  {
    // A picture of exactly 16 MiB is written; one byte more fails the save.
    xlsx::PackageWriter w;
    package::RelationshipList rels;
    // The size of a PNG with no padding. Padding it with the maximum minus this size gives a part
    // of exactly the maximum.
    const size_t header = png_bytes(1, 1, 0).size();
    (void)xlsx::register_cell_picture(w, picture(png_bytes(1, 1, xlsx::kMaxCellPicturePartBytes - header)));
    EXPECT_TRUE(xlsx::write_cell_pictures(w, rels));
    xlsx::PackageWriter over;
    (void)xlsx::register_cell_picture(over,
                                      picture(png_bytes(1, 1, xlsx::kMaxCellPicturePartBytes - header + 1)));
    auto st = xlsx::write_cell_pictures(over, rels);
    ASSERT_FALSE(st);
    EXPECT_EQ(st.error().text, "cell pictures exceed the 16 MiB image or 128 MiB workbook limit");
  }
  // The large PNG is within 8192 pixels per side, but 5000 x 5000 is 25 million pixels, over the
  // limit of 16 million.
  struct {
    const char* what;
    std::string bytes;
  } invalid[] = {
      {"gif", "GIF89a\x01\x00\x01\x00"},
      {"png too large in pixels", png_bytes(5000, 5000)},
      {"empty", ""},
  };
  for (const auto& c : invalid) {
    xlsx::PackageWriter w;
    package::RelationshipList rels;
    (void)xlsx::register_cell_picture(w, picture(png_bytes(2, 2)));
    (void)xlsx::register_cell_picture(w, picture(c.bytes));
    auto st = xlsx::write_cell_pictures(w, rels);
    ASSERT_FALSE(st) << c.what;
    EXPECT_EQ(st.error().kind, package::XlsxErrorKind::Invalid) << c.what;
    EXPECT_EQ(st.error().text,
              "cell pictures must be PNG/JPEG with at most 8192 pixels per side and 16 million pixels");
  }
}

}  // namespace cell_pictures_writer_test
