/*
 * Feeds small pieces of sheet XML through the worksheet fixture and checks the model sheet that
 * comes out: values, positions, styles, row records, formulas and cell pictures. Shared strings,
 * the format map, the date system and the pictures are set on the fixture's context before the
 * sheet is requested, because reading uses them. Notices and pending cells are looked at
 * afterwards. Rows and columns in the model count from zero, so A1 is 0, 0. The last test calls
 * the date parser directly.
 */
#include "xlsx/sheet_data_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/cell_ref.h"
#include "core/date_serial.h"
#include "formula/parser.h"
#include "formula/printer.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "worksheet_fixture.h"
#include "xlsx/formula_text.h"

namespace sheet_data_reader_test {

using core::CellError;
using core::Value;
using xlsx_test::has_notice;
using xlsx_test::sheet_with_rows;
using xlsx_test::WorksheetFixture;

constexpr const char* kNumericNotice = "some numeric cells could not be read";
constexpr const char* kDateNotice = "some date cells could not be read";
constexpr const char* kSharedStringNotice = "some cells refer to missing shared strings";

// A missing cell and a cell without a formula give the same marker text, so tests that need the
// cell to exist check its value as well.
std::string formula_at(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  auto c = model::cell(sheet, row, col);
  return c && c.formula() ? c.formula()->text() : std::string("<none>");
}

// A cell that is not stored and a stored cell without a value both come back empty. Tests that
// care about the difference look at the cell itself or at the cell count.
Value value_at(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  auto c = model::cell(sheet, row, col);
  return c ? c.value() : Value();
}

double serial(int y, int m, int d) { return core::date_to_serial(false, y, m, d).value(); }

// ---- Cell values ---------------------------------------------------------------

struct ValueCase {
  const char* cell;  // the "c" element, placed at A1
  Value expected;
  const char* notice;  // expected notice, or null for none
};

// An unknown type is read as a number, so "zz" with 7 gives 7. A number that cannot be read leaves
// the cell empty with a notice, while an empty value element does so silently. For shared strings,
// "+0" is a valid index, "abc" is dropped silently and 7 is past the two strings set below, which
// gives a notice. Of the boolean spellings, "True" counts as false, and an unknown error text
// becomes #VALUE!.
TEST(SheetDataReader, CellValuesByType) {
  const ValueCase cases[] = {
      {"<c r=\"A1\"><v> 42 </v></c>", Value::number(42), nullptr},
      {"<c r=\"A1\" t=\"n\"><v>-1.5e3</v></c>", Value::number(-1500), nullptr},
      {"<c r=\"A1\"><v></v></c>", Value(), nullptr},
      {"<c r=\"A1\"><v>1e999</v></c>", Value(), kNumericNotice},
      {"<c r=\"A1\"><v>abc</v></c>", Value(), kNumericNotice},
      {"<c r=\"A1\" t=\"zz\"><v>7</v></c>", Value::number(7), nullptr},
      {"<c r=\"A1\" t=\"s\"><v>1</v></c>", Value::text("beta"), nullptr},
      {"<c r=\"A1\" t=\"s\"><v>+0</v></c>", Value::text("alpha"), nullptr},
      {"<c r=\"A1\" t=\"s\"><v>abc</v></c>", Value(), nullptr},
      {"<c r=\"A1\" t=\"s\"><v>7</v></c>", Value(), kSharedStringNotice},
      {"<c r=\"A1\" t=\"str\"><v> a_x0041_b </v></c>", Value::text(" aAb "), nullptr},
      {"<c r=\"A1\" t=\"inlineStr\"><is><t>in</t><r><t>line</t></r></is></c>", Value::text("inline"),
       nullptr},
      {"<c r=\"A1\" t=\"inlineStr\"><v>x_x0042_</v></c>", Value::text("xB"), nullptr},
      {"<c r=\"A1\" t=\"inlineStr\"/>", Value(), nullptr},
      {"<c r=\"A1\" t=\"b\"><v>1</v></c>", Value::boolean(true), nullptr},
      {"<c r=\"A1\" t=\"b\"><v>TRUE</v></c>", Value::boolean(true), nullptr},
      {"<c r=\"A1\" t=\"b\"><v>true</v></c>", Value::boolean(true), nullptr},
      {"<c r=\"A1\" t=\"b\"><v>True</v></c>", Value::boolean(false), nullptr},
      {"<c r=\"A1\" t=\"b\"><v>0</v></c>", Value::boolean(false), nullptr},
      {"<c r=\"A1\" t=\"e\"><v>#DIV/0!</v></c>", Value::error(CellError::Div0), nullptr},
      {"<c r=\"A1\" t=\"e\"><v>#N/A</v></c>", Value::error(CellError::NA), nullptr},
      {"<c r=\"A1\" t=\"e\"><v>oops</v></c>", Value::error(CellError::Value), nullptr},
      {"<c r=\"A1\" t=\"d\"><v>2024-02-29T12:00:00Z</v></c>", Value::number(serial(2024, 2, 29) + 0.5),
       nullptr},
      {"<c r=\"A1\" t=\"d\"><v>2024-13-01</v></c>", Value(), kDateNotice},
      {"<c r=\"A1\" t=\"d\"><v>2024-01-01T</v></c>", Value(), kDateNotice},
      {"<c r=\"A1\" t=\"d\"><v> </v></c>", Value(), nullptr},
      {"<c r=\"A1\" t=\"e\"/>", Value(), nullptr},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.cell);
    WorksheetFixture fx(sheet_with_rows(std::string("<row r=\"1\">") + tc.cell + "</row>"));
    fx.ctx().shared_strings = {core::SharedText("alpha"), core::SharedText("beta")};
    model::Sheet sheet = fx.sheet();
    EXPECT_EQ(value_at(sheet, 0, 0), tc.expected);
    if (tc.notice) {
      EXPECT_TRUE(has_notice(fx.notices(), tc.notice));
    } else {
      // The message is built only when the expectation fails, so front() is not called on an empty
      // list.
      EXPECT_TRUE(fx.notices().empty()) << fx.notices().front();
    }
  }
}

