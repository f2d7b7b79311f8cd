/*
 * Checks how model tables get their names, ids and XML when a sheet is saved. The helpers build a
 * workbook, write_table_parts writes the tables of one sheet into a PackageWriter, and the tests
 * look at the returned element, the parts, the content type overrides, the relationships and the
 * notices. Numbering and used names live in the PackageWriter, so sheets of one workbook have to
 * share it, while each sheet gets its own relationship list. The last test feeds the written parts
 * to the table reader and expects the same table back.
 */
#include "xlsx/table_writer.h"

#include <gtest/gtest.h>

#include "feature_test_context.h"
#include "model/sheet.h"
#include "model/workbook.h"
#include "package/package.h"
#include "package/xml/xml_reader.h"
#include "xlsx/table_reader.h"

namespace table_writer_test {

using model::FilterCriterion;
using model::Table;
using model::TableColumn;
using model::TotalsFunction;

// The parse result is dereferenced unchecked, so the text must be a valid range.
core::RangeRef range(const char* text) { return *core::parse_range_ref(text); }

// Builds a table with a header row and plain columns. The number of names need not match the width
// of the range; some tests rely on columns that are missing.
Table table(std::string name, const char* ref, std::vector<std::string> columns = {}) {
  Table t;
  t.name = std::move(name);
  t.range = range(ref);
  t.header_row = true;
  for (auto& c : columns) {
    TableColumn column;
    column.name = std::move(c);
    t.columns.push_back(std::move(column));
  }
  return t;
}

// Each inner list becomes one sheet, named "S1", "S2" and so on. The new workbook's sheets are
// cleared first, so that sheet index i holds exactly the i-th list.
model::Workbook workbook_with(std::vector<std::vector<Table>> sheets) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.clear();
  for (size_t i = 0; i < sheets.size(); ++i) {
    model::Sheet sheet = model::sheet_new("S" + std::to_string(i + 1));
    sheet.tables = std::move(sheets[i]);
    wb.sheets.emplace_back(std::move(sheet));
  }
  return wb;
}

// The "name" attribute of each table part in the order written.
std::vector<std::string> written_names(const xlsx::PackageWriter& package) {
  std::vector<std::string> names;
  for (const auto& [n, bytes] : package.parts) {
    auto root = package::parse_xml(bytes);
    EXPECT_TRUE(root) << bytes;
    // A root without the attribute adds an empty string, so positions still match the parts.
    if (root) names.emplace_back(package::attr(*root, "name").value_or(""));
  }
  return names;
}

// Characters are cleaned first, and the result is then judged as a name. "2024 Sales" still begins
// with a digit after cleaning and "A1" reads as a cell, so both fall back to "Table" plus the
// number passed in, here 7. "xfd1048576" is the last cell of a sheet in lower case, whereas
// "ABCD1" lies beyond the last column and may stay. A backslash is kept only as the first
// character.
TEST(TableNames, CleanedAndReplaced) {
  struct Case {
    const char* stored;
    const char* written;
  } cases[] = {
      {"My Table-1", "My_Table_1"},
      {"2024 Sales", "Table7"},
      {"A1", "Table7"},
      {"xfd1048576", "Table7"},
      {"$B$2", "_B_2"},  // cleaning comes first: "$" is no name character
      {"ABCD1", "ABCD1"},
      {"_x", "_x"},
      {"\\path\\x", "\\path_x"},
      {"", "Table7"},
      {"Über.Sales", "Über.Sales"},
      {"Σ", "Σ"},
      {"²nd", "Table7"},  // a number may follow, not begin
      {"a\xff", "a_"},    // a stray byte is not a letter
      {"tab\tle", "tab_le"},
  };
  for (const Case& c : cases) {
    // A fresh set for each case keeps an earlier "Table7" from counting as taken.
    std::unordered_set<std::string> taken;
    EXPECT_EQ(xlsx::unique_table_name(c.stored, 7, taken), c.written) << c.stored;
  }
}

