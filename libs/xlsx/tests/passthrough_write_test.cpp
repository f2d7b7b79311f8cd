/*
 * Checks that package content the workbook model does not represent survives a save. The
 * round-trip tests build a source package, import it, save the workbook through write_back() or
 * the public write_xlsx_package(), then read single parts of the result and often import it again.
 * The other tests call the naming, formula, chart sheet and VML helpers directly with hand-made
 * state. Much of the checking is about numbers: relationship ids are given out anew on save, and
 * VML shape ids must stay in blocks that no other drawing uses.
 */
#include "xlsx/passthrough_write.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/comments.h"
#include "model/workbook.h"
#include "package/package.h"
#include "passthrough_fixture.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/passthrough_capture.h"
#include "xlsx/write_xlsx.h"

namespace passthrough_write_test {

using testing::ElementsAre;
using testing::HasSubstr;
using xlsx_test::Rel;
using xlsx_test::rels_of;
using xlsx_test::TypedPackage;

// Written as a full URI, so rels_of() puts it into the relationship unchanged.
const std::string kExtLinkPath =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLinkPath";

model::Comment note(std::string author, std::string text) {
  model::Comment comment;
  comment.author = std::move(author);
  comment.text = std::move(text);
  return comment;
}

package::ImportResult imported(const std::string& zip) {
  // A failed import marks the test as failed but still returns an empty result. Tests that go on
  // to index the sheets therefore assert the sheet count or the record first where an empty result
  // would matter.
  auto r = xlsx::import_xlsx(zip);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().text);
  return r.ok() ? std::move(r).value() : package::ImportResult{};
}

// A source package with custom XML, an external link, a chart sheet between
// two worksheets, a custom UI part and a sheet with a form control.
TypedPackage rich_source() {
  TypedPackage pkg;
  // This replaces the root relationships made by the constructor, so the officeDocument entry has
  // to be listed again beside the custom UI one.
  pkg.parts["_rels/.rels"] =
      rels_of({{"rId1", "officeDocument", "xl/workbook.xml"},
               {"rId2", "http://schemas.microsoft.com/office/2006/relationships/ui/extensibility",
                "customUI/customUI.xml"}});
  pkg.set("customUI/customUI.xml", "<customUI xmlns=\"urn:ui\"/>");
  // The chart sheet stands between the worksheets, so its place among them can be checked after a
  // save. The ids have gaps (rId5, rId7), which makes renumbering visible in the output. The
  // external reference names rId5 from inside the workbook XML, so that text has to follow when
  // the id changes.
  pkg.sheets(
      "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Chart1\" sheetId=\"2\" r:id=\"rId2\"/>"
      "<sheet name=\"More\" sheetId=\"3\" r:id=\"rId3\"/>",
      {{"rId1", "worksheet", "worksheets/sheet1.xml"},
       {"rId2", "chartsheet", "chartsheets/sheet1.xml"},
       {"rId3", "worksheet", "worksheets/sheet2.xml"},
       {"rId5", "externalLink", "externalLinks/externalLink1.xml"},
       {"rId7", "customXml", "../customXml/item1.xml"}},
      "<externalReferences><externalReference r:id=\"rId5\"/></externalReferences>");
  pkg.set("xl/worksheets/sheet2.xml", xlsx_test::empty_worksheet_xml(), xlsx_test::kWorksheetType);
  pkg.set("customXml/item1.xml", "<data>1</data>");
  pkg.set("customXml/_rels/item1.xml.rels", rels_of({{"rId1", "customXmlProps", "itemProps1.xml"}}));
  pkg.set("customXml/itemProps1.xml", "<ds:datastoreItem xmlns:ds=\"urn:ds\"/>", xlsx_test::kItemPropsType);
  pkg.set("xl/externalLinks/externalLink1.xml", "<externalLink><externalBook r:id=\"rId1\"/></externalLink>",
          xlsx_test::kExternalLinkType);
  // The external target is a file outside the package, so no part of that name is added here.
  pkg.set("xl/externalLinks/_rels/externalLink1.xml.rels",
          rels_of({{"rId1", kExtLinkPath, "data/prices.xlsx", true}}));
  pkg.set("xl/chartsheets/sheet1.xml", "<chartsheet><drawing r:id=\"rId1\"/></chartsheet>",
          xlsx_test::kChartsheetType);
  pkg.set("xl/chartsheets/_rels/sheet1.xml.rels", rels_of({{"rId1", "drawing", "../drawings/drawing1.xml"}}));
  pkg.set("xl/drawings/drawing1.xml", "<wsDr/>", xlsx_test::kDrawingType);
  pkg.set("xl/drawings/_rels/drawing1.xml.rels", rels_of({{"rId1", "chart", "../charts/chart1.xml"}}));
  // The formula ties the chart sheet to the worksheet named More; a test that renames More relies
  // on this to have the chart sheet dropped.
  pkg.set("xl/charts/chart1.xml", "<chartSpace><c><f>More!$A$1:$A$3</f></c></chartSpace>",
          xlsx_test::kChartType);
  // The first worksheet has a form control.
  pkg.set(
      "xl/worksheets/sheet1.xml",
      std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs + "\" xmlns:r=\"" + xlsx_test::kRelNs +
          "\"><sheetData/><legacyDrawing r:id=\"rId2\"/><controls><control shapeId=\"1025\" r:id=\"rId3\"/>"
          "</controls></worksheet>",
      xlsx_test::kWorksheetType);
  // The control's relationship is listed before the drawing's although its id is higher. After
  // write_back() the control has rId1 and the drawing rId2, so the control's id must be translated
  // in the kept XML.
  pkg.set("xl/worksheets/_rels/sheet1.xml.rels",
          rels_of({{"rId3", "ctrlProp", "../ctrlProps/ctrlProp1.xml"},
                   {"rId2", "vmlDrawing", "../drawings/vmlDrawing1.vml"}}));
  pkg.set("xl/ctrlProps/ctrlProp1.xml", "<formControlPr objectType=\"CheckBox\"/>", xlsx_test::kCtrlPropType);
  // Shape ids are grouped in blocks of 1,024, and the idmap lists the blocks a drawing uses. Shape
  // 1025 is 1 * 1024 + 1, the first usable id of block 1, which matches data="1" and the shapeId
  // in the worksheet's control.
  pkg.set(
      "xl/drawings/vmlDrawing1.vml",
      "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\">"
      "<o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" data=\"1\"/></o:shapelayout>"
      "<v:shape id=\"_x0000_s1025\" type=\"#_x0000_t201\"><x:ClientData "
      "ObjectType=\"Checkbox\"/></v:shape></xml>");
  return pkg;
}

