// XML and ZIP layer of the XLSX reader: tokenizing a generated worksheet part,
// building its tree with rows streamed, and inflating and deflating it as a
// package entry. Input: a worksheet of 200,000 rows x 10 cells (numbers,
// shared-string indexes and formulas), about 60 MB of XML.

#include <benchmark/benchmark.h>

#include <string>

#include "package/package.h"
#include "package/xml/xml_reader.h"
#include "package/xml/xml_tokenizer.h"
#include "xlsx/save_package.h"

namespace {

// Generates the worksheet text once and shares it by const reference among the benchmarks, which
// state their throughput in bytes of that text. Tokenizing, parsing and deflating start from the
// text itself; inflating starts from sheet_package, which packs the same text into an archive
// once. Both are built by the first call, ahead of the timing loops, so their cost isn't measured.
const std::string& sheet_xml() {
  static const std::string xml = [] {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    const char* cols = "ABCDEFGHIJ";
    for (int r = 1; r <= 200000; ++r) {
      std::string row = std::to_string(r);
      s += "<row r=\"" + row + "\" spans=\"1:10\">";
      for (int c = 0; c < 10; ++c) {
        std::string ref = std::string(1, cols[c]) + row;
        if (c % 3 == 0) {
          s += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(r % 977) + "</v></c>";
        } else if (c % 3 == 1) {
          // std::to_string writes six decimals, so r = 3 and c = 1 give 1.750000.
          s += "<c r=\"" + ref + "\" s=\"2\"><v>" + std::to_string(r * 0.25 + c) + "</v></c>";
        } else {
          s += "<c r=\"" + ref + "\"><f>SUM(A" + row + ":B" + row + ")&amp;\"x\"</f><v>" + std::to_string(r) +
               "</v></c>";
        }
      }
      s += "</row>";
    }
    s += "</sheetData></worksheet>";
    return s;
  }();
  return xml;
}

void BM_TokenizeSheet(benchmark::State& state) {
  const std::string& xml = sheet_xml();
  for (auto _ : state) {
    package::XmlTokenizer tokenizer(xml);
    size_t tokens = 0;
    size_t attributes = 0;
    for (;;) {
      package::XmlToken t = tokenizer.next();
      // An error ends the loop just as the end of input does, and neither is counted as a token.
      if (t.kind == package::XmlTokenKind::End || t.kind == package::XmlTokenKind::Error) break;
      // Attributes are scanned in a step of their own, from the tag's content, and just for the
      // two tag kinds that can carry them.
      if (t.kind == package::XmlTokenKind::StartTag || t.kind == package::XmlTokenKind::EmptyTag) {
        package::XmlAttributeScanner scan(t.content);
        package::XmlRawAttribute a;
        while (scan.next(a)) ++attributes;
      }
      ++tokens;
    }
    benchmark::DoNotOptimize(tokens + attributes);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
  state.counters["input_MB"] = double(xml.size()) / 1e6;
}
BENCHMARK(BM_TokenizeSheet)->Unit(benchmark::kMillisecond);

void BM_ParseSheetStreamingRows(benchmark::State& state) {
  const std::string& xml = sheet_xml();
  for (auto _ : state) {
    size_t cells = 0;
    // Takes the row elements during the parse, adds up their cells, ten to a generated row, and
    // keeps none of them.
    auto sink = [&](package::XmlElement&& row) -> package::XlsxStatus {
      cells += row.children.size();
      return {};
    };
    auto root = package::parse_xml_dom(xml, {"row"}, sink);
    benchmark::DoNotOptimize(root.ok());
    benchmark::DoNotOptimize(cells);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
  state.counters["input_MB"] = double(xml.size()) / 1e6;
}
BENCHMARK(BM_ParseSheetStreamingRows)->Unit(benchmark::kMillisecond);

const std::string& sheet_package() {
  static const std::string bytes = [] {
    xlsx::PackageWriter w;
    xlsx::add_part(w, "xl/worksheets/sheet1.xml", std::nullopt, sheet_xml());
    return std::move(package::write_package(std::move(w))).value();
  }();
  return bytes;
}

void BM_InflateSheetEntry(benchmark::State& state) {
  const std::string& zip = sheet_package();
  for (auto _ : state) {
    // The archive is opened anew in each pass, so that cost is part of the time. The entry name
    // below must be the one sheet_package wrote.
    auto package = package::open_package(zip);
    auto bytes = package::read_part_bytes(*package, "xl/worksheets/sheet1.xml", package::kMaxPartBytes);
    benchmark::DoNotOptimize(bytes.ok());
  }
  // Counts inflated bytes, not compressed ones, so the rate compares with that of the deflate
  // benchmark.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sheet_xml().size()));
  state.counters["compressed_MB"] = double(zip.size()) / 1e6;
  state.counters["inflated_MB"] = double(sheet_xml().size()) / 1e6;
}
BENCHMARK(BM_InflateSheetEntry)->Unit(benchmark::kMillisecond);

void BM_DeflateSheetEntry(benchmark::State& state) {
  const std::string& xml = sheet_xml();
  for (auto _ : state) {
    package::ZipWriter zip;
    // The entry has to be added before zip_finish produces the archive's bytes.
    auto st = package::zip_add_entry(zip, "xl/worksheets/sheet1.xml", xml);
    auto bytes = package::zip_finish(zip);
    benchmark::DoNotOptimize(st.ok() && bytes.ok());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
}
// Fixed at three passes rather than left for the library to choose.
BENCHMARK(BM_DeflateSheetEntry)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
