/*
 * Checks that table XML is turned into the right model tables. The column tests parse a single
 * element and compare the whole resulting struct. The part tests place table XML in a package held
 * by TableFixture, then run a tableParts element through the reader. What they check is spread
 * over three places: the tables added to the sheet, the id counter in the shared context and the
 * notices collected there. The relationships have to be filled in before a read, because a
 * tablePart reaches its part through them.
 */
#include "xlsx/table_reader.h"

#include <gtest/gtest.h>

#include <limits>

#include "feature_test_context.h"
#include "model/sheet.h"
#include "package/package.h"
#include "package/xml/xml_reader.h"

namespace table_reader_test {

using model::FilterCriterion;
using model::Table;
using model::TableColumn;
using model::TotalsFunction;
using package::Relationship;

package::XmlElement parse(const std::string& xml) {
  // A parse failure is recorded with the XML text, and an empty element is returned. The test then
  // goes on to report its other cases instead of reading a value that is not there.
  auto root = package::parse_xml(xml);
  EXPECT_TRUE(root) << xml;
  return root ? std::move(root).value() : package::XmlElement{};
}

TableColumn column(const std::string& xml) { return xlsx::read_table_column(parse(xml)); }

// Builds an expected column in which every argument left out means "absent". The braces below fill
// TableColumn by position, so this argument order and that struct's member order have to stay in
// step.
TableColumn tc(std::string name, TotalsFunction totals = TotalsFunction::None,
               std::optional<std::string> label = std::nullopt,
               std::optional<std::string> formula = std::nullopt,
               std::optional<std::string> unique = std::nullopt,
               std::optional<model::XmlColumnPr> xml = std::nullopt) {
  return TableColumn{std::move(name),
                     totals,
                     std::move(label),
                     std::move(formula),
                     std::move(unique),
                     std::move(xml),
                     {},
                     {},
                     false};
}

// Several rows pin a rule rather than a plain copy. "_x000a_" in a name decodes to a line feed. A
// custom totals formula is trimmed, loses its "_xlfn." prefix and lands in the label field,
// replacing the totalsRowLabel "x". The "[#This Row]" form is shortened, so Table1[[#This
// Row],[A]]*2 becomes Table1[@A]*2. Function names are case-sensitive: "Sum" counts as none. An
// xmlColumnPr without mapId is dropped, and one without a data type gets "string".
TEST(ReadTableColumn, Fields) {
  struct {
    const char* xml;
    TableColumn want;
  } cases[] = {
      {R"(<tableColumn id="1" name="Amount"/>)", tc("Amount")},
      {R"(<tableColumn id="1" name="Line_x000a_Two" uniqueName="u1"/>)",
       tc("Line\nTwo", TotalsFunction::None, std::nullopt, std::nullopt, "u1")},
      {R"(<tableColumn name="Total" totalsRowFunction="sum" totalsRowLabel="All"/>)",
       tc("Total", TotalsFunction::Sum, "All")},
      {R"(<tableColumn name="Label" totalsRowLabel=" Total "/>)",
       tc("Label", TotalsFunction::None, " Total ")},
      {R"(<tableColumn name="C" totalsRowFunction="custom" totalsRowLabel="x">
            <totalsRowFormula> _xlfn.STDEV.S(Table1[C]) </totalsRowFormula></tableColumn>)",
       tc("C", TotalsFunction::Custom, "STDEV.S(Table1[C])")},
      {R"(<tableColumn name="C" totalsRowFunction="custom"/>)", tc("C", TotalsFunction::Custom)},
      {R"(<tableColumn name="D"><calculatedColumnFormula>Table1[[#This Row],[A]]*2</calculatedColumnFormula>
          </tableColumn>)",
       tc("D", TotalsFunction::None, std::nullopt, "Table1[@A]*2")},
      {R"(<tableColumn totalsRowFunction="Sum"/>)", tc("")},
      {R"(<tableColumn name="X"><xmlColumnPr mapId="1" xpath="/root/x" xmlDataType="integer" denormalized="1"/>
          </tableColumn>)",
       tc("X", TotalsFunction::None, std::nullopt, std::nullopt, std::nullopt,
          model::XmlColumnPr{1, "/root/x", "integer", true})},
      {R"(<tableColumn name="X"><xmlColumnPr mapId="2" xpath="/r"/></tableColumn>)",
       tc("X", TotalsFunction::None, std::nullopt, std::nullopt, std::nullopt,
          model::XmlColumnPr{2, "/r", "string", false})},
      {R"(<tableColumn name="X"><xmlColumnPr xpath="/r"/></tableColumn>)", tc("X")},
  };
  // Comparing whole structs also catches a field that was filled when it should have stayed empty.
  for (const auto& c : cases) EXPECT_EQ(column(c.xml), c.want) << c.xml;
  const std::pair<const char*, TotalsFunction> functions[] = {{"average", TotalsFunction::Average},
                                                              {"count", TotalsFunction::Count},
                                                              {"countNums", TotalsFunction::CountNums},
                                                              {"max", TotalsFunction::Max},
                                                              {"min", TotalsFunction::Min},
                                                              {"sum", TotalsFunction::Sum},
                                                              {"stdDev", TotalsFunction::StdDev},
                                                              {"var", TotalsFunction::Var},
                                                              {"none", TotalsFunction::None}};
  // The text is spliced into an otherwise fixed element, so a failure here can only come from the
  // mapping of that one word.
  for (const auto& [text, want] : functions) {
    EXPECT_EQ(column(std::string(R"(<tableColumn name="n" totalsRowFunction=")") + text + "\"/>").totals,
              want)
        << text;
  }
}