// What the package writer does with kept content, reduced to the calls it
// makes: the kept workbook level first, then each worksheet, then the root.
struct WrittenPackage {
  std::string zip;
  std::vector<std::string> notices;
};

// The order of the calls decides the ids. Kept workbook relationships are added before any
// worksheet, so for rich_source() the chart sheet gets rId2 and the external link rId3, and the
// two worksheets follow with rId4 and rId5. Each relationship list is turned into XML only after
// its last entry was added.
WrittenPackage write_back(const model::Workbook& wb) {
  xlsx::PackageWriter writer;
  package::add_default_content_type(writer, "rels",
                                    "application/vnd.openxmlformats-package.relationships+xml");
  package::add_default_content_type(writer, "xml", "application/xml");
  package::RelationshipList wb_rels;
  // The result carries what the workbook XML needs later: the chart sheets under their new
  // relationship ids and the external references element. The parts themselves go to the writer.
  xlsx::KeptWorkbookContent kept = xlsx::emit_kept_parts(wb, wb_rels, writer, true);
  std::string sheets;
  uint32_t sheet_id = 1;
  // Chart sheets placed at index i come out just before worksheet i and take their number from the
  // same counter. With rich_source(), Data gets 1, then at i = 1 Chart1 gets 2 and More gets 3.
  for (size_t i = 0; i < wb.sheets.size(); ++i) {
    sheets +=
        xlsx::write_kept_chart_sheet_entries(kept.chart_sheets, i, xlsx::ChartSheetEntries::At, sheet_id);
    // The name is relative to the xl folder, as the workbook's relationship target needs it; "xl/"
    // is put in front when the part itself is added.
    const std::string part = "worksheets/sheet" + std::to_string(i + 1) + ".xml";
    const std::string rid = package::add_relationship(wb_rels, "worksheet", part);
    sheets += "<sheet name=\"" + wb.sheets[i]->name + "\" sheetId=\"" + std::to_string(sheet_id++) +
              "\" r:id=\"" + rid + "\"/>";
    package::RelationshipList sheet_rels;
    // This call has to come before the two below, because the context it returns says which kept
    // parts were written and how old relationship ids map to new ones.
    xlsx::SheetKeptContext context = xlsx::emit_sheet_kept_content(wb, *wb.sheets[i], sheet_rels, writer);
    std::string body = "<sheetData/>";
    // No id comes back when there is no kept drawing to refer to, and the element is then left
    // out. It goes in ahead of the kept fragments because the worksheet schema puts legacyDrawing
    // before picture, oleObjects and controls.
    if (auto id = xlsx::emit_kept_legacy_drawing(context, sheet_rels, writer))
      body += "<legacyDrawing r:id=\"" + *id + "\"/>";
    body += xlsx::kept_sheet_fragments_xml(context);
    xlsx::add_part(writer, "xl/" + part, xlsx_test::kWorksheetType,
                   std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs + "\" xmlns:r=\"" +
                       xlsx_test::kRelNs + "\">" + body + "</worksheet>");
    // A worksheet without relationships gets no relationships part at all.
    if (!sheet_rels.entries.empty())
      xlsx::add_part(writer, "xl/worksheets/_rels/sheet" + std::to_string(i + 1) + ".xml.rels", std::nullopt,
                     package::relationships_xml(sheet_rels));
  }
  // Picks up the chart sheets whose position lies at or past the number of worksheets. The loop
  // never reaches those indexes, so without this call a chart sheet at the end of the workbook
  // would be lost.
  sheets += xlsx::write_kept_chart_sheet_entries(kept.chart_sheets, wb.sheets.size(),
                                                 xlsx::ChartSheetEntries::From, sheet_id);
  package::add_relationship(wb_rels, "styles", "styles.xml");
  xlsx::add_part(writer, "xl/styles.xml", std::nullopt,
                 std::string("<styleSheet xmlns=\"") + xlsx_test::kMainNs + "\"/>");
  xlsx::add_part(writer, "xl/workbook.xml", std::nullopt,
                 xlsx_test::workbook_xml(xlsx::kept_workbook_xml(wb, "fileVersion") + "<sheets>" + sheets +
                                         "</sheets>" + kept.external_references));
  xlsx::add_part(writer, "xl/_rels/workbook.xml.rels", std::nullopt, package::relationships_xml(wb_rels));
  package::RelationshipList root;
  package::add_relationship(root, "officeDocument", "xl/workbook.xml");
  // Kept root relationships join the list after the workbook's own entry and before the list is
  // turned into XML.
  xlsx::emit_kept_root_rels(root, writer);
  xlsx::add_part(writer, "_rels/.rels", std::nullopt, package::relationships_xml(root));
  WrittenPackage out;
  // The notices are copied out first, since the next statement moves the writer away.
  out.notices = writer.notices.texts();
  auto zip = package::write_package(std::move(writer));
  EXPECT_TRUE(zip.ok());
  out.zip = zip.ok() ? std::move(zip).value() : std::string();
  return out;
}

// A part that is missing or cannot be read gives a marker text instead of an empty string, so a
// test can tell it from a part that is there but empty.
std::string part_of(const std::string& zip, const std::string& name) {
  auto opened = package::open_package(zip);
  EXPECT_TRUE(opened.ok());
  auto bytes = package::read_part_bytes(*opened, name, package::kMaxPartBytes);
  return bytes.ok() && bytes->has_value() ? **bytes : std::string("<absent>");
}

// Names come in the order of the record, which the ElementsAre checks then hold fixed as well.
std::vector<std::string> part_names(const xlsx::Passthrough& record) {
  std::vector<std::string> names;
  for (const auto& p : record.parts) names.push_back(p.name);
  return names;
}

