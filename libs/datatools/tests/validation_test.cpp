// Validation rules: checks of every kind, bounds, list sources and cutting
// areas out of rules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datatools/validation.h"
#include "model/rules.h"
#include "model/tests/cell_builders.h"

using namespace testcells;

namespace {

// Builds a rule over one range that lets blanks through and reports errors; tests that need
// otherwise change the flag afterwards. Without f2 the rule has no second bound, which makes both
// Between and NotBetween refuse.
model::Validation rule(std::string_view ranges, model::ValidationKind kind, model::CompareOp op,
                       std::string f1, std::optional<std::string> f2 = std::nullopt) {
  model::Validation v;
  v.ranges = {rr(ranges)};
  v.kind = kind;
  v.op = op;
  v.f1 = std::move(f1);
  v.f2 = std::move(f2);
  v.allow_blank = true;
  v.show_error = true;
  return v;
}

// check_validation returns a failure or nothing, so true here means that nothing was reported.
// That also covers a cell outside the rules and a rule whose show_error is off, not just a value
// that meets its rule. The sheet is the first one.
bool passes(const model::Workbook& wb, std::string_view cell, std::string_view input) {
  const core::CellRef c = at(cell);
  return !datatools::check_validation(wb, 0, c.row, c.col, input);
}

// Each case puts its rule alone on the sheet and tries one input in A2, inside the range but not
// its first cell.
TEST(Validation, ChecksByKind) {
  using K = model::ValidationKind;
  using O = model::CompareOp;
  struct Case {
    model::Validation rule;
    const char* input;
    bool ok;
  } cases[] = {
      {rule("A1:A5", K::Whole, O::Between, "1", "10"), "5", true},
      {rule("A1:A5", K::Whole, O::Between, "1", "10"), "5.5", false},
      {rule("A1:A5", K::Whole, O::Between, "1", "10"), "abc", false},
      {rule("A1:A5", K::Whole, O::Between, "1", "10"), "11", false},
      {rule("A1:A5", K::Whole, O::Between, "10", "1"), "5", true},  // bounds either way round
      {rule("A1:A5", K::Whole, O::NotBetween, "10", "1"), "5", false},
      {rule("A1:A5", K::Whole, O::Between, "1"), "5", false},  // no second bound
      {rule("A1:A5", K::Whole, O::NotBetween, "1"), "50", false},
      {rule("A1:A5", K::Decimal, O::Greater, "1.5"), "1.6", true},
      {rule("A1:A5", K::Decimal, O::LessOrEqual, "\"2\""), "2", true},  // a text bound reads as a number
      {rule("A1:A5", K::Decimal, O::Equal, "#N/A"), "2", false},        // an error bound is no bound
      {rule("A1:A5", K::Date, O::GreaterOrEqual, "DATE(2024,1,1)"), "2024-03-01", true},
      {rule("A1:A5", K::Time, O::Less, "0.5"), "9:30", true},
      {rule("A1:A5", K::TextLength, O::LessOrEqual, "3"), "héé", true},
      {rule("A1:A5", K::TextLength, O::LessOrEqual, "3"), "abcd", false},
      {rule("A1:A5", K::List, O::Between, "Yes, No"), "yes", true},
      {rule("A1:A5", K::List, O::Between, "Yes, No"), "NO", true},
      {rule("A1:A5", K::List, O::Between, "Yes, No"), " yes", false},
      {rule("A1:A5", K::List, O::Between, "\"Red,Green\""), "green", true},
      {rule("A1:A5", K::List, O::Between, "Red"), "Red", false},  // a bare word is a name, and there is none
      {rule("A1:A5", K::Any, O::Between, ""), "anything", true},
      {rule("A1:A5", K::Whole, O::Between, "1", "10"), "", true},  // blanks allowed
  };
  model::Workbook wb = model::new_workbook_model();
  for (const Case& c : cases) {
    // Assigning the list replaces the previous case's rule, so cases can't affect each other.
    model::make_sheet_mut(wb.sheets[0]).validations = {c.rule};
    EXPECT_EQ(passes(wb, "A2", c.input), c.ok) << c.rule.f1 << " / " << c.input;
  }
  model::Validation strict = rule("A1:A5", K::Whole, O::Between, "1", "10");
  strict.allow_blank = false;
  model::make_sheet_mut(wb.sheets[0]).validations = {strict};
  EXPECT_FALSE(passes(wb, "A2", ""));
  EXPECT_TRUE(passes(wb, "B2", "x"));  // no rule there
  // The input "x" still breaks the whole-number rule, but with show_error off no failure comes
  // back.
  strict.show_error = false;
  model::make_sheet_mut(wb.sheets[0]).validations = {strict};
  EXPECT_TRUE(passes(wb, "A2", "x"));

  // This rule has no message text of its own, so the failure must carry the default one, along
  // with the rule that refused the input.
  model::Validation messaged = rule("A1:A5", K::Whole, O::Equal, "1");
  model::make_sheet_mut(wb.sheets[0]).validations = {messaged};
  // The arguments are sheet, row and column from 0, then the input, so this tries 2 in A1.
  auto failure = datatools::check_validation(wb, 0, 0, 0, "2");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->message, datatools::kDefaultValidationMessage);
  EXPECT_EQ(failure->rule, messaged);
}

