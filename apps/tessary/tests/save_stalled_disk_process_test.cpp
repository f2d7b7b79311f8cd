// Ctrl+S, and a save or an open asked for through the control channel,
// while the disk does not answer: the window goes on drawing frames, its
// toast says what it waits for, and the save lands (the workbook opens)
// once the disk answers; Escape stops a wait that does not end, and the
// workbook stays unsaved. The program is told to hang each save and each
// open of a file, before it looks at the disk, for as long as a marker
// file exists.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "held_save_test.h"
#include "painter_gl/png_image.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kDiskWaitToast = "waiting for the disk";
constexpr const char* kOpenWaitToast = "Opening: waiting for the disk";
constexpr const char* kReadWaitToast = "Reading: waiting for the disk";

class SaveStalledDiskProcessTest : public HeldSaveTest {
 protected:
  bool start_stallable(std::map<std::string, std::string> env = {}) {
    marker_ = home_.root() / "disk hangs";
    env["TESSARY_TEST_DISK_STALL"] = marker_.string();
    return start({}, env);
  }
  // A file picker on the program's PATH that picks `path` at once.
  std::map<std::string, std::string> picker_picking(const fs::path& path) {
    const fs::path bin = home_.root() / "bin";
    fs::create_directories(bin);
    const fs::path program = bin / "zenity";
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' '" << path.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
    const char* system_path = std::getenv("PATH");
    return {{"PATH", bin.string() + ":" + (system_path ? system_path : "/usr/bin:/bin")}};
  }
  // A file picker on the program's PATH that picks the path written in
  // `pick` at the moment it is asked.
  std::map<std::string, std::string> picker_reading(const fs::path& pick) {
    const fs::path bin = home_.root() / "bin";
    fs::create_directories(bin);
    const fs::path program = bin / "zenity";
    std::ofstream(program) << "#!/bin/sh\ncat '" << pick.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
    const char* system_path = std::getenv("PATH");
    return {{"PATH", bin.string() + ":" + (system_path ? system_path : "/usr/bin:/bin")}};
  }
  // The disk made to hang until let_go_now. The test lets go once it has
  // seen the wait: a hold timed from before the input could end before a
  // slow frame read that input, and the job would then never wait.
  void hang_disk() {
    std::ofstream(marker_) << "hang";
    let_go_later(std::chrono::seconds(10), [marker = marker_] { fs::remove(marker); });
  }
  // A saved workbook, changed since, and the disk made to hang.
  void save_then_stall() {
    path_ = (home_.root() / "book.xlsx").string();
    saved_size_ = save_then_change(path_);
    hang_disk();
  }

  // Whether the toast painted `wait` (an open's by default) while the disk
  // hangs, the frames coming meanwhile: watched until a frame paints it
  // (the wait is shown only after a moment), then for `span` more.
  bool drawn_while_waiting(std::chrono::milliseconds span, const std::string& wait = kOpenWaitToast) {
    bool toast_painted = false;
    double longest = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!toast_painted && std::chrono::steady_clock::now() < until)
      longest = std::max(longest, longest_frame_wait(std::chrono::milliseconds(1), wait, toast_painted));
    if (toast_painted) longest = std::max(longest, longest_frame_wait(span, wait, toast_painted));
    EXPECT_LT(longest, 1.0) << "the window drew no frame for that long while the disk hung";
    return toast_painted;
  }
  // What the interface shows once its toast says the wait was stopped.
  Json wait_stopped_waiting() {
    return wait_ui([](const Json& a) {
      const Json& toast = a["result"]["toast"];
      return toast.is_string() && toast.get<std::string>().starts_with("Stopped waiting");
    })["result"];
  }
  // Sends one request from the console tool, as another agent would, on a
  // thread of its own: the test's own connection stays free to watch the
  // frames. Its answer once it comes.
  void send_meanwhile(const std::string& method, const Json& params) {
    sender_ = std::thread([this, method, request = params.dump()] {
      int status = -1;
      sent_ = cli_output_in_home(home_, display(), "send auto " + method + " '" + request + "'", "", status);
      sent_status_ = status;
    });
  }
  Json sent_answer() {
    if (sender_.joinable()) sender_.join();
    EXPECT_EQ(sent_status_, 0) << sent_;
    return Json::parse(sent_, nullptr, false);
  }
  void TearDown() override {
    let_go_now();
    if (sender_.joinable()) sender_.join();
    HeldSaveTest::TearDown();
  }

  fs::path marker_;
  std::thread sender_;
  std::string sent_;
  int sent_status_ = -1;
  std::string path_;
  uintmax_t saved_size_ = 0;
};

