// Rich cell values the model does not hold (linked data types with web
// images) go back on save: their parts, relationships and content types,
// a metadata part whose numbers lead to the same rich values, and each
// cell's number while the cell is unchanged.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cell_picture_fixture.h"
#include "model/cell_store.h"
#include "model/sheet_cells.h"
#include "passthrough_fixture.h"
#include "saved_package.h"
#include "xlsx/formula_text.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/kept_rich_values.h"
#include "package/package.h"
#include "xlsx/passthrough.h"
#include "package/xml/xml_reader.h"

namespace kept_rich_values_test {

namespace fs = std::filesystem;

// Builds small packages in memory, imports and saves them, and compares the saved parts with what
// went in. linked_types_package assembles the input from metadata_xml, rich_parts and
// rich_content_types; import gives the model, and xlsx_test::save gives back the written parts and
// the notices. The checks follow a chain: a cell's vm attribute picks a record in the metadata
// part, and that record leads to a rich value. cell_numbers reads the first link and saved_numbers
// the second, so a failure shows which of the two broke. The last test runs the same chain over a
// corpus file and is skipped where that file cannot be read.
constexpr const char* kRichDataNs = "http://schemas.microsoft.com/office/spreadsheetml/2017/richdata";
constexpr const char* kRichRel2017 = "http://schemas.microsoft.com/office/2017/06/relationships/";
constexpr const char* kWebImageRel = "http://schemas.microsoft.com/office/2020/07/relationships/rdRichValueWebImage";
constexpr const char* kHyperlinkRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
constexpr const char* kBlockUri = "{3e2802c4-a4d2-4d8b-9148-e3be6c30e623}";

// i counts from 0 in the order of the rv elements of rdrichvalue.xml. The xlrd prefix is not
// declared here, so the block parses only inside a root that declares it, as the metadata roots
// below do.
std::string rich_block(int i) {
  return std::string("<bk><extLst><ext uri=\"") + kBlockUri + "\"><xlrd:rvb i=\"" + std::to_string(i) +
         "\"/></ext></extLst></bk>";
}

// Value-metadata number 1 names rich value 1 and number 2 rich value 0, as a
// producer numbers them when the second value was placed first.
std::string metadata_xml(const std::string& extra = "") {
  // vm and t count from 1, v from 0. So vm="1" takes the first valueMetadata block, whose v="0"
  // picks the first future block, rich_block(1): France. vm="2" goes through v="1" to
  // rich_block(0): Canada. The crossed order matters to the tests: a save that numbered the values
  // by their position would give {0, 1} where they expect {1, 0}. The extra text lands after
  // valueMetadata, just before the root closes.
  return std::string("<metadata xmlns=\"") + xlsx_test::kMainNs + "\" xmlns:xlrd=\"" + kRichDataNs +
         "\"><metadataTypes count=\"1\"><metadataType name=\"XLRICHVALUE\" minSupportedVersion=\"120000\"/>"
         "</metadataTypes><futureMetadata name=\"XLRICHVALUE\" count=\"2\">" +
         rich_block(1) + rich_block(0) +
         "</futureMetadata><valueMetadata count=\"2\"><bk><rc t=\"1\" v=\"0\"/></bk><bk><rc t=\"1\" v=\"1\"/></bk>"
         "</valueMetadata>" +
         extra + "</metadata>";
}

// These strings are both the input and the expected output: the save test compares the written
// parts with them whole, so even a reordered attribute would fail it. The second v of each rv is
// its web image, counted from 0: Canada has image 0, the address with rId1, and France image 1,
// with rId2.
const std::map<std::string, std::string>& rich_parts() {
  static const std::map<std::string, std::string> parts = {
      {"xl/richData/rdrichvalue.xml",
       std::string("<rvData xmlns=\"") + kRichDataNs +
           "\" count=\"2\"><rv s=\"0\"><v>Canada</v><v>0</v></rv><rv s=\"0\"><v>France</v><v>1</v></rv></rvData>"},
      {"xl/richData/rdrichvaluestructure.xml",
       std::string("<rvStructures xmlns=\"") + kRichDataNs +
           "\" count=\"1\"><s t=\"_linkedentity2\"><k n=\"_DisplayString\" t=\"s\"/>"
           "<k n=\"WebImageIdentifier\" t=\"i\"/></s></rvStructures>"},
      {"xl/richData/rdRichValueWebImage.xml",
       "<webImagesSrd xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2020/richdatawebimage\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><webImageSrd>"
       "<address r:id=\"rId1\"/></webImageSrd><webImageSrd><address r:id=\"rId2\"/></webImageSrd></webImagesSrd>"},
  };
  return parts;
}

// Needs an entry for each name in rich_parts: linked_types_package looks the type up with at(),
// which throws for a name that is missing here.
const std::map<std::string, std::string>& rich_content_types() {
  static const std::map<std::string, std::string> types = {
      {"xl/richData/rdrichvalue.xml", "application/vnd.ms-excel.rdrichvalue+xml"},
      {"xl/richData/rdrichvaluestructure.xml", "application/vnd.ms-excel.rdrichvaluestructure+xml"},
      {"xl/richData/rdRichValueWebImage.xml", "application/vnd.ms-excel.rdrichvaluewebimage+xml"},
  };
  return types;
}

// A1 holds rich value 1 as a constant, B1 rich value 0 through a formula, C1
// a plain number; A101, in the next band of rows, rich value 0.
xlsx_test::TypedPackage linked_types_package(const std::string& metadata = metadata_xml()) {
  xlsx_test::TypedPackage pkg;
  // The standard relationship types are given by their last segment and the Microsoft ones as full
  // URIs. The targets are relative to the xl folder.
  pkg.sheets("<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>",
             {{"rId1", "worksheet", "worksheets/sheet1.xml"},
              {"rId2", "sheetMetadata", "metadata.xml"},
              {"rId3", std::string(kRichRel2017) + "rdRichValue", "richData/rdrichvalue.xml"},
              {"rId4", std::string(kRichRel2017) + "rdRichValueStructure", "richData/rdrichvaluestructure.xml"},
              {"rId5", kWebImageRel, "richData/rdRichValueWebImage.xml"}});
  // The metadata text comes from the caller, so a test can swap in a part that is not kept while
  // the cells still carry their vm numbers.
  pkg.set("xl/metadata.xml", metadata,
          "application/vnd.openxmlformats-officedocument.spreadsheetml.sheetMetadata+xml");
  for (const auto& [name, text] : rich_parts()) pkg.set(name, text, rich_content_types().at(name));
  // The ids have to match the r:id of the two address elements in rdRichValueWebImage.xml, which
  // is how image 0 comes to be the Canada picture and image 1 the France one.
  pkg.set("xl/richData/_rels/rdRichValueWebImage.xml.rels",
          xlsx_test::rels_of({{"rId1", kHyperlinkRel, "https://example.com/canada.png", true},
                              {"rId2", kHyperlinkRel, "https://example.com/france.png", true}}));
  // Row 101 has index 100, and 100 / 64 = 1, so A101 lies in the second band while row 1 lies in
  // the first. The edit cases rely on this to show that an edit in one band leaves the other
  // alone. C1 is 7, so B1's formula would give 14 as a plain result.
  pkg.set("xl/worksheets/sheet1.xml",
          std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs +
              "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"e\" vm=\"1\"><v>#VALUE!</v></c>"
              "<c r=\"B1\" t=\"e\" vm=\"2\"><f>C1*2</f><v>#VALUE!</v></c><c r=\"C1\"><v>7</v></c></row>"
              "<row r=\"101\"><c r=\"A101\" t=\"e\" vm=\"2\"><v>#VALUE!</v></c></row></sheetData></worksheet>",
          xlsx_test::kWorksheetType);
  return pkg;
}

// A failed import is recorded with its error text but does not stop the test; the caller then gets
// an empty workbook. Only the workbook is moved out, and the rest of the import result is dropped.
model::Workbook import(const std::string& bytes) {
  auto result = xlsx::import_xlsx(bytes);
  EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().text);
  return result.ok() ? std::move(result->workbook) : model::Workbook{};
}

