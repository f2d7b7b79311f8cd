#pragma once

// A print-ready PDF handed to the system's print spooler, and the printers
// the spooler offers. The spooler itself sits behind `PrintSystem`, so the
// rules here (options, receipts, error texts) hold for every back-end.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"

namespace spooler {

enum class DuplexMode : uint8_t { Off = 0, LongEdge = 1, ShortEdge = 2, PrinterDefault = 255 };

// Any byte that is not one of the three sided modes keeps the printer's own setting.
DuplexMode duplex_from_byte(uint8_t value);

struct PrintJob {
  std::string title = "Varnell document";
  std::optional<std::string> printer;  // none or empty: the system's default printer
  uint32_t copies = 1;
  bool collate = true;
  bool shrink_to_fit = false;
  bool grayscale = false;
  DuplexMode duplex = DuplexMode::PrinterDefault;
  uint32_t pages = 0;  // the page count of the PDF, for the receipt
};

struct PrinterInfo {
  std::string name;
  bool is_default = false;
  std::optional<bool> duplex = std::nullopt;  // none: the printer does not say
  friend bool operator==(const PrinterInfo&, const PrinterInfo&) = default;
};

using JobOption = std::pair<std::string, std::string>;

// The job's settings as IPP job attributes, in a fixed order. A mode left to
// the printer adds no attribute.
std::vector<JobOption> job_options(const PrintJob& job);

// What a spooler reports when it cannot take a job.
struct SpoolError {
  enum class Kind : uint8_t {
    PrinterMissing,  // the named printer does not exist
    NoDefault,       // no printer named and the system has no default
    Unreachable,     // no connection to the spooler
    Refused,         // the spooler answered with an error
    TimedOut,        // the spooler stopped answering
  };
  Kind kind = Kind::Refused;
  std::string text;  // the spooler's own words (the printer name for PrinterMissing)
};

struct SpoolReceipt {
  int job_id = 0;
  std::string printer;  // the queue that took the job
};

struct SpoolRequest {
  std::string printer;  // empty: the default destination
  std::string title;
  std::vector<JobOption> options;
};

struct SpoolResult {
  std::optional<SpoolError> error;
  SpoolReceipt receipt;
};

// A page's sheet, in points.
struct SheetSize {
  double width = 0;
  double height = 0;
};

// A paper a printer offers, portrait, in hundredths of an inch.
struct PrinterPaper {
  std::string name;  // the spooler's own name for it
  int width = 0;
  int height = 0;
};

// The papers of a printer and the range of custom sizes it takes, when it says so.
struct PrinterPapers {
  std::vector<PrinterPaper> papers;
  std::optional<PrinterPaper> custom_min, custom_max;
};

// The system's print spooler. Calls block; they run on worker threads.
class PrintSystem {
 public:
  virtual ~PrintSystem() = default;
  // Sends one PDF document as one job; success means the spooler accepted all of it.
  virtual SpoolResult submit(const SpoolRequest& request, std::span<const uint8_t> pdf) = 0;
  // The destinations in the spooler's order; a failure means it could not be asked.
  virtual core::Result<std::vector<PrinterInfo>> destinations() = 0;
  // The papers of a printer (empty: the default destination); nothing known when it does not say.
  virtual PrinterPapers papers(const std::string& printer) = 0;
};

// The paper an exact-size print of a sheet goes on: the printer's own paper of the sheet's
// size within a hundredth of an inch, else a custom "PDF sheet" of the sheet's size, as a
// media name the spooler reads; none when the printer cannot take that custom size.
std::optional<std::string> exact_paper(const PrinterPapers& printer, const SheetSize& sheet);

std::string spool_error_text(const SpoolError& error);

// The sheets of a print-ready PDF's pages, from their media boxes, in page order.
std::vector<SheetSize> pdf_sheet_sizes(std::string_view pdf);

// Whether a spooler can take the sheet: both sides above 0 and at most 128 inches.
bool sheet_fits_the_spooler(const SheetSize& sheet);

// Checks the PDF, sends it and returns the receipt, or the error text.
core::Result<std::string> print_pdf_job(PrintSystem& system, std::span<const uint8_t> pdf,
                                        const PrintJob& job);

// The destinations with at most one default, the first that claims it. A
// failure means the spooler could not be reached (not that it has no printers).
core::Result<std::vector<PrinterInfo>> list_printers(PrintSystem& system);

}  // namespace spooler
