// Validation, text to columns, remove duplicates and subtotals through the
// command layer.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "datatools/validation.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/rules.h"
#include "model/tests/cell_builders.h"
#include "testsupport/testing/peer_programs.h"

using namespace testcells;
using engine::testing_support::engine_with;
using engine::testing_support::input_text_at;
using engine::testing_support::result_or_error;
using engine::testing_support::run_ok;
using nlohmann::json;

namespace {

// Reads the document's current workbook at each call, so a call made after a command sees that
// command's result. Call it again after an edit instead of keeping the reference.
const model::Sheet& data_first_sheet(const engine::Engine& engine) {
  return *engine.documents[0].workbook->sheets[0];
}

// The steps share one sheet and build on each other: a rule on A1:A10, then a second rule that
// cuts into it, then cell values that break both, then a clear. Moving a step changes the ranges
// and the result order expected further down.
TEST(DataValidationCommands, SetCheckCutAndCircle) {
  engine::Engine engine = engine_with(model::new_workbook_model());
  // Emptied so that the size check below counts only the effects of the next command.
  engine.ui_effects.clear();
  // A range without a `type` does not say what rule to set, so the command asks for the dialog and
  // leaves the sheet without a rule.
  EXPECT_EQ(result_or_error(engine, "data.validation", {{"range", "A1:A5"}}), json());
  ASSERT_EQ(engine.ui_effects.size(), 1u);
  EXPECT_EQ(engine.ui_effects[0].dialog, "dataValidation");
  EXPECT_TRUE(data_first_sheet(engine).validations.empty());

  // Leading equals signs are dropped before the formula is stored: "==1" ends up as "1", while the
  // plain "10" is also accepted as a bound.
  EXPECT_EQ(result_or_error(engine, "data.validation",
                            {{"range", "A1:A10"},
                             {"type", "whole"},
                             {"operator", "between"},
                             {"formula1", "==1"},
                             {"formula2", "10"}}),
            json());
  ASSERT_EQ(data_first_sheet(engine).validations.size(), 1u);
  EXPECT_EQ(data_first_sheet(engine).validations[0].f1, "1");
  // The bounds are 1 and 10, so 5 passes and 11 in the next check does not. The rule was set
  // without an error style, title or message, which is why the refusal carries the style "Stop",
  // an empty title and the standard text.
  EXPECT_EQ(result_or_error(engine, "data.validate", {{"cell", "A2"}, {"input", "5"}}), (json{{"ok", true}}));
  EXPECT_EQ(
      result_or_error(engine, "data.validate", {{"cell", "A2"}, {"input", "11"}}),
      (json{{"ok", false},
            {"message", "This value doesn't match the data validation restrictions defined for this cell."},
            {"title", ""},
            {"style", "Stop"}}));
  // A number given as JSON is refused, not checked as the empty text.
  EXPECT_EQ(result_or_error(engine, "data.validate", {{"cell", "A2"}, {"input", 500}}),
            (json{{"error", "invalid parameters for `data.validate`: `input` must be a text"}}));

  // A cell keeps one rule. Setting a list on A3:A4 takes those two cells out of the first rule,
  // whose single range A1:A10 splits into A1:A2 and A5:A10.
  EXPECT_EQ(result_or_error(engine, "data.validation",
                            {{"range", "A3:A4"},
                             {"type", "list"},
                             {"formula1", "Yes, No"},
                             {"errorStyle", "warning"},
                             {"errorTitle", "Pick one"}}),
            json());
  ASSERT_EQ(data_first_sheet(engine).validations.size(), 2u);
  EXPECT_EQ(data_first_sheet(engine).validations[0].ranges,
            (std::vector<core::RangeRef>{rr("A1:A2"), rr("A5:A10")}));
  // The item list is Yes and No, so "maybe" fails. The style given as "warning" comes back
  // capitalised.
  EXPECT_EQ(result_or_error(engine, "data.validate", {{"cell", "A3"}, {"input", "maybe"}})["style"],
            "Warning");

  // `cell.set` stores values that break a rule, which gives the circle command something to find.
  // A1 holds 7 and passes; A2 computes to 21 and A6 holds 70, both above 10. A3 holds "no" and
  // matches the item " No" once case and the space after the comma are ignored; A4 matches no
  // item.
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "7"}});
  run_ok(engine, "cell.set", {{"cell", "A2"}, {"input", "=A1*3"}});
  run_ok(engine, "cell.set", {{"cell", "A3"}, {"input", "no"}});
  run_ok(engine, "cell.set", {{"cell", "A4"}, {"input", "perhaps"}});
  run_ok(engine, "cell.set", {{"cell", "A6"}, {"input", "70"}});
  const size_t undo_steps = engine.documents[0].undo.size();
  // The order follows the rules and not the rows: A2 and A6 belong to the first rule, A4 to the
  // second. The empty cells A5 and A7 to A10 are not reported.
  EXPECT_EQ(result_or_error(engine, "data.circleInvalid", json::object()),
            (json{{"invalid", {"A2", "A6", "A4"}}}));
  // Finding invalid cells is a query, so it must not add an undo step.
  EXPECT_EQ(engine.documents[0].undo.size(), undo_steps);

  // `clear` wins over the `type` given in the same call: both rules go and no new one is set.
  EXPECT_EQ(
      result_or_error(engine, "data.validation", {{"range", "A1:A10"}, {"clear", true}, {"type", "whole"}}),
      json());
  EXPECT_TRUE(data_first_sheet(engine).validations.empty());
}

