/*
 * Checks how a print job becomes a request to a spooler, with a fake print system standing in for
 * a real one. A test sets the fake's prepared answers, calls print_pdf_job or list_printers on it,
 * then compares the returned value or error text and what the fake recorded. An empty record shows
 * that a job was refused before it was sent. The option and duplex mappings are called directly,
 * without the fake. Tables of cases pair an input with its expected outcome.
 */
#include "spooler/print_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace spooler {
namespace {

// Records what a job would send and answers as told.
class FakePrintSystem : public PrintSystem {
 public:
  // Success by default: no error, and job 7 on Reception, the two values the receipt text is built
  // from.
  SpoolResult answer{std::nullopt, {7, "Reception"}};
  core::Result<std::vector<PrinterInfo>> listed = std::vector<PrinterInfo>{};
  std::vector<SpoolRequest> requests;
  // Runs parallel to `requests`: sizes[i] is the byte count sent with requests[i]. The span only
  // borrows the document, so its length is kept rather than a view of it.
  std::vector<size_t> sizes;

  SpoolResult submit(const SpoolRequest& request, std::span<const uint8_t> pdf) override {
    requests.push_back(request);
    sizes.push_back(pdf.size());
    return answer;
  }
  core::Result<std::vector<PrinterInfo>> destinations() override { return listed; }
  // Left untouched, this is a printer that reports no papers and no custom range.
  PrinterPapers offered;
  std::vector<std::string> asked_for_papers;
  PrinterPapers papers(const std::string& printer) override {
    asked_for_papers.push_back(printer);
    return offered;
  }
};

std::vector<uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Has a PDF header and end marker but no page object or media box, so tests that send it also show
// that a document without a readable sheet size is accepted.
const std::vector<uint8_t> kPdf = bytes("%PDF-1.7\n1 0 obj<<>>endobj\n%%EOF\n");

// Whole vectors are compared, so the order of the options counts, and so does leaving one out: the
// base job has neither "sides" nor "print-color-mode".
TEST(JobOptions, MapsEveryJobField) {
  using Options = std::vector<JobOption>;
  struct Case {
    PrintJob job;
    Options expected;
  };
  PrintJob base;
  // Changes a copy, so each row starts from the same defaults and one row's settings do not leak
  // into the next.
  auto with = [&](auto change) {
    PrintJob job = base;
    change(job);
    return job;
  };
  const Case cases[] = {
      {base,
       {{"copies", "1"},
        {"multiple-document-handling", "separate-documents-collated-copies"},
        {"print-scaling", "none"}}},
      {with([](PrintJob& j) {
         j.copies = 999;
         j.collate = false;
         j.duplex = DuplexMode::LongEdge;
         j.grayscale = true;
         j.shrink_to_fit = true;
       }),
       {{"copies", "999"},
        {"multiple-document-handling", "separate-documents-uncollated-copies"},
        {"sides", "two-sided-long-edge"},
        {"print-color-mode", "monochrome"},
        {"print-scaling", "auto-fit"}}},
      {with([](PrintJob& j) { j.duplex = DuplexMode::ShortEdge; }),
       {{"copies", "1"},
        {"multiple-document-handling", "separate-documents-collated-copies"},
        {"sides", "two-sided-short-edge"},
        {"print-scaling", "none"}}},
      {with([](PrintJob& j) {
         // Off is a request of its own, "one-sided"; the base job's default leaves "sides" out and
         // so leaves the choice to the printer.
         j.duplex = DuplexMode::Off;
         // The largest 32-bit unsigned value; passed through a signed 32-bit number it would come
         // out as -1.
         j.copies = 4294967295u;
       }),
       {{"copies", "4294967295"},
        {"multiple-document-handling", "separate-documents-collated-copies"},
        {"sides", "one-sided"},
        {"print-scaling", "none"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(job_options(c.job), c.expected);
}

// A PDF of one or more pages with the given media boxes, each with a content stream.
std::vector<uint8_t> pdf_of(const std::vector<std::string>& boxes, std::string_view drawn = "BT ET") {
  std::string text = "%PDF-1.7\n";
  // Every page reuses object numbers 3 and 4, and no page tree or cross-reference table is
  // written, so the result suits code that scans the bytes for page objects rather than following
  // references.
  for (const std::string& box : boxes) {
    // The length counts just the drawn bytes: the default "BT ET" gives 5.
    text += "3 0 obj\n<< /Length " + std::to_string(drawn.size()) + " >>\nstream\n" + std::string(drawn) +
            "endstream\nendobj\n";
    text += "4 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [" + box + "] /Contents 3 0 R >>\nendobj\n";
  }
  return bytes(text + "%%EOF\n");
}

// A sheet a spooler cannot take, more than 128 inches on a side or of no size, is refused
// before anything is sent.
TEST(PrintPdfJob, SheetsPastOneHundredAndTwentyEightInchesAreRefused) {
  struct Case {
    std::vector<std::string> boxes;
    bool refused;
  };
  // Boxes are left, bottom, right, top in points, 72 to the inch, so 128 x 72 = 9216 still passes
  // and 9216.5 does not. In the third case one oversized page refuses the whole job; in the last
  // the width is 5 - 10 = -5.
  const Case cases[] = {
      {{"0 0 612 792"}, false},
      {{"0 0 9216 792"}, false},  // exactly 128 inches
      {{"0 0 612 792", "0 0 9216.5 792"}, true},
      {{"0 0 612 9300"}, true},
      {{"0 0 0 792"}, true},
      {{"10 10 5 792"}, true},
  };
  PrintJob job;
  // A count of 0 is refused with a different error, so it is set here; it stays 1 even for the
  // two-page case.
  job.pages = 1;
  for (const Case& c : cases) {
    FakePrintSystem system;
    auto printed = print_pdf_job(system, pdf_of(c.boxes), job);
    if (c.refused) {
      ASSERT_FALSE(printed) << c.boxes.back();
      EXPECT_EQ(printed.error(), "the PDF sheet dimensions are invalid or exceed 128 inches");
      EXPECT_TRUE(system.requests.empty()) << "nothing reaches the spooler";
    } else {
      // The streamed message is evaluated only when the expectation fails, so error() is not read
      // from a success.
      EXPECT_TRUE(printed) << c.boxes.back() << ": " << printed.error();
      EXPECT_EQ(system.requests.size(), 1u);
    }
  }
  // What a page draws is not a page: a cell's text that reads like a media box changes nothing.
  FakePrintSystem system;
  // Taken for a real box, a width of 99999 would be over the limit of 9216 and fail the job.
  EXPECT_TRUE(print_pdf_job(system, pdf_of({"0 0 612 792"}, "(/MediaBox [0 0 99999 1]) Tj"), job));
  const std::vector<uint8_t> two = pdf_of({"0 0 612 792", "0 0 842 595"});
  const std::vector<SheetSize> sheets = pdf_sheet_sizes(std::string_view(reinterpret_cast<const char*>(two.data()), two.size()));
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[1].width, 842);
  EXPECT_EQ(sheets[1].height, 595);
}

// At its exact size a page goes on the printer's paper of that size, else on a custom sheet
// of its own size; a printer that cannot take that size fails the job before it is sent.
TEST(PrintPdfJob, ExactSizePagesChooseTheirPaper) {
  // Paper sizes are in hundredths of an inch: 8.5 inches is 850, and 210 mm is about 8.27 inches,
  // so 827. Custom sheets may run from 3 x 5 to 12 x 18 inches.
  const PrinterPapers office{{{"na_letter_8.5x11in", 850, 1100}, {"iso_a4_210x297mm", 827, 1169}},
                             PrinterPaper{"custom_min_3x5in", 300, 500},
                             PrinterPaper{"custom_max_12x18in", 1200, 1800}};
  PrinterPapers fixed = office;
  fixed.custom_min.reset();
  fixed.custom_max.reset();
  struct Case {
    const char* what;
    PrinterPapers printer;
    std::vector<std::string> boxes;  // points
    const char* media;               // null: no media asked for; "!": refused
  };
  // Points become hundredths of an inch by x 100 / 72: 612 gives 850, and 612.7 gives about
  // 850.97, close enough to count as letter. 720 x 864 is 10 x 12 inches, which no listed paper
  // has, so a custom name is made; 900 x 1440 is 12.5 x 20, beyond the custom maximum. Pages of
  // two sizes share no single paper, so no media is asked for.
  const Case cases[] = {
      {"letter", office, {"0 0 612 792"}, "na_letter_8.5x11in"},
      {"letter on its side", office, {"0 0 792 612"}, "na_letter_8.5x11in"},
      {"a hair off letter", office, {"0 0 612.7 792"}, "na_letter_8.5x11in"},
      {"A4", office, {"0 0 595.3 841.9"}, "iso_a4_210x297mm"},
      {"no such paper", office, {"0 0 720 864"}, "custom_PDF-sheet_10x12in"},
      {"odd hundredths", office, {"0 0 450 540.72"}, "custom_PDF-sheet_6.25x7.51in"},
      {"past the custom range", office, {"0 0 900 1440"}, "!"},
      {"no custom sizes", fixed, {"0 0 720 864"}, "!"},
      {"a printer that says nothing", PrinterPapers{}, {"0 0 720 864"}, "custom_PDF-sheet_10x12in"},
      {"pages of two sizes", office, {"0 0 612 792", "0 0 595.3 841.9"}, nullptr},
  };
  PrintJob job;
  job.pages = 1;
  job.printer = "Office";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePrintSystem system;
    system.offered = c.printer;
    auto printed = print_pdf_job(system, pdf_of(c.boxes), job);
    // Comparing the whole list also demands exactly one query per job, in the refused and
    // mixed-size cases too.
    EXPECT_EQ(system.asked_for_papers, std::vector<std::string>{"Office"});
    // A null `media` is replaced by "" first, because building a string_view from a null pointer
    // is undefined.
    if (std::string_view(c.media ? c.media : "") == "!") {
      ASSERT_FALSE(printed);
      EXPECT_EQ(printed.error(), "the printer cannot use the PDF sheet size; select matching paper and try again");
      EXPECT_TRUE(system.requests.empty());
      continue;
    }
    ASSERT_TRUE(printed) << printed.error();
    // Stops the test before requests[0] is read from an empty vector.
    ASSERT_EQ(system.requests.size(), 1u);
    const std::vector<JobOption>& options = system.requests[0].options;
    auto media = std::find_if(options.begin(), options.end(), [](const JobOption& o) { return o.first == "media"; });
    if (c.media)
      EXPECT_TRUE(media != options.end() && media->second == c.media) << (media == options.end() ? "none" : media->second);
    else
      EXPECT_TRUE(media == options.end()) << media->second;
  }
  // Shrunk to fit, the printer's default paper takes every page: no paper is chosen.
  job.shrink_to_fit = true;
  // The same printer and sheet are refused above at exact size, so success here comes from
  // shrink_to_fit alone.
  FakePrintSystem system;
  system.offered = fixed;
  ASSERT_TRUE(print_pdf_job(system, pdf_of({"0 0 720 864"}), job));
  EXPECT_TRUE(system.asked_for_papers.empty());
  for (const JobOption& o : system.requests.at(0).options) EXPECT_NE(o.first, "media");
}

TEST(DuplexFromByte, OnlyTheThreeSidedModesAreKept) {
  const std::pair<uint8_t, DuplexMode> cases[] = {
      {0, DuplexMode::Off},
      {1, DuplexMode::LongEdge},
      {2, DuplexMode::ShortEdge},
      {3, DuplexMode::PrinterDefault},
      {7, DuplexMode::PrinterDefault},
      {255, DuplexMode::PrinterDefault},
  };
  // The cast prints the byte as a number; a uint8_t would be streamed as a character.
  for (auto [byte, mode] : cases) EXPECT_EQ(duplex_from_byte(byte), mode) << int(byte);
}

TEST(PrintPdfJob, SendsTheDocumentAndNamesTheJob) {
  FakePrintSystem system;
  PrintJob job;
  // Quotes and a two-byte UTF-8 letter must reach the request unchanged.
  job.printer = "Front desk \"north\" \xC3\xA9";
  job.pages = 3;
  job.grayscale = true;
  core::Result<std::string> receipt = print_pdf_job(system, kPdf, job);
  ASSERT_TRUE(receipt) << receipt.error();
  // The 3 comes from job.pages, since kPdf holds no page objects to count.
  EXPECT_EQ(*receipt, "spooled 3 sheet(s) as job 7 on Reception");
  ASSERT_EQ(system.requests.size(), 1u);
  EXPECT_EQ(system.requests[0].printer, *job.printer);
  EXPECT_EQ(system.requests[0].title, "Varnell document");
  // Equality also rules out an added "media" option: kPdf gives no sheet size to choose paper by.
  EXPECT_EQ(system.requests[0].options, job_options(job));
  EXPECT_EQ(system.sizes[0], kPdf.size());
}

TEST(PrintPdfJob, NoPrinterMeansTheDefaultDestination) {
  FakePrintSystem system;
  PrintJob job;
  job.pages = 1;
  for (std::optional<std::string> printer : {std::optional<std::string>(), std::optional<std::string>("")}) {
    job.printer = printer;
    ASSERT_TRUE(print_pdf_job(system, kPdf, job));
    // The fake is shared by both rounds and its requests pile up, so the latest one is checked.
    EXPECT_EQ(system.requests.back().printer, "");
  }
}

TEST(PrintPdfJob, RejectsWhatIsNoPrintablePdfWithoutSending) {
  FakePrintSystem system;
  struct Case {
    std::vector<uint8_t> pdf;
    uint32_t pages;
  };
  // In turn: no bytes, a cut-off header, another format's signature, a header that does not start
  // at the first byte, and a good document with a page count of 0.
  const Case cases[] = {
      {{}, 1}, {bytes("%PDF"), 1}, {bytes("PK\x03\x04 not a pdf"), 2}, {bytes(" %PDF-1.7"), 1}, {kPdf, 0},
  };
  for (const Case& c : cases) {
    PrintJob job;
    job.pages = c.pages;
    core::Result<std::string> result = print_pdf_job(system, c.pdf, job);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "the print-ready PDF has no pages");
  }
  EXPECT_TRUE(system.requests.empty());
}

TEST(PrintPdfJob, SpoolerFailuresKeepTheirForms) {
  using Kind = SpoolError::Kind;
  // NoDefault has a fixed sentence; the other kinds end with the detail text the spooler gave.
  const std::pair<SpoolError, std::string> cases[] = {
      {{Kind::PrinterMissing, "Plotter 2"}, "the printer is not available: Plotter 2"},
      {{Kind::NoDefault, ""}, "no printer is selected and the system has no default printer"},
      {{Kind::Unreachable, "Connection refused"}, "the print spooler is not available: Connection refused"},
      {{Kind::Refused, "Destination \"x\" is not accepting jobs."},
       "the print job was refused: Destination \"x\" is not accepting jobs."},
      {{Kind::TimedOut, "Timed out"}, "the print spooler did not answer: Timed out"},
  };
  for (const auto& [error, text] : cases) {
    FakePrintSystem system;
    system.answer = {error, {}};
    PrintJob job;
    job.pages = 1;
    core::Result<std::string> result = print_pdf_job(system, kPdf, job);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), text);
  }
}

