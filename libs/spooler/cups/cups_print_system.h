#pragma once

// The print spooler of Linux desktops: CUPS, as every CUPS client reaches it
// (CUPS_SERVER, the user's client.conf, the local scheduler's socket).

#include "spooler/print_job.h"

namespace spooler {

struct CupsTimeouts {
  int connect_ms = 10'000;     // reaching the scheduler or a queue
  double idle_seconds = 60.0;  // a job request that makes no progress this long fails
  double list_seconds = 10.0;  // the printer list is given up after this long without an answer
};

class CupsPrintSystem final : public PrintSystem {
 public:
  explicit CupsPrintSystem(CupsTimeouts timeouts = {}) : timeouts_(timeouts) {}
  SpoolResult submit(const SpoolRequest& request, std::span<const uint8_t> pdf) override;
  core::Result<std::vector<PrinterInfo>> destinations() override;
  PrinterPapers papers(const std::string& printer) override;

 private:
  CupsTimeouts timeouts_;
};

}  // namespace spooler
