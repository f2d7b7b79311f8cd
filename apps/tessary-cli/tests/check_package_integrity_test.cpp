// The package checks of the round trip: the structural findings on written
// packages, the relationship kinds a package uses, and the lost kinds.

#include "check/package_integrity.h"

#include <gtest/gtest.h>

#include "check_package_fixture.h"
#include "model/cell_store.h"
#include "model/comments.h"
#include "xlsx/write_xlsx.h"

namespace {

using cli_test::make_zip;
using cli_test::PackageFiles;
using cli_test::Rel;
using cli_test::rels_xml;
using Findings = std::vector<std::string>;

// Default extensions cover the .rels parts and every .xml part, while the workbook alone also has
// an Override. The extension is spelled "XML" in capitals here although the parts end in ".xml",
// so each check against a sound package also needs extension matching that ignores case. The text
// must end in exactly "</Types>", because ContentTypeFindings cuts the last 8 characters to append
// more entries.
const std::string kTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"XML\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "</Types>";
const std::string kWorkbook = "<workbook><sheets><sheet/></sheets></workbook>";
// The inner sheetData element matters: a worksheet relationship counts as used only when its
// target holds more than a lone root element. Reduce this to an empty root and "worksheet" drops
// out of the expected kind maps.
const std::string kSheet = "<worksheet><sheetData/></worksheet>";

// A sound minimal package; tests add or replace parts.
PackageFiles sound_package() {
  // The content types part has to stay first, since several tests remove it with
  // erase(files.begin()). The two relationship parts chain the rest together: the package points
  // to xl/workbook.xml, and the workbook points to worksheets/sheet1.xml, which resolves against
  // the folder xl.
  return {
      {"[Content_Types].xml", kTypes},
      {"_rels/.rels", rels_xml({{"rId1", "officeDocument", "xl/workbook.xml", ""}})},
      {"xl/workbook.xml", kWorkbook},
      {"xl/_rels/workbook.xml.rels", rels_xml({{"rId1", "worksheet", "worksheets/sheet1.xml", ""}})},
      {"xl/worksheets/sheet1.xml", kSheet},
  };
}

// Names are compared exactly, case included, and the first match is replaced in place, so the
// order of the parts is kept. A name that isn't there yet is appended, which makes this usable for
// both changing and adding a part. A plain emplace_back would instead leave two entries under one
// name.
void set_part(PackageFiles& files, const std::string& name, std::string data) {
  for (auto& [existing, bytes] : files) {
    if (existing == name) {
      bytes = std::move(data);
      return;
    }
  }
  files.emplace_back(name, std::move(data));
}

// A check that ends in an error fails the test here without stopping it. The "<error>" entry then
// keeps the result from equalling an empty list, so a failed check can't pass for a package with
// no findings.
Findings written_findings(const PackageFiles& files) {
  auto findings = cli::check_written_package(make_zip(files));
  EXPECT_TRUE(findings.ok()) << (findings.ok() ? "" : findings.error());
  return findings.ok() ? *findings : Findings{"<error>"};
}

// Each entry maps a lowercased kind to the spelling found in the package, such as "oleobject" to
// "oleObject". On an error the expectation above the return has already failed, and the empty map
// only lets the test run on.
cli::PackageKindMap kinds_of(const PackageFiles& files) {
  auto kinds = cli::check_package_parts(make_zip(files));
  EXPECT_TRUE(kinds.ok()) << (kinds.ok() ? "" : kinds.error());
  return kinds.ok() ? *kinds : cli::PackageKindMap{};
}

// This is the baseline for the other tests: as the unchanged package yields nothing, each finding
// they expect comes from the part they changed.
TEST(CheckPackageIntegrity, SoundPackageHasNoFindings) {
  EXPECT_EQ(written_findings(sound_package()), Findings{});
}

TEST(CheckPackageIntegrity, ContentTypeFindings) {
  PackageFiles files = sound_package();
  // No Default names the extension png and no Override names this part, so it is the one part
  // reported as untyped.
  files.emplace_back("xl/media/image1.png", "png");
  // Without an extension this part can only be typed by an Override, and the one given below
  // spells it /XL/Media/NoExt, so Override names must match regardless of case too.
  files.emplace_back("xl/media/noext", "x");
  files.emplace_back("xl/Media/Upper.XML", "<x/>");  // Default extensions match whatever their case
  // Dropping 8 characters removes "</Types>", and the last literal puts it back after the added
  // entries. Of these, sheet9.xml and b.bin name parts that don't exist, and the Override without
  // a PartName is passed over with no finding.
  set_part(files, "[Content_Types].xml",
           kTypes.substr(0, kTypes.size() - 8) +
               "<Override PartName=\"/xl/worksheets/sheet9.xml\" ContentType=\"a/b\"/>"
               "<Override PartName=\"/XL/Media/NoExt\" ContentType=\"a/b\"/>"
               "<Override PartName=\"/xl/b.bin\" ContentType=\"a/b\"/>"
               "<Override ContentType=\"a/b\"/>"
               "</Types>");
  // Untyped parts come before overrides for missing parts. The overrides are listed in name order,
  // not in document order: b.bin was written after sheet9.xml but is reported first.
  EXPECT_EQ(written_findings(files), (Findings{
                                         "part xl/media/image1.png has no content type",
                                         "content type override for missing part /xl/b.bin",
                                         "content type override for missing part /xl/worksheets/sheet9.xml",
                                     }));
}

TEST(CheckPackageIntegrity, MissingContentTypesReportsEveryPart) {
  PackageFiles files = sound_package();
  files.erase(files.begin());
  // One finding for the absent part is followed by one for each remaining part, sorted by name.
  // The archive holds xl/workbook.xml before xl/_rels/workbook.xml.rels, yet the latter is
  // reported first because "_" sorts before "w".
  EXPECT_EQ(written_findings(files), (Findings{
                                         "no [Content_Types].xml",
                                         "part _rels/.rels has no content type",
                                         "part xl/_rels/workbook.xml.rels has no content type",
                                         "part xl/workbook.xml has no content type",
                                         "part xl/worksheets/sheet1.xml has no content type",
                                     }));
}

TEST(CheckPackageIntegrity, RelationshipFindings) {
  PackageFiles files = sound_package();
  // An empty relationship list is enough for a finding here, because what is missing is the
  // sheet2.xml that the part's own name says it describes.
  files.emplace_back("xl/worksheets/_rels/sheet2.xml.rels", rels_xml({}));
  // Both rId1 targets reach the same existing sheet, one relative and one absolute in other case,
  // so only the repeated id is reported. TargetMode counts as external in any case but must match
  // as a whole word: "EXTERNAL" skips the lookup of gone.xml, "Externally" doesn't. The fragment
  // in "Styles.xml#x" is dropped before the lookup.
  set_part(files, "xl/_rels/workbook.xml.rels",
           "<Relationships>"
           "<Relationship Id=\"rId1\" Type=\"" +
               cli_test::kRelType +
               "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
               "<Relationship Id=\"rId1\" Type=\"" +
               cli_test::kRelType +
               "worksheet\" Target=\"/XL/Worksheets/Sheet1.xml\"/>"
               "<Relationship Id=\"rId2\" Type=\"" +
               cli_test::kRelType +
               "styles\" Target=\"Styles.xml#x\"/>"
               "<Relationship Id=\"rId3\" Target=\"../nowhere.xml\"/>"
               "<Relationship Type=\"a\" Target=\"sheet1.xml\"/>"
               "<Relationship Type=\"b\" TargetMode=\"External\" Target=\"https://example.com/\"/>"
               "<Relationship Id=\"rId4\" Type=\"x\" TargetMode=\"EXTERNAL\" Target=\"gone.xml\"/>"
               "<Relationship Id=\"rId5\" Type=\"x\" TargetMode=\"Externally\" Target=\"gone.xml\"/>"
               "<Relationship Id=\"rId6\" Type=\"" +
               cli_test::kRelType +
               "theme\" Target=\"theme/theme1.xml\" "
               "TargetMode=\"Internal\"/>"
               "</Relationships>");
  // Within a relationships part the findings follow document order. The kind in brackets is the
  // last segment of Type, or "?" without one. Absent ids are treated as empty ones, so the second
  // relationship without an Id is a duplicate, and its message ends in a space after "id". Its
  // external target is not looked up.
  EXPECT_EQ(written_findings(files),
            (Findings{
                "xl/_rels/workbook.xml.rels: duplicate relationship id rId1",
                "xl/_rels/workbook.xml.rels: rId2 (styles) targets missing part xl/Styles.xml",
                "xl/_rels/workbook.xml.rels: rId3 (?) targets missing part nowhere.xml",
                "xl/_rels/workbook.xml.rels:  (a) targets missing part xl/sheet1.xml",
                "xl/_rels/workbook.xml.rels: duplicate relationship id ",
                "xl/_rels/workbook.xml.rels: rId5 (x) targets missing part xl/gone.xml",
                "xl/_rels/workbook.xml.rels: rId6 (theme) targets missing part xl/theme/theme1.xml",
                "xl/worksheets/_rels/sheet2.xml.rels describes missing part xl/worksheets/sheet2.xml",
            }));
}

TEST(CheckPackageIntegrity, RelationshipPartNaming) {
  // Only keys ending in ".rels" inside a folder ending in "_rels" describe a
  // part; the package's own relationships describe none.
  PackageFiles files = sound_package();
  // This text would end the check with an XML error if it were read as relationships. That the
  // findings still come back shows that neither this part nor the next one is taken for a
  // relationships part.
  files.emplace_back("top.rels", "not xml <");
  files.emplace_back("xl/rels/a.xml.rels", "not xml <");
  // The folder and suffix are recognised in any case. The finding quotes this part as the archive
  // spells it, but gives the described part in its key form, lowercased and without the leading
  // slash.
  files.emplace_back("/XL/Charts/_RELS/Chart1.xml.rels", rels_xml({}));
  // The folder only has to end in "_rels". Removing that ending from "docs_rels" and ".rels" from
  // the file name leaves docs/a as the described part.
  files.emplace_back("docs_rels/a.rels", rels_xml({}));
  EXPECT_EQ(written_findings(files),
            (Findings{
                "/XL/Charts/_RELS/Chart1.xml.rels describes missing part xl/charts/chart1.xml",
                "docs_rels/a.rels describes missing part docs/a",
            }));
}

TEST(CheckPackageIntegrity, UnreadablePartsEndTheCheck) {
  PackageFiles files = sound_package();
  files.erase(files.begin());  // a finding made before the failure is dropped
  files.emplace_back("xl/worksheets/_rels/sheet1.xml.rels", "<Relationships><Relationship Id=\"r");
  auto result = cli::check_written_package(make_zip(files));
  ASSERT_FALSE(result.ok());
  // The offset is where the unclosed tag begins, not where its quote opens: "<Relationships>"
  // takes bytes 0 to 14, so the second tag starts at 15. The part name is put in front so that the
  // message says which part failed.
  EXPECT_EQ(
      result.error(),
      "xl/worksheets/_rels/sheet1.xml.rels: invalid XML: attribute value not closed: `\"` not found before "
      "end of input at byte 15");

  files = sound_package();
  set_part(files, "[Content_Types].xml", "<Types><Default");
  result = cli::check_written_package(make_zip(files));
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error().starts_with("[Content_Types].xml: invalid XML: ")) << result.error();

