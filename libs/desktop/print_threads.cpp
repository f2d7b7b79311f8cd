/*
 * Runs print submission and printer listing on threads of their own, each answering through a
 * one-shot queue whose receiver is returned at once. Print threads go into a mutex-guarded list
 * with a failure flag; stop_print_worker empties that list, joins each thread and logs those whose
 * flag is set. Listing threads are detached and not remembered.
 */
#include "desktop/print_threads.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/log.h"

namespace desktop {

namespace {

struct PrintWorker {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> failed;
};

std::mutex workers_mutex;
std::vector<PrintWorker>& print_workers() {
  static std::vector<PrintWorker> workers;
  return workers;
}

}  // namespace

PrintJob print_job_for(const PrintJobRequest& request) {
  PrintJob job;
  job.title = "Varnell document";
  job.printer = request.printer;
  // A request for 0 copies becomes 1, and one for 5000 becomes 999.
  job.copies = std::clamp<uint32_t>(request.copies, 1, 999);
  job.grayscale = request.grayscale;
  job.duplex = request.duplex;
  return job;
}

PrintOutcome print_pdf_job(const std::vector<uint8_t>&, const PrintJob&) {
  return {false, kPrintingUnavailable};
}

std::vector<PrinterEntry> list_printers() { return {}; }

OneShotReceiver<PrintOutcome> start_print_worker(std::vector<uint8_t> pdf, PrintJobRequest request) {
  auto state = std::make_shared<OneShotState<PrintOutcome>>();
  // Made before the thread, so the caller gets a receiver even when the thread cannot start.
  OneShotReceiver<PrintOutcome> receiver(state);
  // Shared because the thread sets the flag while the list entry outlives the thread's own copy of
  // it.
  auto failed = std::make_shared<std::atomic<bool>>(false);
  try {
    std::thread thread([sender = OneShotSender<PrintOutcome>(state), pdf = std::move(pdf),
                        request = std::move(request), failed]() mutable {
      platform::set_current_thread_name("print-submit");
      try {
        sender.send(print_pdf_job(pdf, print_job_for(request)));
      } catch (...) {
        // No outcome: the queue disconnects; shut-down reports it.
        *failed = true;
      }
    });
    std::lock_guard lock(workers_mutex);
    print_workers().push_back({std::move(thread), std::move(failed)});
  } catch (const std::system_error&) {
    // The thread did not start; its sender went with the lambda.
  }
  return receiver;
}

OneShotReceiver<std::vector<PrinterEntry>> start_printer_list() {
  auto state = std::make_shared<OneShotState<std::vector<PrinterEntry>>>();
  OneShotReceiver<std::vector<PrinterEntry>> receiver(state);
  try {
    std::thread([sender = OneShotSender<std::vector<PrinterEntry>>(state)]() mutable {
      platform::set_current_thread_name("print-discovery");
      sender.send(list_printers());
    }).detach();
  } catch (const std::system_error&) {
  }
  return receiver;
}

void stop_print_worker() {
  std::vector<PrintWorker> workers;
  {
    // The list is taken under the lock but joined outside it, so a long print job does not block
    // other users of the mutex. A second call finds an empty list and returns.
    std::lock_guard lock(workers_mutex);
    workers.swap(print_workers());
  }
  for (PrintWorker& worker : workers) {
    worker.thread.join();
    if (*worker.failed)
      platform::log_record("tessary::print", platform::LogLevel::error,
                           "the print worker stopped unexpectedly during shutdown");
  }
}

size_t remembered_print_workers() {
  std::lock_guard lock(workers_mutex);
  return print_workers().size();
}

}  // namespace desktop
