/*
 * Checks which content outside the model an import keeps for saving, and which notices it gives
 * about the rest. Most tests build a small package, import it through imported() and look at the
 * passthrough record of the workbook or of its sheet together with the notices. Others open the
 * package themselves and call the capture functions directly, so that they can look at the content
 * types or change budgets and limits between the steps. The content types are read first, since
 * they carry the budgets that keeping parts uses up. Several tests save again and look into the
 * written parts.
 */
#include "xlsx/passthrough_capture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/sheet.h"
#include "package/package.h"
#include "package/xml/xml_reader.h"
#include "passthrough_fixture.h"
#include "saved_package.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/passthrough.h"
#include "xlsx/write_xlsx.h"

namespace passthrough_capture_test {

using testing::ElementsAre;
using testing::HasSubstr;
using xlsx_test::Rel;
using xlsx_test::rels_of;
using xlsx_test::TypedPackage;

// Compared byte for byte with what was kept, so parsing and writing it anew with any difference
// would show.
const std::string kCustomXml = "<root xmlns=\"urn:example\"><v>42</v></root>";
const std::string kItemProps =
    "<ds:datastoreItem ds:itemID=\"{1}\" "
    "xmlns:ds=\"http://schemas.openxmlformats.org/officeDocument/2006/customXml\"/>";

package::XmlElement root_of(const std::string& text) {
  auto r = package::parse_xml(text);
  EXPECT_TRUE(r.ok());
  return r.ok() ? std::move(r).value() : package::XmlElement{};
}

package::ImportResult imported(const TypedPackage& pkg) {
  // The zipped bytes are a temporary that ends with this statement, so the kept parts read later
  // must own their bytes.
  auto r = xlsx::import_xlsx(pkg.zip());
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().text);
  return r.ok() ? std::move(r).value() : package::ImportResult{};
}

// The workbook points to the custom XML item, and the item points to its properties part. With
// props_typed false that second part has no content type, while the item itself still has one.
TypedPackage with_custom_xml(bool props_typed) {
  TypedPackage pkg;
  pkg.sheets(
      "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>",
      {{"rId1", "worksheet", "worksheets/sheet1.xml"}, {"rId7", "customXml", "../customXml/item1.xml"}});
  pkg.set("customXml/item1.xml", kCustomXml);
  // A properties part with an extension no Default covers needs an Override.
  pkg.set("customXml/itemProps1.props", kItemProps,
          props_typed ? std::optional<std::string>(xlsx_test::kItemPropsType) : std::nullopt);
  // The target is relative to the customXml folder, where the item lies.
  pkg.set("customXml/_rels/item1.xml.rels", rels_of({{"rId1", "customXmlProps", "itemProps1.props"}}));
  return pkg;
}

TEST(PassthroughCapture, CustomXmlItemIsKeptWithItsPropertiesByteForByte) {
  auto r = imported(with_custom_xml(true));
  ASSERT_TRUE(r.workbook.passthrough);
  const xlsx::Passthrough& kept = *r.workbook.passthrough;
  // The worksheet's relationship is not kept, since the model writes that sheet itself; only the
  // one for the custom XML remains.
  ASSERT_EQ(kept.rels.size(), 1u);
  EXPECT_EQ(kept.rels[0].id, "rId7");
  // The target is held resolved from the package root: "../customXml/item1.xml" seen from the xl
  // folder becomes "customXml/item1.xml".
  EXPECT_EQ(kept.rels[0].target, "customXml/item1.xml");
  // The item comes first and the part it points to after it.
  ASSERT_EQ(kept.parts.size(), 2u);
  EXPECT_EQ(kept.parts[0].name, "customXml/item1.xml");
  EXPECT_EQ(kept.parts[0].content_type, "application/xml");
  EXPECT_EQ(*kept.parts[0].bytes, kCustomXml);
  ASSERT_EQ(kept.parts[0].rels.size(), 1u);
  EXPECT_EQ(kept.parts[1].name, "customXml/itemProps1.props");
  EXPECT_EQ(*kept.parts[1].bytes, kItemProps);
  // The streamed front() is evaluated only if the check fails, which is when there is a notice to
  // print.
  EXPECT_TRUE(r.notices.empty()) << r.notices.front();
}

// The item has a type of its own but goes too, because keeping it without its properties part
// would leave a relationship that points to nothing. The notice names both the dropped item and
// the part that caused it.
TEST(PassthroughCapture, PartWithoutContentTypeDropsTheWholeItemWithOneNotice) {
  auto r = imported(with_custom_xml(false));
  EXPECT_FALSE(r.workbook.passthrough);
  EXPECT_THAT(r.notices, ElementsAre("customXml part customXml/item1.xml was dropped: "
                                     "customXml/itemProps1.props has no content type"));
}

