/*
 * Exercises the cell-picture reader along its whole chain: workbook relationships lead to the
 * metadata, whose value records lead through future-metadata blocks to rich values, then to their
 * structures, the relationship list and at last the image parts. Most tests start from a valid
 * package held as text, change one link, pack it and compare the resulting entries and notices.
 * The later ones call the single-picture reader directly, where a cache and a byte budget carry
 * over from one call to the next, or test the record collector by itself.
 */
#include "xlsx/cell_pictures_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "cell_picture_fixture.h"
#include "package/xml/xml_reader.h"
#include "xlsx/import_context.h"

namespace cell_pictures_reader_test {

using xlsx_test::jpeg_bytes;
using xlsx_test::png_bytes;

// Only the opening tag; whoever uses it must append the closing one.
constexpr std::string_view kRelsHead =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
// Ends in a slash, so a relationship name such as "image" is simply appended.
constexpr std::string_view kOfficeRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Nothing is escaped, so arguments must already be valid attribute text. The external form differs
// only by its TargetMode attribute.
std::string rel(std::string_view id, std::string_view type_uri, std::string_view target,
                bool external = false) {
  return "<Relationship Id=\"" + std::string(id) + "\" Type=\"" + std::string(type_uri) + "\" Target=\"" +
         std::string(target) + (external ? "\" TargetMode=\"External\"/>" : "\"/>");
}

// One future-metadata block whose index picks a rich value, counted from zero. The index is text
// so that a case can write whatever it needs.
std::string block(std::string_view uri, std::string_view index) {
  return "<bk><extLst><ext uri=\"" + std::string(uri) + "\"><xlrd:rvb i=\"" + std::string(index) +
         "\"/></ext></extLst></bk>";
}

// The extension URI under which the reader looks for the rich-value index.
const std::string kGuid = "{3E2802C4-A4D2-4D8B-9148-E3BE6C30E623}";

// A workbook with two cell pictures: a PNG with alternative text and a JPEG without.
struct Fixture {
  // Keyed by part name. Changes take effect only if made before read() packs the map into an
  // archive.
  std::map<std::string, std::string> parts;