// The id, name and displayName are deliberately distinguishable, so the test can tell which of
// them the reader uses. The filter range stops at row 4 because row 5 is the totals row.
constexpr const char* kFullTable =
    R"(<table xmlns="x" id="7" name="Sales" displayName="SalesTable" ref="A1:C5"
    totalsRowCount="1" tableType="xml" connectionId="3">
  <autoFilter ref="A1:C4"><filterColumn colId="1"><filters><filter val="East"/></filters></filterColumn></autoFilter>
  <tableColumns count="3"><tableColumn id="1" name="Region"/><tableColumn id="2" name="Q1" totalsRowFunction="sum"/>
    <tableColumn id="3" name="Q2"/></tableColumns>
  <tableStyleInfo name="TableStyleMedium2" showFirstColumn="0" showLastColumn="1" showRowStripes="1" showColumnStripes="0"/>
</table>)";

// Keeps the package context, target sheet and relationships together for one test. State carries
// over between reads on the same fixture: the sheet keeps its tables and the context keeps its id
// counter and notices.
struct TableFixture {
  xlsx_test::FeatureContext fixture;
  model::Sheet sheet = model::sheet_new("Data");
  // Starts empty, and with no entries no tablePart id can be resolved. Tests assign it before
  // calling read.
  std::vector<Relationship> rels;

  explicit TableFixture(xlsx_test::PartList parts, package::PackageLimits limits = {})
      : fixture(std::move(parts), limits) {}
  package::XlsxStatus read(const std::string& table_parts) {
    // The status is handed back unchecked, since one test expects a failure and has to look at the
    // error.
    return xlsx::read_table_parts(parse(table_parts), rels, fixture.ctx(), sheet);
  }
};

TEST(ReadTableParts, FullTable) {
  TableFixture f(xlsx_test::PartList{{"xl/tables/table1.xml", kFullTable}});
  f.rels = {{"rId1", "table", "xl/tables/table1.xml", false}};
  // Here the id attribute carries the "r:" prefix; the other tests write a bare "id", and both
  // have to be found.
  ASSERT_TRUE(f.read(R"(<tableParts count="1"><tablePart r:id="rId1" xmlns:r="r"/></tableParts>)").ok());
  ASSERT_EQ(f.sheet.tables.size(), 1u);
  const Table& t = f.sheet.tables[0];
  Table want;
  // The id comes from the context's counter, which starts at 1, and not from the id="7" in the
  // part.
  want.id = 1;
  // displayName wins over the differing name attribute "Sales".
  want.name = "SalesTable";
  // Rows and columns count from zero, row first: C5 is row 4, column 2.
  want.range = core::RangeRef{{0, 0}, {4, 2}};
  want.header_row = true;
  want.totals_row = true;
  want.columns = {tc("Region"), tc("Q1", TotalsFunction::Sum), tc("Q2")};
  want.style = "TableStyleMedium2";
  want.banded_rows = true;
  want.last_col = true;
  want.filter_button = true;
  // colId counts from zero within the table, so 1 is the second column, "Q1".
  want.filter = {{1, FilterCriterion{FilterCriterion::Values{{"East"}, false}}}};
  want.table_type = "xml";
  want.connection_id = 3;
  EXPECT_EQ(t, want);
  // One table was read, so exactly one id was used up.
  EXPECT_EQ(f.fixture.ctx().next_table_id, 2u);
}

