// A whole workbook saved and opened again: the notes, threaded comments and
// tables of its sheets come back as they were, table names made unique on
// save, and pictures and shapes land in drawing and media parts.

#include <gtest/gtest.h>

#include "model/comments.h"
#include "model/drawing.h"
#include "model/sheet.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "model/workbook.h"
#include "package/package.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/write_xlsx.h"

namespace sheet_parts_round_trip_test {

using model::Comment;
using model::Table;
using model::TableColumn;

// Dereferences the parse result unchecked, so the text has to be a valid cell reference.
core::CellRef cell(const char* text) { return *core::parse_cell_ref(text); }

// Builds a table with a header row and leaves its id at the default, which is why the round trip
// test takes the ids from the opened workbook. The number of names should match the width of ref,
// as in A5:B8 with two names.
Table table(std::string name, const char* ref, std::vector<std::string> columns) {
  Table t;
  t.name = std::move(name);
  t.range = *core::parse_range_ref(ref);
  t.header_row = true;
  t.style = "TableStyleMedium2";
  for (auto& c : columns) {
    TableColumn column;
    column.name = std::move(c);
    t.columns.push_back(std::move(column));
  }
  return t;
}

void set_text(model::Sheet& sheet, const char* ref, std::string text) {
  const core::CellRef c = cell(ref);
  model::Cell stored;
  stored.value = core::Value::text(std::move(text));
  model::sheet_set_cell(sheet, c.row, c.col, std::move(stored));
}

// Sets up two sheets whose contents collide on purpose: both have comments by Bob, and both have a
// table called sales apart from case. Only the second sheet has drawings, so drawing numbers and
// sheet numbers differ.
model::Workbook sample() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& first = wb.sheets[0].mut();
  Comment plain;
  plain.author = "Ann";
  plain.text = "check this";
  plain.visible = true;
  first.comments[cell("B3")] = plain;
  Comment threaded;
  threaded.author = "Bob";
  threaded.text = "Why?";
  threaded.threaded = true;
  threaded.replies = {{"Ann", "Because"}};
  // One date for the comment and one for its single reply.
  threaded.dates = {"2024-03-01T10:20:30Z", "2024-03-02T11:00:00Z"};
  first.comments[cell("D1")] = threaded;
  Table sales = table("Sales", "A5:B8", {"Region", "Amount"});
  sales.totals_row = true;
  sales.filter_button = true;
  sales.columns[1].totals = model::TotalsFunction::Sum;
  first.tables.push_back(sales);
  // The header cells repeat the column names. A column is named after the value in its header
  // cell, so a different text here would change the names that come back.
  set_text(first, "A5", "Region");
  set_text(first, "B5", "Amount");

  model::Sheet second = model::sheet_new("Second");
  // Clashes with "Sales" on the first sheet, since table names are compared without regard to
  // case.
  second.tables.push_back(table("sales", "C1:C3", {"Item"}));
  set_text(second, "C1", "Item");
  model::Image image;
  image.anchor.cell = cell("E2");
  image.anchor.width = 64;
  image.anchor.height = 20;
  image.data = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  image.mime = "image/png";
  second.images.push_back(image);
  model::Shape box;
  // The shape reuses the image's anchor, so both sit at E2 and belong to the one drawing of this
  // sheet.
  box.anchor = image.anchor;
  box.text = "note";
  second.shapes.push_back(box);
  Comment later;
  later.author = "Bob";
  // This threaded comment has neither replies nor dates, unlike the one on the first sheet.
  later.text = "again";
  later.threaded = true;
  second.comments[cell("A1")] = later;
  wb.sheets.emplace_back(std::move(second));
  return wb;
}

TEST(SheetPartsRoundTrip, CommentsAndTablesComeBack) {
  const model::Workbook wb = sample();
  auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
  // The result must be checked before value() is used; the assertion ends the test here and prints
  // the error text.
  ASSERT_TRUE(saved.ok()) << saved.error().text;
  auto opened = xlsx::import_xlsx(saved.value().bytes);
  ASSERT_TRUE(opened.ok()) << opened.error().text;
  const model::Workbook& back = opened.value().workbook;
  ASSERT_EQ(back.sheets.size(), 2u);
  for (size_t s = 0; s < 2; ++s) EXPECT_EQ(back.sheets[s]->comments, wb.sheets[s]->comments) << s;

  ASSERT_EQ(back.sheets[0]->tables.size(), 1u);
  ASSERT_EQ(back.sheets[1]->tables.size(), 1u);
  Table want = wb.sheets[0]->tables[0];
  // The sample sets no ids, so the opened one is copied over. The rest of the table, including the
  // totals function and the filter button, takes part in the comparison.
  want.id = back.sheets[0]->tables[0].id;
  EXPECT_EQ(back.sheets[0]->tables[0], want);
  // The second sheet's table would clash with the first one's name.
  want = wb.sheets[1]->tables[0];
  // The number is added to the table's own spelling: "sales" becomes "sales2", keeping its lower
  // case.
  want.id = back.sheets[1]->tables[0].id;
  want.name = "sales2";
  EXPECT_EQ(back.sheets[1]->tables[0], want);
}

// Part numbers count parts of a kind, not sheets: the second sheet owns drawing1.xml because the
// first has no drawing, yet it owns comments2.xml because both sheets have comments.
TEST(SheetPartsRoundTrip, DrawingMediaAndPersonParts) {
  auto saved = xlsx::write_xlsx_package(sample(), xlsx::PackageKind::Xlsx);
  ASSERT_TRUE(saved.ok());
  auto package = package::open_package(saved.value().bytes);
  ASSERT_TRUE(package.ok());
  for (const char* name : {"xl/drawings/drawing1.xml", "xl/drawings/_rels/drawing1.xml.rels",
                           "xl/media/image1.png", "xl/comments1.xml", "xl/comments2.xml",
                           "xl/threadedComments/threadedComment2.xml", "xl/drawings/vmlDrawing1.vml",
                           "xl/tables/table1.xml", "xl/tables/table2.xml", "xl/persons/person.xml"}) {
    EXPECT_TRUE(package::has_part(package.value(), name)) << name;
  }
  // Reads at most 1 MiB. The result can be ok and still hold no part, so both are checked before
  // the text is taken out.
  auto sheet_rels = package::read_part_bytes(package.value(), "xl/worksheets/_rels/sheet2.xml.rels", 1 << 20);
  ASSERT_TRUE(sheet_rels.ok() && sheet_rels.value());
  // Drawing, threaded comments, comments, notes drawing, then the table.
  const std::string& rels = *sheet_rels.value();
  // Each search starts at the previous hit, so a target that stands before its predecessor is
  // reported as missing. After a miss the position stays put, and the remaining targets are still
  // checked.
  size_t at = 0;
  for (const char* target : {"../drawings/drawing1.xml", "../threadedComments/threadedComment2.xml",
                             "../comments2.xml", "../drawings/vmlDrawing2.vml", "../tables/table2.xml"}) {
    const size_t found = rels.find(target, at);
    EXPECT_NE(found, std::string::npos) << target << " in order in " << rels;
    if (found != std::string::npos) at = found;
  }
}

}  // namespace sheet_parts_round_trip_test