// A list set by the command means the same list after a save and a reopen:
// typed items stay items (a quote in one included), a range stays a range.
TEST(DataValidationCommands, ListsMeanTheSameAfterSaveAndReopen) {
  testsupport::TempDir dir("validation-lists");
  const std::string path = (dir.path() / "lists.xlsx").string();
  engine::Engine engine = engine_with(model::new_workbook_model());
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "North"}});
  run_ok(engine, "cell.set", {{"cell", "A2"}, {"input", "South"}});
  // Without a leading equals sign the text is a list of typed items; with one, as for C4 below, it
  // is a reference whose cells supply the items.
  run_ok(engine, "data.validation", {{"range", "C1"}, {"type", "list"}, {"formula1", "Red,Green,Blue"}});
  run_ok(engine, "data.validation", {{"range", "C2"}, {"type", "list"}, {"formula1", "Yes!,No!"}});
  // The text passed is 6" wide,"quoted" with the quotes as part of the items. They do not enclose
  // an item, so they must come back unchanged from the file, where quotes also have a meaning in
  // formulas.
  run_ok(engine, "data.validation",
         {{"range", "C3"}, {"type", "list"}, {"formula1", "6\" wide,\"quoted\""}});
  run_ok(engine, "data.validation", {{"range", "C4"}, {"type", "list"}, {"formula1", "=$A$1:$A$2"}});
  run_ok(engine, "file.save", {{"path", path}});

  // A second engine knows only what the file holds, so a rule that was lost or changed in saving
  // cannot be hidden by the first engine's memory.
  engine::Engine reopened = engine::engine_new();
  run_ok(reopened, "file.open", {{"path", path}});
  const model::Workbook& wb = *reopened.documents[0].workbook;
  // Each refused input is a near miss: "=Red" has an extra sign, "No" lacks the exclamation mark
  // and "6 wide" lacks the quote. The accepted "no!" shows that case does not matter. C4 takes its
  // items from A1:A2, so "South" passes and "West" does not.
  struct Case {
    const char* cell;
    std::vector<std::string> items;
    const char* accepted;
    const char* refused;
  } cases[] = {
      {"C1", {"Red", "Green", "Blue"}, "Red", "=Red"},
      {"C2", {"Yes!", "No!"}, "no!", "No"},
      {"C3", {"6\" wide", "\"quoted\""}, "6\" wide", "6 wide"},
      {"C4", {"North", "South"}, "South", "West"},
  };
  for (const Case& c : cases) {
    const core::CellRef at = *core::parse_cell_ref(c.cell);
    // Row and column are zero-based here, as `parse_cell_ref` returns them. A missing rule ends
    // the test, because the next lines dereference it.
    const model::Validation* rule = datatools::governing_rule(*wb.sheets[0], at.row, at.col);
    ASSERT_NE(rule, nullptr) << c.cell;
    EXPECT_EQ(datatools::validation_list_items(wb, 0, *rule), c.items) << c.cell << " read " << rule->f1;
    EXPECT_EQ(result_or_error(reopened, "data.validate", {{"cell", c.cell}, {"input", c.accepted}}),
              (json{{"ok", true}}))
        << c.cell;
    EXPECT_EQ(result_or_error(reopened, "data.validate", {{"cell", c.cell}, {"input", c.refused}})["ok"], false)
        << c.cell;
  }
}

