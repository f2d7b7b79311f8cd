// A workbook whose names use themselves twice, directly or round a cycle,
// opens in the window and is edited without a pause: the names are
// circular at once, and the window goes on drawing frames.

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "package/zip/zip_writer.h"
#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A workbook whose A1 holds `formula` and which defines the names, written
// part by part: the console tool would compute the formula to write it.
std::string workbook_with_names(const std::vector<std::pair<std::string, std::string>>& names,
                                const std::string& formula) {
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rels = "http://schemas.openxmlformats.org/package/2006/relationships";
  const std::string office = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::string defined;
  for (const auto& [name, refers_to] : names)
    defined += "<definedName name=\"" + name + "\">" + refers_to + "</definedName>";
  package::ZipWriter zip;
  (void)zip.add_entry(
      "[Content_Types].xml",
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
      "</Types>");
  (void)zip.add_entry("_rels/.rels", "<Relationships xmlns=\"" + rels +
                                         "\"><Relationship Id=\"rId1\" Type=\"" + office +
                                         "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
  (void)zip.add_entry("xl/workbook.xml", "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + office +
                                             "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
                                             "</sheets><definedNames>" +
                                             defined + "</definedNames></workbook>");
  (void)zip.add_entry("xl/_rels/workbook.xml.rels",
                      "<Relationships xmlns=\"" + rels + "\"><Relationship Id=\"rId1\" Type=\"" + office +
                          "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
  (void)zip.add_entry("xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + main +
                                                      "\"><sheetData><row r=\"1\"><c r=\"A1\"><f>" + formula +
                                                      "</f></c></row></sheetData></worksheet>");
  auto bytes = zip.finish();
  return bytes.ok() ? std::move(bytes).value() : std::string();
}

// Kills the process unless it is let go of within the time.
class Watchdog {
 public:
  Watchdog(pid_t pid, std::chrono::seconds limit)
      : thread_([this, pid, limit] {
          std::unique_lock lock(mutex_);
          if (!done_changed_.wait_for(lock, limit, [this] { return done_; })) ::kill(pid, SIGKILL);
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_changed_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_changed_;
  bool done_ = false;
  std::thread thread_;
};

class CircularNamesProcessTest : public RealInputTest {
 protected:
  // How long the window takes to paint a frame and answer for it.
  double seconds_to_paint() {
    const auto asked = Clock::now();
    painted_texts();
    return std::chrono::duration<double>(Clock::now() - asked).count();
  }
};

TEST_F(CircularNamesProcessTest, NamesThatUseThemselvesTwiceNeverStopTheWindow) {
  const std::string book = (home_.root() / "cycle.xlsx").string();
  {
    std::ofstream out(book, std::ios::binary);
    out << workbook_with_names({{"aa", "bb+bb"}, {"bb", "cc+cc"}, {"cc", "aa+aa"}}, "aa");
  }
  ASSERT_TRUE(start());
  // A window that stops drawing answers nothing: it is ended after a while,
  // so that the test fails instead of waiting for it.
  Watchdog watchdog(app().pid(), std::chrono::seconds(20));
  run_command(app(), "file.open", {{"path", book}});
  EXPECT_EQ(wait_cell("A1", [](const Json& c) { return c["text"] == "#CIRC!"; })["text"], "#CIRC!");
  EXPECT_LT(seconds_to_paint(), 2.0);

  run_command(app(), "formulas.defineName", {{"name", "TWO"}, {"refersTo", "=TWO+TWO"}});
  run_command(app(), "cell.set", {{"cell", "B1"}, {"input", "=TWO"}});
  EXPECT_EQ(wait_cell("B1", [](const Json& c) { return c["text"] == "#CIRC!"; })["text"], "#CIRC!");
  EXPECT_LT(seconds_to_paint(), 2.0);
}

}  // namespace
}  // namespace tessary::testing
