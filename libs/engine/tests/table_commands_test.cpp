// The table commands run through the command layer: the table lookup and
// name rule, turning ranges into tables, the option switches and the total
// row.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "engine/cmd/table/table_commands.h"
#include "engine/cmd/table/table_lookup.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "tables/table_style_format.h"

using namespace testcells;
using nlohmann::json;

namespace {

using engine::testing_support::engine_with;

// Looks the workbook up through the engine on each call. The reference belongs to the workbook
// that is current at that moment, and a document's workbook can be replaced as a whole, so the
// tests fetch sheets and tables again after a command or an undo instead of holding on to an
// earlier reference.
const model::Workbook& active_book(const engine::Engine& engine) {
  return *engine.documents[engine.active].workbook;
}
const model::Sheet& first_sheet(const engine::Engine& engine) { return *active_book(engine).sheets[0]; }

// Gives an empty string for a cell that holds no text, so a number and an empty cell look the same
// here. Expecting "2024" from this helper therefore also proves that the cell holds text and not
// the number 2024.
std::string text_at(const engine::Engine& engine, std::string_view a1, size_t sheet = 0) {
  const core::CellRef c = at(a1);
  const core::Value v = model::cell_value(*active_book(engine).sheets[sheet], c.row, c.col);
  return v.is_text() ? std::string(v.as_text()) : std::string();
}

// Answers -1e300 for a text, an error or an empty cell. No test expects that value, so a missing
// number fails the comparison instead of passing for 0.
double number_at(const engine::Engine& engine, std::string_view a1) {
  const core::CellRef c = at(a1);
  const core::Value v = model::cell_value(first_sheet(engine), c.row, c.col);
  return v.is_number() ? v.as_number() : -1e300;
}

// Reads the error only when the command failed. The marker for success lets a test compare the
// result with an expected refusal and still print something readable when the command went
// through.
std::string error_or_succeeded(const engine::CommandResult& r) {
  return r ? std::string("(succeeded)") : engine::engine_error_display(r.error());
}

// Region, Units, Amount in A1:C1 and four rows of data below.
model::Workbook region_sheet() {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", text("Region"));
  put(wb, 0, "B1", text("Units"));
  put(wb, 0, "C1", text("Amount"));
  const char* regions[] = {"North", "South", "East", "West"};
  // Row r + 2 gets Units r + 1 and Amount 10 * (r + 1): A2:C2 is North, 1, 10 and A5:C5 is West,
  // 4, 40. Many expectations below rest on the sums, 10 for Units and 100 for Amount, and on the
  // Units average of 2.5.
  for (int r = 0; r < 4; ++r) {
    put(wb, 0, "A" + std::to_string(r + 2), text(regions[r]));
    put(wb, 0, "B" + std::to_string(r + 2), number(r + 1));
    put(wb, 0, "C" + std::to_string(r + 2), number(10 * (r + 1)));
  }
  return wb;
}

TEST(TableNameCheck, AcceptsAndRefuses) {
  // The near misses matter most here. ABCD1 looks like a cell but its column lies past XFD, the
  // last one, and A1B has a letter after the row number, so neither is a cell reference. A
  // backslash is accepted as the first character.
  for (const char* ok :
       {"Table_1", "_x", "\\Sales", "Ventes.2024", "Donn\u00e9es", "ABCD1", "A1B", "\u00e9t\u00e9"})
    EXPECT_TRUE(engine::table_name_check(ok)) << ok;
  // AB12 and $C$3 read as cell references, and a backslash is refused once it is not the first
  // character. "\xff\xfe" is not valid UTF-8, and the last entry starts with a superscript two,
  // which is not a letter.
  for (const char* bad : {"", "1Table", "Sales Data", "Sales-2024", "A\\B", "Total!", "AB12", "$C$3",
                          "R1C1x y", "\xff\xfe", ".x", "\u00b2x"})
    EXPECT_FALSE(engine::table_name_check(bad)) << bad;
}

// No `header` is passed, so the command decides by itself that row 1 holds the headers. The
// unchanged range A1:C5 shows it: had the row been taken for data, a header row would have been
// added and the range would end at row 6.
TEST(InsertTable, GuessedHeaderNamesColumnsAndAnswersNameAndRange) {
  engine::Engine engine = engine_with(region_sheet());
  engine::CommandResult r = engine::engine_execute(engine, "insert.table", json{{"range", "A1:C5"}});
  ASSERT_TRUE(r) << error_or_succeeded(r);
  EXPECT_EQ(r.value(), (json{{"range", "A1:C5"}, {"table", "Table1"}}));
  const model::Table& t = first_sheet(engine).tables.at(0);
  EXPECT_EQ(t.name, "Table1");
  EXPECT_EQ(t.range, rr("A1:C5"));
  EXPECT_TRUE(t.header_row && t.banded_rows && t.filter_button);
  EXPECT_FALSE(t.totals_row || t.banded_cols || t.first_col || t.last_col);
  EXPECT_EQ(t.style, "TableStyleMedium2");
  ASSERT_EQ(t.columns.size(), 3u);
  EXPECT_EQ(t.columns[2].name, "Amount");
  EXPECT_GT(t.id, 0u);
  // Naming the columns, setting the options and adding the table make up one undo step.
  EXPECT_EQ(engine.documents[0].undo.size(), 1u);

  // home.formatAsTable is the same command; the next default name is Table2.
  r = engine::engine_execute(engine, "home.formatAsTable", json{{"range", "E1:F3"}, {"header", true}});
  ASSERT_TRUE(r) << error_or_succeeded(r);
  EXPECT_EQ(r.value()["table"], "Table2");
  EXPECT_EQ(first_sheet(engine).tables.at(1).style, "TableStyleMedium2");
  // E1 is empty, so its column is named by its position within the table, not by its position on
  // the sheet or by how many tables exist.
  EXPECT_EQ(first_sheet(engine).tables.at(1).columns[0].name, "Column1");
}

TEST(InsertTable, WithoutHeaderTheDataMovesDownUnderNewHeaders) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A2", text("x"));
  put(wb, 0, "B2", text("y"));
  put(wb, 0, "C2", text("z"));
  put(wb, 0, "D2", number(7));  // outside the range's columns: stays
  engine::Engine engine = engine_with(std::move(wb));
  // A single row of texts is taken for data, so a header row is put in at row 2 and the range
  // grows from A2:C2 to A2:C3. Only columns A to C shift, which is why the 7 in D2 stays in its
  // row.
  engine::CommandResult r = engine::engine_execute(engine, "insert.table", json{{"range", "A2:C2"}});
  ASSERT_TRUE(r) << error_or_succeeded(r);
  EXPECT_EQ(r.value()["range"], "A2:C3");
  EXPECT_EQ(text_at(engine, "A2"), "Column1");
  EXPECT_EQ(text_at(engine, "C2"), "Column3");
  EXPECT_EQ(text_at(engine, "A3"), "x");
  EXPECT_EQ(number_at(engine, "D2"), 7);
}

