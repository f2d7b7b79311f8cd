// The header cells of a table hold the data: a file whose column names
// disagree with them opens with the names taken from the cells, and a save
// writes the cells as they are, naming the columns after them.

#include "xlsx/table_header_cells.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/sheet_cells.h"
#include "model/table.h"
#include "saved_package.h"
#include "sheet_writer_fixture.h"
#include "workbook_fixture.h"
#include "xlsx/import_xlsx.h"

namespace table_header_cells_test {

using xlsx_test::cell;
using xlsx_test::kMainNs;
using xlsx_test::PackageSpec;
using xlsx_test::put;
using xlsx_test::put_formula;
using xlsx_test::range;
using xlsx_test::rels_xml;

// The text goes into the XML as it stands, so a caller passes it already escaped: "Date&amp;Time"
// gives a cell that reads Date&Time. The xml:space mark asks a reader to keep blanks, without
// which " " and "   " could count as empty text.
std::string inline_text(const char* at, const char* text) {
  return std::string("<c r=\"") + at + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + text +
         "</t></is></c>";
}

// One sheet with the table T over A1:D3 whose part names its columns
// `names`, and header cells "Date&Time", " ", "   " and the number 2024.
PackageSpec disagreeing_table(const std::string& names) {
  // `names` is raw XML and has to bring four tableColumn elements, to agree with the count of 4
  // and the four columns of A1:D3.
  PackageSpec spec;
  spec.set("xl/workbook.xml",
           xlsx_test::workbook_xml("<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"));
  spec.set("xl/_rels/workbook.xml.rels",
           rels_xml({{"rId1", "worksheet", "worksheets/sheet1.xml"}, {"rId9", "styles", "styles.xml"}}));
  // E2 lies outside the table, so its formula is an ordinary reader of the column. It is escaped
  // twice: one XML decoding leaves SUM(T[Date&amp;Time]), which is the column's stored name and
  // not the text of A1.
  spec.set("xl/worksheets/sheet1.xml",
           std::string("<worksheet xmlns=\"") + kMainNs + "\" xmlns:r=\"" + xlsx_test::kRelNs +
               "\"><sheetData><row r=\"1\">" + inline_text("A1", "Date&amp;Time") + inline_text("B1", " ") +
               inline_text("C1", "   ") +
               "<c r=\"D1\"><v>2024</v></c></row><row r=\"2\"><c r=\"A2\"><v>1</v></c>"
               "<c r=\"E2\"><f>SUM(T[Date&amp;amp;Time])</f><v>1</v></c></row></sheetData>"
               "<tableParts count=\"1\"><tablePart r:id=\"rId1\"/></tableParts></worksheet>");
  // Relationship ids count per part, so this rId1 leads to the table while the workbook's own rId1
  // leads to the sheet.
  spec.set("xl/worksheets/_rels/sheet1.xml.rels", rels_xml({{"rId1", "table", "../tables/table1.xml"}}));
  spec.set("xl/tables/table1.xml", std::string("<table xmlns=\"") + kMainNs +
                                       "\" id=\"1\" name=\"T\" displayName=\"T\" ref=\"A1:D3\">"
                                       "<tableColumns count=\"4\">" +
                                       names + "</tableColumns></table>");
  return spec;
}

// After one XML decoding the first name is the literal Date&amp;Time, which differs from the
// cell's Date&Time. The second already equals its cell, while "Old" stands over three blanks and
// "Year" over the number 2024.
const std::string kDisagreeingNames =
    "<tableColumn id=\"1\" name=\"Date&amp;amp;Time\"/><tableColumn id=\"2\" name=\" \"/>"
    "<tableColumn id=\"3\" name=\"Old\"/><tableColumn id=\"4\" name=\"Year\"/>";

package::ImportResult imported(const std::string& bytes) {
  // A failed import is recorded as a test failure but doesn't end the test, so a new workbook
  // without notices is handed back for the caller's checks to run on. The early return keeps
  // value() from being called on an error.
  auto result = xlsx::import_xlsx(bytes);
  EXPECT_TRUE(result.ok()) << (result.ok() ? "" : package::xlsx_error_text(result.error()));
  if (!result.ok()) return {model::new_workbook_model(), {}};
  return std::move(result).value();
}

// Reads the first table of the first sheet. The at(0) throws when the import produced no table,
// which fails the test instead of reading past the end.
std::vector<std::string> column_names(const model::Workbook& wb) {
  std::vector<std::string> names;
  for (const model::TableColumn& c : wb.sheets[0]->tables.at(0).columns) names.push_back(c.name);
  return names;
}

// A cell that isn't stored yields a default Value, so a comparison with an expected text or number
// fails without a null pointer being followed.
core::Value value_at(const model::Workbook& wb, const char* at) {
  const core::CellRef c = cell(at);
  const core::Value* v = model::value_ref_at(*wb.sheets[0], c.row, c.col);
  return v ? *v : core::Value();
}

// The whole notice has to match, so a change in its wording or quoting fails the tests that call
// this.
bool has(const std::vector<std::string>& notices, std::string_view text) {
  return std::find(notices.begin(), notices.end(), text) != notices.end();
}

TEST(TableHeaderCells, AFileOpensWithNamesTakenFromItsHeaderCells) {
  const package::ImportResult read = imported(disagreeing_table(kDisagreeingNames).zip());
  // The number 2024 becomes the name "2024", and blank names keep their exact length, which is
  // what tells the second column from the third.
  EXPECT_EQ(column_names(read.workbook), (std::vector<std::string>{"Date&Time", " ", "   ", "2024"}));
  // The notice quotes both names decoded, so the stored one still shows its literal &amp; beside
  // the plain & of the cell.
  EXPECT_TRUE(has(
      read.notices,
      "sheet \"S\": table \"T\": column \"Date&amp;Time\" takes the name \"Date&Time\" of its header cell"));
  EXPECT_TRUE(has(read.notices,
                  "sheet \"S\": table \"T\": column \"Old\" takes the name \"   \" of its header cell"));
  // A formula naming the column follows it.
  const model::CellView e2 = model::find_cell(read.workbook.sheets[0]->cells, 1, 4);
  // Row 1 and column 4 count from zero, which is E2. The assertion stops the test here because the
  // next line follows the formula pointer.
  ASSERT_TRUE(e2 && e2.formula());
  EXPECT_EQ(e2.formula()->text(), "SUM(T[Date&Time])");
}

TEST(TableHeaderCells, ASaveKeepsTheHeaderCellsAndNamesTheColumnsAfterThem) {
  const package::ImportResult read = imported(disagreeing_table(kDisagreeingNames).zip());
  const xlsx_test::SavedParts saved = xlsx_test::save(read.workbook);
  const std::string part = saved.text("xl/tables/table1.xml");
  // These are searched in the raw XML, where a name holding & is escaped once. A name still
  // holding the literal &amp; would be written as &amp;amp; and not be found.
  for (const char* name : {"name=\"Date&amp;Time\"", "name=\" \"", "name=\"   \"", "name=\"2024\""})
    EXPECT_NE(part.find(name), std::string::npos) << name << " in " << part;
  const package::ImportResult back = imported(saved.bytes);
  EXPECT_EQ(value_at(back.workbook, "A1"), core::Value::text("Date&Time"));
  EXPECT_EQ(value_at(back.workbook, "B1"), core::Value::text(" "));
  EXPECT_EQ(value_at(back.workbook, "C1"), core::Value::text("   "));
  // Naming the column "2024" must not turn its header cell into text: the cell is still a number
  // after the round trip.
  EXPECT_EQ(value_at(back.workbook, "D1"), core::Value::number(2024));
  EXPECT_EQ(column_names(back.workbook), column_names(read.workbook));
  // The saved names agree with their cells, so the second import has nothing to report. front() is
  // evaluated only when the expectation fails, that is, when there is at least one notice.
  EXPECT_TRUE(back.notices.empty()) << back.notices.front();
}

// A model whose names disagree with its header cells (as another reader may
// leave it): each case is one header cell and the stored name of its column.
TEST(TableHeaderCells, WrittenNamesAndCellsFollowTheHeaderCell) {
  struct Case {
    const char* what;
    // An absent cell differs from a blank one: with a stored " " the blank becomes the name, but
    // with no cell the stored name is used, and a blank one such as "  " gives way to "Column1".
    std::optional<core::Value> header;  // none: no stored cell
    // A case with a formula must also set `header`, since the loop dereferences it for the result.
    const char* formula;                // a header formula, with `header` as its result
    const char* stored_name;
    // Searched as raw XML, so it may hold no character that XML escapes.
    const char* written_name;
    core::Value written_cell;
  } cases[] = {
      {"text differing from the name", core::Value::text("Region"), nullptr, "Area", "Region",
       core::Value::text("Region")},
      {"text equal to the name", core::Value::text("Region"), nullptr, "Region", "Region",
       core::Value::text("Region")},
      {"a blank text", core::Value::text(" "), nullptr, "Column1", " ", core::Value::text(" ")},
      {"a number", core::Value::number(7), nullptr, "Seven", "7", core::Value::number(7)},
      {"a formula's text result", core::Value::text("Made"), "\"Ma\"&\"de\"", "Other", "Made",
       core::Value::text("Made")},
      {"no cell: the name fills it", std::nullopt, nullptr, "Region", "Region", core::Value::text("Region")},
      {"no cell and a blank name", std::nullopt, nullptr, "  ", "Column1", core::Value::text("Column1")},
  };
  for (const Case& c : cases) {
    model::Workbook wb = model::new_workbook_model();
    model::Sheet& sheet = *model::sheet_mut(wb, 0);
    // The formula is tested first because such a case has a header value too, and the second
    // branch would store that value alone.
    if (c.formula) {
      put_formula(sheet, "A1", c.formula, *c.header);
    } else if (c.header) {
      put(sheet, "A1", *c.header);
    }
    put(sheet, "A2", core::Value::number(1));
    model::Table table;
    table.name = "T";
    table.range = range("A1:A2");
    table.header_row = true;
    // One column for the one-column range A1:A2. Its name is set directly on the model, with no
    // import in between to bring it in line with A1.
    table.columns.emplace_back().name = c.stored_name;
    sheet.tables.push_back(std::move(table));
    const xlsx_test::SavedParts saved = xlsx_test::save(wb);
    const std::string part = saved.text("xl/tables/table1.xml");
    EXPECT_NE(part.find(std::string("name=\"") + c.written_name + "\""), std::string::npos)
        << c.what << ": " << part;
    // The string_view makes this a comparison of characters; two const char* would compare by
    // address.
    const bool renamed = std::string_view(c.stored_name) != c.written_name;
    // Checks both directions: "Area" over a cell "Region" must give the notice, while "Region"
    // over "Region" must not.
    EXPECT_EQ(has(saved.notices, std::string("sheet \"Sheet1\": table \"T\": column \"") + c.stored_name +
                                     "\" was saved as \"" + c.written_name + "\""),
              renamed)
        << c.what;
    const package::ImportResult back = imported(saved.bytes);
    EXPECT_EQ(value_at(back.workbook, "A1"), c.written_cell) << c.what;
    EXPECT_EQ(column_names(back.workbook), std::vector<std::string>{c.written_name}) << c.what;
  }
}

}  // namespace table_header_cells_test
