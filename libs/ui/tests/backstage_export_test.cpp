/*
 * Checks the way from a format choice on the File screen to a written file: the suggested name,
 * the picker's answer, the adjusted extension, the engine command, and the message box or notice
 * that reports trouble. Most tests build an ExportShell, set its answer, call export_page or
 * run_command, then compare the disk, the offered names and the recorded commands. SaveAsScreen
 * instead runs whole frames and clicks, because there the closing of the screen is what matters.
 * The last test counts preview commands to show when a cached preview is reused. Tests that write
 * files do so in a folder of their own, made by export_dir.
 */
#include <gtest/gtest.h>

#include "ui/file_picks.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "answered_pick.h"
#include "engine/document.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "interface_fonts.h"
#include "sysfonts/system_fonts.h"
#include "ui/backstage/backstage_nav.h"
#include "ui/backstage/backstage_view.h"
#include "ui/backstage/export_page.h"
#include "ui/command_routing.h"
#include "ui/frame_passes.h"
#include "ui/panel_views.h"
#include "ui/print_dialog/print_scaling.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// The process id keeps parallel runs apart and the name keeps the tests of one process apart. A
// leftover folder is removed first, so a file from an earlier run can't satisfy an existence check
// or trigger a refusal to overwrite. The result has no trailing slash; callers add "/" themselves.
std::string export_dir(std::string_view name) {
  std::string dir =
      ::testing::TempDir() + "/backstage_export_" + std::to_string(::getpid()) + "_" + std::string(name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Reads in binary so the bytes compare exactly as written. A file that can't be opened gives an
// empty string, not an error, so a check for a non-empty prefix fails on a missing file too.
std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A shell whose save picker answers with a path the test sets (none:
// cancelled) and remembers the names it was offered.
struct ExportShell {
  GuiState state = new_ui_state(engine::engine_new(), {});
  std::optional<std::string> answer;
  std::vector<std::string> offered;
  // Each observed command with its parameters, oldest first, so back() is the latest one.
  std::vector<std::pair<std::string, Json>> commands;

  // The callbacks capture this, so a shell has to stay where it was built and must not be copied
  // or moved. With picker false the host gets no save_as_picker, and a test can install save_bytes
  // instead. The four cells give each export known content: a CSV of this sheet starts with
  // "Name,Amount".
  explicit ExportShell(bool picker = true) {
    engine::create_blank_document(state.engine);
    if (picker)
      state.host.save_as_picker = [this](const std::string& name) {
        // The answer is read when the picker is asked, not when the shell is built, so one shell
        // can serve several exports with different answers.
        offered.push_back(name);
        return ui::testing::answered_pick(answer);
      };
    state.command_observer = [this](std::string_view id, const Json& params) {
      commands.emplace_back(std::string(id), params);
    };
    set("A1", "Name");
    set("B1", "Amount");
    set("A2", "North");
    set("B2", "12");
  }
  // Returns void because ASSERT_TRUE leaves the function with a bare return. A failed set is
  // recorded as a failure but ends only this call; the test itself runs on.
  void set(const char* cell, const char* input) {
    ASSERT_TRUE(engine::engine_execute_text(state.engine, "cell.set", {{"cell", cell}, {"input", input}}));
  }
};

// Walks one shell through three states: a new workbook, one saved as Q3.final.xlsx, which loses
// only ".xlsx", and no open workbook at all, where the stem falls back to "Book1".
TEST(ExportPage, SuggestedNamesKeepAllButTheLastExtension) {
  ExportShell shell;
  EXPECT_EQ(export_file_stem(file_screen_view(shell.state)), "Book1");
  std::string dir = export_dir("names");
  ASSERT_TRUE(
      engine::engine_execute_text(shell.state.engine, "file.save", {{"path", dir + "/Q3.final.xlsx"}}));
  EXPECT_EQ(export_file_stem(file_screen_view(shell.state)), "Q3.final");
  ASSERT_TRUE(engine::engine_execute_text(shell.state.engine, "file.close", Json::object()));
  EXPECT_EQ(export_file_stem(file_screen_view(shell.state)), "Book1") << "no document is active";
  std::filesystem::remove_all(dir);
}

TEST(ExportFileName, AGivenNameWinsElseStemDotFormat) {
  struct Case {
    // No value means the name is built as stem, full stop, format. A value that is present is used
    // untouched, even when it is empty, has spaces around it, or carries another format's
    // extension: "report.csv" stays so for html.
    std::optional<std::string> given;
    std::string_view stem, format, expected;
  };
  const Case cases[] = {
      {std::nullopt, "Book1", "csv", "Book1.csv"},
      {std::nullopt, "a.b", "html", "a.b.html"},
      {std::nullopt, ".data", "csv", ".data.csv"},
      {std::string(), "Book1", "csv", ""},
      {std::string("report.csv"), "Book1", "html", "report.csv"},
      {std::string("  odd name "), "Book1", "csv", "  odd name "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(export_file_name(c.given, c.stem, c.format), c.expected) << c.stem << " " << c.format;
}

// The stem is taken from the display name by hand, not by the platform's
// path rules: only the last full stop that is not the first character cuts.
TEST(ExportFileName, StemsOfDisplayNames) {
  struct Case {
    std::string_view path, stem;
  };
  // In "a.b.xlsx" the last full stop is at index 3, so "a.b" is left. In ".data" the only one is
  // at index 0 and cuts nothing. In ".." the last one is at index 1, which leaves ".".
  const Case cases[] = {
      {"a.b.xlsx", "a.b"}, {".data", ".data"}, {"plain", "plain"}, {"x.", "x"}, {"..", "."}};
  ExportShell shell;
  engine::Document* doc = engine::active_document(shell.state.engine).value();
  for (const Case& c : cases) {
    // The path is put straight into the document, so no file has to exist for the name to be
    // shown.
    doc->path = std::filesystem::path("/tmp/exports") / std::string(c.path);
    EXPECT_EQ(export_file_stem(file_screen_view(shell.state)), c.stem) << c.path;
  }
  // Both the path and the title have to go: the display name is empty only when neither can supply
  // one.
  doc->path.reset();
  doc->title.clear();
  EXPECT_EQ(export_file_stem(file_screen_view(shell.state)), "Book1")
      << "an empty name has no last component";
}

TEST(ExportPage, ThePickerRouteWritesEachFormatUnderItsOwnExtension) {
  struct Case {
    // `typed` is what the picker answers and `written` is the name expected on disk. The format
    // decides the extension: "noext" gains ".csv" and "page.txt" turns into "page.html", while a
    // name that already fits is kept.
    std::string format, typed, written, starts_with;
  };
  const Case cases[] = {
      {"csv", "list.csv", "list.csv", "Name,Amount"},
      {"csv", "noext", "noext.csv", "Name,Amount"},
      {"html", "page.txt", "page.html", "<"},
      {"pdf", "paper.pdf", "paper.pdf", "%PDF"},
  };
  for (const Case& c : cases) {
    ExportShell shell;
    std::string dir = export_dir("route_" + c.format);
    shell.answer = dir + "/" + c.typed;
    Json args = print_args(0, "none", shell.state.engine);
    ASSERT_TRUE(export_page(file_screen_view(shell.state), c.format, args)) << c.typed;
    // The suggestion comes from the unsaved workbook's name and the format, whatever is typed
    // afterwards. Comparing the whole vector also proves that the picker was asked exactly once.
    EXPECT_EQ(shell.offered, std::vector<std::string>{"Book1." + c.format});
    EXPECT_TRUE(std::filesystem::exists(dir + "/" + c.written)) << c.written;
    // rfind with position 0 can match only at the very start, so a result of 0 means "starts
    // with".
    EXPECT_EQ(file_text(dir + "/" + c.written).rfind(c.starts_with, 0), 0u) << c.written;
    EXPECT_FALSE(shell.state.message_box);
    ASSERT_FALSE(shell.commands.empty());
    const Json& params = shell.commands.back().second;
    if (c.format == "pdf") {
      // The path in the command is the adjusted one, not the one typed, so the engine never sees
      // "page.txt".
      EXPECT_EQ(params, (Json{{"sheets", "active"}, {"fit", "none"}, {"path", dir + "/" + c.written}}));
    } else {
      EXPECT_EQ(params, (Json{{"path", dir + "/" + c.written}})) << "only PDF takes the print choice";
    }
    std::filesystem::remove_all(dir);
  }
}

// A picker still open when another workbook becomes active (an agent's
// file.new or window.activate): its answer exports nothing, and the person
// is told why.
TEST(ExportPage, APickAnsweredAfterAnotherWorkbookBecameActiveExportsNothing) {
  // A pick that stays open until the test says otherwise: poll gives nothing while `answered` is
  // false. It holds pointers to the test's own variables, so the test can answer after export_page
  // has returned.
  struct LaterPick final : desktop::FilePick {
    std::optional<std::string>* answer;
    bool* answered;
    std::optional<desktop::PickAnswer> poll() override {
      if (!*answered) return std::nullopt;
      return desktop::PickAnswer{*answer};
    }
  };
  for (const char* format : {"csv", "pdf"}) {
    ExportShell shell;
    bool answered = false;
    // Replaces the shell's own picker, so `offered` stays empty in this test.
    shell.state.host.save_as_picker = [&](const std::string&) {
      auto pick = std::make_unique<LaterPick>();
      pick->answer = &shell.answer;
      pick->answered = &answered;
      return desktop::FilePickPtr(std::move(pick));
    };
    const std::string dir = export_dir(std::string("late_") + format);
    shell.answer = dir + "/late." + format;
    (void)export_page(file_screen_view(shell.state), format, print_args(0, "none", shell.state.engine));
    // The export has to be waiting at this point, otherwise the workbook change below would come
    // after the export and prove nothing.
    ASSERT_TRUE(picker_open(shell.state)) << format;
    engine::create_blank_document(shell.state.engine);  // Book2 is now active
    // Counted after the second workbook is made, so a command observed during its creation isn't
    // mistaken for an export.
    const size_t sent = shell.commands.size();
    answered = true;
    // No frames run in this test, so the waiting pick is polled by hand.
    poll_pick(shell.state);
    EXPECT_FALSE(std::filesystem::exists(*shell.answer)) << format;
    EXPECT_EQ(shell.commands.size(), sent) << format << ": a command was sent";
    ASSERT_TRUE(shell.state.message_box) << format;
    EXPECT_NE(shell.state.message_box->second.find("Book1 is no longer the active workbook"),
              std::string::npos)
        << shell.state.message_box->second;
    std::filesystem::remove_all(dir);
  }
}

// For CSV the answer report.xlsx becomes report.csv, a file the picker never asked about. The
// export has to refuse and leave both files as they were, since the person agreed only to replace
// report.xlsx.
TEST(ExportPage, AnotherFileWithTheAdjustedNameIsNeverOverwritten) {
  ExportShell shell;
  std::string dir = export_dir("overwrite");
  std::ofstream(dir + "/report.csv") << "keep me";
  std::ofstream(dir + "/report.xlsx") << "the workbook";
  shell.answer = dir + "/report.xlsx";  // the picker confirmed replacing this one
  EXPECT_FALSE(export_page(file_screen_view(shell.state), "csv", Json::object()));
  EXPECT_EQ(file_text(dir + "/report.csv"), "keep me");
  EXPECT_EQ(file_text(dir + "/report.xlsx"), "the workbook");
  ASSERT_TRUE(shell.state.message_box);
  EXPECT_EQ(shell.state.message_box->first, "Varnell");
  EXPECT_EQ(shell.state.message_box->second, "A file named report.csv already exists. Choose another name.");

  // The name the user chose, confirmed by the picker, is replaced.
  shell.state.message_box.reset();
  shell.answer = dir + "/report.csv";
  // The same file that was protected above is now replaced, because the answer already has the
  // right extension and so is exactly the name the picker confirmed.
  EXPECT_TRUE(export_page(file_screen_view(shell.state), "csv", Json::object()));
  EXPECT_EQ(file_text(dir + "/report.csv").rfind("Name,Amount", 0), 0u);
  std::filesystem::remove_all(dir);
}

// The Export as PDF command asks its own picker: a file other than the one
// the picker confirmed is never written over either.
TEST(ExportPage, ExportPdfCommandNeverOverwritesTheAdjustedName) {
  // run_command gives no result to look at here, so success and refusal are read from the disk and
  // the message box.
  ExportShell shell;
  std::string dir = export_dir("pdf_overwrite");
  std::ofstream(dir + "/report.pdf") << "keep me";
  std::ofstream(dir + "/report.xlsx") << "the workbook";
  shell.answer = dir + "/report.xlsx";
  run_command(shell.state, "file.exportPdf", Json::object());
  EXPECT_EQ(shell.offered, std::vector<std::string>{"Book1.pdf"});
  EXPECT_EQ(file_text(dir + "/report.pdf"), "keep me");
  EXPECT_EQ(file_text(dir + "/report.xlsx"), "the workbook");
  ASSERT_TRUE(shell.state.message_box);
  EXPECT_EQ(shell.state.message_box->first, "Varnell");
  EXPECT_EQ(shell.state.message_box->second, "A file named report.pdf already exists. Choose another name.");

  // A new adjusted name, and the confirmed name itself, are written.
  shell.state.message_box.reset();
  // The two names cover both allowed cases: /fresh.xlsx turns into fresh.pdf, which doesn't exist
  // yet, and /report.pdf needs no change, so its old text "keep me" may be replaced.
  for (const char* picked : {"/fresh.xlsx", "/report.pdf"}) {
    shell.answer = dir + picked;
    run_command(shell.state, "file.exportPdf", Json::object());
    EXPECT_FALSE(shell.state.message_box) << picked;
    // Works out where the export lands: replace_extension turns fresh.xlsx into fresh.pdf and
    // leaves report.pdf alone.
    const std::string written = std::filesystem::path(dir + picked).replace_extension("pdf").string();
    EXPECT_EQ(file_text(written).rfind("%PDF-", 0), 0u) << written;
  }
  std::filesystem::remove_all(dir);
}

// A PDF that prints some characters as empty boxes says so in the window's
// notice, whichever way it was exported; one that holds every character
// (Devanagari too, in the installed face that has it) leaves no notice.
TEST(ExportPage, CharactersNoFontDrawsAreNamedInTheNotice) {
  const std::string private_use = "\xEE\x80\x80";  // U+E000: no installed face draws it
  const std::string devanagari = "\xE0\xA4\x95";   // क
  // Four combinations, each with a new shell, so a notice left by one export can't be taken for
  // the result of the next.
  for (const bool from_the_page : {false, true}) {
    for (const bool missing : {true, false}) {
      ExportShell shell;
      shell.set("A3", missing ? private_use.c_str() : devanagari.c_str());
      const std::string dir = export_dir(std::string("notice_") + (from_the_page ? "page" : "command"));
      shell.answer = dir + "/report.pdf";
      if (from_the_page)
        ASSERT_TRUE(
            export_page(file_screen_view(shell.state), "pdf", print_args(0, "none", shell.state.engine)));
      else
        run_command(shell.state, "file.exportPdf", Json::object());
      // The file is written in both cases: a character without a font brings a warning and doesn't
      // stop the export.
      EXPECT_EQ(file_text(dir + "/report.pdf").rfind("%PDF-", 0), 0u);
      if (missing) {
        ASSERT_TRUE(shell.state.notice) << from_the_page;
        // The notice carries the character itself, not its code, so the expected text is put
        // together from the same bytes that went into A3.
        EXPECT_EQ(shell.state.notice->text,
                  "No installed font draws the character " + private_use + ", which prints as an empty box");
        EXPECT_EQ(shell.state.notice->kind, NoticeKind::Warning);
      } else {
        EXPECT_FALSE(shell.state.notice) << from_the_page;
      }
      std::filesystem::remove_all(dir);
    }
  }
}

// Three ways to export nothing, told apart by what the user sees: a cancel is silent, an unknown
// format is refused before any picker opens, and a failed write shows its error.
TEST(ExportPage, CancelledUnknownAndFailedExports) {
  ExportShell shell;
  shell.answer.reset();
  EXPECT_FALSE(export_page(file_screen_view(shell.state), "csv", Json::object()));
  EXPECT_FALSE(shell.state.message_box) << "a cancel says nothing";
  // "xlsx" is no export format here, and "CSV" fails because the format is matched with its case.
  EXPECT_FALSE(export_page(file_screen_view(shell.state), "xlsx", Json::object()));
  EXPECT_FALSE(export_page(file_screen_view(shell.state), "CSV", Json::object()));
  // The single offer comes from the cancelled CSV export above, so neither refused format reached
  // the picker.
  EXPECT_EQ(shell.offered.size(), 1u) << "an unknown format never asks";

  // A folder that does not exist: the command's error, in the message box.
  shell.answer = "/nonexistent-folder-for-export/x.csv";
  EXPECT_FALSE(export_page(file_screen_view(shell.state), "csv", Json::object()));
  ASSERT_TRUE(shell.state.message_box);
  EXPECT_EQ(shell.state.message_box->first, "Varnell");
  // Only the presence of a text is checked, as the wording comes from the command that failed.
  EXPECT_FALSE(shell.state.message_box->second.empty());
}

// Covers a window without a picker. If the host has save_bytes, the export is handed over in
// memory with a suggested name and counts as done; with neither, export_page returns false and the
// message box explains it.
TEST(ExportPage, WithoutAPickerTheBytesGoToTheHostOrTheUserIsTold) {
  ExportShell shell(false);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> handed;
  shell.state.host.save_bytes = [&](const std::string& name, std::vector<uint8_t> bytes) {
    handed.emplace_back(name, std::move(bytes));
  };
  ASSERT_TRUE(export_page(file_screen_view(shell.state), "csv", Json::object()));
  ASSERT_EQ(handed.size(), 1u);
  // Takes the last four characters of the name, so only the extension is fixed for the CSV. The
  // PDF's name is compared whole further down.
  EXPECT_EQ(handed[0].first.substr(handed[0].first.size() - 4), ".csv");
  EXPECT_EQ(std::string(handed[0].second.begin(), handed[0].second.end()).rfind("Name,Amount", 0), 0u);
  ASSERT_TRUE(export_page(file_screen_view(shell.state), "pdf", print_args(2, "sheet", shell.state.engine)));
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_EQ(handed[1].first, "Book1.pdf");
  EXPECT_EQ(std::string(handed[1].second.begin(), handed[1].second.begin() + 4), "%PDF");

  // This shell has neither a picker nor save_bytes, so the export has nowhere to go.
  ExportShell bare(false);
  EXPECT_FALSE(export_page(file_screen_view(bare.state), "html", Json::object()));
  ASSERT_TRUE(bare.state.message_box);
  EXPECT_EQ(bare.state.message_box->second, "Exporting needs a file picker, which this window doesn't have.");
}

// The interface's own Export as PDF hands the bytes to the host; the same
// command run straight into the engine (a script, the control channel)
// hands nothing.
TEST(ExportPage, OnlyTheInterfacesOwnPdfExportGoesToTheHost) {
  ExportShell shell(false);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> handed;
  shell.state.host.save_bytes = [&](const std::string& name, std::vector<uint8_t> bytes) {
    handed.emplace_back(name, std::move(bytes));
  };
  // Goes past the interface: the engine makes the PDF, but nothing marks it as one the person
  // asked for in the window.
  ASSERT_TRUE(engine::engine_execute(shell.state.engine, "file.exportPdf", Json::object()));
  // Called by hand because no frame runs here. Without it the empty list below would prove little,
  // as pending effects would never have been applied.
  apply_ui_effects(shell.state);
  EXPECT_TRUE(handed.empty());

  run_command(shell.state, "file.exportPdf", Json::object());
  EXPECT_FALSE(shell.state.message_box);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].first, "Book1.pdf");
  EXPECT_EQ(std::string(handed[0].second.begin(), handed[0].second.begin() + 5), "%PDF-");
  // Another command's base64 is no PDF to save.
  ASSERT_TRUE(execute_gui_command(shell.state, "file.print", Json::object()));
  // Still the one PDF from before, so the print command's result was not handed over as well.
  EXPECT_EQ(handed.size(), 1u);
}

TEST(ExportPage, ThePdfHasThePagesThePreviewLists) {
  // The page count is read by an outside tool, so the test is skipped, not failed, where that tool
  // is absent.
  if (std::system("command -v pdfinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdfinfo is not installed";
  ExportShell shell;
  // 150 rows are enough to run past one page. The loop also overwrites A1 and A2, which hold other
  // text in a new shell.
  for (int row = 1; row <= 150; ++row) {
    std::string cell = "A" + std::to_string(row);
    shell.set(cell.c_str(), "line");
  }
  std::string dir = export_dir("pdfinfo");
  shell.answer = dir + "/long.pdf";
  // One set of arguments serves both the preview and the export; with different ones the two page
  // counts wouldn't be comparable.
  Json args = print_args(0, "pageSetup", shell.state.engine);
  Json preview = engine::engine_execute_text(shell.state.engine, "file.printPreview", args).value();
  const size_t pages = preview["pageList"].size();
  // With a single page, an export that ignored paging could still match, so more than one is
  // required.
  ASSERT_GT(pages, 1u);
  ASSERT_TRUE(export_page(file_screen_view(shell.state), "pdf", args));
  std::string command = "pdfinfo '" + dir + "/long.pdf' | grep '^Pages:' > '" + dir + "/info.txt'";
  // The status of a pipeline is that of its last command, here grep, so 0 means a "Pages:" line
  // was found and written to info.txt.
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string info = file_text(dir + "/info.txt");
  // stoul skips the spaces between the colon and the number.
  EXPECT_EQ(std::stoul(info.substr(info.find(':') + 1)), pages);
  std::filesystem::remove_all(dir);
}

// The first argument is the scope: 0 is the active sheet, 1 the selection and 2 all sheets. A
// selection is sent as the active sheet plus a range, and of "A1:B2,D4:E9" only the last part,
// D4:E9, is used. Without a document there is no selection, so scope 1 gives the same as scope 0.
TEST(PrintArgs, ScopeFitAndTheLastSelectedRange) {
  ExportShell shell;
  EXPECT_EQ(print_args(0, "pageSetup", shell.state.engine),
            (Json{{"sheets", "active"}, {"fit", "pageSetup"}}));
  EXPECT_EQ(print_args(2, "rows", shell.state.engine), (Json{{"sheets", "all"}, {"fit", "rows"}}));
  ASSERT_TRUE(engine::engine_execute_text(shell.state.engine, "selection.set", {{"range", "A1:B2,D4:E9"}}));
  EXPECT_EQ(print_args(1, "sheet", shell.state.engine),
            (Json{{"sheets", "active"}, {"fit", "sheet"}, {"range", "D4:E9"}}));
  engine::Engine empty = engine::engine_new();
  EXPECT_EQ(print_args(1, "none", empty), (Json{{"sheets", "active"}, {"fit", "none"}})) << "no document";
}

// The File screen drawn into an 800 x 600 window.
struct SaveAsScreen {
  GuiState state = new_ui_state(engine::engine_new(), {});
  tk::Context ctx{testing::interface_test_fonts()};
  double clock = 0;
  // Counts how often the picker was asked; click_save_tile watches it to learn that a click has
  // hit the tile.
  int picker_calls = 0;
  std::optional<std::string> answer;

  SaveAsScreen() {
    sysfonts::build_font_list_now_for_testing({});
    state.install_fonts = [](bool, const std::vector<std::string>&) {
      return testing::interface_test_fonts();
    };
    // Captures this, so the screen must stay where it was built. The answer is read at each call
    // and can be changed between clicks.
    state.host.save_as_picker = [this](const std::string&) {
      ++picker_calls;
      return ui::testing::answered_pick(answer);
    };
    engine::create_blank_document(state.engine);
    for (int i = 0; i < 3; ++i) frame();
  }
  // Runs one complete frame in the order the shell needs: before_frame, begin_frame, update_frame,
  // end_frame. The clock moves on by 0.1 before it is read, so the input time rises from frame to
  // frame.
  void frame(std::vector<tk::Event> events = {}) {
    before_frame(state, ctx, {});
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {800, 600}};
    in.time = clock += 0.1;
    in.events = std::move(events);
    ctx.begin_frame(std::move(in));
    update_frame(state, ctx);
    ctx.end_frame();
  }
  // Clicks down the save tile's column until the picker is asked once.
  void click_save_tile() {
    // Compared as a difference, because one screen is clicked several times and the count is never
    // reset.
    const int before = picker_calls;
    // Tries points 8 apart down one column, so the test needn't know the tile's exact place. It
    // stops when the picker has been asked, when the screen has closed, or at y = 400; in the last
    // case the assertion below fails.
    for (float y = kTitleBarHeight + 120; y < 400 && picker_calls == before && state.backstage; y += 8) {
      const painter::Vec2 at{kBackstageNavWidth + 44 + 48, y};
      frame({tk::PointerMovedEvent{at}});
      frame({tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}},
             tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, {}}});
      // A frame without input lets the effects of the click reach picker_calls and the backstage
      // before the loop looks at them again.
      frame();
    }
    ASSERT_EQ(picker_calls, before + 1);
  }
};

// Four rounds on one screen: a cancel keeps it open, a completed save closes it, saving an
// unchanged workbook to its own path keeps it open, and an export to another type closes it. The
// order matters, since the third round needs the file saved in the second.
TEST(SaveAsPage, ThePickerDecidesWhetherTheScreenCloses) {
  std::string dir = export_dir("save_as_page");
  SaveAsScreen screen;
  ASSERT_TRUE(execute_gui_command(screen.state, "ui.backstage", {{"page", "saveAs"}}));
  screen.frame();
  screen.answer.reset();  // cancelled
  screen.click_save_tile();
  ASSERT_TRUE(screen.state.backstage);
  EXPECT_EQ(screen.state.backstage->page, BackstagePage::SaveAs);

  screen.answer = dir + "/saved.xlsx";  // completed
  screen.click_save_tile();
  EXPECT_FALSE(screen.state.backstage);
  EXPECT_TRUE(std::filesystem::exists(dir + "/saved.xlsx"));

  // Saved again, clean, to its own path: nothing changed, so it stays.
  ASSERT_TRUE(execute_gui_command(screen.state, "ui.backstage", {{"page", "saveAs"}}));
  screen.frame();
  // The answer is still saved.xlsx from the round before, which is now the workbook's own path.
  screen.click_save_tile();
  ASSERT_TRUE(screen.state.backstage);
  EXPECT_EQ(screen.state.backstage->page, BackstagePage::SaveAs);

  // Another type exports a copy and closes.
  screen.state.backstage->save_type = "csv";
  screen.answer = dir + "/copy.csv";
  screen.frame();
  screen.click_save_tile();
  EXPECT_FALSE(screen.state.backstage);
  EXPECT_TRUE(std::filesystem::exists(dir + "/copy.csv"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// The cache is keyed by the document's version and the print arguments. The count rises by one
// whenever either changes, and a failed preview is remembered like a good one.
TEST(PrintPreviewCache, OnePreviewPerDocumentVersionAndPrintChoice) {
  ExportShell shell;
  int previews = 0;
  // Takes the place of the shell's own observer, so `commands` no longer grows; from here only the
  // counter matters.
  shell.state.command_observer = [&](std::string_view id, const Json&) {
    previews += id == "file.printPreview";
  };
  // The cache lives in this Backstage value, not in the shell's state, so the same object has to
  // be passed to each call.
  Backstage backstage = new_backstage(BackstagePage::Print);
  const Json active = print_args(0, "pageSetup", shell.state.engine);
  Json pages = print_preview_pages(file_screen_view(shell.state), backstage, active);
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(pages.size(), 1u);
  for (int i = 0; i < 3; ++i) print_preview_pages(file_screen_view(shell.state), backstage, active);
  EXPECT_EQ(previews, 1) << "an unchanged document and choice reuse the preview";

  print_preview_pages(file_screen_view(shell.state), backstage, print_args(0, "sheet", shell.state.engine));
  // Only the fit changed, from "pageSetup" to "sheet", and that alone calls for a new preview.
  EXPECT_EQ(previews, 2);
  shell.set("C3", "new");
  print_preview_pages(file_screen_view(shell.state), backstage, print_args(0, "sheet", shell.state.engine));
  print_preview_pages(file_screen_view(shell.state), backstage, print_args(0, "sheet", shell.state.engine));
  // Two calls follow the edit, but only the first runs the command: 2 + 1 = 3.
  EXPECT_EQ(previews, 3) << "an edit makes one new preview";

  // A failing preview is cached too and gives no pages.
  Json bad = {{"sheets", "active"}, {"fit", "pageSetup"}, {"range", "not a range"}};
  EXPECT_TRUE(print_preview_pages(file_screen_view(shell.state), backstage, bad).empty());
  EXPECT_TRUE(backstage.preview_cache.result.is_null());
  print_preview_pages(file_screen_view(shell.state), backstage, bad);
  // Two calls with the bad range add one command, not two. Without caching the failure, a page
  // redrawn each frame would run it again each time.
  EXPECT_EQ(previews, 4);
  EXPECT_FALSE(shell.state.message_box) << "a failed preview says nothing";

  // Answers without a page list show an empty preview.
  for (Json answer : {Json(42), Json{{"pages", 3}}, Json{{"pageList", "x"}}}) {
    // The cache still matches the document and the bad arguments, so the planted result is what
    // gets read. The three shapes are a bare number, an object without "pageList", and a
    // "pageList" that is no list.
    backstage.preview_cache.result = answer;
    EXPECT_TRUE(print_preview_pages(file_screen_view(shell.state), backstage, bad).empty()) << answer;
  }
}

}  // namespace
}  // namespace ui
