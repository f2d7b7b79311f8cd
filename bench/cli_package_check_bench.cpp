// The package checks of `check`: the structural check of a written package
// and the relationship kinds it uses. Input: a package of 2,000 worksheets,
// each with its relationships part and a comments part of 20 comments (about
// 6,000 entries, 6 MB expanded), plus the flat tag reading of its largest
// relationships part.

#include <benchmark/benchmark.h>

#include <string>

#include "check/package_integrity.h"
#include "check/package_parts.h"
#include "package/zip/zip_writer.h"

namespace {

// Measures the package checks on a synthetic zip held in memory. The builders assemble XML by
// joining strings, and the package and its workbook relationships are each built once, on first
// use, then shared by the benchmarks. Two benchmarks pass the whole zip to a check, and the third
// reads the workbook relationships text alone. Each reports throughput over the bytes it hands in.
constexpr int kSheets = 2000;
// Prefix for the kind passed to relationship(), so "comments" becomes a full relationship type.
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string relationships(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
         body + "</Relationships>";
}

// The arguments go into the attributes unescaped, so they must not contain quotes, ampersands or
// angle brackets.
std::string relationship(const std::string& id, const std::string& kind, const std::string& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + kRel + kind + "\" Target=\"" + target + "\"/>";
}

const std::string& workbook_rels() {
  static const std::string xml = [] {
    std::string body;
    for (int i = 1; i <= kSheets; ++i) {
      // Ids and sheet numbers both run from 1 to 2,000, matching the sheet entries that
      // package_bytes adds.
      body += relationship("rId" + std::to_string(i), "worksheet",
                           "worksheets/sheet" + std::to_string(i) + ".xml");
    }
    return relationships(body);
  }();
  return xml;
}

const std::string& package_bytes() {
  static const std::string bytes = [] {
    package::ZipWriter zip;
    // Left without its closing tag so the loop can append one override per sheet; the tag is added
    // when the entry is written.
    std::string types =
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    // Only the sheets get an override. The comments parts and the workbook fall under the plain
    // xml default.
    for (int i = 1; i <= kSheets; ++i) {
      types += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) +
               ".xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    }
    (void)zip.add_entry("[Content_Types].xml", types + "</Types>");
    (void)zip.add_entry("_rels/.rels",
                        relationships(relationship("rId1", "officeDocument", "xl/workbook.xml")));
    (void)zip.add_entry("xl/workbook.xml", "<workbook><sheets><sheet/></sheets></workbook>");
    (void)zip.add_entry("xl/_rels/workbook.xml.rels", workbook_rels());
    // One text of 20 comments, on A1 to A20, is reused for every sheet's comments part.
    std::string comments = "<comments><authors><author>a</author></authors><commentList>";
    for (int c = 1; c <= 20; ++c) {
      comments +=
          "<comment ref=\"A" + std::to_string(c) + "\" authorId=\"0\"><text><t>note</t></text></comment>";
    }
    comments += "</commentList></comments>";
    // Three entries per sheet plus the four above make 6,004. The comments target is relative to
    // the sheet's folder, so "../comments7.xml" from xl/worksheets leads to xl/comments7.xml, the
    // name used for the entry.
    for (int i = 1; i <= kSheets; ++i) {
      const std::string n = std::to_string(i);
      (void)zip.add_entry(
          "xl/worksheets/sheet" + n + ".xml",
          "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>");
      (void)zip.add_entry("xl/worksheets/_rels/sheet" + n + ".xml.rels",
                          relationships(relationship("rId1", "comments", "../comments" + n + ".xml")));
      (void)zip.add_entry("xl/comments" + n + ".xml", comments);
    }
    // Taking value() directly relies on finish() having succeeded.
    return zip.finish().value();
  }();
  return bytes;
}

void BM_CheckWrittenPackage(benchmark::State& state) {
  const std::string& bytes = package_bytes();
  for (auto _ : state) {
    auto findings = cli::check_written_package(bytes);
    benchmark::DoNotOptimize(findings);
  }
  // The size is that of the finished zip, so the rate is per packed byte, not per byte of expanded
  // XML.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_CheckWrittenPackage)->Unit(benchmark::kMillisecond);

void BM_CheckPackageParts(benchmark::State& state) {
  const std::string& bytes = package_bytes();
  for (auto _ : state) {
    auto kinds = cli::check_package_parts(bytes);
    benchmark::DoNotOptimize(kinds);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_CheckPackageParts)->Unit(benchmark::kMillisecond);

void BM_ReadPackageXml(benchmark::State& state) {
  const std::string& xml = workbook_rels();
  for (auto _ : state) {
    auto tags = cli::read_package_xml(xml);
    benchmark::DoNotOptimize(tags);
  }
  // Here the bytes are plain XML text, so this rate is not comparable with the two zip-based ones.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
}
BENCHMARK(BM_ReadPackageXml)->Unit(benchmark::kMicrosecond);

}  // namespace
