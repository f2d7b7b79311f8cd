// Shared strings of an XLSX import: 1,000,000 distinct items (every tenth a
// two-run rich text, every hundredth with an escape) read from their part,
// about 43 MB of XML. The whole step (inflating the part from the package,
// walking the items, one shared text each) should stay under 0.5 s.
//
// A fresh process touches about 60 MB of new memory for the texts, and on a
// virtual machine the first touch of each page can cost more than the
// reading itself. The last benchmark keeps freed memory in the process, so
// it shows the reader's own cost; compare it with the first.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>

#include "package/package.h"
#include "package/xml/xml_tokenizer.h"
#include "xlsx/import_context.h"
#include "xlsx/save_package.h"
#include "xlsx/shared_strings.h"

namespace {

constexpr int kItems = 1'000'000;

const std::string& strings_xml() {
  static const std::string xml = [] {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"1000000\" "
        "uniqueCount=\"1000000\">";
    for (int i = 0; i < kItems; ++i) {
      std::string n = std::to_string(i);
      if (i % 10 == 0) {
        s += "<si><r><rPr><b/><sz val=\"11\"/></rPr><t>Bold " + n +
             "</t></r><r><t xml:space=\"preserve\"> plain</t></r></si>";
      } else if (i % 100 == 1) {
        s += "<si><t>line_x000D_break " + n + "</t></si>";
      } else {
        s += "<si><t>Customer name " + n + "</t></si>";
      }
    }
    s += "</sst>";
    return s;
  }();
  return xml;
}

const std::string& package_bytes() {
  static const std::string bytes = [] {
    xlsx::PackageWriter writer;
    xlsx::add_part(writer, "xl/_rels/workbook.xml.rels", std::nullopt,
                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rId1\" Type=\"" +
                       package::relationship_type_uri("sharedStrings") +
                       "\" Target=\"sharedStrings.xml\"/></Relationships>");
    xlsx::add_part(writer, "xl/sharedStrings.xml", std::nullopt, strings_xml());
    auto written = package::write_package(std::move(writer));
    return written.ok() ? std::move(written).value() : std::string();
  }();
  return bytes;
}

void BM_ParseSharedStrings(benchmark::State& state) {
  const std::string& xml = strings_xml();
  for (auto _ : state) {
    std::vector<core::SharedText> list;
    auto st = xlsx::parse_shared_strings(xml, list);
    if (!st.ok() || list.size() != size_t(kItems)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(list.data());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
  state.SetBytesProcessed(state.iterations() * int64_t(xml.size()));
}
BENCHMARK(BM_ParseSharedStrings)->Unit(benchmark::kMillisecond);

// The floor: the tokens of the same part, nothing built.
void BM_TokenizeSharedStrings(benchmark::State& state) {
  const std::string& xml = strings_xml();
  for (auto _ : state) {
    package::XmlTokenizer tokenizer(xml);
    size_t tokens = 0;
    for (package::XmlToken t = tokenizer.next(); t.kind != package::XmlTokenKind::End; t = tokenizer.next()) {
      if (t.kind == package::XmlTokenKind::Error) break;
      ++tokens;
    }
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(strings_xml().size()));
}
BENCHMARK(BM_TokenizeSharedStrings)->Unit(benchmark::kMillisecond);

// The import step as import_xlsx runs it: relationship lookup, inflating the
// part, walking it and storing the texts.
void read_from_package(benchmark::State& state) {
  const std::string& bytes = package_bytes();
  for (auto _ : state) {
    auto package = package::open_package(bytes);
    if (!package.ok()) {
      state.SkipWithError("package did not open");
      break;
    }
    xlsx::ImportContext context(std::move(package).value());
    auto rels = package::read_relationships(context.package, "xl/workbook.xml");
    auto st = rels.ok() ? xlsx::read_shared_strings(context, *rels) : package::XlsxStatus(rels.error());
    if (!st.ok() || context.shared_strings.size() != size_t(kItems)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(context.shared_strings.data());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
  state.counters["strings"] = kItems;
  state.counters["xml_MB"] = double(strings_xml().size()) / 1e6;
}
void BM_ReadSharedStringsFromPackage(benchmark::State& state) { read_from_package(state); }
BENCHMARK(BM_ReadSharedStringsFromPackage)->Unit(benchmark::kMillisecond);

// Runs last: it keeps freed memory in the process for the rest of the run.
void BM_ParseSharedStringsReusedMemory(benchmark::State& state) {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  const std::string& xml = strings_xml();
  for (auto _ : state) {
    std::vector<core::SharedText> list;
    auto st = xlsx::parse_shared_strings(xml, list);
    if (!st.ok() || list.size() != size_t(kItems)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(list.data());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ParseSharedStringsReusedMemory)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ReadSharedStringsFromPackageReusedMemory(benchmark::State& state) { read_from_package(state); }
BENCHMARK(BM_ReadSharedStringsFromPackageReusedMemory)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