// Each call also records the name it returns, and names are compared without regard to case.
// "SALES" tries SALES2, finds it taken by "sales2", and gets SALES3. The number is appended and
// never merged with digits already there, so a second "Sales2" becomes "Sales22" and not "Sales3".
TEST(TableNames, TakenNamesAreNumberedFromTheBaseName) {
  std::unordered_set<std::string> taken;
  EXPECT_EQ(xlsx::unique_table_name("Sales", 1, taken), "Sales");
  EXPECT_EQ(xlsx::unique_table_name("sales", 2, taken), "sales2");
  EXPECT_EQ(xlsx::unique_table_name("SALES", 3, taken), "SALES3");
  EXPECT_EQ(xlsx::unique_table_name("Sales2", 4, taken), "Sales22");
}

// One name comes back for each column of the range, even where the table stores fewer: A1:E4 is
// five wide but has four stored columns. Blank names, including those of spaces only, become
// "Column" plus their position, and repeats get a number from 2 upwards.
TEST(TableHeaderNames, BlankNamesAndDuplicates) {
  Table t = table("T", "A1:E4", {"Amount", "", "amount", "  "});
  // The fifth column has no stored column at all.
  EXPECT_EQ(xlsx::table_header_names(t),
            (std::vector<std::string>{"Amount", "Column2", "amount2", "Column4", "Column5"}));
  // Full lower-casing: Ä and ä are the same header; a stored name is kept untrimmed.
  t = table("T", "A1:C1", {"Ä", "ä", " x "});
  EXPECT_EQ(xlsx::table_header_names(t), (std::vector<std::string>{"Ä", "ä2", " x "}));
  // A generated name can clash with a stored one; the next candidate counts on from the name.
  t = table("T", "A1:C1", {"Column2", "", "column22"});
  // The blank second column first tries "Column2", which is taken, and becomes "Column22". The
  // stored "column22" now clashes with that in turn and becomes "column222".
  EXPECT_EQ(xlsx::table_header_names(t), (std::vector<std::string>{"Column2", "Column22", "column222"}));
}