// Negative zero compares equal to zero, so a plain comparison would miss it and the sign bit is
// tested instead.
TEST(SheetDataReader, NegativeZeroIsStoredAsZero) {
  WorksheetFixture fx(sheet_with_rows("<row r=\"1\"><c r=\"A1\"><v>-0</v></c></row>"));
  model::Sheet sheet = fx.sheet();
  Value v = value_at(sheet, 0, 0);
  ASSERT_TRUE(v.is_number());
  EXPECT_FALSE(std::signbit(v.as_number()));
}

// Both cells must point at the storage of the context's own string, which keeps a text used by
// many cells in memory once. The second cell has no address and lands in B1.
TEST(SheetDataReader, SharedStringsAreSharedNotCopied) {
  WorksheetFixture fx(
      sheet_with_rows("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c t=\"s\"><v>0</v></c></row>"));
  fx.ctx().shared_strings = {core::SharedText("shared text")};
  model::Sheet sheet = fx.sheet();
  EXPECT_TRUE(value_at(sheet, 0, 0).shared_text().same_storage_for_testing(fx.ctx().shared_strings[0]));
  EXPECT_TRUE(value_at(sheet, 0, 1).shared_text().same_storage_for_testing(fx.ctx().shared_strings[0]));
}

TEST(SheetDataReader, DateCellsFollowTheWorkbookDateSystem) {
  WorksheetFixture fx(sheet_with_rows("<row r=\"1\"><c r=\"A1\" t=\"d\"><v>2024-01-01</v></c></row>"));
  fx.ctx().date1904 = true;
  model::Sheet sheet = fx.sheet();
  // The same day has a serial 1462 lower in the 1904 system: 2024-01-01 is 43830 there and 45292
  // in the 1900 system.
  EXPECT_EQ(value_at(sheet, 0, 0), Value::number(core::date_to_serial(true, 2024, 1, 1).value()));
}

// Two unreadable numbers and two missing strings leave one notice of each kind, in the order the
// kinds were first met.
TEST(SheetDataReader, NoticesAreAddedOncePerImport) {
  WorksheetFixture fx(sheet_with_rows(
      "<row r=\"1\"><c r=\"A1\"><v>x</v></c><c r=\"B1\"><v>y</v></c><c r=\"C1\" t=\"s\"><v>9</v></c>"
      "<c r=\"D1\" t=\"s\"><v>10</v></c></row>"));
  model::Sheet sheet = fx.sheet();
  EXPECT_EQ(fx.notices(), (std::vector<std::string>{kNumericNotice, kSharedStringNotice}));
}

// ---- Positions -----------------------------------------------------------------

TEST(SheetDataReader, RowAndCellPositions) {
  // Rows are deliberately out of order, and some positions are missing or invalid. The second row
  // has no number and follows row 10, so its cells go to row 11. Its third cell has the unreadable
  // address 1A and is dropped, and 4 then takes column C.
  WorksheetFixture fx(
      sheet_with_rows("<row r=\"10\"><c r=\"A10\"><v>1</v></c></row>"
                      "<row><c><v>2</v></c><c><v>3</v></c><c r=\"1A\"><v>99</v></c><c><v>4</v></c></row>"
                      "<row r=\"3\"><c r=\"B7\"><v>5</v></c><c><v>6</v></c></row>"
                      "<row r=\"0\"><c r=\"A1\"><v>7</v></c></row>"
                      "<row r=\"1048577\"><c><v>8</v></c></row>"
                      "<row r=\"20\"><c r=\" C20 \"><v>9</v></c><c r=\"C20x\"><v>10</v></c></row>"));
  model::Sheet sheet = fx.sheet();
  EXPECT_EQ(value_at(sheet, 9, 0), Value::number(1));
  // A row without "r" follows the previous one; cells without "r" follow
  // each other, and a skipped cell does not move the column counter.
  EXPECT_EQ(value_at(sheet, 10, 0), Value::number(2));
  EXPECT_EQ(value_at(sheet, 10, 1), Value::number(3));
  EXPECT_EQ(value_at(sheet, 10, 2), Value::number(4));
  // A cell's own address wins over its row's; a following cell without an
  // address is back on the row element's row, after that cell's column.
  EXPECT_EQ(value_at(sheet, 6, 1), Value::number(5));
  EXPECT_EQ(value_at(sheet, 2, 2), Value::number(6));
  // The value 7 names the valid cell A1, but its row number is 0, and a dropped row takes its
  // cells with it.
  EXPECT_TRUE(value_at(sheet, 0, 0).is_empty());
  EXPECT_EQ(value_at(sheet, 19, 2), Value::number(9));
  // The stored values are 1, 2, 3, 4, 5, 6 and 9. The values 7 and 8 went with their rows, 99 and
  // 10 with their addresses. A dropped row counts once in the notice, not once per cell.
  EXPECT_EQ(sheet.cells.len(), 7u);
  // Two dropped rows and two unreadable cell addresses.
  EXPECT_TRUE(has_notice(fx.notices(),
                         "sheet \"Data\": 4 cells or rows outside the 1,048,576 × 16,384 grid were dropped"));
}