TEST_F(SaveStalledDiskProcessTest, ASaveDrawsOnSaysWhatItWaitsForAndLandsOnceTheDiskAnswers) {
  if (!start_stallable()) return;
  save_then_stall();
  ASSERT_TRUE(x().key("ctrl+s"));
  EXPECT_TRUE(drawn_while_waiting(std::chrono::milliseconds(500), kDiskWaitToast)) << "the wait is not shown";
  let_go_now();
  const Json doc = wait_document([](const Json& d) { return d["dirty"] == false; });
  EXPECT_EQ(doc["dirty"], false);
  EXPECT_TRUE(inspect_ui()["message"].is_null()) << inspect_ui()["message"].dump();
  EXPECT_NE(fs::file_size(path_), saved_size_) << "the change did not reach the file";
}

TEST_F(SaveStalledDiskProcessTest, EscapeStopsWaitingForADiskThatDoesNotAnswer) {
  if (!start_stallable()) return;
  save_then_stall();
  ASSERT_TRUE(x().key("ctrl+s"));
  ASSERT_TRUE(drawn_while_waiting(std::chrono::milliseconds(300), kDiskWaitToast)) << "the wait is not shown";
  ASSERT_TRUE(x().key("Escape"));
  const Json shown = wait_stopped_waiting();
  ASSERT_TRUE(shown["toast"].is_string()) << shown.dump();
  EXPECT_NE(shown["toast"].get<std::string>().find("book.xlsx was not saved"), std::string::npos)
      << shown.dump();
  EXPECT_TRUE(painted_containing(painted_texts(), "Stopped waiting")) << "stopping the wait is not painted";
  EXPECT_EQ(inspect_document()["dirty"], true) << "a save that did not land counts as saved";

  // Once the disk answers, the person saves again and it lands.
  let_go_now();
  ASSERT_TRUE(x().key("ctrl+s"));
  EXPECT_EQ(wait_document([](const Json& d) { return d["dirty"] == false; })["dirty"], false);
}

TEST_F(SaveStalledDiskProcessTest, AnOpenFromTheChannelDrawsOnSaysWhatItWaitsForAndOpensOnceTheDiskAnswers) {
  if (!start_stallable()) return;
  const fs::path other = home_.root() / "other.xlsx";
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "from the disk"}});
  run_command(app(), "file.saveAs", {{"path", other.string()}});
  run_command(app(), "file.close", {{"force", true}});
  ASSERT_NE(cell("A1")["value"], "from the disk") << "the workbook saved is still open";
  hang_disk();
  send_meanwhile("app.open", {{"path", other.string()}});
  EXPECT_TRUE(drawn_while_waiting(std::chrono::milliseconds(500))) << "the wait is not shown";
  let_go_now();
  const Json answer = sent_answer();
  EXPECT_EQ(answer["title"], "other.xlsx") << sent_;
  EXPECT_EQ(cell("A1")["value"], "from the disk");
}