// Each relationship of the part's relationships part as "type target".
std::multiset<std::string> relationships_of(const xlsx_test::SavedParts& saved, const std::string& rels_part) {
  // A multiset keeps a relationship that was written twice visible as two entries. The ids are
  // left out of the text, so a save may number them anew without failing a comparison.
  std::multiset<std::string> out;
  const std::string* text = saved.find(rels_part);
  // A part that is absent gives the same empty set as one without relationships, so callers
  // compare with a set or an entry that they know is there.
  if (!text) return out;
  auto root = xlsx::parse_xml(*text);
  EXPECT_TRUE(root.ok());
  if (!root.ok()) return out;
  for (const xlsx::XmlElement& r : root->children)
    out.insert(std::string(xlsx::attr(r, "Type").value_or("")) + " " +
               std::string(xlsx::attr(r, "Target").value_or("")));
  return out;
}

// The value-metadata number of each cell of the part's "c" elements that has one.
std::map<std::string, std::string> cell_numbers(const std::string& sheet_xml) {
  // Cells without a vm attribute are not entered. Comparing the whole map therefore also shows
  // that no other cell, such as C1, was given a number.
  std::map<std::string, std::string> out;
  auto root = xlsx::parse_xml(sheet_xml);
  EXPECT_TRUE(root.ok());
  if (!root.ok()) return out;
  const xlsx::XmlElement* data = xlsx::child(*root, "sheetData");
  // A sheet without sheetData has no cells, so the empty map is the right answer and not a
  // failure.
  if (!data) return out;
  for (const xlsx::XmlElement& row : data->children) {
    for (const xlsx::XmlElement& c : row.children) {
      if (auto vm = xlsx::attr(c, "vm")) out[std::string(xlsx::attr(c, "r").value_or(""))] = std::string(*vm);
    }
  }
  return out;
}

