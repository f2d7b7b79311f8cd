#include "spooler/print_job.h"

#include <string_view>

namespace spooler {

DuplexMode duplex_from_byte(uint8_t value) {
  switch (value) {
    case 0:
      return DuplexMode::Off;
    case 1:
      return DuplexMode::LongEdge;
    case 2:
      return DuplexMode::ShortEdge;
    default:
      return DuplexMode::PrinterDefault;
  }
}

std::vector<JobOption> job_options(const PrintJob& job) {
  std::vector<JobOption> options;
  options.reserve(5);
  options.emplace_back("copies", std::to_string(job.copies));
  options.emplace_back("multiple-document-handling", job.collate ? "separate-documents-collated-copies"
                                                                 : "separate-documents-uncollated-copies");
  switch (job.duplex) {
    case DuplexMode::Off:
      options.emplace_back("sides", "one-sided");
      break;
    case DuplexMode::LongEdge:
      options.emplace_back("sides", "two-sided-long-edge");
      break;
    case DuplexMode::ShortEdge:
      options.emplace_back("sides", "two-sided-short-edge");
      break;
    case DuplexMode::PrinterDefault:
      break;
  }
  if (job.grayscale) options.emplace_back("print-color-mode", "monochrome");
  options.emplace_back("print-scaling", job.shrink_to_fit ? "auto-fit" : "none");
  return options;
}

std::string spool_error_text(const SpoolError& error) {
  switch (error.kind) {
    case SpoolError::Kind::PrinterMissing:
      return "the printer is not available: " + error.text;
    case SpoolError::Kind::NoDefault:
      return "no printer is selected and the system has no default printer";
    case SpoolError::Kind::Unreachable:
      return "the print spooler is not available: " + error.text;
    case SpoolError::Kind::Refused:
      return "the print job was refused: " + error.text;
    case SpoolError::Kind::TimedOut:
      return "the print spooler did not answer: " + error.text;
  }
  return "the print job was refused: " + error.text;
}

core::Result<std::string> print_pdf_job(PrintSystem& system, std::span<const uint8_t> pdf,
                                        const PrintJob& job) {
  constexpr std::string_view kMagic = "%PDF-";
  const bool is_pdf = pdf.size() >= kMagic.size() &&
                      std::string_view(reinterpret_cast<const char*>(pdf.data()), kMagic.size()) == kMagic;
  if (!is_pdf || job.pages == 0) return core::fail("the print-ready PDF has no pages");
  SpoolRequest request{job.printer.value_or(std::string()), job.title, job_options(job)};
  SpoolResult result = system.submit(request, pdf);
  if (result.error) return core::fail(spool_error_text(*result.error));
  return "spooled " + std::to_string(job.pages) + " sheet(s) as job " +
         std::to_string(result.receipt.job_id) + " on " + result.receipt.printer;
}

core::Result<std::vector<PrinterInfo>> list_printers(PrintSystem& system) {
  core::Result<std::vector<PrinterInfo>> listed = system.destinations();
  if (!listed) return listed;
  bool seen_default = false;
  for (PrinterInfo& printer : *listed) {
    if (printer.is_default && seen_default) printer.is_default = false;
    seen_default = seen_default || printer.is_default;
  }
  return listed;
}

}  // namespace spooler
