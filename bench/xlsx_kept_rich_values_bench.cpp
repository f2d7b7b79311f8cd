// Rich cell values the model does not hold, kept through an XLSX open and
// save. Input: a sheet of 20,000 linked-data-type cells (A1:A20000, each
// naming its own rich value) beside 20,000 formulas over them, with the
// metadata part (20,000 records) and a rich-value part of 20,000 values
// (about 1.2 MB). Measures the import that keeps them, and the save that
// writes every cell's number and the metadata part back.

#include <benchmark/benchmark.h>

#include <string>

#include "xlsx/import_xlsx.h"
#include "xlsx/write_xlsx.h"
#include "package/zip/zip_writer.h"

namespace {

constexpr int kCells = 20'000;
constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRichDataNs = "http://schemas.microsoft.com/office/spreadsheetml/2017/richdata";
// This prefix and the next end in a slash because the callers of rel append the bare type name to
// them.
constexpr const char* kRichRel = "http://schemas.microsoft.com/office/2017/06/relationships/";
constexpr const char* kOfficeRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The type must be the complete URI here; the callers join prefix and name themselves.
std::string rel(const std::string& id, const std::string& type, const std::string& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + type + "\" Target=\"" + target + "\"/>";
}

// Builds the package once per process. A cell reaches its value in steps: vm counts the
// valueMetadata records from 1, the record's v counts the futureMetadata blocks from 0, and the
// block's i counts the rv elements from 0. Cell A5 has vm 5, so it takes the fifth record with v =
// 4, the block with i = 4, and the value "Entity 4".
const std::string& source_package() {
  static const std::string bytes = [] {
    std::string metadata = std::string("<metadata xmlns=\"") + kMainNs + "\" xmlns:xlrd=\"" + kRichDataNs +
                           "\"><metadataTypes count=\"1\"><metadataType name=\"XLRICHVALUE\"/></metadataTypes>"
                           "<futureMetadata name=\"XLRICHVALUE\">";
    std::string values = std::string("<rvData xmlns=\"") + kRichDataNs + "\">";
    // Collected apart from the metadata text because valueMetadata has to follow the closed
    // futureMetadata element, while one loop produces the entries of both.
    std::string records = "<valueMetadata>";
    std::string rows;
    for (int i = 0; i < kCells; ++i) {
      // n is the index from 0 and r the number from 1. r can serve both as row number and as vm
      // only because the data starts in row 1.
      const std::string n = std::to_string(i);
      const std::string r = std::to_string(i + 1);
      metadata += "<bk><extLst><ext uri=\"{3E2802C4-A4D2-4D8B-9148-E3BE6C30E623}\"><xlrd:rvb i=\"" + n +
                  "\"/></ext></extLst></bk>";
      // The three v elements stand in the order of the three keys of the structure part below, and
      // s="0" picks its single structure. Reordering one side without the other would give the
      // values to the wrong keys.
      values += "<rv s=\"0\"><v>536870912</v><v>Entity " + n + "</v><v>id-" + n + "</v></rv>";
      // t="1" refers to the first metadata type, also counted from 1, which is the only one
      // declared.
      records += "<bk><rc t=\"1\" v=\"" + n + "\"/></bk>";
      // Column A carries the link as an error cell with a vm number. Column B refers to it by
      // formula and caches the same error but has no vm, so only half of the 40,000 cells name a
      // rich value.
      rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"e\" vm=\"" + r + "\"><v>#VALUE!</v></c><c r=\"B" + r +
              "\" t=\"e\"><f>A" + r + "</f><v>#VALUE!</v></c></row>";
    }
    // The pieces are joined here in the order the metadata part needs: types, future metadata,
    // value metadata.
    metadata += "</futureMetadata>" + records + "</valueMetadata></metadata>";
    values += "</rvData>";

    xlsx::ZipWriter zip;
    (void)zip.add_entry(
        "[Content_Types].xml",
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/metadata.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheetMetadata+xml\"/>"
        "<Override PartName=\"/xl/richData/rdrichvalue.xml\" ContentType=\"application/vnd.ms-excel.rdrichvalue+xml\"/>"
        "<Override PartName=\"/xl/richData/rdrichvaluestructure.xml\" "
        "ContentType=\"application/vnd.ms-excel.rdrichvaluestructure+xml\"/></Types>");
    // Shared opening tag of both relationship parts; each adds its own entries and closes the
    // element.
    const std::string rels_head =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    (void)zip.add_entry("_rels/.rels",
                        rels_head + rel("rId1", std::string(kOfficeRel) + "officeDocument", "xl/workbook.xml") +
                            "</Relationships>");
    (void)zip.add_entry("xl/_rels/workbook.xml.rels",
                        rels_head + rel("rId1", std::string(kOfficeRel) + "worksheet", "worksheets/sheet1.xml") +
                            rel("rId2", std::string(kOfficeRel) + "sheetMetadata", "metadata.xml") +
                            rel("rId3", std::string(kRichRel) + "rdRichValue", "richData/rdrichvalue.xml") +
                            rel("rId4", std::string(kRichRel) + "rdRichValueStructure",
                                "richData/rdrichvaluestructure.xml") +
                            "</Relationships>");
    (void)zip.add_entry("xl/workbook.xml", std::string("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" +
                                               kOfficeRel +
                                               "\"><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>"
                                               "</sheets></workbook>");
    (void)zip.add_entry("xl/worksheets/sheet1.xml",
                        std::string("<worksheet xmlns=\"") + kMainNs + "\"><sheetData>" + rows +
                            "</sheetData></worksheet>");
    (void)zip.add_entry("xl/metadata.xml", metadata);
    (void)zip.add_entry("xl/richData/rdrichvalue.xml", values);
    (void)zip.add_entry("xl/richData/rdrichvaluestructure.xml",
                        std::string("<rvStructures xmlns=\"") + kRichDataNs +
                            "\" count=\"1\"><s t=\"_linkedentity2\"><k n=\"%EntityServiceId\" t=\"i\"/>"
                            "<k n=\"_DisplayString\" t=\"s\"/><k n=\"%EntityId\" t=\"s\"/></s></rvStructures>");
    auto done = zip.finish();
    // On failure the string is empty, and the result checks in both benchmarks come after the
    // import that receives it.
    return done.ok() ? std::move(done).value() : std::string();
  }();
  return bytes;
}

void BM_ImportKeepingRichValues(benchmark::State& state) {
  // Taken before the loop, so generating the 20,000 rows stays out of the measured time.
  const std::string& bytes = source_package();
  for (auto _ : state) {
    auto result = xlsx::import_xlsx(bytes);
    if (!result.ok()) std::abort();
    benchmark::DoNotOptimize(result->workbook.sheets.data());
  }
  // The rate is measured in bytes of the finished archive, not of the XML text inside it.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ImportKeepingRichValues)->Unit(benchmark::kMillisecond);

void BM_SaveWritingRichValuesBack(benchmark::State& state) {
  auto result = xlsx::import_xlsx(source_package());
  if (!result.ok()) std::abort();
  // A reference into result, which therefore has to stay alive until the last save.
  const model::Workbook& wb = result->workbook;
  for (auto _ : state) {
    auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
    // ZIP stores entry names as plain bytes, so finding the name shows that the saved package
    // mentions the rich-value part. It says nothing about the part's content. The search runs
    // inside the timed loop and adds a little to each iteration.
    if (!saved.ok() || saved->bytes.find("xl/richData/rdrichvalue.xml") == std::string::npos) std::abort();
    benchmark::DoNotOptimize(saved->bytes.data());
  }
  // Items are the linked cells, 20,000 per save; the formulas in column B are written too but not
  // counted.
  state.SetItemsProcessed(int64_t(state.iterations()) * kCells);
}
BENCHMARK(BM_SaveWritingRichValuesBack)->Unit(benchmark::kMillisecond);

}  // namespace