// The rule covers the whole of column C and draws its items from the whole of column A. Reading
// the list again for each filled cell would mean 2000 readings of 2000 items.
TEST(DataValidationCommands, CircleInvalidReadsTheListOnceForManyCells) {
  model::Workbook wb = model::new_workbook_model();
  for (int r = 1; r <= 2000; ++r) put(wb, 0, "A" + std::to_string(r), text("item" + std::to_string(r)));
  // Rows 500, 1000, 1500 and 2000 get a text that is not in the list. The others get "ITEM7",
  // which matches "item7" only if case is ignored.
  for (int r = 1; r <= 2000; ++r) put(wb, 0, "C" + std::to_string(r), text(r % 500 == 0 ? "nope" : "ITEM7"));
  model::Validation v;
  // Columns count from zero, so 2 to 2 is column C alone.
  v.ranges = {core::range_of_columns(2, 2)};
  v.kind = model::ValidationKind::List;
  v.f1 = "$A:$A";
  v.show_error = true;
  // The rule is put straight into the model before the engine takes the workbook over, so no
  // command is involved in setting it.
  model::make_sheet_mut(wb.sheets[0]).validations = {v};
  engine::Engine engine = engine_with(std::move(wb));
  EXPECT_EQ(result_or_error(engine, "data.circleInvalid", json::object()),
            (json{{"invalid", {"C500", "C1000", "C1500", "C2000"}}}));
}

TEST(DataTextToColumnsCommand, SplitsAndRefusesPastTheEdge) {
  engine::Engine engine = engine_with(model::new_workbook_model());
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "1,2;x"}});
  // The leading apostrophe marks the input as text and is not part of it: the first piece below is
  // "a", not "'a".
  run_ok(engine, "cell.set", {{"cell", "A2"}, {"input", "'a,,b"}});
  run_ok(engine, "cell.set", {{"cell", "B2"}, {"input", "old"}});
  // Without delimiters there is nothing to split by; the command returns null and A1 keeps its
  // text.
  EXPECT_EQ(result_or_error(engine, "data.textToColumns", {{"range", "A1"}}), json());
  EXPECT_EQ(input_text_at(engine, 0, "A1"), "1,2;x");
  // Both delimiters cut, so "1,2;x" gives three pieces. The destination is the top left corner of
  // the output: A1's pieces go to C1:E1 and A2's to C2:E2.
  EXPECT_EQ(result_or_error(engine, "data.textToColumns",
                            {{"range", "A1:A2"}, {"delimiters", {",", ";"}}, {"destination", "C1"}}),
            json());
  EXPECT_EQ(input_text_at(engine, 0, "C1"), "1");
  EXPECT_EQ(input_text_at(engine, 0, "D1"), "2");
  EXPECT_EQ(input_text_at(engine, 0, "E1"), "x");
  EXPECT_EQ(input_text_at(engine, 0, "C2"), "a");
  // Two delimiters in a row are not merged; the gap between them is an empty piece that takes up a
  // column of its own.
  EXPECT_EQ(input_text_at(engine, 0, "D2"), "");
  EXPECT_EQ(input_text_at(engine, 0, "E2"), "b");
  // Without a destination the pieces start in the source cell itself: "a" replaces the text in A2,
  // the empty piece lands in B2 and "b" in C2.
  EXPECT_EQ(result_or_error(engine, "data.textToColumns", {{"range", "A2"}, {"delimiters", {","}}}), json());
  EXPECT_EQ(input_text_at(engine, 0, "B2"), "");  // the empty piece clears the old text

  const auto before = engine.documents[0].workbook;
  // XFD is the last column, so the second piece of A1 has no column to go to.
  EXPECT_EQ(result_or_error(engine, "data.textToColumns",
                            {{"range", "A1:A2"}, {"delimiters", {","}}, {"destination", "XFD1"}}),
            (json{{"error", "Text to columns would write past the edge of the sheet."}}));
  // Row 1048576 is the last one, so A1's pieces would fit but the row for A2 would not. The
  // command is refused as a whole and does not write the part that fits.
  EXPECT_EQ(result_or_error(engine, "data.textToColumns",
                            {{"range", "A1:A2"}, {"delimiters", {","}}, {"destination", "Z1048576"}}),
            (json{{"error", "Text to columns would write past the edge of the sheet."}}));
  EXPECT_EQ(engine.documents[0].workbook, before);
}

