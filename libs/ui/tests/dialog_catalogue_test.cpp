/*
 * Fixes what the dialog catalogue produces: for an id, JSON parameters and a state, which dialog
 * comes back, with what title, command, fields and starting values. Each test makes a state with
 * or without a document, prepares it through engine commands where needed, and calls build_dialog
 * on a view of it, or open_dialog where the effect on the whole interface matters. Other tests
 * call the small helpers behind the starting values directly, such as column widths, margins and
 * chart choices. Most of the comparisons are exact, so a new default or a renamed key has to be
 * entered here too.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>

#include "dialog_catalogue_ids.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "model/rules.h"
#include "model/workbook.h"
#include "ui/dialogs/bodies/data_validation.h"
#include "ui/dialogs/catalogue.h"
#include "ui/dialogs/chart_choices.h"
#include "ui/gui_state.h"
#include "ui/panel_views.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// Without a document the engine is empty, and the dialogs have to fall back on fixed starting
// values. The flag lets one test walk through both situations.
GuiState catalogue_state(bool with_document) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  if (with_document) engine::create_blank_document(state.engine);
  return state;
}

// A failure ends only this helper; the calling test continues, with the failed command's id in the
// report.
void execute_ok(GuiState& state, const char* id, Json params) {
  ASSERT_TRUE(engine::engine_execute_text(state.engine, id, std::move(params))) << id;
}

// nlohmann's default object type keeps its keys sorted, so the result is in byte order and not in
// the order in which the values were set.
std::vector<std::string> keys_of(const Json& values) {
  std::vector<std::string> keys;
  for (auto it = values.begin(); it != values.end(); ++it) keys.push_back(it.key());
  return keys;
}

// Notes are text for the reader and take no input, so they are all written as "(note)". Expected
// lists can then show where a note stands without depending on an id.
std::vector<std::string> field_ids(const Dialog& dialog) {
  std::vector<std::string> ids;
  for (const DialogField& f : dialog.fields)
    ids.push_back(f.kind == FieldKind::Note ? "(note)" : std::string(f.id));
  return ids;
}

TEST(DialogCatalogue, EveryIdIsKnownAndNoOtherOne) {
  // Guards against an id dropping out of the list unseen, since the loop below can only test what
  // the list contains.
  ASSERT_EQ(ui::testing::catalogue_ids().size(), 71u);
  // Rows that give no dialog by design: the four panes, and two that need a
  // chart or a command that this document cannot offer.
  const std::set<std::string_view> no_dialog = {"watch", "selectionPane", "formatChart", "comments",
                                                "selectData"};
  for (bool with_document : {true, false}) {
    for (std::string_view id : ui::testing::catalogue_ids()) {
      // Every id gets a new state, because building can leave traces: "selectData" without a
      // chart, for example, puts up a message box.
      GuiState state = catalogue_state(with_document);
      std::optional<Dialog> dialog = build_dialog(dialog_view(state), id, Json::object());
      // For "recommendedCharts" both outcomes are accepted, because it depends on whether the
      // command behind it can answer for this document. If a dialog does come back, it passes
      // through the same checks as the others.
      if (no_dialog.count(id) || (id == "recommendedCharts" && !dialog)) {
        EXPECT_FALSE(dialog) << id;
        continue;
      }
      ASSERT_TRUE(dialog) << id << " with document " << with_document;
      EXPECT_EQ(dialog->id, id);
      EXPECT_FALSE(dialog->title.empty()) << id;
      EXPECT_TRUE(dialog->values.is_object()) << id;
    }
  }
  // Ids are compared exactly: a capital, a trailing space or an empty text finds nothing. "note"
  // is refused as well, although a dialog opened through "comment" can carry that id.
  for (std::string_view unknown : {"Zoom", "noSuchDialog", "", "note", "zoom "}) {
    GuiState state = catalogue_state(true);
    EXPECT_FALSE(build_dialog(dialog_view(state), unknown, Json::object())) << unknown;
  }
}

TEST(DialogCatalogue, FormRecords) {
  // One expected dialog. An empty ok means that the record has no command for its OK button, and
  // an empty field list that it has no plain form fields. Fields are compared in order, values as
  // a complete object, so an extra key fails too.
  struct Case {
    std::string_view id;
    Json params;
    std::string title;
    std::optional<std::string> ok;
    std::vector<std::string> fields;
    Json values;
  };
  // Several rows pass a parameter of the wrong type, which must act as if it were absent: threaded
  // "no" still gives a comment, url 5 gives an empty address, placement 4 gives "overCells".
  // Optional keys such as the sheet in "moveSheet" appear in the values only when they were given,
  // while "chartTitle" keeps a null chart. "sort" takes its first level from the range, so C3:F9
  // starts with column C. "unhideSheet" chooses the first sheet of the list.
  const Case cases[] = {
      {"removeDuplicates",
       Json::object(),
       "Remove Duplicates",
       "data.removeDuplicates",
       {"header", "columnsText"},
       {{"header", true}}},
      {"chartTitle",
       Json::object(),
       "Chart Title",
       "chart.set",
       {"title", "xTitle", "yTitle"},
       {{"chart", nullptr}}},
      {"chartTitle",
       {{"chart", 3}},
       "Chart Title",
       "chart.set",
       {"title", "xTitle", "yTitle"},
       {{"chart", 3}}},
      {"unprotectWorkbook",
       Json::object(),
       "Unprotect Workbook",
       "review.protectWorkbook",
       {"password"},
       {{"on", false}}},
      {"series",
       Json::object(),
       "Series",
       "edit.fillSeries",
       {"direction", "type", "dateUnit", "step", "stop"},
       {{"dateUnit", "day"}, {"direction", "columns"}, {"step", 1}, {"type", "linear"}}},
      {"rowHeight", Json::object(), "Row Height", "home.rowHeight", {"height"}, {{"height", 20.0}}},
      {"zoom", Json::object(), "Zoom", "view.zoom", {"preset", "percent"}, {{"percent", 100}}},
      {"insertLink",
       Json::object(),
       "Insert Hyperlink",
       "insert.link",
       {"text", "target", "tooltip"},
       {{"target", "https://"}}},
      {"comment", Json::object(), "New Comment", "review.newComment", {"text"}, {{"text", ""}}},
      {"comment", {{"threaded", "no"}}, "New Comment", "review.newComment", {"text"}, {{"text", ""}}},
      {"comment", {{"threaded", false}}, "New Note", "review.newNote", {"text"}, {{"text", ""}}},
      {"defaultWidth", Json::object(), "Standard Width", "home.defaultWidth", {"width"}, {{"width", 64}}},
      {"protectWorkbook",
       Json::object(),
       "Protect Structure and Windows",
       "review.protectWorkbook",
       {"password", "(note)"},
       {{"on", true}}},
      {"sparkline",
       {{"type", "line"}},
       "Create Sparklines",
       "insert.sparkline",
       {"range", "location", "markers"},
       {{"range", "A1"}, {"location", "A1"}, {"type", "line"}}},
      {"moveSheet",
       {{"sheet", 2}},
       "Move or Copy",
       "sheet.move",
       {"to", "copy", "(note)"},
       {{"to", 0}, {"copy", false}, {"sheet", 2}}},
      {"moveSheet",
       Json::object(),
       "Move or Copy",
       "sheet.move",
       {"to", "copy", "(note)"},
       {{"to", 0}, {"copy", false}}},
      {"columnWidth", Json::object(), "Column Width", "home.columnWidth", {"chars"}, {{"chars", 8.43}}},
      {"renameSheet", Json::object(), "Rename Sheet", "sheet.rename", {"name"}, {{"name", "Sheet1"}}},
      {"openLink",
       {{"url", "https://example.org/"}},
       "Open Hyperlink",
       "link.open",
       {"(note)"},
       {{"url", "https://example.org/"}}},
      {"openLink", {{"url", 5}}, "Open Hyperlink", "link.open", {"(note)"}, {{"url", ""}}},
      {"unhideSheet",
       {{"sheets", {"Hidden", 3, "Other"}}},
       "Unhide",
       "sheet.unhide",
       {"sheet", "(note)"},
       {{"sheet", "Hidden"}}},
      {"unhideSheet", {{"sheets", "Hidden"}}, "Unhide", "sheet.unhide", {"sheet", "(note)"}, {{"sheet", ""}}},
      {"sort",
       Json::object(),
       "Sort",
       std::nullopt,
       {},
       {{"header", true}, {"levels", {{{"column", "A"}, {"order", "asc"}}}}}},
      {"sort",
       {{"range", "C3:F9"}, {"header", false}},
       "Sort",
       std::nullopt,
       {},
       {{"header", false}, {"levels", {{{"column", "C"}, {"order", "asc"}}}}, {"range", "C3:F9"}}},
      {"goalSeek",
       Json::object(),
       "Goal Seek",
       std::nullopt,
       {},
       {{"set", "A1"}, {"to", "0"}, {"changing", ""}}},
      {"saveCopy", Json::object(), "Save a Copy", std::nullopt, {}, {{"format", nullptr}}},
      {"saveChanges",
       {{"title", "Book1"}, {"uid", 7}},
       "Save Changes?",
       std::nullopt,
       {},
       {{"title", "Book1"}, {"uid", 7}}},
      {"insertPicture",
       {{"placement", "cell"}},
       "Place Picture in Cell",
       "insert.picture",
       {},
       {{"path", ""}, {"placement", "cell"}, {"at", "A1"}}},
      {"insertPicture",
       {{"placement", 4}},
       "Place Picture over Cells",
       "insert.picture",
       {},
       {{"path", ""}, {"placement", "overCells"}, {"at", "A1"}}},
  };
  for (const Case& c : cases) {
    GuiState state = catalogue_state(true);
    std::optional<Dialog> dialog = build_dialog(dialog_view(state), c.id, c.params);
    ASSERT_TRUE(dialog) << c.id;
    EXPECT_EQ(dialog->title, c.title) << c.id;
    EXPECT_EQ(dialog->ok_command, c.ok) << c.id;
    EXPECT_EQ(field_ids(*dialog), c.fields) << c.id;
    // JSON numbers are compared by value, so an expected 64 matches a stored 64.0. The dump is
    // added because the keys alone would not show which value differs.
    EXPECT_EQ(dialog->values, c.values) << c.id << " " << dialog->values.dump();
  }
}

TEST(DialogCatalogue, ValuesKeepTheirKeysInByteOrder) {
  GuiState state = catalogue_state(true);
  EXPECT_EQ(keys_of(build_dialog(dialog_view(state), "series", Json::object())->values),
            (std::vector<std::string>{"dateUnit", "direction", "step", "type"}));
  Dialog zoom = *build_dialog(dialog_view(state), "zoom", Json::object());
  // Unknown keys are simply stored, which is used here to test the order: capitals sort before
  // small letters, so "Zeta" comes ahead of "alpha" and "percent".
  set_dialog_field(zoom, "Zeta", 1);
  set_dialog_field(zoom, "alpha", 2);
  EXPECT_EQ(keys_of(zoom.values), (std::vector<std::string>{"Zeta", "alpha", "percent"}));
}

// With no document there is no active cell, sheet or page setup to read. The dialogs still have to
// be built, with the defaults listed here.
TEST(DialogCatalogue, FallbacksWithoutADocument) {
  GuiState state = catalogue_state(false);
  EXPECT_EQ(build_dialog(dialog_view(state), "zoom", Json::object())->values["percent"], 100);
  EXPECT_EQ(build_dialog(dialog_view(state), "rowHeight", Json::object())->values["height"], 20.0);
  // The set cell is empty text and not a made-up address, since there is no active cell to name.
  EXPECT_EQ(build_dialog(dialog_view(state), "goalSeek", Json::object())->values["set"], "");
  EXPECT_EQ(build_dialog(dialog_view(state), "moveSheet", Json::object())->fields[2].note, "Sheets: ");
  EXPECT_EQ(build_dialog(dialog_view(state), "columnWidth", Json::object())->values["chars"], 8.43);
  // Indexing a non-const JSON object with a missing key yields null, so this holds both for a null
  // name and for no name at all. The next check compares the whole object and is stricter.
  EXPECT_EQ(build_dialog(dialog_view(state), "renameSheet", Json::object())->values["name"], nullptr);
  EXPECT_EQ(build_dialog(dialog_view(state), "defineName", Json::object())->values,
            Json({{"scope", "Workbook"}, {"refersTo", nullptr}}));
  Json margins = build_dialog(dialog_view(state), "pageSetup", Json::object())->values;
  EXPECT_EQ(margins, Json({{"left", 0.7},
                           {"right", 0.7},
                           {"top", 0.75},
                           {"bottom", 0.75},
                           {"header", 0.3},
                           {"footer", 0.3},
                           {"titleRows", ""},
                           {"titleCols", ""}}));
  std::optional<Dialog> picture = build_dialog(dialog_view(state), "insertPicture", Json::object());
  // The target is left empty because there is no sheet on which the picture could be placed.
  EXPECT_FALSE(picture->target);
  EXPECT_EQ(picture->values["at"], "");
  std::optional<Dialog> solver = build_dialog(dialog_view(state), "solver", Json::object());
  EXPECT_EQ(solver->values["objective"], "");
  EXPECT_EQ(solver->values["newOp"], "<=");
}

TEST(DialogCatalogue, PrefillsReadTheDocumentOnce) {
  GuiState state = catalogue_state(true);
  // The space in the name makes quotes necessary in a reference, so the selection A1:B3 must
  // appear as 'My Data'!$A$1:$B$3 with absolute addresses.
  execute_ok(state, "sheet.rename", {{"name", "My Data"}});
  execute_ok(state, "selection.set", {{"range", "A1:B3"}});
  std::optional<Dialog> name = build_dialog(dialog_view(state), "defineName", Json::object());
  EXPECT_EQ(name->values["refersTo"], "='My Data'!$A$1:$B$3");
  EXPECT_EQ(name->title, "New Name");
  // An old name turns the dialog from creating into editing, which shows in the title. The scope
  // given here takes the place of the default "Workbook".
  name = build_dialog(dialog_view(state), "defineName",
                      {{"oldName", "Rate"}, {"scope", "My Data"}, {"comment", 5}});
  EXPECT_EQ(name->title, "Edit Name");
  EXPECT_EQ(name->values["scope"], "My Data");
  EXPECT_FALSE(name->values.contains("comment")) << "a non-text parameter counts as absent";
  EXPECT_EQ(build_dialog(dialog_view(state), "sparkline", Json::object())->values["range"], "A1:B3");

  execute_ok(state, "selection.set", {{"cell", "C7"}});
  execute_ok(state, "view.zoom", {{"percent", 150}});
  std::optional<Dialog> zoom = build_dialog(dialog_view(state), "zoom", Json::object());
  // The current zoom of 150 fills the percentage only. The complete comparison shows that no
  // "preset" key is added.
  EXPECT_EQ(zoom->values, Json({{"percent", 150}})) << "no preset is chosen";
  EXPECT_EQ(build_dialog(dialog_view(state), "textToColumns", Json::object())->values["destination"], "C7");
  EXPECT_EQ(build_dialog(dialog_view(state), "goalSeek", Json::object())->values["set"], "C7");
}

TEST(DialogCatalogue, ColumnWidthInCharacters) {
  struct Case {
    float pixels;
    double chars;
  };
  // The expected numbers follow (pixels - 5) / 7 from 12 pixels up, rounded to two decimals: 13
  // gives 8 / 7 = 1.14 and 64 gives 59 / 7 = 8.43. Below 12 they follow pixels / 12, so 6 gives
  // 0.5 and 0 gives 0. Both rules meet at 12 pixels, which is exactly 1 character.
  for (Case c :
       {Case{12, 1.0}, Case{13, 1.14}, Case{64, 8.43}, Case{0, 0.0}, Case{6, 0.5}, Case{100, 13.57}}) {
    model::Workbook book = model::new_workbook_model();
    model::Sheet& sheet = book.sheets[0].mut();
    sheet.default_col_width = c.pixels;
    // Column 2 has no width of its own in a new workbook, so the sheet's default width set above
    // is what gets converted.
    std::optional<double> chars = column_width_chars(2, book);
    ASSERT_TRUE(chars);
    EXPECT_DOUBLE_EQ(*chars, c.chars) << c.pixels;
  }
  model::Workbook empty = model::new_workbook_model();
  // An active sheet index that points at no sheet gives an empty result instead of reading past
  // the list.
  empty.active_sheet = 5;
  EXPECT_FALSE(column_width_chars(0, empty));
}

TEST(DialogCatalogue, MarginsRoundToFourDecimals) {
  // A float 0.7f widened to double is about 0.699999988, which would look wrong in an input box.
  // Rounding to four decimals gives the double nearest to 0.7, so exact comparison works. 1.23456
  // becomes 1.2346.
  std::array<double, 6> r = round_margins({0.7f, 0.75f, 0.3f, 1.23456f, -0.00004f, 2.0f});
  EXPECT_EQ(r[0], 0.7);
  EXPECT_EQ(r[1], 0.75);
  EXPECT_EQ(r[2], 0.3);
  EXPECT_EQ(r[3], 1.2346);
  // A tiny negative margin rounds to zero. Since -0.0 and 0.0 compare equal, this does not fix the
  // sign of that zero.
  EXPECT_EQ(r[4], -0.0);
  EXPECT_EQ(r[5], 2.0);
}

TEST(DialogCatalogue, ZoomPresetSetsPercent) {
  struct Case {
    Json value;
    Json values;
  };
  // Choosing a preset sets the percentage only when the value is text that reads as a number: "50"
  // gives 50.0 and "75.5" gives 75.5. The bare number 50 and the text "abc" are stored as the
  // preset but leave the percentage at 100. "1e400" is larger than a double can hold, and the
  // percentage becomes null.
  const Case cases[] = {
      {"50", {{"percent", 50.0}, {"preset", "50"}}},          {50, {{"percent", 100}, {"preset", 50}}},
      {"1e400", {{"percent", nullptr}, {"preset", "1e400"}}}, {"abc", {{"percent", 100}, {"preset", "abc"}}},
      {"75.5", {{"percent", 75.5}, {"preset", "75.5"}}},
  };
  for (const Case& c : cases) {
    GuiState state = catalogue_state(false);
    Dialog zoom = *build_dialog(dialog_view(state), "zoom", Json::object());
    set_dialog_field(zoom, "preset", c.value);
    EXPECT_EQ(zoom.values, c.values) << c.value.dump();
  }
  GuiState state = catalogue_state(false);
  Dialog other = *build_dialog(dialog_view(state), "rowHeight", Json::object());
  // Other dialogs may have a field called "preset" too, as quick conditional formatting does, so
  // the rule must depend on the dialog and not just on the field's name.
  set_dialog_field(other, "preset", "50");
  EXPECT_FALSE(other.values.contains("percent")) << "only the zoom dialog derives a percentage";
}

TEST(DialogCatalogue, CommentTextAndNote) {
  GuiState state = catalogue_state(true);
  // The active cell now has a note. Opening "comment" with threaded false must bring up its text
  // for editing, and the dialog's own id changes to "note".
  execute_ok(state, "review.newNote", {{"text", "remember"}});
  std::optional<Dialog> note = build_dialog(dialog_view(state), "comment", {{"threaded", false}});
  EXPECT_EQ(note->id, "note");
  EXPECT_EQ(note->values["text"], "remember");
}

TEST(DialogCatalogue, QuickConditionalFormatFields) {
  struct Case {
    Json params;
    std::string title;
    std::vector<std::string> fields;
    Json op;
  };
  // The rule type decides the first field, and "between" adds a second value. An operator that is
  // not text, such as 3, is passed on unchanged into the values but adds no field. The period
  // starts as "today" even where no period field is shown, so it is ready for a type that uses it.
  const Case cases[] = {
      {Json::object(), "Conditional Formatting", {"value", "preset"}, nullptr},
      {{{"operator", "between"}, {"title", "Between"}}, "Between", {"value", "value2", "preset"}, "between"},
      {{{"operator", 3}}, "Conditional Formatting", {"value", "preset"}, 3},
      {{{"type", "timePeriod"}}, "Conditional Formatting", {"period", "preset"}, nullptr},
      {{{"type", "containsText"}}, "Conditional Formatting", {"text", "preset"}, nullptr},
      {{{"type", "expression"}}, "Conditional Formatting", {"formula", "preset"}, nullptr},
  };
  for (const Case& c : cases) {
    GuiState state = catalogue_state(true);
    Dialog d = *build_dialog(dialog_view(state), "cfQuick", c.params);
    EXPECT_EQ(d.title, c.title);
    EXPECT_EQ(field_ids(d), c.fields) << c.params.dump();
    // A missing operator reads as null here, which is what the rows without one expect.
    EXPECT_EQ(d.values["operator"], c.op);
    EXPECT_EQ(d.values["period"], "today");
    EXPECT_EQ(d.values["preset"], "lightRedFillDarkRedText");
  }
}

TEST(DialogCatalogue, ProtectedFileNames) {
  struct Case {
    Json params;
    std::string note;
  };
  // The note names the last part of the path, and a trailing slash is ignored: "/home/a/folder/"
  // gives "folder". "/" and a path ending in ".." have no usable name and fall back to "This
  // workbook". When the path is not text, the separate name is used instead. Parameters that are
  // not an object at all must be tolerated.
  const Case cases[] = {
      {{{"path", "/home/a/Budget.xlsx"}}, "'Budget.xlsx' is protected."},
      {{{"path", "/home/a/folder/"}}, "'folder' is protected."},
      {{{"path", "/"}}, "'This workbook' is protected."},
      {{{"path", "/home/.."}}, "'This workbook' is protected."},
      {{{"path", 4}, {"name", "Book.xlsx"}}, "'Book.xlsx' is protected."},
      {Json::object(), "'This workbook' is protected."},
      {"not an object", "'This workbook' is protected."},
  };
  for (const Case& c : cases) {
    // No document is open, since a password may be asked for before any file has been loaded.
    GuiState state = catalogue_state(false);
    Dialog d = *build_dialog(dialog_view(state), "openPassword", c.params);
    EXPECT_EQ(d.fields[0].note, c.note) << c.params.dump();
    EXPECT_EQ(d.values["password"], "");
  }
}

TEST(DialogCatalogue, PanesInsteadOfDialogs) {
  GuiState state = catalogue_state(true);
  // A dialog is opened first, so that the pane has something to close.
  open_dialog(state, "zoom", Json::object());
  ASSERT_TRUE(state.dialog);
  open_dialog(state, "watch", Json::object());
  EXPECT_FALSE(state.dialog);
  EXPECT_EQ(state.task_pane, "watch");
  // The pane's id in the state differs from the id it is opened by: "selectionPane" is asked for
  // and "selection" is stored.
  open_dialog(state, "selectionPane", Json::object());
  EXPECT_EQ(state.task_pane, "selection");
  // Opened again so that there is a dialog for the unknown id to close. Without this line the
  // check below would pass on a state that had no dialog anyway.
  open_dialog(state, "zoom", Json::object());
  open_dialog(state, "noSuchDialog", Json::object());
  EXPECT_FALSE(state.dialog) << "an unknown id closes the open dialog";
  EXPECT_FALSE(state.message_box) << "and says nothing";
}

TEST(DialogCatalogue, EveryBodyIsAvailable) {
  // Asks by id alone, without a state, so the answer cannot depend on which document happens to be
  // open.
  for (std::string_view id : {"formatCells", "zoom", "sort", "goTo", "journal", "commandSearch", "pickList",
                              "find", "goalSeek", "nameManager", "solver", "solverResults", "insertPicture",
                              "analysisToolPak", "manageRules", "selectData", "insertFunction"})
    EXPECT_TRUE(dialog_is_available(id)) << id;
}

TEST(DialogCatalogue, SolverStartsFromTheSheetsSavedModel) {
  GuiState state = catalogue_state(true);
  std::optional<Dialog> fresh = build_dialog(dialog_view(state), "solver", Json::object());
  // The complete record for a sheet without a saved model. Only the objective comes from the
  // document, namely its active cell; the rest are fixed defaults.
  EXPECT_EQ(fresh->values, Json({{"objective", "A1"},
                                 {"goal", "max"},
                                 {"value", "0"},
                                 {"variables", ""},
                                 {"constraints", Json::array()},
                                 {"nonNegative", true},
                                 {"method", "grg"},
                                 {"newOp", "<="}}));
  execute_ok(state, "cell.set", {{"cell", "A1"}, {"input", "1"}});
  // The objective has to depend on the cell being varied, so B1 is a formula over A1.
  execute_ok(state, "cell.set", {{"cell", "B1"}, {"input", "=A1*2"}});
  struct Case {
    Json value;
    std::string shown;
  };
  // The saved target is a number, while the dialog's input box holds text. 3 must come back as "3"
  // and not as "3.0", and fractions and signs must survive.
  for (const Case& c : {Case{12.5, "12.5"}, Case{3, "3"}, Case{-0.25, "-0.25"}}) {
    // Running the solver also saves its model with the sheet, which is what the dialog reads back
    // below. Each round replaces the model of the round before, and the single constraint expected
    // afterwards shows that they do not pile up.
    execute_ok(state, "data.solver",
               {{"objective", "B1"},
                {"goal", "value"},
                {"value", c.value},
                {"variables", "A1"},
                {"constraints", {"A1 <= 10"}},
                {"nonNegative", false}});
    // Moves the active cell away from the model, so that B1 in the objective can only have come
    // from the saved model.
    execute_ok(state, "selection.set", {{"cell", "D4"}});
    std::optional<Dialog> solver = build_dialog(dialog_view(state), "solver", Json::object());
    ASSERT_TRUE(solver);
    const Json& v = solver->values;
    EXPECT_EQ(v["value"], c.shown) << "a saved number is shown as its text";
    EXPECT_EQ(v["goal"], "value");
    // Searches for the address inside the text, because a saved reference may be written in a
    // longer form, such as with dollar signs or a sheet name.
    EXPECT_NE(v["objective"].get<std::string>().find("B1"), std::string::npos) << v.dump();
    EXPECT_NE(v["variables"].get<std::string>().find("A1"), std::string::npos) << v.dump();
    ASSERT_EQ(v["constraints"].size(), 1u) << v.dump();
    EXPECT_EQ(v["nonNegative"], false);
    EXPECT_EQ(v["newOp"], "<=");
  }
  // Another sheet has no saved model: the defaults, with its active cell.
  execute_ok(state, "home.insertSheet", Json::object());
  // The inserted sheet is the active one now, so the goal returns to "max" and the constraints to
  // an empty list.
  std::optional<Dialog> other = build_dialog(dialog_view(state), "solver", Json::object());
  EXPECT_EQ(other->values["goal"], "max");
  EXPECT_EQ(other->values["constraints"], Json::array());
}

TEST(DialogCatalogue, InsertChartChoosesTheFirstEntryOfItsPage) {
  GuiState state = catalogue_state(true);
  execute_ok(state, "cell.set", {{"cell", "A1"}, {"input", "1"}});
  execute_ok(state, "cell.set", {{"cell", "A2"}, {"input", "2"}});
  execute_ok(state, "selection.set", {{"range", "A1:A2"}});
  // The tab's name is matched exactly. In small letters it is not recognized, and the dialog falls
  // back to its recommended page.
  std::optional<Dialog> all = build_dialog(dialog_view(state), "recommendedCharts", {{"tab", "All Charts"}});
  ASSERT_TRUE(all);
  EXPECT_EQ(all->tab, "All Charts");
  EXPECT_EQ(all->selected, 0u);
  EXPECT_EQ(all->values, Json({{"type", "column"}, {"subtype", ""}}));
  std::optional<Dialog> lower =
      build_dialog(dialog_view(state), "recommendedCharts", {{"tab", "all charts"}});
  EXPECT_EQ(lower->tab, "Recommended Charts");

  // The positions checked are part of the contract: the dialog keeps its choice as an index into
  // this list, so inserting an entry in the middle shifts what later indices mean.
  std::vector<ChartChoice> kinds = chart_choices(*all);
  ASSERT_EQ(kinds.size(), 20u);
  EXPECT_EQ(kinds[2], (ChartChoice{"column", "stacked100", "100% Stacked Column"}));
  EXPECT_EQ(kinds[7], (ChartChoice{"line", "markers", "Line with Markers"}));
  EXPECT_EQ(kinds[14], (ChartChoice{"scatter", "lines", "Scatter with Lines"}));
  EXPECT_EQ(kinds[19], (ChartChoice{"combo", "", "Combo"}));
  // A set drops repeated pairs of type and subtype, so equal sizes prove that no two entries would
  // insert the same chart.
  std::set<std::pair<std::string, std::string>> distinct;
  for (const ChartChoice& k : kinds) distinct.insert({k.type, k.subtype});
  EXPECT_EQ(distinct.size(), kinds.size()) << "each entry is a different chart";

  // Choosing updates the index and the values together. The valid indices are 0 to 19, so 20 is
  // one past the end and leaves both as they were, with entry 9, the pie, still chosen.
  choose_chart_entry(*all, 9);
  EXPECT_EQ(all->selected, 9u);
  EXPECT_EQ(all->values, Json({{"type", "pie"}, {"subtype", ""}}));
  choose_chart_entry(*all, 20);
  EXPECT_EQ(all->selected, 9u) << "past the list nothing changes";
  EXPECT_EQ(all->values["type"], "pie");
}

TEST(DialogCatalogue, InsertChartRecommendationsAsChoices) {
  Dialog dialog = new_plain_dialog("recommendedCharts", "Insert Chart", Json::object());
  dialog.tab = "Recommended Charts";
  EXPECT_TRUE(chart_choices(dialog).empty()) << "no result";
  // The second and third elements are malformed on purpose: a number as the type, a null label,
  // and a text where an object is expected.
  dialog.result = Json::parse(R"([{"type": "line", "subtype": "markers", "label": "Line with Markers"},
                                   {"type": 5, "label": null}, "odd"])");
  std::vector<ChartChoice> choices = chart_choices(dialog);
  // Malformed elements become empty choices and are not left out, so that each choice keeps the
  // index of its element in the result.
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_EQ(choices[0], (ChartChoice{"line", "markers", "Line with Markers"}));
  EXPECT_EQ(choices[1], ChartChoice{});
  EXPECT_EQ(choices[2], ChartChoice{});
  choose_chart_entry(dialog, 1);
  EXPECT_EQ(dialog.values, Json({{"type", ""}, {"subtype", ""}}));
  // The list is emptied after entry 1 was chosen. Index 0 does not exist any more either, so the
  // earlier choice stays at 1.
  dialog.result = Json::array();
  choose_chart_entry(dialog, 0);
  EXPECT_EQ(dialog.selected, 1u) << "an empty list leaves the choice";
}

TEST(DialogCatalogue, SelectDataNeedsAChart) {
  // The four ways of not naming a chart: no parameter, a negative number, a number written as
  // text, and an index far beyond the charts of a blank sheet.
  for (Json params : {Json::object(), Json{{"chart", -1}}, Json{{"chart", "0"}}, Json{{"chart", 99}}}) {
    GuiState state = catalogue_state(true);
    EXPECT_FALSE(build_dialog(dialog_view(state), "selectData", params)) << params.dump();
    // Unlike an unknown id, which is dropped silently, this refusal tells the person why.
    // build_dialog writes the message through the view into this state, so building is not free of
    // side effects.
    ASSERT_TRUE(state.message_box);
    EXPECT_EQ(*state.message_box,
              (std::pair<std::string, std::string>{"Select Data", "Select a chart first."}));
  }
}

TEST(DialogCatalogue, ReportsRunTheirCommandAtOpening) {
  GuiState state = catalogue_state(true);
  // The report is run while the dialog is being built, so its result is already there before
  // anything is painted.
  std::optional<Dialog> spelling = build_dialog(dialog_view(state), "spelling", Json::object());
  ASSERT_TRUE(spelling && spelling->result);
  GuiState none = catalogue_state(false);
  // Without a document both report commands fail, but the dialogs keep the failure differently:
  // spelling stores an object with an "error" key, while statistics has no result at all. Code
  // that reads a report has to handle both forms.
  spelling = build_dialog(dialog_view(none), "spelling", Json::object());
  ASSERT_TRUE(spelling->result);
  EXPECT_TRUE(spelling->result->contains("error")) << "a failure is kept as an error object";
  std::optional<Dialog> stats = build_dialog(dialog_view(none), "statistics", Json::object());
  EXPECT_FALSE(stats->result) << "a failing report command leaves no result";
}

TEST(DialogCatalogue, AnalysisToolStartingValues) {
  GuiState state = catalogue_state(true);
  execute_ok(state, "selection.set", {{"range", "B2:C9"}});
  // An unknown tool leaves the tool empty, so no form opens. Its name is still kept as the
  // highlighted entry of the list.
  Dialog plain = *build_dialog(dialog_view(state), "analysisToolPak", {{"tool", "nope"}});
  EXPECT_EQ(plain.values, Json({{"tool", ""}, {"pick", "nope"}}));
  Dialog regression = *build_dialog(dialog_view(state), "analysisToolPak", {{"tool", "regression"}});
  EXPECT_EQ(regression.values["tool"], "regression");
  // The selection goes into the field that the tool reads: inputY for regression, range for
  // histogram. The other field stays empty text for histogram, so a form does not show a range it
  // has no use for. Confidence is held as text, because it fills an input box.
  EXPECT_EQ(regression.values["inputY"], "B2:C9");
  EXPECT_EQ(regression.values["confidence"], "95");
  Dialog histogram = *build_dialog(dialog_view(state), "analysisToolPak", {{"tool", "histogram"}});
  EXPECT_EQ(histogram.values["range"], "B2:C9");
  EXPECT_EQ(histogram.values["inputY"], "");
  EXPECT_EQ(histogram.values["outputTo"], "newSheet");
  EXPECT_EQ(histogram.ok_command, "data.analysisToolPak");
}

TEST(DataValidationDialog, FieldsFollowTypeAndOperator) {
  struct Case {
    std::string type, op;
    std::vector<std::string> fields;
    std::string formula1_label;
  };
  // The type decides which fields exist, and for compared types the operator decides how many
  // formulas there are: "between" and "notBetween" need two, "less" and "equal" one. Only "list"
  // has the dropdown box, and "any" has no formula and nothing to say about blanks. The first
  // formula's label follows both choices, so a date with "less" asks for the end date. The type is
  // case-sensitive: "Whole" is unknown and gets the same fields as "any".
  const Case cases[] = {
      {"any", "between", {"type", "inputMessage", "errorStyle", "errorMessage"}, ""},
      {"list",
       "between",
       {"type", "formula1", "ignoreBlank", "dropdown", "inputMessage", "errorStyle", "errorMessage"},
       "Source:"},
      {"custom",
       "between",
       {"type", "formula1", "ignoreBlank", "inputMessage", "errorStyle", "errorMessage"},
       "Formula:"},
      {"whole",
       "between",
       {"type", "operator", "formula1", "formula2", "ignoreBlank", "inputMessage", "errorStyle",
        "errorMessage"},
       "Minimum:"},
      {"date",
       "less",
       {"type", "operator", "formula1", "ignoreBlank", "inputMessage", "errorStyle", "errorMessage"},
       "End date:"},
      {"time",
       "equal",
       {"type", "operator", "formula1", "ignoreBlank", "inputMessage", "errorStyle", "errorMessage"},
       "Time:"},
      {"textLength",
       "notBetween",
       {"type", "operator", "formula1", "formula2", "ignoreBlank", "inputMessage", "errorStyle",
        "errorMessage"},
       "Minimum:"},
      {"Whole", "between", {"type", "inputMessage", "errorStyle", "errorMessage"}, ""},
  };
  for (const Case& c : cases) {
    Dialog d;
    d.fields = data_validation_fields(c.type, c.op);
    EXPECT_EQ(field_ids(d), c.fields) << c.type << " " << c.op;
    for (const DialogField& f : d.fields) {
      // Types without a formula never reach this comparison, so the empty label in their rows is
      // only a placeholder.
      if (f.id == "formula1") {
        EXPECT_EQ(f.label, c.formula1_label) << c.type;
      }
    }
  }
}

TEST(DataValidationDialog, ValuesFromTheRuleAtTheActiveCell) {
  GuiState state = catalogue_state(true);
  // A cell without a rule starts as a list with "stop" as its error style. No formula or message
  // keys are present until there is something to put in them.
  EXPECT_EQ(build_dialog(dialog_view(state), "dataValidation", Json::object())->values,
            Json({{"type", "list"},
                  {"operator", "between"},
                  {"ignoreBlank", true},
                  {"dropdown", true},
                  {"errorStyle", "stop"}}));
  engine::Document& doc = state.engine.documents[0];
  // The workbook is shared as const, so the rule goes into a copy that then replaces the original.
  // This bypasses the engine's commands and lets the test set exactly the fields it wants.
  model::Workbook book = *doc.workbook;
  model::Validation rule;
  rule.ranges = {core::RangeRef{{1, 1}, {4, 2}}};
  rule.kind = model::ValidationKind::Whole;
  rule.op = model::CompareOp::GreaterOrEqual;
  rule.f1 = "10";
  rule.error_style = model::ErrorStyle::Warning;
  rule.error_message = "Too small";
  book.sheets[0].mut().validations.push_back(rule);
  doc.workbook = std::make_shared<const model::Workbook>(std::move(book));
  // The cell {2, 2} lies inside the rule's range from {1, 1} to {4, 2}, so the dialog must pick up
  // this rule.
  doc.selection = engine::selection_at({2, 2});
  Json values = build_dialog(dialog_view(state), "dataValidation", Json::object())->values;
  EXPECT_EQ(values["type"], "whole");
  EXPECT_EQ(values["operator"], "greaterOrEqual");
  EXPECT_EQ(values["formula1"], "10");
  // The rule has only one formula. The second key is left out altogether and not stored as null or
  // empty text.
  EXPECT_FALSE(values.contains("formula2"));
  EXPECT_EQ(values["errorStyle"], "warning");
  EXPECT_EQ(values["errorMessage"], "Too small");
  // {0, 0} lies outside the range, so the defaults return even though the sheet still has the
  // rule.
  doc.selection = engine::selection_at({0, 0});
  EXPECT_EQ(build_dialog(dialog_view(state), "dataValidation", Json::object())->values["type"], "list");
}

}  // namespace
}  // namespace ui
