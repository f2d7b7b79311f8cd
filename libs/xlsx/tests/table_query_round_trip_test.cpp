// A table filled by a query keeps its query table through a save: the
// table part's relationship to it, the part itself, the table's query marks
// (type, connection, each column's field and id), its hidden filter buttons
// and its formats. Once the table's columns change, the query no longer
// matches them: the table is saved as a plain table and the query table is
// left out with a notice.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/table.h"
#include "model/workbook.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/tests/passthrough_fixture.h"
#include "xlsx/tests/saved_package.h"

namespace table_query_round_trip_test {

using xlsx_test::kMainNs;

constexpr const char* kTableType = "application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml";
constexpr const char* kQueryTableType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.queryTable+xml";

// Kept as one constant because the saved part is compared with it byte for byte. Its field ids 3
// and 4, column ids 7 and 8 and connection 5 match those in the table part that query_package()
// writes.
const std::string kQueryTablePart =
    std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<queryTable xmlns=\"") +
    kMainNs +
    "\" name=\"ExternalData_1\" connectionId=\"5\" autoFormatId=\"16\"><queryTableRefresh nextId=\"5\">"
    "<queryTableFields count=\"2\"><queryTableField id=\"3\" name=\"County\" tableColumnId=\"7\"/>"
    "<queryTableField id=\"4\" name=\"Value\" tableColumnId=\"8\"/></queryTableFields></queryTableRefresh>"
    "</queryTable>";

std::string query_package() {
  xlsx_test::TypedPackage pkg;
  // The table refers to these formats by position from zero: 0 is the bold one, used for the
  // header row, and 1 the number format, used for the data.
  pkg.set("xl/styles.xml",
          std::string("<styleSheet xmlns=\"") + kMainNs +
              "\"><dxfs count=\"2\"><dxf><font><b/></font></dxf><dxf><numFmt numFmtId=\"170\" "
              "formatCode=\"0.000\"/></dxf></dxfs></styleSheet>");
  // The header cells equal the column names, so nothing is renamed on import and the tests see
  // only what happens to the query.
  pkg.set(
      "xl/worksheets/sheet1.xml",
      std::string("<worksheet xmlns=\"") + kMainNs + "\" xmlns:r=\"" + xlsx_test::kRelNs +
          "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>County</t></is></c>"
          "<c r=\"B1\" t=\"inlineStr\"><is><t>Value</t></is></c></row><row r=\"2\"><c r=\"B2\"><v>4</v></c>"
          "</row></sheetData><tableParts count=\"1\"><tablePart r:id=\"rId1\"/></tableParts></worksheet>",
      xlsx_test::kWorksheetType);
  pkg.set("xl/worksheets/_rels/sheet1.xml.rels",
          xlsx_test::rels_of({{"rId1", "table", "../tables/table1.xml"}}));
  // The column ids start at 7, not 1, so a save that numbered the columns afresh would show. Only
  // the second column has a dataDxfId of its own; the other one on the table covers the data as a
  // whole.
  pkg.set(
      "xl/tables/table1.xml",
      std::string("<table xmlns=\"") + kMainNs +
          "\" id=\"10\" name=\"Query\" displayName=\"Query\" ref=\"A1:B3\" tableType=\"queryTable\" "
          "totalsRowShown=\"0\" headerRowDxfId=\"0\" dataDxfId=\"1\" connectionId=\"5\"><autoFilter "
          "ref=\"A1:B3\"><filterColumn colId=\"0\" hiddenButton=\"1\"/></autoFilter><tableColumns "
          "count=\"2\"><tableColumn id=\"7\" uniqueName=\"7\" name=\"County\" queryTableFieldId=\"3\"/>"
          "<tableColumn id=\"8\" uniqueName=\"8\" name=\"Value\" queryTableFieldId=\"4\" dataDxfId=\"1\"/>"
          "</tableColumns><tableStyleInfo name=\"TableStyleMedium2\" showFirstColumn=\"0\" "
          "showLastColumn=\"0\" showRowStripes=\"1\" showColumnStripes=\"0\"/></table>",
      kTableType);
  // The target is relative to the folder of the table part, so it resolves to
  // xl/queryTables/queryTable1.xml, the name the part is stored under below.
  pkg.set("xl/tables/_rels/table1.xml.rels",
          xlsx_test::rels_of({{"rId1", "queryTable", "../queryTables/queryTable1.xml"}}));
  pkg.set("xl/queryTables/queryTable1.xml", kQueryTablePart, kQueryTableType);
  return pkg.zip();
}

model::Workbook imported(const std::string& bytes) {
  auto read = xlsx::import_xlsx(bytes);
  EXPECT_TRUE(read.ok()) << (read.ok() ? "" : package::xlsx_error_text(read.error()));
  // Only the workbook is passed on and the import's notices are dropped. After a failure the
  // caller gets a default Workbook, so tests check the sheet and table counts before indexing.
  return read.ok() ? std::move(read->workbook) : model::Workbook{};
}

