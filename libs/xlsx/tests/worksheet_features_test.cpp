/*
 * Reads worksheets out of small packages built in memory and checks that print settings, rules,
 * tables, comments and other features reach the sheet model. The helpers at the top assemble
 * relationship XML, and the fixture turns a list of part names and contents into an opened
 * package. Control then runs from the worksheet's elements through the relationship ids to the
 * related parts. One case covers every feature at once, one covers related parts that are absent,
 * and one measures how many bytes the package delivered.
 */
#include "xlsx/worksheet_features.h"

#include <gtest/gtest.h>

#include "model/chart.h"
#include "model/comments.h"
#include "model/rules.h"
#include "model/table.h"
#include "worksheet_fixture.h"

namespace worksheet_features_test {

using xlsx_test::worksheet_xml;
using Parts = std::vector<std::pair<std::string, std::string>>;
using xlsx_test::WorksheetFixture;

// Relationships of a part sit in a _rels folder beside it, under the part's own name plus ".rels".
// Targets resolve against the folder of the worksheet, so "../tables/table1.xml" means
// xl/tables/table1.xml.
constexpr const char* kRelsPart = "xl/worksheets/_rels/sheet1.xml.rels";

std::string rels_xml(const std::string& body) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
         body + "</Relationships>";
}

// The arguments are pasted in without escaping, so they must already be valid inside an XML
// attribute. TargetMode is written for external targets alone, as internal is the default.
std::string rel(const char* id, const char* type_uri, const char* target, bool external = false) {
  return std::string(R"(<Relationship Id=")") + id + R"(" Type=")" + type_uri + R"(" Target=")" + target +
         "\"" + (external ? R"( TargetMode="External")" : "") + "/>";
}

constexpr const char* kOfficeRels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string office_rel(const char* id, const std::string& type, const char* target, bool external = false) {
  return rel(id, (kOfficeRels + type).c_str(), target, external);
}

// This type does not start with the kOfficeRels prefix, so its relationship is built with rel and
// not with office_rel.
const char* kThreadedType = "http://schemas.microsoft.com/office/2017/10/relationships/threadedComment";

// Several pieces depend on each other. The ids rId1, rId2 and rId5 must exist in kAllRels, and the
// x14:id {B} inside the cfRule ties that rule to the extension rule with id {B}. The second
// protected range has a sqref that is no reference. In the extension list, data bars, validations
// and sparklines each have an ext element with its own uri.
constexpr const char* kFeatureBody = R"(
<pageSetup paperSize="9" orientation="landscape" fitToWidth="2" fitToHeight="0"/>
<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>
<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData>
<sheetProtection sheet="1" password="CC1A" formatCells="0" selectLockedCells="1"/>
<protectedRanges><protectedRange name="Input" sqref="B2:C3 E5" securityDescriptor="O:WD"/>
  <protectedRange name="None" sqref="junk"/></protectedRanges>
<autoFilter ref="A1:C9"><filterColumn colId="1"><filters><filter val="x"/></filters></filterColumn></autoFilter>
<conditionalFormatting sqref="A1:A9"><cfRule type="dataBar" priority="1"><dataBar><cfvo type="min"/><cfvo type="max"/>
  <color rgb="FF638EC6"/></dataBar><extLst><ext><x14:id xmlns:x14="x">{B}</x14:id></ext></extLst></cfRule></conditionalFormatting>
<dataValidations count="1"><dataValidation type="whole" sqref="B1"><formula1>1</formula1></dataValidation></dataValidations>
<hyperlinks><hyperlink ref="D1" r:id="rId1"/><hyperlink ref="D2" location="'Data'!A1"/></hyperlinks>
<printOptions gridLines="1"/>
<pageMargins left="1" right="1" top="1" bottom="1" header="0.5" footer="0.5"/>
<headerFooter><oddHeader>&amp;CTitle</oddHeader></headerFooter>
<rowBreaks count="1"><brk id="20" max="16383" man="1"/></rowBreaks>
<colBreaks count="1"><brk id="5" man="1"/></colBreaks>
<legacyDrawing r:id="rId5"/>
<tableParts count="1"><tablePart r:id="rId2"/></tableParts>
<extLst>
  <ext uri="{78C0D931-6437-407d-A8EE-F0AAD7539E65}" xmlns:x14="x14"><x14:conditionalFormattings>
    <x14:conditionalFormatting xmlns:xm="xm"><x14:cfRule type="dataBar" id="{B}"><x14:dataBar minLength="0" maxLength="100" gradient="0">
      <x14:cfvo type="autoMin"/><x14:cfvo type="autoMax"/><x14:negativeFillColor rgb="FFFF0000"/></x14:dataBar></x14:cfRule>
      <xm:sqref>A1:A9</xm:sqref></x14:conditionalFormatting></x14:conditionalFormattings></ext>
  <ext uri="{CCE6A557-97BC-4b89-ADB6-D9C93CAAB3DF}" xmlns:x14="x14"><x14:dataValidations count="1" xmlns:xm="xm">
    <x14:dataValidation type="list"><x14:formula1><xm:f>Lists!$A$1:$A$3</xm:f></x14:formula1><xm:sqref>C1</xm:sqref></x14:dataValidation>
  </x14:dataValidations></ext>
  <ext uri="{05C60535-1F16-4fd2-B633-F4F36F0B64E0}" xmlns:x14="x14"><x14:sparklineGroups xmlns:xm="xm">
    <x14:sparklineGroup type="column"><x14:sparklines><x14:sparkline><xm:f>Data!A1:C1</xm:f><xm:sqref>E1</xm:sqref></x14:sparkline>
    </x14:sparklines></x14:sparklineGroup></x14:sparklineGroups></ext>