TEST(DataRemoveDuplicatesCommand, KeepsFirstRowsAndMovesFormulas) {
  engine::Engine engine = engine_with(model::new_workbook_model());
  // The keys in column A compare without case, so "A" in row 2 and "a" in row 4 repeat row 1. The
  // formula in B5 refers to its own cell, which makes its move to B3 visible in the reference.
  const char* rows[][2] = {{"a", "1"}, {"A", "2"}, {"b", "3"}, {"a", "4"}, {"c", "=B5*2"}};
  for (int i = 0; i < 5; ++i) {
    run_ok(engine, "cell.set", {{"cell", "A" + std::to_string(i + 1)}, {"input", rows[i][0]}});
    run_ok(engine, "cell.set", {{"cell", "B" + std::to_string(i + 1)}, {"input", rows[i][1]}});
  }
  // Lies beside the block, on a row that moves up. It shows that only the cells within the range
  // shift, not whole sheet rows.
  run_ok(engine, "cell.set", {{"cell", "D5"}, {"input", "keep"}});
  // With `header` false the first row counts as data: five rows, two repeats, three left.
  EXPECT_EQ(result_or_error(engine, "data.removeDuplicates",
                            {{"range", "A1:B5"}, {"columns", {"A"}}, {"header", false}}),
            (json{{"removed", 2}, {"remaining", 3}}));
  EXPECT_EQ(input_text_at(engine, 0, "A2"), "b");
  EXPECT_EQ(input_text_at(engine, 0, "B3"), "=B3*2");  // moved with its row
  // The block shrinks from five rows to three, and the cells freed at its lower end are emptied.
  EXPECT_EQ(input_text_at(engine, 0, "A4"), "");
  EXPECT_EQ(input_text_at(engine, 0, "D5"), "keep");  // outside the block
  EXPECT_EQ(engine.documents[0].undo.back().label, "Remove Duplicates");

  // An empty key list makes every row equal: only the first data row stays.
  EXPECT_EQ(result_or_error(engine, "data.removeDuplicates",
                            {{"range", "A1:B3"}, {"columns", json::array()}, {"header", false}}),
            (json{{"removed", 2}, {"remaining", 1}}));
}

