/*
 * Checks the text produced for XML output, both against fixed strings and by reading it back.
 * Escaped text and attributes go through parse_xml, xstrings through decode_xstring, and numbers
 * through strtod. The random tests use fixed seeds. The shared string table is tested apart from
 * the rest, for the stability of its indexes and its counts.
 */
#include "package/xml/xml_write.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "package/xml/xml_reader.h"
#include "package/xml/xstring.h"

namespace xml_write_test {

// Quotes stay literal in element text, and characters that XML cannot hold are dropped. The inputs
// are std::string because one holds a NUL and needs its length of 3 given. Literals are split
// where a following b would be read as part of the hex escape.
TEST(XmlWrite, EscapeText) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"a<b>&\"'", "a&lt;b&gt;&amp;\"'"},
      {"x\x01y", "xy"},
      {"\t\n\r", "\t\n&#13;"},   // a literal CR would be read back as LF
      {"\xC2\x85", "\xC2\x85"},  // U+0085 is written
      {"a\xEF\xBF\xBE"
       "b\xEF\xBF\xBF",
       "ab"},  // U+FFFE, U+FFFF dropped
      {"\xF0\x9F\x98\x80\x7F", "\xF0\x9F\x98\x80\x7F"},
      {std::string("a\0b", 3), "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(package::xml_escape_text(c.in), c.out) << c.in;
}

// Tab, LF and CR become references because the reader turns literal ones in an attribute into
// spaces. The apostrophe can stay, since values are written between double quotes.
TEST(XmlWrite, EscapeAttr) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"x\"y", "x&quot;y"},
      {"\n", "&#10;"},
      {"\t\r", "&#9;&#13;"},
      {"'", "'"},
      {"<&>", "&lt;&amp;&gt;"},
      {"a\x1F"
       "b",
       "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(package::xml_escape_attr(c.in), c.out) << c.in;
}

TEST(XmlWrite, EscapedAttributesReadBack) {
  // Whatever an attribute or element text holds (bar dropped characters)
  // survives a write and a read.
  for (std::string v :
       {"a b", "\t\n\r", "x\r\ny\r", "x\"y'z", "&amp;", "<>&", "\xC3\xA9\xE2\x82\xAC", " lead"}) {
    // Uses both escapers in one document. For "x\ry"-like text, a bare CR would come back as LF,
    // so the round trip depends on CR being written as &#13;.
    std::string xml = "<a v=\"" + package::xml_escape_attr(v) + "\">" + package::xml_escape_text(v) + "</a>";
    auto r = package::parse_xml(xml);
    ASSERT_TRUE(r.ok()) << xml;
    EXPECT_EQ(r->attributes[0].value, v) << xml;
    EXPECT_EQ(r->text, v) << xml;
  }
}

