/*
 * Checks how formulas that name a table and its columns resolve: first to cell areas, then to
 * values, then through a recalculation. The first two tests share the workbook filled by
 * table_book() and evaluate each formula as seen from a given cell. The last builds its own
 * document, stores its formulas in cells and reads them back after recalc_all(). Results are
 * compared as text, so areas, values and errors can sit in one list of cases.
 */
#include <gtest/gtest.h>

#include "calc/evaluator.h"
#include "calc_test_support.h"
#include "model/table.h"
#include "recalc_fixture.h"

namespace {

using calc_test::Book;
using calc_test::num;
using calc_test::show;
using calc_test::txt;

struct StructuredRefCase {
  const char* formula;
  // The position affects the result: it picks the row for @ and, when no table is named, the table
  // around it. [@Price] at C4 gives D4, while [@Qty] at A9, outside the tables, gives #REF!.
  const char* at;
  const char* want;
};

// Table1 on B2:D6: header row 2, data rows 3-5, totals row 6, columns Item,
// Qty, Price. Bare has no header or totals row; Empty has no data rows.
Book table_book() {
  Book book;
  book.table(0, "Table1", "B2:D6", true, true, {"Item", "Qty", "Price"});
  book.table(0, "Bare", "F1:G2", false, false, {"X", "Y"});
  // Header and totals take up both rows of I1:I2, so [#Data] alone is #REF! and [#Headers] with
  // [#Data] leaves just I1.
  book.table(0, "Empty", "I1:I2", true, true, {"Only"});
  book.add_sheet("Other");
  // Index 1 is the sheet added just above, so that call has to come first.
  book.table(1, "Far", "A1:A3", true, false, {"V"});
  const char* items[] = {"pen", "ink", "pad"};
  for (int i = 0; i < 3; ++i) {
    const std::string row = std::to_string(3 + i);
    book.set("B" + row, txt(items[i]));
    book.set("C" + row, num(i + 1));
    book.set("D" + row, num(10 * (i + 1)));
  }
  // A constant equal to the Qty sum. D6 stays empty, so the totals row sums to 6, and data plus
  // totals gives 6 + 6 = 12.
  book.set("C6", num(6));
  return book;
}

TEST(StructuredRefs, AreasInsideAndOutsideTables) {
  const Book book = table_book();
  // Table1[@Qty] needs a row the table covers: header row 2 gives C2, row 9 gives #VALUE!. Unknown
  // names and absent parts give #REF! instead.
  const StructuredRefCase cases[] = {
      {"=Table1[Qty]", "A10", "0!C3:C5"},
      {"=table1[qty]", "A10", "0!C3:C5"},
      {"=Table1", "A10", "0!B3:D5"},
      {"=Table1[]", "A10", "0!B3:D5"},
      {"=Table1[#Data]", "A10", "0!B3:D5"},
      {"=Table1[#All]", "A10", "0!B2:D6"},
      {"=Table1[[#Headers],[Qty]]", "A10", "0!C2"},
      {"=Table1[[#Totals],[Qty]]", "A10", "0!C6"},
      {"=Table1[[#Headers],[#Totals],[Qty]]", "A10", "0!C2:C6"},
      {"=Table1[[#Data],[#Totals],[Qty]]", "A10", "0!C3:C6"},
      {"=Table1[[Price]:[Item]]", "A10", "0!B3:D5"},
      {"=Table1[[#All],[Qty]:[Price]]", "A10", "0!C2:D6"},
      {"=Table1[@Qty]", "A4", "0!C4"},
      {"=Table1[@Qty]", "A2", "0!C2"},
      {"=Table1[@Qty]", "A9", "#VALUE!"},
      {"=[@Price]", "C4", "0!D4"},
      {"=[Qty]", "D5", "0!C3:C5"},
      {"=[@Qty]", "A9", "#REF!"},
      {"=Table1[Nope]", "A10", "#REF!"},
      {"=Nope[Qty]", "A10", "#REF!"},
      {"=Bare[[#Headers],[X]]", "A10", "#REF!"},
      {"=Bare[[#Totals],[X]]", "A10", "#REF!"},
      {"=Bare[Y]", "A10", "0!G1:G2"},
      {"=Empty[#Data]", "A10", "#REF!"},
      {"=Empty[[#Headers],[#Data]]", "A10", "0!I1"},
      {"=Far[V]", "A10", "1!A2:A3"},
  };
  // eval_result leaves a reference unread, shown as sheet index and area; the next test uses eval
  // to get the cell values.
  for (const StructuredRefCase& c : cases) EXPECT_EQ(show(book.eval_result(c.formula, c.at)), c.want) << c.formula << " at " << c.at;
}

TEST(StructuredRefs, ValuesOfTableReferences) {
  const Book book = table_book();
  const StructuredRefCase cases[] = {
      {"=SUM(Table1[Qty])", "A10", "6"},
      {"=Table1[@Price]*2", "A5", "60"},
      {"=Table1[Item]", "A10", "{\"pen\";\"ink\";\"pad\"}"},
      {"=Table1[[#Totals],[Qty]]", "A10", "6"},
      // SUBTOTAL over a column, and sums over the totals row.
      {"=SUBTOTAL(103,Table1[Item])", "A10", "3"},
      {"=SUBTOTAL(103,Table1[Qty])", "A10", "3"},
      {"=SUBTOTAL(3,Table1[[#All],[Qty]])", "A10", "4"},  // the data and the total; the header cell is blank
      {"=SUBTOTAL(102,Table1[Item])", "A10", "0"},
      {"=SUBTOTAL(109,Table1[Qty])", "A10", "6"},
      {"=SUBTOTAL(101,Table1[Price])", "A10", "20"},
      {"=SUM(Table1[[#Totals],[Qty]])", "A10", "6"},
      {"=SUM(Table1[[#Totals],[Qty]:[Price]])", "A10", "6"},
      {"=AVERAGE(Table1[[#Totals],[Qty]])", "A10", "6"},
      {"=SUM(Table1[[#Data],[#Totals],[Qty]])", "A10", "12"},
      {"=SUM(Table1[#Totals])", "A10", "6"},
  };
  for (const StructuredRefCase& c : cases) EXPECT_EQ(show(book.eval(c.formula, c.at)), c.want) << c.formula;
}

}  // namespace

