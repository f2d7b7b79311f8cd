/*
 * Checks how print requests become spooler jobs, how workers deliver their answers, and how
 * printer discovery ends without a list. The tests install a fake print system, start a worker or
 * a discovery, and read the result from a one-shot receiver. Print workers are joined with
 * stop_print_worker before their answers are read, so a single try_receive is enough, while
 * discovery is polled. The installed system is shared state, so the tests that set it put back
 * null at the end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "desktop/spooler_threads.h"

namespace desktop {
namespace {

// Polls up to 500 times with pauses of 2 ms, so a silent receiver gets at least a second before
// Waiting is returned. Arrived and Disconnected both end the wait at once.
template <typename T>
typename OneShotReceiver<T>::State wait_for(OneShotReceiver<T>& receiver, T& out) {
  for (int i = 0; i < 500; ++i) {
    auto state = receiver.try_receive(out);
    if (state != OneShotReceiver<T>::State::Waiting) return state;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return OneShotReceiver<T>::State::Waiting;
}

TEST(PrintThreadsTest, CopiesAreHeldBetweenOneAndNineHundredNinetyNine) {
  // Zero is raised to 1 and larger requests are cut to 999; 4294967295 is the largest uint32_t, so
  // a signed conversion on the way would show here.
  const std::pair<uint32_t, uint32_t> cases[] = {{0, 1},     {1, 1},      {7, 7},
                                                 {999, 999}, {1200, 999}, {4294967295u, 999}};
  for (auto [asked, printed] : cases) {
    spooler::PrintJob job = print_job_for({"Office", asked, true, 2, 4});
    EXPECT_EQ(job.copies, printed) << asked;
    EXPECT_EQ(job.title, "Varnell document");
    EXPECT_EQ(job.printer, "Office");
    EXPECT_TRUE(job.collate && job.shrink_to_fit && job.grayscale);
    EXPECT_EQ(job.duplex, spooler::DuplexMode::ShortEdge);
    EXPECT_EQ(job.pages, 4u);
  }
}

TEST(PrintThreadsTest, AnyOtherDuplexByteKeepsThePrintersOwnSetting) {
  // Byte 2 gives ShortEdge in the test above; these values name no mode and must fall back instead
  // of being cast to one.
  for (uint8_t byte : {3, 7, 255})
    EXPECT_EQ(print_job_for({"Office", 1, false, byte, 1}).duplex, spooler::DuplexMode::PrinterDefault)
        << int(byte);
}

// Answers from a list it was given, or fails as an unreachable spooler would.
class ListedSystem : public spooler::PrintSystem {
 public:
  // Taking a Result lets a test pass either a list or a core::fail.
  explicit ListedSystem(core::Result<std::vector<PrinterEntry>> listed) : listed_(std::move(listed)) {}
  spooler::SpoolResult submit(const spooler::SpoolRequest& request, std::span<const uint8_t> pdf) override {
    if (request.printer != "Office")
      return {spooler::SpoolError{spooler::SpoolError::Kind::PrinterMissing, request.printer}, {}};
    // The job number is the byte count of the PDF, so the expected text also proves that the bytes
    // arrived.
    return {std::nullopt, {int(pdf.size()), request.printer}};
  }
  core::Result<std::vector<PrinterEntry>> destinations() override { return listed_; }
  spooler::PrinterPapers papers(const std::string&) override { return {}; }

 private:
  core::Result<std::vector<PrinterEntry>> listed_;
};

TEST(PrintThreadsTest, JobsGoToTheInstalledSpooler) {
  set_print_system(std::make_shared<ListedSystem>(std::vector<PrinterEntry>{}));
  std::vector<uint8_t> pdf{'%', 'P', 'D', 'F', '-', '1'};
  auto sent = start_print_worker(pdf, {"Office", 2, false, 255, 3});
  auto missing = start_print_worker(pdf, {"Attic", 2, false, 255, 3});
  auto empty = start_print_worker({}, {"Office", 1, false, 255, 0});
  stop_print_worker();
  // Six bytes give job 6, and the request's page count gives 3 sheets. ListedSystem accepts every
  // job for Office, so the refusal of the empty PDF has to come from the worker's side.
  const std::pair<OneShotReceiver<PrintOutcome>*, PrintOutcome> cases[] = {
      {&sent, {true, "spooled 3 sheet(s) as job 6 on Office"}},
      {&missing, {false, "the printer is not available: Attic"}},
      {&empty, {false, "the print-ready PDF has no pages"}},
  };
  for (auto [receiver, expected] : cases) {
    PrintOutcome outcome;
    ASSERT_EQ(receiver->try_receive(outcome), OneShotReceiver<PrintOutcome>::State::Arrived);
    EXPECT_EQ(outcome.ok, expected.ok);
    EXPECT_EQ(outcome.text, expected.text);
  }
  set_print_system(nullptr);
}

TEST(PrintThreadsTest, JobsAnswerOnTheirQueuesAndShutDownJoinsThem) {
  // No print system is installed here, so both jobs must fail with the same text whatever bytes
  // they carry.
  auto first = start_print_worker({1, 2, 3}, {});
  auto second = start_print_worker({}, {});
  // Workers count as remembered until they are stopped, even if they have already finished.
  EXPECT_GE(remembered_print_workers_for_testing(), 2u);
  stop_print_worker();
  EXPECT_EQ(remembered_print_workers_for_testing(), 0u);
  for (auto* receiver : {&first, &second}) {
    PrintOutcome outcome;
    EXPECT_EQ(receiver->try_receive(outcome), OneShotReceiver<PrintOutcome>::State::Arrived);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.text, kPrintingUnavailable);
    // The one answer is taken; the finished thread's queue then disconnects.
    EXPECT_EQ(receiver->try_receive(outcome), OneShotReceiver<PrintOutcome>::State::Disconnected);
  }
}

TEST(PrintThreadsTest, AnUnreachableSpoolerClosesTheDiscoveryWithoutAList) {
  using State = OneShotReceiver<std::vector<PrinterEntry>>::State;
  struct Case {
    std::shared_ptr<spooler::PrintSystem> system;
    State state;
    std::vector<PrinterEntry> printers;
  };
  const std::vector<PrinterEntry> two{{"Office", true, true}, {"Lab", true, std::nullopt}};
  // With two flagged entries, Office keeps its flag and Lab comes back with false.
  const Case cases[] = {
      {std::make_shared<ListedSystem>(std::vector<PrinterEntry>{}), State::Arrived, {}},
      {std::make_shared<ListedSystem>(two),
       State::Arrived,
       {{"Office", true, true}, {"Lab", false, std::nullopt}}},
      {std::make_shared<ListedSystem>(core::fail("the print spooler is not available: refused")),
       State::Disconnected,
       {{"stale", false, std::nullopt}}},
      {nullptr, State::Disconnected, {{"stale", false, std::nullopt}}},
  };
  for (const Case& c : cases) {
    set_print_system(c.system);
    auto receiver = start_printer_list();
    // This marker must survive a discovery that closes without an answer, whereas an empty list
    // that does arrive replaces it; that tells the two outcomes apart.
    std::vector<PrinterEntry> printers = {{"stale", false, std::nullopt}};
    EXPECT_EQ(wait_for(receiver, printers), c.state);
    EXPECT_EQ(printers, c.printers);
  }
  set_print_system(nullptr);
}

}  // namespace
}  // namespace desktop
