// Drawings, charts, pictures, pivot tables, slicers and the package thumbnail
// of a file that was read come back in the next save: with their
// relationships, under ids that match, byte for byte where nothing touched
// them, and with anchors that follow inserted and deleted rows and columns.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <zlib.h>

#include "drawing_fixture.h"
#include "model/drawing.h"
#include "model/pivot.h"
#include "model/workbook.h"
#include "package/package.h"
#include "package/xml/xml_element.h"
#include "package/xml/xml_reader.h"
#include "package/zip/zip_reader.h"
#include "passthrough_fixture.h"
#include "saved_package.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/kept_drawing.h"
#include "xlsx/write_xlsx.h"

namespace kept_objects_test {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using xlsx_test::anchor;
using xlsx_test::drawing_xml;
using xlsx_test::kPlainPicture;
using xlsx_test::kPng;
using xlsx_test::Rel;
using xlsx_test::rels_of;
using xlsx_test::SavedParts;
using xlsx_test::TypedPackage;

// TypedPackage::set takes a content type with each part. The kept parts need theirs to be saved
// again, as the test with an untyped picture shows.
constexpr const char* kPivotTableType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.pivotTable+xml";
constexpr const char* kPivotCacheType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.pivotCacheDefinition+xml";
constexpr const char* kPivotRecordsType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.pivotCacheRecords+xml";
constexpr const char* kSlicerType = "application/vnd.ms-excel.slicer+xml";
constexpr const char* kSlicerCacheType = "application/vnd.ms-excel.slicerCache+xml";
// The slicer and thumbnail relationship types are passed to rels_of as full URIs, while kinds such
// as "chart" or "drawing" are passed by their short names.
constexpr const char* kSlicerRel = "http://schemas.microsoft.com/office/2007/relationships/slicer";
constexpr const char* kSlicerCacheRel = "http://schemas.microsoft.com/office/2007/relationships/slicerCache";
constexpr const char* kThumbnailRel =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail";
// This is the namespace bound to the r prefix in worksheets, so that r:id attributes can be read.
// It is not itself the type of a relationship.
constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The rId1 here must match the chart entry in the relationships of drawing1.xml, just as rId2 in
// the grouped picture must match the image entry.
const std::string kChartFrame =
    "<xdr:graphicFrame><a:graphic><a:graphicData><c:chart "
    "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"rId1\"/></a:graphicData>"
    "</a:graphic></xdr:graphicFrame>";
// A picture in a group: the model holds no groups, so the drawing keeps it.
const std::string kPicture =
    "<xdr:grpSp><xdr:pic><xdr:blipFill><a:blip r:embed=\"rId2\"/></xdr:blipFill></xdr:pic></xdr:grpSp>";

// The tail goes after sheetData, where the drawing and extLst elements belong. The r prefix is
// declared on the root so that the tail may use r:id.
std::string worksheet_with(const std::string& tail) {
  return std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs + "\" xmlns:r=\"" + kRelNs +
         "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>" + tail + "</worksheet>";
}

// A sheet with a chart and a grouped picture in one drawing, a pivot table with its
// cache (which saves write anew), a slicer and a package thumbnail.
TypedPackage objects_source() {
  // The parts form chains of links: workbook to sheet, sheet to drawing, pivot table and slicer,
  // drawing to chart and picture, and pivot table to cache to records. An id in the XML and its
  // entry in the matching relationships part must be changed together.
  TypedPackage pkg;
  // Assigning the part replaces all of it, so the link to the workbook is given again beside the
  // one to the thumbnail.
  pkg.parts["_rels/.rels"] = rels_of(
      {{"rId1", "officeDocument", "xl/workbook.xml"}, {"rId2", kThumbnailRel, "docProps/thumbnail.jpeg"}});
  pkg.set("docProps/thumbnail.jpeg", "JPEGDATA", "image/jpeg");
  // The cache has cacheId 3 here and in the pivot table. The saved workbook is expected to number
  // it 1, which shows that the list is written anew.
  pkg.sheets("<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>",
             {{"rId1", "worksheet", "worksheets/sheet1.xml"},
              {"rId4", "pivotCacheDefinition", "pivotCache/pivotCacheDefinition1.xml"},
              {"rId5", kSlicerCacheRel, "slicerCaches/slicerCache1.xml"}},
             "<pivotCaches><pivotCache cacheId=\"3\" r:id=\"rId4\"/></pivotCaches>"
             "<extLst><ext uri=\"{BBE1A952-AA13-448e-AADC-164F8A28A991}\" "
             "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\"><x14:slicerCaches>"
             "<x14:slicerCache r:id=\"rId5\"/></x14:slicerCaches></ext></extLst>");
  // The sheet's XML names the drawing as rId7 and the slicer as rId9. The pivot table, rId8, is
  // named by no element and is found through the relationships alone.
  pkg.set(
      "xl/worksheets/sheet1.xml",
      worksheet_with("<drawing r:id=\"rId7\"/><extLst><ext uri=\"{A8765BA9-456A-4dab-B4F3-ACF838C121DE}\" "
                     "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\">"
                     "<x14:slicerList><x14:slicer r:id=\"rId9\"/></x14:slicerList></ext></extLst>"),
      xlsx_test::kWorksheetType);
  pkg.set("xl/worksheets/_rels/sheet1.xml.rels",
          rels_of({{"rId7", "drawing", "../drawings/drawing1.xml"},
                   {"rId8", "pivotTable", "../pivotTables/pivotTable1.xml"},
                   {"rId9", kSlicerRel, "../slicers/slicer1.xml"}}));
  // The numbers of an anchor are left column, top row, right column and bottom row, counted from
  // 0. The chart thus spans rows 4 to 14 and the grouped picture rows 2 to 8.
  pkg.set("xl/drawings/drawing1.xml",
          drawing_xml(anchor(1, 4, 6, 14, kChartFrame) + anchor(7, 2, 9, 8, kPicture)),
          xlsx_test::kDrawingType);
  pkg.set("xl/drawings/_rels/drawing1.xml.rels",
          rels_of({{"rId1", "chart", "../charts/chart1.xml"}, {"rId2", "image", "../media/image1.png"}}));
  // The formula refers to sheet Data. The notices about charts kept unchanged depend on that when
  // rows of Data move or the sheet loses its name.
  pkg.set("xl/charts/chart1.xml", "<c:chartSpace xmlns:c=\"urn:c\"><c:f>Data!$A$1:$A$3</c:f></c:chartSpace>",
          xlsx_test::kChartType);
  pkg.set("xl/media/image1.png", kPng, "image/png");
  pkg.set("xl/pivotTables/pivotTable1.xml",
          "<pivotTableDefinition name=\"P\" cacheId=\"3\"><location ref=\"D1:E3\"/></pivotTableDefinition>",
          kPivotTableType);
  pkg.set("xl/pivotTables/_rels/pivotTable1.xml.rels",
          rels_of({{"rId1", "pivotCacheDefinition", "../pivotCache/pivotCacheDefinition1.xml"}}));
  // The source range A1:B3 on Data is what a save needs to rebuild the cache. If no sheet of that
  // name is left, the table can no longer be written as a pivot table.
  pkg.set(
      "xl/pivotCache/pivotCacheDefinition1.xml",
      "<pivotCacheDefinition r:id=\"rId1\"><cacheSource type=\"worksheet\"><worksheetSource ref=\"A1:B3\" "
      "sheet=\"Data\"/></cacheSource><cacheFields count=\"1\"><cacheField name=\"1\"><sharedItems/>"
      "</cacheField></cacheFields></pivotCacheDefinition>",
      kPivotCacheType);
  pkg.set("xl/pivotCache/_rels/pivotCacheDefinition1.xml.rels",
          rels_of({{"rId1", "pivotCacheRecords", "pivotCacheRecords1.xml"}}));
  pkg.set("xl/pivotCache/pivotCacheRecords1.xml", "<pivotCacheRecords count=\"0\"/>", kPivotRecordsType);
  // The slicer parts are bare root elements, which is enough because the tests check their bytes
  // and links and not their meaning.
  pkg.set("xl/slicers/slicer1.xml", "<slicers/>", kSlicerType);
  pkg.set("xl/slicerCaches/slicerCache1.xml", "<slicerCacheDefinition/>", kSlicerCacheType);
  return pkg;
}

// Counts the pivot tables that the import took into the model, over all sheets. Tables that were
// left out on reading do not appear here.
size_t r_pivots(const package::ImportResult& r) {
  size_t count = 0;
  for (const model::SheetSlot& sheet : r.workbook.sheets) count += sheet->pivots.size();
  return count;
}

package::ImportResult imported(const std::string& zip) {
  auto r = xlsx::import_xlsx(zip);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().text);
  return r.ok() ? std::move(r).value() : package::ImportResult{};
}