// A rule's formula is written for the first cell of its range and shifted for the others. For B5,
// four rows down, A1>0 becomes A5>0.
TEST(Validation, FormulasMoveFromTheAnchorAndSeeTheCandidate) {
  using K = model::ValidationKind;
  model::Workbook wb = model::new_workbook_model();
  // Opposite signs in neighbouring rows show which one was read: B5 looks at 3 and passes, B6
  // looks at -3 and fails. Without the shift both would read the empty A1 and get the same answer.
  put(wb, 0, "A5", number(3));
  put(wb, 0, "A6", number(-3));
  model::make_sheet_mut(wb.sheets[0]).validations = {
      rule("B1:B10", K::Custom, model::CompareOp::Between, "A1>0")};
  EXPECT_TRUE(passes(wb, "B5", "anything"));
  EXPECT_FALSE(passes(wb, "B6", "anything"));
  // The candidate stands in the cell itself.
  model::make_sheet_mut(wb.sheets[0]).validations = {
      rule("B1:B10", K::Custom, model::CompareOp::Between, "B1>2")};
  // For B4 the formula becomes B4>2. The stored B4 is empty, so the two inputs can differ in
  // outcome only if the formula sees the candidate.
  EXPECT_TRUE(passes(wb, "B4", "5"));
  EXPECT_FALSE(passes(wb, "B4", "1"));
}

// A source may be a reference, a formula that yields one, or a literal list. The cases fix which
// reading wins and what is left when a reference fails.
TEST(Validation, ListItemsFromSources) {
  using K = model::ValidationKind;
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", text("red"));
  // A3 is left empty on purpose: A1:A4 has to give three items, with the blank skipped and the
  // error listed by its text.
  put(wb, 0, "A2", model::Cell{core::Value::error(core::CellError::NA), nullptr, 0});
  put(wb, 0, "A4", number(2.5));
  // The second sheet lets a source point away from the sheet that holds the rule.
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Other")));
  put(wb, 1, "C1", model::Cell{core::Value::boolean(true), nullptr, 0});
  // The name's formula is the name itself, so looking it up must stop and give no items rather
  // than go round for ever.
  model::DefinedName loop;
  loop.name = "Loop";
  loop.formula = "Loop";
  wb.names.mut().push_back(loop);
  struct Case {
    const char* source;
    std::vector<std::string> items;
  } cases[] = {
      {"A1:A4", {"red", "#N/A", "2.5"}},
      {" Yes, No,,Maybe ", {"Yes", "No", "Maybe"}},
      {"\"Red,Green,Blue\"", {"Red", "Green", "Blue"}},
      {"\"say \"\"hi\"\", bye\"", {"say \"hi\"", "bye"}},
      {"Yes!,No!", {"Yes!", "No!"}},
      {"=OFFSET(A1,0,0,2,1)", {"red", "#N/A"}},
      {"Other!C1", {"TRUE"}},
      {"#REF!", {}},      // a reference that failed
      {"Sheet9!A1", {}},  // an error gives nothing
      {"Loop", {}},       // a name referring to itself
      {"A1+1", {"A1+1"}},
      {"", {}},
  };
  // In the literal list " Yes, No,,Maybe " the spaces around items are trimmed and the empty piece
  // between the commas is dropped, which leaves three. "Yes!,No!" must stay text even though an
  // exclamation mark also ends a sheet name.
  for (const Case& c : cases) {
    model::Validation v = rule("D1:D3", K::List, model::CompareOp::Between, c.source);
    EXPECT_EQ(datatools::validation_list_items(wb, 0, v), c.items) << c.source;
  }
  model::make_sheet_mut(wb.sheets[0]).validations = {
      rule("D1:D3", K::List, model::CompareOp::Between, "A1:A4")};
  // The input is matched against the item's text, so typing #N/A meets the error cell in A2.
  // Letter case is ignored, as RED for red shows.
  EXPECT_TRUE(passes(wb, "D2", "#N/A"));
  EXPECT_TRUE(passes(wb, "D2", "RED"));
  EXPECT_FALSE(passes(wb, "D2", "blue"));
  model::make_sheet_mut(wb.sheets[0]).validations = {
      rule("D1:D3", K::List, model::CompareOp::Between, "Loop")};
  // The list is empty, so even the source's own name is refused.
  EXPECT_FALSE(passes(wb, "D2", "Loop"));
}