</extLst>)";

// The parts are made to overlap. Cell B2 has a plain comment whose text begins with its author's
// name, and the drawing marks row 1, column 1, which is B2 counted from zero, as visible. Cell C3
// has both a plain comment and a thread, so one of the two texts has to win. The table's name and
// displayName differ, which shows which one is taken.
Parts feature_parts(const std::string& rels_body) {
  return {
      {xlsx_test::kSheetPart, worksheet_xml(kFeatureBody)},
      {kRelsPart, rels_xml(rels_body)},
      {"xl/tables/table1.xml",
       R"(<table id="9" name="T" displayName="Sales" ref="A1:C9"><autoFilter ref="A1:C9"/>
          <tableColumns count="1"><tableColumn id="1" name="A"/></tableColumns></table>)"},
      {"xl/comments1.xml", R"(<comments><authors><author>Ann</author></authors><commentList>
          <comment ref="B2" authorId="0"><text><t>Ann:
note</t></text></comment><comment ref="C3" authorId="0"><text><t>replaced</t></text></comment></commentList></comments>)"},
      {"xl/threadedComments/threadedComment1.xml", R"(<ThreadedComments><threadedComment ref="C3" id="{T}">
          <text>thread</text></threadedComment></ThreadedComments>)"},
      {"xl/drawings/vmlDrawing1.vml",
       R"(<xml><v:shape xmlns:v="v" xmlns:x="x"><x:ClientData ObjectType="Note">
          <x:Visible/><x:Row>1</x:Row><x:Column>1</x:Column></x:ClientData></v:shape></xml>)"},
  };
}

// The worksheet body never mentions rId3 and rId4, so the comments and threads can be found only
// by the type of their relationship.
const std::string kAllRels = office_rel("rId1", "hyperlink", "https://example.com/", true) +
                             office_rel("rId2", "table", "../tables/table1.xml") +
                             office_rel("rId3", "comments", "../comments1.xml") +
                             rel("rId4", kThreadedType, "../threadedComments/threadedComment1.xml") +
                             office_rel("rId5", "vmlDrawing", "../drawings/vmlDrawing1.vml");

