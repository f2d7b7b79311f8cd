// File > Print through the real program: the printers come from a private
// print scheduler, the job lands in its spool folder, and without a
// scheduler the page says discovery failed and refuses to print.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "desktop_process.h"
#include "display_test.h"
#include "private_scheduler.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Both tests start their own DesktopProcess on the fixture's display and drive it over its control
// channel. One follows a job from discovery to the spool folder and through a quit, the other has
// no scheduler to talk to. CUPS_SERVER in the child's environment decides which scheduler the
// program sees, so the machine's own printers stay out of the results.
class PrintProcessTest : public DisplayTest {};

// Returns the whole reply, so callers read "ok", "result" or "error" from it themselves.
Json command(DesktopProcess& app, const std::string& id, const Json& params = Json::object()) {
  return app.call("command", {{"command", id}, {"params", params}});
}

// The page count pdfinfo reads, or -1.
int pdf_pages(const fs::path& pdf) {
  // Errors are discarded, so a missing tool or an unreadable file prints no "Pages:" line and the
  // result stays -1. The single quotes keep spaces in the path together.
  std::string line = "pdfinfo '" + pdf.string() + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> out(popen(line.c_str(), "r"), pclose);
  if (!out) return -1;
  char buffer[512];
  int pages = -1;
  // The space in the format matches any run of blanks, so "Pages:           3" gives 3.
  while (std::fgets(buffer, sizeof buffer, out.get()))
    if (std::sscanf(buffer, "Pages: %d", &pages) == 1) break;
  return pages;
}

