#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/document.h"
#include "engine/execution.h"
#include "engine/file/bounded_lock.h"
#include "engine/file/file_identity.h"
#include "engine/file/save_stages.h"
#include "engine/testing/execute_text.h"
#include "interface_fonts.h"
#include "model/drawing.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "sysfonts/system_fonts.h"
#include "toolkit/accessibility.h"
#include "toolkit/testing/access_nodes.h"
#include "ui/about/about_box.h"
#include "ui/backstage/backstage.h"
#include "ui/clipboard.h"
#include "ui/command_routing.h"
#include "ui/dialogs/dialog.h"
#include "ui/documents.h"
#include "ui/frame_passes.h"
#include "ui/grid/grid_state.h"
#include "ui/running_open.h"
#include "ui/running_read.h"
#include "ui/running_save.h"
#include "ui/save_changes_answers.h"
#include "ui/ui_effects.h"
#include "ui/workers.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// A shell with one blank document, fonts from the embedded faces and a
// toolkit context driven with an injected clock.
struct Shell {
  GuiState state = new_ui_state(engine::engine_new(), {});
  tk::Context ctx{testing::interface_test_fonts()};
  double clock = 0;
  tk::FullOutput out;
  bool drawn = false;
  CloseDecision close = CloseDecision::None;

  Shell() {
    sysfonts::build_font_list_now_for_testing({});  // no folders: the list is ready at once
    state.install_fonts = [](bool, const std::vector<std::string>&) {
      return testing::interface_test_fonts();
    };
    engine::create_blank_document(state.engine);
  }
  void frame(std::vector<tk::Event> events = {}) {
    close = before_frame(state, ctx, {});
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {800, 600}};
    in.time = clock += 0.1;
    in.events = std::move(events);
    ctx.begin_frame(std::move(in));
    drawn = update_frame(state, ctx);
    out = ctx.end_frame();
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> t;
    for (const tk::ViewportCommand& c : out.platform.commands)
      if (c.kind == tk::ViewportCommand::Kind::Title) t.push_back(c.title);
    return t;
  }
};

TEST(FramePasses, FontsAreComparedFromTheSheetsThatChanged) {
  model::Workbook base = model::new_workbook_model();
  for (int i = 0; i < 3; ++i) base.sheets.emplace_back(model::sheet_new("More" + std::to_string(i)));
  struct Case {
    const char* what;
    std::function<void(model::Workbook&)> edit;
    bool same;
  };
  const Case cases[] = {
      {"a cell edited",
       [](model::Workbook& b) { model::set_cell_value(b.sheets[1].mut(), 0, 0, core::Value::number(1)); },
       true},
      {"a sheet inserted",
       [](model::Workbook& b) {
         b.sheets.insert(b.sheets.begin() + 2, model::SheetSlot(model::sheet_new("New")));
       },
       true},
      {"a style's font", [](model::Workbook& b) { b.styles.mut().styles[0].font.name = "Georgia"; }, false},
      {"the theme's font", [](model::Workbook& b) { b.theme.mut().minor_font = "Georgia"; }, false},
      {"a shape with a font",
       [](model::Workbook& b) {
         model::Shape shape;
         shape.format.font = "Georgia";
         b.sheets[2].mut().shapes.mut().push_back(shape);
       },
       false},
  };
  for (const Case& c : cases) {
    model::Workbook edited = base;
    c.edit(edited);
    EXPECT_EQ(names_the_same_fonts(base, edited), c.same) << c.what;
    EXPECT_EQ(workbook_font_families(base) == workbook_font_families(edited), c.same) << c.what;
  }
}

TEST(FramePasses, FirstFramesDrawNothingUntilTheFontsAreReady) {
  Shell shell;
  shell.frame();
  EXPECT_FALSE(shell.drawn);
  EXPECT_EQ(shell.out.shape_count, 0u);
  EXPECT_LE(shell.out.repaint_after, 0) << "asks for the next frame";
  EXPECT_TRUE(shell.titles().empty());
  shell.frame();
  EXPECT_TRUE(shell.drawn);
  EXPECT_GT(shell.out.shape_count, 0u);
  EXPECT_EQ(shell.titles(), std::vector<std::string>{"Book1"});
  shell.frame();
  EXPECT_TRUE(shell.titles().empty()) << "an unchanged title is not sent again";

  ASSERT_TRUE(engine::engine_execute_text(shell.state.engine, "cell.set", {{"cell", "A1"}, {"input", "1"}}));
  shell.frame();
  EXPECT_EQ(shell.titles(), std::vector<std::string>{"Book1 \xE2\x80\x94 Edited"});

  // A workbook naming another font family rebuilds the fonts: that frame
  // draws nothing either.
  ASSERT_TRUE(engine::engine_execute_text(shell.state.engine, "home.fontName", {{"name", "Georgia"}}));
  shell.frame();
  EXPECT_FALSE(shell.drawn);
  EXPECT_EQ(shell.state.fonts.families.size(), 4u) << "two styles and the theme's two fonts";
  shell.frame();
  EXPECT_TRUE(shell.drawn);
  // A language switch to Japanese goes back through both stages.
  shell.state.ui.language = desktop::Language::ja;
  shell.frame();
  EXPECT_FALSE(shell.drawn);
  shell.frame();
  EXPECT_TRUE(shell.drawn);
  // An open File page (its screen is not built yet) never blanks the window.
  ASSERT_TRUE(execute_gui_command(shell.state, "ui.backstage", {{"page", "print"}}));
  shell.frame();  // the workbook's fonts come back for Japanese
  shell.frame();
  ASSERT_TRUE(shell.drawn);
  EXPECT_GT(shell.out.shape_count, 0u);
}

TEST(FramePasses, InterfaceScaleThemeAndABlankWorkbook) {
  struct Case {
    uint16_t percent;
    float zoom;
  };
  for (Case c : {Case{50, 0.75f}, Case{250, 2.0f}, Case{125, 1.25f}, Case{100, 1.0f}}) {
    Shell shell;
    shell.state.ui.interface_scale = c.percent;
    shell.frame();
    EXPECT_FLOAT_EQ(shell.ctx.zoom_factor(), c.zoom) << c.percent;
    EXPECT_EQ(shell.state.ui.interface_scale, c.percent) << "kept as stored";
  }

  Shell shell;
  shell.state.engine.documents.clear();
  shell.frame();
  EXPECT_TRUE(shell.state.engine.has_active_document()) << "a blank workbook before drawing";

  desktop::UiState ui = desktop::ui_state_default();
  EXPECT_EQ(theme_preference_for(ui, std::nullopt), tk::ThemePreference::Light);
  ui.dark = true;
  EXPECT_EQ(theme_preference_for(ui, true), tk::ThemePreference::Dark);
  ui.system_theme = true;
  EXPECT_EQ(theme_preference_for(ui, std::nullopt), tk::ThemePreference::System);
  EXPECT_EQ(theme_preference_for(ui, false), tk::ThemePreference::Light);

  shell.state.ui.dark = true;
  shell.frame();
  EXPECT_EQ(shell.ctx.theme_preference(), tk::ThemePreference::Dark);
  EXPECT_TRUE(shell.state.effective_dark);
  ASSERT_TRUE(execute_gui_command(shell.state, "view.darkMode", Json::object()));
  shell.frame();
  EXPECT_EQ(shell.ctx.theme_preference(), tk::ThemePreference::Light);
}

TEST(FramePasses, HandedOverFilesOpenOrShowTheirError) {
  Shell shell;
  {
    std::lock_guard lock(shell.state.handed_over->mutex);
    shell.state.handed_over->files.push_back({"bad.xlsx", {'P', 'K', 3, 4, 0, 0, 0, 0, 9, 9}});
    shell.state.handed_over->files.push_back({"list.csv", {'a', ',', 'b', '\n', '1', ',', '2', '\n'}});
  }
  shell.state.backstage = new_backstage(BackstagePage::Open);
  shell.frame();
  EXPECT_TRUE(shell.state.handed_over->files.empty());
  ASSERT_TRUE(shell.state.message_box);
  EXPECT_EQ(shell.state.message_box->first, "Varnell");
  EXPECT_EQ(engine::document_display_name(shell.state.engine.documents[shell.state.engine.active]),
            "list.csv");
  EXPECT_FALSE(shell.state.backstage);
}