TEST(InsertTable, WithoutHeaderFormulasFollowTheDataDown) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", number(1));
  put(wb, 0, "A2", number(2));
  put(wb, 0, "A3", number(3));
  put(wb, 0, "B1", formula_cell("=A1*10"));  // inside the block, moves with it
  put(wb, 0, "D1", formula_cell("=SUM(A1:A3)"));
  put(wb, 0, "D2", formula_cell("=A3"));
  engine::Engine engine = engine_with(std::move(wb));
  // F1 is entered through a command and its 6 is asserted before the table is made, so the 6
  // expected afterwards shows that the sum still covers the same three numbers once they have
  // moved down.
  ASSERT_TRUE(engine::engine_execute(engine, "cell.set", json{{"cell", "F1"}, {"input", "=SUM(A1:A3)"}}));
  ASSERT_EQ(number_at(engine, "F1"), 6);
  engine::CommandResult r =
      engine::engine_execute(engine, "insert.table", json{{"range", "A1:B3"}, {"header", false}});
  ASSERT_TRUE(r) << error_or_succeeded(r);
  EXPECT_EQ(r.value()["range"], "A1:B4");
  EXPECT_EQ(text_at(engine, "A1"), "Column1");
  // D1 and D2 lie outside columns A and B and stay put, but their references follow the data.
  // SUM(A1:A3) becomes SUM(A2:A4), still 1 + 2 + 3 = 6, and =A3 now has to read A4 to give 3. B1
  // moves to B2 and reads A2, so 1 * 10 = 10.
  EXPECT_EQ(number_at(engine, "D1"), 6);
  EXPECT_EQ(number_at(engine, "D2"), 3);
  EXPECT_EQ(number_at(engine, "F1"), 6);
  EXPECT_EQ(number_at(engine, "B2"), 10);
  const model::Sheet& sheet = first_sheet(engine);
  // Rows and columns count from zero here, so (0, 3) is D1 and (1, 1) is B2. The stored formula
  // text has no leading equals sign.
  EXPECT_EQ(model::cell(sheet, 0, 3).formula()->text(), "SUM(A2:A4)");
  EXPECT_EQ(model::cell(sheet, 1, 1).formula()->text(), "A2*10");
  // Undo puts the data and the formulas back.
  ASSERT_TRUE(engine::engine_execute(engine, "edit.undo", json::object()));
  // The sheet is fetched again because the reference taken above belongs to the workbook from
  // before the undo.
  EXPECT_EQ(model::cell(first_sheet(engine), 0, 3).formula()->text(), "SUM(A1:A3)");
  EXPECT_EQ(number_at(engine, "D1"), 6);
}

// A formula typed into a header cell names the column by its result, which
// the cell then holds as text.
TEST(TableHeader, FormulaNamesTheColumnByItsResult) {
  struct Case {
    const char* input;
    const char* name;
  };
  const Case cases[] = {
      {"=1+1", "2"},
      {"=\"Q\"&B2", "Q1"},          // reads the table's data
      {"=B2:B3", "1"},               // an array shows its first value
      {"=Z99", "0"},                 // an empty cell shows 0
      {"=1/0", "#DIV/0!"},
      {"=\"Units\"", "Units2"},      // another column's name gets a suffix
  };
  for (const Case& c : cases) {
    // Each case gets its own engine, since a name left behind by one case could change the suffix
    // that the next one receives.
    engine::Engine engine = engine_with(region_sheet());
    ASSERT_TRUE(engine::engine_execute(engine, "insert.table", json{{"range", "A1:C5"}, {"header", true}}));
    ASSERT_TRUE(engine::engine_execute(engine, "cell.set", json{{"cell", "C1"}, {"input", c.input}}))
        << c.input;
    const model::Sheet& sheet = first_sheet(engine);
    // Three things have to agree after the edit: the column's name, the text in the header cell,
    // and the absence of a formula in that cell.
    EXPECT_EQ(sheet.tables.at(0).columns.at(2).name, c.name) << c.input;
    EXPECT_EQ(text_at(engine, "C1"), c.name) << c.input;
    EXPECT_FALSE(model::cell(sheet, 0, 2).has_formula()) << c.input;
  }
}

// The other ways a formula reaches a header cell name the column the same way.
TEST(TableHeader, FormulasWrittenByOtherCommandsNameByTheirResult) {
  engine::Engine engine = engine_with(region_sheet());
  ASSERT_TRUE(engine::engine_execute(engine, "insert.table", json{{"range", "A1:C5"}, {"header", true}}));
  // The range names one cell but the values are one row of two, so they fill B1 and C1. B1 gives 2
  // * 3 = 6, and C1 gives 1 + 10 = 11 from the data cell B2.
  ASSERT_TRUE(engine::engine_execute(
      engine, "range.setValues", json{{"range", "B1"}, {"values", json::array({json::array({"=2*3", "=B2+10"})})}}));
  const model::Table& t = first_sheet(engine).tables.at(0);
  EXPECT_EQ(t.columns.at(1).name, "6");
  EXPECT_EQ(t.columns.at(2).name, "11");
  EXPECT_EQ(text_at(engine, "C1"), "11");
}

