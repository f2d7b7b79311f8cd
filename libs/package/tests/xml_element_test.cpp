/*
 * Checks the helpers that look up children and turn attribute text into values. The scalar tests
 * wrap raw text in an element built by hand, so they exercise number and boolean conversion
 * without involving the reader. The last two tests run parse_xml first and then query the
 * resulting tree. In the tables std::nullopt marks text that must be refused instead of being
 * clamped, wrapped or partly read.
 */
#include "package/xml/xml_element.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "package/xml/xml_reader.h"

namespace xml_element_test {

using package::XmlElement;

XmlElement with_value(std::string value) {
  XmlElement e;
  e.name = "e";
  e.attributes.push_back({"v", std::move(value)});
  return e;
}

// Spelling is case-sensitive, but surrounding white space is trimmed, and that includes U+00A0
// (bytes C2 A0). That row splits its literal because "\xA0" directly followed by 0 would be read
// as one longer hex escape.
TEST(XmlAccessors, Bool) {
  struct Case {
    const char* value;
    std::optional<bool> result;
  } cases[] = {
      {"1", true},
      {"t", true},
      {"true", true},
      {"on", true},
      {" true ", true},
      {"0", false},
      {"f", false},
      {"false", false},
      {"off", false},
      {"\xC2\xA0"
       "0\t",
       false},
      {"TRUE", std::nullopt},
      {"yes", std::nullopt},
      {"", std::nullopt},
      {"2", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(package::attr_bool(with_value(c.value), "v"), c.result) << c.value;
  // An absent attribute and unreadable text both give nullopt. The fallback applies to the
  // unreadable "x", while a readable "off" wins over the default of true.
  EXPECT_EQ(package::attr_bool(with_value("1"), "w"), std::nullopt);
  EXPECT_TRUE(package::attr_bool_or(with_value("x"), "v", true));
  EXPECT_FALSE(package::attr_bool_or(with_value("off"), "v", true));
}

// 4294967295 is the largest 32-bit value, and one more is refused instead of wrapping to 0. A
// minus sign is refused even before zero, and a plus sign needs a digit after it.
TEST(XmlAccessors, Unsigned32) {
  struct Case {
    const char* value;
    std::optional<uint32_t> result;
  } cases[] = {
      {"+7", 7u},
      {"007", 7u},
      {" 42 ", 42u},
      {"4294967295", 4294967295u},
      {"4294967296", std::nullopt},
      {"-0", std::nullopt},
      {"-1", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"1.0", std::nullopt},
      {"1 2", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(package::attr_u32(with_value(c.value), "v"), c.result) << c.value;
}

// The range is lopsided: 9223372036854775808 fits with a minus sign but not without one. Reading
// the magnitude into an int64_t and negating it afterwards would lose INT64_MIN.
TEST(XmlAccessors, Signed64) {
  struct Case {
    const char* value;
    std::optional<int64_t> result;
  } cases[] = {
      {"-5", -5},
      {"+5", 5},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"--1", std::nullopt},
      {"1e3", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(package::attr_i64(with_value(c.value), "v"), c.result) << c.value;
}

// Underflow and overflow differ: 1e-400 rounds to 0, while 1e400 is refused instead of becoming
// infinity. 9007199254740993 is 2^53 + 1, which a double cannot hold, so it must round to
// 9007199254740992; at 16 digits it is also past the digit-by-digit range.
TEST(XmlAccessors, Double) {
  struct Case {
    const char* value;
    std::optional<double> result;
  } cases[] = {
      {" 2.5 ", 2.5},
      {"-1E3", -1000.0},
      {"+.5", 0.5},
      {"5.", 5.0},
      {"1e-400", 0.0},
      {"1e400", std::nullopt},
      {"inf", std::nullopt},
      {"-Infinity", std::nullopt},
      {"NaN", std::nullopt},
      {"0x1p3", std::nullopt},
      {"1,5", std::nullopt},
      {"1 000", std::nullopt},
      {".", std::nullopt},
      {"e5", std::nullopt},
      {"1e", std::nullopt},
      {"+-1", std::nullopt},
      {"", std::nullopt},
      {"12.5e+2", 1250.0},
      // Whole numbers, read digit by digit up to 15 digits.
      {"0", 0.0},
      {"007", 7.0},
      {"999999999999999", 999999999999999.0},
      {"9007199254740993", 9007199254740992.0},
      {"\t42\n", 42.0},
      {"4 2", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(package::attr_f64(with_value(c.value), "v"), c.result) << c.value;
}

TEST(XmlAccessors, ChildrenAndValues) {
  auto parsed = package::parse_xml(
      "<ws><sheetPr><tabColor rgb=\"FF0000\"/></sheetPr><x/><x val=\"late\"/>"
      "<i t=\"data\" n=\"1\"/><i n=\"2\"/><i t=\"sum\" n=\"3\"/><i t=\"default\" n=\"4\"/>"
      "<b val=\"1\" val=\"2\"/></ws>");
  // Stops the test here on failure, because the next line dereferences the result. The element
  // pointers below point into this tree, so it has to outlive them.
  ASSERT_TRUE(parsed.ok());
  const XmlElement& ws = *parsed;
  EXPECT_EQ(package::child_path(ws, {}), &ws);
  const XmlElement* tab = package::child_path(ws, {"sheetPr", "tabColor"});
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(package::attr(*tab, "rgb"), "FF0000");
  EXPECT_EQ(package::child_path(ws, {"sheetPr", "missing"}), nullptr);
  EXPECT_EQ(package::child_val(ws, "x"), std::nullopt);  // only the first "x" is consulted
  // The reader skips a repeated attribute, so the first val is the one found.
  EXPECT_EQ(package::child_val(ws, "b"), "1");
  EXPECT_EQ(package::children_named(ws, "x").size(), 2u);
  EXPECT_TRUE(package::children_named(ws, "none").empty());
  // An item without t counts as data, so n=1 and n=2 are kept while the sum and default items are
  // left out.
  auto items = package::collect_data_items(ws, "i");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(package::attr(*items[0], "n"), "1");
  EXPECT_EQ(package::attr(*items[1], "n"), "2");
}

// Text is gathered from t elements directly under the root and inside r, in document order. The
// root's own text and the phonetic rPh run add nothing. Escapes are decoded once: _x005F_ yields
// an underscore, and the x0041_ after it stays as it is.
TEST(XmlAccessors, RichTextPlain) {
  struct Case {
    const char* xml;
    const char* plain;
  } cases[] = {
      {"<si><t>A</t><r><rPr><b/></rPr><t>B</t></r><rPh><t>C</t></rPh><phoneticPr/></si>", "AB"},
      {"<si><t>a_x000A_b</t></si>", "a\nb"},
      {"<si>own text<t xml:space=\"preserve\"> x </t></si>", " x "},
      {"<si><r><t>1</t><t>2</t></r><t>3</t></si>", "123"},
      {"<si><t>_x005F_x0041_</t></si>", "_x0041_"},
      {"<si/>", ""},
  };
  for (const auto& c : cases) {
    auto parsed = package::parse_xml(c.xml);
    ASSERT_TRUE(parsed.ok()) << c.xml;
    EXPECT_EQ(package::rich_text_plain(*parsed), c.plain) << c.xml;
  }
}

}  // namespace xml_element_test