// The editor of a text far longer than the window of it that it lays out:
// Ctrl+A, Copy, Delete, Shift+Home and typing act on the whole text and its
// real lines, and undo and redo bring back exactly what they took.
TEST(FramePasses, TheEditorOfALongTextSelectsAndUndoesTheWholeText) {
  Shell shell;
  const std::string line(30'000, 'x');
  const std::string text = line + "\n" + line + "\n" + line;
  ASSERT_TRUE(engine::engine_execute_text(shell.state.engine, "cell.set", {{"cell", "A1"}, {"input", text}}));
  for (int i = 0; i < 4; ++i) shell.frame();
  auto press = [&](tk::Key key, tk::Modifiers mods = {}) {
    shell.frame({tk::KeyEvent{key, key, true, false, mods}, tk::KeyEvent{key, key, false, false, mods}});
  };
  auto entry = [&]() -> std::string {
    return shell.state.grid.edit ? shell.state.grid.edit->text : "(no editor)";
  };
  const tk::Modifiers ctrl = tk::Modifiers::ctrl_only(), shift = tk::Modifiers::shift_only();
  press(tk::Key::F2);
  ASSERT_TRUE(entry() == text);

  press(tk::Key::A, ctrl);
  shell.frame({tk::CopyEvent{}});
  EXPECT_TRUE(shell.out.platform.copied_text == text) << shell.out.platform.copied_text.size();
  press(tk::Key::Delete);
  EXPECT_EQ(entry(), "");
  press(tk::Key::Z, ctrl);
  EXPECT_TRUE(entry() == text) << entry().size();
  ASSERT_TRUE(shell.state.grid.edit);
  EXPECT_EQ(shell.state.grid.edit->anchor, std::optional<size_t>(0)) << "undo brings the selection back";
  // Shift+Home moves the caret from the end to its line's start; the anchor
  // stays at the text's start.
  press(tk::Key::Home, shift);
  shell.frame({tk::TextEvent{"D"}});
  EXPECT_TRUE(entry() == "D" + line) << entry().size();
  press(tk::Key::Z, ctrl);
  ASSERT_TRUE(entry() == text) << entry().size();

  // From the end, Shift+Home selects the last line whole; typing replaces it.
  press(tk::Key::End);
  press(tk::Key::Home, shift);
  shell.frame({tk::TextEvent{"Q"}});
  const std::string replaced = line + "\n" + line + "\nQ";
  EXPECT_TRUE(entry() == replaced) << entry().size();
  press(tk::Key::Z, ctrl);
  EXPECT_TRUE(entry() == text) << entry().size();
  press(tk::Key::Y, ctrl);
  EXPECT_TRUE(entry() == replaced) << entry().size();
  // Ctrl+Shift+Home from there takes everything before the caret.
  press(tk::Key::ArrowLeft);
  press(tk::Key::Home, tk::Modifiers{false, true, true, false, true});
  press(tk::Key::Backspace);
  EXPECT_EQ(entry(), "Q");
}

// A notice longer than the window ends before its Dismiss button, and the
// text the row keeps is cut, not the button.
TEST(FramePasses, ALongNoticeStopsBeforeItsButtons) {
  for (bool with_action : {false, true}) {
    SCOPED_TRACE(with_action ? "with an action" : "Dismiss only");
    Shell shell;
    shell.ctx.set_accessibility_enabled(true);
    std::string text = "12 items in this file were handled differently. First: ";
    while (text.size() < 600) text += "a chart of a kind this program draws as a clustered column chart; ";
    shell.state.notice = Notice{text, NoticeKind::Info, std::nullopt};
    if (with_action) shell.state.notice->link = std::pair{"What this means", "macros"};
    for (int i = 0; i < 4; ++i) shell.frame();
    const auto& nodes = shell.out.platform.access_nodes;
    const tk::AccessNode* label = tk::access_node_by_name(nodes, text);
    const tk::AccessNode* dismiss = tk::access_node_by_name(nodes, "Dismiss");
    ASSERT_TRUE(label);
    ASSERT_TRUE(dismiss);
    EXPECT_LE(label->rect.max.x, dismiss->rect.min.x);
    EXPECT_GT(label->rect.width(), 300.0f) << "the text keeps the room it has";
    if (with_action) {
      const tk::AccessNode* action = tk::access_node_by_name(nodes, "What this means");
      ASSERT_TRUE(action);
      EXPECT_LE(label->rect.max.x, action->rect.min.x);
    }
  }
}

// The question whether to replace a changed file is answered by a button
// that says so, in the interface's language where it has the word.
TEST(FramePasses, ReplaceFileAsksWithAReplaceButton) {
  Shell shell;
  shell.ctx.set_accessibility_enabled(true);
  for (int i = 0; i < 4; ++i) shell.frame();
  open_dialog(shell.state, "replaceChangedFile", {{"path", "/tmp/book.xlsx"}});
  for (int i = 0; i < 3; ++i) shell.frame();
  ASSERT_TRUE(shell.state.dialog);
  const auto& nodes = shell.out.platform.access_nodes;
  const tk::AccessNode* replace = tk::access_node_by_name(nodes, "Replace");
  ASSERT_TRUE(replace);
  EXPECT_EQ(replace->role, tk::AccessRole::Button);
  EXPECT_FALSE(tk::access_node_by_name(nodes, "OK")) << "the destructive button reads OK";
  EXPECT_TRUE(tk::access_node_by_name(nodes, "Cancel"));
}

// The More info window opens above the File screen: Escape closes the
// window, not the screen beneath it, which took the key before.
TEST(FramePasses, EscapeClosesMoreInfoAboveTheFileScreen) {
  Shell shell;
  shell.state.backstage = new_backstage(BackstagePage::Home);
  for (int i = 0; i < 4; ++i) shell.frame();
  ASSERT_TRUE(shell.drawn);
  request_more_info(shell.ctx);
  shell.frame();
  ASSERT_EQ(more_info_flag(shell.ctx), std::optional<bool>(true));
  shell.frame({tk::KeyEvent{tk::Key::Escape, std::nullopt, true, false, {}}});
  EXPECT_EQ(more_info_flag(shell.ctx), std::optional<bool>(false));
  EXPECT_TRUE(shell.state.backstage) << "one Escape closed both";
  shell.frame({tk::KeyEvent{tk::Key::Escape, std::nullopt, true, false, {}}});
  EXPECT_FALSE(shell.state.backstage);
}

std::vector<tk::Event> click_at(painter::Vec2 at, int count = 1) {
  std::vector<tk::Event> events{tk::PointerMovedEvent{at}};
  for (int i = 0; i < count; ++i) {
    events.push_back(tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}});
    events.push_back(tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, {}});
  }
  return events;
}

// What a widget asks of the interface happens in the frame of the click:
// nothing is left queued for whatever runs a command next (a sheet tab's
// click would otherwise open the dialog in place of its rename).
TEST(FramePasses, TheInsertFunctionButtonOpensItsDialogInTheFrameOfTheClick) {
  Shell shell;
  shell.ctx.set_accessibility_enabled(true);
  for (int i = 0; i < 4; ++i) shell.frame();
  ASSERT_TRUE(shell.drawn);
  const tk::AccessNode* fx = tk::access_node_by_name(shell.out.platform.access_nodes, "Insert Function");
  ASSERT_NE(fx, nullptr);
  shell.frame(click_at(fx->rect.center()));
  ASSERT_TRUE(shell.state.dialog) << "nothing opened in the frame of the click";
  EXPECT_EQ(shell.state.dialog->id, "insertFunction");
  EXPECT_TRUE(shell.state.engine.ui_effects.empty());

  shell.frame({tk::KeyEvent{tk::Key::Escape, std::nullopt, true, false, {}}});
  ASSERT_FALSE(shell.state.dialog);
  shell.frame();
  // The first sheet tab, left of the strip's scroll buttons, above the status bar.
  shell.frame(click_at({88 + 36, 600 - 26 - 16}, 2));
  shell.frame();
  EXPECT_FALSE(shell.state.dialog);
  EXPECT_EQ(shell.state.renaming_sheet, std::optional<size_t>(0));
}