TEST_F(SaveStalledDiskProcessTest, ASaveFromTheChannelAnswersOnceItLandsAndTheWindowDrawsOn) {
  if (!start_stallable()) return;
  save_then_stall();
  send_meanwhile("file.save", Json::object());
  EXPECT_TRUE(drawn_while_waiting(std::chrono::milliseconds(500), kDiskWaitToast)) << "the wait is not shown";
  let_go_now();
  const Json answer = sent_answer();
  EXPECT_EQ(answer["path"], path_) << sent_;
  EXPECT_EQ(inspect_document()["dirty"], false) << "the answer came before the save landed";
  EXPECT_NE(fs::file_size(path_), saved_size_) << "the change did not reach the file";
}

// A PDF exported from the ribbon to a place the person picks is written as
// a save is: the window draws on while the disk hangs, and the file comes
// once it answers.
TEST_F(SaveStalledDiskProcessTest, AnExportedPdfIsWrittenOffTheFrame) {
  const fs::path pdf = home_.root() / "sheet.pdf";
  if (!start_stallable(picker_picking(pdf))) return;
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "printed"}});
  hang_disk();
  ASSERT_TRUE(x().key("alt"));
  ASSERT_TRUE(x().key("f e a"));
  EXPECT_TRUE(drawn_while_waiting(std::chrono::milliseconds(500), kDiskWaitToast)) << "the wait is not shown";
  let_go_now();
  const Json shown = wait_ui([&](const Json&) { return fs::exists(pdf); })["result"];
  ASSERT_TRUE(fs::exists(pdf)) << shown.dump();
  std::ifstream in(pdf, std::ios::binary);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  EXPECT_TRUE(shown["message"].is_null()) << shown.dump();
}

// Create PDF on the File screen's Export page: the wait is shown, Escape
// stops it with nothing written and nothing else to answer, and once the
// disk answers the PDF lands and the File screen closes on the workbook.
TEST_F(SaveStalledDiskProcessTest, CreatePdfOnTheFileScreenWaitsAndEscapeStopsIt) {
  const fs::path pdf = home_.root() / "page.pdf";
  if (!start_stallable(picker_picking(pdf))) return;
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "printed"}});
  ASSERT_EQ(app().call("ui.backstage", {{"page", "export"}})["ok"], true);
  const Json create = wait_settled("Create PDF");
  ASSERT_FALSE(create.is_null()) << "the Export page shows no Create PDF";
  hang_disk();
  ASSERT_TRUE(x().click(centre_of(create)));
  ASSERT_TRUE(drawn_while_waiting(std::chrono::milliseconds(300), kDiskWaitToast)) << "the wait is not shown";
  ASSERT_TRUE(x().key("Escape"));
  const Json stopped = wait_stopped_waiting();
  ASSERT_TRUE(stopped["toast"].is_string()) << stopped.dump();
  EXPECT_TRUE(stopped["message"].is_null()) << "a stopped wait is answered twice: " << stopped.dump();
  EXPECT_FALSE(fs::exists(pdf));

  let_go_now();
  const Json again = wait_settled("Create PDF");
  ASSERT_FALSE(again.is_null()) << "the File screen closed on a PDF that was not written";
  ASSERT_TRUE(x().click(centre_of(again)));
  const Json closed =
      wait_ui([&](const Json& a) { return fs::exists(pdf) && a["result"]["backstage"].is_null(); });
  EXPECT_TRUE(fs::exists(pdf));
  EXPECT_TRUE(closed["result"]["backstage"].is_null()) << closed.dump();
}