// XFD is the last column, index 16383. The cell after it has no address and would get index 16384,
// so it is dropped and counted instead of wrapping to the next row.
TEST(SheetDataReader, ColumnCounterPastTheLastColumnDropsTheCell) {
  WorksheetFixture fx(sheet_with_rows("<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>"));
  model::Sheet sheet = fx.sheet();
  EXPECT_EQ(value_at(sheet, 0, core::kLastCol), Value::number(1));
  EXPECT_EQ(sheet.cells.len(), 1u);
  EXPECT_TRUE(has_notice(fx.notices(),
                         "sheet \"Data\": 1 cells or rows outside the 1,048,576 × 16,384 grid were dropped"));
}

TEST(SheetDataReader, StylesMapThroughTheCellFormatMap) {
  WorksheetFixture fx(
      sheet_with_rows("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c><c r=\"B1\" s=\"5\"><v>1</v></c>"
                      "<c r=\"C1\" s=\"2\"/><c r=\"D1\" s=\"0\"/></row>"));
  // The file's style number is an index into this map: 1 gives 7 and 2 gives 9, while 5 lies past
  // the three entries and falls back to 0.
  fx.ctx().xf_map = {0, 7, 9};
  model::Sheet sheet = fx.sheet();
  EXPECT_EQ(model::cell(sheet, 0, 0).style(), 7u);
  EXPECT_EQ(model::cell(sheet, 0, 1).style(), 0u);  // beyond the map
  EXPECT_EQ(model::cell(sheet, 0, 2).style(), 9u);  // a style-only cell is kept
  EXPECT_FALSE(model::cell(sheet, 0, 3));           // empty, unstyled: not stored
}

// ---- Row records ---------------------------------------------------------------

struct RowCase {
  const char* attributes;
  // Empty when the row must leave no record at all.
  std::optional<model::LineInfo> expected;
};

model::LineInfo line(std::optional<float> size, bool custom, bool hidden = false, uint8_t outline = 0,
                     bool collapsed = false, std::optional<uint32_t> style = std::nullopt) {
  model::LineInfo info;
  info.size = size;
  info.custom = custom;
  info.hidden = hidden;
  info.outline = outline;
  info.collapsed = collapsed;
  info.style = style;
  return info;
}

TEST(SheetDataReader, RowRecordsOnADefaultSheet) {
  // Heights come in points and are kept in pixels, at 4/3 pixel per point: 15 gives 20 and 30
  // gives 40. A height of 500 ends at 546 pixels, which is 409.5 points. A height of 15 matches
  // the default, so it leaves a record only when marked custom. An outline level of 9 is cut to 7.
  // The style counts only with customFormat; number 40 lies past the map and is recorded as style
  // 0, which still differs from no style.
  const RowCase cases[] = {
      {"ht=\"15\"", std::nullopt},
      {"ht=\"15\" customHeight=\"1\"", line(20, true)},
      {"ht=\"500\" customHeight=\"1\"", line(546, true)},
      {"ht=\"30\"", line(40, false)},
      {"ht=\"15.3\"", std::nullopt},  // 20.4 px: within half a pixel of the default
      {"customHeight=\"1\"", std::nullopt},
      {"ht=\"abc\" customHeight=\"1\"", std::nullopt},
      {"ht=\"0\" customHeight=\"1\"", line(0, true)},
      {"ht=\"0\"", line(0, false)},
      {"hidden=\"1\"", line(std::nullopt, false, true)},
      {"outlineLevel=\"9\" collapsed=\"true\"", line(std::nullopt, false, false, 7, true)},
      {"customFormat=\"1\" s=\"1\"", line(std::nullopt, false, false, 0, false, 7u)},
      {"customFormat=\"1\" s=\"40\"", line(std::nullopt, false, false, 0, false, 0u)},
      {"s=\"1\"", std::nullopt},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.attributes);
    WorksheetFixture fx(sheet_with_rows(std::string("<row r=\"4\" ") + tc.attributes + "/>"));
    fx.ctx().xf_map = {0, 7};
    model::Sheet sheet = fx.sheet();
    const model::LineInfo* got = sheet.rows->find(3);
    if (!tc.expected) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(*got, *tc.expected);
    }
  }
}