// Compares the whole notice; a notice that merely contains the text does not count.
bool has_notice(const std::vector<std::string>& notices, std::string_view text) {
  for (const std::string& n : notices)
    if (n == text) return true;
  return false;
}

// The rich value each value-metadata number of the saved metadata part names.
std::vector<uint32_t> saved_numbers(const xlsx_test::SavedParts& saved) {
  // Element n - 1 of the result belongs to number n. Metadata that rich_values_of_metadata refuses
  // comes back as an empty list, which no expectation of {1, 0} can match.
  auto root = xlsx::parse_xml(saved.text("xl/metadata.xml"));
  EXPECT_TRUE(root.ok());
  if (!root.ok()) return {};
  return xlsx::rich_values_of_metadata(*root).value_or(std::vector<uint32_t>{});
}

// Looks first at the package around the cells (parts, content types, relationships) and then at
// the numbers, since kept parts are of no use to a cell whose number leads elsewhere.
TEST(KeptRichValues, SaveWritesThePartsRelationshipsAndNumbersBack) {
  const model::Workbook wb = import(linked_types_package().zip());
  const xlsx_test::SavedParts saved = xlsx_test::save(wb);
  EXPECT_FALSE(has_notice(saved.notices, xlsx::kRichValuesLeftOutNotice));

  for (const auto& [name, text] : rich_parts()) EXPECT_EQ(saved.text(name), text) << name;
  const std::string types = saved.text("[Content_Types].xml");
  // Searches for the complete Override element, so the part name and its type have to stand
  // together in one entry.
  for (const auto& [name, type] : rich_content_types())
    EXPECT_NE(types.find("<Override PartName=\"/" + name + "\" ContentType=\"" + type + "\"/>"),
              std::string::npos)
        << name;

  // count must be exactly 1, which catches a relationship that is missing as well as one written
  // twice. The kept parts are expected with targets rooted at the package, "/xl/richData/...",
  // though the input had them relative to xl; the metadata part's target is still relative.
  const std::multiset<std::string> workbook_rels = relationships_of(saved, "xl/_rels/workbook.xml.rels");
  for (const std::string& want :
       {std::string(kRichRel2017) + "rdRichValue /xl/richData/rdrichvalue.xml",
        std::string(kRichRel2017) + "rdRichValueStructure /xl/richData/rdrichvaluestructure.xml",
        std::string(kWebImageRel) + " /xl/richData/rdRichValueWebImage.xml",
        std::string("http://schemas.openxmlformats.org/officeDocument/2006/relationships/sheetMetadata "
                    "metadata.xml")})
    EXPECT_EQ(workbook_rels.count(want), 1u) << want;
  EXPECT_EQ(relationships_of(saved, "xl/richData/_rels/rdRichValueWebImage.xml.rels"),
            (std::multiset<std::string>{std::string(kHyperlinkRel) + " https://example.com/canada.png",
                                        std::string(kHyperlinkRel) + " https://example.com/france.png"}));

  // Read together with the next check: A1 has number 1, and entry 0 of the list is rich value 1;
  // B1 and A101 have number 2, and entry 1 is rich value 0. Either list alone could look right
  // while the cells led to the wrong values.
  EXPECT_EQ(saved_numbers(saved), (std::vector<uint32_t>{1, 0}));
  EXPECT_EQ(cell_numbers(saved.text("xl/worksheets/sheet1.xml")),
            (std::map<std::string, std::string>{{"A1", "1"}, {"B1", "2"}, {"A101", "2"}}));

  // The saved file keeps them through a second round.
  const xlsx_test::SavedParts again = xlsx_test::save(import(saved.bytes));
  EXPECT_FALSE(has_notice(again.notices, xlsx::kRichValuesLeftOutNotice));
  for (const auto& [name, text] : rich_parts()) EXPECT_EQ(again.text(name), text) << name;
  EXPECT_EQ(saved_numbers(again), (std::vector<uint32_t>{1, 0}));
  EXPECT_EQ(cell_numbers(again.text("xl/worksheets/sheet1.xml")),
            (std::map<std::string, std::string>{{"A1", "1"}, {"B1", "2"}, {"A101", "2"}}));
}