// Runs the content through import, write_back() and a second import. Ids and some part names may
// change on the way, but the bytes of the kept parts may not, and the second record must again
// describe the same content.
TEST(PassthroughWrite, KeptContentIsWrittenBackByteForByteAndReadsBackTheSame) {
  TypedPackage source = rich_source();
  auto first = imported(source.zip());
  ASSERT_TRUE(first.workbook.passthrough);
  ASSERT_EQ(first.workbook.sheets.size(), 2u);
  ASSERT_TRUE(first.workbook.sheets[0]->passthrough);

  WrittenPackage written = write_back(first.workbook);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(written.notices.empty()) << written.notices.front();
  // Parts under kept prefixes keep their names and bytes.
  for (const char* name : {"customXml/item1.xml", "customXml/itemProps1.xml",
                           "xl/externalLinks/externalLink1.xml", "xl/ctrlProps/ctrlProp1.xml"}) {
    EXPECT_EQ(part_of(written.zip, name), source.parts[name]) << name;
  }
  // Chart sheet parts are written in their folders under new names.
  EXPECT_EQ(part_of(written.zip, "xl/chartsheets/kept1.xml"), source.parts["xl/chartsheets/sheet1.xml"]);
  // The part moved to another name, so its relative target "../drawings/drawing1.xml" is written
  // as an absolute one. The id stays rId1, because the chart sheet's bytes are unchanged and still
  // name it.
  EXPECT_EQ(part_of(written.zip, "xl/chartsheets/_rels/kept1.xml.rels"),
            rels_of({{"rId1", "drawing", "/xl/drawings/drawing1.xml"}}));
  // The kept relationships come first in the workbook relationships, and the
  // workbook part refers to them by their new ids.
  const std::string wb_xml = part_of(written.zip, "xl/workbook.xml");
  // Old and new ids differ for both worksheets: Data went from rId1 to rId4 and More from rId3 to
  // rId5. Chart1 kept rId2 only because the new numbering happens to give it the same value.
  EXPECT_THAT(wb_xml, HasSubstr("<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId4\"/>"
                                "<sheet name=\"Chart1\" sheetId=\"2\" r:id=\"rId2\"/>"
                                "<sheet name=\"More\" sheetId=\"3\" r:id=\"rId5\"/>"));
  EXPECT_THAT(wb_xml, HasSubstr("<externalReference r:id=\"rId3\"/>"));
  const std::string wb_rels = part_of(written.zip, "xl/_rels/workbook.xml.rels");
  EXPECT_THAT(wb_rels,
              HasSubstr("<Relationship Id=\"rId2\" Type=\"" + package::relationship_type_uri("chartsheet") +
                        "\" Target=\"/xl/chartsheets/kept1.xml\"/>"));
  EXPECT_THAT(wb_rels,
              HasSubstr("<Relationship Id=\"rId3\" Type=\"" + package::relationship_type_uri("externalLink") +
                        "\" Target=\"/xl/externalLinks/externalLink1.xml\"/>"));
  // An external target is not a part name, so it is neither resolved nor made absolute.
  EXPECT_THAT(part_of(written.zip, "xl/externalLinks/_rels/externalLink1.xml.rels"),
              HasSubstr("Target=\"data/prices.xlsx\" TargetMode=\"External\""));
  EXPECT_THAT(part_of(written.zip, "_rels/.rels"), HasSubstr("Target=\"/customUI/customUI.xml\""));
  // The control keeps its drawing and its part under new ids.
  const std::string sheet1 = part_of(written.zip, "xl/worksheets/sheet1.xml");
  // The fragment is cut out of a worksheet whose root element declared the r prefix, so it carries
  // that declaration itself and can stand in any worksheet.
  EXPECT_THAT(sheet1, HasSubstr("<legacyDrawing r:id=\"rId2\"/><controls xmlns:r=\"" +
                                std::string(xlsx_test::kRelNs) +
                                "\"><control shapeId=\"1025\" r:id=\"rId1\"/></controls>"));
  // The number in kept2 comes from a counter shared by the whole save; the chart sheet already
  // took 1.
  EXPECT_THAT(part_of(written.zip, "xl/worksheets/_rels/sheet1.xml.rels"),
              HasSubstr("Target=\"/xl/drawings/kept2.vml\""));

  // Reading the written package keeps the same content again.
  auto second = imported(written.zip);
  ASSERT_TRUE(second.workbook.passthrough);
  EXPECT_EQ(second.workbook.passthrough->chart_sheets.size(), 1u);
  // A position counts the worksheets in front of the chart sheet: Data stands before it, so the
  // value is 1.
  EXPECT_EQ(second.workbook.passthrough->chart_sheets[0].position, 1u);
  // The order is checked too: a part stands ahead of the parts reached through it, such as the
  // chart sheet, its drawing and then the chart. The control and its VML are absent here because
  // they belong to the worksheet's own record.
  EXPECT_THAT(part_names(*second.workbook.passthrough),
              ElementsAre("customUI/customUI.xml", "customXml/item1.xml", "customXml/itemProps1.xml",
                          "xl/chartsheets/kept1.xml", "xl/drawings/drawing1.xml", "xl/charts/chart1.xml",
                          "xl/externalLinks/externalLink1.xml"));
  ASSERT_TRUE(second.workbook.sheets[0]->passthrough);
  // The control refers to its part by the id the written package gave it.
  ASSERT_EQ(second.workbook.sheets[0]->passthrough->xml.size(), 1u);
  EXPECT_THAT(second.workbook.sheets[0]->passthrough->xml[0].text, HasSubstr("r:id=\"rId1\""));
  // The drawing was stored under a new name, yet its content is the same after two imports.
  EXPECT_EQ(*second.workbook.sheets[0]->passthrough->legacy_drawing->bytes,
            *first.workbook.sheets[0]->passthrough->legacy_drawing->bytes);
}