namespace {

// A table whose totals row computes its own SUBTOTALs, read from outside
// after a recalculation: SUBTOTAL over a column of mixed values, and sums
// over the totals row.
TEST(StructuredRefs, TotalsRowFormulasThroughARecalculation) {
  recalc_test::Doc d;
  model::Table t;
  t.id = 1;
  t.name = "Table1";
  // Row 1 is the header, rows 2 to 4 the data, row 5 the totals.
  t.range = core::parse_range_ref("A1:B5").value();
  t.header_row = true;
  t.totals_row = true;
  for (const char* name : {"Column1", "Column2"}) {
    model::TableColumn column;
    column.name = name;
    t.columns.push_back(std::move(column));
  }
  d.sheet_mut().tables.push_back(std::move(t));
  d.put("A1", "Column1");
  d.put("B1", "Column2");
  d.put("A2", "1");
  d.put("A3", "x");
  d.put("A4", "3");
  d.put("B2", "2");
  d.put("B3", "4");
  d.put("B4", "6");
  // The table name can be left out because A5 lies inside Table1. The text in A3 is skipped: 1 + 3
  // = 4.
  d.put("A5", "=SUBTOTAL(109,[Column1])");
  d.put("B5", "=SUBTOTAL(101,[Column2])");
  const StructuredRefCase cases[] = {
      {"=SUBTOTAL(103,Table1[Column1])", "D1", "3"},
      {"=SUBTOTAL(102,Table1[Column1])", "D2", "2"},
      {"=SUM(Table1[[#Totals],[Column1]])", "D3", "4"},
      {"=SUM(Table1[[#Totals],[Column1]:[Column2]])", "D4", "8"},
      {"=Table1[[#Totals],[Column2]]", "D5", "4"},
      {"=SUM(Table1[#Totals])", "D6", "8"},
      {"=AVERAGE(Table1[[#Totals],[Column2]])", "D7", "4"},
  };
  // D3 to D7 read A5 and B5, formulas themselves, so the 8 in D4 needs both totals computed first.
  for (const StructuredRefCase& c : cases) d.put(c.at, c.formula);
  d.recalc_all();
  for (const StructuredRefCase& c : cases) EXPECT_EQ(d.shown(c.at), c.want) << c.formula;
  EXPECT_EQ(d.shown("A5"), "4");
  EXPECT_EQ(d.shown("B5"), "4");
}

}  // namespace
