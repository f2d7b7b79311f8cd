#include "package/xml/xml_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xml_reader_test {

using package::XlsxErrorKind;
using package::XmlElement;

XmlElement parse_ok(std::string_view text) {
  auto r = package::parse_xml(text);
  EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : r.error().text);
  return r.ok() ? std::move(r).value() : XmlElement{};
}

// A compact picture of a tree: name[attrs]{text}(children).
std::string shape(const XmlElement& e) {
  std::string s = e.name;
  if (!e.attributes.empty()) {
    s += "[";
    for (const auto& a : e.attributes) s += a.name + "=" + a.value + ";";
    s += "]";
  }
  if (!e.text.empty()) s += "{" + e.text + "}";
  if (!e.children.empty()) {
    s += "(";
    for (const auto& c : e.children) s += shape(c) + ",";
    s += ")";
  }
  return s;
}

TEST(XmlReader, LenientTreeShapes) {
  struct Case {
    const char* xml;
    const char* tree;
  } cases[] = {
      {"<a>x<b/>y</a>", "a{xy}(b,)"},
      // End tags close the innermost element whatever their name.
      {"<a><b></a>", "a(b,)"},
      {"<a></b></a>", "a"},
      // Truncated input: open elements are closed at the end.
      {"<a><b>hello", "a(b{hello},)"},
      {"<x:a xmlns:x=\"urn:x\" x:b=\"1\"/>", "a[b=1;]"},
      {"<a r:id=\"1\" id=\"2\"/>", "a[id=1;id=2;]"},
      // The second top-level element is dropped.
      {"<a/><b><c/></b>", "a"},
      {"<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"v\">]><!-- c --><a>&e;</a>", "a{&e;}"},
      {"<a>  <b/>\n</a>", "a{  \n}(b,)"},
      // A repeated attribute is skipped; the ones after it are still read.
      {"<a p=\"1\" p=\"2\" q=\"3\"/>", "a[p=1;q=3;]"},
      {"<a p q=\"3\" r=s t='4'/>", "a[q=3;t=4;]"},
      {"<a>x<!-- -- -->y<?pi z?>z</a>", "a{xyz}"},
      {"<a><![CDATA[<b>&amp;\r\n]]></a>", "a{<b>&amp;\r\n}"},
      {"<a>1\r\n2\r3</a>", "a{1\n2\n3}"},
      {"text<a/>tail", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(shape(parse_ok(c.xml)), c.tree) << c.xml;
}

TEST(XmlReader, TextReferences) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"&lt;&#65;&#x42;&foo;&#X41;", "<AB&foo;&#X41;"},
      {"&gt;&quot;&apos;&amp;", ">\"'&"},
      {"a & b", "a & b"},        // no ';' before the next '<': plain text
      {"a &amp b", "a &amp b"},  // likewise
      {"&#0;&#+65;&#x110000;&#xD800;", "&#0;&#+65;&#x110000;&#xD800;"},
      {"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
      {"&#13;&#10;", "\r\n"},
  };
  for (const auto& c : cases) {
    XmlElement e = parse_ok(std::string("<a>") + c.in + "</a>");
    EXPECT_EQ(e.text, c.out) << c.in;
  }
}