// Covers defaults and odd attribute values. Without displayName the name attribute is used, and
// without either the name is "Table". An unreadable headerRowCount "x" still means a header row,
// while a totalsRowCount of 2 means a totals row just as 1 does. A tableType of "queryTable" is
// not kept, and its connectionId="4" goes with it; "xml" is kept even without a connection.
TEST(ReadTableParts, TableAttributeRules) {
  struct {
    const char* root;
    const char* name;
    bool header;
    bool totals;
    std::optional<std::string> type;
    std::optional<uint32_t> connection;
  } cases[] = {
      {R"(<table ref="A1:B2" name="Plain"/>)", "Plain", true, false, std::nullopt, std::nullopt},
      {R"(<table ref="A1:B2" headerRowCount="0" totalsRowCount="0"/>)", "Table", false, false, std::nullopt,
       std::nullopt},
      {R"(<table ref="A1:B2" headerRowCount="x" totalsRowCount="2"/>)", "Table", true, true, std::nullopt,
       std::nullopt},
      {R"(<table ref="A1:B2" tableType="queryTable" connectionId="4"/>)", "Table", true, false, std::nullopt,
       std::nullopt},
      {R"(<table ref="A1:B2" tableType="xml"/>)", "Table", true, false, "xml", std::nullopt},
  };
  for (const auto& c : cases) {
    TableFixture f(xlsx_test::PartList{{"xl/tables/table1.xml", c.root}});
    f.rels = {{"rId1", "table", "xl/tables/table1.xml", false}};
    ASSERT_TRUE(f.read(R"(<tableParts><tablePart id="rId1"/></tableParts>)").ok());
    ASSERT_EQ(f.sheet.tables.size(), 1u) << c.root;
    const Table& t = f.sheet.tables[0];
    EXPECT_EQ(t.name, c.name) << c.root;
    EXPECT_EQ(t.header_row, c.header) << c.root;
    EXPECT_EQ(t.totals_row, c.totals) << c.root;
    EXPECT_EQ(t.table_type, c.type) << c.root;
    EXPECT_EQ(t.connection_id, c.connection) << c.root;
    // None of these roots has child elements, so filter, columns and style must stay at their
    // empty values.
    EXPECT_FALSE(t.filter_button) << c.root;
    EXPECT_TRUE(t.columns.empty()) << c.root;
    EXPECT_EQ(t.style, "") << c.root;
  }
}

// The tablePart list decides the order, not the part numbers. Of six entries only rId1 and rId3
// give tables, with ids 1 and 2. The others are an unreadable range, an id with no relationship,
// an entry without an id and a part that is not in the package.
TEST(ReadTableParts, IdsFollowTheReadingOrderAndSkippedPartsTakeNone) {
  TableFixture f({
      {"xl/tables/table1.xml", R"(<table id="40" ref="A1:B3" displayName="First"/>)"},
      {"xl/tables/table2.xml", R"(<table id="41" ref="nowhere" displayName="NoRange"/>)"},
      {"xl/tables/table3.xml", R"(<table id="42" ref="D1:E3" displayName="Third"/>)"},
      {"xl/tables/table4.xml", R"(<table id="43" ref="G1:H3" displayName="Fourth">)"},
  });
  f.rels = {
      {"rId1", "table", "xl/tables/table1.xml", false},
      {"rId2", "table", "xl/tables/table2.xml", false},
      {"rId3", "table", "xl/tables/table3.xml", false},
      {"rId4", "table", "xl/tables/missing.xml", false},
  };
  ASSERT_TRUE(f.read(R"(<tableParts><tablePart id="rId1"/><tablePart id="rId2"/><tablePart id="rId9"/>
      <tablePart/><tablePart id="rId4"/><tablePart id="rId3"/></tableParts>)")
                  .ok());
  ASSERT_EQ(f.sheet.tables.size(), 2u);
  EXPECT_EQ(f.sheet.tables[0].name, "First");
  EXPECT_EQ(f.sheet.tables[0].id, 1u);
  EXPECT_EQ(f.sheet.tables[1].name, "Third");
  EXPECT_EQ(f.sheet.tables[1].id, 2u);
  // The missing part is the only skipped entry that leaves a notice; the bad range and the
  // unresolved ids pass silently.
  EXPECT_EQ(f.fixture.notices(), std::vector<std::string>{"missing part xl/tables/missing.xml"});

  // A second sheet goes on counting.
  model::Sheet second = model::sheet_new("Second");
  std::vector<Relationship> rels = {{"rId1", "table", "xl/tables/table4.xml", false}};
  ASSERT_TRUE(xlsx::read_table_parts(parse(R"(<tableParts><tablePart id="rId1"/></tableParts>)"), rels,
                                     f.fixture.ctx(), second)
                  .ok());
  ASSERT_EQ(second.tables.size(), 1u);
  EXPECT_EQ(second.tables[0].id, 3u);
}