TEST(DataSubtotalCommand, OneEditWithTotalsGroupsAndGrandTotal) {
  engine::Engine engine = engine_with(model::new_workbook_model());
  // Groups are runs of equal neighbours: North in rows 2 and 3, South in rows 4 to 6, East in row
  // 7. The amounts entered below run from 10 to 60.
  const char* regions[] = {"North", "North", "South", "South", "South", "East"};
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "Region"}});
  run_ok(engine, "cell.set", {{"cell", "C1"}, {"input", "Sales"}});
  for (int i = 0; i < 6; ++i) {
    run_ok(engine, "cell.set", {{"cell", "A" + std::to_string(i + 2)}, {"input", regions[i]}});
    run_ok(engine, "cell.set", {{"cell", "B" + std::to_string(i + 2)}, {"input", "x"}});
    run_ok(engine, "cell.set",
           {{"cell", "C" + std::to_string(i + 2)}, {"input", std::to_string((i + 1) * 10)}});
  }
  // Stands below and to the right of the range, so it shows both that its own row moves and that
  // its reference is adjusted.
  run_ok(engine, "cell.set", {{"cell", "E9"}, {"input", "=C7"}});
  const auto before = engine.documents[0].workbook;
  const size_t steps = engine.documents[0].undo.size();
  // No `function` is given, and the formulas below show that the default is the sum, function 9 of
  // SUBTOTAL.
  EXPECT_EQ(
      result_or_error(engine, "data.subtotal", {{"range", "A1:C7"}, {"groupBy", "A"}, {"columns", {"C"}}}),
      (json{{"groups", 3}}));
  EXPECT_EQ(input_text_at(engine, 0, "A4"), "North Total");
  EXPECT_EQ(input_text_at(engine, 0, "C4"), "=SUBTOTAL(9,C2:C3)");
  EXPECT_EQ(input_text_at(engine, 0, "A8"), "South Total");
  EXPECT_EQ(input_text_at(engine, 0, "C8"), "=SUBTOTAL(9,C5:C7)");
  EXPECT_EQ(input_text_at(engine, 0, "A10"), "East Total");
  EXPECT_EQ(input_text_at(engine, 0, "C10"), "=SUBTOTAL(9,C9)");
  EXPECT_EQ(input_text_at(engine, 0, "A11"), "Grand Total");
  // The range takes in the group totals in C4, C8 and C10. SUBTOTAL skips cells that hold SUBTOTAL
  // themselves, so the result is 210 and not 420.
  EXPECT_EQ(input_text_at(engine, 0, "C11"), "=SUBTOTAL(9,C2:C10)");
  // Three group totals and the grand total add four rows, which moves E9 to E13. Only two of them
  // go in above the old C7, so the reference becomes C9.
  EXPECT_EQ(input_text_at(engine, 0, "E13"), "=C9");  // references follow the inserted rows
  const model::Sheet& sheet = data_first_sheet(engine);
  // Zero-based row 10 and column 2 is C11, the grand total. The next line reads C8, the South
  // total: 30 + 40 + 50.
  EXPECT_EQ(model::cell(sheet, 10, 2).value(), core::Value::number(210));
  EXPECT_EQ(model::cell(sheet, 7, 2).value(), core::Value::number(120));
  const model::Workbook& wb = *engine.documents[0].workbook;
  // Row index 3, column index 1 is B4: the bold style covers the total row's B cell too, which has
  // no total. A11, the grand total's label, is not bold.
  EXPECT_TRUE(model::style_at(*wb.styles, model::cell_style_index(sheet, 3, 1)).font.bold);
  EXPECT_FALSE(model::style_at(*wb.styles, model::cell_style_index(sheet, 10, 0)).font.bold);
  // These zero-based indexes are the data rows 2, 3, 5, 6, 7 and 9. Total rows stay outside the
  // outline so that they remain visible when a group is collapsed.
  for (uint32_t r : {1u, 2u, 4u, 5u, 6u, 8u}) EXPECT_EQ(sheet.rows->find(r)->outline, 1) << r;
  EXPECT_FALSE(sheet.rows->find(3) && sheet.rows->find(3)->outline);
  // Inserted rows, formulas, styles and outline levels together count as one step. `sheet` and
  // `wb` belong to the workbook before the undo below, so don't read them after it.
  EXPECT_EQ(engine.documents[0].undo.size(), steps + 1);
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(engine.documents[0].workbook, before);

  EXPECT_EQ(result_or_error(engine, "data.subtotal", {{"range", "A1:C1"}}),
            (json{{"error", "Subtotals need a header row and at least one row of data below it."}}));
  EXPECT_EQ(engine.documents[0].workbook, before);
}

}  // namespace