TEST(XmlReader, AttributeValueNormalisation) {
  struct Case {
    const char* raw;
    const char* value;
  } cases[] = {
      {"a&amp;b", "a&b"},
      {"a&foo;b", "a&foo;b"},
      {"a\tb", "a b"},
      {"a\r\nb\nc\rd", "a b c d"},
      {"&#10;", "\n"},
      {"&#9;x&#13;", "\tx\r"},
      // An unknown reference keeps the raw value, white space untouched.
      {"x\ty&nope;", "x\ty&nope;"},
      {"a&b", "a&b"},
      {"\xFF", "\xEF\xBF\xBD"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const auto& c : cases) {
    XmlElement e = parse_ok(std::string("<a v=\"") + c.raw + "\"/>");
    ASSERT_EQ(e.attributes.size(), 1u) << c.raw;
    EXPECT_EQ(e.attributes[0].value, c.value) << c.raw;
  }
}

TEST(XmlReader, Errors) {
  struct Case {
    std::string xml;
    const char* error;
  } cases[] = {
      {"", "no root element"},
      {"  <!-- only a comment -->  ", "no root element"},
      {"<a", "tag not closed: `>` not found before end of input at byte 0"},
      {"<a><b x=\"1", "attribute value not closed: `\"` not found before end of input at byte 3"},
      {"<a x='1", "attribute value not closed: `'` not found before end of input at byte 0"},
      {"<a><!-- x", "comment not closed: `-->` not found before end of input at byte 3"},
      {"<a><![CDATA[x", "CDATA not closed: `]]>` not found before end of input at byte 3"},
      {"<a><?pi x", "processing instruction not closed: `?>` not found before end of input at byte 3"},
      {"<?xml version=\"1.0\"", "XML declaration not closed: `?>` not found before end of input at byte 0"},
      {"<!DOCTYPE a [<!ENTITY b \"c\">", "DOCTYPE not closed: `>` not found before end of input at byte 0"},
      {"<a><!x></a>", "unknown or missed symbol in markup at byte 3"},
      {"<a></a", "tag not closed: `>` not found before end of input at byte 3"},
      {"<a>ab\xFF"
       "c</a>",
       "cannot decode input using UTF-8: invalid utf-8 sequence of 1 bytes from index 2"},
      {"<a>&amp;x\xE2\x82(</a>",
       "cannot decode input using UTF-8: invalid utf-8 sequence of 2 bytes from index 1"},
      {"<a>xy\xF0\x9F\x98", "cannot decode input using UTF-8: incomplete utf-8 byte sequence from index 2"},
      // Positions count from after a byte-order mark.
      {"\xEF\xBB\xBF<a", "tag not closed: `>` not found before end of input at byte 0"},
  };
  for (const auto& c : cases) {
    auto r = package::parse_xml(c.xml);
    ASSERT_FALSE(r.ok()) << c.xml;
    EXPECT_EQ(r.error().kind, XlsxErrorKind::Xml) << c.xml;
    EXPECT_EQ(r.error().text, c.error) << c.xml;
  }
}

TEST(XmlReader, NestingLimit) {
  std::string deep;
  for (int i = 0; i < 256; ++i) deep += "<e>";
  EXPECT_TRUE(package::parse_xml(deep).ok());
  EXPECT_TRUE(package::parse_xml(deep + "<leaf/>").ok());  // an empty tag adds no depth
  auto r = package::parse_xml(deep + "<e>");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().text, "XML nested too deeply");
  // Hostile depth fails fast rather than recursing.
  std::string hostile;
  for (int i = 0; i < 200000; ++i) hostile += "<e>";
  EXPECT_FALSE(package::parse_xml(hostile).ok());
}

std::string utf16(std::string_view ascii, bool little, bool mark) {
  std::string out;
  if (mark) out += little ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : ascii) {
    if (little) {
      out.push_back(c);
      out.push_back('\0');
    } else {
      out.push_back('\0');
      out.push_back(c);
    }
  }
  return out;
}

TEST(XmlReader, ByteDecoding) {
  const std::string xml = "<a k=\"v\">t<b/></a>";
  const std::string expected = shape(parse_ok(xml));
  for (bool little : {true, false}) {
    for (bool mark : {true, false}) {
      EXPECT_EQ(shape(parse_ok(utf16(xml, little, mark))), expected) << little << mark;
    }
  }
  // A surrogate pair combines; an unpaired surrogate becomes U+FFFD; an odd byte is ignored.
  static const char raw[] = "\xFF\xFE<\0a\0>\0\x3D\xD8\x00\xDE\x00\xD8<\0/\0a\0>\0!";
  std::string pair(raw, sizeof raw - 1);
  EXPECT_EQ(parse_ok(pair).text, "\xF0\x9F\x98\x80\xEF\xBF\xBD");
  EXPECT_EQ(package::decode_xml_bytes("\xEF\xBB\xBFxy").view(), "xy");
  EXPECT_FALSE(package::decode_xml_bytes("plain").converted());
}

TEST(XmlReader, StreamingHandsItemsToTheSink) {
  const char* sst =
      "<sst count=\"3\"><si><t>a</t></si><si><r><t>b</t></r></si><extra/><si><t>c</t></si></sst>";
  std::vector<std::string> got;
  auto sink = [&](XmlElement&& e) -> package::XlsxStatus {
    got.push_back(package::rich_text_plain(e));
    return {};
  };
  auto r = package::parse_xml_dom(sst, {"si"}, sink);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(shape(*r), "sst[count=3;](extra,)");

  // A sink error stops the parse at once and comes back unchanged.
  int calls = 0;
  auto failing = [&](XmlElement&&) -> package::XlsxStatus {
    if (++calls == 2) return package::XlsxError::invalid("stop here");
    return {};
  };
  auto f = package::parse_xml_dom(sst, {"si"}, failing);
  ASSERT_FALSE(f.ok());
  EXPECT_EQ(f.error(), package::XlsxError::invalid("stop here"));
  EXPECT_EQ(calls, 2);

  // The root itself is never streamed; a dropped second top-level element
  // still streams its items; unclosed items reach the sink at the end.
  got.clear();
  auto g =
      package::parse_xml_dom("<si><si><t>x</t></si></si><b><si><t>y</t></si></b><c><si><t>z", {"si"}, sink);
  ASSERT_TRUE(g.ok());
  EXPECT_EQ(g->name, "si");
  EXPECT_EQ(got, (std::vector<std::string>{"x", "y", "z"}));
}

