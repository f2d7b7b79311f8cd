/*
 * Runs the sheet commands by id against small workbooks built in memory and checks what they do to
 * sheet order, names, formulas, values, the active sheet and undo. A test builds a workbook, opens
 * it in an engine, sends a command with JSON parameters and reads the first document back. Tables
 * of cases open a new engine for each row, so rows do not affect each other. Sheets and name
 * scopes are indices from 0, which is why many checks follow how those indices shift. Where
 * formulas are involved, a closing check compares the stored values with a full recalculation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/cmd/sheet/sheet_commands.h"
#include "engine/cmd/sheet/sheet_transactions.h"
#include "engine_test_support.h"
#include "model/chart.h"
#include "model/table.h"
#include "sheet_fixture.h"
#include "testsupport/testing/thread_cpu_time.h"

namespace engine {
namespace {

using namespace sheetfix;
using Names = std::vector<std::string>;

using testing_support::error_or_empty;

// Lists the scopes in the order the names are stored, so one comparison covers both. An entry is
// empty when the name is not tied to a sheet.
std::vector<std::optional<size_t>> scopes(const Engine& engine) {
  std::vector<std::optional<size_t>> out;
  for (const model::DefinedName& n : *sheetfix::book(engine).names) out.push_back(n.scope);
  return out;
}

// ---- Insert -------------------------------------------------------------------

TEST(InsertSheet, PositionNameAndScopes) {
  struct Case {
    const char* what;
    json params;
    size_t active;
    size_t index;
    const char* name;
  };
  // Without `before` the new sheet goes right after the active one. A `before` beyond the end is
  // not an error: 99 in a book of three sheets gives index 3.
  const Case cases[] = {
      {"after the active sheet", json::object(), 0, 1, "Sheet1"},
      {"after the last, active sheet", json::object(), 2, 3, "Sheet1"},
      {"before 0", {{"before", 0}}, 1, 0, "Sheet1"},
      {"before past the end appends", {{"before", 99}}, 0, 3, "Sheet1"},
      {"a name is stored as given", {{"name", " Data "}}, 0, 1, " Data "},
  };
  for (const Case& c : cases) {
    model::Workbook wb = sheets_named({"A", "B", "C"});
    wb.active_sheet = c.active;
    // One name is scoped to the first sheet and one to the last, so an insertion can shift both,
    // only the second or neither.
    wb.names.mut() = {{"x", size_t{0}, "1", "", false}, {"y", size_t{2}, "2", "", false}};
    Engine engine = open(std::move(wb));
    CommandResult r = run(engine, "home.insertSheet", c.params);
    ASSERT_TRUE(r) << c.what << ": " << error_or_empty(r);
    EXPECT_EQ(r.value(), (json{{"index", c.index}, {"name", c.name}})) << c.what;
    EXPECT_EQ(sheet_names(engine)[c.index], c.name) << c.what;
    // The new sheet becomes the active one and starts with A1 selected.
    EXPECT_EQ(sheetfix::book(engine).active_sheet, c.index) << c.what;
    EXPECT_EQ(engine.documents[0].selection, selection_at({0, 0})) << c.what;
    // A scope is a sheet index, so a sheet inserted at or before it pushes it up by one. Inserting
    // at 1 leaves x on 0 and moves y from 2 to 3; inserting at 3 moves neither.
    const std::vector<std::optional<size_t>> expected = {c.index <= 0 ? 1 : 0, c.index <= 2 ? 3 : 2};
    EXPECT_EQ(scopes(engine), expected) << c.what;
  }
}

// A command that inserts a sheet and shows it leaves the sheet it came from
// as activating another sheet would: coming back finds its selection.
TEST(InsertSheet, TheSheetLeftKeepsItsSelection) {
  struct Case {
    const char* id;
    json params;
  };
  // The pivot table case gives no destination and so creates a sheet of its own, which makes it
  // follow the same rule as the plain insert.
  const Case cases[] = {
      {"home.insertSheet", json::object()},
      {"home.insertSheet", {{"before", 0}}},
      {"insert.pivotTable", {{"source", "A!A1:B3"}, {"rows", {"Item"}}, {"values", {"Qty"}}}},
  };
  for (const Case& c : cases) {
    Engine engine = open(sheets_named({"A", "B"}));
    // The pivot table finds its fields by the headings Item and Qty, so the source range needs
    // them and some rows below. The other cases get the same cells to keep the starting point
    // equal.
    ASSERT_TRUE(run(engine, "cell.set", {{"cell", "A1"}, {"input", "Item"}}));
    ASSERT_TRUE(run(engine, "cell.set", {{"cell", "B1"}, {"input", "Qty"}}));
    ASSERT_TRUE(run(engine, "cell.set", {{"cell", "A2"}, {"input", "x"}}));
    ASSERT_TRUE(run(engine, "cell.set", {{"cell", "B2"}, {"input", "2"}}));
    ASSERT_TRUE(run(engine, "cell.set", {{"cell", "A3"}, {"input", "y"}}));
    ASSERT_TRUE(run(engine, "cell.set", {{"cell", "B3"}, {"input", "3"}}));
    ASSERT_TRUE(run(engine, "selection.set", {{"range", "B2:B3"}}));
    // This has to be a copy, because the document's own selection changes with the active sheet.
    const Selection left = engine.documents[0].selection;
    CommandResult r = run(engine, c.id, c.params);
    ASSERT_TRUE(r) << c.id << ": " << error_or_empty(r);
    // If the command had stayed on A, activating A again would prove nothing about the saved
    // selection.
    ASSERT_NE(sheet_names(engine)[sheetfix::book(engine).active_sheet], "A") << c.id;
    ASSERT_TRUE(run(engine, "sheet.activate", {{"sheet", "A"}}));
    EXPECT_EQ(engine.documents[0].selection, left) << c.id << " " << c.params;
    // B was never shown, so it must open at A1 and not inherit the selection of the sheet before
    // it.
    ASSERT_TRUE(run(engine, "sheet.activate", {{"sheet", "B"}}));
    EXPECT_EQ(engine.documents[0].selection, selection_at({0, 0})) << c.id << " " << c.params;
  }
}

TEST(InsertSheet, FirstFreeDefaultName) {
  // The number comes from the first gap, here 2, and not from the highest number in use. The
  // position comes from the active sheet, which is why the new sheet also lands between the other
  // two.
  Engine engine = open(sheets_named({"Sheet1", "Sheet3"}));
  CommandResult r = run(engine, "home.insertSheet");
  ASSERT_TRUE(r);
  EXPECT_EQ(r.value(), (json{{"index", 1}, {"name", "Sheet2"}}));
  EXPECT_EQ(sheet_names(engine), (Names{"Sheet1", "Sheet2", "Sheet3"}));
}

TEST(InsertSheet, DefaultNamesSkipTakenNumbersInAnyCase) {
  // Only "Sheet" and the digits of a number count as taken; names that
  // merely look alike leave their number free.
  struct Case {
    Names names;
    const char* expected;
  };
  // "Sheet01" is a different name from "Sheet1", so it does not take the number 1. The twenty
  // nines do not fit in 64 bits, and the search must pass over them without overflowing. The last
  // case lists its names out of order to show that the gap is found regardless.
  const Case cases[] = {
      {{"sheet1", "SHEET2"}, "Sheet3"},
      {{"Sheet01", "Sheet1x", "Sheet 1"}, "Sheet1"},
      {{"Sheet1", "Sheet2", "Sheet99999999999999999999"}, "Sheet3"},
      {{"Sheet2", "Sheet1", "Sheet4"}, "Sheet3"},
  };
  for (const Case& c : cases) {
    Engine engine = open(sheets_named(c.names));
    CommandResult r = run(engine, "home.insertSheet");
    ASSERT_TRUE(r) << c.expected;
    EXPECT_EQ(r.value()["name"], c.expected);
  }
}

// Thread CPU time of inserting `count` sheets into a book of `start` sheets
// named Sheet1 to Sheet{start}, the best of three runs.
double insert_seconds(size_t start, size_t count) {
  Names names;
  for (size_t i = 1; i <= start; ++i) names.push_back("Sheet" + std::to_string(i));
  // Starts far above any real timing so that the first run replaces it.
  double best = 1e9;
  for (int run_number = 0; run_number < 3; ++run_number) {
    Engine engine = open(sheets_named(names));
    // The clock starts after the workbook has been built and opened, so only the inserts are
    // measured. Taking the lowest of the runs drops those slowed by other work on the machine.
    const double before = testsupport::thread_cpu_seconds();
    for (size_t i = 0; i < count; ++i) EXPECT_TRUE(run(engine, "home.insertSheet"));
    best = std::min(best, testsupport::thread_cpu_seconds() - before);
    EXPECT_EQ(sheet_names(engine).size(), start + count);
  }
  return best;
}

TEST(InsertSheet, EachInsertCostsInProportionToTheSheetCount) {
  // Sixteen times the sheets may cost sixteen times as much per insert; a
  // cost that grows with the square of the count would be 256 times.
  const double small = insert_seconds(250, 100);
  // 4000 sheets are sixteen times 250, and the number of inserts stays the same, so the ratio of
  // the two times shows how the cost of one insert grows.
  const double large = insert_seconds(4000, 100);
  // The factor 64 lies between the 16 of linear growth and the 256 of quadratic growth, with a
  // fourfold margin on either side. The floor of 1e-4 seconds keeps a very small first timing from
  // making the limit impossibly tight.
  EXPECT_LT(large, 64 * std::max(small, 1e-4)) << small << " s against " << large << " s";
}

TEST(InsertSheet, FormulasNamingTheNewSheetResolve) {
  model::Workbook wb = sheets_named({"A"});
  // No sheet is called Later when the workbook opens, so this formula starts out as a reference
  // error.
  put(wb, 0, "A1", formula_cell("=Later!A1+1"));
  put(wb, 0, "A2", formula_cell("=ISREF(Later!A1)"));
  Engine engine = open(std::move(wb));
  EXPECT_EQ(sheetfix::value_at(engine, 0, "A1"), core::Value::error(core::CellError::Ref));
  // The name differs in case from the one in the formulas and must still match. No cell is edited
  // here, so the insert itself has to trigger the recalculation of formulas that name the sheet.
  // The empty A1 counts as 0, which makes the result 1.
  ASSERT_TRUE(run(engine, "home.insertSheet", {{"name", "later"}}));
  EXPECT_EQ(sheetfix::value_at(engine, 0, "A1"), core::Value::number(1));
  EXPECT_EQ(sheetfix::value_at(engine, 0, "A2"), core::Value::boolean(true));
  expect_fully_recalculated(engine);
}

// ---- Names refused ---------------------------------------------------------------

TEST(SheetNames, InvalidNamesAreRefusedByInsertAndRename) {
  struct Case {
    std::string name;
    const char* message;
  };
  // Insert and rename must give the same message for the same name. 32 characters is one more than
  // allowed, and "history" and "other" show that reserved and taken names are compared without
  // regard to case.
  const Case cases[] = {
      {"", "A sheet name can't be blank."},
      {std::string(32, 'x'), "A sheet name can't be longer than 31 characters."},
      {"Q1/Q2", "A sheet name can't contain any of these characters: : \\ / ? * [ ]"},
      {"a[1]", "A sheet name can't contain any of these characters: : \\ / ? * [ ]"},
      {"'quoted", "A sheet name can't begin or end with an apostrophe."},
      {"history", "\"History\" is a reserved name."},
      {"other", "That name is already taken. Try a different one."},
  };
  for (const Case& c : cases) {
    Engine engine = open(referencing_workbook());
    // Kept to show that neither refused command put a changed workbook in the document.
    const WorkbookPtr before = engine.documents[0].workbook;
    EXPECT_EQ(error_or_empty(run(engine, "home.insertSheet", {{"name", c.name}})), c.message) << c.name;
    EXPECT_EQ(error_or_empty(run(engine, "sheet.rename", {{"sheet", "Data"}, {"name", c.name}})), c.message)
        << c.name;
    EXPECT_EQ(engine.documents[0].workbook, before) << c.name;
  }
}

TEST(SheetNames, RenameTrimsAndAllowsACaseChange) {
  Engine engine = open(referencing_workbook());
  // The trailing character is a no-break space, which is trimmed like the ordinary ones. What
  // remains differs from the current name only in case, so the check for taken names must not
  // count the sheet being renamed.
  ASSERT_TRUE(run(engine, "sheet.rename", {{"sheet", "Data"}, {"name", "  DATA\u00a0"}}));
  EXPECT_EQ(sheet_names(engine)[0], "DATA");
  // Formulas take over the new spelling even though the old one would still resolve.
  EXPECT_EQ(formula_at(engine, 1, "A2"), "SUM(DATA!A1:A2)");
  EXPECT_EQ(error_or_empty(run(engine, "sheet.rename", {{"sheet", "Data"}})),
            "invalid parameters for `sheet.rename`: missing `name`");
}

// ---- Rename -------------------------------------------------------------------

TEST(RenameSheet, QuotesNamesThatNeedIt) {
  struct Case {
    const char* name;
    const char* a1;
    const char* total;
  };
  // A space, an apostrophe or a name made of digits needs quotes in a formula, and an apostrophe
  // inside the quotes is doubled, so It's becomes 'It''s'.
  const Case cases[] = {
      {"Sales", "Sales!A1+1", "Sales!$A$1"},
      {"My Sheet", "'My Sheet'!A1+1", "'My Sheet'!$A$1"},
      {"It's", "'It''s'!A1+1", "'It''s'!$A$1"},
      {"2024", "'2024'!A1+1", "'2024'!$A$1"},
  };
  for (const Case& c : cases) {
    Engine engine = open(referencing_workbook());
    ASSERT_TRUE(run(engine, "sheet.rename", {{"sheet", 0}, {"name", c.name}})) << c.name;
    EXPECT_EQ(formula_at(engine, 1, "A1"), c.a1);
    EXPECT_EQ((*sheetfix::book(engine).names)[0].formula, c.total);
    // The sum is Data!A1, which holds 10, plus 1. It must not change, since a rename alters only
    // how the reference is written.
    EXPECT_EQ(sheetfix::value_at(engine, 1, "A1"), core::Value::number(11)) << c.name;
    expect_fully_recalculated(engine);
  }
}

// ---- Delete -------------------------------------------------------------------

TEST(DeleteSheet, ReferencesBecomeRefErrorsAndScopedNamesFollow) {
  Engine engine = open(referencing_workbook());
  ASSERT_TRUE(run(engine, "home.deleteSheet", {{"sheet", "Data"}}));
  EXPECT_EQ(sheet_names(engine), (Names{"Calc", "Other"}));
  // With Data gone, Calc moves down to index 0, so its formulas are read from there. A direct
  // reference to the deleted sheet cannot be repaired and turns into an error.
  EXPECT_EQ(formula_at(engine, 0, "A1"), "#REF!+1");
  EXPECT_EQ(sheetfix::value_at(engine, 0, "A1"), core::Value::error(core::CellError::Ref));
  // A range of sheets survives the loss of one end: it started at Data and now starts at the next
  // sheet inside it.
  EXPECT_EQ(formula_at(engine, 0, "A3"), "SUM(Calc:Other!A1)");
  const auto& names = *sheetfix::book(engine).names;
  ASSERT_EQ(names.size(), 2u) << "the name scoped to Data goes";
  EXPECT_EQ(names[0].formula, "#REF!");
  EXPECT_EQ(names[1].name, "Third");
  // Its sheet, Other, moved from index 2 to 1, and the scope has to follow or the name would point
  // past the last sheet.
  EXPECT_EQ(names[1].scope, size_t{1});
  EXPECT_EQ(sheetfix::value_at(engine, 0, "A4"), core::Value::number(10));
  expect_fully_recalculated(engine);
}

TEST(DeleteSheet, ThreeDimensionalRangesShrink) {
  struct Case {
    const char* deleted;
    const char* formula;
    const char* expected;
  };
  // When an end of the range is deleted, that end moves to its neighbour inside the range, also
  // when the ends are written in reverse order. Deleting a sheet in the middle leaves the text
  // alone. Jan:Feb without Jan shrinks to plain Feb, and Feb:Feb without Feb has nothing left and
  // becomes an error. A range whose other end names no existing sheet is not rewritten.
  const Case cases[] = {
      {"Jan", "SUM(Jan:Mar!A1)", "SUM(Feb:Mar!A1)"},   {"Mar", "SUM(Jan:Mar!A1)", "SUM(Jan:Feb!A1)"},
      {"Mar", "SUM(Mar:Jan!A1)", "SUM(Feb:Jan!A1)"},   {"Feb", "SUM(Jan:Mar!A1)", "SUM(Jan:Mar!A1)"},
      {"Jan", "SUM(Jan:Feb!A1)", "SUM(Feb!A1)"},       {"Feb", "SUM(Feb:Feb!A1)", "SUM(#REF!)"},
      {"Jan", "SUM(Jan:Gone!A1)", "SUM(Jan:Gone!A1)"},
  };
  for (const Case& c : cases) {
    model::Workbook wb = sheets_named({"Home", "Jan", "Feb", "Mar"});
    // The three sheets hold 1, 2 and 3, so the recalculation check has different values to add up.
    for (size_t s = 1; s < 4; ++s) put(wb, s, "A1", number(double(s)));
    put(wb, 0, "B1", formula_cell(std::string("=") + c.formula));
    Engine engine = open(std::move(wb));
    ASSERT_TRUE(run(engine, "home.deleteSheet", {{"sheet", c.deleted}}));
    EXPECT_EQ(formula_at(engine, 0, "B1"), c.expected) << c.deleted << " from " << c.formula;
    expect_fully_recalculated(engine);
  }
}

TEST(DeleteSheet, ActiveSheetAfterwards) {
  struct Case {
    size_t active;
    size_t deleted;
    size_t expected;
  };
  const Case cases[] = {
      {3, 3, 2},  // the active last sheet: the new last one
      {1, 1, 1},  // the active middle sheet: its right neighbour
      {2, 0, 1},  // a sheet before the active one: the same sheet stays active
      {0, 2, 0},
  };
  for (const Case& c : cases) {
    model::Workbook wb = sheets_named({"A", "B", "C", "D"});
    wb.active_sheet = c.active;
    Engine engine = open(std::move(wb));
    // Read before the deletion, because afterwards the same index may belong to another sheet.
    const std::string stays = sheet_names(engine)[c.active];
    ASSERT_TRUE(run(engine, "home.deleteSheet", {{"sheet", c.deleted}}));
    EXPECT_EQ(sheetfix::book(engine).active_sheet, c.expected) << c.active << " " << c.deleted;
    // Only a deletion before the active sheet changes its index, so the name is compared to show
    // that the lower index still means the same sheet.
    if (c.deleted < c.active) {
      EXPECT_EQ(sheet_names(engine)[c.expected], stays);
    }
  }
}

// ---- Visible sheets -------------------------------------------------------------

TEST(VisibleSheets, TheLastVisibleSheetStays) {
  model::Workbook wb = sheets_named({"A", "B", "C"});
  model::make_sheet_mut(wb.sheets[1]).visibility = model::Visibility::Hidden;
  model::make_sheet_mut(wb.sheets[2]).visibility = model::Visibility::VeryHidden;
  Engine engine = open(std::move(wb));
  const WorkbookPtr before = engine.documents[0].workbook;
  // A is the only visible sheet, and both commands then refuse every target. That includes the
  // sheets that are already hidden, whose removal would leave A in place.
  for (const char* id : {"home.deleteSheet", "sheet.hide"}) {
    for (const char* sheet : {"A", "B", "C"}) {
      EXPECT_EQ(error_or_empty(run(engine, id, {{"sheet", sheet}})),
                "A workbook must contain at least one visible worksheet.")
          << id << " " << sheet;
    }
  }
  EXPECT_EQ(engine.documents[0].workbook, before);
}

TEST(VisibleSheets, HideUnhideAndNavigation) {
  model::Workbook wb = sheets_named({"A", "B", "C", "D"});
  wb.active_sheet = 2;
  Engine engine = open(std::move(wb));
  // Without a `sheet` parameter the command hides the active sheet, here C.
  ASSERT_TRUE(run(engine, "sheet.hide"));
  EXPECT_EQ(sheetfix::book(engine).sheets[2]->visibility, model::Visibility::Hidden);
  EXPECT_EQ(sheetfix::book(engine).active_sheet, 0u) << "the first visible sheet, even one before";
  ASSERT_TRUE(run(engine, "sheet.hide", {{"sheet", "D"}}));

  // A: next skips the hidden C and D and stays on B, the last visible one.
  ASSERT_TRUE(run(engine, "sheet.next"));
  EXPECT_EQ(sheetfix::book(engine).active_sheet, 1u);
  ASSERT_TRUE(run(engine, "sheet.next"));
  EXPECT_EQ(sheetfix::book(engine).active_sheet, 1u);
  // The first step goes from B back to A, and the second has nowhere to go: moving past the first
  // sheet does not wrap to the last.
  ASSERT_TRUE(run(engine, "sheet.previous"));
  ASSERT_TRUE(run(engine, "sheet.previous"));
  EXPECT_EQ(sheetfix::book(engine).active_sheet, 0u);

  // A hidden sheet can still be activated by name, in any case. The reply carries the stored
  // spelling and the index. Activating does not unhide it, so D is still listed as hidden below.
  CommandResult activated = run(engine, "sheet.activate", {{"sheet", "d"}});
  ASSERT_TRUE(activated);
  EXPECT_EQ(activated.value(), (json{{"name", "D"}, {"sheet", 3}}));

  // Without a sheet the command changes nothing in the workbook and asks the interface for a
  // dialog instead, passing the hidden sheets in workbook order.
  ASSERT_TRUE(run(engine, "sheet.unhide"));
  ASSERT_EQ(engine.ui_effects.size(), 1u);
  EXPECT_EQ(engine.ui_effects[0].dialog, "unhideSheet");
  EXPECT_EQ(engine.ui_effects[0].params, (json{{"sheets", {"C", "D"}}}));

  // Unhiding a sheet also makes it the active one.
  ASSERT_TRUE(run(engine, "sheet.unhide", {{"sheet", "C"}}));
  EXPECT_EQ(sheetfix::book(engine).sheets[2]->visibility, model::Visibility::Visible);
  EXPECT_EQ(sheetfix::book(engine).active_sheet, 2u);
  ASSERT_TRUE(run(engine, "sheet.unhide", {{"sheet", "D"}}));
  // With every sheet visible there is nothing to offer in a dialog, so the same call that opened
  // one above is now refused.
  EXPECT_EQ(error_or_empty(run(engine, "sheet.unhide")), "No sheets are hidden.");
  // The four entries are the two hides and the two unhides. Stepping, activating and opening the
  // dialog add none.
  EXPECT_EQ(engine.documents[0].undo.size(), 4u) << "navigation leaves no undo entry";
}

// ---- Tab colour -------------------------------------------------------------------

TEST(TabColor, ColoursAndClears) {
  struct Case {
    json color;
    std::optional<model::Color> expected;
  };
  // A tint is stored in thousandths, so -0.25 becomes -250. Whatever is not read as a colour
  // clears the tab, including a plain colour name such as "red", without failing the command.
  const Case cases[] = {
      {"#00FF00", model::Color::from_rgb(0x00FF00)},
      {{{"theme", 4}, {"tint", -0.25}}, model::Color::from_theme(4, -250)},
      {"none", std::nullopt},
      {"AUTOMATIC", std::nullopt},
      {"red", std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    model::Workbook wb = sheets_named({"A"});
    // Starts with a colour set, so that a cleared tab differs from one that was never touched.
    model::make_sheet_mut(wb.sheets[0]).tab_color = model::Color::from_rgb(0x123456);
    wb.protected_structure = true;  // does not lock tab colours
    Engine engine = open(std::move(wb));
    ASSERT_TRUE(run(engine, "sheet.tabColor", {{"color", c.color}})) << c.color;
    EXPECT_EQ(sheetfix::book(engine).sheets[0]->tab_color, c.expected) << c.color;
  }
}

// ---- Move and copy -------------------------------------------------------------------

TEST(MoveSheet, ReordersAndRenumbersScopes) {
  struct Case {
    size_t from;
    uint32_t to;
    Names order;
    std::vector<std::optional<size_t>> scopes;  // of names scoped to A, B, C
  };
  // `to` is the index the sheet has after the move, and 5 in a book of three is brought down to
  // the last index. In the first case A goes from 0 to 2 while B and C each move down by one, so
  // the scopes of a, b and c become 2, 0 and 1.
  const Case cases[] = {
      {0, 5, {"B", "C", "A"}, {2, 0, 1}},
      {2, 0, {"C", "A", "B"}, {1, 2, 0}},
      {1, 1, {"A", "B", "C"}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    model::Workbook wb = sheets_named({"A", "B", "C"});
    put(wb, 0, "A1", number(1));
    put(wb, 1, "A1", number(2));
    put(wb, 2, "A1", number(4));
    put(wb, 0, "B1", formula_cell("=C!A1+B!A1"));
    wb.names.mut() = {
        {"a", size_t{0}, "1", "", false}, {"b", size_t{1}, "2", "", false}, {"c", size_t{2}, "3", "", false}};
    Engine engine = open(std::move(wb));
    ASSERT_TRUE(run(engine, "sheet.move", {{"sheet", c.from}, {"to", c.to}}));
    EXPECT_EQ(sheet_names(engine), c.order) << c.from << "->" << c.to;
    EXPECT_EQ(scopes(engine), c.scopes) << c.from << "->" << c.to;
    const size_t a = *model::sheet_index_by_name(sheetfix::book(engine), "A");
    // The moved sheet becomes active. It is looked up in the expected order at the target index,
    // with the same cap at the last sheet.
    EXPECT_EQ(sheetfix::book(engine).active_sheet,
              *model::sheet_index_by_name(sheetfix::book(engine), c.order[std::min<size_t>(c.to, 2)]));
    // References go by sheet name, so the order does not affect them: the text stays and the value
    // is still 4 + 2 = 6.
    EXPECT_EQ(formula_at(engine, a, "B1"), "C!A1+B!A1");
    EXPECT_EQ(sheetfix::value_at(engine, a, "B1"), core::Value::number(6));
  }
}

TEST(MoveSheet, ThreeDimensionalRangesFollowTheSheetsBetweenTheirEnds) {
  model::Workbook wb = sheets_named({"Sheet1", "Sheet2", "Sheet3", "Sheet4", "Sum"});
  // The cells hold 1, 2, 4 and 8, so every sum tells exactly which sheets were counted. Sheet1 to
  // Sheet3 give 7.
  for (size_t s = 0; s < 4; ++s) put(wb, s, "A1", number(double(1u << s)));
  put(wb, 4, "A1", formula_cell("=SUM(Sheet1:Sheet3!A1)"));
  Engine engine = open(std::move(wb));
  EXPECT_EQ(sheetfix::value_at(engine, 4, "A1"), core::Value::number(7));
  // Sheet4 moved between the ends joins the range; Sheet2 moved out leaves it.
  ASSERT_TRUE(run(engine, "sheet.move", {{"sheet", "Sheet4"}, {"to", 1}}));
  // Sheet4 now stands between the ends and adds its 8 to the 7, although the formula itself was
  // not edited.
  EXPECT_EQ(sheetfix::value_at(engine, 4, "A1"), core::Value::number(15));
  ASSERT_TRUE(run(engine, "sheet.move", {{"sheet", "Sheet2"}, {"to", 4}}));
  EXPECT_EQ(sheet_names(engine), (Names{"Sheet1", "Sheet4", "Sheet3", "Sum", "Sheet2"}));
  // Sheet1, Sheet4 and Sheet3 give 1 + 8 + 4 = 13. The formula is now read at index 3, because
  // moving Sheet2 to the end brought Sum down by one.
  EXPECT_EQ(sheetfix::value_at(engine, 3, "A1"), core::Value::number(13));
  EXPECT_EQ(formula_at(engine, 3, "A1"), "SUM(Sheet1:Sheet3!A1)");
  expect_fully_recalculated(engine);
}

TEST(CopySheet, CopyNames) {
  struct Case {
    Names sheets;
    std::string source;
    std::string expected;
  };
  const std::string long31(31, 'L');
  // These letters take two bytes each in UTF-8, so 31 of them are 62 bytes. They show that names
  // are measured and cut by character, and never in the middle of one.
  const std::string wide31 = [] {
    std::string s;
    for (int i = 0; i < 31; ++i) s += "\u00e9";
    return s;
  }();
  std::string wide27;
  for (int i = 0; i < 27; ++i) wide27 += "\u00e9";
  // Taken names are compared without regard to case. Copying "Sheet1 (2)" adds a new suffix to the
  // whole name instead of counting up to 3. The suffix " (2)" takes four characters, so a name of
  // 31 is cut to 27 to stay within the limit.
  const Case cases[] = {
      {{"Sheet1"}, "Sheet1", "Sheet1 (2)"},
      {{"Sheet1", "Sheet1 (2)"}, "Sheet1", "Sheet1 (3)"},
      {{"Sheet1", "SHEET1 (2)"}, "Sheet1", "Sheet1 (3)"},
      {{"Sheet1", "Sheet1 (2)"}, "Sheet1 (2)", "Sheet1 (2) (2)"},
      {{long31}, long31, std::string(27, 'L') + " (2)"},
      {{wide31}, wide31, wide27 + " (2)"},
  };
  for (const Case& c : cases) {
    const model::Workbook wb = sheets_named(c.sheets);
    EXPECT_EQ(copy_sheet_name(wb, c.source), c.expected) << c.source;
  }
}

TEST(CopySheet, CopiesCellsObjectsAndScopedNames) {
  model::Workbook wb = referencing_workbook();
  // The copy must take over the visibility and the tab colour, so both are set to something other
  // than their defaults.
  model::make_sheet_mut(wb.sheets[0]).visibility = model::Visibility::Hidden;
  model::make_sheet_mut(wb.sheets[0]).tab_color = model::Color::from_rgb(0xFF0000);
  Engine engine = open(std::move(wb));
  // The copy goes in at index 0, before its source, so every original sheet and every name scoped
  // to one moves up by one.
  ASSERT_TRUE(run(engine, "sheet.move", {{"sheet", "Data"}, {"to", 0}, {"copy", true}}));
  EXPECT_EQ(sheet_names(engine), (Names{"Data (2)", "Data", "Calc", "Other"}));
  EXPECT_EQ(sheetfix::book(engine).active_sheet, 0u);
  const model::Sheet& copy = *sheetfix::book(engine).sheets[0];
  EXPECT_EQ(copy.visibility, model::Visibility::Hidden);
  EXPECT_EQ(copy.tab_color, model::Color::from_rgb(0xFF0000));
  EXPECT_EQ(sheetfix::value_at(engine, 0, "A2"), core::Value::number(20));

  const auto& names = *sheetfix::book(engine).names;
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[1].scope, size_t{1}) << "the source's name moved up with its sheet";
  EXPECT_EQ(names[2].scope, size_t{3});
  EXPECT_EQ(names[3].name, "Local");
  EXPECT_EQ(names[3].scope, size_t{0});
  // The copied name points at the cell on the copy, not on the source. Otherwise editing the copy
  // would not change what its own formulas read.
  EXPECT_EQ(names[3].formula, "'Data (2)'!$A$2");
  // Each sheet's formulas read the name scoped to their own sheet.
  EXPECT_EQ(formula_at(engine, 0, "B1"), "Local*2");
  EXPECT_EQ(sheetfix::value_at(engine, 0, "B1"), core::Value::number(40));
  EXPECT_EQ(sheetfix::value_at(engine, 1, "B1"), core::Value::number(40));
  expect_fully_recalculated(engine);
}

TEST(CopySheet, TablesGetUniqueNamesAndIds) {
  Engine engine = open(referencing_workbook());
  {
    // A formula of Calc that reads its own table.
    model::Workbook wb = sheetfix::book(engine);
    put(wb, 1, "G2", number(3));
    put(wb, 1, "G3", number(4));
    put(wb, 1, "J1", formula_cell("=SUM(Sales[Qty])"));
    // The workbook was changed outside any command, so a new document is made from it to take in
    // the added cells and formula.
    engine.documents[0] = document_new(std::move(wb), std::nullopt, "Book1");
  }
  // Copying the same sheet twice makes the second copy find the first suffix already taken, for
  // the sheet name as well as for the table name.
  ASSERT_TRUE(run(engine, "sheet.move", {{"sheet", "Calc"}, {"to", 9}, {"copy", true}}));
  ASSERT_TRUE(run(engine, "sheet.move", {{"sheet", "Calc"}, {"to", 9}, {"copy", true}}));
  EXPECT_EQ(sheet_names(engine), (Names{"Data", "Calc", "Other", "Calc (2)", "Calc (3)"}));
  const model::Workbook& wb = sheetfix::book(engine);
  EXPECT_EQ(wb.sheets[1]->tables[0].name, "Sales");
  EXPECT_EQ(wb.sheets[3]->tables[0].name, "Sales_2");
  EXPECT_EQ(wb.sheets[4]->tables[0].name, "Sales_3");
  // Table names are unique across the workbook, so the copied formula has to switch to the copied
  // table. It would otherwise keep adding up the source's column.
  EXPECT_EQ(formula_at(engine, 3, "J1"), "SUM(Sales_2[Qty])");
  EXPECT_EQ(sheetfix::value_at(engine, 4, "J1"), core::Value::number(7));
  // Tables and charts are gathered in one list because their ids must also differ from each other,
  // not just within one kind.
  std::vector<uint32_t> ids;
  for (const model::SheetSlot& s : wb.sheets) {
    for (const model::Table& t : s->tables) ids.push_back(t.id);
    for (const model::Chart& c : s->charts) ids.push_back(c.id);
  }
  // Sorting brings equal ids next to each other, which is the only place the search below looks
  // for them.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "object ids stay unique";
  // The copy's formulas that name the source sheet still point at it.
  EXPECT_EQ(formula_at(engine, 3, "A1"), "Data!A1+1");
  expect_fully_recalculated(engine);
}

// ---- Refusals ---------------------------------------------------------------------

TEST(SheetCommands, RefusalsLeaveTheWorkbook) {
  struct Case {
    const char* id;
    json params;
    const char* message;
  };
  const char* locked = "The workbook is protected and cannot be changed.";
  const Case cases[] = {
      {"home.insertSheet", json::object(), locked},
      {"home.deleteSheet", json::object(), locked},
      {"sheet.rename", {{"name", "New"}}, locked},
      {"sheet.move", {{"to", 1}}, locked},
      {"sheet.move", {{"to", 1}, {"copy", true}}, locked},
      {"sheet.hide", json::object(), locked},
      {"sheet.unhide", {{"sheet", 0}}, locked},
      {"sheet.move",
       {{"to", -1}},
       "invalid parameters for `sheet.move`: `to` must be a whole number (0 or more)"},
      {"sheet.move", {{"sheet", 7}, {"to", 1}}, "invalid parameters for `sheet`: no such sheet"},
      {"sheet.rename",
       {{"sheet", "Nope"}, {"name", "x"}},
       "invalid parameters for `sheet`: no sheet named `Nope`"},
  };
  for (const Case& c : cases) {
    model::Workbook wb = sheets_named({"A", "B"});
    // Only the cases that expect the protection message open a protected workbook. In the others
    // protection would be reported first and hide the parameter error they are about.
    wb.protected_structure = std::string(c.message) == locked;
    Engine engine = open(std::move(wb));
    const WorkbookPtr before = engine.documents[0].workbook;
    EXPECT_EQ(error_or_empty(run(engine, c.id, c.params)), c.message) << c.id << " " << c.params;
    EXPECT_EQ(engine.documents[0].workbook, before) << c.id;
  }
  // With no document open there is nothing to act on, and the commands must fail cleanly,
  // including one that only navigates.
  Engine empty = engine_new();
  for (const char* id : {"home.insertSheet", "sheet.next", "sheet.tabColor"})
    EXPECT_FALSE(run(empty, id)) << id;
}

// ---- Undo and redo -------------------------------------------------------------

TEST(SheetCommands, EveryChangeUndoesAndRedoes) {
  struct Case {
    const char* id;
    json params;
  };
  const Case cases[] = {
      {"home.insertSheet", {{"name", "New"}, {"before", 1}}},
      {"home.deleteSheet", {{"sheet", "Data"}}},
      {"sheet.rename", {{"sheet", "Data"}, {"name", "My Data"}}},
      {"sheet.move", {{"sheet", "Data"}, {"to", 2}}},
      {"sheet.move", {{"sheet", "Data"}, {"to", 1}, {"copy", true}}},
      {"sheet.tabColor", {{"sheet", "Other"}, {"color", "#1F4E79"}}},
      {"sheet.hide", {{"sheet", "Other"}}},
  };
  for (const Case& c : cases) {
    Engine engine = open(referencing_workbook());
    Document& doc = engine.documents[0];
    // Holding the workbook from before and after the command lets undo and redo be compared with
    // the exact states they should bring back.
    const WorkbookPtr before = doc.workbook;
    ASSERT_TRUE(run(engine, c.id, c.params)) << c.id;
    const WorkbookPtr after = doc.workbook;
    ASSERT_NE(after, before) << c.id;
    // Checked after the command, the undo and the redo, since each of them puts a different
    // workbook in place and the calculated values have to match it.
    expect_fully_recalculated(engine);

    ASSERT_TRUE(run(engine, "edit.undo")) << c.id;
    EXPECT_EQ(doc.workbook, before) << c.id;
    EXPECT_EQ(sheet_names(engine), (Names{"Data", "Calc", "Other"})) << c.id;
    // Deleting or renaming Data rewrites this formula, so undo has to restore the formulas of
    // other sheets too.
    EXPECT_EQ(formula_at(engine, 1, "A1"), "Data!A1+1") << c.id;
    expect_fully_recalculated(engine);

    ASSERT_TRUE(run(engine, "edit.redo")) << c.id;
    EXPECT_EQ(doc.workbook, after) << c.id;
    expect_fully_recalculated(engine);
  }
  // Unhide after a hide, undone.
  Engine engine = open(referencing_workbook());
  ASSERT_TRUE(run(engine, "sheet.hide", {{"sheet", "Other"}}));
  const WorkbookPtr hidden = engine.documents[0].workbook;
  ASSERT_TRUE(run(engine, "sheet.unhide", {{"sheet", "Other"}}));
  ASSERT_TRUE(run(engine, "edit.undo"));
  // Undo takes back only the last step, so Other is hidden again and not as it was at the start.
  EXPECT_EQ(engine.documents[0].workbook, hidden);
}

TEST(SheetCommands, RenameThenDeleteKeepsValuesInStep) {
  Engine engine = open(referencing_workbook());
  ASSERT_TRUE(run(engine, "sheet.rename", {{"sheet", "Other"}, {"name", "Last One"}}));
  // A range of sheets gets one pair of quotes around both names as soon as either of them needs
  // quotes.
  EXPECT_EQ(formula_at(engine, 1, "A3"), "SUM('Data:Last One'!A1)");
  // The three first cells hold 10 in Data, 11 in Calc and 5 in the last sheet.
  EXPECT_EQ(sheetfix::value_at(engine, 1, "A3"), core::Value::number(26));
  // Mid lands between Calc and the last sheet and so falls inside the range. When the end of the
  // range is deleted next, Mid is the neighbour that takes its place.
  ASSERT_TRUE(run(engine, "home.insertSheet", {{"name", "Mid"}, {"before", 2}}));
  ASSERT_TRUE(run(engine, "home.deleteSheet", {{"sheet", "Last One"}}));
  EXPECT_EQ(formula_at(engine, 1, "A3"), "SUM(Data:Mid!A1)");
  // This formula names the deleted sheet alone, so unlike the range it has no neighbour to fall
  // back on.
  EXPECT_EQ(formula_at(engine, 1, "A4"), "#REF!*2");
  expect_fully_recalculated(engine);
}

}  // namespace
}  // namespace engine
