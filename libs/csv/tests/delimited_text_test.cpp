#include <gtest/gtest.h>

#include "calc/calc_state.h"
#include "calc/recalc.h"
#include "core/number_locale.h"
#include "csv/delimited_text.h"
#include "model/sheet_cells.h"
#include "model/tests/cell_builders.h"

namespace csv {
namespace {

using testcells::format_style;
using testcells::number;
using testcells::put;
using testcells::text;

struct Put {
  const char* cell;
  model::Cell value;
};

TEST(DelimitedText, FieldsQuotingAndLineEnds) {
  struct Case {
    const char* name;
    std::vector<Put> cells;
    uint8_t delimiter;
    std::string expected;
  };
  const Case cases[] = {
      {"a sheet without cells", {}, ',', ""},
      {"only the used range is written", {{"B2", number(1)}, {"C3", text("x,y")}}, ',', "1,\r\n,\"x,y\"\r\n"},
      {"delimiter 0 is a comma", {{"A1", number(1)}, {"B1", number(2)}}, 0, "1,2\r\n"},
      {"a tab does not quote commas", {{"A1", text("a,b")}, {"B1", text("c\td")}}, '\t', "a,b\t\"c\td\"\r\n"},
      {"quotes are doubled", {{"A1", text("say \"hi\"")}}, ',', "\"say \"\"hi\"\"\"\r\n"},
      {"line feeds and carriage returns are quoted",
       {{"A1", text("a\nb")}, {"B1", text("c\rd")}},
       ';',
       "\"a\nb\";\"c\rd\"\r\n"},
      {"an empty text writes nothing", {{"A1", text("")}, {"B1", text("z")}}, ',', ",z\r\n"},
      {"a two-byte delimiter",
       {{"A1", number(1)},
        {"B1", text("a\xC2\xA7"
                    "b")}},
       0xA7,
       "1\xC2\xA7\"a\xC2\xA7"
       "b\"\r\n"},
      {"another two-byte character beside a two-byte delimiter, then a quote",
       {{"A1", text("\xC2\xA9")}, {"B1", text("\xC2\xA9\"")}},
       0xA7,
       "\xC2\xA9\xC2\xA7\"\xC2\xA9\"\"\"\r\n"},
      {"General numbers keep every digit, never an exponent",
       {{"A1", number(0.1 + 0.2)}, {"B1", number(1e21)}, {"C1", number(3)}, {"D1", number(-0.5)}},
       ',',
       "0.30000000000000004,1000000000000000000000,3,-0.5\r\n"},
      {"errors, booleans and spills as the grid shows them",
       {{"A1", model::Cell{core::Value::error(core::CellError::NA), nullptr, 0}},
        {"B1", model::Cell{core::Value::boolean(false), nullptr, 0}},
        {"A2", testcells::formula_cell("SEQUENCE(1,2)")}},
       ',',
       "#N/A,FALSE\r\n1,2\r\n"},
  };
  for (const Case& c : cases) {
    model::Workbook wb = model::new_workbook_model();
    for (const Put& p : c.cells) put(wb, 0, p.cell, p.value);
    // The first calculation, as a document gets it when opened.
    auto text = [&] {
      calc::CalcState state = calc::new_calc_state();
      model::Workbook calculated = wb;
      (void)calc::recalc_after_load(state, calculated);
      return sheet_delimited_text(calculated, *calculated.sheets[0], c.delimiter, kDelimitedTextLimit);
    }();
    ASSERT_TRUE(text) << c.name << ": " << text.error();
    EXPECT_EQ(*text, c.expected) << c.name;
  }
}

// A number is written whole under any format, so that the file reads back
// as the same value; a date or a time is written as its format shows it.
TEST(DelimitedText, NumbersAreWrittenWholeAndDatesAsTheirFormatShows) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", number(0.1 + 0.2, format_style(wb, "0.00")));
  put(wb, 0, "B1", number(1234.5, format_style(wb, "GENERAL")));  // any letter case is General
  put(wb, 0, "C1", number(0.25, format_style(wb, "0%")));
  put(wb, 0, "D1", number(-1234.56, format_style(wb, "#,##0.00 \"zł\"")));
  put(wb, 0, "E1", number(46358, format_style(wb, "m/d/yyyy")));  // 2 December 2026
  put(wb, 0, "F1", number(46358.6041666667, format_style(wb, "yyyy-mm-dd h:mm")));
  put(wb, 0, "G1", number(0.75, format_style(wb, "h:mm AM/PM")));
  auto text = sheet_delimited_text(wb, *wb.sheets[0], ',', kDelimitedTextLimit);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "0.30000000000000004,1234.5,0.25,-1234.56,12/2/2026,2026-12-02 14:30,6:00 PM\r\n");
}

