/*
 * Turns a PrintJob and its PDF bytes into a request for whichever PrintSystem it is given, and the
 * outcome into text. print_pdf_job drives the path: it checks the header, scans the media boxes,
 * picks a paper for exact-size jobs and only then submits. The scan is a plain text search, not a
 * PDF parser, and depends on the exact spelling of its markers. No state is kept between calls.
 */
#include "spooler/print_job.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <string_view>

namespace spooler {

// Mapped case by case rather than cast, so a byte such as 7 becomes PrinterDefault and not an enum
// value without a name.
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

// Yields three to five attributes; print_pdf_job may append "media" after them.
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
  // Reached only by a kind outside the enumerators, as each of those returns above.
  return "the print job was refused: " + error.text;
}

namespace {

// The number that starts at `at` (after blanks), or none.
std::optional<double> number_at(std::string_view text, size_t& at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r')) ++at;
  // from_chars does not skip leading blanks itself, which is why they are passed over first. It
  // also ignores the locale, so the decimal sign is always a point.
  const char* begin = text.data() + at;
  double value = 0;
  auto [end, failed] = std::from_chars(begin, text.data() + text.size(), value);
  if (failed != std::errc()) return std::nullopt;
  // Moves past the number, so that repeated calls walk through a list such as "0 0 612 792".
  at += size_t(end - begin);
  return value;
}

}  // namespace

// Walks forward from marker to marker, handling whichever comes first, a media box or a stream.
// When something cannot be read the scan ends and the sheets found so far are returned, so an
// empty result is possible.
std::vector<SheetSize> pdf_sheet_sizes(std::string_view pdf) {
  constexpr std::string_view kBox = "/MediaBox [", kStream = "stream\n", kLength = "/Length ";
  std::vector<SheetSize> sheets;
  size_t at = 0;
  while (true) {
    // A marker that is not found gives npos, the largest value, so a missing stream compares as
    // lying after the box.
    const size_t box = pdf.find(kBox, at), stream = pdf.find(kStream, at);
    if (box == std::string_view::npos) break;
    // "endstream" also contains the stream marker, so the three characters before it decide. The
    // check for at least 3 keeps the subtraction from wrapping below zero.
    if (stream < box && stream >= 3 && pdf.substr(stream - 3, 3) == "end") {
      at = stream + kStream.size();
      continue;
    }
    if (stream < box) {
      // Skip the stream's data by its length, so that text drawn on a page never reads as one.
      const size_t length = pdf.rfind(kLength, stream);
      size_t digits = length == std::string_view::npos ? 0 : length + kLength.size();
      std::optional<double> n = length == std::string_view::npos ? std::nullopt : number_at(pdf, digits);
      if (!n || *n < 0) break;
      // With the marker at 100 and a length of 50, the scan resumes at 100 + 7 + 50 = 157, just
      // behind the data.
      at = stream + kStream.size() + size_t(*n);
      continue;
    }
    size_t p = box + kBox.size();
    // The four reads run from left to right, each moving p on, so their order must match the box's
    // order.
    std::optional<double> x0 = number_at(pdf, p), y0 = number_at(pdf, p), x1 = number_at(pdf, p),
                          y1 = number_at(pdf, p);
    if (!x0 || !y0 || !x1 || !y1) break;
    // The box need not start at zero: [10 20 622 812] is a sheet of 612 by 792.
    sheets.push_back({*x1 - *x0, *y1 - *y0});
    at = p;
  }
  return sheets;
}

bool sheet_fits_the_spooler(const SheetSize& sheet) {
  // 128 inches in points.
  constexpr double kLargest = 128 * 72;
  // The limit is 9216 points, itself included. A zero or negative side, as from a box with swapped
  // corners, is turned down, and so is NaN.
  auto side_ok = [](double v) { return std::isfinite(v) && v > 0 && v <= kLargest; };
  return side_ok(sheet.width) && side_ok(sheet.height);
}

namespace {

// A sheet's side in hundredths of an inch: to the nearest, halves to even, at least 1.
int hundredths(double points) { return std::max(1, int(std::nearbyint(points / 72 * 100))); }

// 850 as "8.5", 1100 as "11".
std::string inches(int hundredths) {
  std::string text = std::to_string(hundredths / 100);
  // Drops a trailing zero but keeps a leading one: 850 gives "8.5", 827 gives "8.27" and 1105
  // gives "11.05".
  if (int rest = hundredths % 100) {
    text += rest % 10 == 0 ? "." + std::to_string(rest / 10) : (rest < 10 ? ".0" : ".") + std::to_string(rest);
  }
  return text;
}

}  // namespace

