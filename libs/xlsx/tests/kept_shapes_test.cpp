// A shape read from a file is written back as the file had it while it is
// unchanged (its name, a gradient fill, an outline shaded from a theme
// colour); once changed the model writes it, and the save names what the
// model did not hold of it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "drawing_fixture.h"
#include "model/drawing.h"
#include "model/sheet.h"
#include "saved_package.h"
#include "testsupport/testing/peer_programs.h"
#include "xlsx/import_xlsx.h"

namespace kept_shapes_test {

using testing::HasSubstr;
using testing::Not;
using xlsx_test::TypedPackage;

// Imports a sheet with one text box, saves it with or without an edit to the shape, and looks for
// pieces of this XML in the written drawing. opened builds and reads the package, and
// saved_drawing finds the drawing part among the saved ones; what a test does between the two
// decides which pieces must survive. The expectations quote this text literally, so a change here
// has to be made there as well. The last test makes the same search in a corpus file and is
// skipped when that is absent.
constexpr const char* kTextBox =
    "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"2\" name=\"TextBox 1\"/>"
    "<xdr:cNvSpPr txBox=\"1\"/></xdr:nvSpPr><xdr:spPr><a:xfrm><a:off x=\"2438400\" y=\"1524000\"/>"
    "<a:ext cx=\"1828800\" cy=\"1143000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
    "<a:gradFill><a:gsLst><a:gs pos=\"0\"><a:srgbClr val=\"DDEBCF\"/></a:gs><a:gs pos=\"100000\">"
    "<a:srgbClr val=\"156B13\"/></a:gs></a:gsLst><a:lin ang=\"5400000\" scaled=\"0\"/></a:gradFill>"
    "<a:ln w=\"9525\" cmpd=\"sng\"><a:solidFill><a:schemeClr val=\"lt1\"><a:shade "
    "val=\"50000\"/></a:schemeClr>"
    "</a:solidFill></a:ln></xdr:spPr><xdr:txBody><a:bodyPr wrap=\"square\" rtlCol=\"0\" anchor=\"t\"/>"
    "<a:lstStyle/><a:p><a:r><a:rPr lang=\"en-US\" sz=\"1100\"/><a:t>This is some text</a:t></a:r></a:p>"
    "</xdr:txBody></xdr:sp>";

package::ImportResult opened() {
  TypedPackage pkg;
  // The drawing element's rId7 has to match the id in the sheet's relationships part below; that
  // link is how the import reaches the shape.
  pkg.set("xl/worksheets/sheet1.xml",
          std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs + "\" xmlns:r=\"" + xlsx_test::kRelNs +
              "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData><drawing r:id=\"rId7\"/>"
              "</worksheet>",
          xlsx_test::kWorksheetType);
  pkg.set("xl/worksheets/_rels/sheet1.xml.rels",
          xlsx_test::rels_of({{"rId7", "drawing", "../drawings/drawing1.xml"}}));
  pkg.set("xl/drawings/drawing1.xml", xlsx_test::drawing_xml(xlsx_test::anchor(4, 8, 7, 14, kTextBox)),
          xlsx_test::kDrawingType);
  // A failed read is recorded here and gives an empty result, so a caller sees the failure before
  // its own checks.
  auto read = xlsx::import_xlsx(pkg.zip());
  EXPECT_TRUE(read.ok());
  return read.ok() ? std::move(read).value() : package::ImportResult{};
}

std::string saved_drawing(const xlsx_test::SavedParts& saved) {
  // The save chooses the drawing's number, so the part is found by prefix and suffix. Relationship
  // parts lie under xl/drawings/_rels/ and do not match the prefix. Without a drawing the result
  // is empty, and the HasSubstr checks on it fail.
  for (size_t i = 0; i < saved.names.size(); ++i)
    if (saved.names[i].starts_with("xl/drawings/drawing") && saved.names[i].ends_with(".xml"))
      return saved.texts[i];
  return {};
}

TEST(KeptShapes, AnUnchangedShapeIsWrittenAsTheFileHadIt) {
  const package::ImportResult r = opened();
  ASSERT_EQ(r.workbook.sheets[0]->shapes.size(), 1u);
  EXPECT_EQ(r.workbook.sheets[0]->shapes[0].text, "This is some text");
  const xlsx_test::SavedParts saved = xlsx_test::save(r.workbook);
  // Nothing was lost, so the save has nothing to report; the changed shape in the next test is the
  // counterpart.
  EXPECT_THAT(saved.notices, testing::IsEmpty());
  const std::string drawing = saved_drawing(saved);
  EXPECT_THAT(drawing, HasSubstr("name=\"TextBox 1\""));
  // The gradient and the shade are details the model does not hold, so finding them shows that the
  // shape was written from the file's own XML.
  EXPECT_THAT(drawing, HasSubstr("<a:gradFill><a:gsLst><a:gs pos=\"0\"><a:srgbClr val=\"DDEBCF\"/>"));
  EXPECT_THAT(drawing, HasSubstr("<a:schemeClr val=\"lt1\"><a:shade val=\"50000\"/></a:schemeClr>"));
}

TEST(KeptShapes, AChangedShapeIsWrittenByTheModelAndTheSaveNamesWhatItLost) {
  package::ImportResult r = opened();
  // Only the text changes, yet the whole shape is then written from the model, and the gradient
  // and the outline colour go with it.
  r.workbook.sheets[0].mut().shapes[0].text = "Changed";
  const xlsx_test::SavedParts saved = xlsx_test::save(r.workbook);
  const std::string drawing = saved_drawing(saved);
  EXPECT_THAT(drawing, HasSubstr("<a:t>Changed</a:t>"));
  // Rules out that the old XML was written beside the new shape.
  EXPECT_THAT(drawing, Not(HasSubstr("This is some text")));
  EXPECT_THAT(
      saved.notices,
      testing::Contains("sheet \"Data\": shape \"TextBox 1\" was changed and saved without what the model "
                        "does not hold of it: a gradient fill, its outline colour"));
}

// The received file of another producer keeps its text box through an edit
// elsewhere and a save.
TEST(KeptShapes, TheReceivedTextBoxKeepsItsFillOutlineAndName) {
  // The VARNELL_CORPUS environment variable, read when the test runs, takes precedence over the
  // folder fixed at build time.
  const std::filesystem::path file =
      (std::getenv("VARNELL_CORPUS") ? std::filesystem::path(std::getenv("VARNELL_CORPUS"))
                                     : std::filesystem::path(VARNELL_CORPUS_DIR)) /
      "xlsxwriter" / "textbox19.xlsx";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "corpus file absent";
  auto read = xlsx::import_xlsx(testsupport::read_file(file));
  ASSERT_TRUE(read.ok());
  const std::string drawing = saved_drawing(xlsx_test::save(read->workbook));
  EXPECT_THAT(drawing, HasSubstr("name=\"TextBox 1\""));
  EXPECT_THAT(drawing, HasSubstr("<a:gradFill>"));
  EXPECT_THAT(drawing, HasSubstr("<a:shade val=\"50000\"/>"));
}

}  // namespace kept_shapes_test