namespace {

// The permissions tried cover inserting rows and formatting rows and cells, the kinds of change a
// subtotal makes. Even with these granted, the command is refused on a protected sheet.
TEST(DataSubtotalCommand, ProtectedSheetIsRefusedWhateverItAllows) {
  for (const char* allowed : {R"({})", R"({"insertRows":true,"formatRows":true,"formatCells":true})"}) {
    SCOPED_TRACE(allowed);
    engine::Engine engine = engine_with(model::new_workbook_model());
    run_ok(engine, "range.setValues",
           json::parse(R"({"range":"A1","values":[["Region","Sales"],["North",1],["North",2],["South",3]]})"));
    run_ok(engine, "review.protectSheet", json::parse(allowed));
    // Taken after the protection is set, since that changes the workbook too.
    const auto before = engine.documents[0].workbook;
    // The range has a header and three data rows, so nothing but the protection stands in the way.
    EXPECT_EQ(result_or_error(engine, "data.subtotal", {{"range", "A1:B4"}, {"columns", {"B"}}}),
              (json{{"error", "The cell or chart you're trying to change is on a protected sheet."}}));
    EXPECT_EQ(engine.documents[0].workbook, before);
  }
}

TEST(FlashFillCommand, LearnsFromExamplesAndFailsWithoutPattern) {
  engine::Engine engine = engine_with(model::new_workbook_model());
  const char* names[] = {"john smith", "ann lee", "bo chan"};
  for (int i = 0; i < 3; ++i)
    run_ok(engine, "cell.set", {{"cell", "A" + std::to_string(i + 1)}, {"input", names[i]}});
  // One example is enough here: the capital initial, a point and a space, then the second word
  // capitalised.
  run_ok(engine, "cell.set", {{"cell", "B1"}, {"input", "J. Smith"}});
  // The range names a single cell, yet B3 is filled as well: the fill goes down along the data in
  // column A.
  EXPECT_EQ(result_or_error(engine, "data.flashFill", {{"range", "B2"}}), (json{{"filled", 2}}));
  EXPECT_EQ(input_text_at(engine, 0, "B2"), "A. Lee");
  EXPECT_EQ(input_text_at(engine, 0, "B3"), "B. Chan");
  EXPECT_EQ(engine.documents[0].undo.back().label, "Flash Fill");

  const std::string no_pattern =
      "We looked at all the data next to your selection and didn't see a pattern for filling in values for "
      "you.";
  const auto before = engine.documents[0].workbook;
  struct Case {
    const char* range;
  } cases[] = {{"A1"}, {"C1"}, {"B2"}};  // column A; no examples in C; nothing left to fill in B
  for (const Case& c : cases)
    EXPECT_EQ(result_or_error(engine, "edit.flashFill", {{"range", c.range}}), (json{{"error", no_pattern}}))
        << c.range;
  // Two examples no single program reproduces.
  run_ok(engine, "cell.set", {{"cell", "D1"}, {"input", "x"}});
  // "x" to "one" and "y" to "two" share no text with their inputs, so a rule that fits the first
  // row gives the wrong result for the second.
  run_ok(engine, "cell.set", {{"cell", "D2"}, {"input", "y"}});
  run_ok(engine, "cell.set", {{"cell", "E1"}, {"input", "one"}});
  run_ok(engine, "cell.set", {{"cell", "E2"}, {"input", "two"}});
  run_ok(engine, "cell.set", {{"cell", "D3"}, {"input", "z"}});
  // A new snapshot, because the cells added since `before` already changed the workbook.
  const auto with_examples = engine.documents[0].workbook;
  EXPECT_EQ(result_or_error(engine, "edit.flashFill", {{"range", "E3"}}), (json{{"error", no_pattern}}));
  EXPECT_EQ(engine.documents[0].workbook, with_examples);
}

}  // namespace

