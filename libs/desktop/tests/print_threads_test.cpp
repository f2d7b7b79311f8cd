/*
 * Checks how print requests become jobs and how worker threads answer through one-shot queues.
 * Each queue delivers a single result and then reports that it is disconnected. Stopping the
 * workers joins them, so their answers can be read without waiting, while the printer list has to
 * be polled.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "desktop/print_threads.h"

namespace desktop {
namespace {

template <typename T>
typename OneShotReceiver<T>::State wait_for(OneShotReceiver<T>& receiver, T& out) {
  // At 2 ms a round this waits for at least a second before giving up. Waiting as the result
  // therefore means a timeout.
  for (int i = 0; i < 500; ++i) {
    auto state = receiver.try_receive(out);
    if (state != OneShotReceiver<T>::State::Waiting) return state;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return OneShotReceiver<T>::State::Waiting;
}

TEST(PrintThreadsTest, CopiesAreHeldBetweenOneAndNineHundredNinetyNine) {
  // Requests outside the range are moved to its nearest end: 0 becomes 1 and 1200 becomes 999.
  const std::pair<uint32_t, uint32_t> cases[] = {{0, 1}, {1, 1}, {7, 7}, {999, 999}, {1200, 999}};
  for (auto [asked, printed] : cases) {
    PrintJob job = print_job_for({"Office", asked, true, 2});
    EXPECT_EQ(job.copies, printed) << asked;
    EXPECT_EQ(job.title, "Varnell document");
    EXPECT_EQ(job.printer, "Office");
    EXPECT_TRUE(job.collate && job.shrink_to_fit && job.grayscale);
    EXPECT_EQ(job.duplex, 2);
  }
}

TEST(PrintThreadsTest, JobsAnswerOnTheirQueuesAndShutDownJoinsThem) {
  auto first = start_print_worker({1, 2, 3}, {});
  auto second = start_print_worker({}, {});
  EXPECT_GE(remembered_print_workers(), 2u);
  stop_print_worker();
  EXPECT_EQ(remembered_print_workers(), 0u);
  for (auto* receiver : {&first, &second}) {
    PrintOutcome outcome;
    EXPECT_EQ(receiver->try_receive(outcome), OneShotReceiver<PrintOutcome>::State::Arrived);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.text, kPrintingUnavailable);
    // The one answer is taken; the finished thread's queue then disconnects.
    EXPECT_EQ(receiver->try_receive(outcome), OneShotReceiver<PrintOutcome>::State::Disconnected);
  }
}

TEST(PrintThreadsTest, PrinterListArrivesEmptyRatherThanDisconnecting) {
  auto receiver = start_printer_list();
  // The stale entry shows that an arriving empty list really replaces the contents.
  std::vector<PrinterEntry> printers = {{"stale", false}};
  EXPECT_EQ(wait_for(receiver, printers), OneShotReceiver<std::vector<PrinterEntry>>::State::Arrived);
  EXPECT_TRUE(printers.empty());
}

}  // namespace
}  // namespace desktop