TEST(PassthroughCapture, WithoutContentTypesNothingIsKeptAndChartSheetsAreNamed) {
  TypedPackage pkg = with_custom_xml(true);
  pkg.sheets(
      "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Sales chart\" sheetId=\"2\" "
      "r:id=\"rId2\"/>",
      {{"rId1", "worksheet", "worksheets/sheet1.xml"},
       {"rId2", "chartsheet", "chartsheets/sheet1.xml"},
       {"rId7", "customXml", "../customXml/item1.xml"}});
  pkg.set("xl/chartsheets/sheet1.xml", "<chartsheet/>");
  // Without the content-types part nothing can be written back under its right type. The chart
  // sheet is named in a notice, and the custom XML goes without one.
  pkg.content_types = false;
  auto r = imported(pkg);
  EXPECT_FALSE(r.workbook.passthrough);
  EXPECT_THAT(r.notices, ElementsAre("chart sheet \"Sales chart\" was skipped and is not kept on save"));
}

// Of a Strict package only the core properties are kept, written alike in
// both forms; the rest is left out and each save is told.
TEST(PassthroughCapture, StrictPackageKeepsOnlyItsCorePropertiesAndSaysSoOnce) {
  TypedPackage pkg = with_custom_xml(true);
  // This replaces the whole root relationship list, so the workbook has to be named again. The
  // officeDocument type under purl.oclc.org is what marks the package as Strict.
  pkg.parts["_rels/.rels"] = rels_of(
      {{"rId1", "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument", "xl/workbook.xml"},
       {"rId2", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
        "docProps/core.xml"}});
  pkg.set(
      "docProps/core.xml",
      "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
      "core-properties\" xmlns:dcterms=\"http://purl.org/dc/terms/\"><dcterms:created>2007-08-15T06:50:14Z"
      "</dcterms:created><cp:revision>3</cp:revision></cp:coreProperties>",
      "application/vnd.openxmlformats-package.core-properties+xml");
  const std::string zip = pkg.zip();  // the package borrows these bytes
  auto opened = package::open_package(zip);
  ASSERT_TRUE(opened.ok());
  xlsx::SourceContentTypes types = xlsx::read_content_types(*opened);
  // Strict is recognised, and keeping is switched off as a result, although the package does have
  // content types.
  EXPECT_TRUE(types.strict);
  EXPECT_FALSE(types.enabled);
  auto workbook = root_of(pkg.parts["xl/workbook.xml"]);
  xlsx::KeptNames names;
  package::NoticeList notices;
  xlsx::PassthroughRecord kept =
      xlsx::capture_workbook_passthrough(types, *opened, "xl/workbook.xml", workbook, {true}, names, notices);
  ASSERT_TRUE(kept);
  // The record carries the wording for a save, "was not saved", while the import's notice below
  // says "is not kept on save".
  EXPECT_THAT(kept->left_out,
              ElementsAre("unmodelled content of a Strict Open XML workbook (custom XML, links, "
                          "controls, printer settings\u2026) was not saved"));
  EXPECT_TRUE(kept->rels.empty());
  EXPECT_TRUE(kept->root_rels.empty());
  EXPECT_TRUE(kept->parts.empty());
  // The core properties are held as a piece of XML and not as a part, which is why the parts and
  // root relationships above are empty. The kept text gains the xsi:type attribute that the source
  // lacked on its created date.
  ASSERT_EQ(kept->xml.size(), 1u);
  EXPECT_EQ(kept->xml[0].name, "coreProperties");
  EXPECT_EQ(kept->xml[0].text,
            "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2007-08-15T06:50:14Z</dcterms:created>"
            "<cp:revision>3</cp:revision>");
  // The sheet capture of the same package returns no record and adds no second notice, so the list
  // below still has one entry.
  EXPECT_FALSE(
      xlsx::capture_sheet_passthrough(types, *opened, "xl/worksheets/sheet1.xml", "Data", names, notices));
  EXPECT_THAT(notices.texts(),
              ElementsAre("unmodelled content of a Strict Open XML workbook (custom XML, links, "
                          "controls, printer settings\u2026) is not kept on save"));
}

// A cell's rich value the model does not hold stays its plain value; the
// import says so, and so does every save.
TEST(PassthroughCapture, RichValuesKeptAsPlainValuesAreNamedOnEverySave) {
  TypedPackage pkg;
  // The vm attribute on the cell is what refers to a rich value; the cell's own value, 5, is
  // plain.
  pkg.set("xl/worksheets/sheet1.xml",
          std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs +
              "\"><sheetData><row r=\"1\"><c r=\"A1\" vm=\"1\"><v>5</v></c></row></sheetData></worksheet>",
          xlsx_test::kWorksheetType);
  auto r = imported(pkg);
  ASSERT_TRUE(r.workbook.passthrough);
  EXPECT_THAT(r.workbook.passthrough->left_out, ElementsAre(std::string(xlsx::kRichValuesLeftOutNotice)));
  // The second round shows that a save does not use up the entry: the same workbook must give the
  // same notice again.
  for (int save = 0; save < 2; ++save) {
    auto saved = xlsx::write_xlsx_package(r.workbook, xlsx::PackageKind::Xlsx);
    ASSERT_TRUE(saved.ok());
    EXPECT_THAT(saved->notices, testing::Contains(std::string(xlsx::kRichValuesLeftOutNotice))) << save;
  }
}