// Relationship id -> target (resolved, no leading '/') of a relationships part.
std::map<std::string, std::string> rel_targets(const SavedParts& saved, const std::string& rels_part,
                                               const std::string& folder) {
  std::map<std::string, std::string> out;
  const std::string* text = saved.find(rels_part);
  // A missing or unreadable part gives an empty map. The test then fails where it looks up an id
  // or checks the size.
  if (!text) return out;
  auto root = package::parse_xml(*text);
  if (!root) return out;
  for (const package::XmlElement& e : root->children) {
    auto id = package::attr(e, "Id");
    auto target = package::attr(e, "Target");
    // Targets are resolved against the folder of the part that owns the relationships:
    // "../charts/chart1.xml" from xl/drawings becomes xl/charts/chart1.xml. They can then be
    // compared with part names directly.
    if (id && target) out[std::string(*id)] = package::resolve_relationship_target(folder, *target);
  }
  return out;
}

std::string lookup(const std::map<std::string, std::string>& map, const std::string& key) {
  auto it = map.find(key);
  if (it == map.end()) {
    // The failure is recorded without ending the test, and the empty string returned matches no
    // part name, so the caller's comparison fails as well.
    ADD_FAILURE() << "no relationship " << key;
    return {};
  }
  return it->second;
}

// Every internal relationship of the package leads to a part of it.
void expect_no_dangling_relationships(const SavedParts& saved) {
  for (const std::string& name : saved.names) {
    const size_t rels_at = name.find("_rels/");
    if (rels_at == std::string::npos || name.size() < 5 || name.substr(name.size() - 5) != ".rels") continue;
    // The owner's folder is what stands before "_rels/", without its slash:
    // "xl/drawings/_rels/drawing1.xml.rels" gives "xl/drawings". For the package's own
    // "_rels/.rels" it is empty, and pop_back must not be called on an empty string.
    std::string folder = name.substr(0, rels_at);
    if (!folder.empty()) folder.pop_back();
    auto root = package::parse_xml(saved.text(name));
    // A fatal failure here leaves this helper only. The calling test goes on with its next line.
    ASSERT_TRUE(root.ok()) << name;
    for (const package::XmlElement& e : root->children) {
      // External targets are addresses outside the package, so there is no part to find for them.
      if (package::attr(e, "TargetMode") == "External") continue;
      const std::string target =
          package::resolve_relationship_target(folder, package::attr(e, "Target").value_or(""));
      EXPECT_NE(saved.find(target), nullptr) << name << " -> " << target;
    }
  }
}

