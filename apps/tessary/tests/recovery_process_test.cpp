// Document recovery through the X server: after the program was killed with
// unsaved work, the next start offers the recovered copy, and a person's
// click on Open opens it, also when it comes right after a frame that drew
// nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class RecoveryProcessTest : public RealInputTest {
 protected:
  std::vector<fs::path> recovery_copies() {
    const fs::path recover = home_.root() / "state" / "Ombrath" / "Varnell" / "AutoRecover";
    std::vector<fs::path> copies;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(recover, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file() && it->path().extension() == ".xlsx") copies.push_back(it->path());
    return copies;
  }
  bool recovery_copy_written() { return !recovery_copies().empty(); }
  // Edits A1 to 41, waits for its recovery copy, kills the program and
  // starts it again; answers the copies the dead run left.
  std::vector<fs::path> crash_with_unsaved_work() {
    fs::create_directories(home_.data_folder());
    std::ofstream(home_.data_folder() / "ui.json") << R"({"autorecoverMinutes":1})";
    EXPECT_TRUE(start());
    EXPECT_TRUE(app().call("command",
                           {{"command", "cell.set"}, {"params", {{"cell", "A1"}, {"input", "41"}}}})["ok"]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(80);
    while (!recovery_copy_written() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_TRUE(recovery_copy_written());
    EXPECT_EQ(::kill(app().pid(), SIGKILL), 0);
    app().wait_exit();
    std::vector<fs::path> copies = recovery_copies();
    EXPECT_TRUE(start());
    return copies;
  }
  // The entry of the window's document list for the recovered document.
  static Json recovered_entry(const Json& ui) {
    for (const Json& d : ui["documents"])
      if (d.value("title", "").find("(Recovered)") != std::string::npos) return d;
    return Json();
  }
  static bool all_exist(const std::vector<fs::path>& paths) {
    return std::all_of(paths.begin(), paths.end(), [](const fs::path& p) { return fs::exists(p); });
  }
  static bool none_exist(const std::vector<fs::path>& paths) {
    return std::none_of(paths.begin(), paths.end(), [](const fs::path& p) { return fs::exists(p); });
  }
  // The middle of the drawn text `text`, once a drawn frame shows it.
  std::optional<WindowPoint> drawn_text_centre(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      Json answer = app().call("ui.drawnTexts");
      for (const Json& t : answer["result"]["texts"])
        if (t["text"] == text) {
          const Json& r = t["rect"];
          return WindowPoint{int((r[0].get<double>() + r[2].get<double>()) / 2),
                             int((r[1].get<double>() + r[3].get<double>()) / 2)};
        }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
  }
};

TEST_F(RecoveryProcessTest, TheFirstClickOnOpenAfterACrashOpensTheRecoveredCopy) {
  ASSERT_FALSE(crash_with_unsaved_work().empty());
  std::optional<WindowPoint> open = drawn_text_centre("Open");
  ASSERT_TRUE(open) << "no recovery panel drawn";
  // A font the workbook did not name yet: the next frame rebuilds the fonts
  // and draws nothing, and the click comes right after it, as a click does
  // that arrives while the window catches up.
  ASSERT_TRUE(app().call("command",
                         {{"command", "home.fontName"}, {"params", {{"name", "Liberation Serif"}}}})["ok"]);
  ASSERT_TRUE(x().click(*open));
  Json a1 = wait_cell("A1", [](const Json& c) { return c["value"] == 41; });
  EXPECT_EQ(a1["value"], 41) << "the first click opened nothing";
  EXPECT_EQ(inspect_document()["selection"], "A1") << "the click reached the grid under the panel";
}

// The recovered work is saved nowhere until the person saves it: the
// document opens as changed, its copy stays, and closing it asks first;
// only Don't Save lets the copy go.
TEST_F(RecoveryProcessTest, ARecoveredDocumentKeepsItsCopyAndAsksBeforeClosing) {
  const std::vector<fs::path> copies = crash_with_unsaved_work();
  ASSERT_FALSE(copies.empty());
  std::optional<WindowPoint> open = drawn_text_centre("Open");
  ASSERT_TRUE(open) << "no recovery panel drawn";
  ASSERT_TRUE(x().click(*open));
  Json a1 = wait_cell("A1", [](const Json& c) { return c["value"] == 41; });
  ASSERT_EQ(a1["value"], 41);
  const Json ui = inspect_ui();
  const Json recovered = recovered_entry(ui);
  ASSERT_TRUE(recovered.is_object()) << ui.dump();
  EXPECT_EQ(recovered["dirty"], true) << "the recovered work shows as unsaved: " << ui.dump();
  EXPECT_EQ(inspect_document()["dirty"], true);
  // A few frames later the copy is still there.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(all_exist(copies)) << "the recovery copy went before the work was saved";

  ASSERT_TRUE(x().key("ctrl+w"));
  const Json asked = result_until(app(), "ui.inspect", Json::object(), [](const Json& u) {
    return u["dialog"].is_object() && u["dialog"]["name"] == "saveChanges";
  });
  ASSERT_TRUE(asked["dialog"].is_object()) << "closing did not ask: " << asked.dump();
  EXPECT_EQ(asked["dialog"]["name"], "saveChanges");
  EXPECT_TRUE(all_exist(copies)) << "asking lost the copy";
  std::optional<WindowPoint> dont_save = drawn_text_centre("Don't Save");
  ASSERT_TRUE(dont_save) << "no Don't Save button drawn";
  ASSERT_TRUE(x().click(*dont_save));
  const Json closed = result_until(app(), "ui.inspect", Json::object(),
                                   [](const Json& u) { return recovered_entry(u).is_null(); });
  EXPECT_TRUE(recovered_entry(closed).is_null()) << "Don't Save did not close it: " << closed.dump();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!none_exist(copies) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(none_exist(copies)) << "the discarded document's copy was kept";
}

// While the Document Recovery panel offers copies, document.inspect names it
// as open and the agent's opening or switching waits, as under a dialog;
// the person's Open opens the copy of the row clicked and Delete deletes
// the other, after which nothing is open.
TEST_F(RecoveryProcessTest, TheAgentSeesThePanelOpenAndThePersonsRowsActOnTheirOwnCopies) {
  // Two saved workbooks become the copies a dead run left, the first newer.
  ASSERT_TRUE(start());
  const fs::path saved = home_.root() / "saved";
  fs::create_directories(saved);
  for (const char* name : {"First", "Second"}) {
    run_command(app(), "cell.set", {{"cell", "A1"}, {"input", std::string(name) + " copy"}});
    run_command(app(), "file.save", {{"path", (saved / (std::string(name) + ".xlsx")).string()}});
  }
  EXPECT_EQ(::kill(app().pid(), SIGKILL), 0);
  app().wait_exit();
  const fs::path dead = home_.root() / "state" / "Ombrath" / "Varnell" / "AutoRecover" / "dead-run";
  fs::create_directories(dead);
  std::ofstream(dead / "lock").flush();
  const auto now = fs::file_time_type::clock::now();
  for (auto [name, age] : {std::pair{"First", 0}, std::pair{"Second", 120}}) {
    const fs::path copy = dead / (std::string(name) + ".xlsx");
    fs::copy_file(saved / (std::string(name) + ".xlsx"), copy);
    fs::last_write_time(copy, now - std::chrono::seconds(age));
  }
  ASSERT_TRUE(start());
  const std::optional<WindowPoint> second = drawn_text_centre("Second.xlsx");
  ASSERT_TRUE(second) << "no recovery panel drawn";

  const Json open = inspect_document()["open"];
  EXPECT_EQ(open, Json({{"kind", "panel"}, {"name", "documentRecovery"}, {"title", "Document Recovery"}}));
  for (const auto& [id, params] :
       {std::pair<std::string, Json>{"file.new", Json::object()},
        std::pair<std::string, Json>{"file.open", {{"path", (saved / "First.xlsx").string()}}}}) {
    const Json answer = app().call("command", {{"command", id}, {"params", params}});
    EXPECT_EQ(answer["ok"], false) << id << ": " << answer.dump();
    EXPECT_NE(answer.value("error", "").find("Document Recovery is open in the window; nothing was changed"),
              std::string::npos)
        << answer.dump();
  }
  EXPECT_EQ(inspect_ui()["documents"].size(), 1u) << "the agent opened a workbook under the panel";

  // Each row's button, by the row's own height.
  auto button_in_row = [&](const std::string& button, WindowPoint row) -> std::optional<WindowPoint> {
    std::optional<WindowPoint> best;
    for (const Json& run : painted_texts())
      if (run["text"] == button) {
        const WindowPoint at = centre_of(run);
        if (std::abs(at.y - row.y) < 20 && (!best || std::abs(at.y - row.y) < std::abs(best->y - row.y)))
          best = at;
      }
    return best;
  };
  const std::optional<WindowPoint> open_second = button_in_row("Open", *second);
  ASSERT_TRUE(open_second) << "no Open beside Second.xlsx";
  ASSERT_TRUE(x().click(*open_second));
  const Json a1 = wait_cell("A1", [](const Json& c) { return c["value"] == "Second copy"; });
  EXPECT_EQ(a1["value"], "Second copy") << "Open opened another row's copy";
  EXPECT_EQ(inspect_document()["title"], "Second (Recovered)");
  EXPECT_FALSE(inspect_document()["open"].is_null()) << "the panel still offers First.xlsx";

  const std::optional<WindowPoint> first = drawn_text_centre("First.xlsx");
  ASSERT_TRUE(first);
  const std::optional<WindowPoint> delete_first = button_in_row("Delete", *first);
  ASSERT_TRUE(delete_first) << "no Delete beside First.xlsx";
  ASSERT_TRUE(x().click(*delete_first));
  const Json closed = wait_document([](const Json& d) { return d["open"].is_null(); });
  EXPECT_TRUE(closed["open"].is_null()) << closed.dump();
  EXPECT_FALSE(fs::exists(dead / "First.xlsx")) << "Delete kept the copy";
  EXPECT_EQ(inspect_ui()["documents"].size(), 1u);
  EXPECT_EQ(cell("A1")["value"], "Second copy");
}

// Where AutoRecover cannot keep its copies (its folder cannot be made: a
// file stands in its place, as on a read-only or full home), the window
// says so once, not only the log.
TEST_F(RecoveryProcessTest, AutoRecoverThatCannotStartSaysSoInTheWindow) {
  fs::create_directories(home_.root() / "state");
  std::ofstream(home_.root() / "state" / "Ombrath") << "not a folder";
  ASSERT_TRUE(start());
  const Json texts = settled_texts();
  EXPECT_TRUE(painted_containing(texts, "AutoRecover is off")) << texts.dump();
  EXPECT_TRUE(painted_containing(texts, "so save your work")) << texts.dump();
}

}  // namespace
}  // namespace tessary::testing