// A worksheet belongs to the model and is written anew on save, so an item that refers to one is
// dropped whole and not kept with that relationship.
TEST(PassthroughCapture, CustomUiThatPointsAtAWorksheetIsDropped) {
  TypedPackage pkg;
  // The root relationships are replaced as a whole, so the workbook is listed again beside the
  // custom UI; otherwise the package would have no workbook to open.
  pkg.parts["_rels/.rels"] =
      rels_of({{"rId1", "officeDocument", "xl/workbook.xml"},
               {"rId2", "http://schemas.microsoft.com/office/2006/relationships/ui/extensibility",
                "customUI/customUI.xml"}});
  pkg.set("customUI/customUI.xml", "<customUI/>");
  pkg.set("customUI/_rels/customUI.xml.rels",
          rels_of({{"rId1", "worksheet", "../xl/worksheets/sheet1.xml"}}));
  auto r = imported(pkg);
  EXPECT_FALSE(r.workbook.passthrough);
  EXPECT_THAT(r.notices, ElementsAre("extensibility was dropped: it refers to worksheet"));
}

TEST(PassthroughCapture, TwoItemsReachingOnePartKeepItOnce) {
  TypedPackage pkg = with_custom_xml(true);
  pkg.sheets("<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>",
             {{"rId1", "worksheet", "worksheets/sheet1.xml"},
              {"rId7", "customXml", "../customXml/item1.xml"},
              {"rId8", "customXml", "../customXml/item2.xml"}});
  pkg.set("customXml/item2.xml", kCustomXml);
  // The second item points to the same properties part as the first.
  pkg.set("customXml/_rels/item2.xml.rels", rels_of({{"rId1", "customXmlProps", "itemProps1.props"}}));
  auto r = imported(pkg);
  ASSERT_TRUE(r.workbook.passthrough);
  std::vector<std::string> names;
  for (const auto& p : r.workbook.passthrough->parts) names.push_back(p.name);
  // The shared part stands after the first item that reaches it and is not repeated after the
  // second.
  EXPECT_THAT(names, ElementsAre("customXml/item1.xml", "customXml/itemProps1.props", "customXml/item2.xml"));
  // Both items still need their own relationship from the workbook, although they share a part.
  EXPECT_EQ(r.workbook.passthrough->rels.size(), 2u);
}

// The three targets resolve to [Content_Types].xml, _rels/.rels and xl/_rels/workbook.xml.rels. A
// save writes parts of those names itself, so a kept part with such a name would clash with them.
TEST(PassthroughCapture, KeptPartNamesStayPlainPartsOfThePackage) {
  // A target that resolves to the content-types part or a relationships part is never kept.
  for (const char* target : {"/[Content_Types].xml", "../_rels/.rels", "_rels/workbook.xml.rels"}) {
    TypedPackage pkg;
    pkg.sheets("<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>",
               {{"rId1", "worksheet", "worksheets/sheet1.xml"}, {"rId7", "customXml", target}});
    auto r = imported(pkg);
    EXPECT_FALSE(r.workbook.passthrough) << target;
    // Asserted because the next line indexes the first notice.
    ASSERT_EQ(r.notices.size(), 1u) << target;
    EXPECT_THAT(r.notices[0], HasSubstr("is not a valid part name")) << target;
  }
}

TEST(PassthroughCapture, ExternalLinksAreKeptWithTheirExternalTargets) {
  TypedPackage pkg;
  pkg.sheets("<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>",
             {{"rId1", "worksheet", "worksheets/sheet1.xml"},
              {"rId5", "externalLink", "externalLinks/externalLink1.xml"}},
             "<externalReferences><externalReference r:id=\"rId5\"/></externalReferences>"
             "<fileVersion appName=\"xl\" lastEdited=\"7\" other=\"x\"/>");
  pkg.set("xl/externalLinks/externalLink1.xml", "<externalLink/>", xlsx_test::kExternalLinkType);
  // The target is marked external, so it names a file outside the package and is not looked up as
  // a part.
  pkg.set("xl/externalLinks/_rels/externalLink1.xml.rels",
          rels_of({{"rId1",
                    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLinkPath",
                    "data\\prices.xlsx", true}}));
  auto r = imported(pkg);
  ASSERT_TRUE(r.workbook.passthrough);
  const xlsx::Passthrough& kept = *r.workbook.passthrough;
  ASSERT_EQ(kept.parts.size(), 1u);
  ASSERT_EQ(kept.parts[0].rels.size(), 1u);
  EXPECT_TRUE(kept.parts[0].rels[0].external);
  // The capture leaves the target as written, backslash included.
  EXPECT_EQ(kept.parts[0].rels[0].target, "data\\prices.xlsx");
  // Both elements of the workbook are kept as pieces of XML, in the order in which they stand
  // there.
  ASSERT_EQ(kept.xml.size(), 2u);
  // A piece is cut out of its root, so the namespace declaration for its r prefix is added to its
  // start tag; without it the r:id attribute would have no meaning.
  EXPECT_EQ(
      kept.xml[0].text,
      "<externalReferences xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<externalReference r:id=\"rId5\"/></externalReferences>");
  // The attribute "other" is gone: the two known attributes stay, and the rest of the element is
  // not copied blindly.
  EXPECT_EQ(kept.xml[1].text, "<fileVersion appName=\"xl\" lastEdited=\"7\"/>");
  EXPECT_THAT(r.notices,
              ElementsAre("links to external workbooks were kept; they are not followed or refreshed"));
}