TEST(KeptObjects, DrawingsPivotsSlicersAndThumbnailComeBackWithMatchingIds) {
  const std::string source = objects_source().zip();
  package::ImportResult first = imported(source);
  // Nothing is edited between reading and saving, so every kept part in the list below must equal
  // its source byte for byte.
  const SavedParts saved = xlsx_test::save(first.workbook);
  const SavedParts input = xlsx_test::unpack(source);

  for (const char* part :
       {"xl/drawings/drawing1.xml", "xl/charts/chart1.xml", "xl/media/image1.png", "xl/slicers/slicer1.xml",
        "xl/slicerCaches/slicerCache1.xml", "docProps/thumbnail.jpeg"}) {
    ASSERT_NE(saved.find(part), nullptr) << part;
    EXPECT_EQ(saved.text(part), input.text(part)) << part;
  }
  // The pivot table is written from the model, with a cache built from the cells.
  ASSERT_EQ(r_pivots(first), 1u);
  for (const char* part : {"xl/pivotTables/pivotTable1.xml", "xl/pivotCache/pivotCacheDefinition1.xml",
                           "xl/pivotCache/pivotCacheRecords1.xml"}) {
    ASSERT_NE(saved.find(part), nullptr) << part;
    // The names are the same as in the source but the text must differ. Equal text would mean that
    // the old part was copied instead of being written from the model.
    EXPECT_NE(saved.text(part), input.text(part)) << part;
  }
  expect_no_dangling_relationships(saved);

  // The sheet's drawing element and slicer list name the kept parts.
  const std::string sheet = saved.text("xl/worksheets/sheet1.xml");
  const auto sheet_rels = rel_targets(saved, "xl/worksheets/_rels/sheet1.xml.rels", "xl/worksheets");
  auto root = package::parse_xml(sheet);
  ASSERT_TRUE(root.ok());
  const package::XmlElement* drawing = package::child(*root, "drawing");
  ASSERT_NE(drawing, nullptr);
  // The check follows the link as a reader would: from the id in the drawing element, through the
  // sheet's relationships, to the part. The id itself may differ from the source's rId7.
  EXPECT_EQ(lookup(sheet_rels, std::string(package::attr(*drawing, "id").value_or(""))),
            "xl/drawings/drawing1.xml");
  const size_t slicer_at = sheet.find("<x14:slicer r:id=\"");
  ASSERT_NE(slicer_at, std::string::npos);
  // The 6 is the length of r:id=" so the position is that of the id's first character, and the id
  // runs up to the next quote.
  const size_t slicer_id_at = sheet.find("r:id=\"", slicer_at) + 6;
  const std::string slicer_id = sheet.substr(slicer_id_at, sheet.find('"', slicer_id_at) - slicer_id_at);
  EXPECT_EQ(lookup(sheet_rels, slicer_id), "xl/slicers/slicer1.xml");
  // No element of the sheet names the pivot table, so the relationships are counted instead.
  // Exactly one may lead to it: none would lose the table, and two would link it twice.
  EXPECT_EQ(std::count_if(sheet_rels.begin(), sheet_rels.end(),
                          [](const auto& r) { return r.second == "xl/pivotTables/pivotTable1.xml"; }),
            1);

  // The workbook lists the cache and the slicer cache under their new ids.
  const std::string workbook = saved.text("xl/workbook.xml");
  const auto workbook_rels = rel_targets(saved, "xl/_rels/workbook.xml.rels", "xl");
  const size_t cache_at = workbook.find("<pivotCache cacheId=\"1\" r:id=\"");
  // This must stop the test, because the position found is the start of the searches that follow.
  ASSERT_NE(cache_at, std::string::npos) << workbook;
  const size_t id_at = workbook.find("r:id=\"", cache_at) + 6;
  const std::string cache_id = workbook.substr(id_at, workbook.find('"', id_at) - id_at);
  EXPECT_EQ(lookup(workbook_rels, cache_id), "xl/pivotCache/pivotCacheDefinition1.xml");
  EXPECT_THAT(workbook, HasSubstr("<x14:slicerCache r:id=\""));
  // The workbook schema wants calcPr before pivotCaches, so the order of the two is part of a
  // valid file.
  EXPECT_LT(workbook.find("<calcPr"), cache_at);

  // The pivot table still reaches its cache, the cache its records.
  EXPECT_EQ(lookup(rel_targets(saved, "xl/pivotTables/_rels/pivotTable1.xml.rels", "xl/pivotTables"), "rId1"),
            "xl/pivotCache/pivotCacheDefinition1.xml");
  EXPECT_EQ(rel_targets(saved, "_rels/.rels", "").count("rId1"), 1u);
  EXPECT_THAT(saved.text("_rels/.rels"), HasSubstr("thumbnail"));

  // Reading the saved file again keeps the same content, and a second save
  // gives the same bytes.
  package::ImportResult second = imported(saved.bytes);
  // Two saves of one unchanged workbook must give identical bytes, so nothing in the output may
  // depend on the time or on an unstable order.
  EXPECT_EQ(xlsx_test::save(second.workbook).bytes, xlsx_test::save(second.workbook).bytes);
  // Saving must also leave the model as it was: the first workbook, saved once more, repeats its
  // earlier bytes.
  EXPECT_EQ(xlsx_test::save(first.workbook).bytes, saved.bytes);
  const SavedParts again = xlsx_test::save(second.workbook);
  // After two rounds the kept parts are compared with the first input and not with the previous
  // save, so a small change in each round would show.
  for (const char* part : {"xl/drawings/drawing1.xml", "xl/charts/chart1.xml", "xl/media/image1.png"})
    EXPECT_EQ(again.text(part), input.text(part)) << part;
}

