/*
 * Builds small BIFF8 workbooks in memory, imports them and checks the resulting model, its notices
 * or the error text. Record helpers return raw bytes, so a sheet is the concatenation of its
 * records in file order; workbook_stream joins the globals with the sheets and xls_file wraps the
 * stream in a compound file. The imported cells are then mostly compared as short strings that
 * join formula text and saved value. Formula tokens are in postfix order, operands before
 * operators, and numbers are little-endian. A few tests also read real files from a corpus
 * directory and skip that part when it is absent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "core/cell_ref.h"
#include "import/tests/biff_writer.h"
#include "import/xls/xls_workbook.h"
#include "model/cell_store.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "package/sniff.h"
#include "testsupport/testing/thread_cpu_time.h"

namespace imports {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::font_record;
using testing::record;
using testing::SheetSpec;
using testing::workbook_stream;
using testing::xls_file;

// Binary mode keeps line-end bytes inside the file as they are. A file that can't be opened gives
// an empty string, not an error.
std::string read_xls_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Puts row, column and format index in front of the payload, the head that BIFF8 cell records
// share. xf counts the XF records of the globals from 0, so a test that passes 1 must write at
// least two of them.
std::string cell_record(uint16_t type, uint16_t row, uint16_t col, const std::string& rest, uint16_t xf = 0) {
  return record(type, Bytes().u16(row).u16(col).u16(xf).raw(rest));
}
std::string number(uint16_t row, uint16_t col, double v) {
  return cell_record(0x0203, row, col, Bytes().f64(v));
}
// The result must be exactly eight bytes, since options, a reserved field and the token length
// follow at fixed places. The length is taken from the tokens, so a formula built here never runs
// past its own record.
std::string formula(uint16_t row, uint16_t col, const std::string& result, const std::string& tokens) {
  return cell_record(0x0006, row, col,
                     Bytes().raw(result).u16(0).u32(0).u16(uint16_t(tokens.size())).raw(tokens));
}
// The saved result 0.0, which is why the expected texts of these formulas end in " 0". The
// importer keeps saved results and does not calculate, so "=C1+1 0" is right even though C1 holds
// text.
const std::string kNumberResult = Bytes().f64(0);
// The last two bytes 0xFFFF mark a result that is not a number, and the leading 0 makes it a
// string. The string itself comes in a separate 0x0207 record that must directly follow the
// formula.
const std::string kStringResult = Bytes().u16(0).u32(0).u16(0xFFFF);

// Gives one comparable string per cell: the formula, if there is one, then the saved value, as in
// "=C1+1 0". Text is quoted so that '1' and 1 differ. "(none)" means that no cell is stored, while
// "empty" is a stored cell without a value. The address must parse and the sheet index must exist,
// as neither is checked.
std::string text_at(const model::Workbook& wb, size_t sheet, const char* a1) {
  const core::CellRef at = *core::parse_cell_ref(a1);
  const model::CellView c = model::find_cell(wb.sheets[sheet]->cells, at.row, at.col);
  if (!c) return "(none)";
  std::string out;
  if (c.formula()) out = "=" + c.formula()->text() + " ";
  const core::Value& v = c.value();
  if (v.is_text())
    out += "'" + std::string(v.as_text()) + "'";
  else if (v.is_number())
    out += fmt::format("{}", v.as_number());
  else if (v.is_bool())
    out += v.as_bool() ? "TRUE" : "FALSE";
  else if (v.is_error())
    out += "#err";
  else
    out += "empty";
  return out;
}

package::ImportResult must_import_xls(const std::string& file) {
  auto r = import_xls(file);
  // A non-fatal check, because the fatal ASSERT macros can't be used in a function that returns a
  // value.
  EXPECT_TRUE(r) << (r ? "" : r.error().text);
  // After a failed import the test goes on with a new workbook instead of taking a value out of an
  // error. Most callers therefore assert the sheet count before they index a sheet.
  if (!r) return {model::new_workbook_model(), {}};
  return std::move(r).value();
}

// Puts one cell of each record kind into a single sheet, the damaged ones next to the good ones,
// so that it also shows that a bad cell does not stop the cells after it from being read.
TEST(XlsImport, CellsFormulasAndSharedFormulas) {
  // A table of one string: total count 1, unique count 1, then five characters stored one byte
  // each. Index 1, which B2 uses below, is therefore just past its end.
  const std::string sst = record(0x00FC, Bytes().u32(1).u32(1).u16(5).u8(0).raw("hello"));
  // An RK value keeps two flags in its low bits: bit 0 divides by 100, bit 1 says that the upper
  // 30 bits are an integer. 0xFFFFFFFE has bit 1 set and gives -1; 0x193 is 403, both flags set,
  // and 403 >> 2 is 100, divided by 100 gives 1. With no flag, as in 0x3FF00000, the bits are the
  // top of a double, here 1.0.
  const std::string sheet =
      number(0, 0, 2.5) + cell_record(0x027E, 1, 0, Bytes().u32(0x3FF00000)) +  // RK 1.0
      cell_record(0x027E, 2, 0, Bytes().u32(0xFFFFFFFE)) +                      // RK -1
      cell_record(0x027E, 3, 0, Bytes().u32(0x00000193)) +                      // RK 100 / 100
      cell_record(0x00FD, 0, 1, Bytes().u32(0)) +                               // shared string
      cell_record(0x00FD, 1, 1, Bytes().u32(1)) +                               // missing shared string
      cell_record(0x0204, 2, 1, Bytes().str16("label")) + cell_record(0x0205, 3, 1, Bytes().u8(1).u8(0)) +
      cell_record(0x0205, 4, 1, Bytes().u8(0x07).u8(1)) +
      formula(0, 2, kStringResult, Bytes().u8(0x17).u8(1).u8(0).raw("x")) +
      record(0x0207, Bytes().str16("x")) +
      // A shared formula over D1:D3 adding 1 to the cell on its left.
      formula(0, 3, kNumberResult, Bytes().u8(0x01).u16(0).u16(3)) +
      record(0x04BC,
             Bytes().u16(0).u16(2).u8(3).u8(3).u16(0).u16(9).u8(0x2C).u16(0).u16(0xFFFF).u8(0x1E).u16(1).u8(
                 0x03)) +
      formula(1, 3, kNumberResult, Bytes().u8(0x01).u16(0).u16(3)) +
      formula(2, 3, kNumberResult, Bytes().u8(0x01).u16(0).u16(3)) +
      // A cell pointing at a master that has no shared formula.
      formula(5, 3, kNumberResult, Bytes().u8(0x01).u16(9).u16(9)) + number(0, 256, 1) + number(1, 300, 1) +
      // =A1:A3 in one cell took the value of its own row when it was saved.
      formula(1, 4, kNumberResult, Bytes().u8(0x25).u16(0).u16(2).u16(0xC000).u16(0xC000));
  // In the shared formula, column 0xFFFF of the 0x2C token carries both relative flags and the
  // offset -1 in its low byte, so D1 reads C1 and D3 reads C3. D1 to D3 hold just a 0x01 token
  // naming row 0, column 3, where the shared tokens belong.
  const std::string file = xls_file(workbook_stream(sst, {{"Data", sheet}}));
  package::ImportResult r = must_import_xls(file);
  ASSERT_EQ(r.workbook.sheets.size(), 1u);
  struct Expect {
    const char* cell;
    std::string text;
  };
  // B2 has no cell at all, because its string index has nothing to show. D6 has the saved 0
  // without a formula, since no shared formula starts at the place it points to. E2 gets an "@"
  // because an ordinary cell shows one value of the range A1:A3.
  const Expect expected[] = {
      {"A1", "2.5"},     {"A2", "1"},       {"A3", "-1"},      {"A4", "1"},    {"B1", "'hello'"},
      {"B2", "(none)"},  {"B3", "'label'"}, {"B4", "TRUE"},    {"B5", "#err"}, {"C1", "=\"x\" 'x'"},
      {"D1", "=C1+1 0"}, {"D2", "=C2+1 0"}, {"D3", "=C3+1 0"}, {"D6", "0"},    {"E2", "=@A1:A3 0"},
  };
  for (const Expect& e : expected) EXPECT_EQ(text_at(r.workbook, 0, e.cell), e.text) << e.cell;
  const model::CellStore& cells = r.workbook.sheets[0]->cells;
  const model::Formula* d1 = model::find_cell(cells, 0, 3).formula();
  ASSERT_TRUE(d1 && d1->shape);
  // D2 and D3 read differently from D1 as text, yet must hold the same shape: the offset to the
  // left is equal in all three.
  for (uint32_t row : {1u, 2u}) EXPECT_EQ(model::find_cell(cells, row, 3).formula()->shape, d1->shape) << row;
  const std::string notices = fmt::format("{}", fmt::join(r.notices, "\n"));
  // The general notice has to come first. The others are searched in the joined text, so their
  // order is free.
  EXPECT_TRUE(r.notices[0].starts_with("Imported from an Doded 97-2003 (.xls) workbook"));
  EXPECT_NE(notices.find("Some cells refer to missing shared strings and were left empty."),
            std::string::npos);
  // The two cells are those in columns 256 and 300; the last column of the BIFF8 grid is IV, index
  // 255.
  EXPECT_NE(notices.find("2 cells outside the grid were skipped."), std::string::npos);
  EXPECT_NE(
      notices.find("Some formulas use a shared formula that is missing from the file; their saved results "
                   "were kept as values."),
      std::string::npos);
}

// A column of formulas, written shared or cell by cell, keeps one tree.
TEST(XlsImport, AFilledColumnSharesOneTree) {
  // 0x24 is a cell reference, 0x1E an integer and 0x05 the multiplication. In 0xC002 the top two
  // bits make row and column relative and the rest is column 2, which is C.
  auto times_two = [](uint16_t row) {  // =C<row+1>*2, the reference relative
    return Bytes().u8(0x24).u16(row).u16(0xC002).u8(0x1E).u16(2).u8(0x05);
  };
  std::string sheet;
  // Every cell carries its own full tokens with its own row number, so the bytes differ from cell
  // to cell. Only the distance from the formula's cell to the reference is the same, and the
  // sharing has to be found from that.
  for (uint16_t r = 0; r < 4; ++r) sheet += formula(r, 3, kNumberResult, times_two(r));
  // D5 points at C1, four rows up, where the cells above it point at their own row. It breaks the
  // pattern on purpose.
  sheet += formula(4, 3, kNumberResult, Bytes().u8(0x24).u16(0).u16(0xC002).u8(0x1E).u16(2).u8(0x05));
  package::ImportResult r = must_import_xls(xls_file(workbook_stream("", {{"Data", sheet}})));
  ASSERT_EQ(r.workbook.sheets.size(), 1u);
  const model::CellStore& cells = r.workbook.sheets[0]->cells;
  const model::Formula* top = model::find_cell(cells, 0, 3).formula();
  ASSERT_TRUE(top && top->shape);
  for (uint16_t row = 0; row < 4; ++row) {
    const model::Formula* f = model::find_cell(cells, row, 3).formula();
    ASSERT_TRUE(f) << row;
    EXPECT_EQ(f->text(), "C" + std::to_string(row + 1) + "*2");
    // One tree serves the four cells, and shape_rows says how far down from D1 a cell stands: 0
    // for D1, 3 for D4. Both are needed to get "C4*2" out of a tree first met as "C1*2".
    EXPECT_EQ(f->shape, top->shape) << row;
    EXPECT_EQ(f->shape_rows, row);
  }
  const model::Formula* other = model::find_cell(cells, 4, 3).formula();  // =C1*2 again, not moved
  ASSERT_TRUE(other && other->shape);
  EXPECT_EQ(other->text(), "C1*2");
  // D5 has the same text as D1 but must not share its tree. Sharing goes by relative position, not
  // by text: moved four rows down, D1's formula would read C5*2.
  EXPECT_NE(other->shape, top->shape);
}

// The array formula is stored once, in a 0x0221 record behind the first cell, and the three cells
// of A1:A3 only point at A1. The range must end up on A1's formula, and A1 must be listed for
// calculation, since the other cells get their values from it.
TEST(XlsImport, ArrayFormulaMasterIsMarkedForCalculation) {
  // {=B1:B3*2} over A1:A3.
  const std::string exp = Bytes().u8(0x01).u16(0).u16(0);
  // The length 13 is that of the tokens: nine bytes for the area B1:B3, three for the integer 2
  // and one for the multiplication. The 0x0221 record has to follow the formula of the cell at the
  // top left of its range.
  const std::string sheet = formula(0, 0, kNumberResult, exp) +
                            record(0x0221, Bytes()
                                               .u16(0)
                                               .u16(2)
                                               .u8(0)
                                               .u8(0)
                                               .raw(std::string(6, '\0'))
                                               .u16(13)
                                               .u8(0x25)
                                               .u16(0)
                                               .u16(2)
                                               .u16(0xC001)
                                               .u16(0xC001)
                                               .u8(0x1E)
                                               .u16(2)
                                               .u8(0x05)) +
                            formula(1, 0, kNumberResult, exp) + formula(2, 0, kNumberResult, exp);
  package::ImportResult r = must_import_xls(xls_file(workbook_stream("", {{"S", sheet}})));
  EXPECT_EQ(text_at(r.workbook, 0, "A1"), "=B1:B3*2 0");
  const model::Formula* f = model::find_cell(r.workbook.sheets[0]->cells, 0, 0).formula();
  ASSERT_TRUE(f && f->array());
  EXPECT_EQ(*f->array(), *core::parse_range_ref("A1:A3"));
  // A2 had a saved result in the file, but it is not kept as a cell. Calculation fills it from A1.
  EXPECT_EQ(text_at(r.workbook, 0, "A2"), "(none)");
  // Fatal, because the next line dereferences the list.
  ASSERT_TRUE(r.workbook.load_dirty_cells);
  // The one key is sheet 0, row 0, column 0. A2 and A3 must not be listed as well, as they have no
  // formula of their own.
  EXPECT_EQ(*r.workbook.load_dirty_cells, (std::vector<model::CellKey>{{0, 0, 0}}));
}

// Array formulas were evaluated as arrays: no "@" is written into them, one
// cell or many, while an ordinary formula of the same tokens gets it.
TEST(XlsImport, ArrayFormulasKeepTheirRangesWhole) {
  // SUM(A1:A3*B1:B3), the references relative and of the value class, as
  // an ordinary formula stores them.
  const std::string sum_of_products = Bytes()
                                          .u8(0x45)
                                          .u16(0)
                                          .u16(2)
                                          .u16(0xC000)
                                          .u16(0xC000)
                                          .u8(0x45)
                                          .u16(0)
                                          .u16(2)
                                          .u16(0xC001)
                                          .u16(0xC001)
                                          .u8(0x05)
                                          .u8(0x19)
                                          .u8(0x10)
                                          .u16(0);
  // Wraps the tokens in an array record for one column. They are 23 bytes: two areas of nine, the
  // multiplication, and the four-byte 0x19 0x10 attribute, which stands for SUM with a single
  // argument.
  auto array_record = [&](uint16_t first_row, uint16_t last_row, uint8_t col) {
    return record(0x0221, Bytes()
                              .u16(first_row)
                              .u16(last_row)
                              .u8(col)
                              .u8(col)
                              .raw(std::string(6, '\0'))
                              .u16(uint16_t(sum_of_products.size()))
                              .raw(sum_of_products));
  };
  // The token of a cell in an array range names the top left cell of that range, so E2 passes row
  // 0 and not its own row 1.
  auto points_at = [](uint16_t row, uint16_t col) { return Bytes().u8(0x01).u16(row).u16(col); };
  // The three formulas use identical tokens. What tells them apart is whether the cell points at
  // an array record or holds the tokens itself, so the "@" has to depend on that and not on the
  // operand classes alone.
  const std::string sheet =
      // {=SUM(A1:A3*B1:B3)} in D1 alone.
      formula(0, 3, kNumberResult, points_at(0, 3)) + array_record(0, 0, 3) +
      // The same over E1:E2.
      formula(0, 4, kNumberResult, points_at(0, 4)) + array_record(0, 1, 4) +
      formula(1, 4, kNumberResult, points_at(0, 4)) +
      // And as an ordinary formula in F1.
      formula(0, 5, kNumberResult, sum_of_products);
  package::ImportResult r = must_import_xls(xls_file(workbook_stream("", {{"S", sheet}})));
  ASSERT_EQ(r.workbook.sheets.size(), 1u);
  struct Expect {
    const char* cell;
    std::string text;
    bool array;
  };
  const Expect expected[] = {
      {"D1", "=SUM(A1:A3*B1:B3) 0", true},
      {"E1", "=SUM(A1:A3*B1:B3) 0", true},
      {"F1", "=SUM(@A1:A3*@B1:B3) 0", false},
  };
  for (const Expect& e : expected) {
    EXPECT_EQ(text_at(r.workbook, 0, e.cell), e.text) << e.cell;
    const core::CellRef at = *core::parse_cell_ref(e.cell);
    const model::Formula* f = model::find_cell(r.workbook.sheets[0]->cells, at.row, at.col).formula();
    ASSERT_TRUE(f) << e.cell;
    // D1 must carry a range even though its array is a single cell; without it D1 would be taken
    // for an ordinary formula like F1.
    EXPECT_EQ(f->array().has_value(), e.array) << e.cell;
  }
}

// Of the "@" the operand classes placed, only those that can matter stay: a
// name of one cell or an INDEX of one cell loses it. A formula whose value can
// still be an array gets one in front, since its cell showed the first value.
TEST(XlsImport, PlacedIntersectionsAreSettled) {
  // Builds a defined name for the whole workbook: the sheet field, the second zero after the token
  // length, is 0. The 0 in front of the text means one byte per character, and the text length
  // must fit into one byte.
  auto name = [](std::string_view text, const std::string& tokens) {
    return record(0x0018, Bytes()
                              .u16(0)
                              .u8(0)
                              .u8(uint8_t(text.size()))
                              .u16(uint16_t(tokens.size()))
                              .u16(0)
                              .u16(0)
                              .u32(0)
                              .u8(0)
                              .raw(text)
                              .raw(tokens));
  };
  // Formulas refer to names by their position here, counted from 1, so Single is 1 and Many is 2.
  // Single is the one cell A1 and Many is A1:A3, both absolute as the relative flags are not set.
  const std::string globals = name("Single", Bytes().u8(0x24).u16(0).u16(0)) +
                              name("Many", Bytes().u8(0x25).u16(0).u16(2).u16(0).u16(0));
  // The relative flags are set in both corners. area(1, 1) is A1:B2 and area(2, 0) is A1:A3.
  auto area = [](uint16_t last_row, uint16_t last_col) {  // A1 to the given corner, relative
    return Bytes().u8(0x25).u16(0).u16(last_row).u16(0xC000).u16(uint16_t(0xC000 | last_col)).str();
  };
  // FREQUENCY of A1:A3 with itself. The token 0x61 is a function call of the array class, so its
  // result is an array and not one value; C4 and C5 build on that.
  const std::string frequency = area(2, 0) + area(2, 0) + Bytes().u8(0x61).u16(252).str();
  const std::string one = Bytes().u8(0x1E).u16(1);
  // 0x43 uses a name by number, 0x41 calls a function with a fixed count of arguments, and 0x42
  // calls one with the count in its next byte, 3 for INDEX and 1 for COUNT.
  const std::string sheet =
      formula(0, 2, kNumberResult, Bytes().u8(0x43).u32(1)) +
      formula(1, 2, kNumberResult, Bytes().u8(0x43).u32(2)) +
      formula(2, 2, kNumberResult, area(1, 1) + one + one + Bytes().u8(0x42).u8(3).u16(29).str()) +
      formula(3, 2, kNumberResult, frequency + Bytes().u8(0x41).u16(24).str()) +
      formula(4, 2, kNumberResult, frequency + Bytes().u8(0x41).u16(24).u8(0x42).u8(1).u16(0).str());
  xlsx::ImportResult r = must_import_xls(xls_file(workbook_stream(globals, {{"S", sheet}})));
  ASSERT_EQ(r.workbook.sheets.size(), 1u);
  struct Expect {
    const char* cell;
    std::string text;
  };
  // Single and INDEX(A1:B2,1,1) give one cell, so an "@" would change nothing and is left out.
  // Many has three cells and keeps it. ABS over FREQUENCY is still an array, so C4 gets one in
  // front, while COUNT turns the same array into a single number and C5 needs none.
  const Expect expected[] = {
      {"C1", "=Single 0"},
      {"C2", "=@Many 0"},
      {"C3", "=INDEX(A1:B2,1,1) 0"},
      {"C4", "=@ABS(FREQUENCY(A1:A3,A1:A3)) 0"},
      {"C5", "=COUNT(ABS(FREQUENCY(A1:A3,A1:A3))) 0"},
  };
  for (const Expect& e : expected) EXPECT_EQ(text_at(r.workbook, 0, e.cell), e.text) << e.cell;
}

// BIFF's grid ends at column IV, so "On2" was a name there; today it reads as
// cell ON2. Such a name is renamed with a leading "_" (more while that is
// taken), in its definition and in the formulas that use it.
TEST(XlsImport, NamesThatReadAsCellsStayNames) {
  auto name = [](std::string_view text, const std::string& tokens) {
    return record(0x0018, Bytes()
                              .u16(0)
                              .u8(0)
                              .u8(uint8_t(text.size()))
                              .u16(uint16_t(tokens.size()))
                              .u16(0)
                              .u16(0)
                              .u32(0)
                              .u8(0)
                              .raw(text)
                              .raw(tokens));
  };
  // An error constant, 0x17 being #REF!, so these names have a definition without needing a cell
  // to point at.
  const std::string ref_error = Bytes().u8(0x1C).u8(0x17);
  const std::string one = Bytes().u8(0x1E).u16(1);
  // The own workbook's link, naming On2 as an external name too.
  const std::string own_link = record(0x01AE, Bytes().u16(1).u16(0x0401)) +
                               record(0x0023, Bytes().u16(0).u32(0).u8(3).u8(0).raw("On2")) +
                               record(0x0017, Bytes().u16(1).u16(0).u16(0).u16(0));
  // The order numbers the names: On2 is 1, _On2 is 2, Rate 3, TRUE 4 and Tax2024 5. With _On2
  // already taken, On2 has to become __On2. TRUE is no cell address but would read as the logical
  // value, and TAX is a column of today's wider grid.
  const std::string globals = own_link + name("On2", ref_error) + name("_On2", one) + name("Rate", one) +
                              name("TRUE", one) + name("Tax2024", ref_error);
  auto use = [](uint16_t row, uint32_t n) { return formula(row, 2, kNumberResult, Bytes().u8(0x23).u32(n)); };
  const std::string sum_of_on2 = Bytes().u8(0x23).u32(1).u8(0x42).u8(1).u16(4);
  // C1 to C5 use the five names in turn, and C6 uses On2 as an argument. C7 reaches On2 through
  // the workbook's link to itself, link 0 and name 1, and must arrive at the same new name as C1.
  const std::string sheet = use(0, 1) + use(1, 2) + use(2, 3) + use(3, 4) + use(4, 5) +
                            formula(5, 2, kNumberResult, sum_of_on2) +
                            formula(6, 2, kNumberResult, Bytes().u8(0x39).u16(0).u32(1));
  const package::ImportResult r = must_import_xls(xls_file(workbook_stream(globals, {{"S", sheet}})));
  ASSERT_EQ(r.workbook.sheets.size(), 1u);
  const struct {
    const char* cell;
    const char* text;
  } cells[] = {{"C1", "=__On2 0"},    {"C2", "=_On2 0"},       {"C3", "=Rate 0"}, {"C4", "=_TRUE 0"},
               {"C5", "=_Tax2024 0"}, {"C6", "=SUM(__On2) 0"}, {"C7", "=__On2 0"}};
  for (const auto& c : cells) EXPECT_EQ(text_at(r.workbook, 0, c.cell), c.text) << c.cell;
  std::vector<std::pair<std::string, std::string>> names;
  for (const model::DefinedName& n : *r.workbook.names) names.emplace_back(n.name, n.formula);
  // Compared as a list, so the names must also keep the order of their definitions. A change of
  // order in the importer would fail here even with the right names.
  EXPECT_EQ(names,
            (std::vector<std::pair<std::string, std::string>>{
                {"__On2", "#REF!"}, {"_On2", "1"}, {"Rate", "1"}, {"_TRUE", "1"}, {"_Tax2024", "#REF!"}}));
  EXPECT_NE(std::find(r.notices.begin(), r.notices.end(),
                      "Some defined names read as cell addresses and were renamed with a leading \"_\"."),
            r.notices.end());
}

// Covers what lies around the cells: workbook settings, a hidden sheet, a chart sheet that is
// dropped, an overlong sheet name and a print area. The chart sits between the two worksheets, so
// the file's sheet numbers and the model's differ after it.
TEST(XlsImport, SheetsNamesAndSettings) {
  // Record 0x0022 with 1 selects the 1904 dates; 0x000E with 0 means that full precision is off.
  // The one link entry points at sheet 2 counted from 0, the chart included. The number format
  // declares ten characters but has four, and the second XF record uses it.
  const std::string globals =
      record(0x0022, Bytes().u16(1)) + record(0x000E, Bytes().u16(0)) +
      record(0x01AE, Bytes().u16(3).u16(0x0401)) + record(0x0017, Bytes().u16(1).u16(0).u16(2).u16(2)) +
      record(0x041E, Bytes().u16(164).u16(10).u8(0).raw("0.0%")) +  // shorter than declared
      record(0x00E0, Bytes().u16(0).u16(0)) + record(0x00E0, Bytes().u16(0).u16(164)) +
      // A workbook name, and a print area on the third sheet (the second worksheet).
      record(
          0x0018,
          Bytes().u16(0).u8(0).u8(4).u16(7).u16(0).u16(0).u32(0).u8(0).raw("Rate").u8(0x3A).u16(0).u16(0).u16(
              0)) +
      record(0x0018, Bytes()
                         .u16(0x0020)
                         .u8(0)
                         .u8(1)
                         .u16(11)
                         .u16(0)
                         .u16(3)
                         .u32(0)
                         .u8(0)
                         .u8(6)
                         .u8(0x3B)
                         .u16(0)
                         .u16(0)
                         .u16(1)
                         .u16(0)
                         .u16(1));
  // Forty characters, over the limit of 31 for a sheet name, so the importer has to find a new
  // one.
  const std::string long_name(40, 'n');
  // After name and records come the sheet type, 2 for a chart, and the visibility, 1 for hidden.
  // The long-named sheet merges A1:B2 and, as a second entry, the lone cell D4. Its row 4 has a
  // height of 600 twentieths of a point, and its first cell uses the second XF record.
  const std::vector<SheetSpec> sheets = {
      {"Hidden one", number(0, 0, 1) + record(0x000D, Bytes().u16(0)), 0, 1},
      {"Chart", "", 2, 0},
      {long_name,
       cell_record(0x0203, 0, 0, Bytes().f64(0.5), 1) +
           formula(1, 0, kNumberResult, Bytes().u8(0x3A).u16(0).u16(0).u16(0)) +
           record(0x00E5, Bytes().u16(2).u16(0).u16(1).u16(0).u16(1).u16(3).u16(3).u16(3).u16(3)) +
           record(0x0208, Bytes().u16(4).u32(0).u16(600).u32(0).u32(0x40)),
       0, 0},
  };
  package::ImportResult r = must_import_xls(xls_file(workbook_stream(globals, sheets)));
  const model::Workbook& wb = r.workbook;
  // Three sheets in the file become two, so the file's third sheet is index 1 from here on. The
  // link entry and the print area have to be mapped the same way.
  ASSERT_EQ(wb.sheets.size(), 2u);
  EXPECT_EQ(wb.date_system, core::DateSystem::D1904);
  EXPECT_TRUE(wb.calc.precision_as_displayed);
  EXPECT_EQ(wb.calc.mode, model::CalcMode::Manual);  // from the first sheet
  EXPECT_EQ(wb.sheets[0]->visibility, model::Visibility::Hidden);
  // The first sheet is hidden, so the visible one has to be the active sheet.
  EXPECT_EQ(wb.active_sheet, 1u);
  // The long name is cut to a valid one, and formulas use the name it got.
  const std::string repaired = wb.sheets[1]->name;
  EXPECT_LE(repaired.size(), 31u);
  // The formula gets its sheet name through the link table. It must show the repaired name, as the
  // 40-character name no longer exists in the model.
  EXPECT_EQ(text_at(wb, 1, "A2"), "=" + repaired + "!$A$1 0");
  EXPECT_EQ(wb.styles->styles.at(model::cell_style_index(*wb.sheets[1], 0, 0)).num_fmt.view(), "0.0%");
  // The merge of D4 alone is dropped, since a single cell is no merge.
  EXPECT_EQ(wb.sheets[1]->merges, (std::vector<core::RangeRef>{*core::parse_range_ref("A1:B2")}));
  ASSERT_NE(wb.sheets[1]->rows->find(4), nullptr);
  // 600 twentieths of a point are 30 points, and at 96 pixels to 72 points that makes 40 pixels,
  // the unit of the model.
  EXPECT_EQ(wb.sheets[1]->rows->find(4)->size, 40.0f);
  // Only Rate is left as a name. The print area was stored as a built-in name in the file, and is
  // moved to the print settings of its sheet.
  ASSERT_EQ(wb.names->size(), 1u);
  EXPECT_EQ((*wb.names)[0].name, "Rate");
  EXPECT_EQ((*wb.names)[0].formula, repaired + "!$A$1");
  EXPECT_EQ(wb.sheets[1]->print.print_area, core::parse_range_ref("A1:B2"));
  const std::string notices = fmt::format("{}", fmt::join(r.notices, "\n"));
  for (const char* n :
       {"Chart sheets in .xls files are not imported yet and were skipped.",
        "Some number formats were shorter than their declared length; the characters present were kept.",
        "Some .xls sheet names were shortened or renamed to valid, unique sheet names."})
    EXPECT_NE(notices.find(n), std::string::npos) << n;
}

// Each file has one particular fault and must give exactly the message listed, because these texts
// are shown to users. An empty message stands for a file that has to open.
TEST(XlsImport, RefusalsAndDamage) {
  struct Case {
    const char* name;
    std::string file;
    std::string error;
  };
  const std::string ok_sheet = number(0, 0, 1);
  // The formula case declares nine token bytes and has none. The shared string case declares
  // 4,000,001 strings and holds none either, so its message shows that the count is refused before
  // the strings are read.
  const Case cases[] = {
      {"not a compound file", "plain", "XLS: damaged compound file: missing signature"},
      {"no workbook stream", testing::write_cfb({{"Other", "x"}}).bytes,
       "XLS: the file has no Workbook stream, so it is not an Doded workbook"},
      {"empty stream", xls_file(std::string()), "XLS: empty Workbook stream"},
      {"a BIFF5 Book stream", xls_file(testing::bof(0x0005, 0x0500) + testing::eof(), "Book"),
       "XLS: Doded 5.0/95 workbooks (BIFF5) are not supported; save the file as .xlsx in Doded and try "
       "again."},
      {"a version-8 Book stream opens", xls_file(workbook_stream("", {{"S", ok_sheet}}), "Book"), ""},
      {"first record not BOF", xls_file(testing::eof()), "XLS: a substream does not start with a BOF record"},
      {"another version", xls_file(testing::bof(0x0005, 0x0400)),
       "XLS: unsupported BIFF version (only Doded 97-2003 BIFF8 files are read)"},
      {"not the globals", xls_file(testing::bof(0x0010)),
       "XLS: the Workbook stream does not start with the workbook globals"},
      {"encrypted", xls_file(workbook_stream(record(0x002F, "x"), {{"S", ok_sheet}})),
       "XLS: this .xls workbook is password-protected (encrypted). Varnell can't open encrypted .xls files; "
       "remove "
       "the password in Doded and try again."},
      {"only a chart", xls_file(workbook_stream("", {{"C", "", 2}})),
       "XLS: the workbook has no worksheets Varnell can read"},
      {"a formula longer than its record",
       xls_file(workbook_stream("", {{"S", formula(0, 0, kNumberResult, "") +
                                               record(0x04BC, Bytes().raw(std::string(8, '\0')).u16(9))}})),
       "XLS: formula runs past the end of its record"},
      {"too many shared strings",
       xls_file(workbook_stream(record(0x00FC, Bytes().u32(0).u32(4'000'001)), {{"S", ok_sheet}})),
       "XLS: too many shared strings"},
  };
  for (const Case& c : cases) {
    auto r = import_xls(c.file);
    // A file that opens counts as an empty error text, so one comparison covers both outcomes, and
    // a wrongly accepted file fails as well.
    EXPECT_EQ(r ? std::string() : r.error().text, c.error) << c.name;
  }
  // Two sheets at one offset.
  std::string stream = workbook_stream("", {{"A", ok_sheet}, {"B", ok_sheet}});
  // Finds the second sheet entry by its record number 0x0085, stored as the bytes 85 00. The
  // search starts two bytes behind the first hit so as not to find that one again. It relies on
  // these two bytes not occurring earlier in the globals.
  const size_t second = stream.find("\x85\x00", stream.find("\x85\x00") + 2);
  // Record number and length take four bytes, and the next four are the offset of the sheet's
  // substream. Copying the first sheet's offset over the second's makes both entries name one
  // substream.
  std::memcpy(stream.data() + second + 4, stream.data() + stream.find("\x85\x00") + 4, 4);
  auto same = import_xls(xls_file(stream));
  ASSERT_FALSE(same);
  EXPECT_EQ(same.error().text, "XLS: two sheets point at the same substream");
}

// Older files may be a plain record stream without a compound file around it. Two kinds of first
// record, 0x0409 with six bytes of data and 0x0009 with four, must be recognised, while
// comma-separated text must not be.
TEST(XlsImport, BareOlderStreamsAreRecognised) {
  EXPECT_TRUE(is_bare_biff_stream(Bytes().u16(0x0409).u16(6).u16(0).u16(0x10).u16(0).str()));
  EXPECT_TRUE(is_bare_biff_stream(Bytes().u16(0x0009).u16(4).u16(2).u16(0x10).str()));
  EXPECT_FALSE(is_bare_biff_stream("a,b\nc,d"));
  const fs::path biff4 = fs::path(VARNELL_CORPUS_DIR) / "xlrd" / "biff4_no_format_no_window2.xls";
  // The real file is an extra check; without the corpus the built streams above still test the
  // function.
  if (fs::exists(biff4)) {
    EXPECT_TRUE(is_bare_biff_stream(read_xls_bytes(biff4)));
  }
}

// Says whether a cell lies in the range of an array formula, its master included. It looks just at
// the masters listed for calculation on load, so an array missing from that list is not found, and
// its cells then count as wrong values in the corpus test.
bool covered_by_array(const model::Workbook& wb, size_t sheet, core::CellRef at) {
  if (!wb.load_dirty_cells) return false;
  for (const model::CellKey& key : *wb.load_dirty_cells) {
    if (key.sheet != sheet) continue;
    const model::Formula* f = model::find_cell(wb.sheets[sheet]->cells, key.row, key.col).formula();
    if (f && f->array() && f->array()->contains(at)) return true;
  }
  return false;
}

// The first FONT record is the workbook's default font: the text of every
// cell, also of one with a number format, is in it, and rows sized for it
// hold the text drawn in it.
TEST(XlsImport, TheFirstFontIsTheDefaultFont) {
  // The text names the case in failure messages, fonts holds the FONT records in file order, and
  // want is the font expected for the default style and for the percent cell.
  struct Case {
    const char* what;
    std::string fonts;
    model::Font want;
  };
  model::Font arial;
  arial.name = "Arial";
  arial.size = 10;
  model::Font bold_italic = arial;
  bold_italic.name = "Tahoma";
  bold_italic.size = 9;
  bold_italic.bold = bold_italic.italic = true;
  // Font heights are in twentieths of a point, so 200 is 10 points and 180 is 9; weight 700 is
  // bold. The first case adds a second, different font, which must not win over the first. With no
  // FONT record the model's own default has to remain.
  const Case cases[] = {
      {"Arial 10", font_record(200, 400, false, "Arial") + font_record(240, 700, false, "Times"), arial},
      {"bold italic Tahoma 9", font_record(180, 700, true, "Tahoma"), bold_italic},
      {"no font: the default style's", "", model::style_default().font},
  };
  for (const Case& c : cases) {
    // Two formats on font 0: the first plain, the second with the number format 0.0%. A2 uses the
    // second, which shows that a number format does not bring back another font.
    const std::string globals = c.fonts + record(0x041E, Bytes().u16(164).u16(4).u8(0).raw("0.0%")) +
                                record(0x00E0, Bytes().u16(0).u16(0)) +
                                record(0x00E0, Bytes().u16(0).u16(164));
    const std::vector<SheetSpec> sheets = {
        {"S", number(0, 0, 1) + cell_record(0x0203, 1, 0, Bytes().f64(0.5), 1), 0, 0}};
    package::ImportResult r = must_import_xls(xls_file(workbook_stream(globals, sheets)));
    const model::Workbook& wb = r.workbook;
    ASSERT_EQ(wb.sheets.size(), 1u) << c.what;
    EXPECT_EQ(model::style_at(*wb.styles, 0).font, c.want) << c.what;
    const model::Style& percent = model::style_at(*wb.styles, model::cell_style_index(*wb.sheets[0], 1, 0));
    EXPECT_EQ(percent.num_fmt.view(), "0.0%") << c.what;
    EXPECT_EQ(percent.font, c.want) << c.what;
  }
  // A received workbook in Arial 10 with rows of 12.75 points keeps both.
  const fs::path provinces = fs::path(VARNELL_CORPUS_DIR) / "poi/xls/chinese-provinces.xls";
  // Returns instead of skipping, so the cases above still count as a passed test.
  if (!fs::exists(provinces)) return;
  package::ImportResult r = must_import_xls(read_xls_bytes(provinces));
  EXPECT_EQ(model::style_at(*r.workbook.styles, 0).font, arial);
  ASSERT_FALSE(r.workbook.sheets.empty());
  // 12.75 points are 17 pixels, as 12.75 * 96 / 72 = 17.
  EXPECT_EQ(r.workbook.sheets[0]->default_row_height, 17.0f);
}

// Collects the files in all subfolders, with the extension compared in lower case so that .XLS is
// found too. The list is empty without a corpus, and sorted because a directory is read in no
// fixed order.
std::vector<fs::path> corpus_xls_files() {
  std::vector<fs::path> out;
  const fs::path root = fs::path(VARNELL_CORPUS_DIR);
  if (!fs::exists(root)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::string ext = e.path().extension().string();
    for (char& ch : ext) ch = char(std::tolower(ch));
    if (ext == ".xls") out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Every .xls of the corpus opens or gives an error, quickly; a sniffed
// workbook the reader takes, and the readable ones agree with an
// independent reader's values.
TEST(XlsImport, CorpusFilesAgreeWithAnIndependentReader) {
  const std::vector<fs::path> files = corpus_xls_files();
  if (files.empty()) GTEST_SKIP() << "corpus not present";
  const fs::path root = fs::path(VARNELL_CORPUS_DIR);
  // Keyed by the path below the corpus root with forward slashes, the form in which the reference
  // data names its files.
  std::map<std::string, package::ImportResult> opened;
  size_t failed = 0;
  for (const fs::path& path : files) {
    const std::string bytes = read_xls_bytes(path);
    // CPU time of this thread, not time on the clock, so a busy machine does not fail the limit of
    // ten seconds.
    const double start = testsupport::thread_cpu_seconds();
    auto r = import_xls(bytes);
    const double seconds = testsupport::thread_cpu_seconds() - start;
    EXPECT_LT(seconds, 10.0) << path;
    const std::string rel = fs::relative(path, root).generic_string();
    if (r) {
      opened.emplace(rel, std::move(r).value());
    } else {
      ++failed;
      // A refusal is allowed for any file, but it must carry the reader's own prefix, so the
      // message says which format failed.
      EXPECT_TRUE(r.error().text.starts_with("XLS: ")) << rel;
      // The corrupt and encrypted folders are where errors are expected.
    }
    // The sniffer is tested only on files that opened, and not on those in the corrupt and
    // encrypted folders, where the first bytes need not match the format.
    if (rel.find("corrupt/") == std::string::npos && rel.find("encrypted/") == std::string::npos && r) {
      EXPECT_EQ(package::sniff_file_format(bytes), package::FileKind::Xls) << rel;
    }
  }
  std::ifstream files_json(root / "derived" / "xls-cell-values-xlrd.files.json");
  const nlohmann::json info = nlohmann::json::parse(files_json);
  // Versions as the other reader reported them, with 80 for BIFF8. A file without a version is
  // missing here, reads as 0 below and is left out of the comparison.
  std::map<std::string, int> version;
  for (const auto& f : info)
    if (f.contains("biff_version")) version[f["file"].get<std::string>()] = f["biff_version"].get<int>();

  size_t compared = 0, equal = 0, in_arrays = 0;
  std::vector<std::string> samples;
  for (const auto& entry : fs::directory_iterator(root / "derived")) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("xls-cell-values-xlrd.") || !name.ends_with(".jsonl")) continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      const nlohmann::json c = nlohmann::json::parse(line);
      const std::string file = c["file"];
      if (version[file] != 80) continue;
      // Counted before the lookups, so a file that was refused, a sheet not found by name or a bad
      // address lowers the rate instead of vanishing from it. The array cells further down are the
      // one exception and are taken out again.
      ++compared;
      auto it = opened.find(file);
      if (it == opened.end()) continue;
      const model::Workbook& wb = it->second.workbook;
      const std::optional<size_t> sheet = model::sheet_index_by_name(wb, c["sheet"].get<std::string>());
      const std::optional<core::CellRef> at = core::parse_cell_ref(c["cell"].get<std::string>());
      if (!sheet || !at) continue;
      // Cells an array formula covers hold no value until the first
      // calculation fills them from the master, which is marked for it.
      if (covered_by_array(wb, *sheet, *at)) {
        ++in_arrays;
        --compared;
        continue;
      }
      const core::Value v = model::cell_value(*wb.sheets[*sheet], at->row, at->col);
      const std::string type = c["type"];
      bool same = false;
      // Dates are compared as their serial numbers. The tolerance grows with the value: about 4e-5
      // for 40000, and never less than 1e-9.
      if (type == "n" || type == "date") {
        const double want = c["value"].get<double>();
        same = v.is_number() && std::fabs(v.as_number() - want) <= 1e-9 * std::max(1.0, std::fabs(want));
      } else if (type == "s") {
        same = v.is_text() && v.as_text() == c["value"].get<std::string>();
      } else if (type == "b") {
        same = v.is_bool() && v.as_bool() == (c["value"].get<int>() != 0);
      } else if (type == "e") {
        // It is enough that both readers see an error; which error it is isn't compared.
        same = v.is_error();
      }
      if (same) {
        // Up to 40 mismatches are kept, each cut to 150 characters, and printed only when the rate
        // is too low.
        ++equal;
      } else if (samples.size() < 40) {
        samples.push_back(line.substr(0, 150) + " got " +
                          (v.is_text()     ? std::string(v.as_text())
                           : v.is_number() ? std::to_string(v.as_number())
                                           : "other"));
      }
    }
  }
  // Without reference cells the rate would be 0 divided by 0, so this stops the test first.
  ASSERT_GT(compared, 0u);
  const double rate = double(equal) / double(compared);
  std::cout << "XLS cells equal to the independent reader: " << equal << " of " << compared << " ("
            << rate * 100 << "%), " << in_arrays
            << " cells inside array formulas left to the first calculation; files opened " << opened.size()
            << ", refused " << failed << "\n";
  // Five cells in a thousand may differ.
  EXPECT_GE(rate, 0.995) << fmt::format("{}", fmt::join(samples, "\n"));
}

// The sheet filter: its range is the sheet's built-in filter-range name, each
// column's condition an AUTOFILTER record. Rows hidden inside it are rows the
// filter hid. Conditions of each form: a value and the empty cells, the
// bottom five percent, two comparisons joined by "or", one joined by "and".
TEST(XlsImport, AutoFilterRangeCriteriaAndFilteredRows) {
  using model::FilterCriterion;
  // Links the workbook to itself with one entry for its first sheet, which the 3-D area below
  // needs in order to name that sheet.
  const std::string own_link =
      record(0x01AE, Bytes().u16(1).u16(0x0401)) + record(0x0017, Bytes().u16(1).u16(0).u16(0).u16(0));
  // _FilterDatabase (built-in 13) of sheet 1: Sheet!$A$1:$D$9 as a 3-D area.
  const std::string area = Bytes().u8(0x3B).u16(0).u16(0).u16(8).u16(0).u16(3);
  // The options 0x0021 mark a built-in, hidden name, whose text is the single code 0x0D. It
  // belongs to sheet 1, here counted from 1.
  const std::string filter_name = record(0x0018, Bytes()
                                                     .u16(0x0021)
                                                     .u8(0)
                                                     .u8(1)
                                                     .u16(uint16_t(area.size()))
                                                     .u16(0)
                                                     .u16(1)
                                                     .u32(0)
                                                     .u8(0)
                                                     .u8(0x0D)
                                                     .raw(area));
  // A condition is ten bytes: type, comparison code, then the value. In these tests the codes 1,
  // 2, 5 and 6 stand for <, =, <> and >=. Text does not fit, so only its length is stored here,
  // and the characters follow after both conditions.
  auto doper_string = [](uint8_t sign, uint8_t chars) {
    return Bytes().u8(0x06).u8(sign).u32(0).u8(chars).u8(0).u16(0).str();
  };
  // A condition of type 0 still takes its ten bytes, since a record has room for two and the texts
  // start behind the second.
  const std::string unused = Bytes().u8(0).u8(0).u32(0).u32(0);
  const std::string blanks = Bytes().u8(0x0C).u8(2).u32(0).u32(0);
  auto filter = [](uint16_t column, uint16_t options, const std::string& conditions) {
    return record(0x009E, Bytes().u16(column).u16(options).raw(conditions));
  };
  // The low bits of the options join the conditions, 1 for "or" and 0 for "and". In the second
  // filter 0x0010 asks for a top or bottom list, 0x0040 for percent, and the count starts at bit
  // 7, so 5 << 7 is 5. The flag for the top is not set, which makes it the bottom. The row record
  // hides row 3 with 0x20.
  const std::string sheet =
      record(0x009D, Bytes().u16(4)) +
      // "x" or blank, both simple equalities.
      filter(0, 0x0001 | 0x0004, doper_string(2, 1) + blanks + Bytes().u8(0).raw("x").str()) +
      // The bottom 5 percent.
      filter(1, 0x0010 | 0x0040 | (5 << 7), unused + unused) +
      // >= 2.5 or <> TRUE.
      filter(2, 0x0001, Bytes().u8(0x04).u8(6).f64(2.5).u8(0x08).u8(5).u8(0).u8(1).u32(0).u16(0).str()) +
      // < "m" and <> "" (the non-empty cells), the text in wide characters.
      filter(3, 0x0000, doper_string(1, 1) + Bytes().u8(0x0E).u8(5).u32(0).u32(0).u8(1).u16('m').str()) +
      record(0x0208, Bytes().u16(3).u16(0).u16(4).u16(255).u16(0).u16(0).u32(0x0100 | 0x20)) +
      number(0, 0, 1);
  const package::ImportResult r =
      must_import_xls(xls_file(workbook_stream(own_link + filter_name, {{"Sheet", sheet}})));
  ASSERT_EQ(r.workbook.sheets.size(), 1u);
  const model::Sheet& read = *r.workbook.sheets[0];
  ASSERT_TRUE(read.autofilter);
  EXPECT_EQ(read.autofilter->range, (core::RangeRef{{0, 0}, {8, 3}}));
  // Equality with "x" or blank becomes a list of values with the blanks included, not a pair of
  // comparisons. The comparisons keep their operands as text, so 2.5 and TRUE are strings here,
  // and "not blank" is <> with an empty string.
  const std::vector<model::ColumnFilter> expected = {
      {0, FilterCriterion{FilterCriterion::Values{{"x"}, true}}},
      {1, FilterCriterion{FilterCriterion::Top10{true, true, 5}}},
      {2, FilterCriterion{FilterCriterion::Custom{
              {">=", "2.5"}, FilterCriterion::Comparison{"<>", "TRUE"}, false}}},
      {3, FilterCriterion{FilterCriterion::Custom{{"<", "m"}, FilterCriterion::Comparison{"<>", ""}, true}}},
  };
  EXPECT_EQ(read.autofilter->criteria, expected);
  // The file says just that row 3 is hidden. Since it lies within rows 0 to 8 of the filter, it
  // has to count as filtered.
  EXPECT_TRUE(model::is_row_filtered(read, 3));
  // The built-in name is used up for the filter range and must not show among the user's names.
  EXPECT_TRUE(r.workbook.names->empty());
}

}  // namespace
}  // namespace imports
