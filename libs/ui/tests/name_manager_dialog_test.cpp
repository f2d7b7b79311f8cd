/*
 * Checks the helpers that turn a name's entry into dialog parameters and cell text, the values
 * read from a real engine, and the dialog itself driven frame by frame. Names are defined by
 * command, then read through name_manager_names and name_manager_values, whose results match by
 * index. The frame tests act through a shell whose state holds one open dialog, so opening the
 * name dialog takes the place of the list until it is confirmed.
 */
#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "dialog_test_support.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "interface_fonts.h"
#include "sysfonts/system_fonts.h"
#include "toolkit/context.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/catalogue.h"
#include "ui/frame_passes.h"
#include "ui/gui_state.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// The entry's name and scope are passed twice, as the new values and as oldName and oldScope,
// which keeps hold of the original name when the first pair is edited. The value member is left
// out. An entry that is not an object gives the same six members, all empty.
TEST(NameManagerDialog, EditPassesTheOldNameAndScope) {
  struct Case {
    Json entry;
    Json params;
  };
  const Case cases[] = {
      {{{"name", "Rate"},
        {"value", 0.5},
        {"refersTo", "=Sheet2!$A$1"},
        {"scope", "Sheet2"},
        {"comment", "c"}},
       {{"name", "Rate"},
        {"scope", "Sheet2"},
        {"comment", "c"},
        {"refersTo", "=Sheet2!$A$1"},
        {"oldName", "Rate"},
        {"oldScope", "Sheet2"}}},
      // A missing comment and members of other types read as empty text.
      {{{"name", "Total"}, {"refersTo", 5}, {"scope", "Workbook"}},
       {{"name", "Total"},
        {"scope", "Workbook"},
        {"comment", ""},
        {"refersTo", ""},
        {"oldName", "Total"},
        {"oldScope", "Workbook"}}},
      {Json::array(),
       {{"name", ""}, {"scope", ""}, {"comment", ""}, {"refersTo", ""}, {"oldName", ""}, {"oldScope", ""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(name_edit_params(c.entry), c.params) << c.entry.dump();
}

TEST(NameManagerDialog, ValuesAreCutToThirtyCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {std::string(40, 'x'), std::string(30, 'x')},
      {"1.5", "1.5"},
      {"", ""},
      // Thirty characters, however many bytes each takes.
      {std::string(20, 'a') +
           "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       std::string(20, 'a') +
           "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
  };
  // The last case has 31 characters in 42 bytes and is cut to 30 characters in 40 bytes. A cut at
  // 30 bytes would keep just five of the two-byte characters, and could split one in other texts.
  // No ellipsis is added.
  for (const auto& [value, text] : cases) EXPECT_EQ(name_value_cell_text(value), text) << value;
}

// The Value column reads as the cells do: a name of one cell shows that
// cell in its number format, an empty one nothing, a range its values as
// an array constant, an error as a cell shows it; never JSON.
TEST(NameManagerDialog, ValuesReadAsTheCellsShowThem) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  auto run = [&](const char* id, Json params) {
    // ASSERT_TRUE inside a lambda returns from the lambda alone, so a failed command marks the
    // test failed but the lines after the call still run.
    ASSERT_TRUE(engine::engine_execute_text(state.engine, id, std::move(params))) << id << params.dump();
  };
  run("cell.set", {{"cell", "B1"}, {"input", "300000"}});
  run("home.numberFormat", {{"range", "B1"}, {"code", "$#,##0"}});
  run("cell.set", {{"cell", "B2"}, {"input", "1/1/2027"}});
  run("cell.set", {{"cell", "C1"}, {"input", "88"}});
  run("cell.set", {{"cell", "C2"}, {"input", "45"}});
  run("cell.set", {{"cell", "C3"}, {"input", "12.9"}});
  run("cell.set", {{"cell", "C4"}, {"input", "hi \"you\""}});
  const std::pair<const char*, const char*> names[] = {
      {"Price", "=Sheet1!$B$1"},
      {"Due", "=Sheet1!$B$2"},
      {"Blank", "=Sheet1!$D$9"},
      {"Rate", "=0.065"},
      {"Scores", "=Sheet1!$C$1:$C$3"},
      {"Pair", "=Sheet1!$C$3:$C$4"},
      {"Loop", "=Loop+1"},
      {"Yes", "=1<2"},
  };
  for (const auto& [name, refers] : names) run("formulas.defineName", {{"name", name}, {"refersTo", refers}});
  const Json listed = name_manager_names(state.engine);
  const std::vector<std::string> values = name_manager_values(state.engine, listed);
  ASSERT_EQ(values.size(), listed.size());
  std::map<std::string, std::string> shown;
  // values carries no names of its own; index i pairs each value with its entry in listed, and the
  // map frees the checks below from the list's order.
  for (size_t i = 0; i < listed.size(); ++i) shown[listed[i]["name"].get<std::string>()] = values[i];
  EXPECT_EQ(shown["Price"], "$300,000");
  EXPECT_EQ(shown["Due"], "1/1/2027");
  EXPECT_EQ(shown["Blank"], "");
  EXPECT_EQ(shown["Rate"], "0.065");
  EXPECT_EQ(shown["Scores"], "{88;45;12.9}");
  // Cells of one column are parted by semicolons, and text is quoted with its inner quotes
  // doubled, so hi "you" becomes "hi ""you""".
  EXPECT_EQ(shown["Pair"], "{12.9;\"hi \"\"you\"\"\"}");
  EXPECT_EQ(shown["Loop"].front(), '#') << shown["Loop"];
  EXPECT_EQ(shown["Loop"].find('{'), std::string::npos) << shown["Loop"];
  EXPECT_EQ(shown["Yes"], "TRUE");
}

TEST(NameManagerDialog, ListIsEmptyWhenTheEngineCannotAnswer) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  // create_blank_document was not called, and the answer must still be an empty array, which
  // callers can loop over and take the size of.
  EXPECT_EQ(name_manager_names(state.engine), Json::array()) << "no workbook at all";
}

using NamesShell = testing::DialogShell;

TEST(NameManagerDialogFrames, OpensDrawsAndClosesOnEscape) {
  for (float ppp : {1.0f, 2.0f}) {
    NamesShell shell;
    open_dialog(shell.state, "nameManager", Json::object());
    ASSERT_TRUE(shell.state.dialog);
    EXPECT_FALSE(shell.state.message_box);
    tk::FullOutput out = shell.frame({}, ppp);
    EXPECT_FALSE(out.meshes.empty());
    ASSERT_TRUE(shell.state.dialog);
    EXPECT_TRUE(shell.state.dialog->cache) << "the list is kept for the workbook's version";
    // The address is kept just for comparing and is not read through: the same address means the
    // list was reused, another that it was built again.
    auto* first = shell.state.dialog->cache.get();
    shell.frame({}, ppp);
    ASSERT_TRUE(shell.state.dialog);
    EXPECT_EQ(shell.state.dialog->cache.get(), first) << "not queried again while nothing changed";
    ASSERT_TRUE(
        engine::engine_execute_text(shell.state.engine, "cell.set", {{"cell", "A1"}, {"input", "1"}}));
    shell.frame({}, ppp);
    ASSERT_TRUE(shell.state.dialog);
    EXPECT_NE(shell.state.dialog->cache.get(), first) << "queried again after an edit";
    shell.frame({tk::KeyEvent{tk::Key::Escape, std::nullopt, true, false, {}}}, ppp);
    EXPECT_FALSE(shell.state.dialog);
  }
}

bool names_painted(NamesShell& shell, const std::string& text) {
  for (const auto& t : shell.dialog_texts())
    if (t.text == text) return true;
  return false;
}

// The names of two corpus workbooks listed, cut and deleted through the body,
// and a new one made through the name dialog it opens.
TEST(NameManagerDialogFrames, CorpusNamesListDeleteAndNew) {
  for (const char* file : {"xlsxwriter/defined_name01.xlsx", "sheetjs/stress/defined_names_unicode.xlsx"}) {
    std::filesystem::path path = std::filesystem::path(VARNELL_CORPUS_DIR) / file;
    // GTEST_SKIP returns from the whole test, so if the second workbook is missing, the test is
    // reported as skipped although the first has run.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "corpus not present";
    NamesShell shell;
    ASSERT_TRUE(engine::engine_execute_text(shell.state.engine, "file.open",
                                            {{"path", path.string()}, {"password", nullptr}}))
        << file;
    Json names = name_manager_names(shell.state.engine);
    // names[1] is picked and deleted below, so two names are needed.
    ASSERT_GE(names.size(), 2u) << file << ": " << names.dump();
    open_dialog(shell.state, "nameManager", Json::object());
    ASSERT_TRUE(shell.state.dialog);
    for (const Json& entry : names) {
      std::string name = entry["name"].get<std::string>();
      EXPECT_TRUE(names_painted(shell, name)) << file << ": " << name;
    }
    const std::vector<std::string> values = name_manager_values(shell.state.engine, names);
    for (const std::string& value : values) {
      if (value.empty()) continue;
      EXPECT_TRUE(names_painted(shell, name_value_cell_text(value))) << file << ": " << value;
    }

    // The second name picked and deleted: the list loses it at once and
    // nothing stays selected past the end.
    std::string second = names[1]["name"].get<std::string>();
    ASSERT_TRUE(shell.click_text(second)) << second;
    EXPECT_EQ(shell.state.dialog->selected, 1u);
    ASSERT_TRUE(shell.click_text("Delete"));
    Json after = name_manager_names(shell.state.engine);
    EXPECT_EQ(after.size(), names.size() - 1) << after.dump();
    // Scope is compared as well as name, since a workbook can hold the same name in several
    // scopes.
    for (const Json& entry : after)
      EXPECT_FALSE(entry["name"] == second && entry["scope"] == names[1]["scope"]) << after.dump();
    // The streamed message is evaluated just when the check fails, which is when message_box holds
    // one, so an empty message_box is not dereferenced.
    EXPECT_FALSE(shell.state.message_box) << shell.state.message_box->second;

    ASSERT_TRUE(shell.click_text("New\xE2\x80\xA6"));
    ASSERT_TRUE(shell.state.dialog);
    ASSERT_EQ(shell.state.dialog->id, "defineName");
    shell.state.dialog->values["name"] = "FreshName";
    shell.state.dialog->values["refersTo"] = "=$A$1";
    shell.frame({tk::KeyEvent{tk::Key::Enter, std::nullopt, true, false, {}}});
    ASSERT_TRUE(shell.state.dialog) << "the Name Manager shows again";
    EXPECT_EQ(shell.state.dialog->id, "nameManager");
    // One name deleted and one added bring the count back to where it began, for example 2, 1, 2.
    EXPECT_EQ(name_manager_names(shell.state.engine).size(), names.size()) << file;
    EXPECT_TRUE(names_painted(shell, "FreshName"));
  }
}

}  // namespace
}  // namespace ui