// The second record replaces the first as a whole and is not merged with it: the row has its new
// height and is no longer hidden.
TEST(SheetDataReader, LaterRowRecordReplacesEarlier) {
  WorksheetFixture fx(sheet_with_rows("<row r=\"2\" hidden=\"1\"/><row r=\"2\" ht=\"30\"/>"));
  model::Sheet sheet = fx.sheet();
  ASSERT_NE(sheet.rows->find(1), nullptr);
  EXPECT_EQ(*sheet.rows->find(1), line(40, false));
}

// ---- Formulas ------------------------------------------------------------------

TEST(SheetDataReader, SharedFormulaFollowersMoveTheMastersTree) {
  // Each follower moves the master's relative references by its distance from B2. C4 is two rows
  // down and one column right, so A1 becomes B3 and $A$1 stays. A1 lies outside the declared range
  // B2:C4 and still gets the formula, moved one row up and one column left. Followers come after
  // the master in the file here, even where their row lies above it.
  WorksheetFixture fx(sheet_with_rows(
      "<row r=\"2\"><c r=\"B2\"><f t=\"shared\" ref=\"B2:C4\" si=\"0\">A1+$A$1</f><v>3</v></c></row>"
      "<row r=\"4\"><c r=\"C4\"><f t=\"shared\" si=\"0\"/><v>5</v></c></row>"
      "<row r=\"1\"><c r=\"A1\"><f t=\"shared\" si=\"0\"/><v>6</v></c></row>"
      "<row r=\"5\"><c r=\"A5\"><f t=\"shared\" si=\"4\"/><v>8</v></c></row>"));
  model::Sheet sheet = fx.sheet();
  EXPECT_EQ(formula_at(sheet, 1, 1), "A1+$A$1");
  EXPECT_EQ(formula_at(sheet, 3, 2), "B3+$A$1");
  EXPECT_EQ(value_at(sheet, 3, 2), Value::number(5));
  // Above and left of the master: the relative reference leaves the sheet.
  EXPECT_EQ(formula_at(sheet, 0, 0), "#REF!+$A$1");
  // No master for that group: the cached value stays, without a formula.
  EXPECT_EQ(formula_at(sheet, 4, 0), "<none>");
  EXPECT_EQ(value_at(sheet, 4, 0), Value::number(8));
  EXPECT_TRUE(
      has_notice(fx.notices(), "a shared formula refers to a missing master cell; kept the cached value"));
  EXPECT_TRUE(fx.ctx().pending_cells.empty());
  // A follower whose references stay on the sheet holds no tree of its own.
  const model::Formula* master = model::find_cell(sheet.cells, 1, 1).formula();
  const model::Formula* follower = model::find_cell(sheet.cells, 3, 2).formula();
  const model::Formula* off_sheet = model::find_cell(sheet.cells, 0, 0).formula();
  ASSERT_TRUE(master && follower && off_sheet);
  // Shapes are compared as pointers: equal means one shared tree, not two equal ones. The
  // off-sheet follower needs a tree of its own because one of its references became an error.
  EXPECT_EQ(follower->shape, master->shape);
  EXPECT_NE(off_sheet->shape, master->shape);
}

// Formulas written one per cell share a tree down their column wherever a
// cell's formula is the one above it moved down: the chain survives gaps and
// breaks at a formula of another shape.
TEST(SheetDataReader, FormulasFilledDownAColumnShareOneTree) {
  // Column B skips row 3 and still shares, since A4 is A2 moved down two rows. In column C the
  // same move would turn SUM(A$1:A2) into SUM(A$1:A4), but C4 holds SUM(A$1:A3), so a new tree
  // starts there. C5 is C4 moved down one row and shares that one.
  WorksheetFixture fx(sheet_with_rows(
      "<row r=\"1\"><c r=\"B1\"><f>A1*2+$A$1</f></c><c r=\"C1\"><f>SUM(A$1:A1)</f></c></row>"
      "<row r=\"2\"><c r=\"B2\"><f>A2*2+$A$1</f></c><c r=\"C2\"><f>SUM(A$1:A2)</f></c></row>"
      "<row r=\"4\"><c r=\"B4\"><f>A4*2+$A$1</f></c><c r=\"C4\"><f>SUM(A$1:A3)</f></c></row>"
      "<row r=\"5\"><c r=\"B5\"><f>A5*2+$A$1</f></c><c r=\"C5\"><f>SUM(A$1:A4)</f></c></row>"));
  model::Sheet sheet = fx.sheet();
  auto formula = [&](uint32_t row, uint32_t col) {
    return model::find_cell(sheet.cells, row, col).formula();
  };
  const struct {
    uint32_t row, col;
    const char* text;
    uint32_t tree_row;  // the row of the formula whose tree it shares
  } cases[] = {
      {0, 1, "A1*2+$A$1", 0},   {1, 1, "A2*2+$A$1", 0},   {3, 1, "A4*2+$A$1", 0},   {4, 1, "A5*2+$A$1", 0},
      {0, 2, "SUM(A$1:A1)", 0}, {1, 2, "SUM(A$1:A2)", 0}, {3, 2, "SUM(A$1:A3)", 3}, {4, 2, "SUM(A$1:A4)", 3},
  };
  for (const auto& c : cases) {
    const model::Formula* f = formula(c.row, c.col);
    ASSERT_TRUE(f && f->shape) << c.text;
    EXPECT_EQ(f->text(), c.text);
    EXPECT_EQ(f->shape, formula(c.tree_row, c.col)->shape) << c.text;
    // A shared tree must still read as the cell's own formula: B5 uses the tree of B1 and yet
    // prints A5*2+$A$1.
    EXPECT_EQ(formula::print_formula_string(*model::formula_ast(*f)), c.text);
  }
  EXPECT_NE(formula(1, 2)->shape, formula(3, 2)->shape);
}