  result = cli::check_written_package("PK not really");
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error().starts_with("not a zip package: ")) << result.error();
}

TEST(CheckPackageIntegrity, KindsAPackageUses) {
  PackageFiles files = sound_package();
  // The first four relationships don't count yet: no comment in the comments part, no shape in the
  // drawing, a link into the workbook itself, and a table that is a lone root. The pivot table
  // counts although its target is missing, and the external oleObject counts without any lookup.
  set_part(files, "xl/worksheets/_rels/sheet1.xml.rels",
           rels_xml({
               {"rId1", "comments", "../comments1.xml", ""},
               {"rId2", "vmlDrawing", "../drawings/vmlDrawing1.vml", ""},
               {"rId3", "hyperlink", "#Sheet2!A1", ""},
               {"rId4", "table", "../tables/table1.xml", ""},
               {"rId5", "pivotTable", "../pivotTables/missing.xml", ""},
               {"rId6", "oleObject", "file:///c:/x.bin", "EXTERNAL"},
           }));
  files.emplace_back("xl/comments1.xml", "<comments><authors/><commentList/></comments>");
  files.emplace_back("xl/drawings/vmlDrawing1.vml", "<xml><o:shapelayout/></xml>");
  files.emplace_back("xl/tables/table1.xml", "<table/>");
  EXPECT_EQ(kinds_of(files), (cli::PackageKindMap{{"officedocument", "officeDocument"},
                                                  {"oleobject", "oleObject"},
                                                  {"pivottable", "pivotTable"},
                                                  {"worksheet", "worksheet"}}));

  // With the content that makes them count.
  set_part(files, "xl/comments1.xml",
           "<comments><commentList><x:comment ref=\"A1\"/></commentList></comments>");
  // A shape is what makes a drawing count; the shapelayout element it had before was not enough.
  set_part(files, "xl/drawings/vmlDrawing1.vml", "<xml><v:shape id=\"_x0000_s1025\"></v:shape></xml>");
  set_part(files, "xl/tables/table1.xml", "<table><tableColumns/></table>");
  // The web link brings in "hyperlink", recorded with its spelling "Hyperlink". "WORKSHEET" folds
  // to the same key as rId1, and the earlier spelling "worksheet" stays as the value.
  set_part(files, "xl/_rels/workbook.xml.rels",
           rels_xml({{"rId1", "worksheet", "worksheets/sheet1.xml", ""},
                     {"rId2", "Hyperlink", "https://example.com/", "External"},
                     {"rId3", "hyperlink", "#ignored", "External"},
                     {"rId4", "WORKSHEET", "worksheets/sheet1.xml", ""}}));
  EXPECT_EQ(kinds_of(files), (cli::PackageKindMap{{"comments", "comments"},
                                                  {"hyperlink", "Hyperlink"},
                                                  {"officedocument", "officeDocument"},
                                                  {"oleobject", "oleObject"},
                                                  {"pivottable", "pivotTable"},
                                                  {"table", "table"},
                                                  {"vmldrawing", "vmlDrawing"},
                                                  {"worksheet", "worksheet"}}));
}

