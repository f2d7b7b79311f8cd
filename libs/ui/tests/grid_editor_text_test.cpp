// The cell editor's text rules: formulas, point mode, references and their
// colours, the F4 cycle, AutoComplete and the call around the cursor.

#include <gtest/gtest.h>

#include "model/sheet_cells.h"
#include "ui/grid/editor_text.h"

namespace ui::grid {
namespace {

// Exercises the cell editor's text functions on CellEdit values built by hand, with no grid or
// window. The helper puts the cursor after the last character unless told otherwise, and counts it
// in characters, not bytes. Some tests pass in a text and check one answer; the pointing, arrow,
// F4 and completion tests keep a single CellEdit through several calls, because the text, cursor
// and pointed span left by one call decide what the next one does.
CellEdit edit_of(std::string text, std::optional<size_t> cursor = std::nullopt) {
  CellEdit e;
  e.text = std::move(text);
  e.cursor = cursor.value_or(byte_to_char(e.text, e.text.size()));
  return e;
}

// A minus before a plain number is an ordinary entry, but before a reference it starts a formula:
// "-5" is not one, "-A1" is. A lone plus is not one yet, while "+1" is.
TEST(GridEditorText, WhatCountsAsAFormula) {
  struct Case {
    const char* text;
    bool formula;
  } cases[] = {{"=A1", true}, {"+1", true}, {"+", false},  {"-5", false},
               {"-A1", true}, {"", false},  {"abc", false}};
  for (const Case& c : cases) EXPECT_EQ(editor_is_formula(c.text), c.formula) << c.text;
}

// The cursor stands at the end in each case, so what precedes it decides. The blank in "=A1+ "
// does not end the wait for an operand, and "abc(" fails because the text is no formula.
TEST(GridEditorText, PointModeWaitsAfterAnOperator) {
  struct Case {
    const char* text;
    bool point;
  } cases[] = {{"=", true},     {"=SUM(", true}, {"=A1+ ", true}, {"=A1", false},
               {"abc(", false}, {"=1,", true},   {"=B2)", false}};
  for (const Case& c : cases) EXPECT_EQ(editor_in_point_mode(edit_of(c.text)), c.point) << c.text;
}

TEST(GridEditorText, PointingReplacesItsOwnReferenceUntilTheCursorMoves) {
  CellEdit e = edit_of("=SUM(");
  editor_insert_text(e, "B2");
  EXPECT_EQ(e.text, "=SUM(B2");
  // A typed "=A1" is out of point mode, yet this text also ends in a reference. The difference is
  // that pointing put it there, so it may still be replaced.
  EXPECT_TRUE(editor_in_point_mode(e));
  editor_insert_text(e, "B3:B9");
  EXPECT_EQ(e.text, "=SUM(B3:B9");
  // "B2" gave way to "B3:B9", so the cursor is after 5 + 5 = 10 characters.
  EXPECT_EQ(e.cursor, 10u);
  e.cursor = 4;  // moved away: the next pointing inserts
  editor_insert_text(e, "C1");
  // Position 4 lies between "SUM" and the parenthesis, so "C1" goes in there and the earlier
  // reference stays.
  EXPECT_EQ(e.text, "=SUMC1(B3:B9");
}

TEST(GridEditorText, ReferencesAndTheirColours) {
  auto refs = formula_reference_spans("=A1+a1+$A$1+Sheet1!A1+B2:C3+D4+E5+F6+G7+H8+I9+J10");
  ASSERT_EQ(refs.size(), 12u);
  // Case and dollar signs do not make a new reference, so the first three share a colour. A sheet
  // name does, even with the same cell behind it.
  EXPECT_EQ(refs[0].color, refs[1].color);
  EXPECT_EQ(refs[0].color, refs[2].color);
  EXPECT_NE(refs[3].color, refs[0].color);
  EXPECT_EQ(refs[3].sheet, "Sheet1");
  EXPECT_EQ(refs[4].range, (core::RangeRef{{1, 1}, {2, 2}}));
  // The shorter literal will do, because it equals the formula up to the end of this span.
  EXPECT_EQ(std::string("=A1+a1+$A$1+Sheet1!A1+B2:C3").substr(refs[4].start, refs[4].end - refs[4].start),
            "B2:C3");
  // Nine distinct references: the ninth takes the first colour again.
  EXPECT_EQ(refs[10].color, 0);
  EXPECT_TRUE(formula_reference_spans("=\"unclosed").empty());
}

TEST(GridEditorText, F4CyclesEachPart) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"A1", "$A$1"}, {"$A$1", "A$1"}, {"A$1", "$A1"}, {"$A1", "A1"}, {"Sheet2!B7", "Sheet2!$B$7"}};
  for (const Case& c : cases) EXPECT_EQ(toggle_reference_part(c.in), c.out) << c.in;
  CellEdit e = edit_of("=Sheet2!A1:B2");
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    // The cursor is not touched between presses, so each toggle must leave it where the next one
    // still finds the reference. Both ends of the range change together and the sheet name stays.
    ASSERT_TRUE(toggle_reference_at_cursor(e));
    seen.push_back(e.text);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"=Sheet2!$A$1:$B$2", "=Sheet2!A$1:B$2", "=Sheet2!$A1:$B2",
                                            "=Sheet2!A1:B2"}));
}

