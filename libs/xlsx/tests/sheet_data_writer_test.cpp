// Rows and cells of a worksheet part, as exact XML, and the package state
// the cell writer leaves behind.

#include <gtest/gtest.h>

#include "core/value.h"
#include "model/table.h"
#include "sheet_writer_fixture.h"
#include "xlsx/cell_pictures_writer.h"

namespace sheet_data_writer_test {

using core::CellError;
using core::Value;
using xlsx_test::cell;
using xlsx_test::element_text;
using xlsx_test::first_sheet;
using xlsx_test::put;
using xlsx_test::put_formula;
using xlsx_test::range;
using xlsx_test::write_first_sheet;

// Drops the package state that write_first_sheet also returns, so it suits tests that look at the
// XML alone; tests that check shared strings or flags keep the whole result instead.
std::string sheet_data(const model::Workbook& wb) { return element_text(write_first_sheet(wb).output.xml, "sheetData"); }

// Row 1 holds the plain case of each value type, row 2 the cases where the writer has to fall back
// or leave something out.
TEST(SheetDataWriter, ConstantsOfEveryKind) {
  model::Workbook wb = xlsx_test::workbook_with_styles(4);
  model::Sheet& sheet = first_sheet(wb);
  put(sheet, "A1", Value::number(1.5));
  put(sheet, "B1", Value::text("a<b"));
  put(sheet, "C1", Value::boolean(true));
  put(sheet, "D1", Value::error(CellError::Div0));
  // Same text as B1 on purpose: both cells must point at index 0, so the shared table ends with
  // one distinct string but a total of two uses.
  put(sheet, "E1", Value::text("a<b"));
  // An empty value is still written when it carries a style: B2 becomes a cell with s="3" and no v
  // element.
  put(sheet, "B2", Value(), 3);
  // The workbook has four styles, so index 7 has no entry. The cell keeps its value and loses the
  // s attribute, since an index past the table would point at nothing.
  put(sheet, "C2", Value::number(-2), 7);  // style outside the table
  // Spill and Calc are both stored as #VALUE!, while GettingData keeps its own error text.
  put(sheet, "D2", Value::error(CellError::Spill));
  put(sheet, "E2", Value::error(CellError::Calc));
  put(sheet, "F2", Value::error(CellError::GettingData));
  const auto written = write_first_sheet(wb);
  EXPECT_EQ(element_text(written.output.xml, "sheetData"),
            "<sheetData><row r=\"1\"><c r=\"A1\"><v>1.5</v></c><c r=\"B1\" t=\"s\"><v>0</v></c>"
            "<c r=\"C1\" t=\"b\"><v>1</v></c><c r=\"D1\" t=\"e\"><v>#DIV/0!</v></c>"
            "<c r=\"E1\" t=\"s\"><v>0</v></c></row>"
            "<row r=\"2\"><c r=\"B2\" s=\"3\"/><c r=\"C2\"><v>-2</v></c>"
            "<c r=\"D2\" t=\"e\"><v>#VALUE!</v></c><c r=\"E2\" t=\"e\"><v>#VALUE!</v></c>"
            "<c r=\"F2\" t=\"e\"><v>#GETTING_DATA</v></c></row></sheetData>");
  ASSERT_EQ(written.package.shared_strings.strings().size(), 1u);
  EXPECT_EQ(written.package.shared_strings.strings()[0], "a<b");
  EXPECT_EQ(written.package.shared_strings.total(), 2u);
  // Constants need no computing, so writing them must leave the recalculation flag unset.
  EXPECT_FALSE(written.package.full_calc_on_load);
}

// The file format has no circular-reference error: a stored #CIRC! constant
// is written as 0, as a formula's circular result is, also when it is the
// first element of an array.
TEST(SheetDataWriter, CircularErrors) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  model::Sheet& sheet = first_sheet(wb);
  put(sheet, "A1", Value::error(CellError::Circ));
  put_formula(sheet, "B1", "A1+1", Value::error(CellError::Circ));
  // The second element, 2, must not show up anywhere: the expected row ends at C1.
  put(sheet, "C1", core::array_value(core::array_row({Value::error(CellError::Circ), Value::number(2)})));
  EXPECT_EQ(sheet_data(wb),
            "<sheetData><row r=\"1\"><c r=\"A1\"><v>0</v></c>"
            "<c r=\"B1\"><f>A1+1</f><v>0</v></c><c r=\"C1\"><v>0</v></c></row></sheetData>");
}

