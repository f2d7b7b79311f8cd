// The package as a whole: its checks, the parts an empty workbook gives,
// relationships and content types, macro projects, and that saving twice
// gives the same bytes.

#include "xlsx/write_xlsx.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "core/shared_text.h"
#include "model/cell_store.h"
#include "model/pivot.h"
#include "package/zip/chunked_deflate.h"
#include "package/zip/zip_reader.h"
#include "package/zip/zip_writer.h"
#include "saved_package.h"
#include "xlsx/save_package.h"
#include "xlsx/worksheet_writer.h"

namespace write_xlsx_test {

using xlsx::PackageKind;
using xlsx_test::save;

// Opens the whole-text expectations in this file, line feed included. They wrap it in std::string
// first because two character pointers cannot be joined with +.
constexpr const char* kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// Ends in a slash so that a bare suffix such as "worksheet" completes a relationship type. Types
// under another base, like core-properties and vbaProject, are spelled out where they are
// expected.
const std::string kRelBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The new model comes with a sheet of its own, which is cleared so that the names given are the
// whole list; an empty list leaves a workbook without sheets. Names go in unchecked, so bad ones
// get as far as the save and are refused there.
model::Workbook workbook_with_sheets(std::initializer_list<const char*> names) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.clear();
  for (const char* n : names) wb.sheets.emplace_back(model::sheet_new(n));
  return wb;
}

// Gives an empty string for an accepted workbook, which lets one table hold both accepted and
// refused cases. A refusal must also be of kind Invalid; that check does not stop the test, so the
// text is still returned and compared.
std::string error_of(const model::Workbook& wb) {
  auto saved = xlsx::write_xlsx_package(wb, PackageKind::Xlsx);
  if (saved.ok()) return "";
  EXPECT_EQ(saved.error().kind, package::XlsxErrorKind::Invalid);
  return saved.error().text;
}