namespace {

// Each changing data command is one undo step that gives back the workbook
// exactly as it was.
TEST(DataCommandsUndo, EachChangeIsOneStepBack) {
  struct Case {
    const char* id;
    json params;
  } cases[] = {
      {"data.sort", {{"range", "A1:C6"}, {"keys", {{{"column", "C"}, {"order", "desc"}}}}}},
      {"data.sortAscending", {{"range", "A1:C6"}, {"column", "A"}}},
      {"data.filter", {{"range", "A1:C6"}}},
      {"data.filterBy", {{"column", "A"}, {"values", {"b"}}}},
      {"data.removeDuplicates", {{"range", "A1:C6"}, {"columns", {"A"}}}},
      {"data.textToColumns", {{"range", "D2:D3"}, {"delimiters", {"-"}}}},
      {"data.validation",
       {{"range", "B2:B6"}, {"type", "whole"}, {"operator", "greater"}, {"formula1", "0"}}},
      {"data.group", {{"rows", "2:4"}}},
      {"data.subtotal", {{"range", "A1:C6"}, {"columns", {"C"}}}},
      {"data.flashFill", {{"range", "E3"}}},
  };
  // A new engine for each command keeps the cases independent of their order and makes the count
  // of undo steps start from the same state.
  for (const Case& c : cases) {
    engine::Engine engine = engine_with(model::new_workbook_model());
    // The table gives each command something to do: repeated keys for sorting, filtering and
    // duplicates, "p-q" and "r-s" to split, and "p" in E2 as the example from which E3 is filled.
    // Splitting D2 also overwrites E2, which the undo has to restore.
    const char* cells[][5] = {{"Key", "Note", "N", "", ""}, {"b", "x", "3", "p-q", "p"},
                              {"a", "y", "1", "r-s", ""},   {"b", "z", "2", "", ""},
                              {"a", "w", "5", "", ""},      {"c", "v", "4", "", ""}};
    for (int r = 0; r < 6; ++r)
      for (int col = 0; col < 5; ++col)
        if (*cells[r][col])
          run_ok(
              engine, "cell.set",
              {{"cell", std::string(1, char('A' + col)) + std::to_string(r + 1)}, {"input", cells[r][col]}});
    const auto before = engine.documents[0].workbook;
    const size_t steps = engine.documents[0].undo.size();
    run_ok(engine, c.id, c.params);
    // Without this check a command that did nothing would pass the undo comparison below.
    EXPECT_NE(engine.documents[0].workbook, before) << c.id;
    EXPECT_EQ(engine.documents[0].undo.size(), steps + 1) << c.id;
    run_ok(engine, "edit.undo", json::object());
    EXPECT_EQ(engine.documents[0].workbook, before) << c.id;
  }
}

TEST(DataCommandsBadInput, RefusedWithoutChange) {
  engine::Engine engine = engine_with(model::new_workbook_model());
  // 32,767 commas make 32,768 pieces, twice the 16,384 columns of a sheet.
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", std::string(32'767, ',')}});
  run_ok(engine, "cell.set", {{"cell", "A2"}, {"input", "\"open,ended"}});
  const auto before = engine.documents[0].workbook;
  EXPECT_EQ(result_or_error(engine, "data.textToColumns", {{"range", "A1"}, {"delimiters", {","}}}),
            (json{{"error", "Text to columns would write past the edge of the sheet."}}));
  EXPECT_EQ(engine.documents[0].workbook, before);
  // An unterminated qualifier keeps the rest of the text in one piece.
  EXPECT_EQ(result_or_error(engine, "data.textToColumns", {{"range", "A2"}, {"delimiters", {","}}}), json());
  // The opening quote is removed as a qualifier, and since it is never closed the comma after it
  // does not cut.
  EXPECT_EQ(input_text_at(engine, 0, "A2"), "open,ended");
  EXPECT_EQ(input_text_at(engine, 0, "B2"), "");
}

}  // namespace