// An edit anywhere in a cell's band of 64 rows takes its number away: the
// model sees every such cell as the same #VALUE!, so only rows that hold what
// they held show that no cell was moved onto another's place.
TEST(KeptRichValues, AnEditedCellLosesItsNumberAndUnchangedRowsKeepTheirs) {
  // Imported once and copied for each case, so the cases share one starting point.
  const model::Workbook read = import(linked_types_package().zip());
  // The same value the three cells were read with. Writing it back lets a case change the formula,
  // style or place of a cell without changing what it shows.
  const core::Value value_error = core::Value::error(core::CellError::Value);
  // Dereferences the parse result without a check, so the texts given to it must be valid
  // formulas.
  auto formula = [](const char* text) { return model::make_formula(*xlsx::cell_formula_from_ooxml(text)); };
  using Numbers = std::map<std::string, std::string>;
  // edit gets the sheet of a fresh copy, with rows and columns counted from 0. numbers is the
  // complete map expected after the save, so a cell left out of it must have lost its number.
  // Changing only the style, as in the restyled case, is expected to cost no number.
  struct Case {
    const char* what;
    std::function<void(model::Sheet&)> edit;
    Numbers numbers;
  } cases[] = {
      {"no edit", [](model::Sheet&) {}, {{"A1", "1"}, {"B1", "2"}, {"A101", "2"}}},
      {"A1 overwritten with a number",
       [](model::Sheet& s) { model::cell_store_set(s.cells, 0, 0, model::Cell{core::Value::number(3), nullptr, 0}); },
       {{"A101", "2"}}},
      {"A1 overwritten with a formula",
       [&](model::Sheet& s) { model::cell_store_set(s.cells, 0, 0, model::Cell{value_error, formula("C1"), 0}); },
       {{"A101", "2"}}},
      {"A1 cleared", [](model::Sheet& s) { model::cell_store_set(s.cells, 0, 0, model::Cell{}); }, {{"A101", "2"}}},
      {"A1 moved down a row",
       [&](model::Sheet& s) {
         // Clears row 1 and then puts the same error value into row 2. By its value alone the
         // moved cell looks like the one that was read, so a check that compared only values could
         // hand A1's number to the wrong place.
         model::cell_store_set(s.cells, 0, 0, model::Cell{});
         model::cell_store_set(s.cells, 1, 0, model::Cell{value_error, nullptr, 0});
       },
       {{"A101", "2"}}},
      {"C1 beside them overwritten",
       [](model::Sheet& s) { model::cell_store_set(s.cells, 0, 2, model::Cell{core::Value::number(8), nullptr, 0}); },
       {{"A101", "2"}}},
      {"A1 restyled only",
       [&](model::Sheet& s) { model::cell_store_set(s.cells, 0, 0, model::Cell{value_error, nullptr, 1}); },
       {{"A1", "1"}, {"B1", "2"}, {"A101", "2"}}},
      {"B1 given another formula",
       [&](model::Sheet& s) { model::cell_store_set(s.cells, 0, 1, model::Cell{value_error, formula("C1*3"), 0}); },
       {{"A101", "2"}}},
      {"B1's formula now gives a plain value",
       [](model::Sheet& s) {
         // Passing on the cell's own formula makes this look like a recalculation and not an edit.
         // The band counts as unchanged, so A1 keeps its number, and only B1 loses its own, as it
         // now holds 14 and no longer the error.
         const model::CellView b1 = model::find_cell(s.cells, 0, 1);
         model::cell_store_set(s.cells, 0, 1, model::Cell{core::Value::number(14), b1.formula_ptr(), 0});
       },
       {{"A1", "1"}, {"A101", "2"}}},
      {"A101 overwritten with text",
       [](model::Sheet& s) { model::cell_store_set(s.cells, 100, 0, model::Cell{core::Value::text("x"), nullptr, 0}); },
       {{"A1", "1"}, {"B1", "2"}}},
  };
  for (const Case& c : cases) {
    // Each case edits its own copy, so no edit reaches a later case and the order of the table
    // does not matter.
    model::Workbook wb = read;
    c.edit(model::make_sheet_mut(wb.sheets[0]));
    const xlsx_test::SavedParts saved = xlsx_test::save(wb);
    EXPECT_EQ(cell_numbers(saved.text("xl/worksheets/sheet1.xml")), c.numbers) << c.what;
    // The metadata part stays whole even when no cell uses one of its numbers. With A1 overwritten
    // nothing names number 1, yet it has to remain, or A101's number 2 would lead to another
    // value.
    EXPECT_EQ(saved_numbers(saved), (std::vector<uint32_t>{1, 0})) << c.what;
  }
}

