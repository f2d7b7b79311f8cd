// Kept content of an XLSX package, at the sizes a heavy real file reaches:
// - capture of 1,000 custom XML items of 1 KiB with their properties parts
//   (2,000 kept parts, about 1.1 MB) from an opened package;
// - relationship-id rewriting of a controls element with 1,000 controls
//   (about 70 KB of XML);
// - cutting 5,000 note shapes out of a VML drawing that also holds 5,000
//   control shapes (about 1.4 MB);
// - merging 5,000 generated note shapes into a kept drawing.

#include <benchmark/benchmark.h>

#include <string>

#include "package/package.h"
#include "package/xml/xml_reader.h"
#include "package/zip/zip_writer.h"
#include "xlsx/passthrough_capture.h"
#include "xlsx/passthrough_write.h"
#include "xlsx/rel_id_rewrite.h"
#include "xlsx/save_package.h"

namespace {

// Four benchmarks prepare their input before the timed loop and then time one step of carrying
// kept content through a load and a save. The capture opens a synthetic package that
// source_package builds on first use, while the other three work on XML strings they put together
// themselves. The helpers rel_xml and shape supply the id, target and ObjectType patterns, so a
// change to either alters what the timed functions find. The capture reports its rate in kept
// parts and the others in input bytes.
constexpr int kItems = 1'000;
constexpr int kControls = 1'000;
constexpr int kShapes = 5'000;

// The target is written as given, so the caller must make it relative to the part that owns the
// relationship. Nothing is escaped for XML, so ids and targets have to stay free of quotes,
// ampersands and angle brackets, as the generated ones here are.
std::string rel_xml(const std::string& id, const std::string& type, const std::string& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + package::relationship_type_uri(type) + "\" Target=\"" +
         target + "\"/>";
}

// The workbook XML is held beside the zip that contains the same text, so its root can be parsed
// without inflating the part first.
struct Source {
  std::string zip;
  std::string workbook;
};

const Source& source_package() {
  // Google Benchmark can call a benchmark function several times while it settles on an iteration
  // count. The static makes the build of the package happen once and lets later calls share it.
  static const Source source = [] {
    const std::string rels_head =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    package::ZipWriter zip;
    std::string types =
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
    (void)zip.add_entry("[Content_Types].xml", types);
    std::string wb_rels = rels_head;
    const std::string item(1024, 'x');
    for (int i = 1; i <= kItems; ++i) {
      const std::string n = std::to_string(i);
      wb_rels += rel_xml("rId" + n, "customXml", "../customXml/item" + n + ".xml");
      (void)zip.add_entry("customXml/item" + n + ".xml", "<d>" + item + "</d>");
      (void)zip.add_entry(
          "customXml/_rels/item" + n + ".xml.rels",
          rels_head + rel_xml("rId1", "customXmlProps", "itemProps" + n + ".xml") + "</Relationships>");
      (void)zip.add_entry("customXml/itemProps" + n + ".xml", "<ds:datastoreItem xmlns:ds=\"urn:ds\"/>");
    }
    (void)zip.add_entry("xl/_rels/workbook.xml.rels", wb_rels + "</Relationships>");
    const std::string workbook = "<workbook><sheets/></workbook>";
    (void)zip.add_entry("xl/workbook.xml", workbook);
    auto bytes = zip.finish();
    return Source{bytes.ok() ? std::move(bytes).value() : std::string(), workbook};
  }();
  return source;
}

// Opening the package and reading its content types happen inside the loop, so the time covers
// them as well as the capture. Parsing the workbook root is left out.
void BM_CaptureWorkbook(benchmark::State& state) {
  const Source& source = source_package();
  auto root = package::parse_xml(source.workbook);
  for (auto _ : state) {
    auto package = package::open_package(source.zip);
    xlsx::SourceContentTypes types = xlsx::read_content_types(*package);
    // The names and notices start empty on each pass, so a pass does not see what an earlier one
    // collected.
    xlsx::KeptNames names;
    package::NoticeList notices;
    auto record =
        xlsx::capture_workbook_passthrough(types, *package, "xl/workbook.xml", *root, {}, names, notices);
    benchmark::DoNotOptimize(record);
  }
  // Each item comes with its properties part, so one pass counts 1,000 x 2 = 2,000 parts.
  state.SetItemsProcessed(state.iterations() * kItems * 2);
}
BENCHMARK(BM_CaptureWorkbook)->Unit(benchmark::kMillisecond);

void BM_RewriteRelIds(benchmark::State& state) {
  std::string fragment =
      "<controls xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
  xlsx::RelIdMap ids;
  for (int i = 1; i <= kControls; ++i) {
    const std::string n = std::to_string(i);
    fragment += "<control shapeId=\"" + std::to_string(1024 + i) + "\" r:id=\"rId" + n +
                "\" name=\"Check Box " + n + "\"/>";
    // Old and new ids overlap on purpose of the test: rId1 becomes rId4, while the old rId4
    // becomes rId7. Each id in the source must be mapped just once, since replacing them one after
    // another over the whole text could carry rId1 on to rId7.
    ids["rId" + n] = "rId" + std::to_string(i + 3);
  }
  fragment += "</controls>";
  for (auto _ : state) benchmark::DoNotOptimize(xlsx::rewrite_rel_ids(fragment, ids));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fragment.size()));
}
BENCHMARK(BM_RewriteRelIds)->Unit(benchmark::kMicrosecond);