// A text goes through its format's text section where there is one, and is
// written as it is under a format without one.
TEST(DelimitedText, TextsUnderFormatsWithAndWithoutATextSection) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", text("abc", format_style(wb, "0.00;-0.00;0;\"<\"@\">\"")));
  put(wb, 0, "B1", text("a,b", format_style(wb, "0.00")));
  put(wb, 0, "C1", text("plain"));
  put(wb, 0, "D1", text("x", format_style(wb, "@\",\"")));
  auto csv = sheet_delimited_text(wb, *wb.sheets[0], ',', kDelimitedTextLimit);
  ASSERT_TRUE(csv) << csv.error();
  EXPECT_EQ(*csv, "<abc>,\"a,b\",plain,\"x,\"\r\n");
}

// Stored cells and the positions between them (empty, formatted but empty,
// covered by a spill) each give what the grid shows, in order.
TEST(DelimitedText, StoredCellsGapsAndSpillsInterleave) {
  model::Workbook wb = model::new_workbook_model();
  const uint32_t two_places = format_style(wb, "0.00");
  put(wb, 0, "A1", testcells::formula_cell("SEQUENCE(1,3)"));
  put(wb, 0, "B1", model::Cell{core::Value(), nullptr, two_places});  // formatted, spilled over
  put(wb, 0, "E1", number(0.5, format_style(wb, "0%")));
  put(wb, 0, "B2", text("b"));
  put(wb, 0, "D2", number(4, two_places));
  put(wb, 0, "A3", model::Cell{core::Value(), nullptr, two_places});  // formatted, nothing shown
  put(wb, 0, "E3", text("e"));
  calc::CalcState state = calc::new_calc_state();
  (void)calc::recalc_after_load(state, wb);
  auto csv = sheet_delimited_text(wb, *wb.sheets[0], ',', kDelimitedTextLimit);
  ASSERT_TRUE(csv) << csv.error();
  EXPECT_EQ(*csv, "1,2,3,,0.5\r\n,b,,4,\r\n,,,,e\r\n");
}

TEST(DelimitedText, WholeSheetFailsBeforeReadingAnyCell) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", number(1));
  put(wb, 0, "XFD1048576", number(2));
  auto text = sheet_delimited_text(wb, *wb.sheets[0], ',', kDelimitedTextLimit);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error(),
            "the CSV would be at least 16385 MiB (1048576 rows by 16384 columns), over the limit of 512 MiB; "
            "export a smaller range");
}

TEST(DelimitedText, StopsAfterTheRowThatPassesTheLimit) {
  model::Workbook wb = model::new_workbook_model();
  const std::string wide(600, 'w');
  for (int row = 1; row <= 2000; ++row) put(wb, 0, "A" + std::to_string(row), text(wide));
  // Each row takes 602 bytes; 1742 rows are the first to pass 1 MiB.
  auto csv = sheet_delimited_text(wb, *wb.sheets[0], ',', 1'048'576);
  ASSERT_FALSE(csv);
  EXPECT_EQ(csv.error(),
            "the CSV would be more than 1 MiB (stopped at row 1742), over the limit of 1 MiB; export a "
            "smaller range");
  EXPECT_TRUE(sheet_delimited_text(wb, *wb.sheets[0], ',', 2000 * 602));
}