// A picture in a cell is itself saved as a rich value, under the same part name and the same
// numbering as the kept ones. The save writes one set, and the picture's wins.
TEST(KeptRichValues, APictureInACellSavesTheKeptValuesAsPlainValues) {
  model::Workbook wb = import(linked_types_package().zip());
  auto picture = std::make_shared<model::CellPicture>();
  const std::string png = xlsx_test::png_bytes(4, 4);
  picture->data.assign(png.begin(), png.end());
  picture->mime = "image/png";
  // Row 4 and column 3 counted from 0 are cell D5. It lies in the first band, but A101 in the
  // second loses its number too: here the kept values go as a whole and not band by band.
  model::set_cell_picture(model::make_sheet_mut(wb.sheets[0]), 4, 3, picture);
  const xlsx_test::SavedParts saved = xlsx_test::save(wb);
  EXPECT_TRUE(has_notice(saved.notices, xlsx::kRichValuesLeftOutNotice));
  // The picture's own rich values take the numbers; the kept ones are gone.
  EXPECT_EQ(cell_numbers(saved.text("xl/worksheets/sheet1.xml")), (std::map<std::string, std::string>{{"D5", "1"}}));
  // This part belongs only to the kept values, so it must be absent. rdrichvalue.xml is written
  // for the picture as well, so that part is searched for the old content instead.
  EXPECT_EQ(saved.find("xl/richData/rdRichValueWebImage.xml"), nullptr);
  EXPECT_EQ(saved.text("xl/richData/rdrichvalue.xml").find("Canada"), std::string::npos);
  // A relationship left behind would lead to a part that is no longer in the package.
  for (const std::string& rel : relationships_of(saved, "xl/_rels/workbook.xml.rels"))
    EXPECT_EQ(rel.find("rdRichValueWebImage"), std::string::npos) << rel;
}