// A formula found to be the one above it moved down is read without being
// parsed; every cell must still hold the text and tree that reading its
// text alone gives, whatever the column holds: forms not in normal form,
// file prefixes, long numbers, trims, spills, whole rows, other sheets.
TEST(SheetDataReader, FormulasMovedDownReadAsTheirTextAlone) {
  // Each template fills one column, from B onwards, and "@" stands for the row number counted from
  // one. In the third row the second template gives SUM(A$1:A3).
  const std::vector<std::string> templates = {
      "A@*2+$A$1",
      "SUM(A$1:A@)",
      "Sheet2!A@+'My Sheet'!B@",
      "SUM(@:@)",
      "SUM(A@#)",
      "SUM(A@.:.A$9)",
      "_xlfn.XLOOKUP(A@,B:B,C:C)",
      "a@*2",
      "A@*1.00000000000000001",
      "IF(A@>0,\"x\",A@&\"y\")",
      "A@ * 2",
      "A@+A$1:A@",
      "OFFSET(A@,1,1)",
      "=A@+1",
  };
  constexpr uint32_t kRows = 6;
  const auto text_at = [&](size_t t, uint32_t row) {
    std::string text = templates[t];
    for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, std::to_string(row + 1));
    // The last column changes shape every other row.
    if (t + 1 == templates.size() && row % 2 == 1) text = "A" + std::to_string(row + 1) + "-1";
    return text;
  };
  const auto escaped = [](std::string text) {
    for (size_t at = 0; (at = text.find_first_of("<>&\"", at)) != std::string::npos;) {
      const char* entity = text[at] == '<'   ? "&lt;"
                           : text[at] == '>' ? "&gt;"
                           : text[at] == '&' ? "&amp;"
                                             : "&quot;";
      text.replace(at, 1, entity);
      // Steps over the entity just written. The "&" that begins it would otherwise be found again
      // and replaced without end.
      at += std::strlen(entity);
    }
    return text;
  };
  std::string rows;
  for (uint32_t r = 0; r < kRows; ++r) {
    rows += "<row r=\"" + std::to_string(r + 1) + "\">";
    for (size_t t = 0; t < templates.size(); ++t)
      rows += "<c r=\"" + core::cell_ref_text(core::CellRef{r, uint32_t(t + 1)}) + "\"><f>" +
              escaped(text_at(t, r)) + "</f></c>";
    rows += "</row>";
  }
  WorksheetFixture fx(sheet_with_rows(rows));
  model::Sheet sheet = fx.sheet();
  for (size_t t = 0; t < templates.size(); ++t) {
    for (uint32_t r = 0; r < kRows; ++r) {
      const std::string text = text_at(t, r);
      // The reference result is made from the unescaped text with no column around it, so nothing
      // moved down from a cell above can influence it.
      const std::optional<model::Formula> alone = xlsx::cell_formula_from_ooxml(text);
      const model::Formula* read = model::find_cell(sheet.cells, r, uint32_t(t + 1)).formula();
      ASSERT_TRUE(alone && read) << text;
      EXPECT_EQ(read->text(), alone->text()) << text;
      const auto read_tree = model::formula_ast(*read), alone_tree = model::formula_ast(*alone);
      // Both readings must agree on whether there is a tree before the trees themselves are
      // compared.
      ASSERT_EQ(read_tree != nullptr, alone_tree != nullptr) << text;
      if (read_tree) {
        EXPECT_TRUE(*read_tree == *alone_tree) << text;
      }
    }
  }
  // The plain filled columns share their first row's tree.
  for (size_t t : {0, 1, 2, 3, 11}) {
    const model::Formula* first = model::find_cell(sheet.cells, 0, uint32_t(t + 1)).formula();
    const model::Formula* last = model::find_cell(sheet.cells, kRows - 1, uint32_t(t + 1)).formula();
    EXPECT_EQ(first->shape, last->shape) << templates[t];
  }
}