TEST(WorksheetFeatures, EveryFeatureElementReachesItsReader) {
  WorksheetFixture f(feature_parts(kAllRels));
  model::Sheet sheet = f.sheet();
  // The unreadable "junk" range is dropped quietly: it adds no notice.
  EXPECT_TRUE(f.notices().empty()) << (f.notices().empty() ? "" : f.notices()[0]);

  ASSERT_TRUE(sheet.protection);
  EXPECT_EQ(sheet.protection->password, (model::PasswordHash{model::PasswordHash::Legacy{0xCC1A}}));
  // The file's attributes say what is locked, while the model says what is allowed, so the values
  // turn round: formatCells="0" gives true and selectLockedCells="1" gives false. Absent
  // attributes take their defaults, which leave row formatting forbidden and selecting unlocked
  // cells allowed.
  EXPECT_TRUE(sheet.protection->format_cells);
  EXPECT_FALSE(sheet.protection->format_rows);
  EXPECT_FALSE(sheet.protection->select_locked);
  EXPECT_TRUE(sheet.protection->select_unlocked);
  ASSERT_EQ(sheet.edit_ranges.size(), 1u);
  EXPECT_EQ(sheet.edit_ranges[0].title, "Input");
  EXPECT_EQ(sheet.edit_ranges[0].ranges.size(), 2u);
  EXPECT_EQ(sheet.edit_ranges[0].security_descriptor, std::optional<std::string>("O:WD"));

  ASSERT_TRUE(sheet.autofilter);
  EXPECT_EQ(sheet.autofilter->criteria.size(), 1u);

  ASSERT_EQ(sheet.cond_formats.size(), 1u);
  const auto* bar = std::get_if<model::CfRule::DataBar>(&sheet.cond_formats[0].rule.form);
  ASSERT_TRUE(bar);
  // The rule in the main part says nothing about a gradient. The false comes from gradient="0" in
  // the extension, which proves that the two were matched by id.
  EXPECT_FALSE(bar->gradient);
  ASSERT_TRUE(bar->ext);
  EXPECT_EQ(bar->ext->colors.size(), 1u);

  // Validations from the main element and from the extension land in one list, the main one first.
  // The formula from the extension gains a leading "=".
  ASSERT_EQ(sheet.validations.size(), 2u);
  EXPECT_EQ(sheet.validations[0].kind, model::ValidationKind::Whole);
  EXPECT_EQ(sheet.validations[1].f1, "=Lists!$A$1:$A$3");

  // Keys are row and column counted from zero, so D1 is {0, 3}. Its address comes from the
  // external relationship rId1, while D2 uses the location text directly and is marked as not
  // external.
  EXPECT_EQ(sheet.hyperlinks.at({0, 3}), (model::Hyperlink{"https://example.com/", std::nullopt, true}));
  EXPECT_EQ(sheet.hyperlinks.at({1, 3}), (model::Hyperlink{"'Data'!A1", std::nullopt, false}));

  const model::PrintSettings& print = sheet.print;
  EXPECT_EQ(print.paper, "A4");
  EXPECT_EQ(print.orientation, model::Orientation::Landscape);
  // "pageSetup" came before "sheetPr" and still saw the fit-to-page flag.
  EXPECT_EQ(print.fit_to, (std::optional<std::pair<uint16_t, uint16_t>>({2, 0})));
  EXPECT_TRUE(print.gridlines);
  EXPECT_FLOAT_EQ(print.margins.left, 1.0f);
  EXPECT_EQ(print.header, "&CTitle");
  EXPECT_EQ(print.row_breaks, std::vector<uint32_t>{20});
  EXPECT_EQ(print.col_breaks, std::vector<uint32_t>{5});

  ASSERT_EQ(sheet.tables.size(), 1u);
  // The displayName "Sales" is the one kept, not the name "T".
  EXPECT_EQ(sheet.tables[0].name, "Sales");
  EXPECT_TRUE(sheet.tables[0].filter_button);

  ASSERT_EQ(sheet.sparklines.size(), 1u);
  EXPECT_EQ(sheet.sparklines[0].kind, model::SparklineKind::Column);

  ASSERT_EQ(sheet.comments.size(), 2u);
  // The opening "Ann:" line repeats the author and is removed, which leaves "note".
  EXPECT_EQ(sheet.comments.at({1, 1}).text, "note");
  EXPECT_TRUE(sheet.comments.at({1, 1}).visible);
  // For C3 the thread wins over the plain comment, so "replaced" does not appear.
  EXPECT_TRUE(sheet.comments.at({2, 2}).threaded);
  EXPECT_EQ(sheet.comments.at({2, 2}).text, "thread");
}

TEST(WorksheetFeatures, MissingRelatedPartsAreNoticesAndTheSheetLoads) {
  WorksheetFixture f(Parts{
      {xlsx_test::kSheetPart,
       worksheet_xml(R"(<sheetData/><tableParts><tablePart r:id="rId2"/></tableParts>)")},
      {kRelsPart, rels_xml(office_rel("rId2", "table", "../tables/gone.xml") +
                           office_rel("rId3", "comments", "../gone1.xml"))},
  });
  model::Sheet sheet = f.sheet();
  EXPECT_TRUE(sheet.tables.empty());
  EXPECT_TRUE(sheet.comments.empty());
  // The notice gives the resolved part name, not the relative target from the relationship, and
  // has_notice compares the whole text.
  EXPECT_TRUE(xlsx_test::has_notice(f.notices(), "missing part xl/tables/gone.xml"));
  EXPECT_TRUE(xlsx_test::has_notice(f.notices(), "missing part xl/gone1.xml"));
}

TEST(WorksheetFeatures, DrawingOfASheetWithoutCommentsIsNotRead) {
  // The bytes the package delivered tell whether the drawing was read.
  auto expanded = [](bool with_note, size_t padding) {
    // The drawing's relationship is present in both variants, and the worksheet body has no
    // legacyDrawing element. What varies is whether there is a comments part, and how many blanks
    // pad the drawing.
    std::string rels = office_rel("rId5", "vmlDrawing", "../drawings/vmlDrawing1.vml");
    if (with_note) rels += office_rel("rId3", "comments", "../comments1.xml");
    WorksheetFixture f(
        Parts{{xlsx_test::kSheetPart, worksheet_xml("<sheetData/>")},
              {kRelsPart, rels_xml(rels)},
              {"xl/comments1.xml", R"(<comments><commentList><comment ref="A1"><text><t>n</t></text></comment>
            </commentList></comments>)"},
              {"xl/drawings/vmlDrawing1.vml", std::string(padding, ' ') + "<xml/>"}});
    // Reading the sheet here is what expands the parts, so it has to happen before the total is
    // taken on the next line.
    EXPECT_EQ(f.sheet().comments.size(), with_note ? 1u : 0u);
    return f.ctx().package.expanded_total();
  };
  // If the drawing were read, 4000 extra blanks would raise the total. Equal totals show that it
  // was left alone.
  EXPECT_EQ(expanded(false, 0), expanded(false, 4000));
  // The second pair proves that the measure works: with a comment, the same padding adds exactly
  // 4000 bytes. Subtracting two runs cancels the bytes of all the other parts.
  EXPECT_EQ(expanded(true, 4000) - expanded(true, 0), 4000u);
}

}  // namespace worksheet_features_test
