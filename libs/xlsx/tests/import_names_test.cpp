/*
 * Checks how sheet names and print names from a file become values the model accepts.
 * SheetNameIndex holds the names already taken, and import_sheet_name picks a free one from the
 * written name and the sheet's zero-based position; the caller then adds the chosen name before
 * asking for the next. The print tests feed defined-name text to two parsers that drop sheet and
 * dollar signs and refuse what is no valid range.
 */
#include "xlsx/import_names.h"

#include <gtest/gtest.h>

namespace import_names_test {

model::Workbook workbook_with(std::initializer_list<const char*> names) {
  model::Workbook wb = model::new_workbook_model();
  // Empties the new model first, so the index sees none but the listed names.
  wb.sheets.clear();
  for (const char* n : names) wb.sheets.emplace_back(model::sheet_new(n));
  return wb;
}

TEST(ImportSheetName, CleansShortensAndMakesUnique) {
  struct Case {
    std::initializer_list<const char*> existing;
    std::string written;
    size_t position;
    std::string want;
  };
  const std::string long_name(40, 'x');
  // A name with nothing usable left falls back to "Sheet" plus position + 1, so position 4 gives
  // Sheet5, and even that gets a suffix when taken. Forty x are cut to 31; if that is taken, the
  // stem is cut to 25 and " (2)" brings it to 29 characters.
  const Case cases[] = {
      {{}, "Data", 0, "Data"},
      {{"Data"}, "data", 1, "data (2)"},
      {{"Data", "data (2)"}, "DATA", 2, "DATA (3)"},
      {{}, "a/b", 0, "ab"},
      {{}, "*/:?[\\]", 4, "Sheet5"},
      {{}, "", 3, "Sheet4"},
      {{}, "   ", 0, "Sheet1"},
      {{}, " lead", 0, " lead"},
      {{}, long_name, 0, std::string(31, 'x')},
      {{"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"}, long_name, 1, std::string(25, 'x') + " (2)"},
      {{"Sheet2"}, "", 1, "Sheet2 (2)"},
  };
  for (const Case& c : cases) {
    xlsx::SheetNameIndex taken(workbook_with(c.existing));
    EXPECT_EQ(xlsx::import_sheet_name(taken, c.written, c.position), c.want) << c.written;
  }
}

TEST(ImportSheetName, CountsCharactersNotBytes) {
  xlsx::SheetNameIndex taken;
  std::string written;
  // Two bytes per character: the limit of 31 characters is 62 bytes here, and a cut at 31 bytes
  // would split one.
  for (int i = 0; i < 40; ++i) written += "\xC3\xA9";  // é
  std::string want;
  for (int i = 0; i < 31; ++i) want += "\xC3\xA9";
  EXPECT_EQ(xlsx::import_sheet_name(taken, written, 0), want);
}

// Sheets read one after another, as a reader adds them: the suffix search
// resumes where it stopped, yet a name taken meanwhile is still skipped.
TEST(ImportSheetName, ManySheetsOfOneNameOneAfterAnother) {
  xlsx::SheetNameIndex taken;
  const char* written[] = {"X", "x", "X (3)", "X", "X", "x (2)", "Y", "X"};
  // The fourth sheet becomes X (4), since the second took number 2 and the third brought X (3)
  // itself. A written "x (2)" is a stem like any other, hence "x (2) (2)".
  const char* want[] = {"X", "x (2)", "X (3)", "X (4)", "X (5)", "x (2) (2)", "Y", "X (6)"};
  for (size_t i = 0; i < std::size(written); ++i) {
    const std::string name = xlsx::import_sheet_name(taken, written[i], i);
    EXPECT_EQ(name, want[i]) << i;
    taken.add(name);
  }
}

// The name given in place of one no sheet may have is the workbook's next
// default name, as for a new sheet; it resumes, yet skips one taken meanwhile.
TEST(ImportSheetName, DefaultNamesFollowTheTakenOnes) {
  xlsx::SheetNameIndex taken(workbook_with({"Sheet1", "SHEET2", "Sheet04", "Sheet"}));
  EXPECT_EQ(taken.unused_default_name(), "Sheet3");
  // Asking again without an add gives the same name, so a call reserves nothing. Sheet04 does not
  // occupy number 4.
  EXPECT_EQ(taken.unused_default_name(), model::unique_sheet_name(workbook_with({"Sheet1", "SHEET2", "Sheet04", "Sheet"})));
  taken.add("Sheet3");
  taken.add("sheet4");
  EXPECT_EQ(taken.unused_default_name(), "Sheet5");
  taken.add("Sheet5");
  taken.add("Sheet6");
  EXPECT_EQ(taken.unused_default_name(), "Sheet7");
}

TEST(PrintArea, TakesTheFirstRangeWithoutSheetOrDollars) {
  struct Case {
    const char* text;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"Sheet1!$A$1:$D$20", "A1:D20"},
      {"'My, Sheet'!$B$2", std::nullopt},  // the comma cuts the quoted name: not a range
      {"Sheet1!$A$1:$B$2,Sheet1!$D$1:$E$2", "A1:B2"},
      {"Sheet1!$C:$E", "C:E"},
      {"Sheet1!$3:$4", "3:4"},
      {"", std::nullopt},
      {"Sheet1!#REF!", std::nullopt},
  };
  for (const Case& c : cases) {
    auto got = xlsx::print_area_from_name_text(c.text);
    if (!c.want) {
      EXPECT_FALSE(got) << c.text;
    } else {
      ASSERT_TRUE(got) << c.text;
      EXPECT_EQ(core::range_ref_text(*got), *c.want) << c.text;
    }
  }
}

TEST(PrintTitles, RowsAndColumnsFromTheParts) {
  using Span = std::optional<xlsx::LineSpan>;
  struct Case {
    const char* text;
    Span rows;
    Span cols;
  };
  // Spans are zero-based with both ends included, so $3:$5 is {2, 4}. When two parts give rows,
  // the later one wins. Reversed spans, row 0, and lines past 1048576 or XFD give nothing, as do
  // cell ranges.
  const Case cases[] = {
      {"Sheet1!$1:$2", xlsx::LineSpan{0, 1}, std::nullopt},
      {"Sheet1!$A:$B", std::nullopt, xlsx::LineSpan{0, 1}},
      {"Sheet1!$A:$B,Sheet1!$3:$5", xlsx::LineSpan{2, 4}, xlsx::LineSpan{0, 1}},
      {"Sheet1!$1:$1,Sheet1!$4:$4", xlsx::LineSpan{3, 3}, std::nullopt},
      {"+1:+3", xlsx::LineSpan{0, 2}, std::nullopt},
      {"$2:$1", std::nullopt, std::nullopt},
      {"$0:$1", std::nullopt, std::nullopt},
      {"$1:$1048577", std::nullopt, std::nullopt},
      {"xfd:XFD", std::nullopt, xlsx::LineSpan{16383, 16383}},
      {"XFE:XFE", std::nullopt, std::nullopt},
      {"Sheet1!$A$1", std::nullopt, std::nullopt},
      {"$C:$A", std::nullopt, std::nullopt},
      {"$A:$XFD", std::nullopt, xlsx::LineSpan{0, 16383}},
      {"$A$1:$B$2", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    xlsx::PrintTitles got = xlsx::print_titles_from_name_text(c.text);
    EXPECT_EQ(got.rows, c.rows) << c.text;
    EXPECT_EQ(got.cols, c.cols) << c.text;
  }
}

}  // namespace import_names_test