// The master lacks its closing parenthesis, so there is no tree whose references could be moved.
// B1 therefore takes the text as it stands, SUM(A2:A3, and not a version pointing at column B.
TEST(SheetDataReader, SharedFormulaWhoseMasterDoesNotParseKeepsItsText) {
  WorksheetFixture fx(
      sheet_with_rows("<row r=\"1\"><c r=\"A1\"><f t=\"shared\" si=\"2\">SUM(A2:A3</f><v>1</v></c>"
                      "<c r=\"B1\"><f t=\"shared\" si=\"2\"/><v>1</v></c></row>"));
  model::Sheet sheet = fx.sheet();
  EXPECT_EQ(formula_at(sheet, 0, 0), "SUM(A2:A3");
  EXPECT_EQ(formula_at(sheet, 0, 1), "SUM(A2:A3");
}

// Every form of cell formula keeps the model text it was read as and the
// tree that text reads as: followers of a shared formula included.
TEST(SheetDataReader, FormulasKeepTheTextAndTreeTheyReadAs) {
  // The file prefixes disappear from the model text, the long number is cut to 0.3, and a
  // reference to this row's Qty column takes the short "@" form. Followers move on top of that: A2
  // looks up B2 while its absolute ranges stay, and F2 shows that a reference into another
  // workbook moves too.
  WorksheetFixture fx(sheet_with_rows(
      "<row r=\"1\">"
      "<c r=\"A1\"><f t=\"shared\" ref=\"A1:A3\" si=\"0\">_xlfn.XLOOKUP(B1,Prices!$A$2:$A$9,Prices!$B$2:$B$9)"
      "</f><v>1</v></c>"
      "<c r=\"C1\"><f t=\"array\" ref=\"C1:D2\">_xlfn.SEQUENCE(2,2)*0.30000000000000004</f><v>0.3</v></c>"
      "<c r=\"E1\"><f>SUM(Sales[[#This Row],[Qty]])+[1]Sheet1!A1</f><v>1</v></c>"
      "<c r=\"F1\"><f t=\"shared\" ref=\"F1:F2\" si=\"1\">[1]Sheet1!A1+1</f><v>1</v></c>"
      "<c r=\"G1\"><f t=\"shared\" ref=\"G1:G2\" si=\"2\">_xlfn.LET(_xlpm.x,B1,_xlpm.x*2)</f><v>1</v></c>"
      "<c r=\"H1\"><f>SUM(Sales[[#This Row],[Qty]],_xlfn._xlws.SORT('Q1 2024'!B:B))</f><v>1</v></c>"
      "</row>"
      "<row r=\"2\"><c r=\"A2\"><f t=\"shared\" si=\"0\"/><v>1</v></c>"
      "<c r=\"F2\"><f t=\"shared\" si=\"1\"/><v>1</v></c>"
      "<c r=\"G2\"><f t=\"shared\" si=\"2\"/><v>1</v></c></row>"
      "<row r=\"3\"><c r=\"A3\"><f t=\"shared\" si=\"0\"/><v>1</v></c></row>"));
  model::Sheet sheet = fx.sheet();
  struct Expected {
    const char* cell;
    const char* text;
    bool has_tree;
  } cases[] = {
      {"A1", "XLOOKUP(B1,Prices!$A$2:$A$9,Prices!$B$2:$B$9)", true},
      {"A2", "XLOOKUP(B2,Prices!$A$2:$A$9,Prices!$B$2:$B$9)", true},
      {"A3", "XLOOKUP(B3,Prices!$A$2:$A$9,Prices!$B$2:$B$9)", true},
      {"C1", "SEQUENCE(2,2)*0.3", true},
      {"E1", "SUM(Sales[@Qty])+[1]Sheet1!A1", true},
      {"F1", "[1]Sheet1!A1+1", true},
      {"F2", "[1]Sheet1!A2+1", true},
      {"G1", "LET(x,B1,x*2)", true},
      {"G2", "LET(x,B2,x*2)", true},
      {"H1", "SUM(Sales[@Qty],SORT('Q1 2024'!B:B))", true},
  };
  for (const Expected& e : cases) {
    SCOPED_TRACE(e.cell);
    const core::CellRef at = *core::parse_cell_ref(e.cell);
    auto c = model::cell(sheet, at.row, at.col);
    ASSERT_TRUE(c && c.formula());
    const model::Formula& f = *c.formula();
    EXPECT_EQ(f.text(), e.text);
    ASSERT_EQ(f.shape != nullptr, e.has_tree);
    if (!f.shape) continue;
    const std::shared_ptr<const formula::Expr> tree = model::formula_ast(f);
    EXPECT_EQ(formula::print_formula_string(*tree), e.text);
    // Equal printed text does not prove equal trees, so the expected text is parsed afresh and the
    // two are compared by structure.
    auto reread = formula::parse_formula_default(e.text);
    ASSERT_TRUE(reread.ok());
    EXPECT_TRUE(*tree == *reread);
  }
  EXPECT_EQ(model::cell(sheet, 0, 2).formula()->array(), core::parse_range_ref("C1:D2"));
}