// Encoding replaces control characters by _xHHHH_ and shields text that already looks like such an
// escape by encoding its first underscore. "_x41_" lacks four hex digits, so it passes unchanged.
TEST(XmlWrite, Xstrings) {
  struct Case {
    std::string plain;
    std::string encoded;
  } cases[] = {
      {"\x0B", "_x000B_"},
      {"_x0041_", "_x005F_x0041_"},
      {"_x41_", "_x41_"},
      {"_xZZZZ_", "_xZZZZ_"},
      {"\x01", "_x0001_"},
      {"\xC2\x9F", "_x009F_"},
      {"\xEF\xBF\xBF", "_xFFFF_"},
      {"\x7F", "_x007F_"},
      {"a\tb\nc\r", "a\tb\nc\r"},
      {"_x005f_", "_x005F_x005f_"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(package::encode_xstring(c.plain), c.encoded) << c.plain;
    EXPECT_EQ(package::decode_xstring(c.encoded), c.plain) << c.encoded;
  }
  // Scanning continues after the decoded underscore, so the remaining "x0041_" is not decoded a
  // second time.
  EXPECT_EQ(package::decode_xstring("_x005F_x0041_"), "_x0041_");
  EXPECT_EQ(package::decode_xstring("_x000D_"), "\r");
  EXPECT_EQ(package::decode_xstring("_x0000_"), std::string(1, '\0'));
  EXPECT_EQ(package::decode_xstring("_xD800_x0041_"),
            "_xD800A");  // a surrogate stays; scanning resumes at the x
  EXPECT_EQ(package::decode_xstring("a_x00e9_b"),
            "a\xC3\xA9"
            "b");
  EXPECT_EQ(package::decode_xstring(""), "");
}

TEST(XmlWrite, XstringRoundTripOnRandomText) {
  std::mt19937 rng(7);
  // The pieces can join into something that looks like an escape: "_x", "0", "0", "0", "A", "_"
  // gives "_x000A_", which must survive as literal text.
  const char* pieces[] = {"_", "x", "0", "A", "_x0041_", "\x01", "\x1F", "\t", "\xC2\x85", "\xEF\xBF\xBE",
                          "z", "_x"};
  for (int i = 0; i < 2000; ++i) {
    std::string s;
    for (int k = int(rng() % 8); k > 0; --k) s += pieces[rng() % 12];
    EXPECT_EQ(package::decode_xstring(package::encode_xstring(s)), s) << s;
  }
}

// Whole numbers below 1e15 are written without a decimal point, 1e15 gets ".0", and 1e16 switches
// to an exponent. At the small end 0.0001 stays plain and 0.00001 becomes 1E-5. Negative zero, NaN
// and the infinities are written as "0".
TEST(XmlWrite, NumberText) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {3.0, "3"},
      {-3.0, "-3"},
      {-0.0, "0"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1000000000000000.0"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {1e16, "1E16"},
      {1.5e-7, "1.5E-7"},
      {-2.5e20, "-2.5E20"},
      {1234.5678, "1234.5678"},
      {0.30000000000000004, "0.30000000000000004"},
      {1e300, "1E300"},
      {5e-324, "5E-324"},
      {std::numeric_limits<double>::quiet_NaN(), "0"},
      {std::numeric_limits<double>::infinity(), "0"},
      {-std::numeric_limits<double>::infinity(), "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(package::xml_number_text(c.value), c.text) << c.value;
  // Every finite value reads back exactly.
  std::mt19937_64 rng(11);
  for (int i = 0; i < 5000; ++i) {
    uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    // Random bit patterns include NaN and infinities, which are written as "0" and cannot read
    // back.
    if (!std::isfinite(v)) continue;
    std::string t = package::xml_number_text(v);
    // Compares without tolerance, so the text must carry enough digits to recover the same double,
    // as 0.30000000000000004 does.
    EXPECT_EQ(std::strtod(t.c_str(), nullptr), v == 0 ? 0.0 : v) << t;
  }
}

// The preserve mark appears for white space at either end or a line feed anywhere, but not for an
// inner space or tab. In the last row \x01 becomes _x0001_, so xstring encoding has to come before
// XML escaping, which would drop it.
TEST(XmlWrite, TextElement) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", "<t></t>"},
      {" a", "<t xml:space=\"preserve\"> a</t>"},
      {"a\n", "<t xml:space=\"preserve\">a\n</t>"},
      {"a\nb", "<t xml:space=\"preserve\">a\nb</t>"},
      {"a b", "<t>a b</t>"},
      {"a\tb", "<t>a\tb</t>"},
      {"a\r", "<t xml:space=\"preserve\">a&#13;</t>"},
      {"<_x0041_\x01>", "<t>&lt;_x005F_x0041__x0001_&gt;</t>"},
  };
  for (const auto& c : cases) EXPECT_EQ(package::text_element(c.in), c.out) << c.in;
}

TEST(XmlWrite, SharedStringTable) {
  package::SharedStringTable table;
  EXPECT_EQ(table.intern("x"), 0u);
  EXPECT_EQ(table.intern("y"), 1u);
  EXPECT_EQ(table.intern("x"), 0u);
  EXPECT_EQ(table.intern("X"), 2u);  // letter case counts
  // The total counts intern calls, repeats included: four calls so far, but three distinct
  // strings.
  EXPECT_EQ(table.total(), 4u);
  ASSERT_EQ(table.strings().size(), 3u);
  EXPECT_EQ(table.strings()[2], "X");
  // Many distinct texts keep their indexes as the table grows.
  for (int i = 0; i < 10000; ++i) table.intern("s" + std::to_string(i));
  // x, y and X hold indexes 0 to 2, so s0 sits at 3 and s9999 at 3 + 9999 = 10002.
  EXPECT_EQ(table.intern("s0"), 3u);
  EXPECT_EQ(table.intern("s9999"), 10002u);
}

}  // namespace xml_write_test