// A sheet of many rows is written in bands; the text is the rows in order
// whatever band each falls in, a spill across a band's edge included.
TEST(DelimitedText, ManyRowsComeOutInOrder) {
  model::Workbook wb = model::new_workbook_model();
  const uint32_t two_places = format_style(wb, "0.00");
  constexpr int kRows = 20000;
  constexpr int kSpillRow = 4352;  // the last row of the first band after the first 256
  std::string expected;
  for (int row = 1; row <= kRows; ++row) {
    const std::string r = std::to_string(row);
    const std::string dx = row >= kSpillRow && row < kSpillRow + 3 ? std::to_string(row - kSpillRow + 1) : "";
    if (row % 1000 == 500) {
      expected += ",,," + dx + "\r\n";
    } else {
      put(wb, 0, "A" + r, number(row));
      put(wb, 0, "B" + r, text(row % 7 == 0 ? "t," + r : "t" + r));
      put(wb, 0, "C" + r, number(row + 0.5, two_places));
      expected += r + "," + (row % 7 == 0 ? "\"t," + r + "\"" : "t" + r) + "," + r + ".5," + dx + "\r\n";
    }
  }
  put(wb, 0, "D" + std::to_string(kSpillRow), testcells::formula_cell("SEQUENCE(3)"));
  calc::CalcState state = calc::new_calc_state();
  (void)calc::recalc_after_load(state, wb);
  auto csv = sheet_delimited_text(wb, *wb.sheets[0], ',', kDelimitedTextLimit);
  ASSERT_TRUE(csv) << csv.error();
  EXPECT_EQ(*csv, expected);
}

// The text follows the fixed rules the CSV reader reads by, not the calling
// thread's region, in every row, those written on other threads too.
TEST(DelimitedText, ManyRowsKeepTheFixedRulesInAnyRegion) {
  model::Workbook wb = model::new_workbook_model();
  const uint32_t two_places = format_style(wb, "#,##0.00");
  const uint32_t short_date = format_style(wb, "m/d/yyyy");
  std::string expected;
  for (int row = 1; row <= 10000; ++row) {
    put(wb, 0, "A" + std::to_string(row), number(row * 1000 + 0.5, two_places));
    put(wb, 0, "B" + std::to_string(row), number(46357 + row % 2, short_date));
    expected += std::to_string(row * 1000) + ".5," + (row % 2 ? "12/2/2026" : "12/1/2026") + "\r\n";
  }
  const std::optional<core::NumberLocale> german = core::locale_from_tag("de-DE");
  ASSERT_TRUE(german);
  const core::ScopedLocaleOverride in_german(*german);
  auto csv = sheet_delimited_text(wb, *wb.sheets[0], ',', kDelimitedTextLimit);
  ASSERT_TRUE(csv) << csv.error();
  EXPECT_EQ(*csv, expected);
}

// Rows far wider than the first ones pass the limit where the first rows'
// rate said they would not; the row it stops at is still the exact one.
TEST(DelimitedText, StopsAtTheExactRowWhenLaterRowsAreWider) {
  model::Workbook wb = model::new_workbook_model();
  const std::string wide(600, 'w');
  for (int row = 1; row <= 20000; ++row) put(wb, 0, "A" + std::to_string(row), text(row <= 256 ? "x" : wide));
  // 256 rows of 3 bytes, then 602 bytes a row: row 1997 is the first past 1 MiB.
  auto csv = sheet_delimited_text(wb, *wb.sheets[0], ',', 1'048'576);
  ASSERT_FALSE(csv);
  EXPECT_EQ(csv.error(),
            "the CSV would be more than 1 MiB (stopped at row 1997), over the limit of 1 MiB; export a "
            "smaller range");
}

}  // namespace
}  // namespace csv