// Matches a part of a notice, so callers can look for a phrase without giving the sheet and table
// names around it.
bool has_notice(const xlsx_test::SavedParts& saved, std::string_view text) {
  for (const std::string& n : saved.notices)
    if (n.find(text) != std::string::npos) return true;
  return false;
}

// The reference points into `wb`, which has to outlive it; adding or removing tables can
// invalidate it.
model::Table& only_table(model::Workbook& wb) { return model::sheet_mut(wb, 0)->tables.at(0); }

TEST(TableQueryRoundTrip, ReadsTheQueryMarksIntoTheTable) {
  model::Workbook wb = imported(query_package());
  ASSERT_EQ(wb.sheets.size(), 1u);
  ASSERT_EQ(wb.sheets[0]->tables.size(), 1u);
  const model::Table& t = wb.sheets[0]->tables[0];
  EXPECT_EQ(t.table_type, "queryTable");
  EXPECT_EQ(t.connection_id, 5u);
  ASSERT_EQ(t.columns.size(), 2u);
  EXPECT_EQ(t.columns[0].query_field_id, 3u);
  EXPECT_EQ(t.columns[1].query_field_id, 4u);
  // The file's colId counts the table's columns from zero, so the mark for 0 belongs to County and
  // must not reach Value.
  EXPECT_TRUE(t.columns[0].filter_button_hidden);
  EXPECT_FALSE(t.columns[1].filter_button_hidden);
  // The styles are optional, and the next line reads through header_style, so the test stops here
  // if one is missing.
  ASSERT_TRUE(t.header_style && t.data_style && t.columns[1].data_style);
  EXPECT_TRUE(t.header_style->font.bold);
  // The table-wide data format isn't copied down to a column without its own. If it were, a save
  // would write a dataDxfId that the file never had on County.
  EXPECT_FALSE(t.columns[0].data_style);
}

TEST(TableQueryRoundTrip, AnUnchangedTableWritesItsQueryTableBack) {
  const xlsx_test::SavedParts saved = xlsx_test::save(imported(query_package()));
  const std::string table = saved.text("xl/tables/table1.xml");
  // The format ids are matched only up to their opening quote, which leaves their numbers open.
  // The column ids and field ids have to come back exactly.
  for (const char* piece :
       {" tableType=\"queryTable\"", " connectionId=\"5\"", " headerRowDxfId=\"", " dataDxfId=\"",
        "<filterColumn colId=\"0\" hiddenButton=\"1\"/>",
        "<tableColumn id=\"7\" uniqueName=\"7\" name=\"County\" queryTableFieldId=\"3\"/>",
        "<tableColumn id=\"8\" uniqueName=\"8\" name=\"Value\" queryTableFieldId=\"4\" dataDxfId=\""})
    EXPECT_NE(table.find(piece), std::string::npos) << piece << "\n" << table;
  const std::string rels = saved.text("xl/tables/_rels/table1.xml.rels");
  // Target="/ is nine characters long, so at + 9 is the first character after the slash. The
  // search insists on a target given from the package root.
  const size_t at = rels.find("Target=\"/");
  ASSERT_NE(at, std::string::npos) << rels;
  EXPECT_NE(rels.find("/relationships/queryTable\""), std::string::npos) << rels;
  // Runs to the closing quote and leaves a part name without its leading slash, the form in which
  // saved.text() is asked for parts.
  const std::string target = rels.substr(at + 9, rels.find('"', at + 9) - at - 9);
  EXPECT_EQ(saved.text(target), kQueryTablePart);
  // The part must also be declared under its own content type. The slash is put back because part
  // names in the content types start with one.
  EXPECT_NE(saved.text("[Content_Types].xml").find("/" + target + "\" ContentType=\"" + kQueryTableType),
            std::string::npos);

  // A second round trip keeps the same marks.
  model::Workbook again = imported(saved.bytes);
  ASSERT_EQ(again.sheets.at(0)->tables.size(), 1u);
  EXPECT_EQ(again.sheets[0]->tables[0].table_type, "queryTable");
  EXPECT_EQ(again.sheets[0]->tables[0].columns[1].query_field_id, 4u);
  // The second save must hold the query table under the same part name as the first.
  EXPECT_EQ(xlsx_test::save(again).find(target) != nullptr, true);
}

struct Edit {
  const char* what;
  std::function<void(model::Table&)> apply;
  // One expectation for all the marks: type, connection, field ids, relationship and part stay
  // together or go together.
  bool query_kept;
};