TEST(TableHeader, FormulaResultTakesTheHeaderNumberFormat) {
  engine::Engine engine = engine_with(region_sheet());
  ASSERT_TRUE(engine::engine_execute(engine, "insert.table", json{{"range", "A1:C5"}, {"header", true}}));
  // The format has to be on the cell before the formula is entered. The formula is turned into
  // text right then, using the format the cell has at that time, so 1/4 becomes "25%" and not
  // "0.25".
  ASSERT_TRUE(engine::engine_execute(engine, "home.numberFormat", json{{"range", "B1"}, {"format", "0%"}}));
  ASSERT_TRUE(engine::engine_execute(engine, "cell.set", json{{"cell", "B1"}, {"input", "=1/4"}}));
  EXPECT_EQ(first_sheet(engine).tables.at(0).columns.at(1).name, "25%");
  EXPECT_EQ(text_at(engine, "B1"), "25%");
}

TEST(InsertTable, HeaderCellsBecomeUniqueTextNames) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", text("Sales"));
  put(wb, 0, "B1", text("sales"));
  put(wb, 0, "C1", text("Sales2"));
  put(wb, 0, "D1", number(2024));
  put(wb, 0, "F1", model::Cell{core::Value::error(core::CellError::NA), nullptr, 0});
  for (const char* a1 : {"A2", "B2", "C2", "D2", "E2", "F2"}) put(wb, 0, a1, number(1));
  engine::Engine engine = engine_with(std::move(wb));
  engine::CommandResult r = engine::engine_execute(engine, "insert.table",
                                                   json{{"range", "A1:F2"}, {"header", true}, {"name", "T"}});
  ASSERT_TRUE(r) << error_or_succeeded(r);
  std::vector<std::string> names;
  for (const model::TableColumn& c : first_sheet(engine).tables.at(0).columns) names.push_back(c.name);
  // Names are settled from left to right and compared without regard to case. "sales" clashes with
  // "Sales" and becomes "sales2"; "Sales2" then clashes with that new name and becomes "Sales22".
  // The number and the error turn into their texts, and the empty E1, fifth in the table, becomes
  // "Column5".
  EXPECT_EQ(names, (std::vector<std::string>{"Sales", "sales2", "Sales22", "2024", "Column5", "#N/A"}));
  EXPECT_EQ(text_at(engine, "B1"), "sales2");
  EXPECT_EQ(text_at(engine, "D1"), "2024");
  EXPECT_EQ(text_at(engine, "F1"), "#N/A");
}

TEST(InsertTable, RefusalsChangeNothing) {
  model::Workbook wb = region_sheet();
  // Takes the first default name, so the case below that passes no name is refused as a duplicate.
  // Defined names and table names share one set of names.
  wb.names.mut().push_back({"Table1", std::nullopt, "Sheet1!$A$1", "", false});
  // This table is placed directly in the model at B20:C22. It serves three cases: a name that
  // differs only in case, a range that overlaps it at C20, and a header shift in columns A to C
  // that would push it down.
  model::Table below;
  below.name = "Below";
  below.range = rr("B20:C22");
  below.header_row = true;
  below.columns.resize(2);
  below.columns[0].name = "P";
  below.columns[1].name = "Q";
  model::make_sheet_mut(wb.sheets[0]).tables.push_back(below);
  model::Cell array_cell = formula_cell("=A2:A3");
  // The formula is changed as a separate value and then wrapped anew for the cell. The array
  // covers H1:H2, so the case on G2:H3 touches only its second cell; the refusal has to go by the
  // array's whole range and not by where its formula is stored.
  model::Formula f = *array_cell.formula;
  f.set_array(rr("H1:H2"));
  array_cell.formula = model::make_formula(f);
  put(wb, 0, "H1", array_cell);
  engine::Engine engine = engine_with(std::move(wb));
  // Keeps the workbook pointer itself, so the comparison in the loop asks for the very same
  // workbook and not just for equal content. Holding it also keeps that workbook alive, so its
  // address can't be reused by another one.
  const auto before = engine.documents[0].workbook;

  struct Case {
    json params;
    std::string error;
  };
  // Each case should trip one rule. In the size case, columns AA to BZZ are 2,028 columns over all
  // 1,048,576 rows, more than two billion cells. The last case names a sheet that does not exist
  // and leaves the error empty, which means that a refusal is required but its wording is not
  // checked.
  const Case cases[] = {
      {{{"range", "A1:C5"}}, "The name entered already exists. Enter a unique name."},
      {{{"range", "A1:C5"}, {"name", "below"}}, "The name entered already exists. Enter a unique name."},
      {{{"range", "A1:C5"}, {"name", "Sales Data"}}, "The name that you entered is not valid."},
      {{{"range", "A1:C5"}, {"name", "B7"}}, "The name that you entered is not valid."},
      {{{"range", "C19:D20"}, {"name", "T"}}, "A table can't overlap another table."},
      {{{"range", "G2:H3"}, {"name", "T"}}, "Multi-cell array formulas aren't allowed in tables."},
      {{{"range", "A1:C5"}, {"name", "T"}, {"header", false}},
       "This operation isn't allowed: it would shift cells in a table on your worksheet."},
      {{{"range", "AA1:BZZ1048576"}, {"name", "T"}},
       "invalid parameters for `insert.table`: range too large"},
      {{{"range", "A1:C5"}, {"table", 1}, {"name", "T"}, {"sheet", "Nope"}}, ""},
  };
  for (const Case& c : cases) {
    engine::CommandResult r = engine::engine_execute(engine, "insert.table", c.params);
    ASSERT_FALSE(r) << c.params.dump();
    if (!c.error.empty()) {
      EXPECT_EQ(engine::engine_error_display(r.error()), c.error) << c.params.dump();
    }
    EXPECT_EQ(engine.documents[0].workbook, before);
  }
  // A refused command must leave no undo step either, or the next undo would appear to do nothing.
  EXPECT_TRUE(engine.documents[0].undo.empty());
}