  // The parts refer to each other by position. For the first picture, value record 0 leads to
  // future block 0, that to rich value 0, and that to structure 0, whose first key says that the
  // first value, 0, is an index into the relationship list. Entry 0 there is rId1, which is
  // image1.png.
  Fixture() {
    parts["xl/_rels/workbook.xml.rels"] =
        std::string(kRelsHead) + rel("rId1", std::string(kOfficeRel) + "worksheet", "worksheets/sheet1.xml") +
        rel("rId2", std::string(kOfficeRel) + "sheetMetadata", "metadata.xml") +
        rel("rId3", "http://schemas.microsoft.com/office/2017/06/relationships/rdRichValue",
            "richData/rdrichvalue.xml") +
        rel("rId4", "http://schemas.microsoft.com/office/2017/06/relationships/rdRichValueStructure",
            "richData/rdrichvaluestructure.xml") +
        rel("rId5", "http://schemas.microsoft.com/office/2022/10/relationships/richValueRel",
            "richData/richValueRel.xml") +
        "</Relationships>";
    // In a value record, t counts metadata types from 1 while v counts future-metadata blocks from
    // 0, so t="1" v="0" means the first of both.
    parts["xl/metadata.xml"] =
        "<metadata xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:xlrd=\"http://schemas.microsoft.com/office/spreadsheetml/2017/richdata\">"
        "<metadataTypes count=\"1\"><metadataType name=\"XLRICHVALUE\" minSupportedVersion=\"120000\"/>"
        "</metadataTypes>"
        "<futureMetadata name=\"XLRICHVALUE\" count=\"2\">" +
        block(kGuid, "0") + block(kGuid, "1") +
        "</futureMetadata>"
        "<valueMetadata count=\"2\"><bk><rc t=\"1\" v=\"0\"/></bk><bk><rc t=\"1\" "
        "v=\"1\"/></bk></valueMetadata>"
        "</metadata>";
    // Values have no names here; each belongs to the key at the same position in the structure
    // that s selects.
    parts["xl/richData/rdrichvalue.xml"] =
        "<rvData xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2017/richdata\" count=\"2\">"
        "<rv s=\"0\"><v>0</v><v>5</v><v>Logo</v></rv><rv s=\"1\"><v>1</v><v>5</v></rv></rvData>";
    // The second structure lacks the Text key, which is why the JPEG ends up with empty
    // alternative text.
    parts["xl/richData/rdrichvaluestructure.xml"] =
        "<rvStructures xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2017/richdata\" count=\"2\">"
        "<s t=\"_localImage\"><k n=\"_rvRel:LocalImageIdentifier\" t=\"i\"/><k n=\"CalcOrigin\" t=\"i\"/>"
        "<k n=\"Text\" t=\"s\"/></s>"
        "<s t=\"_localImage\"><k n=\"_rvRel:LocalImageIdentifier\" t=\"i\"/><k n=\"CalcOrigin\" t=\"i\"/></s>"
        "</rvStructures>";
    // A rich value refers to these entries by position, not by id; the ids matter only for the
    // lookup in the part's own relationships.
    parts["xl/richData/richValueRel.xml"] =
        "<richValueRels xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2022/richvaluerel\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<rel r:id=\"rId1\"/><rel r:id=\"rId2\"/></richValueRels>";
    // These ids are local to richValueRel.xml, so rId1 here has nothing to do with rId1 of the
    // workbook. Targets are relative to xl/richData, hence the "../".
    parts["xl/richData/_rels/richValueRel.xml.rels"] =
        std::string(kRelsHead) + rel("rId1", std::string(kOfficeRel) + "image", "../media/image1.png") +
        rel("rId2", std::string(kOfficeRel) + "image", "../media/image2.jpeg") + "</Relationships>";
    parts["xl/media/image1.png"] = png_bytes(10, 10);
    parts["xl/media/image2.jpeg"] = jpeg_bytes(20, 30);
  }

