// The CUPS back-end against a private scheduler: its own configuration in a
// temporary folder, a free port on 127.0.0.1 and raw queues that print to
// /dev/null while the scheduler keeps each job's file. Skipped where cupsd
// cannot run; the time-out test needs no scheduler.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "private_scheduler.h"
#include "spooler/cups/cups_print_system.h"

namespace spooler {
namespace {

namespace fs = std::filesystem;

using testing::free_loopback_port;

// Points this thread's CUPS client at host:port.
void use_server(const std::string& server) {
  // The variable alone is not enough, as CUPS may hold a server name from earlier; setting null
  // drops it so that the new value is read.
  setenv("CUPS_SERVER", server.c_str(), 1);
  cupsSetServer(nullptr);
}

// Only the header makes this a PDF. The filler cycles through 64 consecutive byte values and never
// spells a media box, so print_pdf_job finds no sheets and asks for no paper. A size below the
// header's 9 bytes gives just the header.
std::vector<uint8_t> sample_pdf(size_t size) {
  std::string head = "%PDF-1.4\n";
  std::vector<uint8_t> pdf(head.begin(), head.end());
  pdf.reserve(size);
  for (size_t i = 0; pdf.size() < size; ++i) pdf.push_back(uint8_t('%' + i % 64));
  return pdf;
}

// Gives each test its own scheduler and points the CUPS client at it. Tests add the queues they
// need, since a new scheduler starts with none.
class PrivateScheduler : public ::testing::Test {
 protected:
  void SetUp() override {
    // A returned reason means the scheduler could not run. Skipping here leaves out the test body,
    // but TearDown still runs, so stop() is also called after a failed start.
    if (std::optional<std::string> reason =
            scheduler_.start(::testing::UnitTest::GetInstance()->current_test_info()->name()))
      GTEST_SKIP() << *reason;
    server_ = scheduler_.server();
    port_ = scheduler_.port();
    use_server(server_);
  }

  void TearDown() override {
    scheduler_.stop();
    // The environment belongs to the whole process, so without this reset later tests would look
    // for a scheduler that has stopped.
    unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
  }

  // A failed assertion in these helpers marks the test as failed but returns only from the helper;
  // the test body goes on.
  void admin(const std::string& args) { ASSERT_TRUE(scheduler_.admin(args)) << args; }
  void add_queue(const std::string& name) { ASSERT_TRUE(scheduler_.add_queue(name)) << name; }
  std::vector<uint8_t> spool_file(int job_id) { return scheduler_.spool_file(job_id); }