TEST(KeptObjects, UnchangedPartsAreCopiedAsStored) {
  const std::string source = objects_source().zip();
  const SavedParts saved = xlsx_test::save(imported(source).workbook);
  auto in = package::ZipReader::open(source, 1000);
  auto out = package::ZipReader::open(saved.bytes, 1000);
  ASSERT_TRUE(in.ok() && out.ok());
  // Returns an entry's data as it lies in the archive, still compressed. An entry that is absent
  // or cannot be read gives an empty string.
  auto stored = [](const package::ZipReader& zip, std::string_view name) -> std::string {
    for (size_t i = 0; i < zip.entries().size(); ++i) {
      if (zip.entries()[i].name != name) continue;
      auto data = zip.stored_data(i);
      return data.ok() ? std::string(*data) : std::string();
    }
    return {};
  };
  for (const char* part : {"xl/media/image1.png", "xl/charts/chart1.xml", "xl/drawings/drawing1.xml"}) {
    // Two missing entries would both be empty and compare equal, so the source entry must be shown
    // to hold data first.
    EXPECT_FALSE(stored(*in, part).empty()) << part;
    // Equal compressed bytes are a stricter demand than equal content: the part must be passed
    // through and not packed again.
    EXPECT_EQ(stored(*out, part), stored(*in, part)) << part;
  }
}

TEST(KeptObjects, InsertedRowsMoveTheKeptAnchors) {
  package::ImportResult r = imported(objects_source().zip());
  // The change is only recorded and no cells are moved. The save itself takes kept_line_changes
  // and applies them to the kept parts.
  model::Sheet& sheet = r.workbook.sheets[0].mut();
  sheet.kept_line_changes.push_back({false, true, 3, 3});  // three rows inserted above row 4
  const SavedParts saved = xlsx_test::save(r.workbook);
  const std::string drawing = saved.text("xl/drawings/drawing1.xml");
  // The chart from row 4 to 14 moves to 7 to 17; the picture from row 2 to 8 grows to row 11.
  EXPECT_THAT(drawing, HasSubstr(anchor(1, 7, 6, 17, kChartFrame)));
  // Each corner is judged by itself. Top row 2 lies before index 3 and stays, while bottom row 8
  // lies after it and becomes 11, so the picture grows.
  EXPECT_THAT(drawing, HasSubstr(anchor(7, 2, 9, 11, kPicture)));
  // The chart's data lies on the changed sheet: it is named.
  EXPECT_THAT(saved.notices, testing::Contains(HasSubstr("chart xl/charts/chart1.xml was kept unchanged")));
  expect_no_dangling_relationships(saved);
}