// A picked item is entered so that the cell holds the item the list names:
// a value where typing writes it back the same way, else the text.
TEST(Validation, PickedListItemsAreEnteredAsTheItem) {
  model::Workbook wb = model::new_workbook_model();
  // E1 has the Text format and no value, so the format alone must decide that 007 needs no
  // apostrophe there.
  put(wb, 0, "E1", model::Cell{core::Value(), nullptr, format_style(wb, "@")});
  struct Case {
    const char* cell;
    const char* item;
    const char* entry;
  } cases[] = {
      {"D1", "007", "'007"},  {"D1", "1/2", "'1/2"},    {"D1", "=A1", "'=A1"},  {"D1", "1.50", "'1.50"},
      {"D1", "12%", "'12%"},  {"D1", "'q", "''q"},      {"D1", "12", "12"},     {"D1", "-2.5", "-2.5"},
      {"D1", "TRUE", "TRUE"}, {"D1", "false", "false"}, {"D1", "#N/A", "#N/A"}, {"D1", "Yes", "Yes"},
      {"D1", "", ""},         {"E1", "007", "007"},  // a Text cell takes it as it is
  };
  // Typed plainly, 007 would become the number 7, so it gets a leading apostrophe to stay text. An
  // item that already starts with one gets a second, because the first is taken as the text mark:
  // 'q is entered as ''q.
  for (const Case& c : cases) {
    const core::CellRef cell = at(c.cell);
    EXPECT_EQ(datatools::list_item_entry(wb, 0, cell.row, cell.col, c.item), c.entry)
        << c.cell << " " << c.item;
  }
}

// The rule covers the same cells its list is read from, so each input changes the items it is
// checked against. EXPECT_FALSE here means that no failure was returned, so the input was
// accepted.
TEST(Validation, CheckerKeepsListItemsOnlyForUnchangedCells) {
  using K = model::ValidationKind;
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", text("x"));
  put(wb, 0, "A2", text("y"));
  model::make_sheet_mut(wb.sheets[0]).validations = {
      rule("A1:A3", K::List, model::CompareOp::Between, "A1:A3")};
  // One checker serves all the calls, because items kept from an earlier call could then wrongly
  // reach a later one. A new checker for each call would not show that.
  datatools::ValidationChecker checker(wb);
  EXPECT_FALSE(checker.check(0, 0, 0, "x"));
  EXPECT_FALSE(checker.check(0, 1, 0, "Y"));
  // A new input in A3 is itself one of the source's items.
  EXPECT_FALSE(checker.check(0, 2, 0, "z"));
  // With the items of the stored cells, x and y, w would be refused. It passes because the list is
  // read again with the candidate in A1.
  EXPECT_FALSE(checker.check(0, 0, 0, "w"));  // w replaces x in A1, which the list then holds
}

TEST(Validation, CuttingAreasOutOfRules) {
  // The pieces are compared as an ordered list, so their order counts as well as their extent.
  EXPECT_EQ(datatools::subtract_range(rr("A1:A10"), rr("A3:A4")),
            (std::vector<core::RangeRef>{rr("A1:A2"), rr("A5:A10")}));
  // A hole in the middle leaves the full-width strips above and below, then the left and right
  // parts of the hole's own row. That is 3 + 3 + 1 + 1 = 8 of the 9 cells, with none covered
  // twice.
  EXPECT_EQ(datatools::subtract_range(rr("B2:D4"), rr("C3:C3")),
            (std::vector<core::RangeRef>{rr("B2:D2"), rr("B4:D4"), rr("B3:B3"), rr("D3:D3")}));
  EXPECT_EQ(datatools::subtract_range(rr("B2:D4"), rr("A1:E5")), (std::vector<core::RangeRef>{}));
  // A hole that doesn't touch the range gives the range back as the single piece.
  EXPECT_EQ(datatools::subtract_range(rr("B2:D4"), rr("F1:F9")), (std::vector<core::RangeRef>{rr("B2:D4")}));

  // The first and third rules both cover A3:A4, so the limit of 2 passed below decides which of
  // them is cut.
  std::vector<model::Validation> rules = {
      rule("A1:A10", model::ValidationKind::Whole, model::CompareOp::Equal, "1"),
      rule("C1:C2", model::ValidationKind::Whole, model::CompareOp::Equal, "2"),
      rule("A3:A4", model::ValidationKind::Whole, model::CompareOp::Equal, "3")};
  const core::RangeRef area = rr("A3:A4");
  // Only the first two rules take part; the third stays whole.
  EXPECT_EQ(datatools::remove_validation_ranges(rules, {&area, 1}, 2), 2u);
  // The cut splits one range into two inside the same rule, so the number of rules doesn't change
  // and the call still returns 2.
  EXPECT_EQ(rules[0].ranges, (std::vector<core::RangeRef>{rr("A1:A2"), rr("A5:A10")}));
  EXPECT_EQ(rules[2].ranges, (std::vector<core::RangeRef>{rr("A3:A4")}));
  // This area covers all the ranges that remain. A rule left with no range is erased from the
  // vector, so the count drops to 0 and the list ends up empty.
  const core::RangeRef all = rr("A1:C10");
  EXPECT_EQ(datatools::remove_validation_ranges(rules, {&all, 1}, rules.size()), 0u);
  EXPECT_TRUE(rules.empty());
}

}  // namespace