  // The attributes the scheduler stored for the job.
  ipp_t* job_attributes(int job_id) {
    // Opens a connection of its own, so the check does not rely on the class under test.
    http_t* http =
        httpConnect2("127.0.0.1", port_, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    std::string uri = "ipp://127.0.0.1:" + std::to_string(port_) + "/jobs/" + std::to_string(job_id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // cupsDoRequest frees the request itself. The response stays valid after the connection closes
    // and belongs to the caller, who must release it with ippDelete; it is null when the request
    // failed.
    ipp_t* response = cupsDoRequest(http, request, "/");
    httpClose(http);
    return response;
  }

  testing::PrivateScheduler scheduler_;
  int port_ = 0;
  std::string server_;
};

// An attribute that is absent reads as an empty string, so expecting "" checks that nothing was
// stored under that name.
std::string text_attribute(ipp_t* response, const char* name) {
  ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
  const char* value = attr ? ippGetString(attr, 0, nullptr) : nullptr;
  return value ? value : "";
}

TEST_F(PrivateScheduler, ListsTheQueuesWithTheDefault) {
  CupsPrintSystem system;
  // A scheduler without queues is a success with an empty list, not an error.
  core::Result<std::vector<PrinterInfo>> empty = list_printers(system);
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_TRUE(empty->empty());

  add_queue("Plotter");
  add_queue("Reception");
  admin("-d Reception");
  core::Result<std::vector<PrinterInfo>> listed = list_printers(system);
  ASSERT_TRUE(listed) << listed.error();
  ASSERT_EQ(listed->size(), 2u);
  EXPECT_EQ((*listed)[0].name, "Plotter");
  EXPECT_FALSE((*listed)[0].is_default);
  EXPECT_EQ((*listed)[1].name, "Reception");
  EXPECT_TRUE((*listed)[1].is_default);
}

// Runs one job with mostly default settings and one with nearly all of them changed, then compares
// the stored file and attributes with what was sent.
TEST_F(PrivateScheduler, AJobLandsByteForByteWithItsAttributes) {
  add_queue("Reception");
  admin("-d Reception");
  std::vector<uint8_t> pdf = sample_pdf(300'000);  // several 64 KiB writes
  struct Case {
    PrintJob job;
    std::string copies, sides, color, scaling;
  };
  PrintJob plain;
  // The receipt repeats this number; the sample data has no pages that could be counted.
  plain.pages = 2;
  plain.shrink_to_fit = true;
  PrintJob styled = plain;
  // The first job names no printer and must reach Reception as the default, while this one names
  // it, so both receipts end alike.
  styled.printer = "Reception";
  styled.copies = 2;
  styled.grayscale = true;
  styled.duplex = DuplexMode::ShortEdge;
  styled.shrink_to_fit = false;
  // Quotes and a UTF-8 letter show that the title arrives unchanged, without escaping.
  styled.title = "Quarterly \"draft\" \xC3\xA9";
  // Sides and colour are empty for the plain job because job_options adds neither attribute for a
  // printer's own duplex mode without grayscale.
  const Case cases[] = {{plain, "1", "", "", "auto-fit"},
                        {styled, "2", "two-sided-short-edge", "monochrome", "none"}};
  CupsPrintSystem system;
  for (const Case& c : cases) {
    core::Result<std::string> receipt = print_pdf_job(system, pdf, c.job);
    ASSERT_TRUE(receipt) << receipt.error();
    int job_id = 0;
    // sscanf returns 1 as soon as the number is read and does not report whether the text after it
    // matched, so the next check rebuilds the whole receipt.
    ASSERT_EQ(std::sscanf(receipt->c_str(), "spooled 2 sheet(s) as job %d on Reception", &job_id), 1)
        << *receipt;
    EXPECT_EQ(*receipt, "spooled 2 sheet(s) as job " + std::to_string(job_id) + " on Reception");
    EXPECT_EQ(spool_file(job_id), pdf);
    ipp_t* attributes = job_attributes(job_id);
    ASSERT_NE(attributes, nullptr) << cupsLastErrorString();
    ipp_attribute_t* copies = ippFindAttribute(attributes, "copies", IPP_TAG_INTEGER);
    // A job stored without a copies attribute counts as one copy.
    EXPECT_EQ(copies ? std::to_string(ippGetInteger(copies, 0)) : "1", c.copies);
    EXPECT_EQ(text_attribute(attributes, "sides"), c.sides);
    EXPECT_EQ(text_attribute(attributes, "print-color-mode"), c.color);
    EXPECT_EQ(text_attribute(attributes, "print-scaling"), c.scaling);
    EXPECT_EQ(text_attribute(attributes, "job-name"), c.job.title);
    ippDelete(attributes);
  }
}

// A page printed at its exact size asks the scheduler for the paper the queue lists for it.
TEST_F(PrivateScheduler, ExactSizeJobsAskForTheirPaper) {
  add_queue("Reception");
  CupsPrintSystem system;
  const PrinterPapers papers = system.papers("Reception");
  // Holds just what the scan looks for: the header and one media box of 612 by 792 points, with no
  // stream to skip.
  const std::string text =
      "%PDF-1.4\n4 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>\nendobj\n%%EOF\n";
  const std::vector<uint8_t> pdf(text.begin(), text.end());
  PrintJob job;
  // shrink_to_fit keeps its default of false, which is what sends the job down the exact-size
  // path.
  job.pages = 1;
  job.printer = "Reception";
  // Worked out with the function the job itself uses, so the test holds whether the queue lists a
  // letter paper or gets the custom name. What it checks is that this name reaches the stored job.
  const std::optional<std::string> wanted = exact_paper(papers, {612, 792});
  ASSERT_TRUE(wanted) << papers.papers.size() << " papers listed";
  core::Result<std::string> receipt = print_pdf_job(system, pdf, job);
  ASSERT_TRUE(receipt) << receipt.error();
  int job_id = 0;
  ASSERT_EQ(std::sscanf(receipt->c_str(), "spooled 1 sheet(s) as job %d", &job_id), 1) << *receipt;
  ipp_t* attributes = job_attributes(job_id);
  ASSERT_NE(attributes, nullptr) << cupsLastErrorString();
  EXPECT_EQ(text_attribute(attributes, "media"), *wanted) << papers.papers.size() << " papers listed";
  ippDelete(attributes);
}

// Separates three causes that must not be confused: a queue that does not exist, no default to
// fall back on, and a queue that exists but takes no jobs.
TEST_F(PrivateScheduler, FailuresNameTheirCause) {
  add_queue("Reception");
  add_queue("Closed");
  // The queue stays listed after this, so the lookup succeeds and the failure comes from the
  // scheduler's answer to the job.
  std::string reject = "/usr/sbin/cupsreject -h " + server_ + " -r 'out of paper' Closed >/dev/null 2>&1";
  ASSERT_EQ(std::system(reject.c_str()), 0);
  std::vector<uint8_t> pdf = sample_pdf(1000);
  CupsPrintSystem system;
  PrintJob job;
  job.pages = 1;

  job.printer = "Nowhere at all";
  core::Result<std::string> result = print_pdf_job(system, pdf, job);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "the printer is not available: Nowhere at all");

  job.printer.reset();  // no default queue was set
  result = print_pdf_job(system, pdf, job);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "no printer is selected and the system has no default printer");

  job.printer = "Closed";
  result = print_pdf_job(system, pdf, job);
  ASSERT_FALSE(result);
  // Only the prefix and the quoted queue name are compared, because the rest is the scheduler's
  // own wording.
  EXPECT_EQ(result.error().rfind("the print job was refused: ", 0), 0u) << result.error();
  EXPECT_NE(result.error().find("\"Closed\""), std::string::npos) << result.error();
}

TEST(CupsPrintSystem, AClosedPortIsAnUnavailableSpooler) {
  use_server("127.0.0.1:" + std::to_string(free_loopback_port()));
  // The values are the connect limit in milliseconds, then the idle and list limits in seconds.
  CupsPrintSystem system({2000, 5.0, 5.0});
  core::Result<std::vector<PrinterInfo>> listed = list_printers(system);
  ASSERT_FALSE(listed);
  EXPECT_EQ(listed.error().rfind("the print spooler is not available: ", 0), 0u) << listed.error();
  PrintJob job;
  job.pages = 1;
  // Both entry points must report the same cause, although list_printers and print_pdf_job reach
  // the connection through different methods.
  core::Result<std::string> result = print_pdf_job(system, sample_pdf(100), job);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().rfind("the print spooler is not available: ", 0), 0u) << result.error();
  // There is no fixture here, so the test restores the client's server setting itself.
  unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
}

// The connection succeeds but no answer ever comes, so only the idle time-out can end each
// request, and the error must say so rather than call the spooler unavailable.
TEST(CupsPrintSystem, ASpoolerThatNeverAnswersTimesOut) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t length = sizeof addr;
  // The port was left at 0, which lets the system choose a free one; this reads back which it was.
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &length);
  ASSERT_EQ(listen(listener, 8), 0);  // the kernel accepts; nobody reads or answers
  use_server("127.0.0.1:" + std::to_string(ntohs(addr.sin_port)));

  // Both limits are shortened because submitting uses idle_seconds and listing uses list_seconds.
  CupsPrintSystem system({2000, 0.5, 0.5});
  auto started = std::chrono::steady_clock::now();
  PrintJob job;
  job.pages = 1;
  core::Result<std::string> result = print_pdf_job(system, sample_pdf(100), job);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().rfind("the print spooler did not answer: ", 0), 0u) << result.error();
  core::Result<std::vector<PrinterInfo>> listed = list_printers(system);
  ASSERT_FALSE(listed);
  EXPECT_EQ(listed.error().rfind("the print spooler did not answer: ", 0), 0u) << listed.error();
  // Two calls at half a second each leave ample room below 10 seconds, while the default idle
  // limit of 60 would overrun it.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  // Kept open until both calls have returned; closed earlier, it would turn the time-out into a
  // failed connection.
  close(listener);
  unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
}

}  // namespace
}  // namespace spooler