// Typing a formula in a cell lists the worksheet functions that start with
// the word before the cursor, in the interface's language.
TEST(FramePasses, TypingAFunctionNameListsTheMatchingFunctions) {
  struct Case {
    bool spanish;
    const char* defined_name;  // defined before typing; empty for none
    const char* typed;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {false, "", "=VLO", {"VLOOKUP"}},
      {false, "", "=1+sumif", {"SUMIF", "SUMIFS"}},
      {false, "", "=VLOOKUP", {}},  // the one match is the word itself
      {false, "", "=2VLO", {}},     // a word starts with a letter
      {false, "", "VLO", {}},       // not a formula
      {true, "", "=BUSC", {"BUSCARV"}},
      {true, "", "=VLO", {}},
      // A Spanish name the workbook uses for a defined name stays English.
      {true, "BUSCARV", "=BUSC", {}},
      {true, "BUSCARV", "=VLO", {"VLOOKUP"}},
  };
  for (const Case& c : cases) {
    Shell shell;
    if (c.spanish) shell.state.ui.language = desktop::Language::es;
    if (*c.defined_name) {
      ASSERT_TRUE(engine::engine_execute_text(shell.state.engine, "formulas.defineName",
                                              {{"name", c.defined_name}, {"refersTo", "=Sheet1!$A$1"}}));
    }
    for (int i = 0; i < 4; ++i) shell.frame();
    ASSERT_TRUE(shell.drawn);
    // One key at a time, as typed: the first begins the edit.
    for (const char* at = c.typed; *at; ++at) shell.frame({tk::TextEvent{std::string(1, *at)}});
    shell.frame();
    ASSERT_TRUE(shell.state.grid.edit) << c.typed;
    EXPECT_EQ(shell.state.grid.edit->text, c.typed);
    EXPECT_EQ(shell.state.grid.edit->completions, c.listed) << c.typed << (c.spanish ? " (es)" : "");
  }
}

// A function name typed up to its "(" takes its interface name as the
// editor opened by a command shows it, whether the keys come one a frame or
// all in one.
TEST(FramePasses, TypedFunctionCallsTakeTheInterfaceName) {
  struct Case {
    bool spanish;
    bool one_at_a_time;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {{true, true, "=sum(", "=SUMA("},      {true, false, "=sum(", "=SUMA("},
                        {true, true, "=suma(", "=suma("},     {true, true, "=vlookup(", "=BUSCARV("},
                        {true, true, "=A1+sum(", "=A1+sum("}, {false, true, "=sum(", "=sum("}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.spanish ? " (es)" : "") + (c.one_at_a_time ? "" : " at once"));
    Shell shell;
    if (c.spanish) shell.state.ui.language = desktop::Language::es;
    for (int i = 0; i < 4; ++i) shell.frame();
    ASSERT_TRUE(shell.drawn);
    if (c.one_at_a_time) {
      for (const char* at = c.typed; *at; ++at) shell.frame({tk::TextEvent{std::string(1, *at)}});
    } else {
      shell.frame({tk::TextEvent{c.typed}});
    }
    shell.frame();
    ASSERT_TRUE(shell.state.grid.edit);
    EXPECT_EQ(shell.state.grid.edit->text, c.shown);
  }
}

// A command that opens the editor on a function call (Insert Function with a
// name) shows it as the editor shows formulas: the function's name in the
// interface's language, unless a defined name of the workbook bears it.
TEST(FramePasses, TheEditorOpensOnAFunctionInTheInterfaceLanguage) {
  struct Case {
    bool spanish;
    const char* defined_name;
    const char* shown;
  };
  const Case cases[] = {{false, "", "=VLOOKUP("}, {true, "", "=BUSCARV("}, {true, "BUSCARV", "=VLOOKUP("}};
  for (const Case& c : cases) {
    Shell shell;
    if (c.spanish) shell.state.ui.language = desktop::Language::es;
    engine::Engine& engine = shell.state.engine;
    if (*c.defined_name)
      ASSERT_TRUE(engine::engine_execute_text(engine, "formulas.defineName",
                                              {{"name", c.defined_name}, {"refersTo", "=Sheet1!$A$1"}}));
    for (int i = 0; i < 4; ++i) shell.frame();
    ASSERT_TRUE(shell.drawn);
    ASSERT_TRUE(engine::engine_execute_text(engine, "formulas.insertFunction", {{"name", "vlookup"}}));
    shell.frame();
    ASSERT_TRUE(shell.state.grid.edit) << c.shown;
    EXPECT_EQ(shell.state.grid.edit->text, c.shown);
  }
}

TEST(FramePasses, SaveChangesPromptAnswersFromTheKeyboard) {
  Shell shell;
  ASSERT_TRUE(engine::engine_execute_text(shell.state.engine, "cell.set", {{"cell", "A1"}, {"input", "1"}}));
  for (int i = 0; i < 4; ++i) shell.frame();  // the fonts settle for the workbook
  ASSERT_TRUE(shell.drawn);
  shell.state.close_requested = true;
  shell.frame();
  EXPECT_EQ(shell.close, CloseDecision::CancelRepaint);
  ASSERT_TRUE(shell.state.dialog);
  // Escape is Cancel: the window stays, nothing is closed.
  shell.frame({tk::KeyEvent{tk::Key::Escape, std::nullopt, true, false, {}}});
  EXPECT_FALSE(shell.state.dialog);
  EXPECT_FALSE(shell.state.close_queue);
  EXPECT_EQ(shell.state.engine.documents.size(), 1u);
  EXPECT_TRUE(shell.state.engine.documents[0].dirty());
  EXPECT_EQ(save_changes_question(Language::en, std::nullopt),
            "Do you want to save the changes to this workbook?");
  EXPECT_EQ(save_changes_question(Language::en, "Q1.xlsx"), "Do you want to save the changes to Q1.xlsx?");
  // The prompt speaks the interface's language, its buttons too.
  EXPECT_EQ(save_changes_question(Language::es, "Q1.xlsx"), "\u00bfDesea guardar los cambios en Q1.xlsx?");
  EXPECT_EQ(save_changes_question(Language::de, std::nullopt),
            "M\u00f6chten Sie die \u00c4nderungen speichern in dieser Arbeitsmappe?");
  for (Language l : {Language::es, Language::de})
    for (const char* key : {"Save Changes?", "Don't Save", "Cancel", "Save"})
      EXPECT_NE(tr(l, key), key) << key;
}

// The pop-ups the keyboard map opens: Alt+Down on a list-validated cell opens
// its list and Shift+F10 the cell menu, both in the frame of the key.
TEST(FramePasses, KeysOpenTheCellsListAndItsMenu) {
  Shell shell;
  engine::Engine& engine = shell.state.engine;
  ASSERT_TRUE(
      engine::engine_execute_text(engine, "range.setValues", {{"range", "D1"}, {"values", {{"a"}, {"b"}}}}));
  ASSERT_TRUE(engine::engine_execute_text(engine, "data.validation",
                                          {{"range", "A1"}, {"type", "list"}, {"formula1", "=$D$1:$D$2"}}));
  for (int i = 0; i < 4; ++i) shell.frame();
  ASSERT_TRUE(shell.drawn);
  auto press = [&](tk::Key key, tk::Modifiers mods) {
    shell.frame({tk::KeyEvent{key, key, true, false, mods}});
  };
  auto shown = [&](std::string_view id) {
    const tk::AreaState* area = shell.ctx.area(tk::Id::make(id));
    return area && area->last_frame == shell.ctx.frame_nr();
  };
  tk::Modifiers alt;
  alt.alt = true;
  press(tk::Key::ArrowDown, alt);
  EXPECT_EQ(shell.state.grid.popups.validation_list, (core::CellRef{0, 0}));
  EXPECT_TRUE(shown("dv_list"));
  press(tk::Key::Escape, {});
  EXPECT_FALSE(shell.state.grid.popups.validation_list);

  press(tk::Key::F10, tk::Modifiers::shift_only());
  ASSERT_TRUE(shell.state.grid.popups.menu);
  EXPECT_EQ(shell.state.grid.popups.menu->kind, grid::ContextMenuState::Kind::Cells);
  EXPECT_TRUE(shown("cell_context"));
  EXPECT_FALSE(shell.state.grid_requests.pending_context_menu);
}