  // Changes the first occurrence only, which many cases rely on to damage one picture and leave
  // the other intact. The search text must be present: otherwise the fixture would stay valid and
  // a case that expects no problem could pass without testing anything.
  void replace(const std::string& part, std::string_view from, std::string_view to) {
    std::string& text = parts.at(part);
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << part << ": " << from;
    text.replace(at, from.size(), to);
  }
};

// Entries and list run in parallel, one element for each value record. The error text is filled
// only when ok is false.
struct Outcome {
  bool ok = false;
  std::string error;
  std::vector<std::string> entries;  // "mime|alt", or "-" for no picture
  std::vector<std::string> notices;
  xlsx::CellPictureList list;
};

// Packs the fixture, opens it and runs the reader on the workbook's relationships. Notices are
// copied on success and on failure alike.
Outcome read(const Fixture& fixture) {
  Outcome out;
  std::string archive = xlsx_test::package_of(fixture.parts);
  auto package = package::open_package(archive);
  EXPECT_TRUE(package);
  // The default Outcome has ok false, so a caller that asserts ok stops here too.
  if (!package) return out;
  auto workbook_rels = package::read_relationships(*package, "xl/workbook.xml");
  EXPECT_TRUE(workbook_rels);
  package::NoticeList notices;
  auto list = xlsx::read_cell_pictures(*package, notices, *workbook_rels);
  out.ok = list.ok();
  if (!list) {
    out.error = xlsx::cell_picture_failure_notice(list.error());
  } else {
    out.list = *list;
    // A null pointer holds the place of a value record without a picture; dropping it would shift
    // the numbers by which cells refer to later pictures.
    for (const auto& p : *list) out.entries.push_back(p ? p->mime + "|" + p->alt : "-");
  }
  out.notices = notices.texts();
  return out;
}

// Expected once per read even if several pictures fail, as in the case of two image relationships
// with one id, where both entries are "-".
const std::string kUnsupported =
    "some rich values are unsupported or malformed; their scalar fallbacks were retained (cell pictures may "
    "be "
    "missing)";

TEST(ReadCellPictures, FollowsTheChainToTheImages) {
  Fixture f;
  Outcome out = read(f);
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(out.entries, (std::vector<std::string>{"image/png|Logo", "image/jpeg|"}));
  EXPECT_TRUE(out.notices.empty());
  const std::string& png = f.parts["xl/media/image1.png"];
  // The stored data is the image part byte for byte.
  EXPECT_EQ(std::string(out.list[0]->data.begin(), out.list[0]->data.end()), png);
}

TEST(ReadCellPictures, ThroughTheImportContext) {
  Fixture f;
  // The first picture must survive the loss of the second, whose slot stays in the list as null.
  f.parts.erase("xl/media/image2.jpeg");
  std::string archive = xlsx_test::package_of(f.parts);
  auto package = package::open_package(archive);
  ASSERT_TRUE(package);
  // The context takes over the package, so from here on it must be reached through
  // context.package.
  xlsx::ImportContext context(std::move(package).value());
  auto rels = package::read_relationships(context.package, "xl/workbook.xml");
  ASSERT_TRUE(rels);
  auto list = xlsx::read_cell_pictures(context, *rels);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_TRUE((*list)[0]);
  EXPECT_FALSE((*list)[1]);
  // One notice names the missing image part, the other is the general one about unsupported rich
  // values.
  EXPECT_EQ(context.notices.size(), 2u);
}

// Each case damages one link of the chain. A broken shared link leaves the list empty, while a
// fault in one picture gives "-" in its place; the read as a whole succeeds in both situations.
TEST(ReadCellPictures, ChainProblemsGiveTheirNotices) {
  using Mutate = std::function<void(Fixture&)>;
  const std::string meta = "xl/metadata.xml";
  const std::string wb = "xl/_rels/workbook.xml.rels";
  const std::string data = "xl/richData/rdrichvalue.xml";
  const std::string structures = "xl/richData/rdrichvaluestructure.xml";
  const std::string images = "xl/richData/_rels/richValueRel.xml.rels";
  struct Case {
    const char* what;
    Mutate mutate;
    std::vector<std::string> entries;
    std::vector<std::string> notices;
  } cases[] = {
      {"no metadata relationship", [&](Fixture& f) { f.replace(wb, "sheetMetadata\"", "other\""); }, {}, {}},
      {"only dynamic-array metadata",
       [&](Fixture& f) {
         // Without a rich-value type there is nothing to load, so this is an ordinary workbook and
         // gives no notice.
         f.replace(meta, "metadataType name=\"XLRICHVALUE\"", "metadataType name=\"XLDAPR\"");
       },
       {},
       {}},
      {"duplicate rich-value types",
       [&](Fixture& f) {
         // The added type also makes two records under count="1", hence the count notice ahead of
         // the one about duplicates.
         f.replace(meta, "</metadataTypes>", "<metadataType name=\"XLRICHVALUE\"/></metadataTypes>");
       },
       {},
       {"cell-picture metadataTypes count does not match its records",
        "duplicate XLRICHVALUE metadata types; cell pictures were not loaded"}},
      {"no rich-value data relationship",
       [&](Fixture& f) { f.replace(wb, "rdRichValue\"", "rdOther\""); },
       {},
       {"missing rich-value data relationship; cell pictures were not loaded"}},
      {"rich-value data relationship from the metadata part instead",
       [&](Fixture& f) {
         // The closing quote in the search text keeps it from matching rdRichValueStructure. With
         // the workbook's link gone, the reader has to fall back on the metadata part's own
         // relationships.
         f.replace(wb, "rdRichValue\"", "rdOther\"");
         f.parts["xl/_rels/metadata.xml.rels"] =
             std::string(kRelsHead) +
             rel("rId1", "http://schemas.microsoft.com/office/2017/06/relationships/rdRichValue",
                 "richData/rdrichvalue.xml") +
             "</Relationships>";
       },
       {"image/png|Logo", "image/jpeg|"},
       {}},
      {"no structure relationship",
       [&](Fixture& f) { f.replace(wb, "rdRichValueStructure\"", "rdOther\""); },
       {},
       {"missing rich-value structure or image relationships; cell pictures were not loaded"}},
      {"external rich-value data",
       [&](Fixture& f) {
         // An external target is reported and then ignored, so the relationship counts as missing
         // and a second notice follows.
         f.replace(wb, "Target=\"richData/rdrichvalue.xml\"/>",
                   "Target=\"http://example.com/x.xml\" TargetMode=\"External\"/>");
       },
       {},
       {"external rdRichValue relationship is unsupported; cell pictures may be missing",
        "missing rich-value data relationship; cell pictures were not loaded"}},
      {"conflicting structure relationships",
       [&](Fixture& f) {
         // Two different targets leave no way to choose, so neither is used, not even the first.
         f.replace(
             wb, "</Relationships>",
             rel("rId9", "http://schemas.microsoft.com/office/2017/06/relationships/rdRichValueStructure",
                 "richData/other.xml") +
                 "</Relationships>");
       },
       {},
       {"conflicting rdRichValueStructure relationships; cell pictures may be missing",
        "missing rich-value structure or image relationships; cell pictures were not loaded"}},
      {"a repeated relationship to the same part in other spelling",
       [&](Fixture& f) {
         // Backslash and letter case aside, this is the same part, so it is a harmless repeat and
         // not a conflict.
         f.replace(
             wb, "</Relationships>",
             rel("rId9", "http://schemas.microsoft.com/office/2017/06/relationships/rdRichValueStructure",
                 "richData\\RDRichValueStructure.xml") +
                 "</Relationships>");
       },
       {"image/png|Logo", "image/jpeg|"},
       {}},
      {"rich-value data part absent",
       [&](Fixture& f) { f.parts.erase(data); },
       {},
       {"missing or damaged cell-picture part xl/richData/rdrichvalue.xml: "}},
      {"structure part not XML",
       [&](Fixture& f) { f.parts[structures] = "plain text, no element"; },
       {},
       {"invalid cell-picture part xl/richData/rdrichvaluestructure.xml"}},
      {"structure part with another root",
       [&](Fixture& f) {
         // Both tags are renamed so that the XML still parses and only the root's name is wrong.
         f.replace(structures, "<rvStructures ", "<rvStructure ");
         f.replace(structures, "</rvStructures>", "</rvStructure>");
       },
       {},
       {"invalid cell-picture part xl/richData/rdrichvaluestructure.xml"}},
      {"count that does not match",
       [&](Fixture& f) { f.replace(data, "count=\"2\"", "count=\"3\""); },
       {"image/png|Logo", "image/jpeg|"},
       {"cell-picture rvData count does not match its records"}},
      {"linked data type instead of an image",
       [&](Fixture& f) { f.replace(structures, "<s t=\"_localImage\">", "<s t=\"_linkedEntity\">"); },
       {"-", "image/jpeg|"},
       {kUnsupported}},
      {"identifier key twice",
       [&](Fixture& f) {
         // CalcOrigin is replaced, not added to, so the three keys still match the three values
         // and only the repeated identifier is at fault.
         f.replace(structures, "<k n=\"CalcOrigin\" t=\"i\"/><k n=\"Text\"",
                   "<k n=\"_rvRel:LocalImageIdentifier\" t=\"i\"/><k n=\"Text\"");
       },
       {"-", "image/jpeg|"},
       {kUnsupported}},
      {"identifier of the wrong type",
       [&](Fixture& f) {
         // Only the first structure changes, so the JPEG, which uses the second, is still found.
         f.replace(structures, "LocalImageIdentifier\" t=\"i\"", "LocalImageIdentifier\" t=\"s\"");
       },
       {"-", "image/jpeg|"},
       {kUnsupported}},
      {"text of the wrong type leaves the alternative text empty",
       [&](Fixture& f) { f.replace(structures, "<k n=\"Text\" t=\"s\"/>", "<k n=\"Text\" t=\"str\"/>"); },
       {"image/png|", "image/jpeg|"},
       {}},
      {"identifier with spaces and a plus sign",
       [&](Fixture& f) { f.replace(data, "<v>1</v><v>5</v></rv>", "<v> +1 </v><v>5</v></rv>"); },
       {"image/png|Logo", "image/jpeg|"},
       {}},
      {"identifier past the relationship list",
       [&](Fixture& f) { f.replace(data, "<v>1</v><v>5</v></rv>", "<v>2</v><v>5</v></rv>"); },
       {"image/png|Logo", "-"},
       {kUnsupported}},
      {"fewer values than keys",
       [&](Fixture& f) { f.replace(data, "<v>5</v><v>Logo</v>", "<v>5</v>"); },
       {"-", "image/jpeg|"},
       {kUnsupported}},
      {"external image",
       [&](Fixture& f) {
         // A bad image relationship yields two notices: the specific reason, then the general one.
         f.replace(images, "Target=\"../media/image2.jpeg\"/>",
                   "Target=\"http://example.com/a.jpeg\" TargetMode=\"External\"/>");
       },
       {"image/png|Logo", "-"},
       {"a cell picture has an external or invalid image relationship; kept its scalar fallback",
        kUnsupported}},
      {"image relationship of another type",
       [&](Fixture& f) {
         // The search text starts at the end of the Type attribute and runs on to the target, so
         // just the PNG's relationship changes. The part itself is intact; the type alone rules it
         // out.
         f.replace(images, "image\" Target=\"../media/image1.png",
                   "oleObject\" Target=\"../media/image1.png");
       },
       {"-", "image/jpeg|"},
       {"a cell picture has an external or invalid image relationship; kept its scalar fallback",
        kUnsupported}},
      {"two image relationships with one id",
       [&](Fixture& f) { f.replace(images, "Id=\"rId2\"", "Id=\"rId1\""); },
       {"-", "-"},
       {"a cell picture has an external or invalid image relationship; kept its scalar fallback",
        kUnsupported}},
      {"image part absent",
       [&](Fixture& f) { f.parts.erase("xl/media/image2.jpeg"); },
       {"image/png|Logo", "-"},
       {"missing, damaged or oversized cell picture xl/media/image2.jpeg: ; kept its scalar fallback",
        kUnsupported}},
      {"image that is not PNG or JPEG",
       [&](Fixture& f) { f.parts["xl/media/image1.png"] = "GIF89a not really"; },
       {"-", "image/jpeg|"},
       {"a cell picture is not a supported PNG/JPEG or exceeds 8192 pixels per side / 16 million pixels; "
        "kept "
        "its scalar fallback",
        kUnsupported}},
      {"image named in other letter case and with backslashes",
       [&](Fixture& f) { f.replace(images, "../media/image1.png", "..\\Media\\IMAGE1.PNG"); },
       {"image/png|Logo", "image/jpeg|"},
       {}},
      {"no rich-value future metadata",
       [&](Fixture& f) {
         // The metadata type is still declared here, so unlike the dynamic-array case the absence
         // is worth a notice.
         f.replace(meta, "futureMetadata name=\"XLRICHVALUE\"", "futureMetadata name=\"XLDAPR\"");
       },
       {},
       {"missing XLRICHVALUE future metadata; cell pictures were not loaded"}},
      {"lower-case extension GUID, and another extension before it",
       [&](Fixture& f) {
         // Extensions with another URI are skipped, and the GUID is compared without regard to
         // case.
         f.replace(
             meta, block(kGuid, "0"),
             "<bk><extLst><ext uri=\"{BDBB8CDC-FA1E-496E-A857-3C3F30C029C3}\"/>"
             "<ext uri=\"{3e2802c4-a4d2-4d8b-9148-e3be6c30e623}\"><xlrd:rvb i=\"0\"/></ext></extLst></bk>");
       },
       {"image/png|Logo", "image/jpeg|"},
       {}},
      {"matching extension without a block ends the search",
       [&](Fixture& f) {
         // The second extension would lead to the PNG, but the search stops at the first matching
         // URI. Such a gap in the metadata leaves an empty entry without a notice.
         f.replace(meta, block(kGuid, "0"),
                   "<bk><extLst><ext uri=\"" + kGuid + "\"/><ext uri=\"" + kGuid +
                       "\"><xlrd:rvb i=\"0\"/></ext></extLst></bk>");
       },
       {"-", "image/jpeg|"},
       {}},
      {"value record of another metadata type",
       [&](Fixture& f) { f.replace(meta, "<rc t=\"1\" v=\"1\"/>", "<rc t=\"2\" v=\"1\"/>"); },
       {"image/png|Logo", "-"},
       {}},
      {"value record past the future metadata",
       [&](Fixture& f) { f.replace(meta, "<rc t=\"1\" v=\"1\"/>", "<rc t=\"1\" v=\"2\"/>"); },
       {"image/png|Logo", "-"},
       {}},
      {"future block past the rich values",
       [&](Fixture& f) { f.replace(meta, block(kGuid, "1"), block(kGuid, "7")); },
       {"image/png|Logo", "-"},
       {}},
      {"first record of the type decides",
       [&](Fixture& f) {
         // Records with no type or an unreadable one are passed over. The first with t="1" has
         // v="1" and so selects the JPEG; the later v="0", which would give the PNG, is not
         // considered.
         f.replace(meta, "<rc t=\"1\" v=\"0\"/>",
                   "<rc v=\"1\"/><rc t=\"x\" v=\"1\"/><rc t=\"1\" v=\"1\"/><rc t=\"1\" v=\"0\"/>");
       },
       {"image/jpeg|", "image/jpeg|"},
       {}},
      {"no value metadata",
       [&](Fixture& f) {
         // Both tags are renamed to keep the XML well formed. Without value records there are no
         // entries at all, not even empty ones.
         f.replace(meta, "<valueMetadata count=\"2\">", "<other>");
         f.replace(meta, "</valueMetadata>", "</other>");
       },
       {},
       {}},
  };
  // A fresh fixture for each case keeps one change from leaking into the next.
  for (const Case& c : cases) {
    Fixture f;
    c.mutate(f);
    Outcome out = read(f);
    ASSERT_TRUE(out.ok) << c.what << ": " << out.error;
    EXPECT_EQ(out.entries, c.entries) << c.what;
    EXPECT_EQ(out.notices, c.notices) << c.what;
  }
}

TEST(ReadCellPictures, OnePictureObjectPerImageAndText) {
  Fixture f;
  // Four rich values: the PNG with "Logo" twice, with "Other" once, and the JPEG.
  f.replace("xl/richData/rdrichvalue.xml", "<rv s=\"1\">",
            "<rv s=\"0\"><v>0</v><v>5</v><v>Logo</v></rv><rv s=\"0\"><v>0</v><v>5</v><v>Other</v></rv><rv "
            "s=\"1\">");
  f.replace("xl/richData/rdrichvalue.xml", "count=\"2\"", "count=\"4\"");
  // Blocks 2 and 3 point to rich values 2 and 3, so block and value numbers stay equal.
  f.replace("xl/metadata.xml", "</futureMetadata>",
            block(kGuid, "2") + block(kGuid, "3") + "</futureMetadata>");
  // The text after the count singles out futureMetadata, because valueMetadata also says count="2"
  // at this point.
  f.replace("xl/metadata.xml", "count=\"2\"><bk><extLst>", "count=\"4\"><bk><extLst>");
  // The new records go in front of the old ones, making the order 2, 3, 0, 1. The entries below
  // therefore begin with Other and the JPEG, which shows that the list follows value records and
  // not rich values.
  f.replace("xl/metadata.xml", "<valueMetadata count=\"2\">",
            "<valueMetadata count=\"4\"><bk><rc t=\"1\" v=\"2\"/></bk><bk><rc t=\"1\" v=\"3\"/></bk>");
  Outcome out = read(f);
  ASSERT_TRUE(out.ok) << out.error;
  EXPECT_TRUE(out.notices.empty());
  ASSERT_EQ(out.entries,
            (std::vector<std::string>{"image/png|Other", "image/jpeg|", "image/png|Logo", "image/png|Logo"}));
  EXPECT_EQ(out.list[2], out.list[3]);  // same image, same text: one object
  EXPECT_NE(out.list[0], out.list[2]);  // same image, other text: two objects
}

// The rich value, structure and relationship elements of one picture, over a
// package that holds the images.
struct DirectRead {
  package::XmlElement structures = parse(
      "<rvStructures><s t=\"_localImage\"><k n=\"_rvRel:LocalImageIdentifier\" t=\"i\"/>"
      "<k n=\"Text\" t=\"s\"/></s></rvStructures>");
  package::XmlElement rels = parse("<richValueRels><rel r:id=\"rId1\"/><rel r:id=\"rId2\"/></richValueRels>");
  // Targets are full part names here, and the type is the short name without its URI.
  std::vector<package::Relationship> images = {{"rId1", "image", "xl/media/a.png", false},
                                               {"rId2", "image", "xl/media/big.png", false}};
  std::string archive;
  // Optional because the package can be opened only in the constructor body, once the archive has
  // been built.
  std::optional<package::Package> package;
  package::NoticeList notices;
  // Cache and budget last as long as the object, so successive read() calls act like the pictures
  // of one workbook.
  xlsx::CellPictureCache cache;
  // Bytes accepted so far, not bytes left; tests set it directly to come close to the limit.
  uint64_t budget = 0;