// Settings and cells come from two separate stores, and the writer has to merge them into one
// ascending run of rows. Keys in the line map count from 0, so entry(4) is written as r="5".
TEST(SheetDataWriter, RowSettings) {
  model::Workbook wb = xlsx_test::workbook_with_styles(3);
  model::Sheet& sheet = first_sheet(wb);
  model::LineMap& rows = sheet.rows.mut();
  rows.entry(4).hidden = true;  // row 5: settings, no cells
  rows.entry(5);                // row 6: nothing set, left out
  // Sizes are written as three quarters of the stored number: 20 gives ht="15" here, and 21 gives
  // ht="15.75" for row 9. The customHeight attribute follows the custom flag and not the size,
  // which is why row 9 has a height without it.
  rows.entry(6).size = 20;      // row 7: custom height with a cell
  rows.entry(6).custom = true;
  rows.entry(7).style = 2;
  // Outline levels are capped at 7 on writing, so 12 comes out as outlineLevel="7".
  rows.entry(7).outline = 12;
  rows.entry(7).collapsed = true;
  // A row handles a bad style differently from a cell. With three styles, index 5 is written as
  // s="0" with customFormat="1", whereas a cell in the same position drops the attribute.
  rows.entry(8).style = 5;  // outside the style table
  rows.entry(8).size = 21;
  // Lands in the row of entry(6), so the height settings and the cell must share a single row
  // element.
  put(sheet, "B7", Value::number(3));
  EXPECT_EQ(sheet_data(wb),
            "<sheetData><row r=\"5\" hidden=\"1\"/><row r=\"7\" ht=\"15\" customHeight=\"1\">"
            "<c r=\"B7\"><v>3</v></c></row>"
            "<row r=\"8\" s=\"2\" customFormat=\"1\" outlineLevel=\"7\" collapsed=\"1\"/>"
            "<row r=\"9\" s=\"0\" customFormat=\"1\" ht=\"15.75\"/></sheetData>");
}

// The writer copies cached values as they stand and does not evaluate: C1 pairs the formula TRUE
// with a cached false, and the expected XML keeps the 0.
TEST(SheetDataWriter, FormulasWithCachedValues) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  model::Sheet& sheet = first_sheet(wb);
  put_formula(sheet, "A1", "1+1", Value::number(2));
  // Three escapes meet in one text. The control character becomes _x0001_, the < becomes &lt;, and
  // the literal _x0041_ gets its first underscore written as _x005F_, because a reader would
  // otherwise decode it to the letter A.
  put_formula(sheet, "B1", "\"a\"&\"b\"", Value::text(std::string("x\x01y<_x0041_")));
  put_formula(sheet, "C1", "TRUE", Value::boolean(false));
  put_formula(sheet, "D1", "1/0", Value::error(CellError::Div0));
  // A cached error goes through the same replacement as a constant one, so Spill is again stored
  // as #VALUE!.
  put_formula(sheet, "E1", "A1", Value::error(CellError::Spill));
  const auto written = write_first_sheet(wb);
  EXPECT_EQ(element_text(written.output.xml, "sheetData"),
            "<sheetData><row r=\"1\"><c r=\"A1\"><f>1+1</f><v>2</v></c>"
            "<c r=\"B1\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>x_x0001_y&lt;_x005F_x0041_</v></c>"
            "<c r=\"C1\" t=\"b\"><f>TRUE</f><v>0</v></c>"
            "<c r=\"D1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
            "<c r=\"E1\" t=\"e\"><f>A1</f><v>#VALUE!</v></c></row></sheetData>");
  // Cached texts are not shared strings.
  EXPECT_EQ(written.package.shared_strings.total(), 0u);
  // All five formulas carry a cached value, so nothing has to be recalculated on load.
  EXPECT_FALSE(written.package.full_calc_on_load);
}