// One drawing, the changes made to its sheet and the text that should result.
struct AnchorCase {
  const char* name;
  std::string drawing;
  std::vector<model::KeptLineChange> changes;
  // None means that there is no new text to write, because no anchor moved or the drawing could
  // not be read. It does not mean that the drawing goes, unlike the none that
  // shift_kept_cell_ranges gives for ranges that were all deleted.
  std::optional<std::string> expected;
};

// With the default anchor each corner follows its own row and column. Five columns inserted at 2
// leave left column 1 alone and move right column 3 to 8. Deleting rows 3 and 4 catches top row 4,
// which falls back to row 3, where the deletion starts, while bottom row 8 moves up by two to 6.
TEST(KeptObjects, AnchorShiftRules) {
  const std::string body = "<xdr:sp/>";
  // A "oneCell" anchor moves as a whole with its top left corner. Four rows inserted at 5, between
  // its rows 4 and 8, change nothing, while one row inserted at 0 moves both corners, to 5 and 9.
  // An "absolute" anchor ignores every change. Several changes apply one after the other: two rows
  // in and one out take row 4 to 6 and then to 5.
  const std::vector<AnchorCase> cases = {
      {"rows inserted above",
       drawing_xml(anchor(1, 4, 3, 8, body)),
       {{false, true, 0, 2}},
       drawing_xml(anchor(1, 6, 3, 10, body))},
      {"rows inserted below", drawing_xml(anchor(1, 4, 3, 8, body)), {{false, true, 9, 2}}, std::nullopt},
      {"columns inserted inside",
       drawing_xml(anchor(1, 4, 3, 8, body)),
       {{true, true, 2, 5}},
       drawing_xml(anchor(1, 4, 8, 8, body))},
      {"rows deleted above",
       drawing_xml(anchor(1, 4, 3, 8, body)),
       {{false, false, 0, 3}},
       drawing_xml(anchor(1, 1, 3, 5, body))},
      {"rows deleted under the top corner",
       drawing_xml(anchor(1, 4, 3, 8, body)),
       {{false, false, 3, 2}},
       drawing_xml(anchor(1, 3, 3, 6, body))},
      {"move without sizing keeps its size",
       drawing_xml(anchor(1, 4, 3, 8, body, "oneCell")),
       {{false, true, 5, 4}},
       std::nullopt},
      {"move without sizing",
       drawing_xml(anchor(1, 4, 3, 8, body, "oneCell")),
       {{false, true, 0, 1}},
       drawing_xml(anchor(1, 5, 3, 9, body, "oneCell"))},
      {"absolute stays",
       drawing_xml(anchor(1, 4, 3, 8, body, "absolute")),
       {{false, true, 0, 9}},
       std::nullopt},
      {"changes in order",
       drawing_xml(anchor(1, 4, 3, 8, body)),
       {{false, true, 0, 2}, {false, false, 0, 1}},
       drawing_xml(anchor(1, 5, 3, 9, body))},
      {"damaged text", "<xdr:wsDr><xdr:twoCellAnchor", {{false, true, 0, 2}}, std::nullopt},
  };
  // The name of the case is printed on failure, since the XML texts of several cases are nearly
  // alike.
  for (const AnchorCase& c : cases)
    EXPECT_EQ(xlsx::shift_drawing_anchors(c.drawing, c.changes), c.expected) << c.name;
}

TEST(KeptObjects, ProgramPicturesJoinTheKeptDrawing) {
  package::ImportResult r = imported(objects_source().zip());
  // The new picture has the same bytes as the kept image1.png, so the checks below also show that
  // the two are not confused.
  model::Image image;
  image.id = 99;
  image.anchor.cell = {20, 2};
  image.anchor.width = 50;
  image.anchor.height = 40;
  image.mime = "image/png";
  image.data.assign(kPng.begin(), kPng.end());
  r.workbook.sheets[0].mut().images.push_back(image);
  const SavedParts saved = xlsx_test::save(r.workbook);
  expect_no_dangling_relationships(saved);

  // One drawing part holds the kept chart and picture and the new picture.
  size_t drawings = 0;
  // rfind with position 0 tests whether the name starts with the prefix. The relationships lie
  // under xl/drawings/_rels/ and are therefore not counted.
  for (const std::string& name : saved.names) drawings += name.rfind("xl/drawings/drawing", 0) == 0 ? 1 : 0;
  EXPECT_EQ(drawings, 1u);
  const std::string drawing = saved.text("xl/drawings/drawing1.xml");
  auto root = package::parse_xml(drawing);
  ASSERT_TRUE(root.ok()) << drawing;
  // The three children are the two kept anchors, for the chart and the group, and the one added
  // for the new picture.
  EXPECT_EQ(root->children.size(), 3u);
  // The new picture's id leads to a new media part, not the kept image1.png.
  const auto rels = rel_targets(saved, "xl/drawings/_rels/drawing1.xml.rels", "xl/drawings");
  // The kept anchors still say rId1 and rId2 in their XML, so these ids must keep their targets
  // and the new picture has to take another.
  EXPECT_EQ(lookup(rels, "rId1"), "xl/charts/chart1.xml");
  EXPECT_EQ(lookup(rels, "rId2"), "xl/media/image1.png");
  // The exact count must hold before the search below: with rId1 and rId2 accounted for, the third
  // entry is the added one and the iterator can be read.
  ASSERT_EQ(rels.size(), 3u);
  const auto added = std::find_if(rels.begin(), rels.end(),
                                  [](const auto& e) { return e.first != "rId1" && e.first != "rId2"; });
  EXPECT_THAT(added->second, Not(HasSubstr("image1.png")));
  // The relationship alone would show nothing on the sheet. The drawing's XML must also name the
  // new id.
  EXPECT_THAT(drawing, HasSubstr("r:embed=\"" + added->first + "\""));
}