TEST(InsertTable, LastRowOccupiedRefusesTheHeaderShift) {
  // A1 is a number, so the range is taken to have no header and column A would have to move down
  // by one. Row 1048576 is the last row of the sheet, so the value there has nowhere to go and the
  // whole command is refused.
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", number(1));
  put(wb, 0, "A1048576", number(2));
  engine::Engine engine = engine_with(std::move(wb));
  engine::CommandResult r = engine::engine_execute(engine, "insert.table", json{{"range", "A1:A3"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(engine::engine_error_display(r.error()),
            "To prevent possible loss of data, cells can't be pushed off the end of the worksheet.");
  EXPECT_EQ(number_at(engine, "A1048576"), 2);
}

TEST(InsertTable, WithoutRangeTakesTheCurrentRegion) {
  engine::Engine engine = engine_with(region_sheet());
  // With no range given, the block of filled cells around the active cell is used. From B3 it
  // reaches out to A1:C5, the headers included.
  ASSERT_TRUE(engine::engine_execute(engine, "selection.set", json{{"cell", "B3"}}));
  engine::CommandResult r = engine::engine_execute(engine, "insert.table", json::object());
  ASSERT_TRUE(r) << error_or_succeeded(r);
  EXPECT_EQ(r.value()["range"], "A1:C5");
}

// A table Sales on A1:C5 (Region, Units, Amount) on the second sheet, the
// first sheet active.
engine::Engine engine_with_sales_on_second_sheet() {
  model::Workbook wb = region_sheet();
  model::Workbook two = region_sheet();
  wb.sheets.push_back(two.sheets[0]);
  // Both sheets come from the same function, so the second needs a name of its own before
  // "Data!A1:C5" can point at it.
  model::make_sheet_mut(wb.sheets[1]).name = "Data";
  engine::Engine engine = engine_with(std::move(wb));
  // EXPECT_TRUE is used because the ASSERT macros of GoogleTest return without a value and so
  // don't compile in a function that returns an engine. The caller checks again that the table
  // exists.
  EXPECT_TRUE(engine::engine_execute(engine, "insert.table",
                                     json{{"range", "Data!A1:C5"}, {"name", "Sales"}, {"sheet", "Data"}}));
  return engine;
}

TEST(FindTableParam, ByNameOnAnySheetElseUnderTheActiveCell) {
  engine::Engine engine = engine_with_sales_on_second_sheet();
  ASSERT_EQ(active_book(engine).sheets[1]->tables.size(), 1u);
  // Names are matched without regard to case and on all sheets, not just the active one. The
  // target holds the sheet's index first and then the table's index on that sheet, both from zero.
  auto found = engine::find_table_param(engine, json{{"table", "SALES"}});
  ASSERT_TRUE(found);
  EXPECT_EQ(found.value(), (engine::TableTarget{1, 0}));

  auto missing = engine::find_table_param(engine, json{{"table", "Revenue"}});
  ASSERT_FALSE(missing);
  EXPECT_EQ(engine::engine_error_display(missing.error()),
            "invalid parameters for `table`: no table named `Revenue`");

  // A number is no name: the active cell decides, and it is in no table.
  auto numbered = engine::find_table_param(engine, json{{"table", 3}});
  ASSERT_FALSE(numbered);
  EXPECT_EQ(engine::engine_error_display(numbered.error()),
            "command `table` is not available right now: select a cell in a table");

  // The same parameter that was refused above now finds the table, because the active cell B2 lies
  // in it. This shows that the outcome depends on the selection and not on the number passed.
  ASSERT_TRUE(engine::engine_execute(engine, "sheet.activate", json{{"sheet", "Data"}}));
  ASSERT_TRUE(engine::engine_execute(engine, "selection.set", json{{"cell", "B2"}}));
  auto under = engine::find_table_param(engine, json{{"table", 3}});
  ASSERT_TRUE(under);
  EXPECT_EQ(under.value(), (engine::TableTarget{1, 0}));
}

TEST(TableTotalRow, OnWritesLabelAndLastColumnSumOffRemovesTheRow) {
  model::Workbook wb = region_sheet();
  put(wb, 0, "B6", number(99));  // below the table: overwritten by the total row
  put(wb, 0, "D6", number(5));   // outside its columns: untouched
  engine::Engine engine = engine_with(std::move(wb));
  ASSERT_TRUE(engine::engine_execute(engine, "insert.table", json{{"range", "A1:C5"}, {"name", "Sales"}}));
  ASSERT_TRUE(engine::engine_execute(engine, "table.totalRow", json{{"table", "Sales"}, {"on", true}}));
  const model::Table* t = &first_sheet(engine).tables.at(0);
  EXPECT_EQ(t->range, rr("A1:C6"));
  EXPECT_TRUE(t->totals_row);
  EXPECT_EQ(text_at(engine, "A6"), "Total");
  // B6 is empty although it held 99. A new total row labels the first column, sums the last one
  // and clears the cells of the columns between them.
  EXPECT_FALSE(model::cell(first_sheet(engine), 5, 1));
  EXPECT_EQ(formula_text(active_book(engine), 0, "C6"), "SUBTOTAL(109,Sales[Amount])");
  // The Amount column adds up to 10 + 20 + 30 + 40.
  EXPECT_EQ(number_at(engine, "C6"), 100);
  EXPECT_EQ(number_at(engine, "D6"), 5);

  // Functions are matched exactly: "Max" is not max and falls back to sum.
  ASSERT_TRUE(engine::engine_execute(engine, "table.totalFunction",
                                     json{{"table", "Sales"}, {"column", "units"}, {"function", "average"}}));
  // The column is found although the case differs, "units" for "Units", and the formula takes the
  // spelling of the table. The average of 1, 2, 3 and 4 is 2.5.
  EXPECT_EQ(formula_text(active_book(engine), 0, "B6"), "SUBTOTAL(101,Sales[Units])");
  EXPECT_EQ(number_at(engine, "B6"), 2.5);
  ASSERT_TRUE(engine::engine_execute(engine, "table.totalFunction",
                                     json{{"table", "Sales"}, {"column", "Units"}, {"function", "Max"}}));
  EXPECT_EQ(formula_text(active_book(engine), 0, "B6"), "SUBTOTAL(109,Sales[Units])");
  // "none" on the first column keeps its label; elsewhere it empties the cell.
  ASSERT_TRUE(engine::engine_execute(engine, "table.totalFunction",
                                     json{{"table", "Sales"}, {"column", "Region"}, {"function", "none"}}));
  EXPECT_EQ(text_at(engine, "A6"), "Total");
  ASSERT_TRUE(engine::engine_execute(engine, "table.totalFunction",
                                     json{{"table", "Sales"}, {"column", "Units"}, {"function", "none"}}));
  EXPECT_FALSE(model::cell(first_sheet(engine), 5, 1));
  // An unknown column is no error and changes nothing in the columns.
  const std::vector<model::TableColumn> columns = first_sheet(engine).tables.at(0).columns;
  ASSERT_TRUE(
      engine::engine_execute(engine, "table.totalFunction", json{{"table", "Sales"}, {"column", "Nope"}}));
  EXPECT_EQ(first_sheet(engine).tables.at(0).columns, columns);

  ASSERT_TRUE(engine::engine_execute(engine, "table.totalRow", json{{"table", "Sales"}, {"on", false}}));
  // The table is looked up again, since the earlier pointer belongs to a workbook from before
  // these commands.
  t = &first_sheet(engine).tables.at(0);
  EXPECT_EQ(t->range, rr("A1:C5"));
  // All three cells end up empty. The 99 that the total row overwrote in B6 does not come back
  // when the row is switched off; that takes an undo.
  for (const char* a1 : {"A6", "B6", "C6"})
    EXPECT_FALSE(model::cell(first_sheet(engine), at(a1).row, at(a1).col));
  EXPECT_EQ(number_at(engine, "D6"), 5);

  // Toggling back on restores the same row from the columns' settings.
  ASSERT_TRUE(engine::engine_execute(engine, "table.totalRow", json{{"table", "Sales"}}));
  EXPECT_EQ(text_at(engine, "A6"), "Total");
  EXPECT_EQ(formula_text(active_book(engine), 0, "C6"), "SUBTOTAL(109,Sales[Amount])");
  // B6 stays empty because Units was last set to "none", and that setting outlives the row itself.
  EXPECT_FALSE(model::cell(first_sheet(engine), 5, 1));
}

TEST(TableTotalRow, OneColumnTableGetsOnlyTheLabelAndLastRowRefuses) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", text("Only"));
  put(wb, 0, "A2", number(1));
  put(wb, 0, "B1048575", text("H"));
  put(wb, 0, "B1048576", number(1));
  engine::Engine engine = engine_with(std::move(wb));
  ASSERT_TRUE(engine::engine_execute(engine, "insert.table", json{{"range", "A1:A2"}, {"name", "One"}}));
  ASSERT_TRUE(engine::engine_execute(engine, "table.totalRow", json{{"table", "One"}, {"on", true}}));
  // The first column is also the last one here, and the label wins over the sum. The column
  // therefore has no total function.
  EXPECT_EQ(first_sheet(engine).tables.at(0).columns[0].totals, model::TotalsFunction::None);
  EXPECT_EQ(text_at(engine, "A3"), "Total");

  // This table ends on the last row of the sheet, so there is no row left to hold its totals. The
  // header is stated outright because the command has to keep the range as given: a header shift
  // would have no room either.
  ASSERT_TRUE(engine::engine_execute(
      engine, "insert.table", json{{"range", "B1048575:B1048576"}, {"name", "Low"}, {"header", true}}));
  engine::CommandResult r =
      engine::engine_execute(engine, "table.totalRow", json{{"table", "Low"}, {"on", true}});
  ASSERT_FALSE(r);
  EXPECT_EQ(engine::engine_error_display(r.error()), "There's no room below the table for the total row.");
}

TEST(TableTotalFunction, NeedsAColumnAndWritesOnlyWithATotalRow) {
  engine::Engine engine = engine_with(region_sheet());
  ASSERT_TRUE(engine::engine_execute(engine, "insert.table", json{{"range", "A1:C5"}, {"name", "Sales"}}));
  engine::CommandResult r = engine::engine_execute(engine, "table.totalFunction", json{{"table", "Sales"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(engine::engine_error_display(r.error()),
            "invalid parameters for `table.totalFunction`: missing `column`");
  ASSERT_TRUE(
      engine::engine_execute(engine, "table.totalFunction",
                             json{{"table", "Sales"}, {"column", "Units"}, {"function", "countNums"}}));
  // Without a total row the function is kept with the column and nothing is written below the
  // table, so B6 is still empty. Switching the row on then writes the formula from that setting,
  // and the four numbers in Units give a count of 4.
  EXPECT_FALSE(model::cell(first_sheet(engine), 5, 1));
  ASSERT_TRUE(engine::engine_execute(engine, "table.totalRow", json{{"table", "Sales"}}));
  EXPECT_EQ(formula_text(active_book(engine), 0, "B6"), "SUBTOTAL(102,Sales[Units])");
  EXPECT_EQ(number_at(engine, "B6"), 4);
}

TEST(TableTotalRow, ColumnNamesWithBracketsStayOneColumn) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", text("Item"));
  put(wb, 0, "B1", text("Price [USD]"));
  put(wb, 0, "A2", text("x"));
  put(wb, 0, "B2", number(4));
  put(wb, 0, "A3", text("y"));
  put(wb, 0, "B3", number(6));
  engine::Engine engine = engine_with(std::move(wb));
  ASSERT_TRUE(engine::engine_execute(engine, "insert.table", json{{"range", "A1:B3"}, {"name", "Prices"}}));
  ASSERT_TRUE(engine::engine_execute(engine, "table.totalRow", json{{"table", "Prices"}, {"on", true}}));
  // Square brackets within a column name are escaped by an apostrophe, so "Price [USD]" is written
  // as Price '[USD']. Unescaped, the inner bracket would end the reference too early. The result,
  // 4 + 6 = 10, shows that the formula reads back as one column.
  EXPECT_EQ(formula_text(active_book(engine), 0, "B4"), "SUBTOTAL(109,Prices[Price '[USD']])");
  EXPECT_EQ(number_at(engine, "B4"), 10);
}

TEST(TableOptions, SwitchesToggleOrSetAndHeaderDropsFilters) {
  engine::Engine engine = engine_with(region_sheet());
  ASSERT_TRUE(engine::engine_execute(engine, "insert.table", json{{"range", "A1:C5"}, {"name", "Sales"}}));
  // A lambda and not a stored reference, so each check reads the table from the workbook that is
  // current after the last command.
  auto table = [&]() -> const model::Table& { return first_sheet(engine).tables.at(0); };
  // With no `on` the switch flips. Banded rows start out on, so the first call turns them off, the
  // refused call with a text leaves them off, and the next call turns them on again.
  ASSERT_TRUE(engine::engine_execute(engine, "table.bandedRows", json{{"table", "Sales"}}));
  EXPECT_FALSE(table().banded_rows);
  engine::testing_support::expect_type_refused(engine, "table.bandedRows", json{{"table", "Sales"}, {"on", "yes"}},
                                               "on");
  EXPECT_FALSE(table().banded_rows);
  ASSERT_TRUE(engine::engine_execute(engine, "table.bandedRows", json{{"table", "Sales"}}));
  EXPECT_TRUE(table().banded_rows);
  // Passing `on` sets the state instead of flipping it: running the command twice with true leaves
  // the option on.
  ASSERT_TRUE(engine::engine_execute(engine, "table.bandedColumns", json{{"table", "Sales"}, {"on", true}}));
  ASSERT_TRUE(engine::engine_execute(engine, "table.bandedColumns", json{{"table", "Sales"}, {"on", true}}));
  EXPECT_TRUE(table().banded_cols);
  ASSERT_TRUE(engine::engine_execute(engine, "table.firstColumn", json{{"table", "Sales"}}));
  ASSERT_TRUE(engine::engine_execute(engine, "table.lastColumn", json{{"table", "Sales"}, {"on", true}}));
  EXPECT_TRUE(table().first_col && table().last_col);

  ASSERT_TRUE(
      engine::engine_execute(engine, "table.style", json{{"table", "Sales"}, {"style", "TableStyleDark3"}}));
  EXPECT_EQ(table().style, "TableStyleDark3");
  engine::testing_support::expect_type_refused(engine, "table.style", json{{"table", "Sales"}, {"style", 12}},
                                               "style");
  EXPECT_EQ(table().style, "TableStyleDark3");

  // The filter is placed directly in a copy of the workbook, which then replaces the document's
  // own. Column 0 is Region, kept to "North", so the next command has a criterion to drop.
  auto filtered = std::make_shared<model::Workbook>(active_book(engine));
  model::make_sheet_mut(filtered->sheets[0])
      .tables[0]
      .filter.push_back({0, {model::FilterCriterion::Values{{"North"}}}});
  engine.documents[0].workbook = filtered;
  ASSERT_TRUE(engine::engine_execute(engine, "table.headerRow", json{{"table", "Sales"}, {"on", false}}));
  // Switching the header row off takes away the filter button and the criteria, while the row
  // stays part of the table and A1 keeps its text.
  EXPECT_FALSE(table().filter_button);
  EXPECT_TRUE(table().filter.empty());
  EXPECT_TRUE(table().header_row);
  EXPECT_EQ(text_at(engine, "A1"), "Region");

  // Outside every table and without a name, every switch refuses.
  ASSERT_TRUE(engine::engine_execute(engine, "selection.set", json{{"cell", "H9"}}));
  for (const char* id : {"table.totalRow", "table.bandedRows", "table.style", "table.totalFunction"}) {
    // The total function needs `column`, and leaving it out is an error of its own. Passing one
    // makes the missing table the reason for the refusal here.
    const json params =
        std::string_view(id) == "table.totalFunction" ? json{{"column", "Units"}} : json::object();
    engine::CommandResult r = engine::engine_execute(engine, id, params);
    ASSERT_FALSE(r) << id;
    EXPECT_EQ(r.error().message, "select a cell in a table") << id;
  }
}

TEST(TableRename, FormulasOnEverySheetFollowUnlessADefinedNameHidesTheBareName) {
  model::Workbook wb = region_sheet();
  wb.sheets.emplace_back(model::sheet_new("Sheet2"));
  wb.sheets.emplace_back(model::sheet_new("Sheet3"));
  put(wb, 0, "F1", formula_cell("=SUM(Sales[Amount])"));
  // Mixes the bare table name with a column reference in lower case. The same formula goes on
  // Sheet2 and Sheet3, so the only difference between them is the defined name added to Sheet3
  // below.
  put(wb, 1, "A1", formula_cell("=SUM(Sales)+SUM(sales[Units])"));
  put(wb, 2, "A1", formula_cell("=SUM(Sales)+SUM(sales[Units])"));
  put(wb, 2, "A2", number(7));
  engine::Engine engine = engine_with(std::move(wb));
  ASSERT_TRUE(engine::engine_execute(engine, "insert.table", json{{"range", "A1:C5"}, {"name", "Sales"}}));
  ASSERT_TRUE(engine::engine_execute(engine, "insert.table", json{{"range", "H1:I3"}, {"name", "Other"}}));
  // A name of the table's spelling, as a file can bring one; the commands
  // that make names refuse it.
  auto named = std::make_shared<model::Workbook>(active_book(engine));
  // The 2 is the zero-based index of Sheet3, which limits the name to that sheet. There a bare
  // Sales means the cell A2, while Sales followed by brackets can still only mean the table.
  named->names.mut().push_back(model::DefinedName{"Sales", 2, "=Sheet3!$A$2", "", false});
  engine.documents[0].workbook = named;
  // Read after the workbook was swapped by hand. The rename then has to add exactly one step,
  // however many formulas on however many sheets it rewrites.
  const size_t undo_before = engine.documents[0].undo.size();

  ASSERT_TRUE(engine::engine_execute(engine, "table.rename", json{{"table", "sales"}, {"name", "Revenue"}}));
  EXPECT_EQ(first_sheet(engine).tables[0].name, "Revenue");
  // Hides the helper of the same name used elsewhere, taking only a sheet index and a cell. A cell
  // with no formula gives "(none)", so a formula lost in the rename shows up as a mismatch.
  auto formula_text = [&](size_t sheet, std::string_view a1) {
    const core::CellRef c = at(a1);
    const model::CellView v = model::cell(*active_book(engine).sheets[sheet], c.row, c.col);
    return v && v.has_formula() ? v.formula()->text() : std::string("(none)");
  };
  EXPECT_EQ(formula_text(0, "F1"), "SUM(Revenue[Amount])");
  EXPECT_EQ(formula_text(1, "A1"), "SUM(Revenue)+SUM(Revenue[Units])");
  EXPECT_EQ(formula_text(2, "A1"), "SUM(Sales)+SUM(Revenue[Units])");  // Sales is Sheet3's name here
  EXPECT_EQ(number_at(engine, "F1"), 100);
  EXPECT_EQ(engine.documents[0].undo.size(), undo_before + 1);

  // Its own name in another case is allowed; another table's name and a
  // defined name are handled as the name rules say.
  ASSERT_TRUE(
      engine::engine_execute(engine, "table.rename", json{{"table", "Revenue"}, {"name", "REVENUE"}}));
  EXPECT_EQ(first_sheet(engine).tables[0].name, "REVENUE");
  // Allowed because the first table has given the name up and the defined name Sales belongs to
  // Sheet3 alone. It also sets up the case below where "sales" is refused as the name of another
  // table.
  ASSERT_TRUE(engine::engine_execute(engine, "table.rename", json{{"table", "Other"}, {"name", "Sales"}}));
  struct Case {
    json params;
    const char* error;
  };
  const Case cases[] = {
      {{{"table", "REVENUE"}}, "invalid parameters for `table.rename`: missing `name`"},
      {{{"table", "REVENUE"}, {"name", 5}}, "invalid parameters for `table.rename`: `name` must be a text"},
      {{{"table", "REVENUE"}, {"name", "A1"}}, "The name that you entered is not valid."},
      {{{"table", "REVENUE"}, {"name", "two words"}}, "The name that you entered is not valid."},
      {{{"table", "REVENUE"}, {"name", "sales"}}, "The name entered already exists. Enter a unique name."},
      {{{"table", "Nope"}, {"name", "Fresh"}}, "invalid parameters for `table`: no table named `Nope`"},
  };
  for (const Case& c : cases) {
    // Keeps the workbook as a value, so the tables of the first sheet can be compared in full
    // after each refusal.
    const model::Workbook before = active_book(engine);
    EXPECT_EQ(error_or_succeeded(engine::engine_execute(engine, "table.rename", c.params)), c.error)
        << c.params;
    EXPECT_EQ(first_sheet(engine).tables, before.sheets[0]->tables) << c.params;
  }

  // Three renames went through, so three undos lead back to the first names. This also shows that
  // the refused cases left no undo steps between them.
  ASSERT_TRUE(engine::engine_execute(engine, "edit.undo", json::object()));
  ASSERT_TRUE(engine::engine_execute(engine, "edit.undo", json::object()));
  ASSERT_TRUE(engine::engine_execute(engine, "edit.undo", json::object()));
  EXPECT_EQ(first_sheet(engine).tables[0].name, "Sales");
  EXPECT_EQ(formula_text(0, "F1"), "SUM(Sales[Amount])");
}

TEST(TableConvertToRange, CellsKeepTheLookAndFormulasReadTheSameCells) {
  model::Workbook wb = region_sheet();
  wb.sheets.emplace_back(model::sheet_new("Other Sheet"));
  put(wb, 0, "D1", text("Double"));
  put(wb, 0, "D2", formula_cell("=[@Units]*2"));
  put(wb, 0, "D3", formula_cell("=Sales[@Units]*2"));
  put(wb, 0, "F1", formula_cell("=SUM(Sales[Amount])+COUNTA(Sales[#Headers])"));
  put(wb, 0, "F2", formula_cell("=SUM(Sales)"));
  put(wb, 0, "F3", formula_cell("=SUM(Sales[#Totals])"));  // no total row: stays an error
  put(wb, 1, "A1", formula_cell("=SUM(Sales[[Units]:[Amount]])"));
  // A defined name that itself points at a table column. It has to be rewritten along with the
  // cells, or the formula in A2 of the second sheet, which uses it, would lose its source.
  wb.names.mut().push_back(model::DefinedName{"Units", std::nullopt, "Sales[Units]", "", false});
  put(wb, 1, "A2", formula_cell("=SUM(Units)"));
  engine::Engine engine = engine_with(std::move(wb));
  engine::CommandResult made =
      engine::engine_execute(engine, "insert.table", json{{"range", "A1:D5"}, {"name", "Sales"}});
  ASSERT_TRUE(made) << error_or_succeeded(made);
  // The slicer depends on the table, so converting the table has to remove it and undo has to
  // bring it back.
  ASSERT_TRUE(
      engine::engine_execute(engine, "table.insertSlicer", json{{"table", "Sales"}, {"column", "Region"}}));
  auto formula_text = [&](size_t sheet, std::string_view a1) {
    const core::CellRef c = at(a1);
    const model::CellView v = model::cell(*active_book(engine).sheets[sheet], c.row, c.col);
    return v && v.has_formula() ? v.formula()->text() : std::string("(none)");
  };
  auto value_at = [&](size_t sheet, std::string_view a1) {
    const core::CellRef c = at(a1);
    return model::cell_value(*active_book(engine).sheets[sheet], c.row, c.col);
  };
  // Pairs of sheet index and cell, with the index as a digit character that is turned into a
  // number by subtracting '0'. The loop further down walks the same list in the same order to
  // compare the values.
  const char* cells[][2] = {{"0", "D2"}, {"0", "D3"}, {"0", "F1"}, {"0", "F2"},
                            {"0", "F3"}, {"1", "A1"}, {"1", "A2"}};
  std::vector<core::Value> before;
  for (auto& c : cells) before.push_back(value_at(size_t(c[0][0] - '0'), c[1]));
  // Both looks have to be worked out while the table still exists, since the style is applied
  // through it. They belong to the header cell B1 and to B2 in the first data row.
  const model::Style header_look =
      tables::table_style_cell_format(active_book(engine), 0, first_sheet(engine).tables[0], 0, 1);
  const model::Style band_look =
      tables::table_style_cell_format(active_book(engine), 0, first_sheet(engine).tables[0], 1, 1);
  const size_t undo_before = engine.documents[0].undo.size();

  engine::CommandResult r = engine::engine_execute(engine, "table.convertToRange", json{{"table", "sales"}});
  ASSERT_TRUE(r) << error_or_succeeded(r);
  EXPECT_TRUE(first_sheet(engine).tables.empty());
  EXPECT_TRUE(first_sheet(engine).slicers.empty());
  EXPECT_EQ(engine.documents[0].undo.size(), undo_before + 1);
  // A reference to the same row becomes an absolute column with a relative row: [@Units] in row 2
  // is $B2 and in row 3 is $B3.
  EXPECT_EQ(formula_text(0, "D2"), "$B2*2");
  EXPECT_EQ(formula_text(0, "D3"), "$B3*2");
  // A column reference covers the data rows alone, C2 to C5, while #Headers covers row 1 across
  // all four columns. The value is therefore 100 plus 4 header texts, 104.
  EXPECT_EQ(formula_text(0, "F1"), "SUM($C$2:$C$5)+COUNTA($A$1:$D$1)");
  EXPECT_EQ(formula_text(0, "F2"), "SUM($A$2:$D$5)");
  // There is no total row and so no cells to point at; the reference is left as it was written.
  EXPECT_EQ(formula_text(0, "F3"), "SUM(Sales[#Totals])");
  // On another sheet the rewritten range needs the sheet's name in front, or it would read cells
  // of the formula's own sheet. The defined name gets the same prefix.
  EXPECT_EQ(formula_text(1, "A1"), "SUM(Sheet1!$B$2:$C$5)");
  EXPECT_EQ(active_book(engine).names->at(0).formula, "Sheet1!$B$2:$B$5");
  for (size_t i = 0; i < std::size(cells); ++i)
    EXPECT_EQ(value_at(size_t(cells[i][0][0] - '0'), cells[i][1]), before[i]) << cells[i][1];
  EXPECT_EQ(number_at(engine, "D3"), 4);
  EXPECT_EQ(number_at(engine, "F1"), 104);
  // The rewritten formulas follow their cells.
  ASSERT_TRUE(engine::engine_execute(engine, "cell.set", json{{"cell", "B2"}, {"input", "10"}}));
  EXPECT_EQ(number_at(engine, "D2"), 20);
  // The texts in column A add nothing. Units gives 10 + 2 + 3 + 4 with the new B2, Amount gives
  // 100, and Double gives 20 + 4, for a total of 143.
  EXPECT_EQ(number_at(engine, "F2"), 10 + 2 + 3 + 4 + 100 + 20 + 4);
  // The look the style gave becomes the cells' own.
  const model::Workbook& book = active_book(engine);
  // The table is gone, so the look has to come from the style stored with each cell. It must equal
  // what the table style gave before the conversion.
  EXPECT_EQ(model::style_at(*book.styles, model::cell(first_sheet(engine), 0, 1).style()), header_look);
  EXPECT_EQ(model::style_at(*book.styles, model::cell(first_sheet(engine), 1, 1).style()), band_look);

  EXPECT_EQ(
      error_or_succeeded(engine::engine_execute(engine, "table.convertToRange", json{{"table", "Sales"}})),
      "invalid parameters for `table`: no table named `Sales`");
  // Two steps are undone: the edit of B2 and then the conversion. The second conversion was
  // refused and left no step. The table, its slicer and the formulas that name it come back
  // together.
  for (int step = 0; step < 2; ++step) ASSERT_TRUE(engine::engine_execute(engine, "edit.undo", json::object()));
  ASSERT_EQ(first_sheet(engine).tables.size(), 1u);
  EXPECT_EQ(first_sheet(engine).slicers.size(), 1u);
  EXPECT_EQ(formula_text(0, "F1"), "SUM(Sales[Amount])+COUNTA(Sales[#Headers])");
}

}  // namespace
