// Core document properties the model does not hold (the file's dates, last
// author, revision, language) survive an open and save as they were read.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "package/package.h"
#include "package/xml/xml_reader.h"
#include "passthrough_fixture.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/write_xlsx.h"

namespace core_properties_round_trip_test {

using testing::HasSubstr;
using xlsx_test::rels_of;
using xlsx_test::TypedPackage;

// Content type passed to TypedPackage::set with the core part. Tests that later swap the part's
// bytes write to parts directly and do not pass a type again.
constexpr const char* kCoreType = "application/vnd.openxmlformats-package.core-properties+xml";

// Splices body unescaped between the root tags, so callers must pass well-formed XML with its text
// already escaped and use only the cp, dc, dcterms and xsi prefixes declared here. An empty body
// gives a valid part without properties, which tests use as a shell before putting saved bytes in
// its place.
TypedPackage source_with_core(const std::string& body) {
  TypedPackage pkg;
  // Assigns the whole root relationship part: rId1 leads to the workbook and rId2 to the core part
  // set below. The workbook part itself is not set here and has to come from TypedPackage.
  pkg.parts["_rels/.rels"] =
      rels_of({{"rId1", "officeDocument", "xl/workbook.xml"},
               {"rId2", package::kCorePropertiesRelationship.data(), "docProps/core.xml"}});
  pkg.set("docProps/core.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<cp:coreProperties "
          "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
          "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">" +
              body + "</cp:coreProperties>",
          kCoreType);
  return pkg;
}

// Runs one full round trip (import, write, reopen) and returns the raw bytes of the written core
// part. The checks are EXPECT because a fatal ASSERT cannot be used in a function that returns a
// value. A failed import or save is recorded and gives an empty string, so the caller's own
// substring checks fail as well.
std::string saved_core(const std::string& zip) {
  auto read = xlsx::import_xlsx(zip);
  EXPECT_TRUE(read.ok());
  if (!read.ok()) return {};
  auto saved = xlsx::write_xlsx_package(read->workbook, xlsx::PackageKind::Xlsx);
  EXPECT_TRUE(saved.ok());
  if (!saved.ok()) return {};
  auto package = package::open_package(saved->bytes);
  EXPECT_TRUE(package.ok());
  auto bytes = package::read_part_bytes(*package, "docProps/core.xml", package::kMaxPartBytes);
  // The result wraps an optional: ok() tells that the read worked, has_value() that the package
  // holds the part. Both must hold before the double dereference below.
  EXPECT_TRUE(bytes.ok() && bytes->has_value());
  return bytes.ok() && bytes->has_value() ? **bytes : std::string();
}

// Mixes the creator, which the import puts into the model as the author, with properties that are
// only kept, and checks that both kinds end up in the one written part. The ampersand in the last
// author shows that kept text is escaped exactly once on the way out.
TEST(CorePropertiesRoundTrip, DatesRevisionAndLanguageAreWrittenBack) {
  const std::string zip =
      source_with_core(
          "<dc:creator>Ann</dc:creator><cp:lastModifiedBy>Bob &amp; Co</cp:lastModifiedBy>"
          "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2021-03-04T05:06:07Z</dcterms:created>"
          "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">2022-08-09T10:11:12Z</dcterms:modified>"
          "<cp:revision>7</cp:revision><dc:language>de-DE</dc:language>")
          .zip();
  const std::string core = saved_core(zip);
  EXPECT_THAT(core, HasSubstr("<dc:creator>Ann</dc:creator>"));
  EXPECT_THAT(core, HasSubstr("<cp:lastModifiedBy>Bob &amp; Co</cp:lastModifiedBy>"));
  EXPECT_THAT(
      core, HasSubstr("<dcterms:created xsi:type=\"dcterms:W3CDTF\">2021-03-04T05:06:07Z</dcterms:created>"));
  EXPECT_THAT(
      core,
      HasSubstr("<dcterms:modified xsi:type=\"dcterms:W3CDTF\">2022-08-09T10:11:12Z</dcterms:modified>"));
  EXPECT_THAT(core, HasSubstr("<cp:revision>7</cp:revision>"));
  EXPECT_THAT(core, HasSubstr("<dc:language>de-DE</dc:language>"));
  // The part is well-formed, and a second round trip gives the same bytes.
  EXPECT_TRUE(package::parse_xml(core).ok());
  // The empty body is only a shell. The next line replaces the whole core part with the saved
  // bytes, so the second import reads exactly what the first save wrote.
  TypedPackage again = source_with_core("");
  again.parts["docProps/core.xml"] = core;
  EXPECT_EQ(saved_core(again.zip()), core);
}

// The source has no title or creator here, so the kept date must be written even when the file
// gives the model no core property of its own.
TEST(CorePropertiesRoundTrip, OnlyDatesStillMakeTheirWayBack) {
  const std::string core = saved_core(
      source_with_core("<dcterms:created xsi:type=\"dcterms:W3CDTF\">2020-01-01T00:00:00Z</dcterms:created>")
          .zip());
  EXPECT_THAT(
      core, HasSubstr("<dcterms:created xsi:type=\"dcterms:W3CDTF\">2020-01-01T00:00:00Z</dcterms:created>"));
}

// Counterpart of the round trips: a workbook that was never read from a file has nothing kept. The
// core part must still be written, but without a creation date or revision.
TEST(CorePropertiesRoundTrip, ANewWorkbookWritesNoDates) {
  auto saved = xlsx::write_xlsx_package(model::new_workbook_model(), xlsx::PackageKind::Xlsx);
  // ASSERT rather than EXPECT, since the following lines dereference the result and the test has
  // to stop if there is none.
  ASSERT_TRUE(saved.ok());
  auto package = package::open_package(saved->bytes);
  ASSERT_TRUE(package.ok());
  auto bytes = package::read_part_bytes(*package, "docProps/core.xml", package::kMaxPartBytes);
  ASSERT_TRUE(bytes.ok() && bytes->has_value());
  // Searches for the bare element name, so the element is found whatever attributes or value it
  // might carry.
  EXPECT_EQ((**bytes).find("dcterms:created"), std::string::npos);
  EXPECT_EQ((**bytes).find("cp:revision"), std::string::npos);
}

// Text with markup characters stays well-formed and unchanged over repeated
// saves, both in the properties the model holds and in the kept ones.
TEST(CorePropertiesRoundTrip, MarkupCharactersSurviveRepeatedSaves) {
  // The category is the hardest case. Its source text decodes to "]]> &amp;", where the last five
  // characters are literal text. Writing it must escape the ampersand again, giving "&amp;amp;",
  // and must escape the ">" because "]]>" may not stand in XML text.
  std::string core = saved_core(
      source_with_core(
          "<dc:title>a &lt;b&gt; &amp; \"c\" 'd'</dc:title><dc:creator>O'Neil &amp; &lt;Co&gt;</dc:creator>"
          "<cp:lastModifiedBy>&lt;x&gt; &amp; \"y\"</cp:lastModifiedBy>"
          "<cp:category>]]&gt; &amp;amp;</cp:category>")
          .zip());
  // The core text already comes from one save, so each pass compares a further save with the one
  // before it. Escaping that adds or loses a level, such as "&amp;" turning into "&amp;amp;",
  // would show up as a difference in the first pass.
  for (int save = 0; save < 3; ++save) {
    ASSERT_TRUE(package::parse_xml(core).ok()) << core;
    TypedPackage again = source_with_core("");
    again.parts["docProps/core.xml"] = core;
    auto read = xlsx::import_xlsx(again.zip());
    ASSERT_TRUE(read.ok());
    // The model holds decoded text; the entities exist only in the file.
    EXPECT_EQ(read->workbook.props.title, "a <b> & \"c\" 'd'");
    EXPECT_EQ(read->workbook.props.author, "O'Neil & <Co>");
    // saved_core imports the same package afresh, so the workbook read above serves only the two
    // property checks.
    const std::string next = saved_core(again.zip());
    EXPECT_EQ(next, core);
    core = next;
  }
  // Quotes need no escaping in element text, so they are expected to come back as plain
  // characters.
  EXPECT_THAT(core, HasSubstr("<cp:lastModifiedBy>&lt;x&gt; &amp; \"y\"</cp:lastModifiedBy>"));
  EXPECT_THAT(core, HasSubstr("<cp:category>]]&gt; &amp;amp;</cp:category>"));
}

// The producer's application properties the model does not hold survive an
// open and save; the application is this program, the company the model's,
// and the lists of sheets and names, which a rename would make wrong, are
// not copied.
TEST(AppPropertiesRoundTrip, TheProducersVersionAndSettingsAreWrittenBack) {
  // Uses its own package instead of source_with_core, because the properties sit in
  // docProps/app.xml behind another relationship.
  TypedPackage pkg;
  pkg.parts["_rels/.rels"] = rels_of(
      {{"rId1", "officeDocument", "xl/workbook.xml"},
       {"rId3", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties",
        "docProps/app.xml"}});
  pkg.set(
      "docProps/app.xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Properties "
      "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
      "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
      "<Application>Other &amp; Co</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>"
      "<HeadingPairs><vt:vector size=\"2\" baseType=\"variant\"><vt:variant><vt:lpstr>Worksheets</vt:lpstr>"
      "</vt:variant><vt:variant><vt:i4>1</vt:i4></vt:variant></vt:vector></HeadingPairs>"
      "<TitlesOfParts><vt:vector size=\"1\" baseType=\"lpstr\"><vt:lpstr>Data</vt:lpstr></vt:vector>"
      "</TitlesOfParts><Company>Acme</Company><LinksUpToDate>false</LinksUpToDate>"
      "<HyperlinkBase>http://a/?b&amp;c</HyperlinkBase><AppVersion>12.0000</AppVersion></Properties>",
      "application/vnd.openxmlformats-officedocument.extended-properties+xml");
  auto read = xlsx::import_xlsx(pkg.zip());
  ASSERT_TRUE(read.ok());
  // The company is read into the model, so the one written below comes from there and not from the
  // kept elements.
  EXPECT_EQ(read->workbook.props.company, "Acme");
  auto saved = xlsx::write_xlsx_package(read->workbook, xlsx::PackageKind::Xlsx);
  ASSERT_TRUE(saved.ok());
  auto package = package::open_package(saved->bytes);
  ASSERT_TRUE(package.ok());
  auto bytes = package::read_part_bytes(*package, "docProps/app.xml", package::kMaxPartBytes);
  ASSERT_TRUE(bytes.ok() && bytes->has_value());
  const std::string& app = **bytes;
  // One long substring pins the order as well as the values: application, company and version come
  // first, then the kept settings in their source order, and nothing between the last of them and
  // the closing tag. AppVersion stands last in the source but third in the output.
  EXPECT_THAT(app,
              HasSubstr("<Application>Varnell</Application><Company>Acme</Company><AppVersion>12.0000"
                        "</AppVersion><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>"
                        "<LinksUpToDate>false</LinksUpToDate><HyperlinkBase>http://a/?b&amp;c</HyperlinkBase>"
                        "</Properties>"));
  // The bare name matches opening and closing tags alike, so no remnant of the list can stay
  // behind.
  EXPECT_THAT(app, testing::Not(HasSubstr("HeadingPairs")));
  EXPECT_THAT(app, testing::Not(HasSubstr("TitlesOfParts")));
  EXPECT_TRUE(package::parse_xml(app).ok());
}

}  // namespace core_properties_round_trip_test