TEST(GridEditorText, AutoCompleteOffersOnlyAnUnambiguousCompletion) {
  model::Sheet sheet = model::sheet_new("S");
  model::set_cell_value(sheet, 0, 0, core::Value::text("Abcdef"));
  // The number fills the row between the text and the edited cell, so the column's run of values
  // is unbroken. It offers no completion itself.
  model::set_cell_value(sheet, 1, 0, core::Value::number(4));
  EXPECT_EQ(autocomplete_from_column(sheet, 2, 0, "abc"), "Abcdef");
  EXPECT_EQ(suggestion_tail("Abcdef", "abc"), "def");
  EXPECT_FALSE(autocomplete_from_column(sheet, 2, 0, "12"));
  EXPECT_FALSE(autocomplete_from_column(sheet, 2, 0, "=a"));
  // This text is below the edited row 2, so values on both sides are candidates. Two different
  // matches for "abc" leave no single answer.
  model::set_cell_value(sheet, 3, 0, core::Value::text("abcxyz"));
  EXPECT_FALSE(autocomplete_from_column(sheet, 2, 0, "abc"));
  // An empty cell between hides the match above.
  model::Sheet gap = model::sheet_new("S");
  model::set_cell_value(gap, 0, 0, core::Value::text("Abcdef"));
  EXPECT_FALSE(autocomplete_from_column(gap, 2, 0, "abc"));
}

// Letters of every script match in any case; the same value in another
// case is no second choice, and a value no longer than the typed text is
// no completion.
TEST(GridEditorText, AutoCompleteMatchesLettersOfEveryScriptInAnyCase) {
  struct Case {
    const char* suggestion;
    const char* typed;
    bool completes;
  };
  // Ignoring case does not mean ignoring accents: "ÄR" matches "Ärger", "ar" does not.
  const Case cases[] = {{"Ärger", "är", true},    {"Ärger", "ÄR", true},     {"Éclair", "éc", true},
                        {"Straße", "STRA", true}, {"Ärger", "ärger", false}, {"Ärger", "ar", false},
                        {"Σοφία", "σο", true},    {"Ärger", "", true}};
  for (const Case& c : cases)
    EXPECT_EQ(completes(c.suggestion, c.typed), c.completes) << c.suggestion << " / " << c.typed;
  model::Sheet sheet = model::sheet_new("S");
  model::set_cell_value(sheet, 0, 0, core::Value::text("Ärger"));
  model::set_cell_value(sheet, 1, 0, core::Value::text("ärger"));
  EXPECT_EQ(autocomplete_from_column(sheet, 2, 0, "är"), "ärger") << "the nearest of the two";
}

TEST(GridEditorText, TheCallAroundTheCursor) {
  CellEdit e = edit_of("=SUM(A1:B2,C3");
  EXPECT_EQ(function_call_at_cursor(e), std::make_pair(std::string("SUM"), size_t(1)));
  // With a decimal comma the comma no longer parts arguments, so the index, counted from zero,
  // falls from 1 to 0.
  e.decimal = U',';
  EXPECT_EQ(function_call_at_cursor(e), std::make_pair(std::string("SUM"), size_t(0)));
  // The parenthesis inside the quotes opens no call. The comma after the closing quote is the one
  // that moves the index to 1.
  CellEdit quoted = edit_of("=IF(\"(x\",");
  EXPECT_EQ(function_call_at_cursor(quoted), std::make_pair(std::string("IF"), size_t(1)));
  EXPECT_FALSE(function_call_at_cursor(edit_of("=A1)")));
}

TEST(GridEditorText, CompletionListAndAcceptingIt) {
  std::vector<std::string> names = {"SUM", "SUMIF", "SUMIFS", "SIN"};
  CellEdit e = edit_of("=su");
  update_completion_list(e, names);
  EXPECT_EQ(e.completions, (std::vector<std::string>{"SUM", "SUMIF", "SUMIFS"}));
  // The highlight counts from zero, so 1 picks SUMIF. Accepting replaces the typed "su", adds the
  // parenthesis and leaves the cursor behind it, at 7.
  e.highlighted = 1;
  accept_completion(e);
  EXPECT_EQ(e.text, "=SUMIF(");
  EXPECT_EQ(e.cursor, 7u);
  // A name already typed in full with no longer match has nothing left to offer.
  CellEdit exact = edit_of("=SIN");
  update_completion_list(exact, names);
  EXPECT_TRUE(exact.completions.empty());
}

}  // namespace
}  // namespace ui::grid

namespace ui::grid {
namespace {

TEST(GridEditorText, ArrowsPointAndShiftSpansARange) {
  CellEdit e = edit_of("=");
  e.row = 0;
  e.col = 0;
  point_mode_arrow(e, 1, 0, false);
  EXPECT_EQ(e.text, "=A2");
  point_mode_arrow(e, 1, 0, false);
  EXPECT_EQ(e.text, "=A3");
  // With shift the cell pointed at last, A3, stays as the anchor and the other end moves, first to
  // A4, then to B4.
  point_mode_arrow(e, 1, 0, true);
  EXPECT_EQ(e.text, "=A3:A4");
  point_mode_arrow(e, 0, 1, true);
  EXPECT_EQ(e.text, "=A3:B4");
  // Typing keeps the point cell: the next arrow points on from it.
  e.text += "+";
  e.cursor = byte_to_char(e.text, e.text.size());
  // The plus was added behind the editor's back, so the span must be dropped by hand. Otherwise
  // the next arrow would still have a pointed reference to replace.
  e.pointed_span.reset();
  point_mode_arrow(e, 1, 0, false);
  EXPECT_EQ(e.text, "=A3:B4+B5");
  // Saturating at the sheet's edge.
  CellEdit top = edit_of("=");
  point_mode_arrow(top, -5, -5, false);
  EXPECT_EQ(top.text, "=A1");
}

}  // namespace
}  // namespace ui::grid
