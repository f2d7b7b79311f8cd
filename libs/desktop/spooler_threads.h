#pragma once

// Printing and the printer list run on threads of their own; the interface
// gets the receiving end of a one-answer queue and polls it each frame. A
// discovery that cannot reach the spooler ends without an answer.
// Print-job threads are remembered so that shut-down waits for them.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "desktop/one_shot.h"
#include "spooler/print_job.h"

namespace desktop {

struct PrintJobRequest {
  std::string printer;
  uint32_t copies = 1;
  bool grayscale = false;
  uint8_t duplex = 255;  // 0 off, 1 long edge, 2 short edge; any other byte keeps the printer's own
  uint32_t pages = 0;    // of the PDF, for the receipt
};

struct PrintOutcome {
  bool ok = false;
  std::string text;  // the success text or the failure text
};

using PrinterEntry = spooler::PrinterInfo;

// What a print-job thread hands to the spooler: copies held to 1..999,
// collated, shrunk to fit the paper.
spooler::PrintJob print_job_for(const PrintJobRequest& request);

// The spooler that print and discovery threads use; the program installs it
// at start-up. Without one, jobs fail with this text and discovery fails.
inline constexpr const char* kPrintingUnavailable = "printing is not available in this build";
void set_print_system(std::shared_ptr<spooler::PrintSystem> system);
PrintOutcome print_pdf_job(std::span<const uint8_t> pdf, const spooler::PrintJob& job);
// None when the spooler could not be asked (not when it has no printers).
std::optional<std::vector<PrinterEntry>> list_printers();

OneShotReceiver<PrintOutcome> start_print_worker(std::vector<uint8_t> pdf, PrintJobRequest request);
OneShotReceiver<std::vector<PrinterEntry>> start_printer_list();
// Joins every started print-job thread, the oldest first.
void stop_print_worker();
size_t remembered_print_workers_for_testing();

}  // namespace desktop