std::optional<std::string> exact_paper(const PrinterPapers& printer, const SheetSize& sheet) {
  // Papers are held in portrait, so the shorter side becomes the width and a landscape 792 by 612
  // sheet also looks for 850 by 1100. The tolerance of 1 absorbs rounding: a 595 by 842 point
  // sheet gives 826 by 1169 and still matches a paper listed as 827 by 1169.
  const int width = hundredths(std::min(sheet.width, sheet.height));
  const int height = hundredths(std::max(sheet.width, sheet.height));
  for (const PrinterPaper& paper : printer.papers)
    if (std::abs(paper.width - width) <= 1 && std::abs(paper.height - height) <= 1) return paper.name;
  // A printer that lists its papers takes custom sizes only within the range it names; one
  // that says nothing is trusted with the sheet's own size.
  if (printer.custom_min && printer.custom_max) {
    // Both limits are inclusive.
    if (width < printer.custom_min->width || height < printer.custom_min->height ||
        width > printer.custom_max->width || height > printer.custom_max->height)
      return std::nullopt;
  } else if (!printer.papers.empty()) {
    return std::nullopt;
  }
  // A 612 by 792 sheet gives "custom_PDF-sheet_8.5x11in".
  return "custom_PDF-sheet_" + inches(width) + "x" + inches(height) + "in";
}

core::Result<std::string> print_pdf_job(PrintSystem& system, std::span<const uint8_t> pdf,
                                        const PrintJob& job) {
  constexpr std::string_view kMagic = "%PDF-";
  const std::string_view text(reinterpret_cast<const char*>(pdf.data()), pdf.size());
  const bool is_pdf = text.starts_with(kMagic);
  if (!is_pdf || job.pages == 0) return core::fail("the print-ready PDF has no pages");
  const std::vector<SheetSize> sheets = pdf_sheet_sizes(text);
  // All sheets are checked before the print system is asked anything, in shrink-to-fit jobs too.
  for (const SheetSize& sheet : sheets)
    if (!sheet_fits_the_spooler(sheet)) return core::fail("the PDF sheet dimensions are invalid or exceed 128 inches");
  SpoolRequest request{job.printer.value_or(std::string()), job.title, job_options(job)};
  if (!job.shrink_to_fit && !sheets.empty()) {
    // At its exact size every page needs paper of that size: the printer's own, or a custom one.
    const PrinterPapers papers = system.papers(request.printer);
    std::optional<std::string> media;
    bool one_paper = true;
    for (const SheetSize& sheet : sheets) {
      std::optional<std::string> paper = exact_paper(papers, sheet);
      if (!paper) return core::fail("the printer cannot use the PDF sheet size; select matching paper and try again");
      // Each paper is compared with the one before, and once two differ the flag stays false. The
      // comparison must come before the move, which empties paper's string. As there is at least
      // one sheet, media is set when the loop ends.
      one_paper = one_paper && (!media || *media == *paper);
      media = std::move(paper);
    }
    // Pages of several sizes each keep their own, unscaled.
    if (one_paper) request.options.emplace_back("media", *media);
  }
  SpoolResult result = system.submit(request, pdf);
  if (result.error) return core::fail(spool_error_text(*result.error));
  // The count is the caller's page number, not multiplied by the copies.
  return "spooled " + std::to_string(job.pages) + " sheet(s) as job " +
         std::to_string(result.receipt.job_id) + " on " + result.receipt.printer;
}

core::Result<std::vector<PrinterInfo>> list_printers(PrintSystem& system) {
  core::Result<std::vector<PrinterInfo>> listed = system.destinations();
  if (!listed) return listed;
  bool seen_default = false;
  for (PrinterInfo& printer : *listed) {
    // Uses the flag as it stood before this printer, so the first default keeps its mark and later
    // ones lose theirs.
    if (printer.is_default && seen_default) printer.is_default = false;
    seen_default = seen_default || printer.is_default;
  }
  return listed;
}

}  // namespace spooler