// Pins the whole part byte for byte, so attribute and element order count too. No style is set on
// the table, yet the part names TableStyleMedium2.
TEST(TableParts, ExactPartText) {
  Table t = table("Sales", "B2:D10", {"Region", "Amount", "Note"});
  // The totals row takes the last row of B2:D10, which is why the filter range in the expected
  // text ends at D9.
  t.totals_row = true;
  t.filter_button = true;
  t.banded_rows = true;
  t.columns[0].totals_label = "Total";
  t.columns[1].totals = TotalsFunction::Sum;
  // The leading "=" is dropped, and the short row reference is written out in full with the
  // table's name, as Sales[[#This Row],[Price]]*2.
  t.columns[1].formula = "=[@Price]*2";
  t.columns[2].totals = TotalsFunction::Custom;
  // For a custom function the label field holds the formula, so it is written as totalsRowFormula
  // and no totalsRowLabel appears.
  t.columns[2].totals_label = "SUBTOTAL(103,Sales[Note])";
  t.columns[2].unique_name = "n\"1";
  t.columns[2].xml = model::XmlColumnPr{3, "/r/n", "string", true};
  model::Workbook wb = workbook_with({{t}});
  xlsx::PackageWriter package;
  package::RelationshipList rels;
  EXPECT_EQ(xlsx::write_table_parts(wb, 0, package, rels),
            "<tableParts count=\"1\"><tablePart r:id=\"rId1\"/></tableParts>");
  ASSERT_EQ(package.parts.size(), 1u);
  EXPECT_EQ(package.parts[0].first, "xl/tables/table1.xml");
  EXPECT_EQ(
      package.parts[0].second,
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"1\" name=\"Sales\" "
      "displayName=\"Sales\" ref=\"B2:D10\" totalsRowCount=\"1\"><autoFilter ref=\"B2:D9\"/>"
      "<tableColumns count=\"3\"><tableColumn id=\"1\" name=\"Region\" totalsRowLabel=\"Total\"/>"
      "<tableColumn id=\"2\" name=\"Amount\" totalsRowFunction=\"sum\"><calculatedColumnFormula>"
      "Sales[[#This Row],[Price]]*2</calculatedColumnFormula></tableColumn><tableColumn id=\"3\" "
      "uniqueName=\"n&quot;1\" "
      "name=\"Note\" totalsRowFunction=\"custom\"><totalsRowFormula>SUBTOTAL(103,Sales[Note])"
      "</totalsRowFormula><xmlColumnPr mapId=\"3\" xpath=\"/r/n\" denormalized=\"1\" "
      "xmlDataType=\"string\"/></tableColumn></tableColumns><tableStyleInfo name=\"TableStyleMedium2\" "
      "showFirstColumn=\"0\" showLastColumn=\"0\" showRowStripes=\"1\" showColumnStripes=\"0\"/></table>");
  ASSERT_EQ(package.overrides.size(), 1u);
  // Override names begin with a slash, while the part name above has none.
  EXPECT_EQ(package.overrides[0].first, "/xl/tables/table1.xml");
  EXPECT_EQ(package.overrides[0].second, xlsx::kTableContentType);
  ASSERT_EQ(rels.entries.size(), 1u);
  EXPECT_EQ(rels.entries[0].type_uri,
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/table");
  // The target is relative to the folder of the sheet's part, hence the step up.
  EXPECT_EQ(rels.entries[0].target, "../tables/table1.xml");
}

// Without a totals row the part says totalsRowShown="0" where the table above had
// totalsRowCount="1".
TEST(TableParts, HeaderlessTableAttributesAndNoFilter) {
  Table t = table("Plain", "A1:B3", {"x", "y"});
  t.header_row = false;
  t.filter_button = true;  // no header row, no filter buttons
  t.table_type = "xml";
  t.connection_id = 4;
  t.style = "TableStyleLight1";
  t.columns[0].totals = TotalsFunction::Sum;  // no totals row: not written
  model::Workbook wb = workbook_with({{t}});
  xlsx::PackageWriter package;
  package::RelationshipList rels;
  xlsx::write_table_parts(wb, 0, package, rels);
  ASSERT_EQ(package.parts.size(), 1u);
  const std::string& xml = package.parts[0].second;
  // The match runs on through the end of the first column, which proves that no totals function
  // follows name="x".
  EXPECT_NE(xml.find("ref=\"A1:B3\" headerRowCount=\"0\" totalsRowShown=\"0\" tableType=\"xml\" "
                     "connectionId=\"4\"><tableColumns count=\"2\"><tableColumn id=\"1\" name=\"x\"/>"),
            std::string::npos)
      << xml;
  EXPECT_EQ(xml.find("autoFilter"), std::string::npos);
  EXPECT_NE(xml.find("<tableStyleInfo name=\"TableStyleLight1\""), std::string::npos);
}

// With totals, A1:C10 filters to C9. In A5:C6 only the header row is left, and the filter is still
// written as A5:C5.
TEST(TableParts, FilterRangeLeavesOutTheTotalsRow) {
  struct Case {
    const char* ref;
    bool totals;
    const char* filter;
  } cases[] = {
      {"A1:C10", true, "<autoFilter ref=\"A1:C9\"/>"},
      {"A1:C10", false, "<autoFilter ref=\"A1:C10\"/>"},
      {"A5:C6", true, "<autoFilter ref=\"A5:C5\"/>"},
  };
  for (const Case& c : cases) {
    Table t = table("T", c.ref, {"a", "b", "c"});
    t.totals_row = c.totals;
    t.filter_button = true;
    model::Workbook wb = workbook_with({{t}});
    xlsx::PackageWriter package;
    package::RelationshipList rels;
    xlsx::write_table_parts(wb, 0, package, rels);
    ASSERT_EQ(package.parts.size(), 1u);
    EXPECT_NE(package.parts[0].second.find(c.filter), std::string::npos) << c.ref << package.parts[0].second;
  }
}

TEST(TableParts, FilterCriteriaInternTheirFormats) {
  Table t = table("T", "A1:B5", {"a", "b"});
  t.filter_button = true;
  t.filter = {{1, FilterCriterion{FilterCriterion::FillColor{model::Color::from_rgb(0xFF0000)}}}};
  model::Workbook wb = workbook_with({{t}});
  xlsx::PackageWriter package;
  package.dxfs.emplace_back();  // a format a conditional format took first
  package::RelationshipList rels;
  xlsx::write_table_parts(wb, 0, package, rels);
  // The fill format is appended after the one already there, so it gets index 1, and dxfId has to
  // refer to that index in the shared list.
  ASSERT_EQ(package.dxfs.size(), 2u);
  EXPECT_NE(
      package.parts[0].second.find("<filterColumn colId=\"1\"><colorFilter dxfId=\"1\"/></filterColumn>"),
      std::string::npos)
      << package.parts[0].second;
}

// A single row may be a header, but it cannot be a totals row as well, with or without a header.
// Skipped tables use up no number: "Last" is fourth in the model yet gets rId2, and the count ends
// at 2.
TEST(TableParts, OneRowTableWithTotalsIsLeftOutAndTheOthersStillWritten) {
  Table totals_only = table("Short", "A1:B1", {"a", "b"});
  totals_only.totals_row = true;
  totals_only.header_row = false;
  Table header_only = table("HeaderOnly", "D1:E1", {"a", "b"});
  Table header_totals = table("Both", "G1:H1", {"a", "b"});
  header_totals.totals_row = true;
  model::Workbook wb = workbook_with({{totals_only, header_only, header_totals, table("Last", "J1:K4")}});
  xlsx::PackageWriter package;
  package::RelationshipList rels;
  EXPECT_EQ(xlsx::write_table_parts(wb, 0, package, rels),
            "<tableParts count=\"2\"><tablePart r:id=\"rId1\"/><tablePart r:id=\"rId2\"/></tableParts>");
  EXPECT_EQ(written_names(package), (std::vector<std::string>{"HeaderOnly", "Last"}));
  EXPECT_EQ(package.table_count, 2u);
  // Leaving a table out is never silent.
  EXPECT_EQ(package.notices.texts(),
            (std::vector<std::string>{
                "sheet \"S1\": table \"Short\" was not saved: its one row cannot also hold its totals row",
                "sheet \"S1\": table \"Both\" was not saved: its one row cannot also hold its totals row"}));
}

TEST(TableParts, NoWrittenTableGivesNoElement) {
  model::Workbook wb = workbook_with({{}});
  xlsx::PackageWriter package;
  package::RelationshipList rels;
  EXPECT_EQ(xlsx::write_table_parts(wb, 0, package, rels), "");
  // A sheet index past the end of the workbook gives the same empty result as a sheet without
  // tables.
  EXPECT_EQ(xlsx::write_table_parts(wb, 5, package, rels), "");
  EXPECT_TRUE(package.parts.empty());
  EXPECT_TRUE(rels.entries.empty());
}

// A table whose stored name gives no usable name is written as "Table{n}",
// and every table after it on the sheet is still written.
TEST(TableParts, UnusableNamesDoNotEndTheList) {
  model::Workbook wb = workbook_with({{table("First", "A1:A3"), table("", "C1:C3"), table("A1", "E1:E3"),
                                       table("%%", "G1:G3"), table("Fifth", "I1:I3")}});
  xlsx::PackageWriter package;
  package::RelationshipList rels;
  xlsx::write_table_parts(wb, 0, package, rels);
  // The fallback number is the table's place in the written order. "%%" needs no fallback, because
  // cleaning turns it into "__", which is a valid name.
  EXPECT_EQ(written_names(package), (std::vector<std::string>{"First", "Table2", "Table3", "__", "Fifth"}));
  EXPECT_EQ(rels.entries.size(), 5u);
}

// Defined names count as taken, whatever their case or sheet scope. The unnamed third table would
// be "Table3", which a name scoped to the second sheet holds, so it becomes "Table32". "SALES"
// passes over the taken "sales2" to reach SALES3, and "Rates" gives way to "rates".
TEST(TableParts, NamesAreUniqueAcrossTheWorkbookAndApartFromDefinedNames) {
  model::Workbook wb =
      workbook_with({{table("Sales", "A1:B3"), table("sales", "D1:E3")},
                     {table("", "A1:B3"), table("SALES", "D1:E3"), table("Rates", "G1:G2")}});
  wb.names.mut().push_back(model::DefinedName{"rates", std::nullopt, "0.5", "", false});
  wb.names.mut().push_back(model::DefinedName{"Table3", 1, "1", "", false});
  xlsx::PackageWriter package;
  // Both sheets go through the same writer in order; a new writer for each sheet would start part
  // numbers and used names afresh.
  for (size_t s = 0; s < 2; ++s) {
    package::RelationshipList rels;
    xlsx::write_table_parts(wb, s, package, rels);
    EXPECT_EQ(rels.entries[0].target, s == 0 ? "../tables/table1.xml" : "../tables/table3.xml");
  }
  EXPECT_EQ(written_names(package),
            (std::vector<std::string>{"Sales", "sales2", "Table32", "SALES3", "Rates2"}));
  // Part numbers and ids run on across sheets.
  EXPECT_EQ(package.parts[4].first, "xl/tables/table5.xml");
  EXPECT_NE(package.parts[4].second.find("id=\"5\""), std::string::npos);
}

TEST(TableParts, WrittenTableReadsBackAsTheSameTable) {
  // The last column name holds a control character that XML 1.0 cannot carry as it is, so it
  // survives only if writer and reader agree on an escape.
  Table t = table("Sales", "B2:E12", {"Region", "Amount", "Tax", "Line\x01"});
  t.totals_row = true;
  t.filter_button = true;
  t.banded_rows = true;
  t.first_col = true;
  t.style = "TableStyleDark3";
  t.columns[0].totals_label = "Total";
  t.columns[1].totals = TotalsFunction::Average;
  t.columns[2].totals = TotalsFunction::Custom;
  t.columns[2].totals_label = "SUM([Tax])/2";
  // Formulas are stored without the table's name here and have to come back that way, even though
  // the writer adds it to row references.
  t.columns[2].formula = "[@Amount]*0.2";
  t.filter = {{0, FilterCriterion{FilterCriterion::Values{{"North", "South"}, false}}},
              {1, FilterCriterion{FilterCriterion::Top10{false, false, 5}}}};
  model::Workbook wb = workbook_with({{t}});
  xlsx::PackageWriter package;
  package::RelationshipList rels;
  const std::string element = xlsx::write_table_parts(wb, 0, package, rels);

  // Built by hand to match the element just written: rId1 must lead to the first part's full path
  // in the package.
  std::vector<package::Relationship> relationships = {
      {"rId1", "table", "xl/tables/table1.xml", false},
  };
  xlsx_test::FeatureContext fixture(package.parts);
  // A start value other than 1 shows that the id read back comes from the context and not from the
  // id="1" in the part. The expected table is given the same 9 before the comparison.
  fixture.ctx().next_table_id = 9;
  model::Sheet sheet = model::sheet_new("S");
  auto root = package::parse_xml(element);
  ASSERT_TRUE(root);
  ASSERT_TRUE(xlsx::read_table_parts(*root, relationships, fixture.ctx(), sheet));
  ASSERT_EQ(sheet.tables.size(), 1u);
  t.id = 9;
  EXPECT_EQ(sheet.tables[0], t);
}

}  // namespace table_writer_test