// Save a Copy to a place the person picks is written as a save is; the
// workbook keeps its own file and its changes.
TEST_F(SaveStalledDiskProcessTest, ACopyIsWrittenOffTheFrame) {
  const fs::path copy = home_.root() / "copy.xlsx";
  if (!start_stallable(picker_picking(copy))) return;
  path_ = (home_.root() / "book.xlsx").string();
  saved_size_ = save_then_change(path_);
  ASSERT_EQ(app().call("ui.dialog", {{"name", "saveCopy"}, {"format", "xlsx"}})["ok"], true);
  ASSERT_EQ(wait_ui([](const Json& a) {
              return a["result"]["dialog"].value("name", "") == "saveCopy";
            })["result"]["dialog"]
                .value("name", ""),
            "saveCopy");
  hang_disk();
  ASSERT_TRUE(x().key("Return"));
  EXPECT_TRUE(drawn_while_waiting(std::chrono::milliseconds(500), kDiskWaitToast)) << "the wait is not shown";
  let_go_now();
  const Json shown = wait_ui([&](const Json&) { return fs::exists(copy); })["result"];
  EXPECT_TRUE(fs::exists(copy)) << shown.dump();
  EXPECT_TRUE(shown["message"].is_null()) << shown.dump();
  const Json doc = inspect_document();
  EXPECT_EQ(doc["dirty"], true) << "a copy counts as saving the workbook";
  EXPECT_EQ(fs::file_size(path_), saved_size_) << "the copy went to the workbook's own file";
}

// What the channel asks to have written to a file (an export, a print to a
// file) is written as a save is: the window draws on while the disk hangs,
// the toast says so, and the answer comes once the file is there.
TEST_F(SaveStalledDiskProcessTest, TheChannelsExportsAndPrintsToAFileAreWrittenOffTheFrame) {
  if (!start_stallable()) return;
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "exported"}});
  struct Case {
    const char* method;
    const char* file;
    const char* holds;
  } cases[] = {
      {"file.exportPdf", "sent.pdf", "%PDF-"},
      {"file.print", "printed.pdf", "%PDF-"},
      {"file.exportCsv", "sent.csv", "exported"},
      {"file.exportHtml", "sent.html", "exported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    const fs::path target = home_.root() / c.file;
    hang_disk();
    send_meanwhile(c.method, {{"path", target.string()}});
    EXPECT_TRUE(drawn_while_waiting(std::chrono::milliseconds(300), kDiskWaitToast))
        << "the wait is not shown";
    let_go_now();
    const Json answer = sent_answer();
    EXPECT_EQ(answer["path"], target.string()) << sent_;
    std::ifstream in(target, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find(c.holds), std::string::npos) << "the file does not hold what was sent";
  }
}