TEST(SheetDataReader, NormalFormulasAreConvertedFromTheFileForm) {
  // Outer spaces and the function prefix are removed from A1's formula. The data table in B1 and
  // the empty formula element in C1 leave no formula, but their cached values 4 and 2 stay.
  WorksheetFixture fx(sheet_with_rows(
      "<row r=\"1\"><c r=\"A1\"><f> _xlfn.CONCAT(\"a\",B1) </f><v>ab</v></c>"
      "<c r=\"B1\"><f t=\"dataTable\" ref=\"B1:B2\" dt2D=\"0\" dtr=\"0\" r1=\"A1\"/><v>4</v></c>"
      "<c r=\"C1\"><f></f><v>2</v></c><c r=\"D1\"><f>1+1</f></c></row>"));
  model::Sheet sheet = fx.sheet();
  EXPECT_EQ(formula_at(sheet, 0, 0), "CONCAT(\"a\",B1)");
  EXPECT_EQ(formula_at(sheet, 0, 1), "<none>");
  EXPECT_EQ(value_at(sheet, 0, 1), Value::number(4));
  EXPECT_TRUE(has_notice(fx.notices(), "what-if data tables are not supported; kept their values"));
  EXPECT_EQ(formula_at(sheet, 0, 2), "<none>");
  EXPECT_EQ(value_at(sheet, 0, 2), Value::number(2));
  // A formula without a cached value must be calculated after the load.
  EXPECT_EQ(formula_at(sheet, 0, 3), "1+1");
  EXPECT_EQ(fx.ctx().pending_cells, (std::vector<xlsx::PendingCell>{{0, 3}}));
}

TEST(SheetDataReader, ArrayFormulaEmptiesTheCellsItCovers) {
  // The two rounds differ only in the cm attribute on the anchor cell, which marks the formula as
  // a dynamic array. The covered cells must be emptied in both.
  for (bool dynamic : {false, true}) {
    SCOPED_TRACE(dynamic ? "dynamic array" : "array formula");
    std::string cm = dynamic ? " cm=\"1\"" : "";
    WorksheetFixture fx(sheet_with_rows(
        "<row r=\"1\"><c r=\"A1\"" + cm +
        "><f t=\"array\" ref=\"A1:B3\">_xlfn.SEQUENCE(3,2)</f><v>1</v></c><c r=\"B1\"><v>2</v></c>"
        "<c r=\"C1\"><v>9</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>3</v></c><c r=\"B2\"><v>4</v></c></row>"
        "<row r=\"3\"><c r=\"A3\"><v>5</v></c><c r=\"B3\"><f>1+2</f><v>3</v></c></row>"
        "<row r=\"4\"><c r=\"A4\"><v>7</v></c></row>"));
    fx.ctx().xf_map = {0, 4};
    model::Sheet sheet = fx.sheet();
    auto anchor = model::cell(sheet, 0, 0);
    ASSERT_TRUE(anchor && anchor.formula());
    EXPECT_EQ(anchor.formula()->text(), "SEQUENCE(3,2)");
    // A dynamic array keeps no fixed range on its formula, while the older form keeps the one from
    // the file.
    if (dynamic) {
      EXPECT_FALSE(anchor.formula()->array().has_value());
    } else {
      EXPECT_EQ(anchor.formula()->array(), core::parse_range_ref("A1:B3"));
    }
    EXPECT_EQ(anchor.value(), Value::number(1));
    EXPECT_TRUE(value_at(sheet, 0, 1).is_empty());
    EXPECT_TRUE(value_at(sheet, 1, 0).is_empty());
    EXPECT_EQ(model::cell(sheet, 1, 0).style(), 4u);  // the style stays
    EXPECT_TRUE(value_at(sheet, 1, 1).is_empty());
    EXPECT_TRUE(value_at(sheet, 2, 0).is_empty());
    // A formula cell inside the range keeps its own value; cells outside keep theirs.
    EXPECT_EQ(value_at(sheet, 2, 1), Value::number(3));
    EXPECT_EQ(value_at(sheet, 0, 2), Value::number(9));
    EXPECT_EQ(value_at(sheet, 3, 0), Value::number(7));
    // The anchor has a cached value and is pending all the same, because the values of the cells
    // it covers were dropped and have to be calculated again. B3 has its own formula and cached
    // value, so it is not pending.
    EXPECT_EQ(fx.ctx().pending_cells, (std::vector<xlsx::PendingCell>{{0, 0}}));
  }
}

TEST(SheetDataReader, ArrayRangeEmptiesOnlyCellsReadAfterIt) {
  // The order in the file decides. B2 is read before the array formula in A1 and keeps its 1,
  // while A2 is read after it and loses its 3, although A1:B2 covers both.
  WorksheetFixture fx(
      sheet_with_rows("<row r=\"2\"><c r=\"B2\"><v>1</v></c></row>"
                      "<row r=\"1\"><c r=\"A1\"><f t=\"array\" ref=\"A1:B2\">{1,2;3,4}</f><v>1</v></c></row>"
                      "<row r=\"2\"><c r=\"A2\"><v>3</v></c></row>"
                      "<row r=\"1\"><c r=\"C1\"><f t=\"array\" ref=\"C1\">5</f><v>5</v></c></row>"));
  model::Sheet sheet = fx.sheet();
  EXPECT_EQ(value_at(sheet, 1, 1), Value::number(1));
  EXPECT_TRUE(value_at(sheet, 1, 0).is_empty());
  // A one-cell array formula keeps its range and needs no calculation.
  ASSERT_TRUE(model::cell(sheet, 0, 2).formula());
  EXPECT_EQ(model::cell(sheet, 0, 2).formula()->array(), core::parse_range_ref("C1"));
  EXPECT_EQ(fx.ctx().pending_cells, (std::vector<xlsx::PendingCell>{{0, 0}}));
}

