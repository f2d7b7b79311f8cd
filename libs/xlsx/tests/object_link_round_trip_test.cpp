// A picture's or shape's click hyperlink is read into the object and written
// back with an external relationship of the drawing part, so it survives a
// save, a second save, and a copy of the object.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "model/drawing.h"
#include "model/workbook.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/tests/saved_package.h"

namespace object_link_round_trip_test {

namespace fs = std::filesystem;

// Column and size are the same for each object; the row alone sets them apart.
model::Anchor anchor_at(uint32_t row) {
  model::Anchor a;
  a.cell = core::CellRef{row, 1};
  a.width = 64;
  a.height = 20;
  return a;
}

// Two pictures with the same link and one shape with another. Each call builds the workbook
// afresh, so a test can save one and compare the result with a second, untouched one.
model::Workbook linked_objects() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = *model::sheet_mut(wb, 0);
  model::Image image;
  image.id = 1;
  image.anchor = anchor_at(0);
  // The data starts like a PNG signature but holds no picture that could be decoded; these tests
  // look at the links.
  image.data = {0x89, 'P', 'N', 'G', 1, 2, 3};
  image.mime = "image/png";
  // The ampersand and the quotes are there to force escaping: the address must be written with
  // &amp; and the tooltip with &quot;.
  image.link = model::ObjectLink{"https://example.com/a?b=1&c=2", "Go \"there\""};
  sheet.images.push_back(image);
  // A copy of the picture carries its link with it.
  image.id = 2;
  // The first picture was copied into the sheet above, so changing the id and anchor here does not
  // touch it.
  image.anchor = anchor_at(4);
  sheet.images.push_back(image);
  model::Shape shape;
  shape.id = 3;
  shape.kind = model::ShapeKind::Rectangle;
  shape.anchor = anchor_at(8);
  shape.text = "Click";
  // An empty tooltip has to come back as an empty one, since the whole link is compared after
  // reopening.
  shape.link = model::ObjectLink{"mailto:someone@example.com", ""};
  sheet.shapes.push_back(shape);
  return wb;
}

// A failed read is recorded as a test failure and yields a default workbook, so callers check
// sizes or use at() before they index into it.
model::Workbook reopened(const std::string& bytes) {
  auto read = xlsx::import_xlsx(bytes);
  EXPECT_TRUE(read.ok()) << (read.ok() ? "" : package::xlsx_error_text(read.error()));
  return read.ok() ? std::move(read->workbook) : model::Workbook{};
}

// The search resumes one character after each hit, so overlapping hits count as well: "aa" is
// found twice in "aaa".
size_t count(const std::string& text, std::string_view piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST(ObjectLinkRoundTrip, PicturesAndShapesKeepTheirClickLinks) {
  const xlsx_test::SavedParts saved = xlsx_test::save(linked_objects());
  const std::string drawing = saved.text("xl/drawings/drawing1.xml");
  // One click element for each of the three objects.
  EXPECT_EQ(count(drawing, "<a:hlinkClick r:id=\""), 3u) << drawing;
  EXPECT_NE(drawing.find("tooltip=\"Go &quot;there&quot;\"/></xdr:cNvPr>"), std::string::npos) << drawing;
  const std::string rels = saved.text("xl/drawings/_rels/drawing1.xml.rels");
  // The two pictures share an address, yet each has a relationship of its own, hence two matches
  // here.
  EXPECT_EQ(count(rels,
                  "/relationships/hyperlink\" Target=\"https://example.com/a?b=1&amp;c=2\" "
                  "TargetMode=\"External\""),
            2u)
      << rels;
  EXPECT_EQ(count(rels, "Target=\"mailto:someone@example.com\" TargetMode=\"External\""), 1u) << rels;

  const model::Workbook back = reopened(saved.bytes);
  const model::Workbook original = linked_objects();
  // These sizes are asserted because the comparisons below index into the lists.
  ASSERT_EQ(back.sheets.at(0)->images.size(), 2u);
  ASSERT_EQ(back.sheets[0]->shapes.size(), 1u);
  EXPECT_EQ(back.sheets[0]->images[0].link, original.sheets[0]->images[0].link);
  EXPECT_EQ(back.sheets[0]->images[1].link, original.sheets[0]->images[1].link);
  EXPECT_EQ(back.sheets[0]->shapes[0].link, original.sheets[0]->shapes[0].link);
}

TEST(ObjectLinkRoundTrip, AnObjectWithoutALinkGetsNoClickElement) {
  model::Workbook wb = linked_objects();
  model::Sheet& sheet = *model::sheet_mut(wb, 0);
  // Links are cleared on both pictures and on the shape, so any click element or hyperlink
  // relationship in the saved drawing would come from no object.
  for (model::Image& image : sheet.images) image.link.reset();
  sheet.shapes[0].link.reset();
  const xlsx_test::SavedParts saved = xlsx_test::save(wb);
  EXPECT_EQ(saved.text("xl/drawings/drawing1.xml").find("hlinkClick"), std::string::npos);
  EXPECT_EQ(saved.text("xl/drawings/_rels/drawing1.xml.rels").find("hyperlink"), std::string::npos);
}

TEST(ObjectLinkRoundTrip, ACorpusPictureLinkSurvivesASave) {
  const fs::path path = fs::path(VARNELL_CORPUS_DIR) / "xlsxwriter/hyperlink36.xlsx";
  if (!fs::exists(path)) GTEST_SKIP() << path << " not found";
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const model::Workbook wb = reopened(bytes.str());
  // Each assertion guards the dereference in the next one; the link itself is an optional.
  ASSERT_FALSE(wb.sheets.empty());
  ASSERT_FALSE(wb.sheets[0]->images.empty());
  ASSERT_TRUE(wb.sheets[0]->images[0].link);
  EXPECT_EQ(wb.sheets[0]->images[0].link->target, "https://github.com/jmcnamara");
  const model::Workbook back = reopened(xlsx_test::save(wb).bytes);
  ASSERT_FALSE(back.sheets.at(0)->images.empty());
  EXPECT_EQ(back.sheets[0]->images[0].link, wb.sheets[0]->images[0].link);
}

}  // namespace object_link_round_trip_test