TEST(AutoSave, PathTestIsCaseSensitiveAndAnEditDuringTheSaveKeepsTheDocumentDirty) {
  EXPECT_TRUE(autosave_path_eligible("/a/b.xlsx"));
  EXPECT_FALSE(autosave_path_eligible("/a/REPORT.XLSX"));
  EXPECT_FALSE(autosave_path_eligible("/a/b.xlsm"));

  std::string dir = ::testing::TempDir() + "/gui_autosave";
  std::filesystem::create_directories(dir);
  std::string path = dir + "/book.xlsx";
  GuiState state = new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "file.save", {{"path", path}}));
  std::filesystem::remove(path);
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "cell.set", {{"cell", "A1"}, {"input", "1"}}));
  engine::Document& doc = state.engine.documents[0];
  engine::WorkbookPtr first_edit = doc.workbook;

  double now = 10'000;
  EXPECT_EQ(autosave_step(state, now), std::nullopt) << "AutoSave is off: no frame asked for";
  EXPECT_FALSE(state.autosave) << "AutoSave is off";
  state.ui.autosave = true;
  EXPECT_TRUE(autosave_step(state, now)) << "the running save is looked at again";
  ASSERT_TRUE(state.autosave);
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "cell.set", {{"cell", "A2"}, {"input", "2"}}));
  for (int i = 0; i < 500 && state.autosave; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    autosave_step(state, now + 1);  // within 2 s: no second start
  }
  ASSERT_FALSE(state.autosave);
  EXPECT_TRUE(std::filesystem::exists(path)) << "the bytes were written";
  EXPECT_EQ(doc.saved, first_edit);
  EXPECT_TRUE(doc.dirty()) << "the later edit is not saved yet";

  // The edit left over asks for a frame when the next save is due, so a
  // window nobody touches still saves it.
  std::optional<double> wait = autosave_step(state, now + 1000);
  ASSERT_TRUE(wait);
  EXPECT_NEAR(*wait, 1.001, 1e-9);
  EXPECT_FALSE(state.autosave);
  autosave_step(state, now + 2000);
  EXPECT_FALSE(state.autosave) << "not more than once in 2 s";
  autosave_step(state, now + 2001);
  ASSERT_TRUE(state.autosave);
  // Another document becoming active discards the result.
  engine::create_blank_document(state.engine);
  for (int i = 0; i < 500 && state.autosave; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    autosave_step(state, now + 2002);
  }
  EXPECT_TRUE(state.engine.documents[0].dirty());
  std::filesystem::remove_all(dir);
}

// Saving writes each sheet's scroll position into the workbook as its
// top-left cell, so the file reopens there, and a clean document stays clean.
TEST(ScrollWriteBack, SavingStoresTheTopLeftCellOfEachScrolledSheet) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "home.insertSheet", Json::object()));
  engine::Document& doc = state.engine.documents[0];
  doc.saved = doc.workbook;
  const size_t other = doc.workbook->active_sheet == 0 ? 1 : 0;
  // 50 default rows and 3 default columns down and right; a negative
  // offset counts as 0.
  state.grid.scroll_offsets[{doc.id, doc.workbook->active_sheet}] = {64.0 * 3, 20.0 * 50};
  state.grid.scroll_offsets[{doc.id, other}] = {-5, 20.0 * 7 + 19.995};
  state.grid.scroll_offsets[{doc.id, 9}] = {0, 400};  // no such sheet: skipped
  CommandOutcome result = run_ui_command(state, "file.saveBytes", Json{{"format", "xlsx"}});
  ASSERT_TRUE(result) << result.error();
  const model::Workbook& wb = *doc.workbook;
  EXPECT_EQ(wb.sheets[wb.active_sheet]->view_top_left, (core::CellRef{50, 3}));
  EXPECT_EQ(wb.sheets[other]->view_top_left, (core::CellRef{8, 0}));
  EXPECT_FALSE(doc.dirty());
}

TEST(ScrollWriteBack, AutoSaveCarriesTheScrollPositionAndWaitsForAnOpenEdit) {
  std::string dir = ::testing::TempDir() + "/gui_autosave_scroll";
  std::filesystem::create_directories(dir);
  std::string path = dir + "/book.xlsx";
  GuiState state = new_ui_state(engine::engine_new(), {});
  state.ui.autosave = true;
  engine::create_blank_document(state.engine);
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "file.save", {{"path", path}}));
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "cell.set", {{"cell", "A1"}, {"input", "1"}}));
  engine::Document& doc = state.engine.documents[0];
  state.grid.scroll_offsets[{doc.id, doc.workbook->active_sheet}] = {0, 20.0 * 30};
  state.grid.edit = grid::CellEdit{};
  autosave_step(state, 10'000);
  EXPECT_FALSE(state.autosave) << "an open in-cell edit holds AutoSave back";
  state.grid.edit.reset();
  autosave_step(state, 10'000);
  ASSERT_TRUE(state.autosave);
  EXPECT_EQ(state.autosave->plan.workbook, doc.workbook);
  EXPECT_EQ(doc.workbook->sheets[doc.workbook->active_sheet]->view_top_left, (core::CellRef{30, 0}));
  for (int i = 0; i < 500 && state.autosave; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    autosave_step(state, 10'001);
  }
  EXPECT_FALSE(doc.dirty());
  std::filesystem::remove_all(dir);
}

TEST(AutoRecover, OneCopyPerChangedDirtyDocumentPerInterval) {
  std::string dir = ::testing::TempDir() + "/gui_autorecover";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::chrono::nanoseconds now{0};
  auto store = desktop::open_recovery_store(dir, "1.6.19", [&] { return now; });
  ASSERT_TRUE(store) << store.error();
  GuiState state = new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  engine::create_blank_document(state.engine);
  engine::create_blank_document(state.engine);  // stays clean: no copy
  for (size_t i = 0; i < 2; ++i) {
    state.engine.active = i;
    ASSERT_TRUE(engine::engine_execute_text(state.engine, "cell.set", {{"cell", "A1"}, {"input", "1"}}));
  }
  state.recovery.emplace(std::move(*store));
  auto settle = [&] {
    for (int i = 0; i < 500 && state.recovery->pending_jobs() > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      autorecover_step(state);
    }
    ASSERT_EQ(state.recovery->pending_jobs(), 0u);
  };

  state.ui.autorecover_minutes = 0;
  now = std::chrono::minutes(30);
  autorecover_step(state);
  EXPECT_EQ(state.recovery->pending_jobs(), 0u) << "0 minutes: no copies";

  state.ui.autorecover_minutes = 1;
  autorecover_step(state);
  EXPECT_EQ(state.recovery->pending_jobs(), 2u) << "one copy per dirty document";
  settle();
  now += std::chrono::seconds(30);
  autorecover_step(state);
  EXPECT_EQ(state.recovery->pending_jobs(), 0u) << "within the interval";
  now += std::chrono::minutes(1);
  autorecover_step(state);
  EXPECT_EQ(state.recovery->pending_jobs(), 0u) << "nothing changed since the copies";
  state.engine.active = 0;
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "cell.set", {{"cell", "A2"}, {"input", "2"}}));
  now += std::chrono::minutes(1);
  autorecover_step(state);
  EXPECT_EQ(state.recovery->pending_jobs(), 1u) << "only the changed document";
  settle();
  desktop::release_recovery_lock(std::move(*state.recovery));
  state.recovery.reset();
  std::filesystem::remove_all(dir);
}

TEST(Recovery, OpeningARescuedDocument) {
  std::string dir = ::testing::TempDir() + "/gui_recovered";
  std::filesystem::create_directories(dir);
  std::string copy = dir + "/7.xlsx";
  {
    engine::Engine source = engine::engine_new();
    engine::create_blank_document(source);
    ASSERT_TRUE(engine::engine_execute_text(source, "cell.set", {{"cell", "B2"}, {"input", "42"}}));
    ASSERT_TRUE(engine::engine_execute_text(source, "file.save", {{"path", copy}}));
  }
  GuiState state = new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  desktop::RecoveredDocument gone{"Lost.xlsx", "1.6.19", dir + "/missing.xlsx", dir + "/missing.json", {}, 0};
  desktop::RecoveredDocument kept{"Budget.xlsx", "1.6.19", copy, dir + "/7.json", "/home/u/Budget.xlsx", 0};
  state.recovered = {gone, kept};
  state.backstage = new_backstage(BackstagePage::Open);

  core::Result<void> failed = open_recovered_document(state, 0);
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().find("cannot be read"), std::string::npos);
  EXPECT_EQ(state.recovered.size(), 2u) << "the entry stays";

  ASSERT_TRUE(open_recovered_document(state, 1));
  ASSERT_EQ(state.recovered.size(), 1u);
  EXPECT_EQ(state.recovered[0].name, "Lost.xlsx");
  EXPECT_FALSE(state.backstage);
  const engine::Document& doc = state.engine.documents[state.engine.active];
  EXPECT_EQ(doc.title, "Budget (Recovered)");
  EXPECT_FALSE(doc.path) << "saving asks where";
  EXPECT_EQ(engine::engine_execute_text(state.engine, "cell.get", {{"cell", "B2"}}).value()["input"], "42");
  std::filesystem::remove_all(dir);
}

