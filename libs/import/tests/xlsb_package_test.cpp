/*
 * Checks the package layer of a binary workbook: its XML metadata, relationships, content types
 * and raw parts. Helpers flatten a reader's result, or the error's text, into one string, so that
 * a single table can hold both accepted and refused inputs. metadata() hands XML straight to the
 * reader, while relationships() first zips it into a package in memory through package_of() and
 * reads it back from there. The content-type cases run on elements returned by the metadata
 * reader, so they rely on its parsing as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "import/xlsb/xlsb_package.h"
#include "package/zip/zip_writer.h"

namespace imports {
namespace {

constexpr const char* kTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr const char* kRelsNs = "http://schemas.openxmlformats.org/package/2006/relationships";

// The collected elements as "name(a=1,b=2) ...", or the error.
std::string metadata(const std::string& xml) {
  auto r = read_xlsb_metadata(xml, kTypesNs, "Types");
  // The prefix marks errors of the Xml kind. The table in the Metadata test compares whole
  // strings, so it also proves that the reader's own refusals are not of that kind.
  if (!r) return (r.error().kind == package::XlsxErrorKind::Xml ? "xml: " : "") + r.error().text;
  std::string out;
  for (const PackageXmlElement& e : *r) {
    out += (out.empty() ? "" : " ") + e.name + "(";
    // Attributes are written in the order the reader stored them, so the expected strings pin that
    // order too.
    for (size_t i = 0; i < e.attributes.size(); ++i)
      out += (i ? "," : "") + e.attributes[i].first + "=" + e.attributes[i].second;
    out += ")";
  }
  return out;
}

// The depth counts the root: nested(3) puts two <a> elements, one inside the other, under Types.
// With 256 levels only the outermost <a> is a child of the root, hence the expected "a()".
std::string nested(int depth) {
  std::string open, close;
  for (int i = 1; i < depth; ++i) {
    open += "<a>";
    close = "</a>" + close;
  }
  return std::string("<Types xmlns=\"") + kTypesNs + "\">" + open + close + "</Types>";
}

TEST(XlsbPackage, Metadata) {
  const std::string ns = kTypesNs;
  struct Case {
    std::string xml;
    std::string expected;
  };
  // Only direct children of the root in the root's namespace are collected, so Deep and x:Other
  // vanish. Names lose their prefix. Prefixed attributes and prefix declarations are dropped, but
  // a plain xmlns stays as an ordinary attribute. Entities are decoded: "&lt;&#65;" becomes "<A".
  // White space around the root is accepted, other text is not.
  const Case cases[] = {
      {"<Types xmlns=\"" + ns + "\"/>", ""},
      {"<?xml version=\"1.0\"?>\n<Types xmlns=\"" + ns +
           "\"><Default Extension=\"bin\" a=\"&lt;&#65;\"/></Types>\n ",
       "Default(Extension=bin,a=<A)"},
      {"<t:Types xmlns:t=\"" + ns +
           "\"><t:Override x:y=\"1\" xmlns:x=\"urn:x\" xmlns=\"urn:d\" P=\"2\"/></t:Types>",
       "Override(xmlns=urn:d,P=2)"},
      {"<Types xmlns=\"" + ns + "\"><x:Other xmlns:x=\"urn:x\"/><Default><Deep/></Default><!-- c --></Types>",
       "Default()"},
      {"<Types/>", "XLSB: invalid package metadata root"},
      {"<Other xmlns=\"" + ns + "\"/>", "XLSB: invalid package metadata root"},
      {"<u:Types xmlns=\"" + ns + "\"/>", "XLSB: invalid package metadata root"},
      {"<Types xmlns=\"" + ns + "\"/><Types xmlns=\"" + ns + "\"/>", "XLSB: invalid package metadata root"},
      {"<Types xmlns=\"" + ns + "\"/>word", "XLSB: text outside package metadata"},
      {"word<Types xmlns=\"" + ns + "\"/>", "XLSB: text outside package metadata"},
      {"<!DOCTYPE Types><Types xmlns=\"" + ns + "\"/>", "XLSB: DOCTYPE in package metadata is unsupported"},
      {"<Types xmlns=\"" + ns + "\"><Default>", "XLSB: incomplete package metadata"},
      {"", "XLSB: incomplete package metadata"},
      {"<!-- only a comment -->", "XLSB: incomplete package metadata"},
      {nested(256), "a()"},
      {nested(257), "XLSB: package metadata is nested too deeply"},
  };
  for (const Case& c : cases) EXPECT_EQ(metadata(c.xml), c.expected) << c.xml;
  // The XML reader's own refusals come through as its errors.
  for (const std::string& xml :
       {"<Types xmlns=\"" + ns + "\"></Other>", "<Types xmlns=\"" + ns + "\" a=\"1\" a=\"2\"/>",
        "<Types xmlns=\"" + ns + "\"><D a=\"&bogus;\"/></Types>", "<Types xmlns=\"" + ns + "\"/></Types>"})
    EXPECT_TRUE(metadata(xml).starts_with("xml: ")) << xml << " gave " << metadata(xml);
}

package::Package package_of(const std::vector<std::pair<std::string, std::string>>& parts,
                            std::string& storage) {
  package::ZipWriter zip;
  for (const auto& [name, data] : parts) EXPECT_TRUE(zip.add_entry(name, data));
  // The archive goes into the caller's string instead of a local one, so it outlives this
  // function. Callers declare that string before the package, which makes it the last of the two
  // to be destroyed.
  storage = zip.finish().value();
  return std::move(package::open_package(storage).value());
}

// The body is stored as the relationships of xl/workbook.bin whatever the source is. Passing
// another source therefore asks for relationships the package does not have.
std::string relationships(const std::string& body, const char* source = "xl/workbook.bin") {
  std::string storage;
  package::Package package =
      package_of({{"xl/_rels/workbook.bin.rels",
                   std::string("<Relationships xmlns=\"") + kRelsNs + "\">" + body + "</Relationships>"}},
                 storage);
  auto r = read_xlsb_relationships(package, source);
  if (!r) return r.error().text;
  std::string out;
  for (const package::Relationship& rel : *r)
    out +=
        (out.empty() ? "" : " ") + rel.id + "|" + rel.type + "|" + rel.target + (rel.external ? "|ext" : "");
  return out;
}

TEST(XlsbPackage, Relationships) {
  // Expected results show just "worksheet" because the reader strips the prefixes it knows; two
  // further prefixes are covered below. With an unknown prefix the whole URI is kept behind
  // "unsupported:".
  const std::string t =
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" ";
  struct Case {
    std::string body;
    std::string expected;
  };
  // Targets resolve against the folder of the source part, xl: "s.bin" gives xl/s.bin, "../x.bin"
  // gives x.bin, "/t.bin" starts at the package root, and an empty target gives the folder itself.
  // External targets stay as written, but only for the exact spelling "External". IDs are
  // case-sensitive, so "a" and "A" may coexist.
  const Case cases[] = {
      {"<Relationship Id=\"r1\" " + t + "Target=\"worksheets/s.bin\"/>", "r1|worksheet|xl/worksheets/s.bin"},
      {"<Relationship Id=\"a\" " + t + "Target=\"s.bin\"/><Relationship Id=\"A\" " + t +
           "Target=\"/t.bin\"/>",
       "a|worksheet|xl/s.bin A|worksheet|t.bin"},
      {"<Relationship Id=\"r1\" " + t + "Target=\"x.bin\"/><Relationship Id=\"r1\" " + t +
           "Target=\"y.bin\"/>",
       "XLSB: duplicate relationship ID"},
      {"<Relationship Id=\"\" " + t + "Target=\"x.bin\"/>", "XLSB: relationship has no ID"},
      {"<Relationship " + t + "Target=\"x.bin\"/>", "XLSB: relationship has no ID"},
      {"<Relationship Id=\"r\" Target=\"x.bin\"/>", "XLSB: relationship has no type"},
      {"<Relationship Id=\"r\" " + t + "/>", "XLSB: relationship has no target"},
      {"<Relationship Id=\"r\" " + t + "Target=\"\"/>", "r|worksheet|xl"},
      {"<Relationship Id=\"r\" " + t + "Target=\"http://e/x\" TargetMode=\"External\"/>",
       "r|worksheet|http://e/x|ext"},
      {"<Relationship Id=\"r\" " + t + "Target=\"../x.bin\" TargetMode=\"external\"/>", "r|worksheet|x.bin"},
      {"<Relationship Id=\"r\" Type=\"urn:other/worksheet\" Target=\"x\"/>",
       "r|unsupported:urn:other/worksheet|xl/x"},
      {"<Relationship Id=\"r\" "
       "Type=\"http://purl.oclc.org/ooxml/officeDocument/relationships/sharedStrings\" "
       "Target=\"x\"/>",
       "r|sharedStrings|xl/x"},
      {"<Relationship Id=\"r\" Type=\"http://schemas.microsoft.com/office/2006/relationships/a/b\" "
       "Target=\"x\"/>",
       "r|a/b|xl/x"},
      {"<Other Id=\"r\"/><Relationship Id=\"r\" " + t + "Target=\"x\"/>", "r|worksheet|xl/x"},
  };
  for (const Case& c : cases) EXPECT_EQ(relationships(c.body), c.expected) << c.body;
  EXPECT_EQ(relationships("", "xl/other.bin"), "XLSB: missing relationships for xl/other.bin");
  EXPECT_EQ(relationships("", ""), "XLSB: missing relationships for ");
}

TEST(XlsbPackage, ContentTypes) {
  const std::string ns = kTypesNs;
  // Upper case and backslashes are deliberate: these names must still match the lower-case,
  // forward-slash part names in the table.
  const std::string types =
      "<Types xmlns=\"" + ns +
      "\"><Default Extension=\"BIN\" ContentType=\"application/vnd.ms-excel.worksheet\"/>"
      "<Override PartName=\"/XL/Workbook.bin\" ContentType=\"wrong\"/>"
      "<Override PartName=\"\\xl\\styles.bin\" ContentType=\"styles\"/>"
      "<Override PartName=\"/xl/notype.bin\"/></Types>";
  auto elements = read_xlsb_metadata(types, kTypesNs, "Types");
  ASSERT_TRUE(elements);
  struct Case {
    const char* part;
    const char* expected_type;
    bool ok;
  };
  // A matching override hides the extension's default even when it has no ContentType, which is
  // why xl/notype.bin fails although the default for bin would fit. A part without an extension
  // gets no default at all.
  const Case cases[] = {
      {"xl/worksheets/sheet1.bin", "application/vnd.ms-excel.worksheet", true},
      {"xl/worksheets/sheet1.bin", "application/vnd.ms-excel.sharedStrings", false},
      {"xl/workbook.bin", "application/vnd.ms-excel.worksheet", false},  // the override decides
      {"xl/styles.bin", "styles", true},
      {"xl/notype.bin", "application/vnd.ms-excel.worksheet", false},
      {"xl/noextension", "application/vnd.ms-excel.worksheet", false},
  };
  for (const Case& c : cases) {
    package::XlsxStatus st = check_xlsb_content_type(*elements, c.part, c.expected_type);
    EXPECT_EQ(bool(st), c.ok) << c.part;
    if (!st) {
      EXPECT_EQ(st.error().text, std::string("XLSB: wrong or missing content type for ") + c.part);
    }
  }
  std::string storage;
  package::Package empty = package_of({{"a.bin", "x"}}, storage);
  // The package holds nothing but a.bin, so both the content types and xl/b.bin are missing. The
  // last lookup shows that part names ignore case.
  EXPECT_EQ(read_xlsb_content_types(empty).error().text, "XLSB: missing content types");
  EXPECT_EQ(read_xlsb_part(empty, "xl/b.bin").error().text, "XLSB: missing part xl/b.bin");
  EXPECT_EQ(*read_xlsb_part(empty, "A.BIN"), "x");
}

}  // namespace
}  // namespace imports
