#include "spooler/print_job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace spooler {
namespace {

// Records what a job would send and answers as told.
class FakePrintSystem : public PrintSystem {
 public:
  SpoolResult answer{std::nullopt, {7, "Reception"}};
  core::Result<std::vector<PrinterInfo>> listed = std::vector<PrinterInfo>{};
  std::vector<SpoolRequest> requests;
  std::vector<size_t> sizes;

  SpoolResult submit(const SpoolRequest& request, std::span<const uint8_t> pdf) override {
    requests.push_back(request);
    sizes.push_back(pdf.size());
    return answer;
  }
  core::Result<std::vector<PrinterInfo>> destinations() override { return listed; }
};

std::vector<uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

const std::vector<uint8_t> kPdf = bytes("%PDF-1.7\n1 0 obj<<>>endobj\n%%EOF\n");

TEST(JobOptions, MapsEveryJobField) {
  using Options = std::vector<JobOption>;
  struct Case {
    PrintJob job;
    Options expected;
  };
  PrintJob base;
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
         j.duplex = DuplexMode::Off;
         j.copies = 4294967295u;
       }),
       {{"copies", "4294967295"},
        {"multiple-document-handling", "separate-documents-collated-copies"},
        {"sides", "one-sided"},
        {"print-scaling", "none"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(job_options(c.job), c.expected);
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
  for (auto [byte, mode] : cases) EXPECT_EQ(duplex_from_byte(byte), mode) << int(byte);
}

TEST(PrintPdfJob, SendsTheDocumentAndNamesTheJob) {
  FakePrintSystem system;
  PrintJob job;
  job.printer = "Front desk \"north\" \xC3\xA9";
  job.pages = 3;
  job.grayscale = true;
  core::Result<std::string> receipt = print_pdf_job(system, kPdf, job);
  ASSERT_TRUE(receipt) << receipt.error();
  EXPECT_EQ(*receipt, "spooled 3 sheet(s) as job 7 on Reception");
  ASSERT_EQ(system.requests.size(), 1u);
  EXPECT_EQ(system.requests[0].printer, *job.printer);
  EXPECT_EQ(system.requests[0].title, "Varnell document");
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
    EXPECT_EQ(system.requests.back().printer, "");
  }
}

TEST(PrintPdfJob, RejectsWhatIsNoPrintablePdfWithoutSending) {
  FakePrintSystem system;
  struct Case {
    std::vector<uint8_t> pdf;
    uint32_t pages;
  };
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

  system.listed = std::vector<PrinterInfo>{};
  listed = list_printers(system);
  ASSERT_TRUE(listed);
  EXPECT_TRUE(listed->empty());
}

}  // namespace
}  // namespace spooler