// Goes through the public save call instead of write_back(), with content kept at workbook level
// only.
TEST(PassthroughWrite, TheSaveEntryWritesKeptWorkbookContentBack) {
  TypedPackage source = rich_source();
  // An empty first worksheet without relationships leaves its control and VML drawing with nothing
  // that refers to them, so this test does not depend on how sheet content is kept. The content
  // type set by rich_source() still holds.
  source.set("xl/worksheets/sheet1.xml", xlsx_test::empty_worksheet_xml());
  source.parts.erase("xl/worksheets/_rels/sheet1.xml.rels");
  auto first = imported(source.zip());
  // The model counts only worksheets, so 1 means More. In the file the tabs are Data 0, Chart1 1
  // and More 2, which is why activeTab has to come out as 2 below.
  first.workbook.active_sheet = 1;
  auto saved = xlsx::write_xlsx_package(first.workbook, xlsx::PackageKind::Xlsx);
  ASSERT_TRUE(saved.ok());
  EXPECT_TRUE(saved->notices.empty()) << saved->notices.front();
  for (const char* name : {"customXml/item1.xml", "customXml/itemProps1.xml",
                           "xl/externalLinks/externalLink1.xml", "customUI/customUI.xml"}) {
    EXPECT_EQ(part_of(saved->bytes, name), source.parts[name]) << name;
  }
  const std::string wb_xml = part_of(saved->bytes, "xl/workbook.xml");
  EXPECT_THAT(wb_xml, HasSubstr("<sheet name=\"Chart1\" sheetId=\"2\" r:id=\"rId2\"/>"));
  EXPECT_THAT(wb_xml, HasSubstr("activeTab=\"2\""));
  auto second = imported(saved->bytes);
  ASSERT_TRUE(second.workbook.passthrough);
  EXPECT_THAT(part_names(*second.workbook.passthrough),
              ElementsAre("customUI/customUI.xml", "customXml/item1.xml", "customXml/itemProps1.xml",
                          "xl/chartsheets/kept1.xml", "xl/drawings/drawing1.xml", "xl/charts/chart1.xml",
                          "xl/externalLinks/externalLink1.xml"));
  // The values are the name, the relationship id in the written package, the position after one
  // worksheet, and the state, where 0 is a plainly visible sheet.
  EXPECT_THAT(second.workbook.passthrough->chart_sheets,
              ElementsAre(xlsx::KeptChartSheet{"Chart1", "rId2", 1, 0}));
  // This notice comes from importing the saved package; the save itself gave none.
  EXPECT_THAT(second.notices,
              ElementsAre("links to external workbooks were kept; they are not followed or refreshed"));
}

// A worksheet refers to a single legacy drawing, so a note added to a sheet with controls has to
// share the kept one. The run without a note shows that the drawing is otherwise left alone.
TEST(PassthroughWrite, SavedSheetsKeepTheirControlsAndMergeNotesIntoTheirDrawing) {
  for (bool with_note : {false, true}) {
    auto first = imported(rich_source().zip());
    if (with_note) model::make_sheet_mut(first.workbook.sheets[0]).comments[{4, 1}] = note("Ann", "hi");
    auto saved = xlsx::write_xlsx_package(first.workbook, xlsx::PackageKind::Xlsx);
    ASSERT_TRUE(saved.ok());
    EXPECT_TRUE(saved->notices.empty()) << saved->notices.front();
    EXPECT_EQ(part_of(saved->bytes, "xl/ctrlProps/ctrlProp1.xml"),
              "<formControlPr objectType=\"CheckBox\"/>");
    auto second = imported(saved->bytes);
    const auto& record = second.workbook.sheets[0]->passthrough;
    ASSERT_TRUE(record) << with_note;
    ASSERT_EQ(record->xml.size(), 1u);
    EXPECT_EQ(record->xml[0].name, "controls");
    ASSERT_TRUE(record->legacy_drawing);
    // The control shape comes back without the note, which the model holds.
    const std::string& drawing = *record->legacy_drawing->bytes;
    EXPECT_THAT(drawing, HasSubstr("<v:shape id=\"_x0000_s1025\" type=\"#_x0000_t201\">"));
    // If the note's shape stayed in the kept drawing, the next save would write it a second time,
    // once from the record and once from the model's comment.
    EXPECT_EQ(drawing.find("ObjectType=\"Note\""), std::string::npos);
    if (!with_note) {
      // An exact match is asked for only without a note, since merging a note changes the drawing
      // on the way out.
      EXPECT_EQ(drawing, *first.workbook.sheets[0]->passthrough->legacy_drawing->bytes);
    }
    EXPECT_EQ(second.workbook.sheets[0]->comments.size(), with_note ? 1u : 0u);
    if (with_note) {
      const std::string vml = part_of(saved->bytes, "xl/drawings/vmlDrawing1.vml");
      // The control stays in block 1 and the note goes to block 2, whose first usable id is 2 *
      // 1024 + 1 = 2049. The worksheet's control names shape 1025, so that shape must not be
      // renumbered.
      EXPECT_THAT(vml, HasSubstr("data=\"1,2\""));
      EXPECT_THAT(vml, HasSubstr("<v:shape id=\"_x0000_s1025\" type=\"#_x0000_t201\">"));
      EXPECT_THAT(vml, HasSubstr("<v:shape id=\"_x0000_s2049\" type=\"#_x0000_t202\""));
    }
  }
}

// Each case renames one worksheet so that the kept chart sheet no longer fits. The save then
// leaves out just the chart sheet, with exactly one notice that gives the reason.
TEST(PassthroughWrite, ChartSheetThatCannotBeWrittenIsLeftOutWithANotice) {
  struct Case {
    std::string rename_from, rename_to, notice;
  } cases[] = {
      {"Data", "CHART1", "chart sheet \"Chart1\" was dropped on save: a sheet of that name exists"},
      {"More", "Other",
       "chart sheet \"Chart1\" was dropped on save: its chart refers to the missing sheet \"More\""},
  };
  // Every case imports afresh, so a rename does not carry over into the next one.
  for (const Case& c : cases) {
    auto r = imported(rich_source().zip());
    for (auto& slot : r.workbook.sheets) {
      if (slot->name == c.rename_from) model::make_sheet_mut(slot).name = c.rename_to;
    }
    WrittenPackage written = write_back(r.workbook);
    EXPECT_THAT(written.notices, ElementsAre(c.notice));
    EXPECT_EQ(part_of(written.zip, "xl/chartsheets/kept1.xml"), "<absent>");
    // No sheet entry may remain for the dropped chart sheet, as it would name a relationship to a
    // part that was not written.
    EXPECT_THAT(part_of(written.zip, "xl/workbook.xml"), testing::Not(HasSubstr("Chart1")));
    // The other kept content is still there.
    EXPECT_EQ(part_of(written.zip, "customXml/item1.xml"), "<data>1</data>");
  }
}