// The recovered work is saved nowhere: the document opens with unsaved
// changes and its copy stays while it has them; once saved, the copy goes.
TEST(Recovery, ARescuedDocumentKeepsItsCopyUntilSaved) {
  const std::string dir = ::testing::TempDir() + "/gui_recovered_kept";
  const std::string stores = ::testing::TempDir() + "/gui_recovered_store";
  std::filesystem::remove_all(dir);
  std::filesystem::remove_all(stores);
  std::filesystem::create_directories(dir + "/dead");
  const std::string copy = dir + "/dead/7.xlsx";
  {
    engine::Engine source = engine::engine_new();
    engine::create_blank_document(source);
    ASSERT_TRUE(engine::engine_execute_text(source, "cell.set", {{"cell", "B2"}, {"input", "42"}}));
    ASSERT_TRUE(engine::engine_execute_text(source, "file.save", {{"path", copy}}));
  }
  std::ofstream(dir + "/dead/7.json") << "{}";
  auto store = desktop::open_recovery_store(stores, "1.6.19");
  ASSERT_TRUE(store) << store.error();
  GuiState state = new_ui_state(engine::engine_new(), {});
  state.recovery.emplace(std::move(*store));
  engine::create_blank_document(state.engine);
  state.recovered = {{"Budget.xlsx", "1.6.19", copy, dir + "/dead/7.json", {}, 0}};

  ASSERT_TRUE(open_recovered_document(state, 0));
  EXPECT_TRUE(state.engine.documents[state.engine.active].dirty()) << "closing must ask";
  settle_recovered_copies(state);
  EXPECT_TRUE(std::filesystem::exists(copy)) << "the copy went before the work was saved";
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "file.save", {{"path", dir + "/Budget.xlsx"}}));
  settle_recovered_copies(state);
  EXPECT_FALSE(std::filesystem::exists(copy)) << "saved: the copy is no longer needed";
  EXPECT_FALSE(std::filesystem::exists(dir + "/dead/7.json"));
  EXPECT_TRUE(state.recovered_open.empty());
  desktop::release_recovery_lock(std::move(*state.recovery));
  state.recovery.reset();
  std::filesystem::remove_all(dir);
  std::filesystem::remove_all(stores);
}

// Holds each save at `hold_at` (by default before it looks at the disk), as
// a hung file system would, until let go of (and at the latest after `cap`,
// so that a save run inside the frame ends the test instead of hanging it).
class StalledDisk {
 public:
  explicit StalledDisk(std::chrono::milliseconds cap, engine::SaveStage hold_at = engine::SaveStage::Started)
      : previous_(
            engine::set_save_stage_observer([this, cap, hold_at](engine::SaveStage stage, std::string_view) {
              reached_ |= 1u << unsigned(stage);
              if (stage != hold_at) return;
              holding_ = true;
              const auto until = std::chrono::steady_clock::now() + cap;
              while (held_ && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
              holding_ = false;
              let_through_ = true;
            })) {}
  ~StalledDisk() { engine::set_save_stage_observer(previous_); }
  void answer() { held_ = false; }
  bool reached(engine::SaveStage stage) const { return (reached_ & (1u << unsigned(stage))) != 0; }
  bool holding() const { return holding_; }
  bool let_through() const { return let_through_; }

 private:
  std::atomic<bool> held_{true};
  std::atomic<bool> holding_{false};
  std::atomic<bool> let_through_{false};
  std::atomic<unsigned> reached_{0};
  engine::SaveStageObserver previous_;
};

bool frames_until(Shell& shell, const std::function<bool()>& done, std::vector<tk::Event> events = {}) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    shell.frame(std::exchange(events, {}));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool toast_begins(const GuiState& state, std::string_view start) {
  return state.toast && state.toast->first.starts_with(start);
}

struct SavedThenEdited {
  std::string dir;
  std::string path;
  std::optional<engine::FileIdentity> on_disk;
  explicit SavedThenEdited(Shell& shell, const std::string& name) : dir(::testing::TempDir() + "/" + name) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    path = dir + "/a.xlsx";
    EXPECT_TRUE(engine::engine_execute_text(shell.state.engine, "file.save", {{"path", path}}));
    EXPECT_TRUE(
        engine::engine_execute_text(shell.state.engine, "cell.set", {{"cell", "A1"}, {"input", "1"}}));
    on_disk = engine::file_identity(path);
  }
  ~SavedThenEdited() { std::filesystem::remove_all(dir); }
};

// The person's save leaves the frame at once; while the disk does not answer
// the toast says so and another save is not started; once it answers, the
// document is saved as it was when the save began, and an edit made
// meanwhile keeps it unsaved.
TEST(RunningSave, ASaveOnAHungDiskLeavesTheFrameAndLandsAsOfItsStart) {
  Shell shell;
  for (int i = 0; i < 4; ++i) shell.frame();
  SavedThenEdited saved(shell, "gui_running_save");
  StalledDisk disk(std::chrono::milliseconds(1500));
  run_command(shell.state, "file.save", Json::object());
  // A save run inside the frame would have come back only once the disk
  // let it through; a clock would also count what a busy machine adds.
  EXPECT_FALSE(disk.let_through()) << "the save held the frame while the disk hung";
  ASSERT_TRUE(shell.state.running_save);
  EXPECT_TRUE(frames_until(shell, [&] { return toast_begins(shell.state, kSaveWaitToast); }))
      << "the wait is not shown";
  EXPECT_NE(shell.state.toast->first.find(saved.dir), std::string::npos) << shell.state.toast->first;

  ASSERT_TRUE(engine::engine_execute_text(shell.state.engine, "cell.set", {{"cell", "A2"}, {"input", "2"}}));
  run_command(shell.state, "file.save", Json::object());
  EXPECT_TRUE(toast_begins(shell.state, "Still saving")) << "a second save was started over the first";

  disk.answer();
  EXPECT_TRUE(frames_until(shell, [&] { return !shell.state.running_save; }));
  const engine::Document& doc = shell.state.engine.documents[shell.state.engine.active];
  EXPECT_TRUE(doc.dirty()) << "the edit made during the save counts as saved";
  EXPECT_NE(engine::file_identity(saved.path), saved.on_disk) << "the save did not land";
  EXPECT_EQ(engine::file_identity(saved.path), doc.disk_identity);
  EXPECT_FALSE(toast_begins(shell.state, kSaveWaitToast)) << "the wait is still shown";
}

// Escape stops a wait that does not end: the window says the workbook was
// not saved, and the save, once the disk answers, puts nothing in place.
TEST(RunningSave, EscapeStopsTheWaitAndTheFileStaysAsItWas) {
  Shell shell;
  for (int i = 0; i < 4; ++i) shell.frame();
  SavedThenEdited saved(shell, "gui_running_save_stopped");
  StalledDisk disk(std::chrono::milliseconds(1500));
  run_command(shell.state, "file.save", Json::object());
  ASSERT_TRUE(frames_until(shell, [&] { return toast_begins(shell.state, kSaveWaitToast); }));
  shell.frame({tk::KeyEvent{tk::Key::Escape, std::nullopt, true, false, {}}});
  EXPECT_FALSE(shell.state.running_save);
  EXPECT_TRUE(toast_begins(shell.state, "Stopped waiting"))
      << (shell.state.toast ? shell.state.toast->first : "");
  EXPECT_TRUE(shell.state.engine.documents[shell.state.engine.active].dirty());

  disk.answer();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!disk.let_through() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(disk.let_through());
  // Time for what the save would do next, had it gone on.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(disk.reached(engine::SaveStage::Written)) << "the stopped save went on to write";
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(saved.dir), std::filesystem::directory_iterator()), 1)
      << "the stopped save left its bytes beside the file";
  EXPECT_EQ(engine::file_identity(saved.path), saved.on_disk) << "the stopped save replaced the file";
}