// Keeping a chart sheet means following its relationships: the sheet leads to the drawing and the
// drawing to the chart, which makes three parts. Since the whole tree is kept, no notice is given.
// The record also holds the sheet's name and relationship id, so that a save can put it back among
// the other sheets.
TEST(PassthroughCapture, ChartSheetWithItsDrawingAndChartIsKeptAtItsPosition) {
  TypedPackage pkg;
  pkg.sheets(
      "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>"
      "<sheet name=\"Chart1\" sheetId=\"2\" state=\"hidden\" r:id=\"rId2\"/>",
      {{"rId1", "worksheet", "worksheets/sheet1.xml"}, {"rId2", "chartsheet", "chartsheets/sheet1.xml"}});
  pkg.set("xl/chartsheets/sheet1.xml", "<chartsheet/>", xlsx_test::kChartsheetType);
  pkg.set("xl/chartsheets/_rels/sheet1.xml.rels", rels_of({{"rId1", "drawing", "../drawings/drawing1.xml"}}));
  pkg.set("xl/drawings/drawing1.xml", "<wsDr/>", xlsx_test::kDrawingType);
  pkg.set("xl/drawings/_rels/drawing1.xml.rels", rels_of({{"rId1", "chart", "../charts/chart1.xml"}}));
  pkg.set("xl/charts/chart1.xml", "<chartSpace><f>Data!$A$1:$A$3</f></chartSpace>", xlsx_test::kChartType);
  auto r = imported(pkg);
  ASSERT_TRUE(r.workbook.passthrough);
  EXPECT_THAT(r.workbook.passthrough->chart_sheets,
              ElementsAre(xlsx::KeptChartSheet{"Chart1", "rId2", 1, 1}));
  EXPECT_EQ(r.workbook.passthrough->parts.size(), 3u);
  EXPECT_TRUE(r.notices.empty()) << r.notices.front();
}

// ---- keep_part_tree limits, on a chain of parts ----

struct Chain {
  // The opened package borrows these bytes, so they travel with the start relationship and have to
  // outlive the package.
  std::string zip;
  // The relationship from which keeping starts; it leads to p0.xml and counts as no part itself.
  xlsx::KeptRelationship start;
};

// customXml/p0.xml -> p1.xml -> ... -> p{length-1}.xml, each of `size` bytes.
Chain chain_of(size_t length, size_t size = 8) {
  // The default of 8 bytes per part makes the sizes easy to add up: a chain of three holds 24
  // bytes, the figure the budget test relies on.
  TypedPackage pkg;
  for (size_t i = 0; i < length; ++i) {
    std::string name = "customXml/p" + std::to_string(i) + ".xml";
    pkg.set(name, std::string(size, 'x'));
    // The last part gets no relationships, which ends the chain.
    if (i + 1 < length)
      pkg.set("customXml/_rels/p" + std::to_string(i) + ".xml.rels",
              rels_of({{"rId1", "customXmlProps", "p" + std::to_string(i + 1) + ".xml"}}));
  }
  return {pkg.zip(),
          {"rId1", std::string(package::relationship_type_uri("customXml")), "customXml/p0.xml", false}};
}

// Returns an empty string when the chain was kept and the reason when it was not. The argument
// adjust works both ways: its budgets go in, and what remains of them comes out. The argument kept
// receives the number of parts that ended up in the owner, after a failure too.
std::string keep_chain(const Chain& chain, xlsx::SourceContentTypes* adjust = nullptr,
                       size_t* kept = nullptr) {
  auto opened = package::open_package(chain.zip);
  EXPECT_TRUE(opened.ok());
  xlsx::SourceContentTypes types = xlsx::read_content_types(*opened);
  // Just the two budgets are taken over. Replacing the whole object would lose the content types
  // read from this package, and the parts would then have no type.
  if (adjust) {
    types.bytes_left = adjust->bytes_left;
    types.parts_left = adjust->parts_left;
  }
  xlsx::Passthrough owner;
  xlsx::KeptNames names;
  auto r = xlsx::keep_part_tree(types, *opened, owner, std::span(&chain.start, 1), names, {});
  if (kept) *kept = owner.parts.size();
  if (adjust) *adjust = types;
  return r.ok() ? "" : r.error();
}

