/*
 * Exercises dialogs at three levels: the parameters a dialog hands to its command, the `ui.dialog`
 * methods that drive one without drawing, and whole frames fed with key, text and pointer events.
 * The state-only tests build a GuiState with one blank document and call the functions directly;
 * the frame tests use a DialogShell, whose state holds the open dialog, the message box, the grid
 * and the engine. A confirm turns the dialog's values into parameters, runs the command, then
 * either closes the dialog or leaves it open with a message box. The open dialog and the message
 * box outlive a frame, so loops that reuse one shell clear both before the next dialog. The
 * engine's journal serves as the witness that a command ran or did not.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "core/number_locale.h"
#include "dialog_catalogue_ids.h"
#include "dialog_test_support.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/journal.h"
#include "engine/testing/execute_text.h"
#include "interface_fonts.h"
#include "model/sheet.h"
#include "model/sheet_geometry.h"
#include "model/workbook.h"
#include "sysfonts/system_fonts.h"
#include "toolkit/context.h"
#include "ui/command_routing.h"
#include "ui/dialogs/catalogue.h"
#include "ui/dialogs/control.h"
#include "ui/dialogs/window.h"
#include "ui/frame_passes.h"
#include "ui/grid/grid_state.h"
#include "ui/gui_state.h"
#include "ui/panel_views.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// Creates the blank document right away because the tests index `documents[0]` and `sheets[0]`
// without checking that they exist.
GuiState window_state() {
  GuiState state = new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  return state;
}

// Builds the form directly instead of through `build_dialog`, so the values are exactly those of
// the case with no opening defaults mixed in. The command id is never run: the test using this
// asks for parameters and does not confirm.
Dialog dialog_with(std::string_view id, Json values) {
  Dialog d = new_form_dialog(id, "Title", "x.y", {}, std::move(values));
  return d;
}

// Pins how `dialog_ok_params` turns what a dialog holds into what its command receives. For zoom,
// a text preset supplies `percent` when none is there: "75" gives 75, but a `percent` of 120
// already present wins. Text that is no number, such as "big", falls back to 100, while "1e999",
// too large for a double, ends as null. For series, a blank stop is left out and "12.5" becomes
// the number 12.5.
TEST(DialogWindow, ParameterRewrites) {
  // One row: the dialog id selects the rewrite, `values` is what the dialog holds and `params` is
  // the complete expected result, so an extra or a missing key fails the row.
  struct Case {
    std::string_view id;
    Json values;
    Json params;
  };
  // Column text is split at commas, trimmed and upper-cased, keeping empty parts: "a,,c" gives
  // "A", "" and "C", while blank text adds no `columns`. Delimiters count only when their value is
  // the boolean true, so "yes" yields an empty list. A validation keeps `formula2` for the between
  // operators alone, keeps `dropdown` for lists alone, and sends nothing without a type. A true
  // `removePassword` becomes an empty password, replacing the typed one. "Workbook" scopes are
  // dropped by exact spelling, so lower-case "workbook" stays.
  const Case cases[] = {
      {"zoom", {{"preset", "75"}}, {{"preset", "75"}, {"percent", 75.0}}},
      {"zoom", {{"preset", "75"}, {"percent", 120}}, {{"preset", "75"}, {"percent", 120}}},
      {"zoom", {{"preset", "big"}}, {{"preset", "big"}, {"percent", 100}}},
      {"zoom", {{"preset", "1e999"}}, {{"preset", "1e999"}, {"percent", nullptr}}},
      {"series", {{"stop", ""}, {"step", 1}}, {{"step", 1}}},
      {"series", {{"stop", "   "}}, Json::object()},
      {"series", {{"stop", "12.5"}}, {{"stop", 12.5}}},
      {"series", {{"stop", 12}}, Json::object()},
      {"cfQuick", {{"type", "cellIs"}, {"value", "5"}}, {{"rule", {{"type", "cellIs"}, {"value", "5"}}}}},
      {"removeDuplicates", {{"columnsText", "a,,c"}}, {{"columnsText", "a,,c"}, {"columns", {"A", "", "C"}}}},
      {"removeDuplicates", {{"columnsText", "   "}}, {{"columnsText", "   "}}},
      {"subtotal", {{"columnsText", " c, d "}}, {{"columnsText", " c, d "}, {"columns", {"C", "D"}}}},
      {"defineName", {{"scope", "Workbook"}, {"oldScope", "Workbook"}, {"name", "n"}}, {{"name", "n"}}},
      {"defineName",
       {{"scope", "Sheet1"}, {"oldScope", "workbook"}},
       {{"scope", "Sheet1"}, {"oldScope", "workbook"}}},
      {"textToColumns",
       {{"comma", true}, {"space", true}, {"tab", false}},
       {{"comma", true}, {"space", true}, {"tab", false}, {"delimiters", {",", " "}}}},
      {"textToColumns", {{"comma", "yes"}}, {{"comma", "yes"}, {"delimiters", Json::array()}}},
      {"textToColumns",
       {{"tab", true}, {"semicolon", true}},
       {{"tab", true}, {"semicolon", true}, {"delimiters", {"\t", ";"}}}},
      {"dataValidation",
       {{"type", "list"},
        {"operator", "between"},
        {"formula1", "a,b"},
        {"formula2", "x"},
        {"dropdown", true}},
       {{"type", "list"}, {"formula1", "a,b"}, {"dropdown", true}}},
      {"dataValidation",
       {{"type", "whole"}, {"operator", "greater"}, {"formula1", "1"}, {"formula2", "9"}, {"dropdown", true}},
       {{"type", "whole"}, {"operator", "greater"}, {"formula1", "1"}}},
      {"dataValidation",
       {{"type", "whole"}, {"operator", "notBetween"}, {"formula1", "1"}, {"formula2", "9"}},
       {{"type", "whole"}, {"operator", "notBetween"}, {"formula1", "1"}, {"formula2", "9"}}},
      {"dataValidation", {{"formula1", "1"}, {"operator", "between"}}, Json::object()},
      {"allowEditRanges",
       {{"title", "  "}, {"removePassword", true}, {"range", "A1"}, {"password", "x"}},
       {{"range", "A1"}, {"password", ""}}},
      {"allowEditRanges", {{"removePassword", false}, {"newTitle", ""}}, Json::object()},
      {"rowHeight", {{"height", "abc"}}, {{"height", "abc"}}},
  };
  for (const Case& c : cases) {
    Dialog d = dialog_with(c.id, c.values);
    // Comparing the JSON values treats 75 and 75.0 as equal, so the rows need not match the number
    // type the rewrite produces.
    core::Result<Json> params = dialog_ok_params(d);
    ASSERT_TRUE(params) << c.id << " " << c.values.dump();
    EXPECT_EQ(*params, c.params) << c.id << " " << c.values.dump();
    EXPECT_EQ(d.values, c.values) << "the dialog's own values never change";
  }
  // Tested apart from the table because a refusal yields an error and no parameters. Blank stop
  // text means no stop, but "ten" was meant as one, so it is reported instead of dropped.
  Dialog series = dialog_with("series", {{"stop", "ten"}});
  core::Result<Json> refused = dialog_ok_params(series);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "The stop value must be a number.");
}

// Follows `confirm_dialog` through its four outcomes: the command succeeds, the command fails,
// there is no command, and the parameters are refused before a command is called.
TEST(DialogWindow, ConfirmRunsTheCommandOrStaysOpen) {
  GuiState state = window_state();
  // Success closes and the zoom applies.
  Dialog zoom = *build_dialog(dialog_view(state), "zoom", Json::object());
  set_dialog_field(zoom, "preset", "75");
  // `keep_open` goes in as true and a confirm that finishes clears it. It must be set again before
  // each later call, because a success leaves false behind.
  bool keep_open = true;
  confirm_dialog(state, zoom, keep_open);
  EXPECT_FALSE(keep_open);
  // The number came from the preset text: "75" was turned into a percent of 75 on its way to the
  // command.
  EXPECT_EQ(state.engine.documents[0].workbook->sheets[0]->zoom, 75);
  // Failure keeps the dialog open with its values and shows the error
  // without the command id.
  Dialog height = *build_dialog(dialog_view(state), "rowHeight", Json::object());
  // The form accepts the negative height; the refusal comes from running the command, which is why
  // the dialog must still hold -5 for the user to correct.
  height.values["height"] = -5.0;
  keep_open = true;
  confirm_dialog(state, height, keep_open);
  EXPECT_TRUE(keep_open);
  EXPECT_EQ(height.values["height"], -5.0);
  ASSERT_TRUE(state.message_box);
  // The box is titled for the dialog, so the user sees which form was refused; the text is
  // searched separately for the command id.
  EXPECT_EQ(state.message_box->first, "Row Height");
  EXPECT_EQ(state.message_box->second.find("home.rowHeight"), std::string::npos) << state.message_box->second;
  // No OK command: closes without running anything.
  state.message_box.reset();
  Dialog about = *build_dialog(dialog_view(state), "about", Json::object());
  keep_open = true;
  confirm_dialog(state, about, keep_open);
  EXPECT_FALSE(keep_open);
  // The box from the failed row height was emptied before this confirm, so a box found here could
  // only come from closing About.
  EXPECT_FALSE(state.message_box);
  // A refused series stop keeps the dialog open and runs nothing.
  size_t journal = state.engine.journal.size();
  // The journal length was taken just before, so an unchanged length at the end proves the bad
  // stop was caught before the command was called.
  Dialog series = *build_dialog(dialog_view(state), "series", Json::object());
  series.values["stop"] = "ten";
  keep_open = true;
  confirm_dialog(state, series, keep_open);
  EXPECT_TRUE(keep_open);
  EXPECT_EQ(state.message_box->second, "The stop value must be a number.");
  EXPECT_EQ(state.engine.journal.size(), journal);
}

// `settle_dialog` receives the dialog that was just shown, taken out of `state.dialog`, with a
// flag telling whether it stays open. What it does depends on whether another dialog has filled
// `state.dialog` in the meantime; the first part tests the empty slot, the rest a filled one.
TEST(DialogWindow, ChainOfDialogs) {
  GuiState state = window_state();
  // Nothing new opened: kept open goes back, closed lets the parent return.
  Dialog child = *build_dialog(dialog_view(state), "goToSpecial", Json::object());
  // A child owns its parent through a unique_ptr, so the whole chain travels with the child and
  // has to be moved into `settle_dialog`.
  child.parent = std::make_unique<Dialog>(*build_dialog(dialog_view(state), "zoom", Json::object()));
  // The slot is empty and the child closes, so the zoom dialog it owned moves back into
  // `state.dialog`.
  settle_dialog(state, std::move(child), false);
  ASSERT_TRUE(state.dialog);
  EXPECT_EQ(state.dialog->id, "zoom");
  state.dialog.reset();
  // With the flag true and no newer dialog, the series dialog itself goes back into the slot.
  settle_dialog(state, *build_dialog(dialog_view(state), "series", Json::object()), true);
  EXPECT_EQ(state.dialog->id, "series");

  // A dialog opened meanwhile takes the one that stays open as its parent.
  state.dialog = build_dialog(dialog_view(state), "goToSpecial", Json::object());
  // Go To Special stands in the slot as if Sort had just opened it. Sort stays open, so it is kept
  // as the parent and can return once Go To Special closes.
  settle_dialog(state, *build_dialog(dialog_view(state), "sort", Json::object()), true);
  ASSERT_TRUE(state.dialog->parent);
  EXPECT_EQ(state.dialog->parent->id, "sort");
  // Go To never becomes a parent.
  state.dialog = build_dialog(dialog_view(state), "goToSpecial", Json::object());
  settle_dialog(state, *build_dialog(dialog_view(state), "goTo", Json::object()), true);
  EXPECT_FALSE(state.dialog->parent);
  // A closing dialog hands its parent on to the new one.
  state.dialog = build_dialog(dialog_view(state), "zoom", Json::object());
  // Solver closes while zoom is already in the slot and Sort is Solver's parent. Zoom must inherit
  // Sort; otherwise closing Solver would drop Sort from the chain.
  Dialog solver = *build_dialog(dialog_view(state), "solver", Json::object());
  solver.parent = std::make_unique<Dialog>(*build_dialog(dialog_view(state), "sort", Json::object()));
  settle_dialog(state, std::move(solver), false);
  ASSERT_TRUE(state.dialog->parent);
  EXPECT_EQ(state.dialog->parent->id, "sort");
}

// Checks which letter keys Paste Special takes as shortcuts for its choices. An event it uses is
// removed from the frame's input, and what remains is what the sheet behind would get, so the
// count matters as much as the chosen value.
TEST(DialogWindow, PasteSpecialKeys) {
  struct Case {
    std::vector<tk::Event> events;
    Json values;  // after
    size_t kept;  // events left for the sheet
  };
  // Builds a key event with no physical key, since the cases differ in the logical key, its
  // modifiers and the repeat flag.
  auto key = [](tk::Key k, bool pressed, tk::Modifiers m = {}, bool repeat = false) {
    return tk::Event{tk::KeyEvent{k, std::nullopt, pressed, repeat, m}};
  };
  auto text = [](const char* t) { return tk::Event{tk::TextEvent{t}}; };
  // Ctrl and Alt are told apart because Ctrl+V must pass through untouched, while Alt with a
  // letter still picks a choice.
  tk::Modifiers ctrl;
  ctrl.ctrl = true;
  tk::Modifiers alt;
  alt.alt = true;
  // T swallows its press, its text and its release, leaving 0 events. E switches `transpose` on;
  // the repeated press is swallowed too but does not switch it back, so holding the key gives a
  // steady result. With the right Alt key pressed first, Alt+F is taken as typing a character, and
  // its three events stay. X stands for no choice, so its press and its text both stay.
  const Case cases[] = {
      {{key(tk::Key::T, true), text("t"), key(tk::Key::T, false)}, {{"what", "formats"}}, 0},
      {{key(tk::Key::V, true, {}, false), text("V")}, {{"what", "values"}}, 0},
      {{key(tk::Key::E, true), text("e"), key(tk::Key::E, true, {}, true), text("e"), key(tk::Key::E, false)},
       {{"what", "all"}, {"transpose", true}},
       0},
      {{key(tk::Key::V, true, ctrl)}, {{"what", "all"}}, 1},
      {{key(tk::Key::F, true, alt)}, {{"what", "formulas"}}, 0},
      {{key(tk::Key::AltRight, true), key(tk::Key::F, true, alt), text("f")}, {{"what", "all"}}, 3},
      {{key(tk::Key::X, true), text("x")}, {{"what", "all"}}, 2},
  };
  for (const Case& c : cases) {
    tk::InputState input;
    tk::RawInput raw;
    raw.events = c.events;
    // The events were copied into `raw` because the table is const; the frame then takes `raw`
    // over, and each case begins with a fresh input state.
    input.begin_frame(std::move(raw), 1, {});
    Dialog d =
        new_form_dialog("pasteSpecial", "Paste Special", "edit.pasteSpecial", {}, Json{{"what", "all"}});
    take_paste_special_keys(input, d, false);
    EXPECT_EQ(d.values, c.values);
    EXPECT_EQ(input.events().size(), c.kept);
  }
}

// The lookup is case-sensitive: "about" is 660 wide, while "About" gets the same 380 as zoom.
TEST(DialogWindow, Widths) {
  EXPECT_EQ(dialog_width("about"), 660);
  EXPECT_EQ(dialog_width("commandSearch"), 520);
  EXPECT_EQ(dialog_width("solver"), 460);
  EXPECT_EQ(dialog_width("zoom"), 380);
  EXPECT_EQ(dialog_width("About"), 380);
}

// Walks one state through `ui.dialog`, `ui.dialog.set`, `ui.dialog.confirm` and
// `ui.dialog.cancel`. The order of the calls matters, since each works on the dialog the previous
// one left open.
TEST(DialogControl, FourMethods) {
  GuiState state = window_state();
  // The star removes the outer layer of the return value; what is left is the method's own Result,
  // whose value or error the checks read.
  auto call = [&](std::string_view method, Json params) { return *run_dialog_method(state, method, params); };
  // Cancelling with nothing open succeeds with a null answer, unlike set and confirm, which report
  // that no dialog is open.
  EXPECT_EQ(call("ui.dialog.cancel", Json::object()).value(), Json());
  EXPECT_EQ(call("ui.dialog.set", {{"field", "x"}}).error(), "no dialog is open");
  EXPECT_EQ(call("ui.dialog.confirm", Json::object()).error(), "no dialog is open");
  EXPECT_EQ(call("ui.dialog", {{"name", "zoom"}}).value(), Json({{"dialog", "zoom"}}));
  EXPECT_EQ(call("ui.dialog.set", {{"value", 1}}).error(), "missing `field`");
  // A field name that is not text gets the same error as a missing one.
  EXPECT_EQ(call("ui.dialog.set", {{"field", 3}}).error(), "missing `field`");
  // The answer holds the dialog's values after the change, including the percent of 50 that the
  // preset "50" brought along.
  EXPECT_EQ(call("ui.dialog.set", {{"field", "preset"}, {"value", "50"}}).value(),
            Json({{"percent", 50.0}, {"preset", "50"}}));
  // `tab` is kept beside the values and not among them, so the answer does not change. The number
  // 3 is no tab name and leaves the tab empty, without an error.
  EXPECT_EQ(call("ui.dialog.set", {{"field", "tab"}, {"value", 3}}).value(),
            Json({{"percent", 50.0}, {"preset", "50"}}));
  EXPECT_EQ(state.dialog->tab, "");
  // `search` is likewise routed to the dialog's own member, which the command search reads.
  EXPECT_TRUE(call("ui.dialog.set", {{"field", "search"}, {"value", "abc"}}));
  EXPECT_EQ(state.dialog->search, "abc");
  EXPECT_TRUE(call("ui.dialog.confirm", Json::object()));
  EXPECT_FALSE(state.dialog);
  EXPECT_EQ(state.engine.documents[0].workbook->sheets[0]->zoom, 50);

  // A call without a text name, like one with an unknown name, names no
  // dialog: it closes what was open.
  for (Json wrong : {Json::object(), Json(), Json(3), Json("zoom"), Json::array({"zoom"}),
                     Json{{"name", {{"a", 1}}}}, Json{{"name", "Zoom"}}, Json{{"tab", 2}}}) {
    // Zoom is opened anew for each wrong parameter, so that every one is shown to close a dialog
    // that was really there.
    ASSERT_TRUE(call("ui.dialog", {{"name", "zoom"}}));
    ASSERT_TRUE(state.dialog);
    auto closed = call("ui.dialog", wrong);
    ASSERT_TRUE(closed) << wrong.dump() << ": " << closed.error();
    // Closing this way is a success whose answer names a null dialog, so a caller can tell it
    // apart from a refused call.
    EXPECT_EQ(closed.value(), Json({{"dialog", nullptr}})) << wrong.dump();
    EXPECT_FALSE(state.dialog) << wrong.dump();
  }

  // The dialog's id is not one of its fields: Define Name opens with no name
  // typed, and its opening parameters still fill the rest.
  EXPECT_TRUE(call("ui.dialog", {{"name", "defineName"}, {"comment", "why"}}));
  ASSERT_TRUE(state.dialog);
  EXPECT_FALSE(state.dialog->values.contains("name")) << state.dialog->values.dump();
  EXPECT_EQ(state.dialog->values["comment"], "why");

  // No OK command: stays open with the error.
  EXPECT_TRUE(call("ui.dialog", {{"name", "sort"}}));
  // This method needs a dialog with an OK command. Sort has none, although Enter on the drawn Sort
  // dialog does sort, as SortProposesTheListsOwnColumns shows.
  EXPECT_EQ(call("ui.dialog.confirm", Json::object()).error(),
            "this dialog has no OK command; drive it with its own commands");
  EXPECT_EQ(state.dialog->id, "sort");
  // A refused command keeps the dialog with the typed value.
  EXPECT_TRUE(call("ui.dialog", {{"name", "rowHeight"}}));
  // Setting checks no range: -3 is stored, and the refusal comes at confirm.
  EXPECT_TRUE(call("ui.dialog.set", {{"field", "height"}, {"value", -3}}));
  core::Result<Json> refused = call("ui.dialog.confirm", Json::object());
  ASSERT_FALSE(refused);
  ASSERT_TRUE(state.dialog);
  EXPECT_EQ(state.dialog->values["height"], -3);
}

// Confirming through the method must apply the same rewrites as OK. Column A repeats one word
// while column B holds 1, 2 and 3, so the outcome shows which columns were compared: by A alone,
// rows 2 and 3 are duplicates; by both, no row is.
TEST(DialogControl, ConfirmSendsWhatOkSends) {
  GuiState state = window_state();
  for (const char* cell : {"A1", "A2", "A3"})
    ASSERT_TRUE(engine::engine_execute_text(state.engine, "cell.set", {{"cell", cell}, {"input", "same"}}));
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "cell.set", {{"cell", "B1"}, {"input", "1"}}));
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "cell.set", {{"cell", "B2"}, {"input", "2"}}));
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "cell.set", {{"cell", "B3"}, {"input", "3"}}));
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "selection.set", {{"range", "A1:B3"}}));
  ASSERT_TRUE(*run_dialog_method(state, "ui.dialog", {{"name", "removeDuplicates"}}));
  // Turns the header off so that row 1 takes part as data; rows 2 and 3 are then duplicates of it.
  ASSERT_TRUE(*run_dialog_method(state, "ui.dialog.set", {{"field", "header"}, {"value", false}}));
  ASSERT_TRUE(*run_dialog_method(state, "ui.dialog.set", {{"field", "columnsText"}, {"value", "a"}}));
  core::Result<Json> done = *run_dialog_method(state, "ui.dialog.confirm", Json::object());
  ASSERT_TRUE(done) << done.error();
  ASSERT_FALSE(state.engine.journal.empty());
  // Read before the `cell.get` below, so that the newest entry is the one the confirm left.
  const engine::JournalEntry& last = state.engine.journal[state.engine.journal.size() - 1];
  EXPECT_EQ(last.id, "data.removeDuplicates");
  // The typed "a" arrives as the list holding "A", which shows that the column text was rewritten
  // on this path too.
  EXPECT_EQ(last.params["columns"], Json::array({"A"})) << "only column A is compared";
  // Column A alone: every row after the first is a duplicate.
  core::Result<Json> a2 = engine::engine_execute_text(state.engine, "cell.get", {{"cell", "B2"}});
  ASSERT_TRUE(a2);
  // B2 held 2 before. Had both columns been compared, nothing would have been removed and the 2
  // would still be there.
  EXPECT_NE((*a2)["value"], 2) << a2->dump();

  ASSERT_TRUE(*run_dialog_method(state, "ui.dialog", {{"name", "series"}}));
  ASSERT_TRUE(*run_dialog_method(state, "ui.dialog.set", {{"field", "stop"}, {"value", "x9"}}));
  core::Result<Json> refused = *run_dialog_method(state, "ui.dialog.confirm", Json::object());
  EXPECT_FALSE(refused);
  // The same wording as in the message box when OK refuses the stop, so both ways share the check.
  EXPECT_EQ(refused.error(), "The stop value must be a number.");
  EXPECT_TRUE(state.dialog);
}

// Follows a typed password through the places where it could leak: the answer to set, the answer
// or error of confirm, and the journal.
TEST(DialogControl, PasswordsNeverEchoed) {
  GuiState state = window_state();
  ASSERT_TRUE(*run_dialog_method(state, "ui.dialog", {{"name", "protectWorkbook"}}));
  core::Result<Json> set =
      *run_dialog_method(state, "ui.dialog.set", {{"field", "password"}, {"value", "s3cret!"}});
  ASSERT_TRUE(set);
  // The mask is eight stars whatever was typed: here it stands for seven characters and further
  // down for one, so it does not give the length away.
  EXPECT_EQ((*set)["password"], "********");
  EXPECT_EQ(set->dump().find("s3cret"), std::string::npos);
  EXPECT_EQ(state.dialog->values["password"], "s3cret!") << "the OK command gets the real value";
  // Masking goes down into nested objects and is not tied to one spelling of the key:
  // `oldPassword` and `Password` are both covered, one level and two levels deep.
  set = *run_dialog_method(
      state, "ui.dialog.set",
      {{"field", "nested"}, {"value", {{"oldPassword", "x"}, {"a", {{"Password", "y"}}}}}});
  EXPECT_EQ((*set)["nested"], Json({{"oldPassword", "********"}, {"a", {{"Password", "********"}}}}));
  core::Result<Json> done = *run_dialog_method(state, "ui.dialog.confirm", Json::object());
  // Whether the confirm succeeds does not matter here; the text that comes back is searched in
  // either case.
  EXPECT_EQ((done ? done->dump() : done.error()).find("s3cret"), std::string::npos);
  // The journal keeps the parameters of the commands that ran, so the command may receive the
  // password but its entry may not hold it.
  for (const engine::JournalEntry& entry : state.engine.journal)
    EXPECT_EQ(entry.params.dump().find("s3cret"), std::string::npos) << entry.id;
}

// Stores values a person could not easily type, then confirms, to show that depth, size and wrong
// types end in an ordinary refusal with the dialog still open.
TEST(DialogControl, HugeAndOddValuesAreStoredWithoutHarm) {
  GuiState state = window_state();
  ASSERT_TRUE(*run_dialog_method(state, "ui.dialog", {{"name", "zoom"}}));
  Json deep = Json::array();
  Json* at = &deep;
  // Grows the nest from the outside in: each round adds one empty array and steps into it, giving
  // 2000 levels below the outer one. The pointer stays valid because the array it points into gets
  // no second element.
  for (int i = 0; i < 2000; ++i) {
    at->push_back(Json::array());
    at = &(*at)[0];
  }
  EXPECT_TRUE(*run_dialog_method(state, "ui.dialog.set", {{"field", "deep"}, {"value", deep}}));
  EXPECT_TRUE(
      *run_dialog_method(state, "ui.dialog.set", {{"field", "big"}, {"value", std::string(10 << 20, 'x')}}));
  // The word is stored under `percent` as it stands; it is at confirm that it must be refused.
  EXPECT_TRUE(*run_dialog_method(state, "ui.dialog.set", {{"field", "percent"}, {"value", "not a number"}}));
  core::Result<Json> refused = *run_dialog_method(state, "ui.dialog.confirm", Json::object());
  EXPECT_FALSE(refused);
  EXPECT_TRUE(state.dialog);
}

using testing::DialogShell;

// Only the press, with no release and no text: enough for the keys that act when they go down.
tk::Event press(tk::Key key) { return tk::KeyEvent{key, std::nullopt, true, false, {}}; }

// Each `shell.frame` call runs one whole frame with the events given, so an effect can be checked
// right after it.
TEST(DialogWindowFrames, EnterConfirmsAndEscapeCloses) {
  DialogShell shell;
  open_dialog(shell.state, "zoom", Json::object());
  set_dialog_field(*shell.state.dialog, "preset", "75");
  shell.frame();
  ASSERT_TRUE(shell.state.dialog) << "stays open while nothing happens";
  // Enter does what OK does: the dialog closes and the preset's 75 reaches the sheet.
  shell.frame({press(tk::Key::Enter)});
  EXPECT_FALSE(shell.state.dialog);
  EXPECT_EQ(shell.state.engine.documents[0].workbook->sheets[0]->zoom, 75);

  open_dialog(shell.state, "rowHeight", Json::object());
  // Escape arrives in the first frame the dialog is drawn and must already work there.
  shell.frame({press(tk::Key::Escape)});
  EXPECT_FALSE(shell.state.dialog);

  // Escape on the save prompt answers Cancel.
  ASSERT_TRUE(engine::engine_execute_text(shell.state.engine, "cell.set", {{"cell", "A1"}, {"input", "1"}}));
  // The cell just written gives the document something to save, so asking to close brings up the
  // save prompt in the next frame instead of closing at once.
  shell.state.close_requested = true;
  shell.frame();
  ASSERT_TRUE(shell.state.dialog);
  EXPECT_EQ(shell.state.dialog->id, "saveChanges");
  shell.frame({press(tk::Key::Escape)});
  EXPECT_FALSE(shell.state.dialog);
  // Cancel must also drop the queue of documents waiting to close; if it stayed, closing could
  // carry on after the user said no. The document is still open.
  EXPECT_FALSE(shell.state.close_queue);
  EXPECT_EQ(shell.state.engine.documents.size(), 1u);
}

TEST(DialogWindowFrames, PasteSpecialKeysNeverStartACellEdit) {
  DialogShell shell;
  open_dialog(shell.state, "pasteSpecial", Json::object());
  // The key and its text come in one frame, as a keyboard sends them. Were the text left over, the
  // grid behind would start editing a cell with "t".
  shell.frame({press(tk::Key::T), tk::TextEvent{"t"}});
  ASSERT_TRUE(shell.state.dialog);
  EXPECT_EQ(shell.state.dialog->values["what"], "formats");
  EXPECT_FALSE(shell.state.grid.edit);
}

// The dialogs that need more than an empty shell to draw (a workbook, chart,
// selection or solver run of their own); the tests that cover them open them
// on one.
constexpr std::string_view kNeedMoreThanAShell[] = {
    "recommendedCharts", "insertFunction", "find",          "goalSeek",    "selectData",
    "solverResults",     "watch",          "selectionPane", "formatChart", "comments",
    "analysisToolPak",   "formatCells",    "insertPicture", "solver",      "nameManager",
    "manageRules",       "saveChanges"};

// Every other dialog of the catalogue: a frame draws it without a document of its own.
std::vector<std::string_view> drawn_dialog_ids() {
  // Filtering the catalogue means that a newly added dialog is covered by the tests below without
  // a change here. One that cannot draw in an empty shell has to be added to the list above.
  std::vector<std::string_view> ids;
  for (std::string_view id : ui::testing::catalogue_ids())
    if (std::find(std::begin(kNeedMoreThanAShell), std::end(kNeedMoreThanAShell), id) ==
        std::end(kNeedMoreThanAShell))
      ids.push_back(id);
  return ids;
}

// One shell serves all the dialogs of a colour scheme, so each must close on Escape before the
// next opens. The check on shapes asks only that something was painted, not that it looks right.
TEST(DialogWindowFrames, EveryDialogDrawsAFrame) {
  for (bool dark : {false, true}) {
    DialogShell shell;
    shell.state.ui.dark = dark;
    for (std::string_view id : drawn_dialog_ids()) {
      open_dialog(shell.state, id, Json::object());
      ASSERT_TRUE(shell.state.dialog) << id;
      // Two scales, since layout that works at 1 may still fail at 2.
      for (float ppp : {1.f, 2.f}) {
        tk::FullOutput out = shell.frame({}, ppp);
        EXPECT_GT(out.shape_count, 0u) << id;
      }
      ASSERT_TRUE(shell.state.dialog) << id << " stays open until answered";
      shell.frame({press(tk::Key::Escape)});
      EXPECT_FALSE(shell.state.dialog) << id;
      // A box left over from one dialog would take the next dialog's Escape, as a message takes
      // that key before the dialog under it.
      shell.state.message_box.reset();
    }
  }
}

// Every form dialog opens with the keyboard in a text field or number box
// (its first drawn one), its text picked: what is typed replaces it.
TEST(DialogWindowFrames, EveryDialogOpensWithAFieldTakingWhatIsTyped) {
  DialogShell shell;
  // Counts the dialogs really tested; without the check at the end, a loop that skipped them all
  // would pass.
  size_t checked = 0;
  for (std::string_view id : drawn_dialog_ids()) {
    open_dialog(shell.state, id, Json::object());
    // A dialog may refuse to open in an empty shell; its message is cleared and the id skipped.
    if (!shell.state.dialog) {
      shell.state.message_box.reset();
      continue;
    }
    const std::vector<DialogField> fields = shell.state.dialog->fields;
    // Dialogs made of lists, check boxes and buttons alone have nowhere to type and are left out.
    const bool typed_into = std::any_of(fields.begin(), fields.end(), [](const DialogField& f) {
      return f.kind == FieldKind::Text || f.kind == FieldKind::Number || f.kind == FieldKind::Password;
    });
    if (!typed_into) {
      shell.state.dialog.reset();
      continue;
    }
    shell.frame();
    shell.frame();
    // Copied after two frames, so that values a dialog fills in while it is being drawn are not
    // mistaken for typed ones.
    const Json before = shell.state.dialog->values;
    shell.frame({tk::TextEvent{"7"}});
    ASSERT_TRUE(shell.state.dialog) << id;
    // A body may keep a field of its own (Data Validation's source): the key
    // whose value became what was typed.
    std::vector<std::string> took;
    // A number box stores 7 and a text box "7", so both count. The match is exact: had the digit
    // been added to an old 10 instead of replacing it, the value would be 107 or 710 and would not
    // be found.
    for (auto it = shell.state.dialog->values.begin(); it != shell.state.dialog->values.end(); ++it)
      if ((*it == 7 || *it == "7") && (!before.contains(it.key()) || before[it.key()] != *it))
        took.push_back(it.key());
    // Exactly one: none means that no field had the keyboard, and two would mean that one key
    // press changed several values.
    EXPECT_EQ(took.size(), 1u) << id << ": " << shell.state.dialog->values.dump();
    ++checked;
    shell.frame({press(tk::Key::Escape)});
    shell.state.dialog.reset();
    shell.state.message_box.reset();
  }
  EXPECT_GT(checked, 20u);
}

// No label squeezes its text box: every one-line text field of every
// form dialog, named by its label, is at least 200 points wide and lies on
// the screen.
TEST(DialogWindowFrames, EveryTextBoxHasRoomBesideOrBelowItsLabel) {
  DialogShell shell;
  // The boxes are found through the accessibility nodes in the frame's output, so these have to be
  // switched on before the first frame.
  shell.ctx.set_accessibility_enabled(true);
  size_t boxes = 0;
  for (std::string_view id : drawn_dialog_ids()) {
    open_dialog(shell.state, id, Json::object());
    if (!shell.state.dialog) {
      shell.state.message_box.reset();
      continue;
    }
    shell.frame();
    // The second frame is the one measured, once the dialog has been laid out before.
    tk::FullOutput out = shell.frame();
    for (const tk::AccessNode& node : out.platform.access_nodes) {
      // A box taller than 40 points is taken for one with several lines, which the rule on width
      // does not cover.
      if (node.role != tk::AccessRole::TextField || node.rect.height() > 40) continue;
      // Matching the node's name with a field label also proves that the box is announced under
      // its label; an unnamed box would not be counted.
      const bool labelled = std::any_of(shell.state.dialog->fields.begin(), shell.state.dialog->fields.end(),
                                        [&](const DialogField& f) { return f.label == node.name; });
      if (!labelled) continue;  // a number box or a body's own field
      ++boxes;
      EXPECT_GE(node.rect.width(), 200.f)
          << id << ": \"" << node.name << "\" " << node.rect.width() << " wide";
      EXPECT_GE(node.rect.min.x, 0.f) << id;
      // The shell's screen is taken as 1000 points wide; the check is horizontal only.
      EXPECT_LE(node.rect.max.x, 1000.f) << id;
    }
    shell.frame({press(tk::Key::Escape)});
    shell.state.dialog.reset();
    shell.state.message_box.reset();
  }
  // The labels could stop matching without an error, so the count makes sure that boxes were
  // really measured.
  EXPECT_GT(boxes, 30u) << "the dialogs' text boxes were not found";
}

// The drag handle a number field lays over its text box: the widget right
// after one with the same rectangle.
std::optional<tk::Rect> number_drag_handle(const tk::Context& ctx) {
  // Widgets come in the order they were registered, so the first match belongs to the first number
  // field. The ids must differ, so that one widget listed twice is not taken for a handle.
  // Starting at 1 keeps the look back valid, and with fewer than two widgets the result is empty.
  const std::vector<tk::WidgetRect>& widgets = ctx.frame_widgets();
  for (size_t i = 1; i < widgets.size(); ++i)
    if (widgets[i].rect == widgets[i - 1].rect && widgets[i].id != widgets[i - 1].id) return widgets[i].rect;
  return std::nullopt;
}

// The drop-down lists and the text boxes of the value column end at one
// edge: a list wider than the column pushed past the dialog's border.
TEST(DialogWindowFrames, ValidationListsAsWideAsTheTextBoxes) {
  // Both types are tried because they show different rows: "whole" compares with numbers, "list"
  // takes a source.
  for (std::string_view type : {"whole", "list"}) {
    DialogShell shell;
    open_dialog(shell.state, "dataValidation", Json{{"type", type}});
    ASSERT_TRUE(shell.state.dialog);
    shell.frame();
    shell.frame();
    // The value column: the most boxes and lists that start at one left edge
    // (not labels, buttons or the dialog's own area).
    std::map<int, std::vector<tk::Rect>> by_left;
    // Groups by the left edge rounded to whole points, so tiny differences in layout do not split
    // a column. The width limits of 150 and 320 sort out what is too narrow or too wide to be a
    // value box.
    for (const tk::WidgetRect& w : shell.ctx.frame_widgets())
      if (!w.id.is_null() && w.rect.width() >= 150 && w.rect.width() <= 320)
        by_left[int(std::lround(w.rect.min.x))].push_back(w.rect);
    std::vector<tk::Rect> column;
    // The largest group wins. The map runs from left to right and the comparison is strict, so of
    // two equal groups the left one is kept.
    for (auto& [left, rects] : by_left)
      if (rects.size() > column.size()) column = rects;
    // Fewer than four would mean that the value column was not found, and comparing its edges
    // would prove nothing.
    ASSERT_GE(column.size(), 4u) << type;
    for (const tk::Rect& r : column) EXPECT_NEAR(r.max.x, column[0].max.x, 0.5f) << type;
  }
}

// Dragging 30 points right from 20 adds 15 and gives 35; 16 points left takes off 8 and gives 12.
// The drag also moves 3 points down, which must not count.
TEST(DialogWindowFrames, NumberFieldsChangeByHalfAUnitPerPointDragged) {
  struct Case {
    float dx;
    double expected;
  };
  for (const Case& c : {Case{30, 35}, Case{-16, 12}}) {
    DialogShell shell;
    open_dialog(shell.state, "rowHeight", Json::object());
    shell.state.dialog->values["height"] = 20;
    // A frame has to be drawn before the handle can be looked up, since its rectangle comes from
    // the widgets of that frame.
    shell.frame();
    std::optional<tk::Rect> handle = number_drag_handle(shell.ctx);
    ASSERT_TRUE(handle);
    tk::Vec2 from = handle->center();
    shell.drag(from, from + tk::Vec2{c.dx, 3});
    ASSERT_TRUE(shell.state.dialog);
    EXPECT_EQ(shell.state.dialog->values["height"], c.expected) << c.dx;
    // OK sends the dragged value.
    shell.frame({press(tk::Key::Enter)});
    EXPECT_FALSE(shell.state.dialog);
    const model::Sheet& sheet = *shell.state.engine.documents[0].workbook->sheets[0];
    // The height is read from the model for row 0, so the dragged number is followed all the way
    // through the command.
    EXPECT_DOUBLE_EQ(model::row_height(sheet, 0), c.expected);
  }
}

// A click on the dialog's first Number field, which selects its number.
void click_first_number_field(DialogShell& shell) {
  // Draws first, as the field's place is known only from a drawn frame, then presses and releases
  // at one point without moving, so that it is a click and not a drag. The assertion leaves only
  // this helper: after a failure the calling test still goes on.
  shell.frame();
  std::optional<tk::Rect> handle = number_drag_handle(shell.ctx);
  ASSERT_TRUE(handle);
  tk::Vec2 at = handle->center();
  shell.frame({tk::PointerMovedEvent{at}, tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}},
               tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, {}}});
}

// Page Setup shows the rows and columns that repeat on every page; OK with
// them as they opened keeps them, an emptied field clears its kind, and a
// text that is no range is refused with the dialog left open.
TEST(DialogWindowFrames, PageSetupKeepsOrChangesThePrintTitles) {
  using Span = std::optional<std::pair<uint32_t, uint32_t>>;
  // A null `rows` or `cols` leaves the field as it opened, while an empty string empties it; the
  // two must give different results. The expected spans count from 0, so "1:2" is rows 0 to 1,
  // "3:4" is rows 2 to 3 and "A:A" is column 0 to 0.
  struct Case {
    const char* rows;  // typed over the field; none: left as opened
    const char* cols;
    bool closes;
    Span title_rows, title_cols;
  } cases[] = {
      {nullptr, nullptr, true, std::pair{0u, 1u}, std::pair{0u, 0u}},
      {"3:4", nullptr, true, std::pair{2u, 3u}, std::pair{0u, 0u}},
      {"", nullptr, true, std::nullopt, std::pair{0u, 0u}},
      {nullptr, "", true, std::pair{0u, 1u}, std::nullopt},
      {"rows", nullptr, false, std::pair{0u, 1u}, std::pair{0u, 0u}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rows ? c.rows : "-") + " " + (c.cols ? c.cols : "-"));
    DialogShell shell;
    ASSERT_TRUE(engine::engine_execute_text(shell.state.engine, "pageLayout.printTitles",
                                            {{"rows", "1:2"}, {"cols", "A:A"}}));
    // Opens on the Sheet tab, the one meant to show the print titles when Enter confirms.
    open_dialog(shell.state, "pageSetup", Json{{"tab", "Sheet"}});
    ASSERT_TRUE(shell.state.dialog);
    EXPECT_EQ(shell.state.dialog->values["titleRows"], "1:2");
    EXPECT_EQ(shell.state.dialog->values["titleCols"], "A:A");
    if (c.rows) shell.state.dialog->values["titleRows"] = c.rows;
    if (c.cols) shell.state.dialog->values["titleCols"] = c.cols;
    shell.frame();
    shell.frame({press(tk::Key::Enter)});
    // The dialog and the message box go together: either both are gone after Enter or both are
    // there.
    EXPECT_EQ(shell.state.dialog.has_value(), !c.closes);
    EXPECT_EQ(shell.state.message_box.has_value(), !c.closes);
    const model::Sheet& sheet = *shell.state.engine.documents[0].workbook->sheets[0];
    // In the refused case the titles must still be the ones set at the start, so a bad range
    // changes nothing.
    EXPECT_EQ(sheet.print.title_rows, c.title_rows);
    EXPECT_EQ(sheet.print.title_cols, c.title_cols);
    EXPECT_FLOAT_EQ(sheet.print.margins.left, 0.7f) << "the margins stay";
  }
}

TEST(DialogWindowFrames, NumberFieldTypedAfterAClick) {
  DialogShell shell;
  open_dialog(shell.state, "rowHeight", Json::object());
  click_first_number_field(shell);
  // Three text events in one frame, ending in a point: "42." reads as 42 while more could still
  // follow. Had the click not selected the old number, its digits would be part of the result.
  shell.frame({tk::TextEvent{"4"}, tk::TextEvent{"2"}, tk::TextEvent{"."}});
  ASSERT_TRUE(shell.state.dialog);
  EXPECT_EQ(shell.state.dialog->values["height"], 42) << "the typed text replaced the whole number";
  EXPECT_FALSE(shell.state.grid.edit) << "the sheet behind took no text";
}

// Text typed into a Number field that is no number is refused at OK with a
// message naming the field; the dialog stays open with the text, and the
// number read before it ("-5" of "-5abc") is never sent.
TEST(DialogWindowFrames, NumberFieldTextThatIsNoNumberIsRefused) {
  // The last member is the left margin expected on the sheet after Enter: 0.7 is the untouched
  // value, and 0.5 shows that spaces around a number are allowed.
  struct Case {
    const char* typed;
    const char* message;  // empty: accepted
    float left;
  };
  const Case cases[] = {
      {"-5abc", "Left margin (in) must be a number.", 0.7f},
      {"", "Left margin (in) must be a number.", 0.7f},
      {"1,5", "Left margin (in) must be a number.", 0.7f},
      {" 0.5 ", "", 0.5f},
  };
  for (const Case& c : cases) {
    DialogShell shell;
    open_dialog(shell.state, "pageSetup", Json::object());
    click_first_number_field(shell);
    // Typing replaces the selected number; an empty text needs a Backspace.
    if (*c.typed)
      shell.frame({tk::TextEvent{c.typed}});
    else
      shell.frame({press(tk::Key::Backspace)});
    // Refusing a text and accepting one both go through Enter, so the same path decides between
    // them.
    shell.frame({press(tk::Key::Enter)});
    const model::Sheet& sheet = *shell.state.engine.documents[0].workbook->sheets[0];
    EXPECT_FLOAT_EQ(sheet.print.margins.left, c.left) << c.typed;
    if (*c.message) {
      ASSERT_TRUE(shell.state.dialog) << c.typed << ": the dialog closed";
      // The field keeps the raw text, including the empty one, instead of the last number it could
      // read.
      EXPECT_EQ(shell.state.dialog->values["left"], c.typed);
      ASSERT_TRUE(shell.state.message_box) << c.typed;
      EXPECT_EQ(shell.state.message_box->second, c.message);
    } else {
      EXPECT_FALSE(shell.state.dialog) << c.typed;
      EXPECT_FALSE(shell.state.message_box) << c.typed;
    }
  }
}

// A refusal's message box over the dialog takes Enter and Escape first: Enter
// dismisses it (the dialog does not confirm again), Escape too (the dialog
// stays); then Escape closes the dialog.
TEST(DialogWindowFrames, TheMessageOverADialogTakesEnterAndEscapeFirst) {
  // A height of 5000 is refused, which puts a message over the open dialog. Both keys have a
  // meaning for the dialog as well, so each is tried to show that one press is used once.
  for (tk::Key dismiss : {tk::Key::Enter, tk::Key::Escape}) {
    DialogShell shell;
    open_dialog(shell.state, "rowHeight", Json::object());
    shell.state.dialog->values["height"] = 5000;
    shell.frame();
    shell.frame({press(tk::Key::Enter)});
    ASSERT_TRUE(shell.state.message_box);
    ASSERT_TRUE(shell.state.dialog);
    // Counted after the first refusal: if the dismissing Enter also reached the dialog, the
    // command would run again and could be seen here.
    const size_t journal = shell.state.engine.journal.size();
    shell.frame({press(dismiss)});
    EXPECT_FALSE(shell.state.message_box) << "the key dismissed the message";
    ASSERT_TRUE(shell.state.dialog) << "the dialog stays under it";
    EXPECT_EQ(shell.state.engine.journal.size(), journal) << "nothing ran again";
    // With the message gone, this Escape belongs to the dialog.
    shell.frame({press(tk::Key::Escape)});
    EXPECT_FALSE(shell.state.dialog);
  }
}

// The number passed is how many links were there before the dialog was drawn. Links from that
// position on go to the host in order and are taken out of the list; earlier ones stay where they
// are.
TEST(DialogWindow, LinksOfTheDialogGoToTheHost) {
  std::vector<std::string> opened;
  std::vector<std::string> before = {"raised before the dialog"};
  std::vector<std::string> links = before;
  links.push_back("https://example.org/a");
  links.push_back("mailto:a@example.org");
  std::function<void(const std::string&)> open = [&](const std::string& link) { opened.push_back(link); };
  hand_dialog_links_to_host(links, before.size(), open);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a", "mailto:a@example.org"}));
  EXPECT_EQ(links, before) << "requests raised outside the dialog stay with the toolkit";
  // A position past the end of the list, 5 against a single link, changes nothing and calls
  // nobody.
  hand_dialog_links_to_host(links, 5, open);
  EXPECT_EQ(links, before);
}

TEST(DialogWindowFrames, OpenHyperlinkConfirmedOpensThroughTheHost) {
  struct Case {
    std::string url;
    bool opens;
  };
  // A web address goes to the host; a path to a network share is refused.
  for (const Case& c :
       {Case{"https://example.org/page?q=1", true}, Case{"\\\\server\\share\\x.xlsx", false}}) {
    DialogShell shell;
    std::vector<std::string> opened;
    // Replaces the host's way of opening links with a recorder, so the test sees what would be
    // opened without opening it.
    shell.state.host.open_link = [&](const std::string& link) { opened.push_back(link); };
    open_dialog(shell.state, "openLink", Json{{"url", c.url}});
    ASSERT_TRUE(shell.state.dialog);
    shell.frame();
    EXPECT_TRUE(opened.empty()) << "nothing opens before the user agrees";
    shell.frame({press(tk::Key::Enter)});
    // One more frame gives a link raised by the confirm the chance to be handed on.
    shell.frame();
    if (c.opens) {
      EXPECT_EQ(opened, std::vector<std::string>{c.url});
      EXPECT_FALSE(shell.state.dialog);
    } else {
      EXPECT_TRUE(opened.empty()) << c.url;
      EXPECT_TRUE(shell.state.dialog) << "a refused link keeps the dialog open";
      ASSERT_TRUE(shell.state.message_box);
      EXPECT_EQ(shell.state.message_box->first, "Open Hyperlink");
    }
  }
}

// Opening a dialog first writes a text box edit still in progress to its shape. If that fails, the
// dialog must not open and the edit must stay, or the typed text would be lost.
TEST(DialogWindow, PendingTextBoxEditIsCommittedBeforeADialogOpens) {
  GuiState state = window_state();
  Json inserted = *engine::engine_execute_text(state.engine, "insert.textBox", {{"text", "old"}});
  ASSERT_TRUE(inserted.contains("shape")) << inserted.dump();
  uint32_t box = inserted["shape"].get<uint32_t>();
  const engine::Document& doc = state.engine.documents[0];
  // Looks the shape up by id at each call, so it reads the present state of the sheet; "(gone)"
  // tells a removed box from one with empty text.
  auto box_text = [&] {
    for (const model::Shape& shape : doc.workbook->sheets[0]->shapes)
      if (shape.id == box) return shape.text;
    return std::string("(gone)");
  };
  // The edit as if typed by hand: new text, the text it started from, its document, sheet index 0
  // and the shape's id.
  state.grid.text_box_edit =
      grid::GridState::TextBoxEdit{"typed", "old", doc.id, 0, std::nullopt, box, false};
  open_dialog(state, "zoom", Json::object());
  EXPECT_EQ(box_text(), "typed");
  EXPECT_FALSE(state.grid.text_box_edit);
  ASSERT_TRUE(state.dialog);
  EXPECT_EQ(state.dialog->id, "zoom");

  // An edit that cannot be committed stays, says why and opens nothing.
  state.dialog.reset();
  // Sheet index 3 does not exist in this workbook of one sheet, so the commit has to fail.
  state.grid.text_box_edit =
      grid::GridState::TextBoxEdit{"other", "typed", doc.id, 3, std::nullopt, box, false};
  open_dialog(state, "rowHeight", Json::object());
  EXPECT_FALSE(state.dialog);
  ASSERT_TRUE(state.message_box);
  EXPECT_EQ(state.message_box->first, "Text Box");
  EXPECT_TRUE(state.grid.text_box_edit) << "the typed text is kept";
  EXPECT_EQ(box_text(), "typed");
}

// Commands sent through `run_ui_command` commit the pending edit before they run, because saving
// or undoing without it would work on text the user no longer sees.
TEST(DialogWindow, SavingAndUndoingCommitAPendingTextBoxEditFirst) {
  GuiState state = window_state();
  Json inserted = *engine::engine_execute_text(state.engine, "insert.textBox", {{"text", "old"}});
  ASSERT_TRUE(inserted.contains("shape")) << inserted.dump();
  const uint32_t box = inserted["shape"].get<uint32_t>();
  const engine::Document& doc = state.engine.documents[0];
  auto text_of_box = [&] {
    for (const model::Shape& shape : doc.workbook->sheets[0]->shapes)
      if (shape.id == box) return shape.text;
    return std::string("(gone)");
  };
  state.grid.text_box_edit =
      grid::GridState::TextBoxEdit{"typed", "old", doc.id, 0, std::nullopt, box, false};
  auto saved = run_ui_command(state, "file.saveBytes", Json::object());
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_FALSE(state.grid.text_box_edit);
  EXPECT_EQ(text_of_box(), "typed") << "the text went in before the workbook was encoded";

  // Undo takes the typed text in, then undoes exactly that, not the insertion.
  state.grid.text_box_edit =
      grid::GridState::TextBoxEdit{"again", "typed", doc.id, 0, std::nullopt, box, false};
  // The box holds "typed" and the edit "again". The commit becomes a step of its own, and undoing
  // it returns to "typed"; undoing without the commit would have gone back further, to "old".
  ASSERT_TRUE(run_ui_command(state, "edit.undo", Json::object()));
  EXPECT_EQ(text_of_box(), "typed");

  // A commit that fails stops the command and keeps the edit.
  state.grid.text_box_edit =
      grid::GridState::TextBoxEdit{"other", "typed", doc.id, 3, std::nullopt, box, false};
  auto refused = run_ui_command(state, "edit.undo", Json::object());
  ASSERT_FALSE(refused);
  // The commit's own error is what the command answers, so the user learns why undo did nothing.
  EXPECT_EQ(refused.error(), "The text box's worksheet is no longer active.");
  EXPECT_TRUE(state.grid.text_box_edit);
  EXPECT_EQ(text_of_box(), "typed") << "nothing was undone";
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// Every id opens (or refuses with its message) and draws a frame on every
// XLSX of the corpus folder.
TEST(DialogCorpus, EveryIdOpensAndDrawsOnEveryFile) {
  namespace fs = std::filesystem;
  fs::path root = fs::path(VARNELL_CORPUS_DIR) / "xlsxwriter";
  // The folder is optional; without it the test is skipped and not failed.
  if (!fs::exists(root)) GTEST_SKIP() << "corpus not present";
  // The panes open no dialog, and Save Changes closes the document it asks about.
  const std::set<std::string_view> skipped = {"watch", "selectionPane", "formatChart", "comments",
                                              "saveChanges"};
  // One shell for all files, so the state a file leaves behind is carried into the next unless it
  // is cleared below.
  DialogShell shell;
  size_t files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
    if (entry.path().extension() != ".xlsx") continue;
    auto opened = engine::engine_execute_text(shell.state.engine, "file.open",
                                              {{"path", entry.path().string()}, {"password", nullptr}});
    // A workbook that cannot be opened is passed over; the count at the end guards against passing
    // over too many.
    if (!opened) continue;
    ++files;
    for (std::string_view id : ui::testing::catalogue_ids()) {
      if (skipped.count(id)) continue;
      // Hands chart 0 to every id; a dialog may still refuse, on a file without charts for
      // instance.
      open_dialog(shell.state, id, Json{{"chart", 0}});
      // Drawn even when the dialog refused to open, so its message box is drawn too.
      shell.frame();
      if (shell.state.dialog) shell.frame({press(tk::Key::Escape)});
      shell.state.dialog.reset();
      shell.state.message_box.reset();
      // Some ids may open a pane in place of a dialog; it is closed so that it does not stay
      // beside the next one.
      shell.state.task_pane.reset();
    }
    // Keep one document open at a time.
    while (shell.state.engine.documents.size() > 1)
      (void)engine::engine_execute_text(shell.state.engine, "file.close", {{"force", true}});
  }
  EXPECT_GT(files, 50u);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// A dialog may outlive the document it was opened on. Enter is pressed after the close, and the
// test asks only that drawing and confirming come through it, whatever the answer.
TEST(DialogWindowFrames, DocumentClosedUnderAnOpenDialog) {
  DialogShell shell;
  for (const char* id : {"zoom", "goTo", "pickList", "spelling", "sort"}) {
    open_dialog(shell.state, id, Json::object());
    ASSERT_TRUE(shell.state.dialog) << id;
    (void)execute_gui_command(shell.state, "file.close", {{"force", true}});
    shell.frame();  // the shell opens a blank workbook again; the dialog still draws
    // The command now meets a different, blank document; its result is not checked, and what it
    // leaves is cleared below.
    shell.frame({press(tk::Key::Enter)});
    shell.state.dialog.reset();
    shell.state.message_box.reset();
  }
}

TEST(DialogWindowFrames, SpellingSelectsEachIssueOnce) {
  DialogShell shell;
  ASSERT_TRUE(engine::engine_execute_text(shell.state.engine, "cell.set",
                                          {{"cell", "B2"}, {"input", "Thsi is wrnog"}}));
  open_dialog(shell.state, "spelling", Json::object());
  ASSERT_TRUE(shell.state.dialog);
  ASSERT_TRUE(shell.state.dialog->result);
  // A reference into the open dialog's result, read before the frames below are run.
  const Json& issues = (*shell.state.dialog->result)["issues"];
  if (!issues.is_array() || issues.empty())
    GTEST_SKIP() << "no dictionary: " << shell.state.dialog->result->dump();
  // The dialog selects the cell of the current issue while it is drawn, and the selection goes
  // through the journal. Five frames may add one entry; one for each frame would flood it.
  size_t before = shell.state.engine.journal.size();
  for (int i = 0; i < 5; ++i) shell.frame();
  EXPECT_EQ(shell.state.engine.journal.size(), before + 1)
      << "one selection for the current issue, not one a frame";
  shell.state.dialog->selected = 1;
  for (int i = 0; i < 3; ++i) shell.frame();
  // An upper bound: moving to the second issue may add one selection, not one for each of the
  // three frames.
  EXPECT_LE(shell.state.engine.journal.size(), before + 2);
}

// Change at the next word must not write the suggestion picked for the
// word before it.
TEST(DialogWindowFrames, SpellingPickBelongsToItsWord) {
  DialogShell shell;
  ASSERT_TRUE(
      engine::engine_execute_text(shell.state.engine, "cell.set", {{"cell", "B2"}, {"input", "helo"}}));
  ASSERT_TRUE(
      engine::engine_execute_text(shell.state.engine, "cell.set", {{"cell", "B3"}, {"input", "teh"}}));
  open_dialog(shell.state, "spelling", Json::object());
  ASSERT_TRUE(shell.state.dialog && shell.state.dialog->result);
  // A copy, since the frames below work on the dialog that owns the result.
  const Json issues = (*shell.state.dialog->result)["issues"];
  // The order of the tests matters: the size is checked before `issues[0]` is read.
  if (!issues.is_array() || issues.size() < 2 || issues[0]["suggestions"].empty())
    GTEST_SKIP() << "no dictionary: " << shell.state.dialog->result->dump();
  shell.frame();
  const std::string first_pick = issues[0]["suggestions"][0].get<std::string>();
  shell.state.dialog->values["pick"] = first_pick;
  shell.frame();
  // The pick survives a frame while its word is still the current one, so drawing alone does not
  // clear it.
  EXPECT_EQ(shell.state.dialog->values["pick"], first_pick);
  shell.state.dialog->selected = 1;  // as Ignore Once leaves it
  shell.frame();
  EXPECT_EQ(shell.state.dialog->values["pick"], "") << "Change is not offered until a suggestion is picked";
}

// The highlight Down moves stays in the part of the list shown, so Enter
// runs a command the person sees.
TEST(DialogWindowFrames, SearchResultsScrollWithTheHighlight) {
  DialogShell shell;
  open_dialog(shell.state, "commandSearch", Json::object());
  ASSERT_TRUE(shell.state.dialog);
  // One common letter, to get a list longer than the part shown at once.
  shell.state.dialog->search = "e";
  const std::vector<CommandSearchHit> results = matching_commands(shell.state.engine, "e");
  ASSERT_GE(results.size(), 30u);
  for (uint32_t step = 1; step <= 30; ++step) {
    shell.frame({press(tk::Key::ArrowDown)});
    ASSERT_TRUE(shell.state.dialog);
    // The highlight starts at 0, so the first Down puts it on 1 and the step equals the row.
    ASSERT_EQ(shell.state.dialog->selected, step);
    // Builds the row's text as the list paints it, label, four spaces and menu path, because the
    // row is found by its exact text.
    const std::string wanted = results[step].label + "    " + results[step].menu_path;
    // Three outcomes: empty means the row was not painted at all, false that it was painted but
    // cut off, true that it is in full view.
    std::optional<bool> seen;
    // A second frame without input paints the list after the highlight has moved; the callback
    // looks at the dialog's layer while the frame is still open.
    shell.frame({}, 1, [&](tk::Context& c) {
      for (const painter::ShapeWithClip& s : c.layers().list({tk::Order::Foreground, tk::Id::make("dialog")}))
        if (auto* t = std::get_if<painter::TextShape>(&s.shape.v);
            t && t->galley && t->galley->job && t->galley->job->text == wanted) {
          const tk::Rect rect = tk::Rect::from_min_size(t->pos, t->galley->size());
          // Compares the top and bottom of the text with the clip rectangle it is painted under,
          // allowing half a point for rounding.
          seen = rect.min.y >= s.clip.min.y - 0.5f && rect.max.y <= s.clip.max.y + 0.5f;
        }
    });
    EXPECT_EQ(seen, std::optional<bool>(true)) << "row " << step << ": " << wanted;
  }
}

// The Selection pane and the Watch Window are what a person sees of their
// listing commands: the key tip and the search result open them.
TEST(DialogWindowFrames, KeyTipsAndSearchResultsOpenTheListingPanes) {
  const tk::Modifiers alt{true, false, false, false, false};
  // Pressing and releasing Alt alone brings up the key tips. Each letter is then pressed with its
  // text in one frame and released in the next, so the tips can move on one level at a time.
  const auto key_tip = [&](DialogShell& shell, std::string_view keys) {
    shell.frame({tk::KeyEvent{tk::Key::AltLeft, std::nullopt, true, false, alt},
                 tk::KeyEvent{tk::Key::AltLeft, std::nullopt, false, false, {}}});
    for (char c : keys) {
      // Needs capital letters in `keys` and letter keys that follow each other in the enum: 'H' is
      // 7 after 'A'. Adding 32 gives the small letter for the text event.
      const tk::Key key = tk::Key(int(tk::Key::A) + (c - 'A'));
      shell.frame(
          {tk::KeyEvent{key, std::nullopt, true, false, {}}, tk::TextEvent{std::string(1, char(c + 32))}});
      shell.frame({tk::KeyEvent{key, std::nullopt, false, false, {}}});
    }
    shell.frame();
  };
  // Fills in the query directly and draws once, then Enter runs the highlighted result, the first
  // in the list.
  const auto search = [&](DialogShell& shell, std::string_view query) {
    open_dialog(shell.state, "commandSearch", Json::object());
    shell.state.dialog->search = std::string(query);
    shell.frame();
    shell.frame({press(tk::Key::Enter)});
    shell.frame();
  };
  struct Case {
    const char* what;
    std::function<void(DialogShell&)> act;
    const char* pane;
  };
  const Case cases[] = {
      {"H F D P", [&](DialogShell& s) { key_tip(s, "HFDP"); }, "selection"},
      {"M W", [&](DialogShell& s) { key_tip(s, "MW"); }, "watch"},
      {"search Selection Pane", [&](DialogShell& s) { search(s, "selection pane"); }, "selection"},
      {"search Watch Window", [&](DialogShell& s) { search(s, "watch window"); }, "watch"},
  };
  for (const Case& c : cases) {
    // A new shell for each case, or a pane opened by an earlier one could pass for this one's.
    DialogShell shell;
    c.act(shell);
    EXPECT_EQ(shell.state.task_pane, std::optional<std::string>(c.pane)) << c.what;
  }
}

// Sort on a list away from column A: the proposed level names the list's
// own first column, so OK sorts instead of refusing a column it lacks.
TEST(DialogWindowFrames, SortProposesTheListsOwnColumns) {
  // The list lies in C3 to D5 with headings in row 3, and the selected cell is in its second
  // column. A level proposed from the sheet's first column or from the selected cell would not be
  // C.
  DialogShell shell;
  const std::pair<const char*, const char*> cells[] = {{"C3", "Name"}, {"D3", "Qty"},   {"C4", "pear"},
                                                       {"D4", "2"},    {"C5", "apple"}, {"D5", "1"}};
  for (const auto& [cell, input] : cells)
    ASSERT_TRUE(
        engine::engine_execute_text(shell.state.engine, "cell.set", {{"cell", cell}, {"input", input}}));
  ASSERT_TRUE(engine::engine_execute_text(shell.state.engine, "selection.set", {{"cell", "D4"}}));
  // Run without levels, the command opens the dialog instead of sorting.
  run_command(shell.state, "data.sort", Json::object());
  shell.frame();
  ASSERT_TRUE(shell.state.dialog);
  ASSERT_EQ(shell.state.dialog->id, "sort");
  EXPECT_EQ(shell.state.dialog->values["levels"][0]["column"], "C");
  // Text headings above a column of numbers are recognised, so row 3 stays in place.
  EXPECT_EQ(shell.state.dialog->values["header"], true);
  shell.frame({press(tk::Key::Enter)});
  shell.frame();
  EXPECT_FALSE(shell.state.message_box) << shell.state.message_box->second;
  const engine::Document& doc = shell.state.engine.documents[shell.state.engine.active];
  // Row 3 and column 2, counted from 0, is C4. It held "pear", so "apple" shows that the rows were
  // sorted upwards below the heading.
  EXPECT_EQ(model::cell_value(*doc.workbook->sheets[0], 3, 2).as_text(), "apple");
}

// A long Refers To is cut: the Scope column stays inside the dialog.
TEST(DialogWindowFrames, NameManagerKeepsItsColumnsInside) {
  DialogShell shell;
  // Lists A1 to A59 one by one, which makes a reference far too long for its column.
  std::string sum = "=SUM(A1";
  for (int i = 2; i < 60; ++i) sum += ",A" + std::to_string(i);
  sum += ")";
  ASSERT_TRUE(engine::engine_execute_text(shell.state.engine, "formulas.defineName",
                                          {{"name", "long_total"}, {"refersTo", sum}}));
  open_dialog(shell.state, "nameManager", Json::object());
  ASSERT_TRUE(shell.state.dialog);
  std::optional<tk::Rect> name_header, scope_header, scope_cell;
  // Goes by the text as painted, so the widths include what cutting the long reference leaves.
  for (const DialogShell::PaintedText& t : shell.dialog_texts()) {
    if (t.text == "Name") name_header = t.rect;
    if (t.text == "Scope") scope_header = t.rect;
    if (t.text == "Workbook") scope_cell = t.rect;
  }
  ASSERT_TRUE(name_header && scope_header && scope_cell);
  // Measured from the left edge of the first heading to the right edge of the last column, leaving
  // 20 points of the dialog's width for its borders.
  EXPECT_LE(scope_header->max.x - name_header->min.x, dialog_width("nameManager") - 20);
  EXPECT_LE(scope_cell->max.x - name_header->min.x, dialog_width("nameManager") - 20);
}

TEST(DialogWindowFrames, RefusedSortStaysOpenWithItsLevels) {
  DialogShell shell;
  ASSERT_TRUE(engine::engine_execute_text(shell.state.engine, "cell.set", {{"cell", "A1"}, {"input", "2"}}));
  ASSERT_TRUE(engine::engine_execute_text(shell.state.engine, "cell.set", {{"cell", "A2"}, {"input", "1"}}));
  open_dialog(shell.state, "sort", Json::object());
  // More levels than the sort takes: refused.
  Json levels = Json::array();
  for (int i = 0; i < 65; ++i) levels.push_back({{"column", "A"}, {"order", "asc"}});
  shell.state.dialog->values["levels"] = levels;
  // Enter goes to the command with all 65 levels; the dialog does not shorten the list by itself.
  shell.frame({press(tk::Key::Enter)});
  ASSERT_TRUE(shell.state.dialog) << "a refused sort keeps the dialog";
  ASSERT_TRUE(shell.state.message_box);
  EXPECT_EQ(shell.state.message_box->first, "Sort");
  // The whole list is still there, so the user can remove levels without starting again.
  EXPECT_EQ(shell.state.dialog->values["levels"].size(), 65u);
}

// A PivotTable that would grow over data asks before it writes there, with
// Replace and Cancel, in a person's words: Replace writes the report over
// the data, Cancel leaves both as they were.
TEST(DialogWindowFrames, PivotOverDataAsksReplaceOrCancel) {
  // Each answer starts from a new shell with the same data, since Replace destroys the cell that
  // Cancel must keep.
  for (const char* answer : {"Cancel", "Replace"}) {
    testing::DialogShell shell;
    engine::Engine& engine = shell.state.engine;
    const std::pair<const char*, const char*> cells[] = {{"A1", "Name"}, {"B1", "Sales"}, {"A2", "North"},
                                                         {"B2", "12"},   {"A3", "South"}, {"B3", "30"}};
    for (const auto& [cell, input] : cells)
      ASSERT_TRUE(engine::engine_execute_text(engine, "cell.set", {{"cell", cell}, {"input", input}}));
    ASSERT_TRUE(engine::engine_execute_text(engine, "selection.set", {{"range", "A1"}}));
    ASSERT_TRUE(engine::engine_execute_text(engine, "insert.pivotTable", {{"destination", "Sheet1!D1"}}));
    // D4 is free when the empty PivotTable is put at D1. Adding the Name field makes the report
    // grow down over it.
    ASSERT_TRUE(engine::engine_execute_text(engine, "cell.set", {{"cell", "D4"}, {"input", "keep"}}));
    // Goes through the UI's command route, as it is there that the question is asked.
    run_command(shell.state, "pivot.addField",
                {{"pivot", "PivotTable1"}, {"field", "Name"}, {"area", "rows"}});
    ASSERT_TRUE(shell.state.dialog) << (shell.state.message_box ? shell.state.message_box->second : "");
    EXPECT_FALSE(shell.state.message_box);
    bool asked = false;
    for (const auto& t : shell.dialog_texts()) {
      // The question must not carry over wording meant for a caller who can repeat a command with
      // another parameter.
      EXPECT_EQ(t.text.find("Run again"), std::string::npos) << t.text;
      EXPECT_EQ(t.text.find("true"), std::string::npos) << t.text;
      asked = asked || t.text == "There's already data in Sheet1!D4. Do you want to replace it?";
    }
    EXPECT_TRUE(asked);
    // The spaces are part of the button texts as they are painted, and the click looks for the
    // text as painted.
    const std::string button = std::string_view(answer) == "Cancel" ? " Cancel " : "   Replace   ";
    ASSERT_TRUE(shell.click_text(button)) << answer;
    shell.frame();
    EXPECT_FALSE(shell.state.dialog);
    const auto d4 = engine::engine_execute_text(engine, "cell.get", {{"cell", "D4"}});
    ASSERT_TRUE(d4);
    if (std::string_view(answer) == "Cancel")
      EXPECT_EQ((*d4)["value"], "keep") << d4->dump();
    else
      EXPECT_NE((*d4)["value"], "keep") << d4->dump();
  }
}

// The process's number locale as it was, back when the test ends: the
// region a test chooses is the whole process's.
struct RegionRestored {
  core::NumberLocale before = core::current_locale();
  // Runs when the scope is left, also when a failed assertion returns early, so one failing test
  // does not pass its region on to the next.
  ~RegionRestored() { core::set_locale(before); }
};

// Every field that takes a number reads it as a cell of the region reads
// what is typed: "1000,5" in Poland is a number, "12,000" in the US too;
// what is no number (a reference, a word) goes as typed.
TEST(DialogWindowFrames, NumberFieldsReadAsTheRegionsCells) {
  // Declared first and so destroyed last, after the shells that work under the chosen region.
  const RegionRestored restored;
  struct Case {
    const char* region;
    const char* dialog;
    Json opening;
    const char* field;
    const char* typed;
    // A path into the parameters instead of a key, because the quick rule nests its value under
    // `rule` while the others keep it at the top.
    Json::json_pointer sent;
    Json expected;
  };
  const Json greater = {{"type", "cellIs"}, {"operator", "greater"}, {"title", "Greater Than"}};
  // The comma decides: in Poland it is the decimal mark, so "1000,5" is 1000.5; in the US it
  // groups digits, so "12,000" is 12000. The words "abc" and "auto" and the reference "=$A$1" stay
  // text, since such fields may take more than numbers.
  const Case cases[] = {
      {"pl-PL", "cfQuick", greater, "value", "1000,5", Json::json_pointer("/rule/value"), 1000.5},
      {"en-US", "cfQuick", greater, "value", "12,000", Json::json_pointer("/rule/value"), 12000},
      {"en-US", "cfQuick", greater, "value", "=$A$1", Json::json_pointer("/rule/value"), "=$A$1"},
      {"pl-PL", "cfQuick", greater, "value", "abc", Json::json_pointer("/rule/value"), "abc"},
      {"pl-PL", "forecastSheet", Json::object(), "confidence", "95,5", Json::json_pointer("/confidence"),
       95.5},
      {"pl-PL", "forecastSheet", Json::object(), "seasonality", "auto", Json::json_pointer("/seasonality"),
       "auto"},
      {"pl-PL", "columnWidth", Json::object(), "chars", "12,5", Json::json_pointer("/chars"), 12.5},
      {"en-US", "rowHeight", Json::object(), "height", "1,000", Json::json_pointer("/height"), 1000},
      {"pl-PL", "solver", Json::object(), "value", "12,5", Json::json_pointer("/value"), 12.5},
  };
  for (const Case& c : cases) {
    testing::DialogShell shell;
    ASSERT_TRUE(execute_gui_command(shell.state, "app.region.set", {{"region", c.region}}));
    open_dialog(shell.state, c.dialog, c.opening);
    ASSERT_TRUE(shell.state.dialog) << c.dialog;
    shell.state.dialog->values[c.field] = c.typed;
    core::Result<Json> params = dialog_ok_params(*shell.state.dialog);
    ASSERT_TRUE(params) << c.dialog << ": " << params.error();
    // Checked first because reading a path that is not there throws.
    ASSERT_TRUE(params->contains(c.sent)) << params->dump();
    EXPECT_EQ(params->at(c.sent), c.expected) << c.dialog << " " << c.typed << " in " << c.region;
  }
  // A validation rule's value goes as text, in the form the rule reads.
  testing::DialogShell shell;
  ASSERT_TRUE(execute_gui_command(shell.state, "app.region.set", {{"region", "pl-PL"}}));
  open_dialog(shell.state, "dataValidation", Json::object());
  ASSERT_TRUE(shell.state.dialog);
  shell.state.dialog->values["type"] = "decimal";
  shell.state.dialog->values["operator"] = "greater";
  shell.state.dialog->values["formula1"] = "1000,5";
  // Draws a frame first, so that the dialog's own handling of the typed text has had its turn
  // before the parameters are read.
  shell.frame();
  ASSERT_TRUE(shell.state.dialog);
  core::Result<Json> params = dialog_ok_params(*shell.state.dialog);
  ASSERT_TRUE(params);
  // The decimal comma has become a point, and the value is still text and not a number.
  EXPECT_EQ((*params)["formula1"], "1000.5") << params->dump();

  // So does an analysis tool's alpha.
  shell.state.dialog.reset();
  open_dialog(shell.state, "analysisToolPak", Json::object());
  ASSERT_TRUE(shell.state.dialog);
  // Replaces all the values with the defaults of one tool and its input range, so that only alpha
  // is changed by hand.
  shell.state.dialog->values = analysis_tool_defaults("anovaSingle", "A1:B4");
  shell.state.dialog->values["alpha"] = "0,01";
  shell.frame();
  ASSERT_TRUE(shell.state.dialog);
  core::Result<Json> analysis = dialog_ok_params(*shell.state.dialog);
  ASSERT_TRUE(analysis);
  // Unlike the validation formula, this one arrives as a number: "0,01" becomes 0.01.
  EXPECT_EQ((*analysis)["alpha"], 0.01) << analysis->dump();
}

// The Greater Than rule made with "1000,5" in Poland marks a cell above it.
TEST(DialogWindowFrames, RuleValueTypedInTheRegionsFormHighlights) {
  const RegionRestored restored;
  testing::DialogShell shell;
  ASSERT_TRUE(execute_gui_command(shell.state, "app.region.set", {{"region", "pl-PL"}}));
  ASSERT_TRUE(
      engine::engine_execute_text(shell.state.engine, "cell.set", {{"cell", "A1"}, {"input", "2000"}}));
  open_dialog(shell.state, "cfQuick",
              {{"type", "cellIs"}, {"operator", "greater"}, {"title", "Greater Than"}});
  ASSERT_TRUE(shell.state.dialog);
  shell.state.dialog->values["value"] = "1000,5";
  // Confirms in the same frame that first draws the dialog, straight after the value was set.
  shell.frame({tk::KeyEvent{tk::Key::Enter, std::nullopt, true, false, {}}});
  shell.frame();
  EXPECT_FALSE(shell.state.dialog);
  EXPECT_FALSE(shell.state.message_box);
  // Lists the rules the sheet now holds, so the check covers what the command stored and not just
  // what the dialog sent.
  const auto rules = engine::engine_execute_text(shell.state.engine, "home.manageRules", Json::object());
  ASSERT_TRUE(rules);
  ASSERT_EQ((*rules)["rules"].size(), 1u) << rules->dump();
  // The comma typed in the Polish form is stored with a point, a form that does not depend on the
  // region in use when the rule is read later.
  EXPECT_EQ((*rules)["rules"][0]["rule"]["CellIs"]["a"], "1000.5") << rules->dump();
}

}  // namespace
}  // namespace ui