// Another program's lock on the folder holds the save off the frame: the
// toast says what it waits for, and once the lock goes the save lands on
// the workbook it was started for, whichever is active by then.
TEST(RunningSave, ASaveWaitsForALockedFolderOffTheFrameAndLandsOnItsOwnWorkbook) {
  Shell shell;
  for (int i = 0; i < 4; ++i) shell.frame();
  SavedThenEdited saved(shell, "gui_running_save_locked");
  const int held = ::open(saved.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const auto pressed = std::chrono::steady_clock::now();
  run_command(shell.state, "file.save", Json::object());
  // Well under the patience a save inside the frame would wait out, and
  // well over what starting the save takes on a busy machine.
  EXPECT_LT(std::chrono::steady_clock::now() - pressed, engine::folder_lock_patience() / 2)
      << "the save held the frame while the folder was locked";
  ASSERT_TRUE(shell.state.running_save);
  EXPECT_TRUE(frames_until(shell, [&] {
    return toast_begins(shell.state, "Waiting for another program to unlock");
  })) << (shell.state.toast ? shell.state.toast->first : "no toast");
  engine::create_blank_document(shell.state.engine);
  ::flock(held, LOCK_UN);
  ::close(held);

  EXPECT_TRUE(frames_until(shell, [&] { return !shell.state.running_save; }));
  EXPECT_FALSE(shell.state.engine.documents[0].dirty()) << "the waiting workbook was not saved";
  EXPECT_FALSE(shell.state.engine.documents[1].path) << "the workbook active now was saved in its place";
  EXPECT_NE(engine::file_identity(saved.path), saved.on_disk) << "the save did not land";
}

// Escape stops waiting for the lock: nothing is written, and the person reads so.
TEST(RunningSave, EscapeStopsWaitingForALockedFolder) {
  Shell shell;
  for (int i = 0; i < 4; ++i) shell.frame();
  SavedThenEdited saved(shell, "gui_running_save_locked_stopped");
  const int held = ::open(saved.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  run_command(shell.state, "file.save", Json::object());
  ASSERT_TRUE(frames_until(
      shell, [&] { return toast_begins(shell.state, "Waiting for another program to unlock"); }));
  shell.frame({tk::KeyEvent{tk::Key::Escape, std::nullopt, true, false, {}}});
  EXPECT_FALSE(shell.state.running_save);
  EXPECT_TRUE(toast_begins(shell.state, "Stopped waiting"))
      << (shell.state.toast ? shell.state.toast->first : "");
  ::close(held);
  // Time for what the save would do next, had it gone on.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(shell.state.engine.documents[0].dirty());
  EXPECT_EQ(engine::file_identity(saved.path), saved.on_disk) << "the stopped save replaced the file";
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(saved.dir), std::filesystem::directory_iterator()), 1)
      << "the stopped save left its bytes beside the file";
}

// A command's read of the file it names leaves the frame; once the disk
// answers the command runs with the bytes read, and Escape before that
// stops the wait with the command not run.
TEST(RunningRead, ACommandsReadLeavesTheFrameAndEscapeStopsIt) {
  const std::string dir = ::testing::TempDir() + "/gui_running_read";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string text = dir + "/plums.csv";
  std::ofstream(text) << "name,count\nplums,7\n";
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped ? "stopped" : "answered");
    Shell shell;
    for (int i = 0; i < 4; ++i) shell.frame();
    const size_t sheets = shell.state.engine.documents[0].workbook->sheets.size();
    StalledDisk disk(std::chrono::milliseconds(1500), engine::SaveStage::Looking);
    run_command(shell.state, "data.fromTextCsv", Json{{"path", text}});
    EXPECT_FALSE(disk.let_through()) << "the read held the frame while the disk hung";
    ASSERT_TRUE(shell.state.running_read);
    ASSERT_TRUE(
        frames_until(shell, [&] { return toast_begins(shell.state, "Reading: waiting for the disk"); }));
    if (stopped) {
      shell.frame({tk::KeyEvent{tk::Key::Escape, std::nullopt, true, false, {}}});
      EXPECT_FALSE(shell.state.running_read);
      EXPECT_TRUE(toast_begins(shell.state, "Stopped waiting")) << shell.state.toast->first;
      EXPECT_NE(shell.state.toast->first.find("plums.csv was not read"), std::string::npos)
          << shell.state.toast->first;
    }
    disk.answer();
    EXPECT_TRUE(frames_until(shell, [&] { return !shell.state.running_read && disk.let_through(); }));
    for (int i = 0; i < 4; ++i) shell.frame();
    EXPECT_EQ(shell.state.engine.documents[0].workbook->sheets.size(), stopped ? sheets : sheets + 1);
  }
  std::filesystem::remove_all(dir);
}

// Escape once the file is being replaced no longer stops the save: the
// toast says so, and the save ends as any other and counts.
TEST(RunningSave, EscapeOnceTheFileIsBeingReplacedLetsTheSaveEnd) {
  Shell shell;
  for (int i = 0; i < 4; ++i) shell.frame();
  SavedThenEdited saved(shell, "gui_running_save_replacing");
  StalledDisk disk(std::chrono::milliseconds(2500), engine::SaveStage::Replacing);
  run_command(shell.state, "file.save", Json::object());
  ASSERT_TRUE(
      frames_until(shell, [&] { return disk.holding() && toast_begins(shell.state, kSaveWaitToast); }));
  shell.frame({tk::KeyEvent{tk::Key::Escape, std::nullopt, true, false, {}}});
  EXPECT_TRUE(shell.state.running_save) << "the window stopped waiting for a save that replaces the file";
  ASSERT_TRUE(shell.state.toast);
  EXPECT_NE(shell.state.toast->first.find("can no longer be stopped"), std::string::npos)
      << shell.state.toast->first;

  disk.answer();
  EXPECT_TRUE(frames_until(shell, [&] { return !shell.state.running_save; }));
  const engine::Document& doc = shell.state.engine.documents[shell.state.engine.active];
  EXPECT_FALSE(doc.dirty()) << "the file was replaced, yet the workbook counts as unsaved";
  EXPECT_NE(engine::file_identity(saved.path), saved.on_disk) << "the save did not land";
  EXPECT_EQ(engine::file_identity(saved.path), doc.disk_identity);
  EXPECT_FALSE(shell.state.toast && shell.state.toast->first.find("can no longer") != std::string::npos)
      << "the toast outlived the save";
}

// The answer Replace to a save that found its file changed saves off the
// frame as well.
TEST(RunningSave, ReplacingAChangedFileLeavesTheFrameToo) {
  Shell shell;
  for (int i = 0; i < 4; ++i) shell.frame();
  SavedThenEdited saved(shell, "gui_running_replace");
  open_dialog(shell.state, "replaceChangedFile", {{"path", saved.path}});
  for (int i = 0; i < 3; ++i) shell.frame();
  ASSERT_TRUE(shell.state.dialog);
  StalledDisk disk(std::chrono::milliseconds(1500));
  const auto pressed = std::chrono::steady_clock::now();
  shell.frame({tk::KeyEvent{tk::Key::Enter, std::nullopt, true, false, {}}});
  EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::milliseconds(500))
      << "the save held the frame while the disk hung";
  EXPECT_TRUE(shell.state.running_save);
  EXPECT_FALSE(shell.state.dialog);
  disk.answer();
  EXPECT_TRUE(frames_until(shell, [&] { return !shell.state.running_save; }));
  EXPECT_NE(engine::file_identity(saved.path), saved.on_disk) << "the file was not replaced";
}

// An open of a file on a hung disk leaves the frame; Escape stops the wait,
// and what the read brings once the disk answers is dropped: nothing is
// half-open. Opened again, the workbook comes in.
TEST(RunningOpen, EscapeStopsTheWaitAndNothingIsOpened) {
  Shell shell;
  for (int i = 0; i < 4; ++i) shell.frame();
  SavedThenEdited saved(shell, "gui_running_open");
  const std::string other = saved.dir + "/other.xlsx";
  std::filesystem::copy_file(saved.path, other);
  const size_t documents = shell.state.engine.documents.size();
  {
    StalledDisk disk(std::chrono::milliseconds(1500), engine::SaveStage::Reading);
    const auto asked = std::chrono::steady_clock::now();
    open_file_path(shell.state, other);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(500))
        << "the open held the frame while the disk hung";
    ASSERT_TRUE(shell.state.running_open);
    ASSERT_TRUE(frames_until(shell, [&] { return toast_begins(shell.state, kOpenWaitToast); }));
    EXPECT_NE(shell.state.toast->first.find(saved.dir), std::string::npos) << shell.state.toast->first;
    shell.frame({tk::KeyEvent{tk::Key::Escape, std::nullopt, true, false, {}}});
    EXPECT_FALSE(shell.state.running_open);
    ASSERT_TRUE(shell.state.toast);
    EXPECT_NE(shell.state.toast->first.find("other.xlsx was not opened"), std::string::npos)
        << shell.state.toast->first;
    disk.answer();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!disk.let_through() && std::chrono::steady_clock::now() < until) shell.frame();
    for (int i = 0; i < 10; ++i) shell.frame();
    EXPECT_EQ(shell.state.engine.documents.size(), documents) << "a stopped open added a workbook";
  }
  open_file_path(shell.state, other);
  EXPECT_TRUE(frames_until(shell, [&] { return !shell.state.running_open; }));
  EXPECT_EQ(shell.state.engine.documents.size(), documents + 1);
  EXPECT_EQ(engine::document_display_name(shell.state.engine.documents[shell.state.engine.active]),
            "other.xlsx");
}

