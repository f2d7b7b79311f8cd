#pragma once

// Printing and the printer list run on threads of their own; the interface
// gets the receiving end of a one-answer queue and polls it each frame.
// Print-job threads are remembered so that shut-down waits for them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/one_shot.h"

namespace desktop {

struct PrintJobRequest {
  std::string printer;
  uint32_t copies = 1;
  bool grayscale = false;
  uint8_t duplex = 3;  // 0 off, 1 long edge, 2 short edge, 3 the printer's default
};

struct PrintOutcome {
  bool ok = false;
  std::string text;  // the success text or the failure text
};

struct PrinterEntry {
  std::string name;
  bool is_default = false;
};

// What a print-job thread hands to the spooler.
struct PrintJob {
  std::string title;
  std::string printer;
  uint32_t copies = 1;
  bool collate = true;
  bool shrink_to_fit = true;
  bool grayscale = false;
  uint8_t duplex = 3;
};

PrintJob print_job_for(const PrintJobRequest& request);

// No printing back-end is part of this build: every job fails with this text
// and the printer list is empty.
inline constexpr const char* kPrintingUnavailable = "printing is not available in this build";
PrintOutcome print_pdf_job(const std::vector<uint8_t>& pdf, const PrintJob& job);
std::vector<PrinterEntry> list_printers();

OneShotReceiver<PrintOutcome> start_print_worker(std::vector<uint8_t> pdf, PrintJobRequest request);
OneShotReceiver<std::vector<PrinterEntry>> start_printer_list();
// Joins every started print-job thread, the oldest first.
void stop_print_worker();
size_t remembered_print_workers();

}  // namespace desktop