TEST(KeptRichValues, MetadataThatAWrittenPartWouldLoseIsNotKept) {
  // Goes in through the extra argument, beside rich values that would be kept without it.
  const std::string mdx =
      "<metadataStrings count=\"1\"><s v=\"x\"/></metadataStrings>";
  // Each case is checked twice: what rich_values_of_metadata makes of the XML, and, where it
  // refuses, what a whole import and save does with it.
  struct Case {
    const char* what;
    std::string metadata;
    // nullopt means the metadata is not kept, which is not the same as an empty list. Two refusals
    // turn on the counting: t="2" names the second type, XLMDX, and v="1" points past the single
    // block, whose index is 0. Dynamic arrays are no obstacle: there XLRICHVALUE is the second
    // type, so t="2" v="0" finds its first block, rich_block(4), and the answer is {4}.
    std::optional<std::vector<uint32_t>> numbers;
  } cases[] = {
      {"rich values only", metadata_xml(), std::vector<uint32_t>{1, 0}},
      {"cube metadata beside them", metadata_xml(mdx), std::nullopt},
      {"an extension list", metadata_xml("<extLst/>"), std::nullopt},
      {"a record of another type",
       std::string("<metadata xmlns=\"") + xlsx_test::kMainNs + "\" xmlns:xlrd=\"" + kRichDataNs +
           "\"><metadataTypes><metadataType name=\"XLRICHVALUE\"/><metadataType name=\"XLMDX\"/></metadataTypes>"
           "<futureMetadata name=\"XLRICHVALUE\">" +
           rich_block(0) + "</futureMetadata><valueMetadata><bk><rc t=\"2\" v=\"0\"/></bk></valueMetadata></metadata>",
       std::nullopt},
      {"a record past the blocks",
       std::string("<metadata xmlns=\"") + xlsx_test::kMainNs + "\" xmlns:xlrd=\"" + kRichDataNs +
           "\"><metadataTypes><metadataType name=\"XLRICHVALUE\"/></metadataTypes>"
           "<futureMetadata name=\"XLRICHVALUE\">" +
           rich_block(0) + "</futureMetadata><valueMetadata><bk><rc t=\"1\" v=\"1\"/></bk></valueMetadata></metadata>",
       std::nullopt},
      {"dynamic arrays beside them",
       std::string("<metadata xmlns=\"") + xlsx_test::kMainNs + "\" xmlns:xlrd=\"" + kRichDataNs +
           "\"><metadataTypes><metadataType name=\"XLDAPR\"/><metadataType name=\"XLRICHVALUE\"/></metadataTypes>"
           "<futureMetadata name=\"XLDAPR\"><bk/></futureMetadata><futureMetadata name=\"XLRICHVALUE\">" +
           rich_block(4) +
           "</futureMetadata><cellMetadata><bk><rc t=\"1\" v=\"0\"/></bk></cellMetadata>"
           "<valueMetadata><bk><rc t=\"2\" v=\"0\"/></bk></valueMetadata></metadata>",
       std::vector<uint32_t>{4}},
  };
  for (const Case& c : cases) {
    auto root = xlsx::parse_xml(c.metadata);
    ASSERT_TRUE(root.ok()) << c.what;
    EXPECT_EQ(xlsx::rich_values_of_metadata(*root), c.numbers) << c.what;

    // Not kept: the save says the values went as plain values, and writes
    // no number that would lead nowhere.
    if (c.numbers) continue;
    // The package still has its rich parts and its cells their vm numbers; only the metadata
    // differs from the default. Their absence from the save is therefore due to the metadata
    // alone.
    const xlsx_test::SavedParts saved = xlsx_test::save(import(linked_types_package(c.metadata).zip()));
    EXPECT_TRUE(has_notice(saved.notices, xlsx::kRichValuesLeftOutNotice)) << c.what;
    EXPECT_TRUE(cell_numbers(saved.text("xl/worksheets/sheet1.xml")).empty()) << c.what;
    EXPECT_EQ(saved.find("xl/richData/rdrichvalue.xml"), nullptr) << c.what;
  }
}

