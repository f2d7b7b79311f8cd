/*
 * Feeds hyperlink elements to the sheet reader and checks the links and notices it leaves in the
 * model. Most tests go through read(), which wraps a fragment, parses it and hands it over with a
 * fixed set of relationships; the last one imports a whole package instead. They cover how a
 * relationship and a location combine into one target, how a range spreads over its cells, and
 * where the limits on large ranges cut off. Cell keys are zero-based row and column, so {9999, 0}
 * is A10000.
 */
#include "xlsx/hyperlinks_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "core/cell_ref.h"
#include "model/comments.h"
#include "model/sheet.h"
#include "package/notices.h"
#include "package/package.h"
#include "package/xml/xml_reader.h"
#include "workbook_fixture.h"
#include "xlsx/import_xlsx.h"

namespace hyperlinks_reader_test {

using model::Hyperlink;

package::XmlElement parse(const std::string& xml) {
  // A failed parse is recorded as a test failure and an empty element is returned, so the caller
  // carries on without reading a missing value.
  auto root = package::parse_xml(xml);
  EXPECT_TRUE(root) << xml;
  return root ? std::move(root).value() : package::XmlElement{};
}

// rId2 exists but has an empty target, and rId9 is left out on purpose: cases below use it as the
// unknown id.
const std::vector<package::Relationship> kRels = {
    {"rId1", "hyperlink", "https://example.com/page", true},
    {"rId2", "hyperlink", "", true},
    {"rId3", "hyperlink", "mailto:someone@example.com", true},
};

// What one reader call fills in. Links add up in the sheet, so a test that needs a clean result
// starts with a new Read.
struct Read {
  model::Sheet sheet = model::sheet_new("Data");
  package::NoticeList notices;
};

// Declares the r prefix on the wrapper so that r:id attributes in the fragment parse. The name
// "Data" is the one the notices quote.
void read(Read& r, const std::string& body) {
  auto e = parse("<hyperlinks xmlns:r=\"rel\">" + body + "</hyperlinks>");
  xlsx::read_hyperlinks(e, kRels, "Data", r.sheet, r.notices);
}

// A relationship's target and the location are joined with "#", as in page#Sheet2!A1, and the link
// is marked external. Without a usable target the location stands alone, stripped of its leading
// "#" signs, however many there are. An empty tooltip stays an empty text, distinct from a missing
// one.
TEST(ReadHyperlinks, TargetsOfEachForm) {
  struct {
    const char* element;
    // No value means that the element must leave no link at all.
    std::optional<Hyperlink> want;
  } cases[] = {
      {R"(<hyperlink ref="A1" r:id="rId1" location="Sheet2!A1"/>)",
       Hyperlink{"https://example.com/page#Sheet2!A1", std::nullopt, true}},
      {R"(<hyperlink ref="A1" r:id="rId3" tooltip="Write"/>)",
       Hyperlink{"mailto:someone@example.com", "Write", true}},
      {R"(<hyperlink ref="A1" location="#Sheet2!A1" tooltip=""/>)", Hyperlink{"Sheet2!A1", "", false}},
      {R"(<hyperlink ref="A1" location="##Sheet2!B3"/>)", Hyperlink{"Sheet2!B3", std::nullopt, false}},
      // An unknown relationship, or one with an empty target, counts as none.
      {R"(<hyperlink ref="A1" r:id="rId9" location="Notes"/>)", Hyperlink{"Notes", std::nullopt, false}},
      {R"(<hyperlink ref="A1" r:id="rId2" location="Notes"/>)", Hyperlink{"Notes", std::nullopt, false}},
      // A location of only "#", or an empty one, leads nowhere: no link.
      {R"(<hyperlink ref="A1" location="###"/>)", std::nullopt},
      {R"(<hyperlink ref="A1" location="#" display="#"/>)", std::nullopt},
      {R"(<hyperlink ref="A1" location=""/>)", std::nullopt},
      {R"(<hyperlink ref="A1" r:id="rId9" location="#"/>)", std::nullopt},
      {R"(<hyperlink ref="A1" r:id="rId1" location=""/>)",
       Hyperlink{"https://example.com/page", std::nullopt, true}},
      {R"(<hyperlink ref="A1" r:id="rId9"/>)", std::nullopt},
      {R"(<hyperlink ref="A1"/>)", std::nullopt},
      {R"(<hyperlink ref="nowhere" r:id="rId1"/>)", std::nullopt},
      {R"(<hyperlink r:id="rId1"/>)", std::nullopt},
  };
  for (const auto& c : cases) {
    Read r;
    read(r, c.element);
    if (!c.want) {
      EXPECT_TRUE(r.sheet.hyperlinks.empty()) << c.element;
      continue;
    }
    // Stops here if the count is wrong, because begin() is read next and must point at an entry.
    ASSERT_EQ(r.sheet.hyperlinks.size(), 1u) << c.element;
    EXPECT_EQ(r.sheet.hyperlinks.begin()->first, (core::CellRef{0, 0})) << c.element;
    EXPECT_EQ(r.sheet.hyperlinks.begin()->second, *c.want) << c.element;
    EXPECT_EQ(r.notices.size(), 0u);
  }
}

// The corners of B1:A2 are given in reverse and must still cover A1:B2, four cells. B2 is then
// replaced by the later element, so the count stays at four, and the replacement drops the earlier
// tooltip as well.
TEST(ReadHyperlinks, RangeGivesOneEntryPerCellAndLaterWins) {
  Read r;
  read(r, R"(<hyperlink ref="B1:A2" location="Top" tooltip="go"/><hyperlink ref="B2" location="Other"/>)");
  ASSERT_EQ(r.sheet.hyperlinks.size(), 4u);
  Hyperlink top{"Top", "go", false};
  EXPECT_EQ(r.sheet.hyperlinks.at({0, 0}), top);
  EXPECT_EQ(r.sheet.hyperlinks.at({0, 1}), top);
  EXPECT_EQ(r.sheet.hyperlinks.at({1, 0}), top);
  EXPECT_EQ(r.sheet.hyperlinks.at({1, 1}), (Hyperlink{"Other", std::nullopt, false}));
}

TEST(ReadHyperlinks, WholeColumnStopsAtTheCapAndLaterLinksStay) {
  Read r;
  read(r, R"(<hyperlink ref="A:A" location="Top"/><hyperlink ref="C1" location="Kept"/>)");
  // The extra one is C1: the cut column does not keep a later link out.
  EXPECT_EQ(r.sheet.hyperlinks.size(), xlsx::kMaxHyperlinkCells + 1);
  EXPECT_TRUE(r.sheet.hyperlinks.count({9999, 0}));
  // Row index 9999 is the 10000th cell and the last one kept, so index 10000 is the first one
  // dropped.
  EXPECT_FALSE(r.sheet.hyperlinks.count({10000, 0}));
  EXPECT_EQ(r.sheet.hyperlinks.at({0, 2}).target, "Kept");
  ASSERT_EQ(r.notices.size(), 1u);
  EXPECT_EQ(r.notices.texts()[0], "sheet \"Data\": hyperlinks past the first 10000 cells were dropped");
}

// The first two ranges cover 10001 cells together and are both kept whole, which shows that the
// count starts again with each range. The third is cut from 20000 cells to 10000, and the fourth
// still adds its four.
TEST(ReadHyperlinks, CapCountsTheCellsOfOneRangeOnly) {
  Read r;
  read(r, R"(<hyperlink ref="A1:A9999" location="x"/><hyperlink ref="B1:B2" location="y"/>)"
          R"(<hyperlink ref="C1:C20000" location="z"/><hyperlink ref="D1:E2" location="w"/>)");
  EXPECT_EQ(r.sheet.hyperlinks.size(), 9999u + 2u + 10000u + 4u);
  EXPECT_TRUE(r.sheet.hyperlinks.count({1, 1}));
  EXPECT_EQ(r.sheet.hyperlinks.at({9999, 2}).target, "z");
  EXPECT_FALSE(r.sheet.hyperlinks.count({10000, 2}));
  EXPECT_EQ(r.sheet.hyperlinks.at({1, 4}).target, "w");
  EXPECT_EQ(r.notices.size(), 1u);
}

// 15000 separate links exceed the limit for one range but must all stay, without a notice.
TEST(ReadHyperlinks, SingleCellLinksAreNeverCapped) {
  std::string body;
  for (uint32_t row = 0; row < 15'000; ++row)
    body += "<hyperlink ref=\"" + core::cell_ref_text({row, 0}) + "\" location=\"Sheet1!B" +
            std::to_string(row + 1) + "\"/>";
  Read r;
  read(r, body);
  EXPECT_EQ(r.sheet.hyperlinks.size(), 15'000u);
  EXPECT_EQ(r.sheet.hyperlinks.at({14'999, 0}).target, "Sheet1!B15000");
  EXPECT_EQ(r.notices.size(), 0u);
}

// 150 whole columns at up to 10000 cells each offer 1.5 million cells, enough to reach the second
// limit, which counts range cells over the whole sheet.
TEST(ReadHyperlinks, ManyLargeRangesStopAtTheSheetCap) {
  std::string body;
  for (uint32_t col = 0; col < 150; ++col) {
    const std::string letters = core::cell_ref_text({0, col});
    // The reference is in row 1, so dropping its last character leaves the column letters: column
    // 26 gives "AA1" and then "AA".
    const std::string column = letters.substr(0, letters.size() - 1);
    body += "<hyperlink ref=\"" + column + ":" + column + "\" location=\"x\"/>";
  }
  body += R"(<hyperlink ref="ZZ1" location="last"/>)";
  Read r;
  read(r, body);
  // The single cell ZZ1, column index 701, comes after the limit is reached and is still added,
  // hence the extra one.
  EXPECT_EQ(r.sheet.hyperlinks.size(), xlsx::kMaxHyperlinkRangeCells + 1);
  EXPECT_EQ(r.sheet.hyperlinks.at({0, 701}).target, "last");
  // Many ranges were cut, yet they share one notice.
  EXPECT_EQ(r.notices.size(), 1u);
}

// The same rules through the import of a whole package: links to nowhere
// are dropped, the others kept, and a capped range says so once.
TEST(ReadHyperlinks, ThroughTheImport) {
  using xlsx_test::rels_xml;
  xlsx_test::PackageSpec spec;
  spec.set("xl/workbook.xml",
           xlsx_test::workbook_xml("<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"));
  spec.set("xl/_rels/workbook.xml.rels",
           rels_xml({{"rId1", "worksheet", "worksheets/sheet1.xml"}, {"rId9", "styles", "styles.xml"}}));
  spec.set("xl/worksheets/_rels/sheet1.xml.rels",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" "
           "Target=\"https://example.com/\" TargetMode=\"External\"/></Relationships>");
  // The cells mix both kinds: A1, A3 and D1 lead nowhere, A2 points inside the workbook, A4 takes
  // its target from the relationship, and C1:C10001 is one cell over the limit.
  spec.set("xl/worksheets/sheet1.xml",
           std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs + "\" xmlns:r=\"" + xlsx_test::kRelNs +
               "\"><sheetData/><hyperlinks>"
               "<hyperlink ref=\"A1\" location=\"#\"/><hyperlink ref=\"A2\" location=\"#Data!B2\"/>"
               "<hyperlink ref=\"A3\" location=\"\"/><hyperlink ref=\"A4\" r:id=\"rId1\" location=\"\"/>"
               "<hyperlink ref=\"C1:C10001\" location=\"Data!A1\"/><hyperlink ref=\"D1\" location=\"##\"/>"
               "</hyperlinks></worksheet>");
  auto read = xlsx::import_xlsx(spec.zip());
  ASSERT_TRUE(read.ok()) << package::xlsx_error_text(read.error());
  const auto& links = read->workbook.sheets[0]->hyperlinks;
  EXPECT_FALSE(links.count({0, 0}));
  EXPECT_EQ(links.at({1, 0}), (Hyperlink{"Data!B2", std::nullopt, false}));
  EXPECT_FALSE(links.count({2, 0}));
  EXPECT_EQ(links.at({3, 0}), (Hyperlink{"https://example.com/", std::nullopt, true}));
  EXPECT_FALSE(links.count({0, 3}));
  EXPECT_TRUE(links.count({9999, 2}));
  EXPECT_FALSE(links.count({10000, 2}));
  // A2 and A4, plus the 10000 cells kept from column C.
  EXPECT_EQ(links.size(), 2u + 10000u);
  // Compares the whole list, so any other notice raised during the import would fail the test too.
  EXPECT_EQ(read->notices,
            (std::vector<std::string>{"sheet \"Data\": hyperlinks past the first 10000 cells were dropped"}));
}

}  // namespace hyperlinks_reader_test