  // The argument replaces only the second image, so the first remains a valid picture to compare
  // with.
  explicit DirectRead(std::string big_image = png_bytes(4, 4)) {
    archive = xlsx_test::package_of({{"xl/media/a.png", png_bytes(10, 10)}, {"xl/media/big.png", big_image}});
    auto opened = package::open_package(archive);
    EXPECT_TRUE(opened);
    if (opened) package.emplace(std::move(opened).value());
  }

  // Static because the member initialisers above call it before the object is complete. On bad XML
  // it records a failure and returns an empty element.
  static package::XmlElement parse(const std::string& xml) {
    auto root = package::parse_xml(xml);
    EXPECT_TRUE(root) << xml;
    return root ? std::move(root).value() : package::XmlElement{};
  }

  // Builds a rich value whose two items match the structure's keys: image index first, then text.
  // The text is put into the XML as it is, so it must need no escaping.
  model::CellPicturePtr read(std::string_view image_index, std::string_view alt) {
    package::XmlElement rv =
        parse("<rv s=\"0\"><v>" + std::string(image_index) + "</v><v>" + std::string(alt) + "</v></rv>");
    return xlsx::read_cell_picture(*package, notices, rv, package::children_named(structures, "s"),
                                   package::children_named(rels, "rel"), images, cache, budget);
  }
};

// The same image and text cost nothing the second time, while a new text makes a new object with
// its own copy of the bytes to count. For this 33-byte PNG the budget goes 33, 33, 66.
TEST(ReadCellPicture, CacheCountsEachImageAndTextOnce) {
  DirectRead r;
  const uint64_t size = png_bytes(10, 10).size();
  auto first = r.read("0", "x");
  ASSERT_TRUE(first);
  EXPECT_EQ(r.budget, size);
  EXPECT_EQ(r.read("0", "x"), first);
  EXPECT_EQ(r.budget, size);
  auto other = r.read("0", "y");
  ASSERT_TRUE(other);
  EXPECT_NE(other, first);
  EXPECT_EQ(r.budget, 2 * size);
  EXPECT_TRUE(r.notices.texts().empty());
}

TEST(ReadCellPicture, WorkbookBudgetRefusesOnlyWhatDoesNotFit) {
  DirectRead r;
  const uint64_t size = png_bytes(10, 10).size();
  // Leaves one byte less than the picture needs.
  r.budget = xlsx::kMaxCellPictureTotalBytes - size + 1;
  EXPECT_FALSE(r.read("0", "x"));
  // A refused picture must not be charged, or later ones that fit would be turned away.
  EXPECT_EQ(r.budget, xlsx::kMaxCellPictureTotalBytes - size + 1);
  EXPECT_EQ(r.notices.texts(), (std::vector<std::string>{"cell pictures exceed the 128 MiB workbook limit; "
                                                         "remaining pictures kept their scalar fallbacks"}));
  // A smaller picture still fits, and one that reaches the limit exactly is accepted.
  const uint64_t small = png_bytes(4, 4).size();
  // Leaves exactly the picture's size, so the new total equals the limit and the check has to be
  // inclusive.
  r.budget = xlsx::kMaxCellPictureTotalBytes - small;
  EXPECT_TRUE(r.read("1", "x"));
  EXPECT_EQ(r.budget, xlsx::kMaxCellPictureTotalBytes);
  // A saturating sum never wraps round to a small total.
  r.budget = UINT64_MAX - 2;
  // Plain 64-bit addition would give 30 here, from 2^64 - 3 plus 33, and so pass the limit check.
  EXPECT_FALSE(r.read("0", "z"));
}

TEST(ReadCellPicture, OversizedImageIsLeftOutAlone) {
  // The padding alone equals the part limit and the header adds 24 bytes. The header is valid, so
  // size is the only reason for refusal.
  DirectRead r(png_bytes(4, 4, xlsx::kMaxCellPicturePartBytes));
  EXPECT_FALSE(r.read("1", ""));
  ASSERT_EQ(r.notices.texts().size(), 1u);
  EXPECT_EQ(r.notices.texts()[0].rfind("missing, damaged or oversized cell picture xl/media/big.png: ", 0),
            0u)
      << r.notices.texts()[0];
  // The failure stays with the one image; the same reader state still accepts the next.
  EXPECT_TRUE(r.read("0", ""));
}

// Unlike an oversized image, which costs one picture, an oversized rich-data part makes the read
// itself fail, because every picture depends on it.
TEST(ReadCellPictures, OversizedRichDataPartFailsTheWholeRead) {
  Fixture f;
  // The spaces go inside the root element, so the XML stays well formed and only its size is
  // wrong.
  f.replace("xl/richData/rdrichvalue.xml", "</rvData>",
            std::string(xlsx::kMaxCellPicturePartBytes, ' ') + "</rvData>");
  Outcome out = read(f);
  ASSERT_FALSE(out.ok);
  EXPECT_EQ(out.error.rfind("cell-picture data could not be read (the file is too large: ", 0), 0u)
      << out.error;
  EXPECT_NE(out.error.find("); scalar fallbacks were retained"), std::string::npos);
}

TEST(CollectCellPictureRecords, LimitAndCount) {
  package::XmlElement parent;
  parent.name = "valueMetadata";
  // A count that is not a number is treated as a mismatch: it brings a notice but does not stop
  // the collection.
  parent.attributes.push_back({"count", "x"});
  // Exactly the maximum number of records, which must still be accepted.
  parent.children.resize(xlsx::kMaxCellPictureRecords, package::XmlElement{"bk", {}, {}, {}});
  package::NoticeList notices;
  auto records = xlsx::collect_cell_picture_records(notices, parent, "bk");
  ASSERT_TRUE(records);
  EXPECT_EQ(records->size(), xlsx::kMaxCellPictureRecords);
  EXPECT_EQ(notices.texts(),
            (std::vector<std::string>{"cell-picture valueMetadata count does not match its records"}));
  // One record past the limit turns the result into an error; the list is not cut short to fit.
  parent.children.push_back(package::XmlElement{"bk", {}, {}, {}});
  auto too_many = xlsx::collect_cell_picture_records(notices, parent, "bk");
  ASSERT_FALSE(too_many);
  EXPECT_TRUE(too_many.error().is_too_large());
  EXPECT_EQ(too_many.error().text, "too many cell-picture metadata records");
}

}  // namespace cell_pictures_reader_test