TEST(KeptObjects, GeneratedPartsKeepClearOfKeptNames) {
  // The kept drawing of sheet 2 is drawing1.xml; sheet 1's new picture must not take that name.
  TypedPackage pkg = objects_source();
  // The order of the list sets the order of the sheets, so sheets[0] is the new, empty sheet and
  // sheets[1] is Data with the kept drawing. The new sheet's generated parts therefore come up
  // first, when the kept names must already be taken.
  pkg.sheets(
      "<sheet name=\"New\" sheetId=\"2\" r:id=\"rId2\"/><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>",
      {{"rId1", "worksheet", "worksheets/sheet1.xml"}, {"rId2", "worksheet", "worksheets/sheet2.xml"}});
  pkg.set("xl/worksheets/sheet2.xml", xlsx_test::empty_worksheet_xml(), xlsx_test::kWorksheetType);
  package::ImportResult r = imported(pkg.zip());
  ASSERT_EQ(r.workbook.sheets.size(), 2u);
  model::Image image;
  image.anchor.width = 10;
  image.anchor.height = 10;
  image.mime = "image/png";
  image.data.assign(kPng.begin(), kPng.end());
  // The picture goes on the sheet without a kept drawing, so a new drawing part is needed instead
  // of an addition to the kept one.
  r.workbook.sheets[0].mut().images.push_back(image);
  const SavedParts saved = xlsx_test::save(r.workbook);
  expect_no_dangling_relationships(saved);
  // The kept drawing keeps its name and its bytes, and the generated one takes the next free
  // number, as does the new picture beside image1.png.
  EXPECT_EQ(saved.text("xl/drawings/drawing1.xml"),
            xlsx_test::unpack(pkg.zip()).text("xl/drawings/drawing1.xml"));
  EXPECT_NE(saved.find("xl/drawings/drawing2.xml"), nullptr);
  EXPECT_NE(saved.find("xl/media/image2.png"), nullptr);
  EXPECT_EQ(saved.text("xl/media/image1.png"), kPng);
}

TEST(KeptObjects, BrokenLinksAreLeftOutAndNamed) {
  TypedPackage pkg = objects_source();
  // The picture's part is missing, a second link leaves the package, and the chart links back to the drawing.
  pkg.parts.erase("xl/media/image1.png");
  // From xl/drawings, the first two steps up reach the root of the package and the third leaves
  // it, so rId3 can lead to no part.
  pkg.set("xl/drawings/_rels/drawing1.xml.rels", rels_of({{"rId1", "chart", "../charts/chart1.xml"},
                                                          {"rId2", "image", "../media/image1.png"},
                                                          {"rId3", "image", "../../../outside.png"}}));
  // The chart links back to the drawing that shows it. Collecting the linked parts must come to an
  // end on such a circle and still keep both.
  pkg.set("xl/charts/_rels/chart1.xml.rels",
          rels_of({{"rId1", "chartUserShapes", "../drawings/drawing1.xml"}}));
  package::ImportResult r = imported(pkg.zip());
  EXPECT_THAT(r.notices, testing::Contains(HasSubstr("a link to xl/media/image1.png was left out")));
  EXPECT_THAT(r.notices, testing::Contains(HasSubstr("was left out")));
  const SavedParts saved = xlsx_test::save(r.workbook);
  expect_no_dangling_relationships(saved);
  EXPECT_NE(saved.find("xl/drawings/drawing1.xml"), nullptr);
  EXPECT_NE(saved.find("xl/charts/chart1.xml"), nullptr);
  const auto rels = rel_targets(saved, "xl/drawings/_rels/drawing1.xml.rels", "xl/drawings");
  // Both unusable links are gone from the drawing's relationships, and the chart's link keeps its
  // id because the kept XML names it.
  EXPECT_EQ(rels.size(), 1u);
  EXPECT_EQ(lookup(rels, "rId1"), "xl/charts/chart1.xml");
}

