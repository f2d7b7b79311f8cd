/*
 * Tests the binary-workbook import on small packages built record by record, down to the exact
 * wording of its errors and notices. Records are joined into a sheet part, parts go into an
 * XlsbBookSpec, and xlsb_package turns that into the bytes import_xlsb reads; error_of and
 * cell_result reduce the outcome to one string that a table can list. Parts passed to xlsb_package
 * by path replace the generated ones, which is how malformed workbooks and relationships are made.
 * The last tests write a model with workbook_as_xlsb and read it back, first whole and then
 * damaged. The tests share no mutable state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/cell_ref.h"
#include "import/tests/xlsb_writer.h"
#include "import/xlsb/xlsb_sheet.h"
#include "import/xlsb/xlsb_workbook.h"
#include "model/cell_store.h"
#include "model/sheet_cells.h"
#include "package/package.h"
#include "package/zip/zip_writer.h"
#include "xlsx/write_xlsx.h"

namespace imports {
namespace xlsb_import_test {

using testing::Bytes;
using testing::cell;
using testing::row_header;
using testing::sheet_part;
using testing::xlsb_record;
using testing::XlsbBookSpec;

// Notice lists are compared whole and in order, with this text first, so a change of wording or of
// order in the import has to be repeated here.
constexpr const char* kDataOnly =
    "XLSB data-only import: formulas become their saved results and will not recalculate. Formatting, "
    "charts, "
    "images, macros and other features are not imported; dates, currency and percentages may display as "
    "numbers. "
    "Save a new .xlsx file; XLSB saving is not supported.";

// Two shared strings make index 1 the last valid one and index 2 the first out of bounds. The
// records in `after` follow the end of the cell data, where merges belong; merges placed in `data`
// are refused.
XlsbBookSpec one_sheet(const std::string& data, const std::string& after = {}) {
  XlsbBookSpec book;
  book.sheets.push_back({"S", sheet_part(data, after)});
  book.shared_strings = std::vector<std::string>{"zero", "one"};
  return book;
}

// Notices are dropped here, so a case expecting "ok" proves only that the import succeeded, not
// that it had nothing to report.
std::string error_of(const std::string& file) {
  auto r = import_xlsb(file);
  return r ? "ok" : r.error().text;
}

// The value the record of one cell gives at A1, or the import's error.
std::string cell_result(const std::string& cell_record) {
  // The row header has to come first, because a cell record without one is an error of its own and
  // would hide the result under test.
  auto r = import_xlsb(testing::xlsb_package(one_sheet(row_header(0) + cell_record)));
  if (!r) return r.error().text;
  // A blank record stores no cell and gives "(none)", while an empty text is a stored value and
  // gives "''". No case expects "formula", so a formula record that kept more than its saved
  // result would fail.
  const model::CellView c = model::find_cell(r->workbook.sheets[0]->cells, 0, 0);
  if (c && c.has_formula()) return "formula";
  return c ? testing::describe_value(c.value()) : "(none)";
}

// Covers the payload of each cell record on its own: the value it decodes to, the limits of its
// fields, and payloads that are too short or too long.
TEST(XlsbImport, CellValues) {
  using testing::formula_tail;
  struct Case {
    std::string record;
    std::string expected;
  };
  // In an RK number bit 1 marks an integer in the upper 30 bits and bit 0 a division by 100. So 6
  // (binary 110) is 1 and 7 (binary 111) is 1/100 = 0.01. With bit 1 clear the upper bits are the
  // top of a double: 0x3FF00000 is 1.0, and one more sets bit 0 and gives 0.01. 0xFFFFFFFE has to
  // be shifted as a signed number to give -1. After the saved result, a formula record holds two
  // flag bytes, a token length from 1 to 16,384, the tokens, then a second length with its bytes.
  const Case cases[] = {
      {cell(1, 0), "(none)"},
      {cell(2, 0, Bytes().u32(6)), "1.000000"},
      {cell(2, 0, Bytes().u32(7)), "0.010000"},
      {cell(2, 0, Bytes().u32(1'072'693'248)), "1.000000"},
      {cell(2, 0, Bytes().u32(1'072'693'249)), "0.010000"},
      {cell(2, 0, Bytes().u32(0xFFFFFFFE)), "-1.000000"},
      {cell(2, 0, Bytes().u32(0x7FF00000)), "XLSB: nonfinite RK number"},
      {cell(3, 0, Bytes().u8(0x2B)), "#GETTING_DATA"},
      {cell(3, 0, Bytes().u8(0x07)), "#DIV/0!"},
      {cell(3, 0, Bytes().u8(0x01)), "XLSB: unknown cell error code"},
      {cell(4, 0, Bytes().u8(1)), "TRUE"},
      {cell(4, 0, Bytes().u8(0)), "FALSE"},
      {cell(4, 0, Bytes().u8(2)), "XLSB: invalid boolean value"},
      {cell(5, 0, Bytes().f64(-2.5)), "-2.500000"},
      {cell(5, 0, Bytes().f64(INFINITY)), "XLSB: nonfinite numeric value"},
      {cell(5, 0, Bytes().f64(NAN)), "XLSB: nonfinite numeric value"},
      {cell(6, 0, testing::wide("inline")), "'inline'"},
      {cell(6, 0, testing::wide("")), "''"},
      {cell(7, 0, Bytes().u32(1)), "'one'"},
      {cell(7, 0, Bytes().u32(2)), "XLSB: shared-string index is out of bounds"},
      {cell(8, 0, Bytes().raw(testing::wide("result")).raw(formula_tail())), "'result'"},
      {cell(9, 0, Bytes().f64(42).raw(formula_tail())), "42.000000"},
      {cell(9, 0, Bytes().f64(42).raw(formula_tail(16'384))), "42.000000"},
      {cell(9, 0, Bytes().f64(42).u16(0).u32(0).u32(0)), "XLSB: invalid formula token length"},
      {cell(9, 0, Bytes().f64(42).raw(formula_tail(16'385))), "XLSB: invalid formula token length"},
      {cell(9, 0, Bytes().f64(42).u16(0).u32(3).raw("ab")), "XLSB: truncated record or string"},
      {cell(9, 0, Bytes().f64(42).u16(0).u32(1).raw("a").u32(2).raw("xy")), "42.000000"},
      {cell(10, 0, Bytes().u8(1).raw(formula_tail())), "TRUE"},
      {cell(11, 0, Bytes().u8(0x2A).raw(formula_tail())), "#N/A"},
      {cell(62, 0, testing::rich("rich")), "'rich'"},
      {cell(5, 0, Bytes().f64(1).u8(0)), "XLSB: unexpected bytes after record payload"},
      {cell(5, 0, Bytes().u32(0)), "XLSB: truncated record or string"},
      {xlsb_record(5, Bytes().u32(0)), "XLSB: truncated record or string"},
      {cell(6, 0, testing::wide(std::string(32'768, 'x'))), "XLSB string length exceeds its limit"},
  };
  // The hex dump of the record names the failing case, since the table rows carry no labels.
  for (const Case& c : cases) EXPECT_EQ(cell_result(c.record), c.expected) << testing::hex_of(c.record);
}

// Covers the framing of a sheet part and the order of its rows and cells. The expected text tells
// which check fired, so two faults in one part would make a case ambiguous.
TEST(XlsbImport, SheetStructure) {
  const std::string num = testing::number_cell(0, 1);
  // An empty but complete data section, for the cases that build the frame by hand. Using it twice
  // in one part gives the duplicate error.
  const std::string data = xlsb_record(145) + xlsb_record(146);
  struct Case {
    std::string part;
    std::string expected;
  };
  // Rows must rise strictly, up to index 1,048,575, and columns must rise strictly within a row,
  // up to 16,383; a new row starts the columns over. A blank counts for this order although it
  // stores nothing: after a blank in column 4, a number in column 4 is refused. A row header holds
  // at most 16 spans of 8 bytes, hence 128 filler bytes for 16 and 136 for 17. An end record with
  // a payload gives the same error as records behind the end.
  const Case cases[] = {
      {sheet_part(row_header(5) + row_header(6)), "ok"},
      {sheet_part(row_header(5) + row_header(5)), "XLSB: row is out of bounds or unordered"},
      {sheet_part(row_header(6) + row_header(5)), "XLSB: row is out of bounds or unordered"},
      {sheet_part(row_header(1'048'575)), "ok"},
      {sheet_part(row_header(1'048'576)), "XLSB: row is out of bounds or unordered"},
      {sheet_part(row_header(0) + testing::number_cell(3, 1) + testing::number_cell(3, 2)),
       "XLSB: column is out of bounds or unordered"},
      {sheet_part(row_header(0) + testing::number_cell(3, 1) + row_header(1) + num), "ok"},
      {sheet_part(row_header(0) + cell(1, 4) + testing::number_cell(4, 2)),
       "XLSB: column is out of bounds or unordered"},
      {sheet_part(row_header(0) + testing::number_cell(16'384, 1)),
       "XLSB: column is out of bounds or unordered"},
      {sheet_part(row_header(0) + testing::number_cell(16'383, 1)), "ok"},
      {sheet_part(num), "XLSB: cell before row header"},
      {xlsb_record(129) + row_header(0) + data + xlsb_record(130), "XLSB: row outside worksheet data"},
      {xlsb_record(129) + num + data + xlsb_record(130), "XLSB: cell outside worksheet data"},
      {sheet_part(
           xlsb_record(0, Bytes().u32(0).raw(std::string(9, '\0')).u32(17).raw(std::string(136, '\0')))),
       "XLSB: too many row spans"},
      {sheet_part(
           xlsb_record(0, Bytes().u32(0).raw(std::string(9, '\0')).u32(16).raw(std::string(128, '\0')))),
       "ok"},
      {sheet_part(xlsb_record(0, Bytes().u32(0).raw(std::string(9, '\0')).u32(0).u8(0))),
       "XLSB: unexpected bytes after record payload"},
      {xlsb_record(129) + xlsb_record(130), "XLSB: incomplete worksheet data"},
      {xlsb_record(129) + xlsb_record(145) + xlsb_record(130), "XLSB: incomplete worksheet data"},
      {xlsb_record(129) + data + data + xlsb_record(130), "XLSB: duplicate worksheet data"},
      {xlsb_record(129) + xlsb_record(146) + xlsb_record(130), "XLSB: unexpected worksheet data end"},
      {xlsb_record(129) + xlsb_record(145, "x") + xlsb_record(146) + xlsb_record(130),
       "XLSB: unexpected bytes after record payload"},
      {xlsb_record(129, "x") + data + xlsb_record(130), "XLSB: missing part begin record"},
      {data + xlsb_record(130), "XLSB: missing part begin record"},
      {"", "XLSB: missing part begin record"},
      {xlsb_record(129) + data, "XLSB: missing worksheet end record"},
      {xlsb_record(129) + data + xlsb_record(130, "x"), "XLSB: records after part end"},
      {xlsb_record(129) + data + xlsb_record(130) + xlsb_record(1), "XLSB: records after part end"},
      // Records the import does not read are passed over wherever they stand.
      {xlsb_record(129) + xlsb_record(129) + xlsb_record(500, "anything") + data + xlsb_record(130), "ok"},
      {sheet_part("", testing::merge_cell(0, 0, 3, 2)), "ok"},
      {sheet_part(testing::merge_cell(0, 1, 0, 1)), "XLSB: merge inside worksheet data"},
      {sheet_part("", xlsb_record(176, Bytes().u32(0).u32(1).u32(0))), "XLSB: truncated record or string"},
  };
  for (const Case& c : cases) {
    // The part is stored as the case gives it, not through one_sheet, because many cases need a
    // frame that sheet_part would not write.
    XlsbBookSpec book;
    book.sheets.push_back({"S", c.part});
    EXPECT_EQ(error_of(testing::xlsb_package(book)), c.expected) << testing::hex_of(c.part);
  }
}

// Unusable merges are dropped with a notice and do not fail the file, unlike unordered rows or
// cells.
TEST(XlsbImport, Merges) {
  using testing::merge_cell;
  // The arguments are first row, last row, first column, last column. Four of the seven are
  // dropped: columns 3 to 2 and rows 2 to 1 run backwards, and row 1,048,576 and column 16,384 lie
  // one past the sheet's last.
  auto r = import_xlsb(testing::xlsb_package(
      one_sheet("", merge_cell(0, 1, 0, 2) + merge_cell(0, 0, 3, 2) + merge_cell(2, 1, 0, 0) +
                        merge_cell(0, 1'048'576, 0, 0) + merge_cell(0, 0, 0, 16'384) +
                        merge_cell(4, 4, 4, 4) + merge_cell(0, 1'048'575, 0, 16'383))));
  ASSERT_TRUE(r) << r.error().text;
  // The kept ranges stay in file order. A single cell is a valid merge here, and overlap is not
  // checked: the range over the whole sheet is kept beside A1:C2.
  const std::vector<core::RangeRef> expected = {*core::parse_range_ref("A1:C2"),
                                                *core::parse_range_ref("E5:E5"),
                                                *core::parse_range_ref("A1:XFD1048576")};
  EXPECT_EQ(r->workbook.sheets[0]->merges, expected);
  // Four dropped ranges give one notice, not four.
  EXPECT_EQ(r->notices, (std::vector<std::string>{kDataOnly, "Invalid XLSB merged ranges were skipped."}));
}

TEST(XlsbImport, MergeLimit) {
  std::string merges;
  // Each merge covers two cells of its own row, so the ranges are valid and the count alone
  // decides. The loop stops exactly at the limit, which must still pass.
  for (uint32_t i = 0; i < kXlsbMaxMerges; ++i) merges += testing::merge_cell(i, i, 0, 1);
  EXPECT_EQ(error_of(testing::xlsb_package(one_sheet("", merges))), "ok");
  // Row 200,000 lies beyond the rows used so far, so this merge is valid too and fails only for
  // being one too many.
  merges += testing::merge_cell(200'000, 200'000, 0, 1);
  EXPECT_EQ(error_of(testing::xlsb_package(one_sheet("", merges))), "XLSB exceeds 100000 merges");
}

// The counts are written as given, whatever the number of texts, so a case can state counts that
// do not match. With `end` false the end record is left out, for a cut-off table or for records
// added by hand.
std::string sst(uint32_t total, uint32_t unique, const std::vector<std::string>& texts, bool end = true) {
  std::string part = xlsb_record(159, Bytes().u32(total).u32(unique));
  for (const std::string& t : texts) part += xlsb_record(19, testing::rich(t));
  return end ? part + xlsb_record(160) : part;
}

// The shared-string part is stricter than a sheet: a foreign record among the items is an error
// here, while a sheet passes over records it does not read.
TEST(XlsbImport, SharedStrings) {
  const std::vector<std::string> five = {"a", "b", "c", "d", "e"};
  struct Case {
    std::string part;
    std::string expected;  // the texts joined, or the error
  };
  // The total may exceed the unique count (7 and 5) but not fall below it (5 and 6). A count of
  // 1,000,000 is within the limit and fails only once five items turn up; 1,000,001 is refused by
  // the count itself. With a unique count of 4 the fifth item is already one too many, before the
  // end record is reached.
  const Case cases[] = {
      {sst(7, 5, five), "abcde"},
      {sst(0, 0, {}), ""},
      {sst(5, 6, five), "invalid or oversized shared-string count"},
      {sst(1'000'000, 1'000'000, five), "XLSB: shared-string count does not match records"},
      {sst(1'000'001, 1'000'001, five), "invalid or oversized shared-string count"},
      {sst(5, 4, five), "XLSB: too many shared-string items"},
      {sst(5, 5, five, false), "XLSB: missing shared-string end record"},
      {sst(5, 5, five) + xlsb_record(19, testing::rich("f")), "XLSB: records after part end"},
      {sst(5, 5, {"a"}, false) + xlsb_record(1) + xlsb_record(160), "XLSB: unexpected shared-string record"},
      {xlsb_record(159, Bytes().u32(1).u32(1).u8(0)) + xlsb_record(160),
       "XLSB: unexpected bytes after record payload"},
      {xlsb_record(159, Bytes().u32(1)) + xlsb_record(160), "XLSB: truncated record or string"},
      {xlsb_record(19, testing::rich("a")), "XLSB: missing shared-string begin record"},
      {"", "XLSB: missing shared-string begin record"},
      {xlsb_record(159, Bytes().u32(1).u32(1)) + xlsb_record(19, testing::rich("a") + "z") + xlsb_record(160),
       "XLSB: unexpected bytes after record payload"},
  };
  for (const Case& c : cases) {
    // The budget adds up decoded text over a whole import, so each case gets a new one and cannot
    // be charged for the cases before it.
    XlsbBudget budget;
    package::NoticeList notices;
    auto r = read_xlsb_shared_strings(c.part, budget, notices);
    // Stays empty for a valid table without items. An error cannot pass for that, because its text
    // is not empty.
    std::string got;
    if (r) {
      // Joining the texts checks their order as well as their content, and cells depend on the
      // order because they refer to strings by index.
      for (const core::SharedText& t : *r) got += t.view();
    } else {
      got = r.error().text;
    }
    EXPECT_EQ(got, c.expected) << testing::hex_of(c.part);
  }
}

// A text shared by many cells is stored once.
TEST(XlsbImport, SharedTextsAreSharedByCells) {
  // Both cells hold index 1, so they must end up with the same string object.
  auto r = import_xlsb(testing::xlsb_package(
      one_sheet(row_header(0) + cell(7, 0, Bytes().u32(1)) + cell(7, 1, Bytes().u32(1)))));
  ASSERT_TRUE(r) << r.error().text;
  const model::CellStore& cells = r->workbook.sheets[0]->cells;
  // Compares the storage, not the characters: two equal copies would pass a text comparison and
  // still waste memory.
  EXPECT_TRUE(model::find_cell(cells, 0, 0)
                  .value()
                  .shared_text()
                  .same_storage_for_testing(model::find_cell(cells, 0, 1).value().shared_text()));
}

// Budgets hold over the whole workbook: cells over all sheets, decoded text
// over the shared strings and every sheet.
TEST(XlsbImport, Budgets) {
  // 500,000 numbers, written once.
  std::string half;
  // Sets aside 197 bytes for each of 50,000 rows, 9,850,000 in total, to spare the string repeated
  // growth. The figure is only a hint; a poor estimate would cost time, not correctness.
  half.reserve(size_t(50'000) * (17 + 10 * 18));
  for (uint32_t r = 0; r < 50'000; ++r) {
    // 50,000 rows of 10 numbers give 500,000 cells, half of the limit, and the same text serves
    // both sheets.
    half += row_header(r);
    for (uint32_t c = 0; c < 10; ++c) half += testing::number_cell(c, r);
  }
  XlsbBookSpec book;
  book.sheets.push_back({"A", sheet_part(half)});
  // Blanks count for nothing.
  book.sheets.push_back({"B", sheet_part(half + row_header(60'000) + cell(1, 0) + cell(1, 1))});
  // Two sheets of 500,000 reach the limit exactly and must pass. The two blanks in the second
  // would push the sum over if they were counted.
  EXPECT_EQ(error_of(testing::xlsb_package(book)), "ok");
  // One more number makes 1,000,001. Row 60,000 lies past the rows of `half`, so the row order
  // stays valid and only the budget can refuse the file.
  book.sheets[1].part = sheet_part(half + row_header(60'000) + testing::number_cell(0, 1));
  EXPECT_EQ(error_of(testing::xlsb_package(book)), "XLSB exceeds 1 million imported cells");

  // The longest text a cell may hold; CellValues shows that 32,768 characters are refused.
  const std::string text(32'767, 'x');
  std::string data;
  // 2,048 cells of 32,767 bytes make 67,106,816, which is 2,048 bytes short of 64 MiB
  // (67,108,864).
  for (uint32_t r = 0; r < 2'048; ++r) data += row_header(r) + cell(6, 0, testing::wide(text));
  XlsbBookSpec texts = one_sheet(data);
  // A shared string of 2,100 bytes is more than the 2,048 left, though neither the string nor the
  // sheet breaks the limit alone. The import therefore has to add up both parts.
  texts.shared_strings = std::vector<std::string>{std::string(2'100, 'y')};
  EXPECT_EQ(error_of(testing::xlsb_package(texts)), "XLSB decoded text exceeds 64 MiB");
  // With the shared string gone the same sheet fits, which shows that the sum caused the error.
  texts.shared_strings = std::vector<std::string>{};
  EXPECT_EQ(error_of(testing::xlsb_package(texts)), "ok");
}

// Replaces the workbook part and keeps the rest of the package valid, so an error can come only
// from the records under test.
std::string workbook_error(const std::string& workbook_records, const std::string& rels = {}) {
  XlsbBookSpec book;
  book.sheets.push_back({"S", sheet_part("")});
  // The path matches the generated workbook part, so these records take its place.
  std::vector<std::pair<std::string, std::string>> parts = {{"xl/workbook.bin", workbook_records}};
  if (!rels.empty()) parts.emplace_back("xl/_rels/workbook.bin.rels", rels);
  return error_of(testing::xlsb_package(book, parts));
}

// Covers the workbook part: its begin and end, the single worksheet list, the entries of that list
// and the workbook properties.
TEST(XlsbImport, WorkbookStructure) {
  using testing::begin_book;
  using testing::end_book;
  using testing::sheet_entry;
  using testing::sheet_list;
  // rId1 is the relationship of the package's one sheet, so an entry with this id resolves and
  // rId9 does not.
  const std::string entry = sheet_entry("S", "rId1");
  struct Case {
    std::string records;
    std::string expected;
  };
  // Exactly one closed list must exist; a missing list and an unclosed one both count as
  // incomplete. Sheet ids 0 and 65,536 are refused, and so is visibility 3. A null relationship on
  // a sheet of visibility 1 is an error, whereas SheetKindsVisibilityAndDates has one of
  // visibility 2 skipped as a module. Unread records such as 700 are passed over, but a properties
  // record is read and must be long enough.
  const Case cases[] = {
      {begin_book() + sheet_list(entry) + end_book(), "ok"},
      {begin_book() + xlsb_record(700, "x") + sheet_list(entry) +
           xlsb_record(153, Bytes().u32(0).u32(0).raw(testing::wide("wb"))) + end_book(),
       "ok"},
      {begin_book() + sheet_list(entry) + sheet_list(""), "XLSB: duplicate worksheet list"},
      {begin_book() + sheet_list(entry) + entry + end_book(), "XLSB: worksheet outside the worksheet list"},
      {begin_book() + entry + end_book(), "XLSB: worksheet outside the worksheet list"},
      {begin_book() + xlsb_record(144) + end_book(), "XLSB: unexpected worksheet list end"},
      {begin_book() + xlsb_record(143) + entry + end_book(), "XLSB: incomplete worksheet list"},
      {begin_book() + end_book(), "XLSB: incomplete worksheet list"},
      {begin_book() + sheet_list(entry), "XLSB: missing workbook end record"},
      {begin_book() + sheet_list(entry) + end_book() + xlsb_record(1), "XLSB: records after part end"},
      {begin_book() + sheet_list(entry) + xlsb_record(132, "x"), "XLSB: records after part end"},
      {xlsb_record(131, "x") + sheet_list(entry) + end_book(), "XLSB: missing part begin record"},
      {sheet_list(entry) + end_book(), "XLSB: missing part begin record"},
      {begin_book() + xlsb_record(143, "x") + xlsb_record(144) + end_book(),
       "XLSB: unexpected bytes after record payload"},
      {begin_book() + sheet_list(sheet_entry("S", "rId1", 3)) + end_book(), "XLSB: invalid sheet visibility"},
      {begin_book() + sheet_list(sheet_entry("S", "rId1", 0, 0)) + end_book(), "XLSB: invalid worksheet ID"},
      {begin_book() + sheet_list(sheet_entry("S", "rId1", 0, 65'536)) + end_book(),
       "XLSB: invalid worksheet ID"},
      {begin_book() + sheet_list(sheet_entry(std::string(32, 's'), "rId1")) + end_book(),
       "XLSB string length exceeds its limit"},
      {begin_book() +
           sheet_list(xlsb_record(
               156, Bytes().u32(0).u32(1).raw(testing::wide("rId1")).raw(testing::wide("S")).u8(0))) +
           end_book(),
       "XLSB: unexpected bytes after record payload"},
      {begin_book() + sheet_list(entry) + xlsb_record(153, Bytes().u32(1)) + end_book(),
       "XLSB: truncated record or string"},
      {begin_book() + sheet_list(entry + sheet_entry("T", "rId9")) + end_book(),
       "XLSB: worksheet relationship is missing"},
      {begin_book() +
           sheet_list(
               xlsb_record(156, Bytes().u32(1).u32(1).raw(testing::null_wide()).raw(testing::wide("M")))) +
           end_book(),
       "XLSB: worksheet relationship is null"},
  };
  for (const Case& c : cases) EXPECT_EQ(workbook_error(c.records), c.expected) << testing::hex_of(c.records);

  std::string many;
  // The 1,024 entries share rId1, so no further sheet parts are needed. The added X is number
  // 1,025 and sets off the limit.
  for (int i = 0; i < 1024; ++i) many += sheet_entry("S" + std::to_string(i), "rId1");
  EXPECT_EQ(workbook_error(begin_book() + sheet_list(many + sheet_entry("X", "rId1")) + end_book()),
            "XLSB exceeds 1024 sheets");
}

// Covers the way from the package root to the workbook, its sheets and its shared strings.
// Relationship types, target modes and content types are checked along it, not just the paths.
TEST(XlsbImport, PackageRelationships) {
  const std::string ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  auto rels = [&](const std::string& body) {
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + body +
           "</Relationships>";
  };
  // Replaces the root relationships whole, so a case has to name the workbook itself if it wants
  // one.
  auto with_root = [&](const std::string& root_rels) {
    return error_of(testing::xlsb_package(one_sheet(""), {{"_rels/.rels", rels(root_rels)}}));
  };
  // The element is left open so that a case can close it as it is or add a TargetMode first.
  const std::string office =
      "<Relationship Id=\"r1\" Type=\"" + ns + "officeDocument\" Target=\"xl/workbook.bin\"";
  EXPECT_EQ(with_root(office + "/>"), "ok");
  // No workbook relationship and two of them give the same error, so the import does not choose
  // the first of several.
  EXPECT_EQ(with_root(""), "XLSB: expected one workbook relationship");
  EXPECT_EQ(
      with_root(office + "/>" + "<Relationship Id=\"r2\" Type=\"" + ns + "officeDocument\" Target=\"x\"/>"),
      "XLSB: expected one workbook relationship");
  EXPECT_EQ(with_root(office + " TargetMode=\"External\"/>"), "XLSB: external workbook relationship");
  // Gives .bin parts the content type of the XML workbook. The relationship still leads to the
  // right path, so only the content-type check can refuse this package.
  const std::string xml_workbook =
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"bin\" ContentType=\"application/vnd.openxmlformats-"
      "officedocument.spreadsheetml.sheet.main+xml\"/></Types>";
  EXPECT_EQ(error_of(testing::xlsb_package(one_sheet(""), {{"[Content_Types].xml", xml_workbook}})),
            "XLSB: wrong or missing content type for xl/workbook.bin");

  auto with_workbook_rels = [&](const std::string& body) {
    return error_of(testing::xlsb_package(one_sheet(""), {{"xl/_rels/workbook.bin.rels", rels(body)}}));
  };
  // Left open for the same reason as `office`, and so is `strings` below.
  const std::string sheet =
      "<Relationship Id=\"rId1\" Type=\"" + ns + "worksheet\" Target=\"worksheets/sheet1.bin\"";
  const std::string strings =
      "<Relationship Id=\"rS\" Type=\"" + ns + "sharedStrings\" Target=\"sharedStrings.bin\"";
  EXPECT_EQ(with_workbook_rels(sheet + "/>" + strings + "/>"), "ok");
  EXPECT_EQ(with_workbook_rels(sheet + "/>"), "ok");  // no shared strings: an empty table
  // Both relationships name the same part, and the file is still refused: the relationships are
  // counted, not their targets.
  EXPECT_EQ(with_workbook_rels(sheet + "/>" + strings + "/>" + "<Relationship Id=\"rT\" Type=\"" + ns +
                               "sharedStrings\" Target=\"sharedStrings.bin\"/>"),
            "XLSB: multiple shared-string relationships");
  EXPECT_EQ(with_workbook_rels(sheet + "/>" + strings + " TargetMode=\"External\"/>"),
            "XLSB: external shared-string relationship");
  EXPECT_EQ(with_workbook_rels(sheet + " TargetMode=\"External\"/>"), "XLSB: external sheet relationship");
  // The type ends in "worksheet" but does not start with the namespace used elsewhere, so matching
  // the last word alone would wrongly accept it.
  EXPECT_EQ(with_workbook_rels(
                "<Relationship Id=\"rId1\" Type=\"urn:x/worksheet\" Target=\"worksheets/sheet1.bin\"/>"),
            "XLSB: unknown sheet relationship type");
  // Declares a content type for the absent gone.bin. Without it the import could complain about
  // the content type and not about the missing part.
  const std::string types_with_missing_sheet =
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
      "Extension=\"bin\" "
      "ContentType=\"application/vnd.ms-excel.sheet.binary.macroEnabled.main\"/><Override "
      "PartName=\"/xl/worksheets/sheet1.bin\" ContentType=\"application/vnd.ms-excel.worksheet\"/><Override "
      "PartName=\"/xl/gone.bin\" ContentType=\"application/vnd.ms-excel.worksheet\"/></Types>";
  EXPECT_EQ(error_of(testing::xlsb_package(
                one_sheet(""), {{"[Content_Types].xml", types_with_missing_sheet},
                                {"xl/_rels/workbook.bin.rels", rels("<Relationship Id=\"rId1\" Type=\"" + ns +
                                                                    "worksheet\" Target=\"gone.bin\"/>")}})),
            "XLSB: missing part xl/gone.bin");
  // The relationship claims a worksheet, but the target's own content type has to agree with it.
  EXPECT_EQ(
      with_workbook_rels("<Relationship Id=\"rId1\" Type=\"" + ns + "worksheet\" Target=\"styles.bin\"/>"),
      "XLSB: wrong or missing content type for xl/styles.bin");
  // An empty part is present, so it fails on its first record and not as a missing part.
  EXPECT_EQ(error_of(testing::xlsb_package(one_sheet(""), {{"xl/worksheets/sheet1.bin", ""}})),
            "XLSB: missing part begin record");
}

// The document properties are the parts of the XML form: a save as XLSX
// writes back the title and author and the dates the model does not hold.
TEST(XlsbImport, DocumentPropertiesSurviveASave) {
  const std::string ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  // This replaces the generated root relationships, so the workbook has to be listed again beside
  // the two property parts.
  const std::string root_rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" +
      ns +
      "officeDocument\" Target=\"xl/workbook.bin\"/>"
      "<Relationship Id=\"rId2\" "
      "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
      "Target=\"docProps/core.xml\"/>"
      "<Relationship Id=\"rId3\" Type=\"" +
      ns + "extended-properties\" Target=\"docProps/app.xml\"/></Relationships>";
  // The title and the creator have fields in the model, but the creation time does not. It can
  // reach the saved file only if the import keeps the original part's content.
  const std::string core =
      "<cp:coreProperties "
      "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:title>Budget</dc:title>"
      "<dc:creator>Ann</dc:creator><dcterms:created xsi:type=\"dcterms:W3CDTF\">2013-04-24T14:55:11Z"
      "</dcterms:created></cp:coreProperties>";
  const std::string app =
      "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
      "<Company>Acme</Company></Properties>";
  auto r = import_xlsb(testing::xlsb_package(
      one_sheet(""), {{"_rels/.rels", root_rels}, {"docProps/core.xml", core}, {"docProps/app.xml", app}}));
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(r->workbook.props.title, "Budget");
  EXPECT_EQ(r->workbook.props.author, "Ann");
  EXPECT_EQ(r->workbook.props.company, "Acme");
  // Saving goes through the XLSX writer, so the check below covers what the import hands over as
  // well as what it read.
  auto saved = xlsx::write_xlsx_package(r->workbook, xlsx::PackageKind::Xlsx);
  ASSERT_TRUE(saved) << saved.error().text;
  auto package = package::open_package(saved->bytes);
  ASSERT_TRUE(package);
  auto written = package::read_part_bytes(*package, "docProps/core.xml", 1 << 20);
  // Two layers are tested: the read may fail, or it may succeed and find no such part. The double
  // dereference below needs both to hold.
  ASSERT_TRUE(written && written->has_value());
  EXPECT_NE((*written)->find("<dc:title>Budget</dc:title>"), std::string::npos) << **written;
  // The creation time must come back character for character, with its type attribute.
  EXPECT_NE(
      (*written)->find("<dcterms:created xsi:type=\"dcterms:W3CDTF\">2013-04-24T14:55:11Z</dcterms:created>"),
      std::string::npos)
      << **written;
}

TEST(XlsbImport, SheetKindsVisibilityAndDates) {
  XlsbBookSpec book;
  // A chart sheet alone leaves nothing to import, which is an error and not an empty workbook.
  book.sheets.push_back({"Chart", sheet_part(""), 0, "chartsheet"});
  auto charts_only = import_xlsb(testing::xlsb_package(book));
  ASSERT_FALSE(charts_only);
  EXPECT_EQ(charts_only.error().text, "XLSB: no supported worksheets");

  // The chart stays in the list, so the sheets that follow are read with a skipped one ahead of
  // them.
  book.sheets.push_back({"Hidden", sheet_part(""), 1});
  book.sheets.push_back({"Shown", sheet_part(row_header(2) + testing::number_cell(1, 7)), 0});
  book.sheets.push_back({"Macro", sheet_part(""), 0, "xlMacrosheet"});
  // The first field set to 1 selects the 1904 date system, as asserted below; the `hidden` book
  // sets no properties and gets 1900.
  book.workbook_extra = xlsb_record(153, Bytes().u32(1).u32(0).raw(testing::wide("ThisWorkbook")));
  // A VBA module sheet: very hidden, with no part of its own.
  std::string entries;
  // The list is written by hand because the module entry has no sheet part to go with it. The ids
  // count from 1 in the order of book.sheets, so Chart is rId1 and Macro is rId4, matching the
  // generated relationships.
  for (size_t i = 0; i < book.sheets.size(); ++i)
    entries += testing::sheet_entry(book.sheets[i].name, "rId" + std::to_string(i + 1), book.sheets[i].state);
  entries += xlsb_record(156, Bytes().u32(2).u32(9).raw(testing::null_wide()).raw(testing::wide("Module1")));
  const std::string workbook =
      testing::begin_book() + testing::sheet_list(entries) + book.workbook_extra + testing::end_book();
  auto r = import_xlsb(testing::xlsb_package(book, {{"xl/workbook.bin", workbook}}));
  ASSERT_TRUE(r) << r.error().text;
  const model::Workbook& wb = r->workbook;
  // Of five entries the chart, the macro sheet and the module are skipped, which leaves Hidden at
  // index 0 and Shown at index 1.
  ASSERT_EQ(wb.sheets.size(), 2u);
  EXPECT_EQ(wb.sheets[0]->name, "Hidden");
  EXPECT_EQ(wb.sheets[0]->visibility, model::Visibility::Hidden);
  EXPECT_EQ(wb.sheets[1]->visibility, model::Visibility::Visible);
  // The active sheet is the first visible one, counted among the imported sheets and not in the
  // file's list.
  EXPECT_EQ(wb.active_sheet, 1u);
  EXPECT_EQ(wb.date_system, core::DateSystem::D1904);
  // Finding the 7 here shows that the cells still belong to the right sheet after the skipped
  // entries.
  EXPECT_EQ(model::cell_value(*wb.sheets[1], 2, 1).as_number(), 7.0);
  // The chart and the macro sheet share one notice; the module has its own.
  EXPECT_EQ(r->notices, (std::vector<std::string>{kDataOnly, "XLSB non-worksheet sheets were skipped.",
                                                  "XLSB module sheets were skipped."}));

  XlsbBookSpec hidden;
  hidden.sheets.push_back({"A", sheet_part(""), 1});
  hidden.sheets.push_back({"B", sheet_part(""), 2});
  // With no visible sheet the active one falls back to index 0. Sheet B has visibility 2 but a
  // part of its own, so it is imported and no module notice appears.
  auto all_hidden = import_xlsb(testing::xlsb_package(hidden));
  ASSERT_TRUE(all_hidden);
  EXPECT_EQ(all_hidden->workbook.active_sheet, 0u);
  EXPECT_EQ(all_hidden->workbook.date_system, core::DateSystem::D1900);
  EXPECT_EQ(all_hidden->notices, std::vector<std::string>{kDataOnly});
}

// Names the model refuses are repaired as the other imports do, instead of
// refusing the whole file.
TEST(XlsbImport, SheetNamesRepaired) {
  XlsbBookSpec book;
  // DATA clashes with Data although only the case differs; the others try a further word, brackets
  // and an empty name.
  for (const char* name : {"Data", "DATA", "History", "a[1]", ""})
    book.sheets.push_back({name, sheet_part("")});
  auto r = import_xlsb(testing::xlsb_package(book));
  ASSERT_TRUE(r) << r.error().text;
  std::vector<std::string> names;
  for (const auto& s : r->workbook.sheets) names.push_back(s->name);
  // Each name is validated against the workbook that already contains it, so the index of its own
  // sheet is passed along.
  for (const std::string& name : names)
    EXPECT_FALSE(model::validate_sheet_name(r->workbook, name, model::sheet_index_by_name(r->workbook, name)))
        << name;
  // The first sheet to use a name keeps it, and the later one is renamed.
  EXPECT_EQ(names[0], "Data");
  EXPECT_NE(names[1], "DATA");
  EXPECT_EQ(r->notices.back(),
            "Some XLSB sheet names were shortened or renamed to valid, unique sheet names.");
}

// A workbook's values written as a binary workbook read back equal.
TEST(XlsbImport, ValuesRoundTrip) {
  model::Workbook wb = model::new_workbook_model();
  // A fixed seed repeats the same draws in each run, so a failure can be reproduced.
  std::mt19937 random(7);
  model::Sheet& first = model::make_sheet_mut(wb.sheets[0]);
  first.name = "Numbers";
  for (uint32_t r = 0; r < 300; ++r) {
    for (uint32_t c = 0; c < 12; ++c) {
      const uint32_t pick = random() % 6;
      // The choices are whole numbers from -1,000,000 to 999,999, fractions, 50 different texts
      // that recur often, booleans, eight error codes and empty values. The fractions are 32-bit
      // integers divided by a power of two up to 2^39; a double holds these exactly, so the
      // comparison below needs no tolerance.
      core::Value v = pick == 0   ? core::Value::number(double(int(random() % 2'000'000) - 1'000'000))
                      : pick == 1 ? core::Value::number(std::ldexp(double(random()), -int(random() % 40)))
                      : pick == 2 ? core::Value::text("t" + std::to_string(random() % 50))
                      : pick == 3 ? core::Value::boolean(random() % 2)
                      : pick == 4 ? core::Value::error(core::CellError(random() % 8))
                                  : core::Value();
      // Leaves gaps in both directions: two empty rows after each used one, and columns that
      // alternate between even and odd. For example r = 5, c = 3 lands in row 15, column 7.
      model::set_cell_value(first, r * 3, c * 2 + r % 2, std::move(v));
    }
  }
  first.merges.push_back(*core::parse_range_ref("B2:D4"));
  // The name ends in a character of three UTF-8 bytes, and the text below in one of four, which
  // takes two units in UTF-16. Both must survive the change of encoding.
  wb.sheets.push_back(model::SheetSlot(model::sheet_new("Second sheet \xE2\x82\xAC")));
  // The last row and column of a sheet, so the largest valid indexes make the round trip too.
  model::set_cell_value(model::make_sheet_mut(wb.sheets[1]), 1'048'575, 16'383,
                        core::Value::text("corner \xF0\x9F\x98\x80"));
  auto r = import_xlsb(testing::workbook_as_xlsb(wb));
  ASSERT_TRUE(r) << r.error().text;
  ASSERT_EQ(r->workbook.sheets.size(), 2u);
  for (size_t s = 0; s < 2; ++s) {
    const model::Sheet& a = *wb.sheets[s];
    const model::Sheet& b = *r->workbook.sheets[s];
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.merges, b.merges);
    // The loop below walks only the range used by the original, so a surplus cell outside it would
    // show up only in this count.
    EXPECT_EQ(a.cells.len(), b.cells.len());
    for (model::CellCursor c(a.cells, *model::used_range(a)); !c.done(); c.advance())
      EXPECT_EQ(model::cell_value(a, c.row(), c.col()), model::cell_value(b, c.row(), c.col()))
          << core::cell_ref_text({c.row(), c.col()});
  }
}

// A damaged file gives an error and no workbook: every part cut short at
// each record boundary, and random bytes changed, never crash.
TEST(XlsbImport, DamagedFiles) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  // 20 rows of three cells, with numbers, repeated texts and booleans, so that several record
  // types get damaged while the file stays small enough for thousands of imports.
  for (uint32_t r = 0; r < 20; ++r) {
    model::set_cell_value(sheet, r, 0, core::Value::number(r * 1.5));
    model::set_cell_value(sheet, r, 1, core::Value::text("row " + std::to_string(r % 4)));
    model::set_cell_value(sheet, r, 2, core::Value::boolean(r % 2));
  }
  sheet.merges.push_back(*core::parse_range_ref("D1:E2"));
  const std::string good = testing::workbook_as_xlsb(wb);
  // The undamaged file has to import; otherwise the refusals below would prove nothing.
  ASSERT_TRUE(import_xlsb(good));
  package::Package package = std::move(package::open_package(good).value());
  std::vector<std::pair<std::string, std::string>> all;
  for (const package::ZipEntry& e : package.entries())
    all.emplace_back(e.name, **package::read_part_bytes(package, e.name, 1 << 20));
  // The package with one part replaced.
  auto repacked = [&](const std::string& name, const std::string& data) {
    package::ZipWriter zip;
    // The other entries are copied unchanged, and the ZIP is written anew around the damaged part.
    // The damage therefore reaches the record readers and is not stopped by the archive's
    // checksum.
    for (const auto& [n, d] : all) EXPECT_TRUE(zip.add_entry(n, n == name ? data : d));
    return zip.finish().value();
  };
  std::vector<std::pair<std::string, std::string>> parts;
  for (const auto& [n, d] : all)
    if (n.ends_with(".bin")) parts.emplace_back(n, d);
  // The loops below depend on this list; an empty one would make the remainder by parts.size()
  // undefined.
  ASSERT_EQ(parts.size(), 3u);
  size_t cuts = 0;
  for (const auto& [name, part] : parts) {
    // The reader consumes `input` as it goes, so the part's size minus what is left is the offset
    // of the next record.
    XlsbRecordReader reader(part);
    package::NoticeList notices;
    for (;;) {
      const size_t boundary = part.size() - reader.input.size();
      // The first cut is at 0 and leaves an empty part. At the full size nothing is cut off and
      // the import would succeed, so that boundary is left out.
      if (boundary < part.size()) {
        ++cuts;
        auto r = import_xlsb(repacked(name, part.substr(0, boundary)));
        EXPECT_FALSE(r) << name << " cut at " << boundary;
      }
      // Moves on by one record; an empty result marks the end of the part and stops the loop.
      auto next = next_xlsb_record(reader, notices);
      ASSERT_TRUE(next);
      if (!next->has_value()) break;
    }
  }
  // Shows that the loop really did cut: the 60 cell records of the sheet each give a boundary, and
  // the row headers and the other parts add more.
  EXPECT_GT(cuts, 60u);
  std::mt19937 random(11);
  size_t refused = 0;
  for (int round = 0; round < 3'000; ++round) {
    // The binding is a copy, so each round damages an intact part and the changes do not pile up.
    // Rounds take the parts in turn: round 7 takes part 1 and, with 7 % 4 = 3, changes up to four
    // bytes.
    auto [name, part] = parts[size_t(round) % parts.size()];
    for (int k = 0; k < 1 + round % 4; ++k) part[random() % part.size()] = char(random());
    // Success is allowed here, since a changed byte may just give another valid number or letter.
    // What is required is a return without a crash and, on failure, a message.
    auto r = import_xlsb(repacked(name, part));
    if (!r) {
      ++refused;
      EXPECT_FALSE(r.error().text.empty());
    }
  }
  // A lower bound of one round in three; if nearly all damage were accepted, the checks in the
  // readers would have stopped working.
  EXPECT_GT(refused, 1'000u);
}

}  // namespace xlsb_import_test
}  // namespace imports