TEST(CheckPackageIntegrity, BrokenTargetsCountAndBrokenRelationshipPartsDoNot) {
  // The two broken parts are treated differently. The workbook is a target that can't be parsed,
  // and its relationship still counts. The workbook's relationships part is damaged after a
  // complete styles entry, and even that entry is discarded. The absent content types part doesn't
  // matter to this check.
  PackageFiles files = {
      {"_rels/.rels", rels_xml({{"rId1", "officeDocument", "xl/workbook.xml", ""}})},
      {"xl/workbook.xml", "<workbook><unclosed"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships><Relationship Type=\"a/styles\" Target=\"x.xml\"/> <broken"},
  };
  EXPECT_EQ(kinds_of(files), (cli::PackageKindMap{{"officedocument", "officeDocument"}}));
}

TEST(CheckPackageIntegrity, TargetsAreReadPastTheirFirstBytes) {
  // The deciding element lies beyond the first read of a target part.
  const std::string padding(200'000, ' ');
  PackageFiles files = sound_package();
  // The padding sits inside the root tag, so even that tag is incomplete after a short read and
  // sheetData can only be found by reading on.
  set_part(files, "xl/worksheets/sheet1.xml", "<worksheet note=\"" + padding + "\"><sheetData/></worksheet>");
  set_part(files, "xl/worksheets/_rels/sheet1.xml.rels",
           rels_xml({{"rId1", "comments", "../comments1.xml", ""}}));
  // Here the root tag ends early and the wanted element follows 200,000 spaces of text, so reading
  // has to go on until a comment turns up.
  files.emplace_back("xl/comments1.xml", "<comments>" + padding + "<comment/></comments>");
  EXPECT_EQ(kinds_of(files),
            (cli::PackageKindMap{
                {"comments", "comments"}, {"officedocument", "officeDocument"}, {"worksheet", "worksheet"}}));
  // A lone root element, however long, is no content.
  set_part(files, "xl/worksheets/sheet1.xml", "<worksheet note=\"" + padding + "\"></worksheet>");
  EXPECT_FALSE(kinds_of(files).contains("worksheet"));
}

TEST(CheckPackageIntegrity, LostRelationships) {
  PackageFiles input = sound_package();
  // The capital in "Comments" is deliberate input for the expected message, which repeats the
  // spelling of the input package and not the lowercased key.
  set_part(input, "xl/worksheets/_rels/sheet1.xml.rels",
           rels_xml({{"rId1", "Comments", "../comments1.xml", ""}}));
  input.emplace_back("xl/comments1.xml",
                     "<comments><commentList><comment ref=\"A1\"/></commentList></comments>");
  // The written package lacks calcChain as well, yet it is not expected among the losses. Its part
  // is given real content below, so the silence can't come from an empty or missing target.
  set_part(input, "xl/_rels/workbook.xml.rels",
           rels_xml({{"rId1", "worksheet", "worksheets/sheet1.xml", ""},
                     {"rId2", "calcChain", "calcChain.xml", ""}}));
  input.emplace_back("xl/calcChain.xml", "<calcChain><c r=\"A1\"/></calcChain>");
  set_part(input, "[Content_Types].xml", kTypes);

  const std::string written = make_zip(sound_package());
  EXPECT_EQ(cli::package_findings(written, make_zip(input)), (Findings{"lost relationship Comments"}));
  EXPECT_EQ(cli::package_findings(written, written), Findings{});
  // An input that is no package gets no comparison.
  EXPECT_EQ(cli::package_findings(written, "a,b\n1,2\n"), Findings{});
}

// The shared strings part has content in each case, so the cell alone decides. Type "s" means the
// value is an index into that part, here 0, and losing the part is then reported. Type "str" keeps
// its text in the cell itself and needs no shared strings. The last case repeats the third with
// prefixed element names.
TEST(CheckPackageIntegrity, SharedStringsThatNoCellUsesAreNoLoss) {
  struct Case {
    const char* cells;
    bool lost;
  } cases[] = {
      {"<c r=\"A1\"><v>1</v></c>", false},
      {"<c r=\"A1\" t=\"str\"><f>\"s\"</f><v>s</v></c>", false},
      {"<c r=\"A1\" t=\"s\"><v>0</v></c>", true},
      {"<x:c r=\"A1\" t=\"s\"><x:v>0</x:v></x:c>", true},
  };
  const std::string written = make_zip(sound_package());
  for (const Case& c : cases) {
    PackageFiles input = sound_package();
    set_part(input, "xl/_rels/workbook.xml.rels",
             rels_xml({{"rId1", "worksheet", "worksheets/sheet1.xml", ""},
                       {"rId2", "sharedStrings", "sharedStrings.xml", ""}}));
    input.emplace_back("xl/sharedStrings.xml", "<sst><si><t>s</t></si></sst>");
    set_part(input, "xl/worksheets/sheet1.xml",
             std::string("<worksheet><sheetData><row r=\"1\">") + c.cells + "</row></sheetData></worksheet>");
    const Findings want = c.lost ? Findings{"lost relationship sharedStrings"} : Findings{};
    EXPECT_EQ(cli::package_findings(written, make_zip(input)), want) << c.cells;
  }
}

TEST(CheckPackageIntegrity, StrictExtendedPropertiesAreTheTransitionalOnes) {
  // Lowercasing alone would not join these two: the last segments are "extendedProperties" and
  // "extended-properties", with a hyphen in only one. Both have to end up under the hyphenated
  // key, or the same properties would look lost when only the namespace changed.
  const std::string strict_type =
      "http://purl.oclc.org/ooxml/officeDocument/relationships/extendedProperties";
  const std::string transitional_type =
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";
  // The relationships are written out by hand because rels_xml puts its fixed prefix before each
  // kind and so can't produce the strict type.
  auto with_app = [](const std::string& type) {
    PackageFiles files = sound_package();
    set_part(files, "_rels/.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
             "relationships/officeDocument\" Target=\"xl/workbook.xml\"/><Relationship Id=\"rId2\" Type=\"" +
                 type + "\" Target=\"docProps/app.xml\"/></Relationships>");
    files.emplace_back("docProps/app.xml", "<Properties><Application>x</Application></Properties>");
    return files;
  };
  EXPECT_TRUE(kinds_of(with_app(strict_type)).contains("extended-properties"));
  EXPECT_TRUE(kinds_of(with_app(transitional_type)).contains("extended-properties"));
  // The match uses the shared key, but the message keeps the last segment of the type as the input
  // wrote it.
  EXPECT_EQ(cli::package_findings(make_zip(sound_package()), make_zip(with_app(strict_type))),
            (Findings{"lost relationship extendedProperties"}));
}

TEST(CheckPackageIntegrity, StructuralFindingsComeFirst) {
  PackageFiles broken = sound_package();
  broken.erase(broken.begin());
  PackageFiles input = sound_package();
  set_part(input, "xl/_rels/workbook.xml.rels",
           rels_xml({{"rId1", "worksheet", "worksheets/sheet1.xml", ""},
                     {"rId2", "externalLink", "https://example.com/book.xlsx", "External"}}));
  const Findings findings = cli::package_findings(make_zip(broken), make_zip(input));
  // Five findings come from the missing content types part, one for itself and one for each of the
  // four other parts, and the sixth is the lost link. The size is asserted first because front()
  // and back() need a list that isn't empty.
  ASSERT_EQ(findings.size(), 6u);
  EXPECT_EQ(findings.front(), "no [Content_Types].xml");
  EXPECT_EQ(findings.back(), "lost relationship externalLink");

  // A written package that is no archive: its one finding, and no comparison.
  const Findings not_zip = cli::package_findings("garbage", make_zip(input));
  ASSERT_EQ(not_zip.size(), 1u);
  EXPECT_TRUE(not_zip[0].starts_with("not a zip package: ")) << not_zip[0];
}

TEST(CheckPackageIntegrity, OurWriterGivesNoFindings) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.emplace_back(model::sheet_new("Second"));
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  model::cell_store_set(sheet.cells, 0, 0, model::Cell{core::Value::number(1.5), nullptr, 0});
  model::cell_store_set(sheet.cells, 1, 0, model::Cell{core::Value::text("words"), nullptr, 0});
  // This one note accounts for two of the kinds expected at the end, comments and vmldrawing.
  model::Comment& note = sheet.comments[core::CellRef{0, 0}];
  note.author = "Ann";
  note.text = "a note";
  model::Hyperlink& web = sheet.hyperlinks[core::CellRef{1, 0}];
  web.target = "https://example.com/";
  web.external = true;
  // This link stays inside the workbook and leaves external unset, so the hyperlink kind expected
  // below has to come from the web link.
  sheet.hyperlinks[core::CellRef{2, 0}].target = "Second!A1";
  auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
  ASSERT_TRUE(saved.ok()) << saved.error().text;

  auto structure = cli::check_written_package(saved->bytes);
  ASSERT_TRUE(structure.ok()) << structure.error();
  EXPECT_EQ(*structure, Findings{});
  EXPECT_EQ(cli::package_findings(saved->bytes, saved->bytes), Findings{});
  auto kinds = cli::check_package_parts(saved->bytes);
  ASSERT_TRUE(kinds.ok());
  // Only the presence of these lowercased keys is checked, so the writer may use further kinds
  // without failing the test.
  for (const char* kind : {"comments", "hyperlink", "officedocument", "styles", "vmldrawing", "worksheet"}) {
    EXPECT_TRUE(kinds->contains(kind)) << kind;
  }
}

}  // namespace