// Streamed items reuse the storage of those before them: each still arrives
// exactly as written, whatever the one before held, and the elements kept in
// the tree are whole.
TEST(XmlReader, StreamedItemsKeepNothingOfTheOnesBefore) {
  const char* sheet =
      "<ws><data>"
      "<row r=\"1\" ht=\"20\"><c r=\"A1\" t=\"s\"><v>4</v></c><c r=\"B1\"><f>SUM(A1:A9)</f><v>3</v></c></row>"
      "<row r=\"2\"><c r=\"A2\"/></row>"
      "<row/>"
      "<row r=\"4\">text<c><is><t>long inline text that needs storage</t></is></c></row>"
      "<row r=\"5\"><c r=\"A5\"><v>1</v></c></row>"
      "</data><cols><col min=\"1\" max=\"2\"/></cols></ws>";
  std::vector<std::string> got;
  auto sink = [&](XmlElement&& e) -> package::XlsxStatus {
    got.push_back(shape(e));
    return {};
  };
  auto r = package::parse_xml_dom(sheet, {"row"}, sink);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(got, (std::vector<std::string>{
                     "row[r=1;ht=20;](c[r=A1;t=s;](v{4},),c[r=B1;](f{SUM(A1:A9)},v{3},),)",
                     "row[r=2;](c[r=A2;],)",
                     "row",
                     "row[r=4;]{text}(c(is(t{long inline text that needs storage},),),)",
                     "row[r=5;](c[r=A5;](v{1},),)",
                 }));
  EXPECT_EQ(shape(*r), "ws(data,cols(col[min=1;max=2;],),)");

  // A sink may take the element; the next one is still read whole.
  std::vector<XmlElement> taken;
  auto keep = [&](XmlElement&& e) -> package::XlsxStatus {
    taken.push_back(std::move(e));
    return {};
  };
  ASSERT_TRUE(package::parse_xml_dom(sheet, {"row"}, keep).ok());
  ASSERT_EQ(taken.size(), 5u);
  EXPECT_EQ(shape(taken[0]), got[0]);
  EXPECT_EQ(shape(taken[3]), got[3]);
}

TEST(XmlReader, ManyAttributesInOneTagStayLinear) {
  // 200,000 attributes, every other one a repeat: read in well under a second.
  std::string tag = "<a";
  for (int i = 0; i < 100000; ++i)
    tag += " n" + std::to_string(i) + "=\"1\" n" + std::to_string(i) + "=\"2\"";
  tag += "/>";
  auto r = package::parse_xml(tag);
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->attributes.size(), 100000u);
  EXPECT_EQ(r->attributes[99999].name, "n99999");
  EXPECT_EQ(r->attributes[99999].value, "1");
}

TEST(XmlReader, TreeBudgetBoundsMemory) {
  // A flood of elements that are not streamed is refused once the tree
  // would pass its budget; the same flood streamed costs nothing.
  std::string flood = "<worksheet>";
  for (int i = 0; i < 5000; ++i) flood += "<x a=\"1\"/>";
  flood += "</worksheet>";
  auto discard = [](XmlElement&&) -> package::XlsxStatus { return {}; };
  auto r = package::parse_xml_dom_within(flood, {}, discard, 1000);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, XlsxErrorKind::TooLarge);
  EXPECT_EQ(r.error().text, "XML part holds more than 1000 elements and attributes");
  EXPECT_TRUE(package::parse_xml_dom_within(flood, {"x"}, discard, 1000).ok());
  // Rows with children: each streamed row frees its whole subtree.
  std::string rows = "<sheetData>";
  for (int i = 0; i < 2000; ++i) rows += "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
  rows += "</sheetData>";
  EXPECT_TRUE(package::parse_xml_dom_within(rows, {"row"}, discard, 100).ok());
  EXPECT_FALSE(package::parse_xml_dom_within(rows, {}, discard, 100).ok());
}

}  // namespace xml_reader_test