// One state serves all the calls, so their order matters. The counter moves only when a new name
// has to be made: kept1, then Item1_2, kept3 and kept4, and last IMAGE1_5. Names that were free do
// not use up a number.
TEST(PassthroughWrite, KeptNamesNeverClash) {
  xlsx::KeptWriteState state;
  EXPECT_EQ(xlsx::unique_kept_part_name("customXml/item1.xml", state), "customXml/item1.xml");
  EXPECT_EQ(xlsx::unique_kept_part_name("xl/chartsheets/sheet1.xml", state), "xl/chartsheets/kept1.xml");
  // Part names are compared without regard to case, so this clashes with the first one. The new
  // name keeps the caller's spelling and gets the number ahead of the extension.
  EXPECT_EQ(xlsx::unique_kept_part_name("CUSTOMXML/Item1.xml", state), "CUSTOMXML/Item1_2.xml");
  EXPECT_EQ(xlsx::unique_kept_part_name("xl/drawings/vmlDrawing1.vml", state), "xl/drawings/kept3.vml");
  // A name without a folder gets its new name at the top level and keeps its extension.
  EXPECT_EQ(xlsx::unique_kept_part_name("top.bin", state), "kept4.bin");
  // Drawings, charts and pictures keep their names while they are free.
  EXPECT_EQ(xlsx::unique_kept_part_name("xl/media/image1.png", state), "xl/media/image1.png");
  EXPECT_EQ(xlsx::unique_kept_part_name("XL/media/IMAGE1.png", state), "XL/media/IMAGE1_5.png");
}