// A chain of 17 runs from p0 to p16, and p16 lies 16 relationships below the start, which is still
// allowed. One more part makes the whole chain fail.
TEST(PassthroughCapture, RelationshipsNestedSeventeenDeepAreTooDeep) {
  size_t kept = 0;
  EXPECT_EQ(keep_chain(chain_of(17), nullptr, &kept), "");
  EXPECT_EQ(kept, 17u);  // the last part sits 16 relationships below the start part
  EXPECT_EQ(keep_chain(chain_of(18), nullptr, &kept), "its relationships are nested too deeply");
  // A tree is kept whole or not at all: the first 17 parts were within the limit, yet none stays
  // in the owner.
  EXPECT_EQ(kept, 0u);
}

TEST(PassthroughCapture, BudgetsStopATreeWithAReasonAndAreLowered) {
  // Three parts of 8 bytes need 3 parts and 24 bytes. A budget that is met exactly still passes,
  // as the last row shows, while 23 bytes or 2 parts stop the tree.
  struct Case {
    uint64_t bytes_left, parts_left;
    std::string reason;
  } cases[] = {
      {1000, 3, ""},
      {1000, 2, "it has too many parts"},
      {23, 3, "it is too large"},  // three parts of 8 bytes
      {24, 3, ""},
  };
  for (const Case& c : cases) {
    xlsx::SourceContentTypes budget;
    budget.bytes_left = c.bytes_left;
    budget.parts_left = c.parts_left;
    EXPECT_EQ(keep_chain(chain_of(3), &budget), c.reason) << c.bytes_left << " " << c.parts_left;
    if (c.reason.empty()) {
      // A kept tree lowers both budgets by what it used: 24 bytes from 1000 leave 976, and 3 parts
      // from 3 leave 0. What remains after a refused tree is not checked.
      EXPECT_EQ(budget.bytes_left, c.bytes_left - 24);
      EXPECT_EQ(budget.parts_left, c.parts_left - 3);
    }
  }
}

TEST(PassthroughCapture, ExhaustedBudgetGivesANoticeNotACrash) {
  // Nine custom XML items of 40 KiB against a budget of 4 parts: the first
  // four are kept, every later one is dropped with its own notice.
  TypedPackage pkg;
  std::vector<Rel> rels = {{"rId1", "worksheet", "worksheets/sheet1.xml"}};
  for (int i = 1; i <= 9; ++i) {
    std::string n = std::to_string(i);
    // The ids run from rId11 to rId19, so none of them clashes with the worksheet's rId1.
    rels.push_back({"rId1" + n, "customXml", "../customXml/item" + n + ".xml"});
    pkg.set("customXml/item" + n + ".xml", std::string(40 * 1024, 'a'));
  }
  pkg.sheets("<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>", rels);
  const std::string zip = pkg.zip();  // the package borrows these bytes
  auto opened = package::open_package(zip);
  ASSERT_TRUE(opened.ok());
  xlsx::SourceContentTypes types = xlsx::read_content_types(*opened);
  // The budget is lowered after the content types are read and before the capture, which takes its
  // allowance from this object.
  types.parts_left = 4;
  auto workbook = root_of(pkg.parts["xl/workbook.xml"]);
  xlsx::KeptNames names;
  package::NoticeList notices;
  auto record =
      xlsx::capture_workbook_passthrough(types, *opened, "xl/workbook.xml", workbook, {true}, names, notices);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->parts.size(), 4u);
  // Nine items less the four kept leave five notices, one for each dropped item.
  ASSERT_EQ(notices.size(), 5u);
  // Items are taken in the order of the workbook's relationships, so the fifth is the first to
  // find the budget spent.
  EXPECT_EQ(notices.texts()[0], "customXml part customXml/item5.xml was dropped: it has too many parts");
}

// ---- Worksheet level ----

const std::string kRootNs = std::string("xmlns=\"") + xlsx_test::kMainNs + "\" xmlns:r=\"" +
                            xlsx_test::kRelNs +
                            "\" xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"";

// A note in VML form, as a cell comment is drawn. It differs from the control shape below in both
// its shape type and its ObjectType.
std::string note_shape(int id) {
  return "<v:shape id=\"_x0000_s" + std::to_string(id) +
         "\" type=\"#_x0000_t202\"><x:ClientData "
         "ObjectType=\"Note\"><x:Row>0</x:Row></x:ClientData></v:shape>";
}
// A form-control button in VML form. The id ends in the number by which a control element in the
// sheet names its shape.
std::string control_shape(int id) {
  return "<v:shape id=\"_x0000_s" + std::to_string(id) +
         "\" type=\"#_x0000_t201\"><x:ClientData ObjectType=\"Button\"/></v:shape>";
}
// The root element is left open on purpose: each user appends its shapes and then the closing xml
// tag. The shapetype in here is a template and is not counted as a shape.
const std::string kVmlHead =
    "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><o:shapelayout v:ext=\"edit\"><o:idmap "
    "v:ext=\"edit\" "
    "data=\"1\"/></o:shapelayout><v:shapetype id=\"_x0000_t201\" coordsize=\"21600,21600\"/>";