TEST_F(PrintProcessTest, FilePrintSpoolsTheJobOnThePrivateScheduler) {
  spooler::testing::PrivateScheduler scheduler;
  // An empty optional means the scheduler runs; otherwise it holds the reason, and the test is
  // skipped rather than failed.
  if (std::optional<std::string> reason = scheduler.start("desktop")) GTEST_SKIP() << *reason;
  // Plotter is added before Office, so the sorted list expected below differs from the order of
  // adding.
  ASSERT_TRUE(scheduler.add_queue("Plotter"));
  ASSERT_TRUE(scheduler.add_queue("Office"));
  ASSERT_TRUE(scheduler.admin("-d Office"));

  DesktopProcess app(home_, display(), {"--control", "auto"},
                     {{"TESSARY_NO_PREFS", "1"}, {"CUPS_SERVER", scheduler.server()}});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  ASSERT_TRUE(command(app, "file.new", {{"sample", "sales"}}).value("ok", false));
  ASSERT_EQ(app.call("ui.backstage", {{"page", "print"}})["result"], Json({{"page", "print"}}));

  // The page starts the first discovery itself.
  Json found = poll_until(app, "command", {{"command", "ui.printSettings"}}, [](const Json& a) {
    // Both conditions are needed: "discovering" being false alone would also fit a page that has
    // no printers to show yet.
    return a["result"]["discovering"] == false && !a["result"]["printers"].empty();
  });
  // In the scheduler's order, which sorts by name.
  const Json listed =
      Json::array({{{"name", "Office"}, {"default", true}}, {{"name", "Plotter"}, {"default", false}}});
  ASSERT_EQ(found["result"]["printers"], listed) << found.dump();
  EXPECT_EQ(found["result"]["printer"], "Office") << "the default is chosen";
  EXPECT_EQ(found["result"]["ready"], true);

  // Typing into the copies field: a click selects the number, the typed one
  // replaces it. The field sits right of its label in the settings column.
  const Json copies_field = {{"x", 315}, {"y", 206}};
  // A screenshot waits for a drawn frame: the page is laid out with the
  // printers just found before the click lands on it.
  ASSERT_EQ(
      app.call("ui.screenshot", {{"path", home_.screenshot_path("print-page-found.png").string()}})["ok"],
      true);
  ASSERT_TRUE(app.call("ui.click", copies_field).value("ok", false));
  ASSERT_TRUE(app.call("ui.text", {{"text", "37"}}).value("ok", false));
  // Waiting for exactly 37 proves the replacement: digits appended to an existing 1 would read
  // 137.
  Json typed = poll_until(app, "command", {{"command", "ui.printSettings"}},
                          [](const Json& a) { return a["result"]["copies"] == 37; });
  EXPECT_EQ(typed["result"]["copies"], 37) << typed.dump();
  ASSERT_TRUE(app.call("ui.move", copies_field).value("ok", false));
  ASSERT_EQ(app.call("ui.screenshot",
                     {{"path", home_.screenshot_path("print-page-typed-copies.png").string()}})["ok"],
            true);
  // The field must give up the keyboard before the copies are set by command below.
  ASSERT_TRUE(app.call("ui.click", {{"x", 1200}, {"y", 700}}).value("ok", false));  // typing ends

  Json set = command(app, "ui.printSettings", {{"printer", "Office"}, {"copies", 2}});
  ASSERT_TRUE(set.value("ok", false)) << set.dump();
  EXPECT_EQ(set["result"]["copies"], 2);
  ASSERT_EQ(
      app.call("ui.screenshot", {{"path", home_.screenshot_path("print-page-printers.png").string()}})["ok"],
      true);

  // The preview's page count is the reference for both the receipt and the spooled PDF.
  Json preview = command(app, "file.printPreview", {{"sheets", "active"}, {"fit", "pageSetup"}});
  ASSERT_TRUE(preview.value("ok", false)) << preview.dump();
  const size_t preview_pages = preview["result"]["pageList"].size();
  ASSERT_GT(preview_pages, 0u);

  Json submitted = command(app, "ui.printSubmit");
  ASSERT_TRUE(submitted.value("ok", false)) << submitted.dump();
  // The poll ends on any final status, a failure included; the assertion after it tells success
  // apart.
  Json done = poll_until(app, "command", {{"command", "ui.printSettings"}}, [](const Json& a) {
    return a["result"]["busy"] == false && a["result"]["status"] != "submitting";
  });
  ASSERT_EQ(done["result"]["status"], "submitted") << done.dump();
  const std::string receipt = done["result"]["detail"];
  int job = 0;
  // %*u reads the sheet count without storing it, so a match returns 1, for the job number alone.
  // The return value does not cover the text after that number; the full comparison below does.
  ASSERT_EQ(std::sscanf(receipt.c_str(), "spooled %*u sheet(s) as job %d on Office", &job), 1) << receipt;
  // The count is that of one copy: with 2 copies of a 3-page preview the receipt says 3 sheets,
  // not 6.
  EXPECT_EQ(receipt, "spooled " + std::to_string(preview_pages) + " sheet(s) as job " + std::to_string(job) +
                         " on Office");
  ASSERT_EQ(
      app.call("ui.screenshot", {{"path", home_.screenshot_path("print-page-submitted.png").string()}})["ok"],
      true);

  std::vector<uint8_t> spooled;
  // The spool file may appear after the receipt, so this tries up to 50 times, 100 ms apart, about
  // five seconds.
  for (int i = 0; i < 50 && spooled.empty(); ++i) {
    spooled = scheduler.spool_file(job);
    if (spooled.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Must stop the test here, since the next line reads the first five bytes.
  ASSERT_GT(spooled.size(), 5u);
  EXPECT_EQ(std::string(spooled.begin(), spooled.begin() + 5), "%PDF-");
  const fs::path copy = home_.root() / "spooled.pdf";
  {
    // The inner block closes the stream, so the file is fully written before pdfinfo opens it.
    std::ofstream out(copy, std::ios::binary);
    out.write(reinterpret_cast<const char*>(spooled.data()), std::streamsize(spooled.size()));
  }
  // The page count is checked only where pdfinfo is installed.
  if (std::system("command -v pdfinfo >/dev/null 2>&1") == 0) {
    EXPECT_EQ(pdf_pages(copy), int(preview_pages));
  }

  // Quitting while a job waits for the scheduler (held still here) keeps the window until the
  // job has gone through, and then the window closes by itself.
  ASSERT_EQ(::kill(scheduler.pid(), SIGSTOP), 0);
  // The submit is accepted while the scheduler is stopped, so the reply does not wait for the job
  // to be spooled.
  Json again = command(app, "ui.printSubmit");
  ASSERT_TRUE(again.value("ok", false)) << again.dump();
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  // Each answered call shows that the program still runs after the quit and still holds the job.
  for (int frame = 0; frame < 3; ++frame)
    EXPECT_EQ(command(app, "ui.printSettings")["result"]["busy"], true) << "the window waits for the job";
  // The scheduler has to resume before wait_exit, because the window stays until the job has gone
  // through.
  ASSERT_EQ(::kill(scheduler.pid(), SIGCONT), 0);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
  bool second_spooled = false;
  for (int i = 0; i < 50 && !second_spooled; ++i) {
    // This scheduler serves only this test, so the second job takes the next number: after job 1
    // comes job 2.
    second_spooled = !scheduler.spool_file(job + 1).empty();
    if (!second_spooled) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(second_spooled) << "the job submitted before the quit was printed";
}

TEST_F(PrintProcessTest, WithoutASchedulerDiscoveryFailsAndNothingPrints) {
  // No scheduler is started in this test, so the address is a loopback port picked as free.
  const std::string closed = "127.0.0.1:" + std::to_string(spooler::testing::free_loopback_port());
  DesktopProcess app(home_, display(), {"--control", "auto"},
                     {{"TESSARY_NO_PREFS", "1"}, {"CUPS_SERVER", closed}});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  ASSERT_EQ(app.call("ui.backstage", {{"page", "print"}})["result"], Json({{"page", "print"}}));
  Json failed = poll_until(app, "command", {{"command", "ui.printSettings"}},
                           [](const Json& a) { return a["result"]["status"] == "discoveryFailed"; });
  ASSERT_EQ(failed["result"]["status"], "discoveryFailed") << failed.dump();
  EXPECT_EQ(failed["result"]["ready"], false);
  ASSERT_EQ(app.call("ui.screenshot",
                     {{"path", home_.screenshot_path("print-page-no-scheduler.png").string()}})["ok"],
            true);
  Json refused = command(app, "ui.printSubmit");
  // The default is true here, so a reply without "ok" fails the check instead of passing as a
  // refusal.
  EXPECT_FALSE(refused.value("ok", true)) << refused.dump();
  EXPECT_EQ(refused["error"], "Select an available printer in File > Print before submitting.");
  // No job is pending after the refusal, so the quit has nothing to wait for.
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

}  // namespace
}  // namespace tessary::testing