// ---- A real file: a country and a stock as linked data types, their fields,
// and a spilled array beside them. ----

std::string read_corpus(const std::string& relative) {
  // The folder comes from a macro set when the tests are built. A file that cannot be opened gives
  // an empty string, which the caller takes as the sign to skip.
  const fs::path path = fs::path(VARNELL_CORPUS_DIR) / relative;
  // Binary mode matters because the file is a zip archive: line-end translation on Windows would
  // corrupt it.
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(KeptRichValues, CorpusLinkedDataTypesSurviveASave) {
  const std::string source = read_corpus("sheetjs/stress/metadata_2019.xlsx");
  if (source.empty()) GTEST_SKIP() << "no corpus at " << VARNELL_CORPUS_DIR;
  const xlsx_test::SavedParts original = xlsx_test::unpack(source);
  const xlsx_test::SavedParts saved = xlsx_test::save(import(source));
  EXPECT_FALSE(has_notice(saved.notices, xlsx::kRichValuesLeftOutNotice));

  // Every rich-value part comes back byte for byte under its own name, with
  // its relationships.
  size_t rich_parts_seen = 0;
  // names and texts run in parallel, so index i gives the name and the content of the same part.
  for (size_t i = 0; i < original.names.size(); ++i) {
    const std::string& name = original.names[i];
    if (name.rfind("xl/richData/", 0) != 0) continue;
    ++rich_parts_seen;
    // Relationship parts are compared as sets of type and target, since their ids and order may
    // change in a save; the other parts have to match exactly.
    if (name.find("/_rels/") != std::string::npos) {
      EXPECT_EQ(relationships_of(saved, name), relationships_of(original, name)) << name;
    } else {
      EXPECT_EQ(saved.text(name), original.texts[i]) << name;
    }
  }
  // Guards the loop above, which would pass without comparing anything if the name prefix matched
  // no part. The count includes the relationship parts.
  EXPECT_EQ(rich_parts_seen, 9u);

  // The workbook's relationship types, by type (the ids and the calculation chain aside).
  auto types_of = [](const std::multiset<std::string>& rels) {
    std::multiset<std::string> out;
    for (const std::string& r : rels) {
      // relationships_of joins type and target with a space, and a type URI has none, so the first
      // space ends the type.
      const std::string type = r.substr(0, r.find(' '));
      if (type.find("calcChain") == std::string::npos) out.insert(type);
    }
    return out;
  };
  EXPECT_EQ(types_of(relationships_of(saved, "xl/_rels/workbook.xml.rels")),
            types_of(relationships_of(original, "xl/_rels/workbook.xml.rels")));

  // Each cell's number leads to the rich value it led to in the file read
  // (B4 lies in B3's spill, which the save leaves to the formula).
  auto rich_value_of_cells = [](const xlsx_test::SavedParts& parts) {
    auto root = xlsx::parse_xml(parts.text("xl/metadata.xml"));
    std::map<std::string, uint32_t> out;
    if (!root.ok()) return out;
    const std::vector<uint32_t> numbers = xlsx::rich_values_of_metadata(*root).value_or(std::vector<uint32_t>{});
    for (const auto& [cell, vm] : cell_numbers(parts.text("xl/worksheets/sheet1.xml"))) {
      const size_t n = std::stoul(vm);
      // Number n is entry n - 1. A number of 0 or past the end becomes UINT32_MAX, so a number
      // that leads nowhere shows up as a mismatch and is never used as an index.
      out[cell] = n >= 1 && n <= numbers.size() ? numbers[n - 1] : UINT32_MAX;
    }
    return out;
  };
  std::map<std::string, uint32_t> want = rich_value_of_cells(original);
  // Makes sure that the source really has numbered cells, as two empty maps would compare equal at
  // the end.
  ASSERT_EQ(want.size(), 8u);
  want.erase("B4");
  // Compares the rich values reached and not the numbers themselves, so the save is free to number
  // its records differently.
  EXPECT_EQ(rich_value_of_cells(saved), want);
}

}  // namespace kept_rich_values_test