// Builds a sheet with all the parts its controls may need. The caller's sheet_body decides which
// of the relationships are really used, so the unused ones show whether something unreferenced is
// kept.
TypedPackage sheet_with_controls(const std::string& sheet_body, bool with_legacy_rel = true) {
  TypedPackage pkg;
  pkg.set("xl/worksheets/sheet1.xml", "<worksheet " + kRootNs + "><sheetData/>" + sheet_body + "</worksheet>",
          xlsx_test::kWorksheetType);
  std::vector<Rel> rels = {{"rId3", "ctrlProp", "../ctrlProps/ctrlProp1.xml"},
                           {"rId4", "image", "../media/image1.png"},
                           {"rId5", "printerSettings", "../printerSettings/printerSettings1.bin"}};
  // Without this relationship the drawing part is still in the package, but the sheet has no way
  // to reach it.
  if (with_legacy_rel) rels.push_back({"rId2", "vmlDrawing", "../drawings/vmlDrawing1.vml"});
  pkg.set("xl/worksheets/_rels/sheet1.xml.rels", rels_of(rels));
  pkg.set("xl/ctrlProps/ctrlProp1.xml", "<formControlPr objectType=\"Button\"/>", xlsx_test::kCtrlPropType);
  pkg.set("xl/media/image1.png", "PNGDATA", "image/png");
  // The length is given because the data contains a zero byte, at which a plain C string would
  // end.
  pkg.set("xl/printerSettings/printerSettings1.bin", std::string("\x01\x02\x00\x03", 4),
          xlsx_test::kPrinterType);
  // The control lies between two notes, so cutting the notes out has to work on both sides of a
  // shape that stays.
  pkg.set("xl/drawings/vmlDrawing1.vml",
          kVmlHead + note_shape(1025) + control_shape(1026) + note_shape(1027) + "</xml>");
  return pkg;
}

// The shape id 1026 matches the control shape in the drawing, and rId3 leads to the control's
// properties part. The controls stand inside one AlternateContent element and hold another, as
// real sheets nest them.
const std::string kControls =
    "<mc:AlternateContent><mc:Choice Requires=\"x14\"><controls><mc:AlternateContent><mc:Choice "
    "Requires=\"x14\">"
    "<control shapeId=\"1026\" r:id=\"rId3\" name=\"Button 2\"/></mc:Choice></mc:AlternateContent></controls>"
    "</mc:Choice></mc:AlternateContent>";

TEST(PassthroughSheetCapture, ControlsKeepTheirPartsAndTheDrawingWithoutNotes) {
  auto r =
      imported(sheet_with_controls("<pageSetup orientation=\"landscape\" r:id=\"rId5\"/>"
                                   "<legacyDrawing r:id=\"rId2\"/><picture r:id=\"rId4\"/>" +
                                   kControls + "<controls/>"));
  ASSERT_EQ(r.workbook.sheets.size(), 1u);
  const auto& record = r.workbook.sheets[0]->passthrough;
  ASSERT_TRUE(record);
  std::vector<std::string> pieces;
  for (const auto& x : record->xml) pieces.push_back(x.name);
  // The second, empty controls element adds no piece. The legacy drawing is missing here because
  // it is held in a field of its own.
  EXPECT_THAT(pieces, ElementsAre("pageSetup", "picture", "controls"));
  // For the page setup the piece is the bare relationship id and not XML, since the model writes
  // the element itself.
  EXPECT_EQ(record->xml[0].text, "rId5");
  // The root's namespace declarations go into each fragment's start tag.
  EXPECT_EQ(record->xml[1].text,
            "<picture xmlns:r=\"" + std::string(xlsx_test::kRelNs) +
                "\" xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
                "r:id=\"rId4\"/>");
  // The piece is named after the controls, but its text begins at the AlternateContent element
  // around them, so the wrapper is kept as well.
  EXPECT_EQ(record->xml[2].text.rfind("<mc:AlternateContent xmlns:r=", 0), 0u);
  ASSERT_TRUE(record->legacy_drawing);
  // The notes 1025 and 1027 are cut out, because the model writes its comments itself and they
  // would otherwise appear twice; everything else stays byte for byte.
  EXPECT_EQ(*record->legacy_drawing->bytes, kVmlHead + control_shape(1026) + "</xml>");
  std::vector<std::string> rel_ids;
  for (const auto& rel : record->rels) rel_ids.push_back(rel.id);
  // The ids follow the order in which the sheet's elements use them, not the order of the
  // relationships part. The drawing's rId2 is left out, since the drawing is kept apart.
  EXPECT_THAT(rel_ids, ElementsAre("rId5", "rId4", "rId3"));
  // These are the printer settings, the picture and the control's properties.
  EXPECT_EQ(record->parts.size(), 3u);
  EXPECT_THAT(
      r.notices,
      ElementsAre(
          "sheet \"Data\": embedded objects and form controls are not shown; they are kept for saving"));
}

