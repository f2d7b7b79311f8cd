/*
 * Runs print jobs and printer discovery on threads of their own and hands the caller a one-answer
 * receiver at once. Both kinds of thread take a shared reference to the installed print system
 * when they start work and reach the spooler library through it. Print threads go into a
 * mutex-guarded list that stop_print_worker empties and joins; discovery threads are detached, so
 * shut-down does not wait for them. A receiver that ends without an answer stands for failure.
 */
#include "desktop/spooler_threads.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/log.h"

namespace desktop {

namespace {

// The flag is shared with the thread, which sets it when its job throws; stop_print_worker reads
// it after the join.
struct PrintWorker {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> failed;
};

// Guards the list of print threads, as system_mutex guards the installed system; no function here
// holds both.
std::mutex workers_mutex;
std::mutex system_mutex;

std::shared_ptr<spooler::PrintSystem>& installed_system() {
  static std::shared_ptr<spooler::PrintSystem> system;
  return system;
}

// Returns a copy of the shared pointer, so a job under way keeps its system alive when
// set_print_system replaces it.
std::shared_ptr<spooler::PrintSystem> current_system() {
  std::lock_guard lock(system_mutex);
  return installed_system();
}
std::vector<PrintWorker>& print_workers() {
  static std::vector<PrintWorker> workers;
  return workers;
}

}  // namespace

spooler::PrintJob print_job_for(const PrintJobRequest& request) {
  spooler::PrintJob job;
  job.title = "Varnell document";
  job.printer = request.printer;
  // A request for 0 copies prints 1, and one for 5000 prints 999.
  job.copies = std::clamp<uint32_t>(request.copies, 1, 999);
  job.collate = true;
  job.shrink_to_fit = true;
  job.grayscale = request.grayscale;
  job.duplex = spooler::duplex_from_byte(request.duplex);
  job.pages = request.pages;
  return job;
}

void set_print_system(std::shared_ptr<spooler::PrintSystem> system) {
  std::lock_guard lock(system_mutex);
  installed_system() = std::move(system);
}

PrintOutcome print_pdf_job(std::span<const uint8_t> pdf, const spooler::PrintJob& job) {
  std::shared_ptr<spooler::PrintSystem> system = current_system();
  if (!system) return {false, kPrintingUnavailable};
  core::Result<std::string> result = spooler::print_pdf_job(*system, pdf, job);
  if (!result) return {false, result.error()};
  return {true, std::move(*result)};
}

std::optional<std::vector<PrinterEntry>> list_printers() {
  std::shared_ptr<spooler::PrintSystem> system = current_system();
  if (!system) return std::nullopt;
  core::Result<std::vector<PrinterEntry>> listed = spooler::list_printers(*system);
  // Logged here because the caller gets the same nullopt as when no system is installed.
  if (!listed) {
    platform::log_record("tessary::print", platform::LogLevel::error, listed.error());
    return std::nullopt;
  }
  return std::move(*listed);
}

OneShotReceiver<PrintOutcome> start_print_worker(std::vector<uint8_t> pdf, PrintJobRequest request) {
  auto state = std::make_shared<OneShotState<PrintOutcome>>();
  OneShotReceiver<PrintOutcome> receiver(state);
  auto failed = std::make_shared<std::atomic<bool>>(false);
  try {
    // The closure owns the sender, so the sender goes away with it even when the job throws or the
    // thread never starts.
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
    // A finished thread stays in the list as well, until stop_print_worker joins it.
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
      // Unanswered, the queue disconnects: the discovery failed.
      if (std::optional<std::vector<PrinterEntry>> printers = list_printers())
        sender.send(std::move(*printers));
    }).detach();
  } catch (const std::system_error&) {
  }
  return receiver;
}

void stop_print_worker() {
  std::vector<PrintWorker> workers;
  {
    // Swapped out under the lock but joined without it, so a job started meanwhile is not held up;
    // that job lands in the emptied list and needs another call to be joined.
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

size_t remembered_print_workers_for_testing() {
  std::lock_guard lock(workers_mutex);
  return print_workers().size();
}

}  // namespace desktop