// Save in the save-changes prompt of a quit: the window draws on while the
// save waits for the disk, and closes once it lands.
TEST(RunningSave, TheSaveChangesPromptClosesOnceTheSaveLands) {
  Shell shell;
  for (int i = 0; i < 4; ++i) shell.frame();
  SavedThenEdited saved(shell, "gui_prompt_save");
  const uint64_t id = shell.state.engine.documents[shell.state.engine.active].id;
  shell.state.close_queue = std::deque<uint64_t>{};
  shell.state.quit_after_prompts = true;
  StalledDisk disk(std::chrono::milliseconds(1500));
  const auto answered = std::chrono::steady_clock::now();
  confirm_close(shell.state, id, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - answered, std::chrono::milliseconds(500))
      << "the prompt's save held the frame while the disk hung";
  ASSERT_TRUE(shell.state.running_save);
  shell.frame();
  EXPECT_FALSE(shell.state.close_now) << "the window would close before the save landed";
  disk.answer();
  EXPECT_TRUE(frames_until(shell, [&] { return shell.close == CloseDecision::Close; }));
  EXPECT_NE(engine::file_identity(saved.path), saved.on_disk) << "the save did not land";
}

// AutoSave on closing the window, and on closing one workbook, saves off
// the frame: the window draws on while the disk hangs, and the close goes
// ahead once the save has landed.
TEST(RunningSave, AutoSaveOnCloseLeavesTheFrameAndTheCloseFollowsIt) {
  for (const bool whole_window : {true, false}) {
    SCOPED_TRACE(whole_window ? "window" : "one workbook");
    Shell shell;
    for (int i = 0; i < 4; ++i) shell.frame();
    SavedThenEdited saved(shell, whole_window ? "gui_close_autosave" : "gui_close_one_autosave");
    shell.state.ui.autosave = true;
    const uint64_t id = shell.state.engine.documents[shell.state.engine.active].id;
    StalledDisk disk(std::chrono::milliseconds(1500));
    const auto asked = std::chrono::steady_clock::now();
    if (whole_window) {
      shell.state.close_requested = true;
      shell.frame();
    } else {
      close_document_with_prompt(shell.state);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(500))
        << "the save on close held the frame while the disk hung";
    EXPECT_TRUE(shell.state.running_save);
    EXPECT_NE(shell.close, CloseDecision::Close) << "the window closed before its save landed";
    EXPECT_FALSE(shell.state.dialog) << "asked about a workbook that is being saved";
    disk.answer();
    const auto closed = [&] {
      if (whole_window) return shell.close == CloseDecision::Close;
      for (const engine::Document& doc : shell.state.engine.documents)
        if (doc.id == id) return false;
      return true;
    };
    EXPECT_TRUE(frames_until(shell, closed));
    EXPECT_NE(engine::file_identity(saved.path), saved.on_disk) << "the save did not land";
  }
}

// A save from the prompt that fails keeps the window open and says why.
TEST(RunningSave, ASaveChangesPromptWhoseSaveFailsKeepsTheWindow) {
  Shell shell;
  for (int i = 0; i < 4; ++i) shell.frame();
  SavedThenEdited saved(shell, "gui_prompt_save_fails");
  std::filesystem::remove_all(saved.dir);
  const uint64_t id = shell.state.engine.documents[shell.state.engine.active].id;
  shell.state.close_queue = std::deque<uint64_t>{};
  shell.state.quit_after_prompts = true;
  confirm_close(shell.state, id, 0);
  EXPECT_TRUE(frames_until(shell, [&] { return !shell.state.running_save; }));
  for (int i = 0; i < 3; ++i) shell.frame();
  EXPECT_NE(shell.close, CloseDecision::Close);
  EXPECT_FALSE(shell.state.close_now);
  EXPECT_FALSE(shell.state.close_queue);
  ASSERT_TRUE(shell.state.message_box);
  EXPECT_NE(shell.state.message_box->second.find("No such file or directory"), std::string::npos)
      << shell.state.message_box->second;
  EXPECT_TRUE(shell.state.engine.documents[shell.state.engine.active].dirty());
}

// AutoSave writes off the frame as well: with its write held up, the step
// that polls it answers at once, and it lands once the disk answers.
TEST(AutoSave, AHeldWriteNeverHoldsTheFrame) {
  Shell shell;
  SavedThenEdited saved(shell, "gui_autosave_held");
  shell.state.ui.autosave = true;
  StalledDisk disk(std::chrono::milliseconds(1500), engine::SaveStage::Written);
  autosave_step(shell.state, 10'000);
  ASSERT_TRUE(shell.state.autosave);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
  while (std::chrono::steady_clock::now() < until) {
    const auto asked = std::chrono::steady_clock::now();
    autosave_step(shell.state, 10'001);
    ASSERT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(200))
        << "the AutoSave write held the frame";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(shell.state.engine.documents[shell.state.engine.active].dirty());
  disk.answer();
  for (int i = 0; i < 300 && shell.state.autosave; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    autosave_step(shell.state, 10'002);
  }
  EXPECT_FALSE(shell.state.autosave);
  EXPECT_FALSE(shell.state.engine.documents[shell.state.engine.active].dirty());
  EXPECT_NE(engine::file_identity(saved.path), saved.on_disk);
}

TEST(Workers, RecentFileTimes) {
  std::string dir = ::testing::TempDir() + "/gui_recent_times";
  std::filesystem::create_directories(dir);
  std::string present = dir + "/a.xlsx";
  std::ofstream(present) << "x";
  RecentFileTimes times;
  std::atomic<bool> scanning = true;
  int repaints = 0;
  recent_files_worker(
      {present, dir + "/missing.xlsx"}, times, [&] { ++repaints; }, scanning);
  EXPECT_FALSE(scanning);
  EXPECT_EQ(repaints, 2);
  ASSERT_EQ(times.times.size(), 2u);
  ASSERT_TRUE(times.times[present]);
  auto written = std::filesystem::last_write_time(present);
  double expected =
      std::chrono::duration<double>(std::chrono::file_clock::to_sys(written).time_since_epoch()).count();
  EXPECT_NEAR(*times.times[present], expected, 1e-3);
  EXPECT_FALSE(times.times[dir + "/missing.xlsx"]);
  std::filesystem::remove_all(dir);
}

// A clipboard the test holds: text and HTML.
struct FakeClipboard {
  std::optional<std::string> text;
  std::optional<std::string> html;
  void install(GuiState& state) {
    state.host.clipboard_read_text = [this] { return text; };
    state.host.clipboard_read_html = [this] { return html; };
    state.host.clipboard_write = [this](const std::string& h, const std::string& t) -> core::Result<void> {
      html = h;
      text = t;
      return {};
    };
  }
};

TEST(Clipboard, PasteDecision) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  FakeClipboard clip;
  clip.install(state);
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "cell.set", {{"cell", "A1"}, {"input", "7"}}));

  // Our own copy comes back: the engine pastes its range.
  copy_to_clipboard(state, "edit.copy");
  ASSERT_TRUE(clip.text);
  EXPECT_EQ(*clip.text, "7\n");
  EXPECT_FALSE(clip.html->empty()) << "the host took HTML too";
  ASSERT_TRUE(execute_gui_command(state, "edit.copy", Json::object()));
  EXPECT_EQ(state.copy_snapshot, clip.text);
  EXPECT_EQ(paste_params(state, read_clipboard_text(state)), Json::object());

  // Text from another program is pasted as text, with its HTML when there is some.
  clip.text = "x\r\ny";
  clip.html = "<b>x</b>";
  EXPECT_EQ(paste_params(state, read_clipboard_text(state)), Json({{"text", "x\ny"}, {"html", "<b>x</b>"}}));
  clip.html.reset();
  EXPECT_EQ(paste_params(state, read_clipboard_text(state)), Json({{"text", "x\ny"}}));
  // The same text as our copy, but the engine forgot its range: external.
  clip.text = "7";
  state.engine.clipboard.reset();
  EXPECT_EQ(paste_params(state, read_clipboard_text(state)), Json({{"text", "7"}}));
  // An unreadable or empty clipboard: the internal paste, and the engine answers.
  clip.text = "";
  EXPECT_EQ(paste_params(state, read_clipboard_text(state)), Json::object());
  clip.text.reset();
  EXPECT_EQ(paste_params(state, read_clipboard_text(state)), Json::object());
}