// Only the id and the ObjectType differ between shapes. The kind is what tells a note from a
// control here, as both share the same type reference, style and cell.
std::string shape(int id, const char* kind) {
  return "<v:shape id=\"_x0000_s" + std::to_string(id) +
         "\" type=\"#_x0000_t202\" style=\"position:absolute;width:108pt;height:59.25pt\"><v:fill "
         "color2=\"#ffffe1\"/>"
         "<x:ClientData ObjectType=\"" +
         kind + "\"><x:Row>1</x:Row><x:Column>2</x:Column></x:ClientData></v:shape>";
}

void BM_StripNoteShapes(benchmark::State& state) {
  std::string vml = "<xml><o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" data=\"1\"/></o:shapelayout>";
  // Notes take the odd ids and check boxes the even ones, 1025 and 1026 first, 11023 and 11024
  // last. Because they alternate, no two notes are neighbours and each of the 5,000 cuts is
  // followed by a shape that must stay.
  for (int i = 0; i < kShapes; ++i) vml += shape(1025 + 2 * i, "Note") + shape(1026 + 2 * i, "Checkbox");
  vml += "</xml>";
  for (auto _ : state) benchmark::DoNotOptimize(xlsx::strip_note_shapes(vml));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(vml.size()));
}
BENCHMARK(BM_StripNoteShapes)->Unit(benchmark::kMillisecond);

void BM_WriteNotesVml(benchmark::State& state) {
  std::string generated = "<xml><v:shapetype id=\"_x0000_t202\"></v:shapetype>";
  // The ids run from 1025 to 6024. The first is also the id of the check box in the kept drawing
  // below, so the two inputs of the merge share one id.
  for (int i = 0; i < kShapes; ++i) generated += shape(1025 + i, "Note");
  generated += "</xml>";
  auto record = std::make_shared<xlsx::Passthrough>();
  record->legacy_drawing = xlsx::KeptPart{
      "xl/drawings/vmlDrawing1.vml",
      std::string(xlsx::kVmlDrawingContentType),
      {},
      std::make_shared<const std::string>("<xml><o:idmap data=\"1\"/>" + shape(1025, "Checkbox") + "</xml>"),
      nullptr,
      {}};
  xlsx::SheetKeptContext context;
  context.record = record;
  for (auto _ : state) {
    // A new writer for each pass keeps parts from piling up, as every pass writes to the same part
    // path.
    xlsx::PackageWriter writer;
    benchmark::DoNotOptimize(
        xlsx::write_notes_vml(context, generated, "xl/drawings/vmlDrawing1.vml", writer));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(generated.size()));
}
BENCHMARK(BM_WriteNotesVml)->Unit(benchmark::kMillisecond);

}  // namespace