// Compares whole parts rather than fragments, so a change in attribute order, spacing or numbering
// fails here even where the XML would mean the same.
TEST(WriteXlsx, EmptyWorkbookParts) {
  const auto parts = save(model::new_workbook_model());
  // The comparison covers order as well as names. The shared strings part is written even though
  // the workbook holds no text.
  EXPECT_EQ(parts.names, (std::vector<std::string>{
                             "[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "docProps/app.xml",
                             "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml",
                             "xl/styles.xml", "xl/theme/theme1.xml", "xl/sharedStrings.xml"}));
  EXPECT_TRUE(parts.notices.empty());
  // Overrides follow their own order, not that of the archive: the workbook and the document
  // properties come last here but precede the sheet in the package. The .rels parts have no
  // Override, as the Default for their extension covers them.
  EXPECT_EQ(
      parts.text("[Content_Types].xml"),
      std::string(kDecl) +
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" "
          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
          "<Override PartName=\"/xl/styles.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
          "<Override PartName=\"/xl/theme/theme1.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>"
          "<Override PartName=\"/xl/sharedStrings.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
          "<Override PartName=\"/xl/workbook.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
          "<Override PartName=\"/docProps/core.xml\" "
          "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
          "<Override PartName=\"/docProps/app.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
          "</Types>");
  // Targets here count from the package root, hence "xl/workbook.xml". The core-properties type
  // lies under the package namespace, so it cannot be built from kRelBase.
  EXPECT_EQ(
      parts.text("_rels/.rels"),
      std::string(kDecl) +
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"" +
          kRelBase +
          "officeDocument\" Target=\"xl/workbook.xml\"/>"
          "<Relationship Id=\"rId2\" "
          "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
          "Target=\"docProps/core.xml\"/>"
          "<Relationship Id=\"rId3\" Type=\"" +
          kRelBase +
          "extended-properties\" Target=\"docProps/app.xml\"/>"
          "</Relationships>");
  // Targets count from xl/, so they carry no "xl/" prefix. Ids run in sequence over the sheet,
  // styles, theme and shared strings; the sheet's rId1 is what workbook.xml refers to.
  EXPECT_EQ(parts.text("xl/_rels/workbook.xml.rels"),
            std::string(kDecl) +
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"" +
                kRelBase +
                "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                "<Relationship Id=\"rId2\" Type=\"" +
                kRelBase +
                "styles\" Target=\"styles.xml\"/>"
                "<Relationship Id=\"rId3\" Type=\"" +
                kRelBase +
                "theme\" Target=\"theme/theme1.xml\"/>"
                "<Relationship Id=\"rId4\" Type=\"" +
                kRelBase +
                "sharedStrings\" Target=\"sharedStrings.xml\"/>"
                "</Relationships>");
  // The r:id must match the sheet's relationship id above, or the sheet entry would lead to no
  // part. Note the two bases: activeTab counts from 0, sheetId from 1.
  EXPECT_EQ(parts.text("xl/workbook.xml"),
            std::string(kDecl) +
                "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                "<workbookPr/><bookViews><workbookView activeTab=\"0\"/></bookViews>"
                "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                "<calcPr calcId=\"191029\"/></workbook>");
  // An empty table still states both counts as 0 and is closed by a separate end tag, not written
  // as a self-closing element.
  EXPECT_EQ(parts.text("xl/sharedStrings.xml"),
            std::string(kDecl) +
                "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"0\" "
                "uniqueCount=\"0\"></sst>");
  // With no properties set the element has no children, yet its namespaces are still declared.
  EXPECT_EQ(parts.text("docProps/core.xml"),
            std::string(kDecl) +
                "<cp:coreProperties "
                "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"></cp:coreProperties>");
  // Company is left out entirely when the workbook has none, instead of being written as an empty
  // element.
  EXPECT_EQ(
      parts.text("docProps/app.xml"),
      std::string(kDecl) +
          "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
          "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
          "<Application>Varnell</Application></Properties>");
}

// Sets properties that need escaping next to one that does not, and leaves the creation time
// unset.
TEST(WriteXlsx, DocumentPropertiesAreEscapedAndOrdered) {
  model::Workbook wb = model::new_workbook_model();
  wb.props.title = "Q1 <draft>";
  wb.props.author = "A & B";
  wb.props.description = "notes";
  wb.props.company = "Smith & Sons";
  const auto parts = save(wb);
  const std::string core = parts.text("docProps/core.xml");
  // One search checks three things: the escaping, the order title, creator, description, and,
  // through the closing tag, that nothing follows the description.
  EXPECT_NE(core.find("<dc:title>Q1 &lt;draft&gt;</dc:title><dc:creator>A &amp; B</dc:creator>"
                      "<dc:description>notes</dc:description></cp:coreProperties>"),
            std::string::npos)
      << core;
  // An unset creation time stays absent. Filling in the clock here could make two saves of one
  // workbook differ, which SavingTwiceGivesTheSameBytes forbids.
  EXPECT_EQ(core.find("dcterms:created"), std::string::npos);
  EXPECT_NE(parts.text("docProps/app.xml")
                .find("<Application>Varnell</Application><Company>Smith &amp; Sons</Company>"),
            std::string::npos);
}

// Each row pairs a workbook with its exact refusal text. The accepted rows sit right beside the
// limits, so a rule made too strict fails as surely as one made too loose.
TEST(WriteXlsx, RefusedWorkbooks) {
  struct Case {
    model::Workbook wb;
    std::string error;  // empty: accepted
  };
  // Exactly at the limit of 31 and accepted; the later case adds "y" to make 32, which is refused.
  const std::string thirty_one(31, 'x');
  // 31 characters of two bytes each make 62 bytes. The name is accepted, so the length rule counts
  // characters and not bytes.
  std::string multibyte;
  for (int i = 0; i < 31; ++i) multibyte += "\xC3\xA9";  // é
  std::vector<Case> cases;
  cases.push_back({workbook_with_sheets({}), "a workbook needs at least one sheet"});
  // Names that differ only in ASCII case count as the same, and the message quotes the later of
  // the two.
  cases.push_back({workbook_with_sheets({"Data", "data"}),
                   "sheet name \"data\" is used by another sheet; rename the sheet before saving as XLSX"});
  cases.push_back(
      {workbook_with_sheets({"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}), ""});  // non-ASCII case differs
  cases.push_back({workbook_with_sheets({thirty_one.c_str()}), ""});
  cases.push_back({workbook_with_sheets({multibyte.c_str()}), ""});
  // The joined string is a temporary, but it lives to the end of the full expression, so its
  // pointer is still valid while the workbook is built.
  cases.push_back({workbook_with_sheets({(thirty_one + "y").c_str()}),
                   "sheet name \"" + thirty_one +
                       "y\" is longer than 31 characters; rename the sheet before "
                       "saving as XLSX"});
  // The faulty name is on the second sheet, so a check that stopped after the first would accept
  // this workbook.
  cases.push_back(
      {workbook_with_sheets({"ok", ""}), "sheet name \"\" is blank; rename the sheet before saving as XLSX"});
  cases.push_back(
      {workbook_with_sheets({"a[1]"}),
       "sheet name \"a[1]\" contains one of : \\ / ? * [ ]; rename the sheet before saving as XLSX"});
  for (Case& c : cases) EXPECT_EQ(error_of(c.wb), c.error);
}

// The workbook has two faults: a picture on a formula cell in the first sheet and a slash in the
// second sheet's name. A save reports one error, so this fixes which check comes first.
TEST(WriteXlsx, PictureCellWithFormulaIsRefusedBeforeNames) {
  model::Workbook wb = workbook_with_sheets({"S", "bad/name"});
  model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
  model::Formula formula;
  formula.set_text("1+1");
  // The cell and the picture below use the same pair 2, 1, which puts both on one cell. Without
  // that match the save would get past the picture check and report the sheet name.
  model::cell_store_set(s.cells, 2, 1,
                        model::Cell{core::Value::number(2), model::make_formula(std::move(formula)), 0});
  // The picture is left at its defaults, since its presence on the cell is enough for the refusal.
  auto picture = std::make_shared<model::CellPicture>();
  s.cell_pictures.mut()[core::CellRef{2, 1}] = picture;
  EXPECT_EQ(error_of(wb), "a static cell picture cannot also contain a formula");
}

// The kind comes from the extension of the last path component, whatever its letter case. Whatever
// is not recognised falls back to Xlsx instead of failing.
TEST(WriteXlsx, PackageKindForPath) {
  // "dir.xlsm/plan.xltm" shows that a dot in a directory name is ignored, and "report.v2.xltx"
  // that the last dot counts. ".xlsm" has nothing before its dot and so has no extension. The byte
  // 0xFF is not valid UTF-8 and must simply fail to match.
  const std::pair<const char*, PackageKind> cases[] = {
      {"book.xlsx", PackageKind::Xlsx},
      {"/tmp/a/BOOK.XLSM", PackageKind::Xlsm},
      {"report.v2.xltx", PackageKind::Xltx},
      {"dir.xlsm/plan.xltm", PackageKind::Xltm},
      {".xlsm", PackageKind::Xlsx},
      {"name.", PackageKind::Xlsx},
      {"noext", PackageKind::Xlsx},
      {"", PackageKind::Xlsx},
      {"..", PackageKind::Xlsx},
      {"a/", PackageKind::Xlsx},
      {"x.xls\xFFm", PackageKind::Xlsx},
      {"book.xlsb", PackageKind::Xlsx},
  };
  for (const auto& [path, kind] : cases) EXPECT_EQ(xlsx::package_kind_for_path(path), kind) << path;
}

// Saves one workbook as three kinds. The project bytes, their relationship, their content type and
// the workbook's own main type have to agree in each package.
TEST(WriteXlsx, MacroProjectOnlyInMacroEnabledKinds) {
  model::Workbook wb = model::new_workbook_model();
  // The fourth of the five bytes is zero, so code that treated the project as a C string would cut
  // it to three bytes.
  wb.vba_project =
      std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{0xD0, 0xCF, 0x11, 0x00, 0xE0});
  // The length is given because the literal contains a zero byte; without it the string would end
  // after three bytes and the comparison below would fail.
  const std::string project("\xD0\xCF\x11\x00\xE0", 5);

  // A kind without macros drops the project but still saves. The part and its relationship must go
  // together, since a relationship left behind would point at nothing, and the loss is reported in
  // a notice.
  const auto plain = save(wb, xlsx::package_kind_for_path("out.xlsx"));
  EXPECT_EQ(plain.find("xl/vbaProject.bin"), nullptr);
  EXPECT_EQ(plain.text("xl/_rels/workbook.xml.rels").find("vbaProject"), std::string::npos);
  EXPECT_NE(plain.text("[Content_Types].xml").find("spreadsheetml.sheet.main+xml"), std::string::npos);
  EXPECT_EQ(plain.notices, std::vector<std::string>{
                               "macros (VBA project) were not saved: this file type cannot hold macros"});

  const auto macro = save(wb, xlsx::package_kind_for_path("OUT.XLSM"));
  // Stops the test when the part is missing, because the next line dereferences the pointer.
  ASSERT_NE(macro.find("xl/vbaProject.bin"), nullptr);
  EXPECT_EQ(*macro.find("xl/vbaProject.bin"), project);
  EXPECT_TRUE(macro.notices.empty());
  const std::string rels = macro.text("xl/_rels/workbook.xml.rels");
  // The project takes rId5, after the four relationships an empty workbook has, so adding it
  // leaves their ids unchanged.
  EXPECT_NE(
      rels.find("<Relationship Id=\"rId5\" Type=\"http://schemas.microsoft.com/office/2006/relationships/"
                "vbaProject\" Target=\"vbaProject.bin\"/>"),
      std::string::npos)
      << rels;
  const std::string types = macro.text("[Content_Types].xml");
  // The main type has to change with the kind: the same workbook part is declared as macroEnabled
  // here and as a plain sheet in the .xlsx above.
  EXPECT_NE(types.find("<Override PartName=\"/xl/workbook.xml\" "
                       "ContentType=\"application/vnd.ms-excel.sheet.macroEnabled.main+xml\"/>"),
            std::string::npos);
  EXPECT_NE(
      types.find(
          "<Override PartName=\"/xl/vbaProject.bin\" ContentType=\"application/vnd.ms-office.vbaProject\"/>"),
      std::string::npos);

  // A macro-enabled template has a main type of its own, distinct from that of the macro-enabled
  // workbook.
  const auto template_kind = save(wb, PackageKind::Xltm);
  EXPECT_NE(template_kind.text("[Content_Types].xml")
                .find("application/vnd.ms-excel.template.macroEnabled.main+xml"),
            std::string::npos);
}

// The extra part depends on the style table, not on the cells: a checkbox format that is merely
// interned is enough to add the part, its relationship and its content type.
TEST(WriteXlsx, CheckboxFormatInStyleTableAddsFeatureBags) {
  model::Workbook wb = model::new_workbook_model();
  model::Style checkbox = model::style_default();
  checkbox.num_fmt = core::SharedText("checkbox");
  model::intern_style(wb.styles.mut(), checkbox);  // no cell uses it
  const auto parts = save(wb);
  EXPECT_NE(parts.find("xl/featurePropertyBag/featurePropertyBag.xml"), nullptr);
  // The part takes rId3, the id the theme has in a workbook without checkboxes. Relationship ids
  // therefore shift with the features used and must not be taken as fixed.
  EXPECT_NE(
      parts.text("xl/_rels/workbook.xml.rels")
          .find("<Relationship Id=\"rId3\" Type=\"http://schemas.microsoft.com/office/2022/11/relationships/"
                "FeaturePropertyBag\" Target=\"featurePropertyBag/featurePropertyBag.xml\"/>"),
      std::string::npos);
  EXPECT_NE(parts.text("[Content_Types].xml")
                .find("<Override PartName=\"/xl/featurePropertyBag/featurePropertyBag.xml\" "
                      "ContentType=\"application/vnd.ms-excel.featurepropertybag+xml\"/>"),
            std::string::npos);
  // The counterpart: a workbook without the format must not get the part.
  EXPECT_EQ(save(model::new_workbook_model()).find("xl/featurePropertyBag/featurePropertyBag.xml"), nullptr);
}

// Every content type a saved package declares is one the published
// conventions define, whatever features the workbook uses.
TEST(WriteXlsx, DeclaresOnlyPublishedContentTypes) {
  // The list is wider than what this workbook produces, with comments, charts and images among its
  // entries. A writer change that declares a further type fails here until the type is listed.
  const std::set<std::string> published = {
      "application/vnd.openxmlformats-package.relationships+xml",
      "application/xml",
      "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
      "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml",
      "application/vnd.ms-excel.sheet.macroEnabled.main+xml",
      "application/vnd.ms-excel.template.macroEnabled.main+xml",
      "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml",
      "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml",
      "application/vnd.openxmlformats-officedocument.theme+xml",
      "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml",
      "application/vnd.openxmlformats-officedocument.spreadsheetml.sheetMetadata+xml",
      "application/vnd.openxmlformats-package.core-properties+xml",
      "application/vnd.openxmlformats-officedocument.extended-properties+xml",
      "application/vnd.ms-excel.featurepropertybag+xml",
      "application/vnd.ms-excel.person+xml",
      "application/vnd.ms-office.vbaProject",
      "application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml",
      "application/vnd.ms-excel.threadedcomments+xml",
      "application/vnd.openxmlformats-officedocument.vmlDrawing",
      "application/vnd.openxmlformats-officedocument.drawing+xml",
      "application/vnd.openxmlformats-officedocument.drawingml.chart+xml",
      "application/vnd.ms-office.chartex+xml",
      "application/vnd.ms-office.chartstyle+xml",
      "application/vnd.ms-office.chartcolorstyle+xml",
      "application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml",
      "application/vnd.ms-excel.rdrichvalue+xml",
      "application/vnd.ms-excel.rdrichvaluestructure+xml",
      "application/vnd.ms-excel.richvaluerel+xml",
      "image/png",
      "image/jpeg",
      "image/gif",
  };
  // Two sheets, a checkbox style and a macro project bring in content types that an empty workbook
  // does not declare.
  model::Workbook wb = workbook_with_sheets({"One", "Two"});
  model::Style checkbox = model::style_default();
  checkbox.num_fmt = core::SharedText("checkbox");
  model::intern_style(wb.styles.mut(), checkbox);
  wb.vba_project = std::make_shared<const std::vector<uint8_t>>(3, uint8_t(1));
  for (PackageKind kind : {PackageKind::Xlsx, PackageKind::Xlsm, PackageKind::Xltx, PackageKind::Xltm}) {
    // Kept in a named string because the regex iterators below point into it; a temporary would be
    // gone before the loop reads it.
    const std::string types = save(wb, kind).text("[Content_Types].xml");
    // Group 1 captures the value between the quotes. The pattern matches Default and Override
    // elements alike.
    const std::regex content_type("ContentType=\"([^\"]*)\"");
    size_t count = 0;
    for (auto it = std::sregex_iterator(types.begin(), types.end(), content_type);
         it != std::sregex_iterator(); ++it, ++count)
      EXPECT_TRUE(published.count((*it)[1].str())) << (*it)[1].str();
    // Guards against a loop that matched nothing and so checked nothing. An empty workbook
    // declares 9 types; the second sheet makes 10 and the feature bag 11.
    EXPECT_GE(count, 10u);
  }
}

// Fills in a property, a defined name, a number, a text and a print area, so that several parts
// have content which could come out in a different order or form.
TEST(WriteXlsx, SavingTwiceGivesTheSameBytes) {
  model::Workbook wb = workbook_with_sheets({"Data", "Notes"});
  wb.props.title = "T";
  wb.names.mut().push_back({"Rate", std::nullopt, "Data!$A$1", "", false});
  model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
  model::cell_store_set(s.cells, 0, 0, model::Cell{core::Value::number(1.5), nullptr, 0});
  model::cell_store_set(s.cells, 1, 0, model::Cell{core::Value::text("abc"), nullptr, 0});
  s.print.print_area = core::RangeRef{{0, 0}, {9, 3}};
  auto first = xlsx::write_xlsx_package(wb, PackageKind::Xlsx);
  auto second = xlsx::write_xlsx_package(wb, PackageKind::Xlsx);
  // Both results must hold a package before their bytes are read, so a failed save stops the test
  // here.
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first->bytes, second->bytes);
  // A copy of the workbook (shared sheets) writes the same bytes too.
  model::Workbook copy = wb;
  auto third = xlsx::write_xlsx_package(copy, PackageKind::Xlsx);
  ASSERT_TRUE(third.ok());
  EXPECT_EQ(first->bytes, third->bytes);
}

// A sheet large enough to be compressed while it is written is stored as
// the archive writer stores its whole text: the same deflated bytes, the
// same text back, in a package that saves the same twice.
TEST(WriteXlsx, ALargeSheetCompressedAsItIsWrittenIsStoredAsItsWholeText) {
  model::Workbook wb = workbook_with_sheets({"Data", "Notes"});
  model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
  // Gives 180,000 cells of mixed kinds: fractions such as 0.75 in row 3, texts that repeat after
  // 997 rows, and small whole numbers.
  for (uint32_t row = 0; row < 60'000; ++row) {
    model::cell_store_set(s.cells, row, 0, model::Cell{core::Value::number(row * 0.25), nullptr, 0});
    model::cell_store_set(s.cells, row, 1,
                          model::Cell{core::Value::text("t" + std::to_string(row % 997)), nullptr, 0});
    model::cell_store_set(s.cells, row, 2, model::Cell{core::Value::number(row % 7), nullptr, 0});
  }
  xlsx::PackageWriter parts;
  // Writes the sheet on its own to get its full text as the reference. The package writer passed
  // in is needed for the call but is not saved.
  const std::string text = xlsx::write_worksheet(wb, 0, true, parts).xml;
  // Without this the test could pass on a sheet too small to be compressed in pieces, and would
  // then prove nothing about that path.
  ASSERT_GT(text.size(), 3 * package::kDeflateChunkBytes);  // handed over while written
  package::ZipWriter whole;
  // The reference archive has this single entry, which is why it is read back below at index 0.
  ASSERT_TRUE(whole.add_entry("xl/worksheets/sheet1.xml", text).ok());
  const std::string whole_archive = whole.finish().value();
  auto expected = package::ZipReader::open(whole_archive, 10);
  ASSERT_TRUE(expected.ok());

  auto first = xlsx::write_xlsx_package(wb, PackageKind::Xlsx);
  auto second = xlsx::write_xlsx_package(wb, PackageKind::Xlsx);
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first->bytes, second->bytes);
  auto zip = package::ZipReader::open(first->bytes, 10'000);
  ASSERT_TRUE(zip.ok());
  // Counts the matches, because the checks inside the loop would pass unnoticed if the package had
  // no such entry. It also catches an entry written twice.
  size_t found = 0;
  for (size_t i = 0; i < zip->entries().size(); ++i) {
    if (zip->entries()[i].name != "xl/worksheets/sheet1.xml") continue;
    ++found;
    // Compares the deflated bytes without inflating them, so both paths must make the same
    // compression choices, not just give the same text.
    EXPECT_EQ(zip->stored_data(i).value(), expected->stored_data(0).value());
    // The limit is exactly the expected length, so an entry that inflates to more than that is a
    // fault and not a longer match.
    EXPECT_EQ(zip->read(i, text.size()).value(), text);
  }
  EXPECT_EQ(found, 1u);
}

// A pivot table whose source names a sheet the workbook lacks does not fail the save. It is left
// out of the package, and the notice says so.
TEST(WriteXlsx, PivotTablesWhoseSourceDoesNotResolveAreNoticed) {
  model::Workbook wb = workbook_with_sheets({"Report"});
  model::PivotTable pivot = model::pivot_table_default();
  pivot.source = "Missing!A1:B4";
  model::make_sheet_mut(wb.sheets[0]).pivots.push_back(pivot);
  const auto parts = save(wb);
  // Comparing the whole list also proves that the loss is reported once and that nothing else is.
  EXPECT_EQ(parts.notices,
            std::vector<std::string>{
                "sheet \"Report\": PivotTable \"PivotTable1\" was saved as plain cells: its source "
                "\"Missing!A1:B4\" does not name cells of this workbook, or holds more than "
                "10,000,000 cells"});
  // Searching for the bare word covers tables and caches alike. The check after it makes sure
  // workbook.xml does not refer to a cache that was not written.
  for (const std::string& name : parts.names) EXPECT_EQ(name.find("pivot"), std::string::npos) << name;
  EXPECT_EQ(parts.text("xl/workbook.xml").find("pivotCaches"), std::string::npos);
}

}  // namespace write_xlsx_test