// The chart is small, yet it goes with the picture: the drawing is kept as a whole or not at all.
// The notice counts the chart frame and the group as the two lost objects.
TEST(KeptObjects, AnOverBudgetDrawingIsDroppedWholeAndNamed) {
  TypedPackage pkg = objects_source();
  // Bigger than what one kept part may be.
  pkg.set("xl/media/image1.png", std::string(70u << 20, 'x'), "image/png");
  package::ImportResult r = imported(pkg.zip());
  // Neither the framed chart nor the grouped picture is in the model.
  EXPECT_THAT(r.notices, testing::Contains(HasSubstr(
                             "sheet \"Data\": 2 objects of drawing xl/drawings/drawing1.xml were dropped")));
  const SavedParts saved = xlsx_test::save(r.workbook);
  expect_no_dangling_relationships(saved);
  EXPECT_EQ(saved.find("xl/drawings/drawing1.xml"), nullptr);
  // The sheet's drawing element has to go together with the part, or it would name a relationship
  // that leads nowhere.
  EXPECT_THAT(saved.text("xl/worksheets/sheet1.xml"), Not(HasSubstr("<drawing")));
  // The pivot table and the slicer are written all the same.
  EXPECT_NE(saved.find("xl/pivotTables/pivotTable1.xml"), nullptr);
  // Slicers and pivot tables hang on the sheet by links of their own, so the loss of the drawing
  // does not reach them.
  EXPECT_NE(saved.find("xl/slicers/slicer1.xml"), nullptr);
}

