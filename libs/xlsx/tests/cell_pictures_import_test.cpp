// Cell pictures through a whole import: written by the picture writer, found
// by the import entry, and placed on the cells whose "vm" names them.

#include <gtest/gtest.h>

#include <memory>

#include "cell_picture_fixture.h"
#include "model/sheet_cells.h"
#include "workbook_fixture.h"
#include "xlsx/cell_pictures_reader.h"
#include "xlsx/cell_pictures_writer.h"
#include "xlsx/import_xlsx.h"

namespace cell_pictures_import_test {

// Only the bytes and the alternative text are set. The MIME type stays unset, so the value checked
// after the import cannot come from here.
model::CellPicturePtr picture(const std::string& bytes, std::string alt) {
  auto p = std::make_shared<model::CellPicture>();
  p->data.assign(bytes.begin(), bytes.end());
  p->alt = std::move(alt);
  return p;
}

// A one-sheet workbook whose cells A1 and C3 show picture 1, B2 picture 2,
// and D4 a value-metadata number no record has.
xlsx_test::PackageSpec workbook_with_pictures() {
  xlsx::PackageWriter writer;
  package::RelationshipList rels;
  // The id is kept because the sheet element in workbook.xml has to name the same relationship.
  const std::string sheet_id = package::add_relationship(rels, "worksheet", "worksheets/sheet1.xml");
  package::add_relationship(rels, "styles", "styles.xml");
  (void)xlsx::register_cell_picture(writer, picture(xlsx_test::png_bytes(40, 30), "Logo"));
  (void)xlsx::register_cell_picture(writer, picture(xlsx_test::jpeg_bytes(20, 10), ""));
  // Both pictures must be registered before this call, and the relationships are turned into XML
  // only after it, since the import finds the picture parts through them.
  EXPECT_TRUE(xlsx::write_cell_pictures(writer, rels));

  xlsx_test::PackageSpec spec;
  for (const auto& [name, bytes] : writer.parts) spec.set(name, bytes);
  spec.set("xl/_rels/workbook.xml.rels", package::relationships_xml(rels));
  spec.set("xl/workbook.xml", xlsx_test::workbook_xml("<sheets><sheet name=\"Pics\" sheetId=\"1\" r:id=\"" +
                                                      sheet_id + "\"/></sheets>"));
  // The vm numbers count from 1 in order of registration: vm="1" is the PNG and vm="2" the JPEG.
  // Picture cells carry a cached #VALUE! error, the fallback if no picture is found.
  spec.set("xl/worksheets/sheet1.xml",
           std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs +
               "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"e\" vm=\"1\"><v>#VALUE!</v></c></row>"
               "<row r=\"2\"><c r=\"B2\" t=\"e\" vm=\"2\"><v>#VALUE!</v></c></row>"
               "<row r=\"3\"><c r=\"C3\" t=\"e\" vm=\"1\"><v>#VALUE!</v></c></row>"
               "<row r=\"4\"><c r=\"D4\" vm=\"9\"><v>42</v></c></row></sheetData></worksheet>");
  return spec;
}

TEST(CellPicturesImport, PicturesLandOnTheirCells) {
  auto result = xlsx::import_xlsx(workbook_with_pictures().zip());
  ASSERT_TRUE(result.ok()) << result.error().text;
  const model::Sheet& sheet = *result->workbook.sheets.at(0);
  const model::CellPictureMap& pictures = *sheet.cell_pictures;
  // Three entries, not four: D4 has a vm attribute but gets no picture.
  ASSERT_EQ(pictures.size(), 3u);
  // Cell references count from zero, so {0, 0} is A1, {1, 1} is B2 and {2, 2} is C3.
  const auto& a1 = pictures.at(core::CellRef{0, 0});
  EXPECT_EQ(a1->alt, "Logo");
  EXPECT_EQ(a1->mime, "image/png");
  EXPECT_EQ(pictures.at(core::CellRef{2, 2}), a1);  // one object for both cells
  EXPECT_EQ(pictures.at(core::CellRef{1, 1})->mime, "image/jpeg");
  EXPECT_EQ(model::cell_value(sheet, 3, 3), core::Value::number(42));  // no record: the cached value stays
}

TEST(CellPicturesImport, UnreadableRichDataKeepsTheCachedValues) {
  xlsx_test::PackageSpec spec = workbook_with_pictures();
  // The spaces alone use up the whole size limit, so with the tags around them the part is just
  // over it. The XML stays well formed, which leaves size as the only reason to refuse it.
  spec.set("xl/richData/rdrichvaluestructure.xml",
           "<rvStructures>" + std::string(xlsx::kMaxCellPicturePartBytes, ' ') + "</rvStructures>");
  auto result = xlsx::import_xlsx(spec.zip());
  ASSERT_TRUE(result.ok()) << result.error().text;
  const model::Sheet& sheet = *result->workbook.sheets.at(0);
  // The map exists but is empty, so code that reads the sheet need not treat a failed picture read
  // as a special case.
  EXPECT_TRUE(sheet.cell_pictures->empty());
  EXPECT_EQ(model::cell_value(sheet, 3, 3), core::Value::number(42));
  // Only the start and end of the notice are compared, because the text between them is detail
  // that this test does not fix.
  bool found = false;
  for (const std::string& n : result->notices) {
    found |= n.rfind("cell-picture data could not be read (the file is too large: ", 0) == 0 &&
             n.find("; scalar fallbacks were retained") != std::string::npos;
  }
  EXPECT_TRUE(found);
}

}  // namespace cell_pictures_import_test