// These names decide whether a chart sheet still has the sheets its charts refer to. A doubled
// apostrophe in a quoted name stands for one. A reference with a workbook index in brackets is
// outside this workbook and gives no name, and neither does a quote that is never closed.
TEST(PassthroughWrite, FormulaSheetNames) {
  struct Case {
    std::string formula;
    std::vector<std::string> names;
  } cases[] = {
      {"Data!$A$1:$A$3", {"Data"}},
      {"'My ''Q'' data'!$B$2", {"My 'Q' data"}},
      {"SUM(One!A1,Two!B2)", {"One", "Two"}},
      {"[1]Prices!$A$1", {}},
      {"'[2]Other book'!A1", {}},
      {"'never closed!A1", {}},
      {"A1+B2", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(xlsx::formula_sheet_names(c.formula), c.names) << c.formula;
}

// At takes only the chart sheets of exactly that position, From also the ones behind it: C9 at
// position 9 is written by From with 2, as in a workbook that now has two worksheets.
TEST(PassthroughWrite, ChartSheetEntriesTakeTheirPlace) {
  std::vector<xlsx::KeptChartSheet> chart_sheets = {{"C0", "rId1", 0, 0}, {"C9", "rId2", 9, 2}};
  uint32_t id = 1;
  EXPECT_EQ(xlsx::write_kept_chart_sheet_entries(chart_sheets, 0, xlsx::ChartSheetEntries::At, id),
            "<sheet name=\"C0\" sheetId=\"1\" r:id=\"rId1\"/>");
  // The id is passed by reference and moves on by one for the entry written, so the next sheet
  // continues at 2.
  EXPECT_EQ(id, 2u);
  // A state of 2 is written as veryHidden, while the state 0 of C0 above gives no attribute.
  EXPECT_EQ(xlsx::write_kept_chart_sheet_entries(chart_sheets, 2, xlsx::ChartSheetEntries::From, id),
            "<sheet name=\"C9\" sheetId=\"2\" state=\"veryHidden\" r:id=\"rId2\"/>");
}

// ---- Note shapes merged into a kept drawing ----

const std::string kKeptVml =
    "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\"><o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" "
    "data=\"1\"/></o:shapelayout><v:shapetype id=\"_x0000_t201\"/>"
    "<v:shape id=\"_x0000_s1025\" o:spid=\"_x0000_s1025\"/><v:shape id=\"_x0000_s1027\"/></xml>";

// Stands in for the VML made for a sheet's notes. The shape ids count up from 1025 whatever the
// block says, so with block 5 the idmap lists 5 while the first shape is still 1025;
// write_notes_vml has to give the final ids.
std::string generated_notes(size_t count, int block = 1) {
  std::string out = "<xml><o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" data=\"" +
                    std::to_string(block) +
                    "\"/></o:shapelayout>"
                    "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\"><v:path/></v:shapetype>";
  for (size_t k = 0; k < count; ++k)
    out += "<v:shape id=\"_x0000_s" + std::to_string(1025 + k) +
           "\" type=\"#_x0000_t202\"><x:ClientData "
           "ObjectType=\"Note\"/></v:shape>";
  return out + "</xml>";
}

// Makes a context as if the sheet had a kept drawing with one picture relationship. The names map
// leads from a kept part's old name to the one it was written under, and here the picture kept its
// name.
xlsx::SheetKeptContext context_with_drawing(const std::string& vml) {
  auto record = std::make_shared<xlsx::Passthrough>();
  record->legacy_drawing = xlsx::KeptPart{"xl/drawings/vmlDrawing1.vml",
                                          std::string(xlsx::kVmlDrawingContentType),
                                          {{"rId1", "urn:image", "xl/media/image1.png", false}},
                                          std::make_shared<const std::string>(vml),
                                          nullptr,
                                          {}};
  xlsx::SheetKeptContext context;
  context.record = record;
  context.names["xl/media/image1.png"] = "xl/media/image1.png";
  return context;
}

// The kept shapes stay as they are, even though id 1026 is free between them. The new shapes start
// in block 2 at 2049 and 2050, the idmap grows from "1" to "1,2", and the notes go in just before
// the closing tag.
TEST(PassthroughWrite, NoteShapesJoinTheKeptDrawingInTheNextFreeBlock) {
  xlsx::SheetKeptContext context = context_with_drawing(kKeptVml);
  xlsx::PackageWriter writer;
  const std::string merged =
      xlsx::write_notes_vml(context, generated_notes(2), "xl/drawings/vmlDrawing3.vml", writer);
  EXPECT_EQ(
      merged,
      "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\"><o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" "
      "data=\"1,2\"/></o:shapelayout><v:shapetype id=\"_x0000_t201\"/>"
      "<v:shape id=\"_x0000_s1025\" o:spid=\"_x0000_s1025\"/><v:shape id=\"_x0000_s1027\"/>"
      "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\"><v:path/></v:shapetype>"
      "<v:shape id=\"_x0000_s2049\" type=\"#_x0000_t202\"><x:ClientData ObjectType=\"Note\"/></v:shape>"
      "<v:shape id=\"_x0000_s2050\" type=\"#_x0000_t202\"><x:ClientData "
      "ObjectType=\"Note\"/></v:shape></xml>");
  // The merged drawing takes over the kept drawing's relationships.
  ASSERT_EQ(writer.parts.size(), 1u);
  // The relationships part is named after the merged drawing, not the kept one, because the
  // relationships of a part are looked up under that part's name.
  EXPECT_EQ(writer.parts[0].first, "xl/drawings/_rels/vmlDrawing3.vml.rels");
  EXPECT_THAT(writer.parts[0].second, HasSubstr("Target=\"/xl/media/image1.png\""));

  // A kept drawing that defines the note shape type does not get it twice.
  xlsx::SheetKeptContext typed = context_with_drawing(
      "<xml><o:idmap data=\"1\"/><v:shapetype id=\"_x0000_t202\"/><v:shape id=\"_x0000_s1025\"/></xml>");
  const std::string once = xlsx::write_notes_vml(typed, generated_notes(1), "x.vml", writer);
  // Only the generated definition has a coordsize, so finding none shows that the second
  // definition was left out.
  EXPECT_EQ(once.find("<v:shapetype id=\"_x0000_t202\" coordsize"), std::string::npos);
}

// A block offers 1,023 ids, since its first number is skipped. Of 2,100 notes, 2,046 fill blocks 2
// and 3, and the remaining 54 end in block 4 at 4 * 1024 + 54 = 4150.
TEST(PassthroughWrite, ManyNotesClaimEveryBlockTheirIdsUse) {
  xlsx::SheetKeptContext context = context_with_drawing(kKeptVml);
  xlsx::PackageWriter writer;
  const std::string merged =
      xlsx::write_notes_vml(context, generated_notes(2100), "xl/drawings/vmlDrawing1.vml", writer);
  // 1,023 notes to a block: blocks 2, 3 and 4, each listed in the idmap and
  // reserved so that the next drawing of the package starts above them.
  EXPECT_THAT(merged, HasSubstr("data=\"1,2,3,4\""));
  EXPECT_THAT(merged, HasSubstr("id=\"_x0000_s3071\""));  // note 1,023
  // 3072 is 3 * 1024, the number skipped at the start of block 3; the count goes from 3071
  // straight to 3073.
  EXPECT_EQ(merged.find("id=\"_x0000_s3072\""), std::string::npos);
  EXPECT_THAT(merged, HasSubstr("id=\"_x0000_s3073\""));  // note 1,024
  EXPECT_THAT(merged, HasSubstr("id=\"_x0000_s4150\""));  // note 2,100
  // The reserved count is the highest block in use, not the number of blocks these notes took.
  EXPECT_EQ(writer.vml_block_count, 4u);
}

// Block 2 would be free inside this drawing, but the package has already reserved up to 5 and the
// generated notes ask for block 5. The note therefore gets 5 * 1024 + 1 = 5121, and the
// reservation does not rise further.
TEST(PassthroughWrite, NotesKeepTheBlockThePackageReservedWhenItIsHigher) {
  xlsx::SheetKeptContext context = context_with_drawing(kKeptVml);
  xlsx::PackageWriter writer;
  writer.vml_block_count = 5;
  const std::string merged = xlsx::write_notes_vml(context, generated_notes(1, 5), "v.vml", writer);
  EXPECT_THAT(merged, HasSubstr("data=\"1,5\""));
  EXPECT_THAT(merged, HasSubstr("id=\"_x0000_s5121\""));
  EXPECT_EQ(writer.vml_block_count, 5u);
}

TEST(PassthroughWrite, DamagedKeptDrawingKeepsTheNotesAndSaysWhatWasLost) {
  // The closing tag is missing, so there is no place to insert the notes.
  xlsx::SheetKeptContext context = context_with_drawing("<xml><v:shape id=\"_x0000_s1025\"/>");
  context.sheet_name = "Data";
  xlsx::PackageWriter writer;
  context.notices = &writer.notices;
  // The generated notes come back unchanged, still with shape 1025, as no kept shape shares the
  // drawing with them any more.
  EXPECT_EQ(xlsx::write_notes_vml(context, generated_notes(1), "v.vml", writer), generated_notes(1));
  EXPECT_THAT(writer.notices.texts(),
              ElementsAre("sheet \"Data\": controls and embedded objects were dropped on save: "
                          "the kept VML drawing has no end"));
}

TEST(PassthroughWrite, KeptSheetElementsComeOutInOrderWithNewIds) {
  auto record = std::make_shared<xlsx::Passthrough>();
  const std::string r = std::string(" xmlns:r=\"") + xlsx_test::kRelNs + "\"";
  // The record is out of order on purpose: the worksheet schema wants picture, then oleObjects,
  // then controls. The pageSetup entry is not XML but a bare relationship id, which is read
  // through kept_page_setup_rel_id and stays out of the fragments.
  record->xml = {{"controls", "<controls" + r + "><control r:id=\"rId3\"/></controls>"},
                 {"pageSetup", "rId9"},
                 {"oleObjects", "<oleObjects" + r + "><oleObject r:id=\"rId4\"/></oleObjects>"},
                 {"picture", "<picture" + r + " r:id=\"rId5\"/>"}};
  xlsx::SheetKeptContext context;
  context.record = record;
  context.sheet_name = "S";
  package::NoticeList notices;
  context.notices = &notices;
  // Maps old ids to new ones. rId3 is both an old id and a new one, so each id may be replaced
  // only once: the picture goes from rId5 to rId3 and must not then become rId1. rId4 has no
  // entry, so the oleObjects element that names it is dropped with a notice.
  context.ids = {{"rId3", "rId1"}, {"rId9", "rId2"}, {"rId5", "rId3"}};
  EXPECT_EQ(xlsx::kept_sheet_fragments_xml(context),
            "<picture" + r + " r:id=\"rId3\"/><controls" + r + "><control r:id=\"rId1\"/></controls>");
  EXPECT_THAT(notices.texts(),
              ElementsAre("sheet \"S\": oleObjects were dropped on save: a part they use was not written"));
  EXPECT_EQ(xlsx::kept_page_setup_rel_id(context), std::optional<std::string>("rId2"));
}

}  // namespace passthrough_write_test

namespace passthrough_write_test {

// Two sheets whose pageSetup names one printer settings part; the reader keeps
// the part once, with the first sheet.
TypedPackage shared_printer_settings_source() {
  TypedPackage pkg;
  pkg.sheets(
      "<sheet name=\"One\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Two\" sheetId=\"2\" r:id=\"rId2\"/>",
      {{"rId1", "worksheet", "worksheets/sheet1.xml"}, {"rId2", "worksheet", "worksheets/sheet2.xml"}});
  // Both worksheets use the same XML, with rId1 leading to the same part through their own
  // relationships.
  const std::string sheet = std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs + "\" xmlns:r=\"" +
                            xlsx_test::kRelNs + "\"><sheetData/><pageSetup r:id=\"rId1\"/></worksheet>";
  for (const char* n : {"1", "2"}) {
    pkg.set(std::string("xl/worksheets/sheet") + n + ".xml", sheet, xlsx_test::kWorksheetType);
    pkg.set(std::string("xl/worksheets/_rels/sheet") + n + ".xml.rels",
            rels_of({{"rId1", "printerSettings", "../printerSettings/printerSettings1.bin"}}));
  }
  // The length is given because the third byte is zero; without it the string would end after two
  // bytes.
  pkg.set("xl/printerSettings/printerSettings1.bin", std::string("\x01\x02\x00\x03", 4),
          xlsx_test::kPrinterType);
  return pkg;
}

TEST(PassthroughWrite, ASharedKeptPartReachesEverySheetWhateverTheirOrder) {
  for (bool swapped : {false, true}) {
    auto first = imported(shared_printer_settings_source().zip());
    ASSERT_EQ(first.workbook.sheets.size(), 2u);
    // With the sheets swapped, the one that holds the part's record is written second, while the
    // sheet written first only refers to it. Its relationship must still lead to the written part.
    if (swapped) std::swap(first.workbook.sheets[0], first.workbook.sheets[1]);
    auto saved = xlsx::write_xlsx_package(first.workbook, xlsx::PackageKind::Xlsx);
    ASSERT_TRUE(saved.ok());
    EXPECT_TRUE(saved->notices.empty()) << saved->notices.front();
    for (const char* n : {"1", "2"}) {
      const std::string rels =
          part_of(saved->bytes, std::string("xl/worksheets/_rels/sheet") + n + ".xml.rels");
      EXPECT_THAT(rels, HasSubstr("Target=\"/xl/printerSettings/printerSettings1.bin\"")) << swapped << n;
    }
    // Checks that the bytes survive whole, including the zero in the middle.
    EXPECT_EQ(part_of(saved->bytes, "xl/printerSettings/printerSettings1.bin"),
              std::string("\x01\x02\x00\x03", 4));
    auto second = imported(saved->bytes);
    ASSERT_EQ(second.workbook.sheets.size(), 2u);
    // After reading back, each sheet again has its own relationship to the one shared part.
    for (const auto& sheet : second.workbook.sheets) {
      ASSERT_TRUE(sheet->passthrough) << sheet->name;
      ASSERT_EQ(sheet->passthrough->rels.size(), 1u) << sheet->name;
      EXPECT_EQ(sheet->passthrough->rels[0].target, "xl/printerSettings/printerSettings1.bin");
    }
  }
}

}  // namespace passthrough_write_test

namespace passthrough_write_test {

std::string idmap_of(const std::string& vml) {
  // If there is no idmap, the inner find gives npos, and a search that starts there finds nothing,
  // so the marker is returned.
  const size_t at = vml.find("data=\"", vml.find("<o:idmap"));
  if (at == std::string::npos) return "<none>";
  // Skips the six characters up to and including the opening quote. For data="1,2" at position 0
  // the closing quote is at 9, and 9 - 0 - 6 leaves the three characters 1,2.
  return vml.substr(at + 6, vml.find('"', at + 6) - at - 6);
}

// Each pass saves what the one before had written and read back. If every save took a further
// block for the notes, the second would already list a third one.
TEST(PassthroughWrite, RepeatedSavesOfNotesBesideControlsKeepTheIdmapAsItWas) {
  auto opened = imported(rich_source().zip());
  model::make_sheet_mut(opened.workbook.sheets[0]).comments[{4, 1}] = note("Ann", "hi");
  for (int save = 1; save <= 3; ++save) {
    auto saved = xlsx::write_xlsx_package(opened.workbook, xlsx::PackageKind::Xlsx);
    ASSERT_TRUE(saved.ok());
    const std::string vml = part_of(saved->bytes, "xl/drawings/vmlDrawing1.vml");
    EXPECT_EQ(idmap_of(vml), "1,2") << "save " << save;
    EXPECT_THAT(vml, HasSubstr("<v:shape id=\"_x0000_s1025\""));
    EXPECT_THAT(vml, HasSubstr("<v:shape id=\"_x0000_s2049\""));
    // The next pass starts from the saved bytes, so a change that adds up from save to save would
    // show.
    opened = imported(saved->bytes);
    ASSERT_EQ(opened.workbook.sheets[0]->comments.size(), 1u);
  }
}

// Notes on one sheet take no shape-id block that a kept drawing of another
// sheet uses: the kept control shapes keep their ids, which the sheet's
// controls name.
TEST(PassthroughWrite, NotesOfOneSheetKeepClearOfAnotherSheetsKeptShapes) {
  // The first sheet keeps its control drawing in block 1, and the note goes to the second sheet,
  // which has no kept drawing.
  auto opened = imported(rich_source().zip());
  ASSERT_EQ(opened.workbook.sheets.size(), 2u);
  model::make_sheet_mut(opened.workbook.sheets[1]).comments[{0, 0}] = note("Ann", "note");
  auto saved = xlsx::write_xlsx_package(opened.workbook, xlsx::PackageKind::Xlsx);
  ASSERT_TRUE(saved.ok());
  EXPECT_TRUE(saved->notices.empty()) << saved->notices.front();
  const std::string notes = part_of(saved->bytes, "xl/drawings/vmlDrawing1.vml");
  // The notes have a drawing of their own, so its idmap lists block 2 alone. Block 1 is left to
  // the other sheet although this drawing holds none of its shapes.
  EXPECT_EQ(idmap_of(notes), "2");
  EXPECT_THAT(notes, HasSubstr("<v:shape id=\"_x0000_s2049\""));
  EXPECT_EQ(notes.find("_x0000_s1025"), std::string::npos);
  auto back = imported(saved->bytes);
  ASSERT_TRUE(back.workbook.sheets[0]->passthrough);
  ASSERT_TRUE(back.workbook.sheets[0]->passthrough->legacy_drawing);
  EXPECT_THAT(*back.workbook.sheets[0]->passthrough->legacy_drawing->bytes, HasSubstr("_x0000_s1025"));
  EXPECT_EQ(back.workbook.sheets[1]->comments.size(), 1u);
}

// The search looks for a run of count blocks that starts at from or later and meets no block of
// another drawing. Blocks of the caller's own drawing do not stand in the way.
TEST(PassthroughWrite, FreeVmlBlocksSkipOtherDrawingsOnly) {
  xlsx::PackageWriter writer;
  xlsx::Passthrough a, b;
  // The records are empty because only their addresses matter: they tell which drawing holds which
  // blocks. Here a has 1 and 2, and b has 4.
  writer.kept.vml_blocks = {{&a, {1, 2}}, {&b, {4}}};
  struct Case {
    const xlsx::Passthrough* own;
    uint64_t from, count, expected;
  } cases[] = {
      {nullptr, 1, 1, 3}, {nullptr, 3, 1, 3}, {nullptr, 3, 2, 5},
      {&a, 1, 1, 1},      {&b, 3, 2, 3},      {nullptr, 7, 3, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(xlsx::first_free_vml_block(writer, c.own, c.from, c.count), c.expected)
        << c.from << "+" << c.count;
}

}  // namespace passthrough_write_test

namespace passthrough_write_test {

// Every "_x0000_s" shape id of the package's VML parts.
std::vector<std::string> vml_shape_ids(const std::string& zip) {
  std::vector<std::string> ids;
  auto opened = package::open_package(zip);
  EXPECT_TRUE(opened.ok());
  if (!opened.ok()) return ids;
  for (const auto& entry : opened->entries()) {
    if (!entry.name.ends_with(".vml")) continue;
    const std::string vml = part_of(zip, entry.name);
    // The prefix ends in "_s", which leaves out shape types, whose ids go on with "_t". Each
    // search starts one character further on, so the same match is not found twice.
    for (size_t at = vml.find("id=\"_x0000_s"); at != std::string::npos;
         at = vml.find("id=\"_x0000_s", at + 1))
      ids.push_back(vml.substr(at + 4, vml.find('"', at + 4) - at - 4));
  }
  // Sorting makes lists from different saves comparable and puts equal ids next to each other,
  // which the duplicate check relies on.
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Notes on one sheet beside another sheet's kept controls, saved again and
// again: the control keeps its shape, the notes stay clear of its block, and
// no save adds or loses a shape.
TEST(PassthroughWrite, NotesBesideAnotherSheetsControlsSurviveRepeatedSaves) {
  // The second run also adds a note to the sheet with the control, so one package holds both a
  // merged drawing and a separate notes drawing.
  for (bool notes_beside_controls : {false, true}) {
    auto opened = imported(rich_source().zip());
    ASSERT_EQ(opened.workbook.sheets.size(), 2u);
    model::make_sheet_mut(opened.workbook.sheets[1]).comments[{0, 0}] = note("Ann", "note");
    if (notes_beside_controls)
      model::make_sheet_mut(opened.workbook.sheets[0]).comments[{4, 1}] = note("Bo", "hi");
    std::vector<std::string> first_ids;
    for (int save = 1; save <= 3; ++save) {
      auto saved = xlsx::write_xlsx_package(opened.workbook, xlsx::PackageKind::Xlsx);
      ASSERT_TRUE(saved.ok());
      EXPECT_TRUE(saved->notices.empty()) << saved->notices.front();
      const std::vector<std::string> ids = vml_shape_ids(saved->bytes);
      // The ids come from all drawings together, so a repeat within one drawing and a clash
      // between two sheets both show up here.
      EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "save " << save;
      EXPECT_EQ(std::count(ids.begin(), ids.end(), "_x0000_s1025"), 1) << "save " << save;
      // The first save sets the ids that the later ones must repeat exactly.
      if (save == 1) first_ids = ids;
      EXPECT_EQ(ids, first_ids) << "save " << save;
      opened = imported(saved->bytes);
      ASSERT_EQ(opened.workbook.sheets.size(), 2u);
      ASSERT_TRUE(opened.workbook.sheets[0]->passthrough &&
                  opened.workbook.sheets[0]->passthrough->legacy_drawing);
      EXPECT_THAT(*opened.workbook.sheets[0]->passthrough->legacy_drawing->bytes, HasSubstr("_x0000_s1025"));
      // Compared only when the control's sheet has no note, because a merged note adds its block
      // to that drawing's idmap. The expected value comes from a fresh import of the source.
      if (!notes_beside_controls) {
        EXPECT_EQ(
            idmap_of(*opened.workbook.sheets[0]->passthrough->legacy_drawing->bytes),
            idmap_of(*imported(rich_source().zip()).workbook.sheets[0]->passthrough->legacy_drawing->bytes));
      }
      ASSERT_EQ(opened.workbook.sheets[1]->comments.size(), 1u) << "save " << save;
      EXPECT_EQ(opened.workbook.sheets[0]->comments.size(), notes_beside_controls ? 1u : 0u);
      // One control shape plus one or two notes.
      EXPECT_EQ(ids.size(), notes_beside_controls ? 3u : 2u);
    }
  }
}

}  // namespace passthrough_write_test