// At the largest 32-bit value the counter has to stay put, since one more step would wrap it to 0.
// The second table therefore still gets the maximum, and ids are no longer unique at that point.
// Listing rId1 twice also shows that one part may be read into two tables.
TEST(ReadTableParts, IdCounterStopsAtItsMaximum) {
  TableFixture f(xlsx_test::PartList{{"xl/tables/table1.xml", R"(<table ref="A1:B3"/>)"}});
  f.rels = {{"rId1", "table", "xl/tables/table1.xml", false}};
  constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();
  f.fixture.ctx().next_table_id = kMax;
  ASSERT_TRUE(f.read(R"(<tableParts><tablePart id="rId1"/><tablePart id="rId1"/></tableParts>)").ok());
  ASSERT_EQ(f.sheet.tables.size(), 2u);
  EXPECT_EQ(f.sheet.tables[1].id, kMax);
  EXPECT_EQ(f.fixture.ctx().next_table_id, kMax);
}

// Two kinds of failure are kept apart. Malformed XML costs only its own table and leaves a notice,
// and the read goes on. A part above the size limit ends the read with an error and adds no table.
TEST(ReadTableParts, DamagedPartIsSkippedAndTooLargeFails) {
  TableFixture damaged(
      xlsx_test::PartList{{"xl/tables/table1.xml", "<table ref=\"A1:B2\"><<<"},
                          {"xl/tables/table2.xml", R"(<table ref="A1:B2" displayName="Good"/>)"}});
  damaged.rels = {{"rId1", "table", "xl/tables/table1.xml", false},
                  {"rId2", "table", "xl/tables/table2.xml", false}};
  ASSERT_TRUE(damaged.read(R"(<tableParts><tablePart id="rId1"/><tablePart id="rId2"/></tableParts>)").ok());
  ASSERT_EQ(damaged.sheet.tables.size(), 1u);
  EXPECT_EQ(damaged.sheet.tables[0].name, "Good");
  ASSERT_EQ(damaged.fixture.notices().size(), 1u);
  // rfind with position 0 tests for a prefix; the parser's own reason after the colon is left
  // open.
  EXPECT_EQ(damaged.fixture.notices()[0].rfind("skipped xl/tables/table1.xml: ", 0), 0u)
      << damaged.fixture.notices()[0];

  package::PackageLimits small;
  // The part below is 228 bytes long, well over this limit, and it is well-formed, so size is the
  // only reason it can fail.
  small.max_part_bytes = 64;
  TableFixture large(
      xlsx_test::PartList{{"xl/tables/table1.xml",
                           std::string(R"(<table ref="A1:B2" name=")") + std::string(200, 'x') + "\"/>"}},
      small);
  large.rels = {{"rId1", "table", "xl/tables/table1.xml", false}};
  auto status = large.read(R"(<tableParts><tablePart id="rId1"/></tableParts>)");
  ASSERT_FALSE(status.ok());
  EXPECT_TRUE(status.error().is_too_large());
  EXPECT_TRUE(large.sheet.tables.empty());
}

}  // namespace table_reader_test