// A drawing whose picture has no content type cannot be kept as it was,
// but the picture is in the model and is saved: only what the model does
// not hold is named as dropped.
TEST(KeptObjects, ADrawingThatCannotBeKeptNamesOnlyWhatTheModelLacks) {
  const std::string picture = kPlainPicture;
  // The third case tells the two kinds of picture apart: the plain one is in the model, the
  // grouped one is not. One picture is saved and one object is named as dropped, although both
  // show the same image.
  struct Case {
    std::string anchors;
    size_t pictures;     // those the model holds
    const char* notice;  // the drawing's notice; none when all it shows is kept
  } cases[] = {
      {anchor(1, 1, 4, 8, picture), 1, nullptr},
      {anchor(1, 1, 4, 8, picture) + anchor(5, 1, 8, 8, picture), 2, nullptr},
      {anchor(1, 1, 4, 8, picture) + anchor(5, 1, 8, 8, kPicture), 1,
       "sheet \"Data\": 1 object of drawing xl/drawings/drawing1.xml was dropped: "
       "xl/media/image1.png has no content type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anchors);
    package::ImportResult r = imported(xlsx_test::untyped_picture_package(c.anchors).zip());
    // Other notices may come with the import, so only those that mention a drawing are compared.
    std::vector<std::string> drawing_notices;
    for (const std::string& n : r.notices)
      if (n.find("drawing") != std::string::npos) drawing_notices.push_back(n);
    if (c.notice) {
      // Exactly one notice is expected, so a second one about a picture that the model does hold
      // would fail here.
      EXPECT_THAT(drawing_notices, ElementsAre(c.notice));
    } else {
      EXPECT_THAT(drawing_notices, IsEmpty());
    }
    ASSERT_EQ(r.workbook.sheets.size(), 1u);
    EXPECT_EQ(r.workbook.sheets[0]->images.size(), c.pictures);
    // The pictures the model holds are saved with their bytes.
    const SavedParts saved = xlsx_test::save(r.workbook);
    expect_no_dangling_relationships(saved);
    size_t media = 0, saved_pictures = 0;
    for (size_t i = 0; i < saved.names.size(); ++i) {
      // Media parts are known by their bytes, because their names are free to change when the
      // drawing is written anew.
      if (saved.names[i].rfind("xl/media/", 0) == 0 && saved.texts[i] == kPng) ++media;
      if (saved.names[i].rfind("xl/drawings/drawing", 0) == 0)
        for (size_t at = saved.texts[i].find("<xdr:pic>"); at != std::string::npos;
             at = saved.texts[i].find("<xdr:pic>", at + 1))
          ++saved_pictures;
    }
    // Two pictures with the same bytes may share one media part or have one each, so only the
    // lower bound is fixed.
    EXPECT_GE(media, 1u);
    // Every picture of the model must appear as an element of its own. In the third case the
    // grouped one is gone, so one is found and not two.
    EXPECT_EQ(saved_pictures, c.pictures);
    // The drawing is now one generated from the model, and the sheet must still point to it.
    EXPECT_THAT(saved.text("xl/worksheets/sheet1.xml"), HasSubstr("<drawing"));
  }
}

TEST(KeptObjects, APivotTableWhoseCacheIsMissingIsLeftOut) {
  TypedPackage pkg = objects_source();
  pkg.parts.erase("xl/pivotCache/pivotCacheDefinition1.xml");  // the cache is missing
  package::ImportResult r = imported(pkg.zip());
  // The table is refused on reading, not only on saving, so the model never shows a pivot table
  // without its cache.
  EXPECT_EQ(r_pivots(r), 0u);
  const SavedParts saved = xlsx_test::save(r.workbook);
  expect_no_dangling_relationships(saved);
  EXPECT_THAT(saved.text("xl/worksheets/_rels/sheet1.xml.rels"), Not(HasSubstr("pivotTable")));
  EXPECT_THAT(saved.text("xl/workbook.xml"), Not(HasSubstr("pivotCache")));
  // The prefix covers both the pivotTables and the pivotCache folders. The records part, which is
  // still in the source, must not be left behind without an owner.
  for (const std::string& name : saved.names) EXPECT_EQ(name.find("xl/pivot"), std::string::npos) << name;
  // The drawing does not depend on the cache and stays.
  EXPECT_NE(saved.find("xl/drawings/drawing1.xml"), nullptr);
}

TEST(KeptObjects, ChartsOfADeletedSheetAreNamed) {
  package::ImportResult r = imported(objects_source().zip());
  // Only the sheet's name in the model changes. The kept chart is copied as text and still says
  // Data, which now matches no sheet, and that is what the notice reports.
  r.workbook.sheets[0].mut().name = "Renamed";
  const SavedParts saved = xlsx_test::save(r.workbook);
  EXPECT_THAT(
      saved.notices,
      testing::Contains("chart xl/charts/chart1.xml was kept unchanged: it refers to sheet \"Data\", which "
                        "is no longer in the workbook"));
  // The pivot table's source names the old sheet: it stays as plain cells.
  EXPECT_THAT(saved.notices, testing::Contains(HasSubstr(
                                 "sheet \"Renamed\": PivotTable \"P\" was saved as plain cells: its source "
                                 "\"Data!$A$1:$B$3\"")));
  // The fallback must be complete: besides giving the notice, the save may not write the table's
  // part.
  EXPECT_EQ(saved.find("xl/pivotTables/pivotTable1.xml"), nullptr);
}

TEST(ZipWriterStored, AStoredEntryReadsBackAsItsBytes) {
  // The 5004 bytes are mostly one letter, so the compressed data is clearly different from the
  // text and the test cannot pass by comparing the same bytes twice.
  const std::string text = std::string(5000, 'a') + "tail";
  package::ZipWriter first;
  ASSERT_TRUE(first.add_entry("a.txt", text).ok());
  auto first_bytes = first.finish();
  ASSERT_TRUE(first_bytes.ok());
  auto reader = package::ZipReader::open(*first_bytes, 10);
  ASSERT_TRUE(reader.ok());
  // This is the entry's compressed data. It can be written again only together with the checksum,
  // the unpacked size and the method 8 that belong to it, which is why all four are handed on.
  auto data = reader->stored_data(0);
  ASSERT_TRUE(data.ok());
  package::StoredZipData stored{std::string(*data), reader->entries()[0].crc32, text.size(), 8};
  package::ZipWriter second;
  ASSERT_TRUE(second.add_stored_entry("b.txt", stored).ok());
  const std::string plain = "plain";
  // The checksum is that of the unpacked bytes. With method 0 the stored bytes are the same as the
  // unpacked ones, so one string serves for the data, the checksum and the size.
  const auto plain_crc =
      uint32_t(::crc32(0, reinterpret_cast<const Bytef*>(plain.data()), uInt(plain.size())));
  ASSERT_TRUE(second.add_stored_entry("c.txt", {plain, plain_crc, plain.size(), 0}).ok());
  // Method 12 is refused, while 8 and 0 are taken. The entry is otherwise the same as the one
  // before, so the method alone decides.
  EXPECT_FALSE(second.add_stored_entry("d.txt", {plain, plain_crc, plain.size(), 12}).ok());
  // The archive must still finish after the refused entry, and the entries added before it must
  // read back.
  auto second_bytes = second.finish();
  ASSERT_TRUE(second_bytes.ok());
  auto again = package::ZipReader::open(*second_bytes, 10);
  ASSERT_TRUE(again.ok());
  auto read = again->read(0, 1 << 20);
  ASSERT_TRUE(read.ok()) << read.error().text;
  // Reading unpacks the copied data, so this shows that the bytes, the size and the method still
  // fit together under the new name.
  EXPECT_EQ(*read, text);
  EXPECT_EQ(again->entries()[0].name, "b.txt");
  EXPECT_EQ(again->entries()[0].method, 8);
  // Entries keep the order in which they were added, so index 1 is c.txt.
  auto read_plain = again->read(1, 1 << 20);
  ASSERT_TRUE(read_plain.ok()) << read_plain.error().text;
  EXPECT_EQ(*read_plain, plain);
}

}  // namespace kept_objects_test