// What counts is which columns there are and in what order. A new table name, more rows or a new
// column name keep the query; adding, deleting or swapping columns drops it. The swap leaves two
// columns and the same range, so comparing counts alone would miss it.
TEST(TableQueryRoundTrip, ChangedTablesKeepTheQueryOnlyWhileTheirColumnsMatch) {
  const Edit edits[] = {
      {"renamed", [](model::Table& t) { t.name = "Renamed"; }, true},
      {"more rows", [](model::Table& t) { t.range.end.row += 5; }, true},
      {"column header renamed", [](model::Table& t) { t.columns[0].name = "Area"; }, true},
      {"column added",
       [](model::Table& t) {
         // The range grows with the column list, here to A1:C3 for three columns, so the table
         // stays consistent and the added column is the only reason to drop the query.
         t.range.end.col += 1;
         model::TableColumn extra;
         extra.name = "Extra";
         t.columns.push_back(extra);
       },
       false},
      {"column deleted",
       [](model::Table& t) {
         // The range shrinks along with the list, to A1:A3 for the one column left.
         t.range.end.col -= 1;
         t.columns.pop_back();
       },
       false},
      {"columns swapped", [](model::Table& t) { std::swap(t.columns[0], t.columns[1]); }, false},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.what);
    // A fresh import for each edit, so that no edit builds on the one before it.
    model::Workbook wb = imported(query_package());
    edit.apply(only_table(wb));
    const xlsx_test::SavedParts saved = xlsx_test::save(wb);
    const std::string table = saved.text("xl/tables/table1.xml");
    EXPECT_EQ(table.find("tableType=") != std::string::npos, edit.query_kept) << table;
    EXPECT_EQ(table.find("connectionId=") != std::string::npos, edit.query_kept) << table;
    EXPECT_EQ(table.find("queryTableFieldId=") != std::string::npos, edit.query_kept) << table;
    // The query table is the only relationship in the imported table's rels part, so a plain table
    // has no such part at all.
    EXPECT_EQ(saved.find("xl/tables/_rels/table1.xml.rels") != nullptr, edit.query_kept);
    bool query_part = false;
    // Looks through the names of all saved parts, so a query table left behind with nothing
    // pointing to it is found too.
    for (const std::string& name : saved.names)
      query_part = query_part || name.find("queryTable") != std::string::npos;
    EXPECT_EQ(query_part, edit.query_kept);
    EXPECT_EQ(has_notice(saved, "lost its query table"), !edit.query_kept);
    // A plain table numbers its columns itself.
    if (!edit.query_kept) {
      // The imported ids are 7 and 8, so an id of 1 can only come from new numbering.
      EXPECT_NE(table.find("<tableColumn id=\"1\""), std::string::npos) << table;
    }
  }
}

TEST(TableQueryRoundTrip, AQueryTableWithoutItsPartBecomesAPlainTable) {
  // The table part names a query table part the package does not hold.
  model::Workbook wb = imported([] {
    xlsx_test::TypedPackage p;
    p.set("xl/worksheets/sheet1.xml",
          std::string("<worksheet xmlns=\"") + kMainNs + "\" xmlns:r=\"" + xlsx_test::kRelNs +
              "\"><sheetData/><tableParts count=\"1\"><tablePart r:id=\"rId1\"/></tableParts></worksheet>",
          xlsx_test::kWorksheetType);
    p.set("xl/worksheets/_rels/sheet1.xml.rels",
          xlsx_test::rels_of({{"rId1", "table", "../tables/table1.xml"}}));
    p.set("xl/tables/table1.xml",
          std::string("<table xmlns=\"") + kMainNs +
              "\" id=\"1\" name=\"Q\" displayName=\"Q\" ref=\"A1:A3\" tableType=\"queryTable\" "
              "connectionId=\"2\"><tableColumns count=\"1\"><tableColumn id=\"4\" name=\"A\" "
              "queryTableFieldId=\"1\"/></tableColumns></table>",
          kTableType);
    // The relationship is written but p.set() is never called for its target, so the link leads
    // nowhere.
    p.set("xl/tables/_rels/table1.xml.rels",
          xlsx_test::rels_of({{"rId1", "queryTable", "../queryTables/queryTable1.xml"}}));
    return p.zip();
  }());
  ASSERT_EQ(wb.sheets.at(0)->tables.size(), 1u);
  const model::Table& t = wb.sheets[0]->tables[0];
  // The marks are gone right after the import, before any save, so code working on the model sees
  // a plain table. The table itself is kept with its column.
  EXPECT_FALSE(t.table_type);
  EXPECT_FALSE(t.connection_id);
  EXPECT_FALSE(t.columns.at(0).query_field_id);
  const std::string table = xlsx_test::save(wb).text("xl/tables/table1.xml");
  EXPECT_EQ(table.find("tableType="), std::string::npos) << table;
}

}  // namespace table_query_round_trip_test