// The capture scans a sheet part as it is inflated: one far larger than a
// read may hold still gives its controls, as far as its cells carry it.
TEST(PassthroughSheetCapture, ALargeSheetIsScannedAsItIsInflated) {
  std::string rows;
  for (int r = 1; r <= 20'000; ++r)
    rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" +
            std::to_string(r) + "</v></c></row>";
  // The helper supplies the parts around the sheet; the sheet itself is then set again, with its
  // many rows ahead of the drawing and the controls.
  TypedPackage pkg = sheet_with_controls("");
  pkg.set("xl/worksheets/sheet1.xml",
          "<worksheet " + kRootNs + "><sheetData>" + rows + "</sheetData><legacyDrawing r:id=\"rId2\"/>" +
              kControls + "</worksheet>",
          xlsx_test::kWorksheetType);
  const std::string zip = pkg.zip();
  ASSERT_GT(zip.size(), 64u << 10);
  // The same bytes are captured twice: once with a cell count equal to the number of rows, and
  // once with 0, which gives the large sheet no extra allowance.
  for (const uint64_t cells : {uint64_t(20'000), uint64_t(0)}) {
    auto opened = package::open_package_with_limits(zip, {package::kMaxZipEntries, 64 << 10, 1 << 20});
    ASSERT_TRUE(opened.ok());
    xlsx::SourceContentTypes types = xlsx::read_content_types(*opened);
    xlsx::KeptNames names;
    package::NoticeList notices;
    xlsx::PassthroughRecord record = xlsx::capture_sheet_passthrough(
        types, *opened, "xl/worksheets/sheet1.xml", "Data", names, notices, {}, cells);
    // A sheet that cannot be read is reported by a notice and not by an error, so the notices are
    // searched for its exact text.
    const bool unreadable =
        std::find(
            notices.texts().begin(), notices.texts().end(),
            "sheet \"Data\": controls, embedded objects and drawings could not be read and were dropped") !=
        notices.texts().end();
    if (cells == 0) {  // nothing earned: the part is past the cap of a read
      EXPECT_TRUE(unreadable);
      continue;
    }
    EXPECT_FALSE(unreadable);
    ASSERT_TRUE(record);
    std::vector<std::string> pieces;
    for (const auto& x : record->xml) pieces.push_back(x.name);
    // The printer settings and the picture are not named by this sheet, so their relationships
    // alone do not get them kept.
    EXPECT_THAT(pieces, ElementsAre("controls"));
    EXPECT_TRUE(record->legacy_drawing);
  }
}

// Controls are drawn by their shapes in the VML drawing, so without a drawing they are dropped
// with a notice. The picture has its own relationship and does not depend on them.
TEST(PassthroughSheetCapture, ControlsWithoutADrawingAreDroppedButThePictureStays) {
  auto r = imported(sheet_with_controls("<picture r:id=\"rId4\"/>" + kControls, false));
  const auto& record = r.workbook.sheets[0]->passthrough;
  ASSERT_TRUE(record);
  ASSERT_EQ(record->xml.size(), 1u);
  EXPECT_EQ(record->xml[0].name, "picture");
  EXPECT_FALSE(record->legacy_drawing);
  EXPECT_THAT(
      r.notices,
      ElementsAre(
          "sheet \"Data\": controls and embedded objects were dropped: the sheet has no VML drawing"));
}

TEST(PassthroughSheetCapture, ControlNamingAMissingRelationshipIsDropped) {
  auto r = imported(sheet_with_controls(
      "<legacyDrawing r:id=\"rId2\"/><controls><control shapeId=\"1026\" r:id=\"rId99\"/></controls>"));
  // The sheet keeps no record at all: the drawing does hold a shape for control 1026, but it is
  // not kept on its own once the controls are dropped.
  EXPECT_FALSE(r.workbook.sheets[0]->passthrough);
  EXPECT_THAT(r.notices,
              ElementsAre("sheet \"Data\": controls were dropped: it refers to a missing relationship"));
}

// Form controls of the older kind live in the VML drawing alone: the sheet
// names only its legacy drawing. The drawing is kept without its notes and
// written again; a drawing of notes alone is the model's own comments.
TEST(PassthroughSheetCapture, ControlsLivingOnlyInTheVmlDrawingAreKept) {
  struct Case {
    std::string shapes;
    std::string kept;  // the shapes the kept drawing holds; empty: none kept
  };
  // A lone control is kept as it is, a note beside a control is cut out, and two notes leave no
  // shape to keep.
  const Case cases[] = {
      {control_shape(1025), control_shape(1025)},
      {note_shape(1025) + control_shape(1026), control_shape(1026)},
      {note_shape(1025) + note_shape(1026), ""},
  };
  for (const Case& c : cases) {
    TypedPackage pkg;
    // The sheet has no controls element and no control properties part, so the drawing is the one
    // place where a button can be found.
    pkg.set("xl/worksheets/sheet1.xml",
            "<worksheet " + kRootNs + "><sheetData/><legacyDrawing r:id=\"rId2\"/></worksheet>",
            xlsx_test::kWorksheetType);
    pkg.set("xl/worksheets/_rels/sheet1.xml.rels",
            rels_of({{"rId2", "vmlDrawing", "../drawings/vmlDrawing1.vml"}}));
    pkg.set("xl/drawings/vmlDrawing1.vml", kVmlHead + c.shapes + "</xml>");
    auto r = imported(pkg);
    const auto& record = r.workbook.sheets[0]->passthrough;
    if (c.kept.empty()) {
      // The record may be absent or merely lack a drawing; both are accepted. No notice is due,
      // because nothing is lost when the model writes the notes.
      EXPECT_FALSE(record && record->legacy_drawing) << c.shapes;
      EXPECT_TRUE(r.notices.empty()) << c.shapes;
      continue;
    }
    ASSERT_TRUE(record && record->legacy_drawing) << c.shapes;
    EXPECT_EQ(*record->legacy_drawing->bytes, kVmlHead + c.kept + "</xml>");
    EXPECT_THAT(
        r.notices,
        ElementsAre(
            "sheet \"Data\": embedded objects and form controls are not shown; they are kept for saving"));
    // Keeping the drawing is half of the job: the saved sheet must name it again, have a
    // relationship to it, and the package must contain the button.
    const xlsx_test::SavedParts saved = xlsx_test::save(r.workbook);
    EXPECT_THAT(saved.text("xl/worksheets/sheet1.xml"), HasSubstr("<legacyDrawing r:id="));
    EXPECT_THAT(saved.text("xl/worksheets/_rels/sheet1.xml.rels"), HasSubstr("/relationships/vmlDrawing\""));
    bool button = false;
    // The drawing may be saved under a new name, so each VML part is searched; names and texts
    // share their index.
    for (size_t i = 0; i < saved.names.size(); ++i)
      button = button || (saved.names[i].ends_with(".vml") &&
                          saved.texts[i].find("ObjectType=\"Button\"") != std::string::npos);
    EXPECT_TRUE(button) << "the saved package lost the button";
  }
}

TEST(PassthroughSheetCapture, CorpusButtonInTheVmlDrawingSurvivesASave) {
  std::filesystem::path corpus(VARNELL_CORPUS_DIR);
  // A second place to look for the corpus; if the file is in neither, the test is skipped and does
  // not fail.
  if (!std::filesystem::exists(corpus)) corpus = std::filesystem::path(VARNELL_SOURCE_DIR) / ".." / ".." / "shared" / "corpus";
  const std::filesystem::path path = corpus / "xlsxwriter" / "button08.xlsx";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "corpus file not found: " << path;
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  auto r = xlsx::import_xlsx(bytes.str());
  ASSERT_TRUE(r.ok()) << r.error().text;
  const xlsx_test::SavedParts saved = xlsx_test::save(r->workbook);
  size_t buttons = 0, notes = 0;
  for (size_t i = 0; i < saved.names.size(); ++i) {
    if (!saved.names[i].ends_with(".vml")) continue;
    // The comparison adds 0 or 1, so this counts the VML parts that hold a button, not the buttons
    // themselves.
    buttons += saved.texts[i].find("ObjectType=\"Button\"") != std::string::npos;
    notes += saved.texts[i].find("ObjectType=\"Note\"") != std::string::npos;
  }
  EXPECT_EQ(buttons, 1u) << "the button was dropped on save";
  EXPECT_EQ(notes, 1u) << "the note of the second sheet";
  EXPECT_THAT(saved.text("xl/worksheets/sheet1.xml"), HasSubstr("<legacyDrawing r:id="));
}

// ---- Note shapes and the relationship-id engine ----

TEST(PassthroughSheetCapture, NoteShapesAreCutOutAndEverythingElseStays) {
  const std::string vml = kVmlHead + note_shape(1025) + "<v:shape id=\"a\"/>" + control_shape(1026) +
                          "<v:shapetype id=\"t\"></v:shapetype>" + note_shape(1027) + "</xml>";
  // The four are the two notes, the plain shape and the control. Neither the shapetype in the head
  // nor the one added here counts, although their tags begin with the same letters.
  EXPECT_EQ(xlsx::vml_shape_spans(vml).size(), 4u);
  // The plain shape has no client data and is closed in its own start tag; it must stay, and so
  // must the text between the removed notes.
  EXPECT_EQ(xlsx::strip_note_shapes(vml), kVmlHead + "<v:shape id=\"a\"/>" + control_shape(1026) +
                                              "<v:shapetype id=\"t\"></v:shapetype></xml>");
  // A shape that never ends is not a shape.
  EXPECT_EQ(xlsx::vml_shape_spans(note_shape(1) + "<v:shape id=\"x\"><v:fill/>").size(), 1u);
}

}  // namespace passthrough_capture_test