// ---- Cell pictures ---------------------------------------------------------------

TEST(SheetDataReader, ValueMetadataPlacesCellPictures) {
  // The vm attribute counts from one into the picture list set below: 1 is the picture and 2 is
  // the entry without one, while 0 and 9 match no entry. B1 and C1 show that "+1" is accepted as
  // an index and that an IMAGE formula is dropped with or without its prefix.
  WorksheetFixture fx(
      sheet_with_rows("<row r=\"1\"><c r=\"A1\" vm=\"1\" s=\"1\" t=\"e\"><v>#VALUE!</v></c>"
                      "<c r=\"B1\" vm=\"+1\" t=\"e\"><f>_xlfn.IMAGE(\"x\")</f><v>#VALUE!</v></c>"
                      "<c r=\"C1\" vm=\"1\" t=\"e\"><f>IMAGE(\"y\")</f><v>#VALUE!</v></c>"
                      "<c r=\"D1\" vm=\"2\"><v>4</v></c><c r=\"E1\" vm=\"0\"><v>5</v></c><c r=\"F1\" "
                      "vm=\"9\"><v>6</v></c></row>"));
  auto picture = std::make_shared<const model::CellPicture>(model::CellPicture{{1, 2, 3}, "image/png", "a"});
  fx.ctx().cell_pictures = {picture, nullptr};
  fx.ctx().xf_map = {0, 3};
  model::Sheet sheet = fx.sheet();
  EXPECT_EQ(sheet.cell_pictures->size(), 3u);
  EXPECT_EQ(sheet.cell_pictures->at(core::CellRef{0, 0}), picture);
  EXPECT_EQ(model::cell(sheet, 0, 0).style(), 3u);
  EXPECT_EQ(value_at(sheet, 0, 0), Value::error(CellError::Value));
  EXPECT_EQ(formula_at(sheet, 0, 1), "<none>");
  EXPECT_EQ(formula_at(sheet, 0, 2), "<none>");
  // An entry without a picture, "0" and an index past the list keep the scalar value.
  EXPECT_EQ(value_at(sheet, 0, 3), Value::number(4));
  EXPECT_EQ(value_at(sheet, 0, 4), Value::number(5));
  EXPECT_EQ(value_at(sheet, 0, 5), Value::number(6));
  // The whole list is compared, so two dropped formulas and three cells without a picture must
  // give one notice of each kind.
  EXPECT_EQ(fx.notices(),
            (std::vector<std::string>{
                "formula-generated cell pictures were imported as static pictures; their formulas were not "
                "retained",
                "some cells have unsupported or missing value metadata; kept their scalar fallback (cell "
                "pictures may be missing)"}));
}

// ---- ISO dates -----------------------------------------------------------------

TEST(ParseIsoDatetime, Table) {
  // A time is a fraction of a day, so 12:30 alone gives 12.5/24. A zone offset is accepted but not
  // applied: 06:00 with +02:00 stays 0.25. Text after the day that does not begin a time is
  // ignored, as in "-extra", but a "T" with nothing behind it fails. Hour 24 and second 61 are
  // refused, while second 60.5 passes and adds its full 60.5 seconds.
  struct Case {
    const char* text;
    std::optional<double> expected;
  };
  const double d2024 = serial(2024, 2, 29);
  const Case cases[] = {
      {"2024-02-29", d2024},
      {"2024-02-29T12:00:00Z", d2024 + 0.5},
      {"2024-02-29T06:00ZZ", d2024 + 0.25},
      {"2024-02-29T06:00:00+02:00", d2024 + 0.25},
      {"2024-02-29T18", d2024 + 0.75},
      {"12:30", 12.5 / 24},
      {"T06:00", 0.25},
      {"2024-02-29-extra", d2024},
      {"+2024-02-29", d2024},
      {"2024-13-01", std::nullopt},
      {"2024-00-10", std::nullopt},
      {"2024-01-32", std::nullopt},
      {"2024-01", std::nullopt},
      {"2024-01-01T", std::nullopt},
      {"2024-01-01T24:00", std::nullopt},
      {"2024-01-01T10:60", std::nullopt},
      {"2024-01-01T10:00:61", std::nullopt},
      {"2024-01-01T10:00:60.5", serial(2024, 1, 1) + (36000 + 60.5) / 86400},
      {"-2024-01-01", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"2024-a-01", std::nullopt},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.text);
    auto got = xlsx::parse_iso_datetime(tc.text, false);
    ASSERT_EQ(got.has_value(), tc.expected.has_value());
    if (got) {
      // The tolerance of 1e-9 day is below a tenth of a millisecond and allows for rounding in the
      // fractions.
      EXPECT_NEAR(*got, *tc.expected, 1e-9);
    }
  }
}

}  // namespace sheet_data_reader_test