TEST(ListPrinters, TheFirstDefaultKeepsItAndOrderStays) {
  FakePrintSystem system;
  // Three entries claim to be the default. Reception comes first and keeps the flag, the later two
  // lose it, and the third field passes through as it was, unset values included.
  system.listed = std::vector<PrinterInfo>{{"Plotter", false, false},
                                           {"Reception", true, true},
                                           {"Reception/draft", true, std::nullopt},
                                           {"Label", true, std::nullopt}};
  core::Result<std::vector<PrinterInfo>> listed = list_printers(system);
  ASSERT_TRUE(listed);
  const std::vector<PrinterInfo> expected{{"Plotter", false, false},
                                          {"Reception", true, true},
                                          {"Reception/draft", false, std::nullopt},
                                          {"Label", false, std::nullopt}};
  EXPECT_EQ(*listed, expected);
}

TEST(ListPrinters, AnUnreachableSpoolerIsAFailureNotAnEmptyList) {
  FakePrintSystem system;
  system.listed = core::fail("the print spooler is not available: Connection refused");
  core::Result<std::vector<PrinterInfo>> listed = list_printers(system);
  ASSERT_FALSE(listed);
  EXPECT_EQ(listed.error(), "the print spooler is not available: Connection refused");

  // A spooler that answers with no printers is a success holding an empty list, so callers can
  // tell it from the failure above.
  system.listed = std::vector<PrinterInfo>{};
  listed = list_printers(system);
  ASSERT_TRUE(listed);
  EXPECT_TRUE(listed->empty());
}

}  // namespace
}  // namespace spooler