// A command that reads a file it names (a picture to insert, a text to
// import) reads it off the frame: the window draws on while the disk hangs,
// and the command runs with the file once it is read.
TEST_F(SaveStalledDiskProcessTest, ACommandsReadOfAFileItNamesGoesOffTheFrame) {
  if (!start_stallable()) return;
  const fs::path picture = home_.root() / "red.png";
  {
    auto png =
        painter_gl::encode_png(painter::PixelImage::filled(8, 8, painter::PaintColor::from_rgb(220, 30, 30)));
    ASSERT_TRUE(png.ok());
    std::ofstream(picture, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
  }
  const fs::path text = home_.root() / "imported.csv";
  std::ofstream(text) << "name,count\nplums,7\n";
  struct Case {
    const char* method;
    Json params;
    std::function<bool()> done;
  } cases[] = {
      {"insert.picture",
       {{"path", picture.string()}, {"at", "C3"}},
       [&] { return saved_sheet()["images"].size() == 1; }},
      {"data.fromTextCsv",
       {{"path", text.string()}},
       [&] { return has_text(inspect_document(), "imported"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    hang_disk();
    send_meanwhile(c.method, c.params);
    EXPECT_TRUE(drawn_while_waiting(std::chrono::milliseconds(300), kReadWaitToast))
        << "the wait is not shown";
    let_go_now();
    (void)sent_answer();
    EXPECT_TRUE(c.done()) << "the command did not run with the file: " << inspect_document().dump();
  }
}

// The window's own ways to write a copy or read a file, with the disk
// hanging: File > Export > CSV and Web Page, Save a Copy as a web page, and
// Insert Picture's OK. Each draws on and shows the wait, and lands once the
// disk answers.
TEST_F(SaveStalledDiskProcessTest, TheWindowsExportsCopiesAndPictureReadsDrawOn) {
  const fs::path pick = home_.root() / "pick";
  if (!start_stallable(picker_reading(pick))) return;
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "exported"}});
  const fs::path picture = home_.root() / "green.png";
  {
    auto png =
        painter_gl::encode_png(painter::PixelImage::filled(8, 8, painter::PaintColor::from_rgb(30, 200, 30)));
    ASSERT_TRUE(png.ok());
    std::ofstream(picture, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
  }
  const auto export_from_file_screen = [&](const char* row) {
    ASSERT_EQ(app().call("ui.backstage", {{"page", "export"}})["ok"], true);
    const Json button = wait_settled(row);
    ASSERT_FALSE(button.is_null()) << "the Export page shows no " << row;
    ASSERT_TRUE(x().click(centre_of(button)));
  };
  const auto copy_as_web_page = [&] {
    ASSERT_EQ(app().call("ui.dialog", {{"name", "saveCopy"}, {"format", "html"}})["ok"], true);
    ASSERT_EQ(wait_ui([](const Json& a) {
                return a["result"]["dialog"].value("name", "") == "saveCopy";
              })["result"]["dialog"]
                  .value("name", ""),
              "saveCopy");
    ASSERT_TRUE(x().key("Return"));
  };
  const auto insert_picture = [&] {
    ASSERT_EQ(app().call("ui.dialog", {{"name", "insertPicture"}})["ok"], true);
    ASSERT_EQ(wait_ui([](const Json& a) {
                return a["result"]["dialog"].value("name", "") == "insertPicture";
              })["result"]["dialog"]
                  .value("name", ""),
              "insertPicture");
    ASSERT_EQ(app().call("ui.dialog.set", {{"field", "path"}, {"value", picture.string()}})["ok"], true);
    ASSERT_TRUE(x().key("Return"));
  };
  struct Case {
    const char* name;
    std::function<void()> ask;
    fs::path written;  // empty: nothing is written
    const char* wait;
  } cases[] = {
      {"Export CSV", [&] { export_from_file_screen("CSV (Comma delimited)"); }, home_.root() / "sheet.csv",
       kDiskWaitToast},
      {"Export Web Page", [&] { export_from_file_screen("Web Page (.html)"); }, home_.root() / "page.html",
       kDiskWaitToast},
      {"Save a Copy as .html", copy_as_web_page, home_.root() / "copy.html", kDiskWaitToast},
      {"Insert Picture", insert_picture, {}, kReadWaitToast},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.written.empty()) std::ofstream(pick) << c.written.string() << "\n";
    hang_disk();
    c.ask();
    EXPECT_TRUE(drawn_while_waiting(std::chrono::milliseconds(300), c.wait)) << "the wait is not shown";
    let_go_now();
    const Json shown = wait_ui([&](const Json& a) {
      return a["result"]["toast"].is_null() && (c.written.empty() || fs::exists(c.written));
    })["result"];
    EXPECT_TRUE(shown["message"].is_null()) << shown.dump();
    if (!c.written.empty()) {
      EXPECT_TRUE(fs::exists(c.written)) << shown.dump();
    }
    app().call("ui.backstage", {{"page", nullptr}});
  }
  EXPECT_EQ(saved_sheet()["images"].size(), 1u) << "the picture was not inserted";
  EXPECT_EQ(inspect_document()["dirty"], true) << "a copy counted as saving the workbook";
}

// An export from the File screen waits for the disk with the screen still
// open: keys typed meanwhile reach no cell beneath it, and another workbook
// made active by the channel before the write lands changes nothing of what
// is written: the file holds the workbook the person exported.
TEST_F(SaveStalledDiskProcessTest, AnExportWaitingOnTheDiskKeepsItsWorkbookAndTheKeysAbove) {
  const fs::path pick = home_.root() / "pick";
  if (!start_stallable(picker_reading(pick))) return;
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "exported"}});
  const fs::path written = home_.root() / "kept.csv";
  std::ofstream(pick) << written.string() << "\n";
  hang_disk();
  ASSERT_EQ(app().call("ui.backstage", {{"page", "export"}})["ok"], true);
  const Json button = wait_settled("CSV (Comma delimited)");
  ASSERT_FALSE(button.is_null());
  ASSERT_TRUE(x().click(centre_of(button)));
  EXPECT_TRUE(drawn_while_waiting(std::chrono::milliseconds(300), kDiskWaitToast)) << "the wait is not shown";
  ASSERT_TRUE(x().type("zz"));
  run_command(app(), "file.new", Json::object());
  wait_ui([](const Json& a) { return a["result"]["documents"].size() == 2; });
  let_go_now();
  wait_ui([&](const Json& a) { return a["result"]["toast"].is_null() && fs::exists(written); });
  ASSERT_TRUE(fs::exists(written));
  std::ifstream in(written);
  std::string first;
  std::getline(in, first);
  if (!first.empty() && first.back() == '\r') first.pop_back();  // CSV rows end in CR LF
  EXPECT_EQ(first, "exported") << "the file holds another workbook than the one exported";
  wait_frame();
  for (size_t index : {0, 1}) {
    run_command(app(), "window.activate", {{"index", index}});
    const Json a1 = cell("A1");
    EXPECT_NE(a1["value"], "zz") << "a key typed over the File screen reached workbook " << index;
  }
  EXPECT_TRUE(inspect_ui()["editor"].is_null());
}

