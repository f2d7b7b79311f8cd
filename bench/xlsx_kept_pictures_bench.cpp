// Saving a workbook read from a file that holds 200 MB of pictures in a
// drawing: the pictures are kept parts copied into the new archive as the
// source stored them, so the save costs about a copy of their bytes plus the
// model's own parts. The copy of the same bytes is measured beside it.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>

#include "package/zip/zip_writer.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/save_package.h"
#include "xlsx/write_xlsx.h"

namespace {

constexpr int kPictures = 10;
// 20,971,520 bytes, a multiple of 8, so the fill loop in source_file leaves no unfilled tail. Ten
// pictures make 209,715,200 bytes.
constexpr size_t kPictureBytes = 20u << 20;

// The type is a short name such as "image", which relationship_type_uri turns into the full URI.
// The strings go in unescaped, so they must not contain quotes or other XML markup.
std::string rel(const std::string& id, const std::string& type, const std::string& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + package::relationship_type_uri(type) + "\" Target=\"" +
         target + "\"/>";
}

// Builds the package once per process as a chain: root relationships to workbook, workbook to
// sheet, sheet to drawing, drawing to ten images. The id rId1 recurs in several relationship parts
// because ids only need to be unique within one part.
const std::string& source_file() {
  static const std::string bytes = [] {
    const std::string head =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    package::ZipWriter zip;
    (void)zip.add_entry(
        "[Content_Types].xml",
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
        "<Override PartName=\"/xl/drawings/drawing1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/></Types>");
    (void)zip.add_entry("_rels/.rels",
                        head + rel("rId1", "officeDocument", "xl/workbook.xml") + "</Relationships>");
    (void)zip.add_entry("xl/workbook.xml",
                        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                        "<sheets><sheet name=\"Pictures\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    (void)zip.add_entry("xl/_rels/workbook.xml.rels",
                        head + rel("rId1", "worksheet", "worksheets/sheet1.xml") + "</Relationships>");
    (void)zip.add_entry("xl/worksheets/sheet1.xml",
                        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                        "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"
                        "<drawing r:id=\"rId1\"/></worksheet>");
    (void)zip.add_entry("xl/worksheets/_rels/sheet1.xml.rels",
                        head + rel("rId1", "drawing", "../drawings/drawing1.xml") + "</Relationships>");
    // The drawing and its relationships grow in the same loop and are added after it, so that
    // every r:embed id has its target: picture 3 is rId3, anchored at row 60, and points to
    // ../media/image3.png.
    std::string drawing =
        "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
    std::string drawing_rels = head;
    // A fixed seed gives the same archive on every run. The generator is not reseeded between
    // pictures, so each one continues the sequence and gets its own bytes.
    std::mt19937_64 random(7);
    // One buffer serves all pictures; the loop overwrites it from end to end before each is added.
    std::string picture(kPictureBytes, '\0');
    for (int i = 1; i <= kPictures; ++i) {
      const std::string n = std::to_string(i);
      drawing += "<xdr:oneCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" +
                 std::to_string(i * 20) +
                 "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx=\"1000\" cy=\"1000\"/><xdr:pic>"
                 "<xdr:blipFill><a:blip r:embed=\"rId" +
                 n + "\"/></xdr:blipFill></xdr:pic><xdr:clientData/></xdr:oneCellAnchor>";
      drawing_rels += rel("rId" + n, "image", "../media/image" + n + ".png");
      // Picture data does not compress, as real pictures do not.
      for (size_t k = 0; k + 8 <= picture.size(); k += 8) {
        const uint64_t v = random();
        // memcpy writes the eight bytes without treating the char buffer as an array of uint64_t,
        // which would break the aliasing rules.
        std::memcpy(picture.data() + k, &v, 8);
      }
      (void)zip.add_entry("xl/media/image" + n + ".png", picture);
    }
    (void)zip.add_entry("xl/drawings/drawing1.xml", drawing + "</xdr:wsDr>");
    (void)zip.add_entry("xl/drawings/_rels/drawing1.xml.rels", drawing_rels + "</Relationships>");
    auto done = zip.finish();
    // A failed finish yields an empty string instead of ending the process; the save benchmark
    // then depends on its own check of the import.
    return done.ok() ? std::move(done).value() : std::string();
  }();
  return bytes;
}

void BM_SaveWorkbookWithKeptPictures(benchmark::State& state) {
  // The import happens once, outside the timing. The result must outlive the loop, since each save
  // reads the workbook inside it.
  auto opened = xlsx::import_xlsx(source_file());
  if (!opened.ok()) {
    // SkipWithError does not leave the function; the return is needed so that opened->workbook is
    // not touched when there is no value.
    state.SkipWithError("the source did not open");
    return;
  }
  for (auto _ : state) {
    auto saved = xlsx::write_xlsx_package(opened->workbook, xlsx::PackageKind::Xlsx);
    benchmark::DoNotOptimize(saved);
  }
  // Only the picture bytes count, about 210 MB per iteration. The copy benchmark below counts the
  // whole archive, so its figure also covers the XML parts and the ZIP records.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPictures) * int64_t(kPictureBytes));
}
BENCHMARK(BM_SaveWorkbookWithKeptPictures)->Unit(benchmark::kMillisecond);

// The floor: copying the source file's bytes once.
void BM_CopySourceBytes(benchmark::State& state) {
  // Fetched before the loop, so that building the archive is not timed if this benchmark runs
  // first.
  const std::string& source = source_file();
  for (auto _ : state) {
    // A new string each time, so the measured floor includes allocating and freeing the memory as
    // well as copying.
    std::string copy(source);
    benchmark::DoNotOptimize(copy);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_CopySourceBytes)->Unit(benchmark::kMillisecond);

}  // namespace