// With no cached value the cell gets an f element and no v. The flag on the package makes up for
// the gap by asking for a calculation when the workbook is opened.
TEST(SheetDataWriter, FormulaWithoutValueAsksForFullCalculation) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  put_formula(first_sheet(wb), "A1", "NOW()");
  const auto written = write_first_sheet(wb);
  EXPECT_EQ(element_text(written.output.xml, "sheetData"),
            "<sheetData><row r=\"1\"><c r=\"A1\"><f>NOW()</f></c></row></sheetData>");
  EXPECT_TRUE(written.package.full_calc_on_load);
}

TEST(SheetDataWriter, DynamicArraySpill) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  model::Sheet& sheet = first_sheet(wb);
  put_formula(sheet, "A1", "SEQUENCE(3)", Value::number(1));
  // The spill anchor is what makes this formula a dynamic array: it is written with t="array", the
  // spilled range as ref, and cm="1". The function name also gains the _xlfn. prefix.
  sheet.spill_anchors.mut()[cell("A1")] = range("A1:A3");
  // A2 and A3 have no stored cells. Their rows, and the reach of the dimension down to A3, come
  // from the spilled values alone.
  sheet.spilled_values.mut()[cell("A2")] = Value::number(2);
  sheet.spilled_values.mut()[cell("A3")] = Value::number(3);
  const auto written = write_first_sheet(wb);
  EXPECT_EQ(element_text(written.output.xml, "dimension"), "<dimension ref=\"A1:A3\"/>");
  EXPECT_EQ(element_text(written.output.xml, "sheetData"),
            "<sheetData><row r=\"1\"><c r=\"A1\" cm=\"1\"><f t=\"array\" ref=\"A1:A3\">_xlfn.SEQUENCE(3)</f>"
            "<v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>"
            "<row r=\"3\"><c r=\"A3\"><v>3</v></c></row></sheetData>");
  EXPECT_TRUE(written.package.uses_dynamic_arrays);
}

// When a spilled value and a stored cell meet, the stored cell's content decides which is written,
// while the anchor's ref still names the full range A1:C1.
TEST(SheetDataWriter, SpillDoesNotCoverStoredContent) {
  // Two styles make index 1 valid, so B1 can keep its s="1" beside the spilled value.
  model::Workbook wb = xlsx_test::workbook_with_styles(2);
  model::Sheet& sheet = first_sheet(wb);
  put_formula(sheet, "A1", "SEQUENCE(1,3)", Value::number(1));
  put(sheet, "B1", Value(), 1);                 // styled but empty: takes the spilled value
  put(sheet, "C1", Value::text("mine"));        // content of its own wins
  sheet.spill_anchors.mut()[cell("A1")] = range("A1:C1");
  sheet.spilled_values.mut()[cell("B1")] = Value::number(2);
  // This 3 must not reach the XML: C1 is written as shared string 0, its own text.
  sheet.spilled_values.mut()[cell("C1")] = Value::number(3);
  EXPECT_EQ(sheet_data(wb),
            "<sheetData><row r=\"1\"><c r=\"A1\" cm=\"1\"><f t=\"array\" ref=\"A1:C1\">_xlfn.SEQUENCE(1,3)</f>"
            "<v>1</v></c><c r=\"B1\" s=\"1\"><v>2</v></c><c r=\"C1\" t=\"s\"><v>0</v></c></row></sheetData>");
}

TEST(SheetDataWriter, LegacyArrayFormula) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  // The array range is handed over with the formula and there is no spill anchor. The cell
  // therefore gets t="array" and a ref, but no cm attribute, and the package is not marked as
  // using dynamic arrays.
  put_formula(first_sheet(wb), "A1", "B1:C2*2", Value::number(4), range("A1:B2"));
  const auto written = write_first_sheet(wb);
  EXPECT_EQ(element_text(written.output.xml, "c"),
            "<c r=\"A1\"><f t=\"array\" ref=\"A1:B2\">B1:C2*2</f><v>4</v></c>");
  EXPECT_FALSE(written.package.uses_dynamic_arrays);
}

TEST(SheetDataWriter, ArrayValueShowsItsFirstElement) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  // The text goes through the shared strings like a plain text constant, hence the index 0. The 2
  // beside it gets no cell of its own.
  put(first_sheet(wb), "A1", core::array_value(core::array_row({Value::text("first"), Value::number(2)})));
  EXPECT_EQ(sheet_data(wb), "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData>");
}

