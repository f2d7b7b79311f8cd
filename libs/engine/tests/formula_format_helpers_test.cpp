// Copying sheet-scoped names, stepping decimals, Flash Fill words, recorded
// script steps, import notices and list-validation sources.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/format_decimals.h"
#include "engine/import_notices.h"
#include "engine/journal_steps.h"
#include "engine/scoped_name_copy.h"
#include "engine/text_split_helpers.h"

namespace {

using Strings = std::vector<std::string>;

// An empty `scope` makes the name visible in the whole workbook, and a number ties it to the sheet
// with that index. The remaining fields keep their defaults, so a test sets the ones it needs
// afterwards.
model::DefinedName defined(std::string name, std::optional<size_t> scope, std::string formula) {
  model::DefinedName d;
  d.name = std::move(name);
  d.scope = scope;
  d.formula = std::move(formula);
  return d;
}

TEST(CopySheetScopedNames, CopiesOnlyTheSourceSheetsNamesPointingAtTheCopy) {
  std::vector<model::DefinedName> names = {
      defined("Total", 0, "SUM(sheet1!B2:B9)"),
      defined("Rate", std::nullopt, "Sheet1!$B$1"),
      defined("Other", 1, "Sheet1!A1"),
      defined("Mixed", 0, "Sheet1!A1+Data!C3+'Sheet1'!$D$4"),
      defined("Broken", 0, "SUM(("),
      defined("Span", 0, "SUM(Sheet1:Sheet3!A1)"),
  };
  names[0].comment = "running total";
  names[0].hidden = true;

  // Sheet 0 is the source and 3 is the index of its copy, followed by the old and the new sheet
  // name.
  const auto copies = engine::copy_sheet_scoped_names(names, 0, 3, "Sheet1", "Sheet1 (2)");
  // Total, Mixed, Broken and Span have scope 0. Rate and Other also refer to Sheet1, but one
  // belongs to the workbook and the other to sheet 1, so neither is copied.
  ASSERT_EQ(copies.size(), 4u);
  EXPECT_EQ(copies[0].name, "Total");
  EXPECT_EQ(copies[0].scope, 3u);
  // The formula had `sheet1` in lower case, so sheet names match without regard to case. The new
  // name contains a space and parentheses and therefore needs quotes.
  EXPECT_EQ(copies[0].formula, "SUM('Sheet1 (2)'!B2:B9)");
  EXPECT_EQ(copies[0].comment, "running total");
  EXPECT_TRUE(copies[0].hidden);
  // References to the source sheet are redirected, quoted or not, while the one to Data stays.
  EXPECT_EQ(copies[1].formula, "'Sheet1 (2)'!A1+Data!C3+'Sheet1 (2)'!$D$4");
  EXPECT_EQ(copies[2].name, "Broken");
  EXPECT_EQ(copies[2].formula, "SUM((");  // kept as written when it does not parse
  EXPECT_EQ(copies[2].scope, 3u);
  // In a span of sheets only the end that names the source changes, and one pair of quotes then
  // encloses both ends.
  EXPECT_EQ(copies[3].formula, "SUM('Sheet1 (2):Sheet3'!A1)");
  // The originals are untouched.
  EXPECT_EQ(names[0].formula, "SUM(sheet1!B2:B9)");
  EXPECT_EQ(names[0].scope, 0u);
}

TEST(StepSectionDecimals, IncreaseAndDecrease) {
  // A positive `step` adds one decimal. The other values used here, 0 and -1, both remove one, as
  // "0.0%" with step 0 giving "0%" shows.
  struct Case {
    const char* section;
    int step;
    const char* result;
  };
  // Adding to a section without a decimal point puts ".0" after its last placeholder, as in
  // "#,##0" to "#,##0.0". Removing the last decimal takes the point with it, "0.0" to "0", and a
  // section without decimals stays as it is. With an exponent, the digits before the E change.
  // Text, brackets and quoted parts are left alone, so a section without a placeholder comes back
  // unchanged.
  const Case cases[] = {
      {"0", 1, "0.0"},
      {"0.00", 1, "0.000"},
      {"#,##0", 1, "#,##0.0"},
      {"0.0%", 1, "0.00%"},
      {"0.00E+00", 1, "0.000E+00"},
      {"##0.0e+0", 1, "##0.00e+0"},
      {"$#,##0.00_)", 1, "$#,##0.000_)"},
      {"???", 1, "???.0"},
      {"0.0", -1, "0"},
      {"0.00", -1, "0.0"},
      {"0.0%", -1, "0%"},
      {"0.0%", 0, "0%"},
      {"0", -1, "0"},
      {"#,##0", -1, "#,##0"},
      {"0.00E+00", -1, "0.0E+00"},
      {"@", 1, "@"},
      {"@", -1, "@"},
      {"\"0.0\"", 1, "\"0.0\""},
      {"\"total\"", -1, "\"total\""},
      {"[Red]0", 1, "[Red]0.0"},
      {"[Red]\"x\"", 1, "[Red]\"x\""},
      {"[>=100]0.0", -1, "[>=100]0"},
      {"[$-409]0", 1, "[$-409]0.0"},  // the 0 inside the bracket is not a placeholder
      {"0 \"m.\"", 1, "0.0 \"m.\""},  // a "." inside quotes is not the decimal point
      {"", 1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::step_section_decimals(c.section, c.step), c.result) << c.section << " step " << c.step;
}

TEST(FlashFillWords, SplitsAtNonWordCharacters) {
  struct Case {
    const char* text;
    Strings words;
  };
  // Apostrophes count as part of a word, even at its ends, while hyphens, dots, "@" and white
  // space separate. Accented letters, Japanese text and "½" must stay whole, so the split has to
  // work on characters and not on bytes.
  const Case cases[] = {
      {"O'Brien-Smith, 42nd", {"O'Brien", "Smith", "42nd"}},
      {"", {}},
      {"  --  ", {}},
      {"john.doe@example.com", {"john", "doe", "example", "com"}},
      {"Zoë Ångström 3½", {"Zoë", "Ångström", "3½"}},
      {"日本語 テキスト", {"日本語", "テキスト"}},
      {"a\tb\nc", {"a", "b", "c"}},
      {"'quoted'", {"'quoted'"}},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::flash_fill_words(c.text), c.words) << c.text;
}

TEST(SplitListSource, TrimsAndDropsEmptyPieces) {
  struct Case {
    const char* source;
    Strings items;
  };
  // Only commas separate items, so the space inside "New York" survives while those around each
  // piece go. Pieces that are empty after trimming are dropped, and ",,, " gives no items.
  const Case cases[] = {
      {" Yes, No,,Maybe ", {"Yes", "No", "Maybe"}},
      {"", {}},
      {",,, ", {}},
      {"One", {"One"}},
      {"a\u00A0,\u3000b", {"a", "b"}},  // Unicode white space is trimmed too
      {"New York, Los Angeles", {"New York", "Los Angeles"}},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::split_list_source(c.source), c.items) << c.source;
}

TEST(RecordedScriptSteps, LeavesOutScriptCommands) {
  engine::Journal journal;
  journal.append("cell.set", {{"cell", "Z1"}, {"value", 0}});  // before the recording
  journal.append("automate.recordActions", {{"start", true}});
  journal.append("edit.copy", {{"range", "A1:B2"}});
  journal.append("cell.set", {{"cell", "C3"}, {"value", 5}, {"password", "secret"}});
  journal.append("automate.newScript", {{"name", "x"}});
  // The recording starts at journal index 1, so the entry at 0 is skipped by position. The script
  // commands at 1 and 4 lie inside the range and are left out by their kind.
  const size_t first = 1;

  const nlohmann::json steps = engine::recorded_script_steps(journal, first);
  // The `password` parameter of the second step is absent, while its other parameters are kept.
  const nlohmann::json expected = nlohmann::json::parse(R"([
    {"command": "edit.copy", "params": {"range": "A1:B2"}},
    {"command": "cell.set", "params": {"cell": "C3", "value": 5}}
  ])");
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(steps[0].begin().key(), "command");  // keys in byte order
  // A start at the end of the journal, or beyond it as with 99 below, gives an empty array and not
  // null.
  EXPECT_EQ(engine::recorded_script_steps(journal, journal.size()), nlohmann::json::array());
  EXPECT_EQ(engine::recorded_script_steps(journal, 99), nlohmann::json::array());
}

TEST(DropPasswordNotice, KeepsOtherNoticesInOrder) {
  // The notice to drop stands in the middle, so the result shows both neighbours kept in their
  // order.
  const Strings notices = {"Sheet2 has 3 unsupported charts.", std::string(engine::kPasswordDroppedNotice),
                           "Macros were kept but will not run."};
  EXPECT_EQ(engine::drop_password_notice(notices),
            (Strings{"Sheet2 has 3 unsupported charts.", "Macros were kept but will not run."}));
  EXPECT_EQ(engine::drop_password_notice({}), Strings{});
  // Only the exact notice goes.
  const Strings similar = {"this workbook was password-protected. Varnell saves it without the password."};
  EXPECT_EQ(engine::drop_password_notice(similar), similar);
}

}  // namespace