// The interface's own copy or cut takes the text the engine says it took and
// remembers it; the same command run straight into the engine (a script, the
// control channel) leaves what the interface remembered alone.
TEST(Clipboard, TheRouteFollowsTheEnginesCopyOrCut) {
  struct Case {
    const char* id;
    bool cut;
  };
  for (const Case& c : {Case{"edit.copy", false}, Case{"edit.cut", true}}) {
    GuiState state = new_ui_state(engine::engine_new(), {});
    engine::create_blank_document(state.engine);
    FakeClipboard clip;
    clip.install(state);
    ASSERT_TRUE(engine::engine_execute_text(state.engine, "cell.set", {{"cell", "A1"}, {"input", "7"}}));
    clip.text = "7\n";
    state.copy_snapshot = "before";
    state.cut_snapshot = "before";
    ASSERT_TRUE(engine::engine_execute(state.engine, c.id, Json::object()));
    apply_ui_effects(state);
    EXPECT_EQ(state.copy_snapshot, "before") << c.id;
    EXPECT_EQ(state.cut_snapshot, "before") << c.id;

    ASSERT_TRUE(execute_gui_command(state, c.id, Json::object()));
    EXPECT_EQ(state.copy_snapshot, "7\n") << c.id;
    EXPECT_EQ(state.cut_snapshot, c.cut ? std::optional<std::string>("7\n") : std::nullopt) << c.id;

    clip.text = "elsewhere";
    state.cut_snapshot = "before";
    copy_to_clipboard(state, c.id);
    EXPECT_EQ(clip.text, "7\n") << c.id;
    EXPECT_FALSE(state.copy_snapshot) << c.id;
    EXPECT_EQ(state.cut_snapshot, c.cut ? std::optional<std::string>("7\n") : std::nullopt) << c.id;
  }
}

// The route reads only the effects its own command queued: the last clipboard
// taking and chart win, the rest are the frame's to perform.
TEST(Clipboard, RouteFollowUpsReadOnlyTheCommandsOwnEffects) {
  engine::Engine engine = engine::engine_new();
  using Kind = engine::UiEffect::Kind;
  auto queue = [&](Kind kind, uint32_t chart = 0) {
    engine::UiEffect effect;
    effect.kind = kind;
    effect.chart = chart;
    engine.ui_effects.push_back(std::move(effect));
  };
  queue(Kind::Cut);
  queue(Kind::SelectChart, 3);
  queue(Kind::SavePdf);
  const size_t queued = engine.ui_effects.size();
  RouteFollowUps nothing = route_follow_ups(engine, queued);
  EXPECT_FALSE(nothing.clipboard);
  EXPECT_FALSE(nothing.select_chart);
  EXPECT_FALSE(nothing.save_pdf);

  queue(Kind::Message);
  queue(Kind::Copied);
  queue(Kind::SelectChart, 9);
  RouteFollowUps own = route_follow_ups(engine, queued);
  EXPECT_EQ(own.clipboard, Kind::Copied);
  EXPECT_EQ(own.select_chart, 9u);
  EXPECT_FALSE(own.save_pdf);
  RouteFollowUps all = route_follow_ups(engine, 0);
  EXPECT_EQ(all.clipboard, Kind::Copied);
  EXPECT_TRUE(all.save_pdf);
}

TEST(Clipboard, CutSnapshotComparisons) {
  struct Case {
    const char* cut;
    const char* clipboard;
    bool same;
  };
  const Case cases[] = {
      {"a\tb\n1\t2", "a\tb\r\n1\t2\r\n", true},
      {"a\tb\n", "a\tb", true},
      {"a\tb", "a\r\tb", true},
      {"a\tb", "a\tc", false},
  };
  for (const Case& c : cases) {
    GuiState state = new_ui_state(engine::engine_new(), {});
    engine::create_blank_document(state.engine);
    state.cut_snapshot = c.cut;
    Json params = external_paste_params(state, c.clipboard);
    if (c.same) {
      EXPECT_TRUE(state.cut_snapshot) << c.clipboard;
      EXPECT_EQ(params, Json::object()) << "a pasted cut is not pasted again as text";
    } else {
      EXPECT_FALSE(state.cut_snapshot) << c.clipboard;
      EXPECT_EQ(params, Json({{"text", c.clipboard}}));
    }
  }
}

TEST(Printing, SubmissionChecksAndTheFailurePath) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  // Without a print-job callback "file.print" runs at once; its error comes back unchanged.
  CommandOutcome direct = submit_print_job(state, Json::object());
  CommandOutcome command = engine::engine_execute_text(state.engine, "file.print", Json::object());
  if (!command) {
    ASSERT_FALSE(direct);
    EXPECT_EQ(direct.error(), command.error());
  } else {
    EXPECT_EQ(direct.error(), "Printing is unavailable here; export a PDF instead.");
  }

  state.host.print_job = [&](std::vector<uint8_t>, desktop::PrintJobRequest) {
    return desktop::make_one_shot<desktop::PrintOutcome>().second;
  };
  const std::string select = "Select an available printer in File > Print before submitting.";
  EXPECT_EQ(submit_print_job(state, Json::object()).error(), select) << "no printer chosen";
  state.print.printers = {{"Office", true}};
  state.print.printer = "Office";
  state.print.discovery.emplace(desktop::make_one_shot<std::vector<desktop::PrinterEntry>>().second);
  EXPECT_EQ(submit_print_job(state, Json::object()).error(), select) << "discovery still running";
  state.print.discovery.reset();
  state.print.submission.emplace(desktop::make_one_shot<desktop::PrintOutcome>().second);
  EXPECT_EQ(submit_print_job(state, Json::object()).error(), select) << "a submission is pending";
  state.print.submission.reset();

  // The worker's outcomes; the same failure twice is reported both times.
  auto submitted_job = [&] {
    auto [sender, receiver] = desktop::make_one_shot<desktop::PrintOutcome>();
    state.print.submission.emplace(std::move(receiver));
    state.print.status = {PrintStatus::Kind::Submitting, ""};
    state.last_print_status.reset();
    return std::move(sender);
  };
  for (int round = 0; round < 2; ++round) {
    state.message_box.reset();
    auto sender = submitted_job();
    poll_print_status(state);
    EXPECT_FALSE(state.message_box);
    sender.send({false, "printing is not available in this build"});
    poll_print_status(state);
    ASSERT_TRUE(state.message_box);
    EXPECT_EQ(state.message_box->second, "Print failed: printing is not available in this build");
    EXPECT_FALSE(state.print.submission);
  }
  state.message_box.reset();
  { auto stopped = submitted_job(); }
  poll_print_status(state);
  ASSERT_TRUE(state.message_box);
  EXPECT_EQ(state.message_box->second, "Print failed: the printing worker stopped.");
  auto sender = submitted_job();
  sender.send({true, "job 12"});
  poll_print_status(state);
  ASSERT_TRUE(state.toast);
  EXPECT_EQ(state.toast->first, "Print job submitted: job 12");
}

TEST(Workers, DesktopThemeWatcherReportsUndetermined) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  install_desktop_theme_receiver(state);
  install_desktop_theme_receiver(state);
  ASSERT_TRUE(state.desktop_theme);
  uint8_t value = 0;
  using State = desktop::OneShotReceiver<uint8_t>::State;
  State received = State::Waiting;
  for (int i = 0; i < 500 && received == State::Waiting; ++i) {
    received = state.desktop_theme->try_receive(value);
    if (received == State::Waiting) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(received, State::Arrived);
  EXPECT_EQ(value, 2);
}

TEST(Utilities, MacroWarnings) {
  EXPECT_TRUE(is_macro_warning("MACROS dropped"));
  EXPECT_TRUE(is_macro_warning("has VBA"));
  EXPECT_FALSE(is_macro_warning("has vba"));
  EXPECT_EQ(default_document_name(), "Book1");
}

}  // namespace
}  // namespace ui