// Header cells hold the data: a cell with a value keeps it (its column is
// named after it); an empty one shows its column's name.
TEST(SheetDataWriter, TableHeaderCellsKeepTheirValuesAndEmptyOnesShowNames) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  model::Sheet& sheet = first_sheet(wb);
  model::Table table;
  table.name = "Sales";
  table.range = range("B2:E4");
  table.header_row = true;
  // Four columns match B to E. The second and fourth stay nameless here, and their header cells C2
  // and E2 hold texts.
  table.columns.resize(4);
  table.columns[0].name = "Amount";
  // Differs from the first column's name by case only. It can still be shown unchanged in D2,
  // because B2 holds 5 and the first column is named after that value, so nothing clashes.
  table.columns[2].name = "amount";
  sheet.tables.push_back(table);
  put(sheet, "B2", Value::number(5));         // a value: kept
  put(sheet, "C2", Value::text("whatever"));  // another text: kept
  put(sheet, "E2", Value::text("WHATEVER"));  // kept, though its column is named "WHATEVER2"
  const auto written = write_first_sheet(wb);
  EXPECT_EQ(element_text(written.output.xml, "sheetData"),
            "<sheetData><row r=\"2\"><c r=\"B2\"><v>5</v></c><c r=\"C2\" t=\"s\"><v>0</v></c>"
            "<c r=\"D2\" t=\"s\"><v>1</v></c><c r=\"E2\" t=\"s\"><v>2</v></c></row></sheetData>");
  // Strings are numbered in the order the cells are written, with the name shown in D2 falling
  // between the texts of C2 and E2. The lookup respects case: "whatever" and "WHATEVER" get
  // separate entries.
  const auto& strings = written.package.shared_strings.strings();
  ASSERT_EQ(strings.size(), 3u);
  EXPECT_EQ(strings[0], "whatever");
  EXPECT_EQ(strings[1], "amount");
  EXPECT_EQ(strings[2], "WHATEVER");
}

// The vm number is the picture's position in registered_pictures, counted from 1. The list belongs
// to the package, so numbering carries on from one sheet to the next.
TEST(SheetDataWriter, SharedPicturesNumberedAcrossSheets) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  wb.sheets.push_back(model::SheetSlot(model::sheet_new("Second")));
  auto first_picture = std::make_shared<const model::CellPicture>(model::CellPicture{{1, 2}, "image/png", ""});
  // Same content as the first picture but a separate object. Pictures are told apart by pointer,
  // so this one gets number 2 instead of sharing number 1.
  auto second_picture = std::make_shared<const model::CellPicture>(model::CellPicture{{1, 2}, "image/png", ""});
  model::set_cell_picture(*model::sheet_mut(wb, 0), 0, 0, first_picture);
  model::set_cell_picture(*model::sheet_mut(wb, 0), 1, 0, first_picture);
  model::set_cell_picture(*model::sheet_mut(wb, 1), 0, 1, second_picture);
  model::set_cell_picture(*model::sheet_mut(wb, 1), 0, 2, first_picture);

  // Both sheets must be written with this one package and in this order. A fresh package for the
  // second sheet would start numbering again, and B1 would get vm="1".
  xlsx::PackageWriter package;
  const std::string one = xlsx::write_worksheet(wb, 0, true, package).xml;
  const std::string two = xlsx::write_worksheet(wb, 1, false, package).xml;
  EXPECT_EQ(element_text(one, "sheetData"),
            "<sheetData><row r=\"1\"><c r=\"A1\" t=\"e\" vm=\"1\"><v>#VALUE!</v></c></row>"
            "<row r=\"2\"><c r=\"A2\" t=\"e\" vm=\"1\"><v>#VALUE!</v></c></row></sheetData>");
  EXPECT_EQ(element_text(two, "sheetData"),
            "<sheetData><row r=\"1\"><c r=\"B1\" t=\"e\" vm=\"2\"><v>#VALUE!</v></c>"
            "<c r=\"C1\" t=\"e\" vm=\"1\"><v>#VALUE!</v></c></row></sheetData>");
  ASSERT_EQ(package.registered_pictures.size(), 2u);
  // Compares the shared pointers, not the bytes; a comparison of contents could not tell the two
  // pictures apart.
  EXPECT_EQ(package.registered_pictures[1], second_picture);
}

}  // namespace sheet_data_writer_test
