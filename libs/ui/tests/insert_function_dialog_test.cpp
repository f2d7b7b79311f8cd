/*
 * Tests how the function dialog searches, labels and inserts worksheet functions, in English and
 * in Spanish. A search yields indexes into worksheet_function_choices, the dialog's selection is a
 * position in that filtered result, and the chosen function becomes the text of the cell editor.
 * The filter is compared with a plain ranking computed here from the engine's own list; the frame
 * tests then go the whole way with keys and clicks in a DialogShell.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/function_names.h"
#include "dialog_clicks.h"
#include "dialog_test_support.h"
#include "engine/cmd/formulas/formula_commands.h"
#include "engine/document.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/grid/grid_state.h"
#include "ui/gui_state.h"
#include "ui/panel_views.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

using Json = nlohmann::json;
using FunctionShell = testing::DialogShell;

// Returns a reference into the list. A missing name records a failure and falls back to the first
// entry, because a function that returns a value cannot use the fatal gtest macros.
const FunctionChoice& choice_named(std::string_view english) {
  for (const FunctionChoice& choice : worksheet_function_choices())
    if (choice.english == english) return choice;
  ADD_FAILURE() << "no function " << english;
  return worksheet_function_choices().front();
}

// Changes ASCII letters only; the bytes of accented UTF-8 letters pass through untouched.
std::string lower_of(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

TEST(InsertFunctionDialog, TheFilterKeepsListOrderAndStopsAtThreeHundred) {
  std::vector<Json> listed = engine::list_worksheet_functions();
  // The list must be longer than the limit, or the next check would not show that the result is
  // cut.
  ASSERT_GT(listed.size(), kInsertFunctionRows);
  std::vector<uint32_t> all = filter_functions("", false);
  ASSERT_EQ(all.size(), kInsertFunctionRows);
  // Also shows that the dialog's list and the engine's list run in the same order, which the index
  // comparison further down depends on.
  for (size_t i = 0; i < all.size(); ++i)
    ASSERT_EQ(worksheet_function_choices()[all[i]].english, listed[i]["name"].get<std::string>());

  // Every function whose name or English description holds the text, in any
  // letter case, and no other: first the name itself, then the names that
  // start with the text, those that hold it, and those whose description
  // does, each in list order.
  for (bool spanish : {false, true}) {
    for (std::string_view search : {"look", "LOOK", "date", "suma", "sum", "zzzz"}) {
      // One list for each rank. The else-if chain puts a function into the best rank it reaches,
      // so none appears twice.
      std::vector<uint32_t> exact, starts, holds, described;
      std::string needle = lower_of(std::string(search));
      for (size_t i = 0; i < listed.size(); ++i) {
        std::string name = listed[i]["name"].get<std::string>();
        // With Spanish on, the localized name replaces the English one for matching, while the
        // description stays English.
        if (spanish) name = std::string(core::localize_function_name(true, name));
        name = lower_of(name);
        std::string description = lower_of(listed[i].value("description", ""));
        if (name == needle)
          exact.push_back(uint32_t(i));
        else if (name.starts_with(needle))
          starts.push_back(uint32_t(i));
        else if (name.find(needle) != std::string::npos)
          holds.push_back(uint32_t(i));
        else if (description.find(needle) != std::string::npos)
          described.push_back(uint32_t(i));
      }
      std::vector<uint32_t> expected;
      for (const auto* group : {&exact, &starts, &holds, &described})
        expected.insert(expected.end(), group->begin(), group->end());
      // Cut only after the groups are joined, so that the weakest matches are the ones dropped.
      if (expected.size() > kInsertFunctionRows) expected.resize(kInsertFunctionRows);
      EXPECT_EQ(filter_functions(search, spanish), expected) << search << " spanish " << spanish;
    }
  }
  // What Enter inserts from the first row: the function named, then the
  // names that start with the text.
  auto first_names = [](std::string_view search, bool spanish, size_t count) {
    std::vector<std::string> names;
    for (uint32_t row : filter_functions(search, spanish)) {
      // Stops before adding, so at most count names come back; fewer matches give a shorter list.
      if (names.size() == count) break;
      names.push_back(worksheet_function_choices()[row].english);
    }
    return names;
  };
  // "sum" equals SUM, which therefore comes first; SUMIF and SUMIFS merely start with it and
  // follow in list order.
  EXPECT_EQ(first_names("sum", false, 3), (std::vector<std::string>{"SUM", "SUMIF", "SUMIFS"}));
  EXPECT_EQ(first_names("Vlookup", false, 1), std::vector<std::string>{"VLOOKUP"});
  EXPECT_EQ(first_names("suma", true, 1), std::vector<std::string>{"SUM"});
  std::vector<uint32_t> look = filter_functions("look", false);
  auto has = [&](const std::vector<uint32_t>& rows, std::string_view name) {
    for (uint32_t row : rows)
      if (worksheet_function_choices()[row].english == name) return true;
    return false;
  };
  EXPECT_TRUE(has(look, "VLOOKUP"));
  EXPECT_TRUE(has(look, "XLOOKUP"));
  EXPECT_FALSE(has(look, "SUM"));
  EXPECT_TRUE(has(filter_functions("suma", true), "SUM"));
  EXPECT_FALSE(has(filter_functions("suma", false), "SUM") && !has(filter_functions("sum", false), "SUM"));
}

TEST(InsertFunctionDialog, RowLabelsPadTheNameToEighteenCharacters) {
  const FunctionChoice& sum = choice_named("SUM");
  // The name is padded to 18 characters and one space follows: SUM gets 15 + 1 spaces, SUMA 14 +
  // 1. A longer name is not cut and keeps just the one space.
  EXPECT_EQ(function_row_label(sum, false), "SUM                " + sum.category);
  EXPECT_EQ(function_row_label(sum, true), "SUMA               " + sum.category);
  FunctionChoice long_name;
  long_name.english = "A_VERY_LONG_FUNCTION_NAME";
  long_name.category = "Text";
  EXPECT_EQ(function_row_label(long_name, false), "A_VERY_LONG_FUNCTION_NAME Text");
  FunctionChoice accented;
  // Padding goes by characters, not bytes: 13 to reach 18 plus the separator makes 14 spaces.
  // Counting bytes would leave the column one short.
  accented.english = "\xC3\x89XITO";  // five characters, six bytes
  EXPECT_EQ(function_row_label(accented, false), "\xC3\x89XITO              ");
}

TEST(InsertFunctionDialog, InsertedTextFollowsLanguageNamesAndTheOpenFormula) {
  FunctionShell shell;
  GuiState& state = shell.state;
  const FunctionChoice& sum = choice_named("SUM");
  // With no cell being edited, the text starts a new formula with its own equals sign.
  EXPECT_EQ(inserted_function_text(dialog_view(state), sum, false), "=SUM(");
  EXPECT_EQ(inserted_function_text(dialog_view(state), sum, true), "=SUMA(");

  state.grid.edit.emplace();
  // An open entry that is a formula is continued, so the call is appended without a second equals
  // sign.
  state.grid.edit->text = "=A1+";
  EXPECT_EQ(inserted_function_text(dialog_view(state), sum, false), "=A1+SUM(");
  state.grid.edit->text = "plain text";
  EXPECT_EQ(inserted_function_text(dialog_view(state), sum, false), "=SUM(") << "a text entry is replaced";
  state.grid.edit.reset();

  // A defined name spelled like the Spanish name keeps the English call.
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "formulas.defineName",
                                          {{"name", "suma"}, {"refersTo", "=Sheet1!$A$1"}}));
  EXPECT_EQ(inserted_function_text(dialog_view(state), sum, true), "=SUM(");
  EXPECT_EQ(inserted_function_text(dialog_view(state), choice_named("AVERAGE"), true), "=PROMEDIO(");
}

tk::Event function_key(tk::Key k) { return tk::KeyEvent{k, std::nullopt, true, false, {}}; }

// Gives the position within the filtered rows, which is what the dialog's selection counts, not
// the index in the full list. UINT32_MAX means the function is not among them.
uint32_t row_of(std::string_view search, std::string_view english, bool spanish = false) {
  std::vector<uint32_t> rows = filter_functions(search, spanish);
  for (size_t i = 0; i < rows.size(); ++i)
    if (worksheet_function_choices()[rows[i]].english == english) return uint32_t(i);
  return UINT32_MAX;
}

TEST(InsertFunctionDialogFrames, OkStartsTheEditorAndCancelTouchesNothing) {
  // Runs at two pixel densities, each with a new shell, so no editor is left open from the first
  // round.
  for (float ppp : {1.0f, 2.0f}) {
    FunctionShell shell;
    open_dialog(shell.state, "insertFunction", Json::object());
    ASSERT_TRUE(shell.state.dialog);
    EXPECT_FALSE(shell.state.message_box) << "the body is built";
    shell.state.dialog->search = "sum";
    // The row is worked out for the same search text, since the selection has meaning only
    // together with the filter.
    shell.state.dialog->selected = row_of("sum", "SUM");
    EXPECT_FALSE(shell.frame({}, ppp).meshes.empty());
    shell.frame({function_key(tk::Key::Enter)}, ppp);
    EXPECT_FALSE(shell.state.dialog);
    ASSERT_TRUE(shell.state.grid.edit);
    EXPECT_EQ(shell.state.grid.edit->text, "=SUM(");
  }
  FunctionShell shell;
  open_dialog(shell.state, "insertFunction", Json::object());
  shell.frame();
  shell.frame({function_key(tk::Key::Escape)});
  EXPECT_FALSE(shell.state.dialog);
  EXPECT_FALSE(shell.state.grid.edit);

  // A selection past the filtered list inserts nothing.
  open_dialog(shell.state, "insertFunction", Json::object());
  // Nothing matches "zzzz", so even row 0 lies past the end. Enter still closes the dialog but
  // opens no editor.
  shell.state.dialog->search = "zzzz";
  shell.state.dialog->selected = 0;
  shell.frame({function_key(tk::Key::Enter)});
  EXPECT_FALSE(shell.state.dialog);
  EXPECT_FALSE(shell.state.grid.edit);
}

TEST(InsertFunctionDialogFrames, TypingFiltersAndADoubleClickInserts) {
  FunctionShell shell;
  // The interface language alone switches both the search and the inserted name to Spanish.
  shell.state.ui.language = desktop::Language::es;
  open_dialog(shell.state, "insertFunction", Json::object());
  // Frames run before any typing, and no click is made: the search box must have taken the focus
  // by itself.
  for (int i = 0; i < 3; ++i) shell.frame();
  shell.frame({tk::TextEvent{"suma"}});
  EXPECT_EQ(shell.state.dialog->search, "suma") << "the search box has the keys";
  // Draws the narrowed list before its rows are measured; rectangles from before the typing would
  // belong to other functions.
  shell.frame();
  shell.frame();
  // The close button, the search box, the list's scroll bar, then the rows.
  std::vector<tk::Rect> targets = testing::dialog_click_targets(shell);
  uint32_t row = row_of("suma", "SUM", true);
  ASSERT_LT(3 + row, targets.size());
  // Three targets come before the rows. SUMA matches "suma" exactly and so is row 0, which makes
  // it target 3.
  testing::click_at(shell, targets[3 + row].center(), 2);
  EXPECT_FALSE(shell.state.dialog);
  ASSERT_TRUE(shell.state.grid.edit);
  EXPECT_EQ(shell.state.grid.edit->text, "=SUMA(");
}

}  // namespace
}  // namespace ui