// A name the person picked gets the format's extension; a file already
// under that other name is not theirs to replace. The look at it is the
// save job's: the window draws on while the disk hangs, then says so.
TEST_F(SaveStalledDiskProcessTest, AFileUnderTheNameGivenAnotherExtensionIsNotReplaced) {
  const fs::path pick = home_.root() / "pick";
  if (!start_stallable(picker_reading(pick))) return;
  const fs::path there = home_.root() / "report.csv";
  std::ofstream(there) << "kept";
  std::ofstream(pick) << (home_.root() / "report.txt").string() << "\n";
  ASSERT_EQ(app().call("ui.backstage", {{"page", "export"}})["ok"], true);
  const Json button = wait_settled("CSV (Comma delimited)");
  ASSERT_FALSE(button.is_null());
  hang_disk();
  ASSERT_TRUE(x().click(centre_of(button)));
  EXPECT_TRUE(drawn_while_waiting(std::chrono::milliseconds(300), kDiskWaitToast)) << "the wait is not shown";
  let_go_now();
  const Json shown = wait_ui([](const Json& a) { return a["result"]["message"].is_object(); })["result"];
  ASSERT_TRUE(shown["message"].is_object()) << shown.dump();
  EXPECT_EQ(shown["message"].value("text", ""),
            "A file named report.csv already exists. Choose another name.");
  std::ifstream in(there);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "kept");
}

// The password dialog's OK reads the file as any open does: the window draws
// on while the disk hangs, its toast says so, and Escape stops the wait.
class PasswordOpenStalledDiskProcessTest : public SaveStalledDiskProcessTest {
 protected:
  // The password dialog for a protected file of the received workbooks, the
  // password typed and OK pressed while the disk hangs.
  bool ask_with_password(const std::string& password) {
    if (!start_stallable()) return false;
    EXPECT_EQ(app().call("ui.dialog", {{"name", "openPassword"}, {"path", locked_.string()}})["ok"], true);
    if (!wait_dialog("openPassword")) return false;
    hang_disk();
    return x().type(password) && x().key("Return");
  }
  bool wait_dialog(const std::string& name) {
    auto shown = [&](const Json& a) { return a["result"]["dialog"].value("name", "") == name; };
    const Json ui = wait_ui(shown);
    EXPECT_TRUE(shown(ui)) << "no dialog " << name << ": " << ui.dump();
    return shown(ui);
  }
  bool corpus_absent() { return !fs::exists(locked_); }

  const fs::path locked_ = corpus_root() / "calamine" / "pass_protected.xlsx";
};

TEST_F(PasswordOpenStalledDiskProcessTest, TheRightPasswordOpensOnceTheDiskAnswersAndTheWindowDrawsOn) {
  if (corpus_absent()) GTEST_SKIP() << "corpus absent";
  ASSERT_TRUE(ask_with_password("123"));
  EXPECT_TRUE(drawn_while_waiting(std::chrono::milliseconds(500))) << "the wait is not shown";
  let_go_now();
  const Json doc = wait_document([](const Json& d) { return d["title"] == "pass_protected.xlsx"; });
  EXPECT_EQ(doc["title"], "pass_protected.xlsx") << doc.dump();
  const Json ui = inspect_ui();
  EXPECT_TRUE(ui["dialog"].is_null()) << ui.dump();
  EXPECT_TRUE(ui["message"].is_null()) << ui.dump();
}

TEST_F(PasswordOpenStalledDiskProcessTest, AWrongPasswordSaysSoAndAsksAgainOnceTheDiskAnswers) {
  if (corpus_absent()) GTEST_SKIP() << "corpus absent";
  ASSERT_TRUE(ask_with_password("wrong"));
  EXPECT_TRUE(drawn_while_waiting(std::chrono::milliseconds(500))) << "the wait is not shown";
  let_go_now();
  const Json shown = wait_ui([](const Json& a) { return a["result"]["message"].is_object(); })["result"];
  ASSERT_TRUE(shown["message"].is_object()) << shown.dump();
  EXPECT_EQ(shown["message"].value("text", ""),
            "The password is incorrect. Check that Caps Lock is off and try again.");
  EXPECT_TRUE(painted_containing(painted_texts(), "The password is incorrect"))
      << "the message is not painted";
  EXPECT_EQ(shown["dialog"].value("name", ""), "openPassword") << "the password is not asked again";
  EXPECT_NE(inspect_document()["title"], "pass_protected.xlsx") << "a wrong password opened the file";
}

TEST_F(PasswordOpenStalledDiskProcessTest, EscapeStopsTheWaitAndNothingOpens) {
  if (corpus_absent()) GTEST_SKIP() << "corpus absent";
  ASSERT_TRUE(ask_with_password("123"));
  ASSERT_TRUE(drawn_while_waiting(std::chrono::milliseconds(300))) << "the wait is not shown";
  ASSERT_TRUE(x().key("Escape"));
  const Json shown = wait_stopped_waiting();
  ASSERT_TRUE(shown["toast"].is_string()) << shown.dump();
  EXPECT_NE(shown["toast"].get<std::string>().find("was not opened"), std::string::npos) << shown.dump();
  // The disk answers later: what the stopped read brings is dropped.
  let_go_now();
  bool late = false;
  (void)longest_frame_wait(std::chrono::milliseconds(400), "pass_protected", late);
  EXPECT_NE(inspect_document()["title"], "pass_protected.xlsx");
}

// A save stuck on a disk that never answers does not hold the program
// back: a quit that asks nothing ends it at once.
TEST_F(SaveStalledDiskProcessTest, TheProgramQuitsWhileASaveStaysStuck) {
  if (!start_stallable()) return;
  save_then_stall();
  ASSERT_TRUE(x().key("ctrl+s"));
  ASSERT_TRUE(drawn_while_waiting(std::chrono::milliseconds(0), kDiskWaitToast)) << "the save is not waiting";
  EXPECT_EQ(app().call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app().wait_exit(std::chrono::seconds(5)), 0) << app().stderr_text();
}

}  // namespace
}  // namespace tessary::testing
