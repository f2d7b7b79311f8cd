/*
 * Runs a pull parser over short documents and compares its events, namespaces and error texts. The
 * helper flattens a whole document into one string, so a table row can state the full expected
 * sequence. Later checks stop at the first element to look at its attributes, then call the
 * character decoder directly.
 */
#include <gtest/gtest.h>

#include "package/xml/strict_xml_reader.h"

namespace package {
namespace strict_xml_reader_test {

// The events as text: "<ns|local", "/>" for an empty element, ">" for an
// end tag, "t:" for text; the first error ends the list.
std::string events(std::string_view xml) {
  StrictXmlReader reader(xml);
  std::string out;
  for (;;) {
    XlsxResult<XmlEvent> e = reader.next();
    if (!e) return out + "error: " + e.error().text;
    switch (e->kind) {
      case XmlEventKind::Start:
        // The question mark shows a prefix with no declaration in scope. It is added for start
        // tags and not for empty elements.
        out += "<" + std::string(e->ns) + "|" + std::string(e->local) + (e->bound ? "" : "?") + " ";
        break;
      case XmlEventKind::Empty:
        out += "<" + std::string(e->ns) + "|" + std::string(e->local) + "/> ";
        break;
      case XmlEventKind::End:
        out += "> ";
        break;
      case XmlEventKind::Text:
        out += "t:" + std::string(e->raw) + " ";
        break;
      case XmlEventKind::Doctype:
        out += "doctype ";
        break;
      case XmlEventKind::Eof:
        return out + "eof";
      // Other event kinds leave no trace in the text, and the loop goes on to the next event.
      default:
        break;
    }
  }
}

TEST(StrictXmlReader, EventsAndNamespaces) {
  struct Case {
    const char* xml;
    std::string events;
  };
  // Duplicates are judged by namespace and local name: p:x and q:x clash because both prefixes
  // mean urn:s. The declarations come after their use in that tag, so names can't be settled
  // before the whole tag is read.
  const Case cases[] = {
      {"<a xmlns='urn:x'><b/></a>", "<urn:x|a <urn:x|b/> > eof"},
      {"<p:a xmlns:p='urn:p'><p:b xmlns:p='urn:q'/><p:c/></p:a>", "<urn:p|a <urn:q|b/> <urn:p|c/> > eof"},
      {"<q:a>x</q:a>", "<|a? t:x > eof"},
      {"<a><b></a>", "<|a <|b error: the end tag </a> does not match <b>"},
      {"</a>", "error: an end tag </a> that closes nothing"},
      {"<a x='1' x='2'/>", "error: a duplicate attribute x"},
      {"<a p:x='1' q:x='2' xmlns:p='urn:s' xmlns:q='urn:s'/>", "error: a duplicate attribute q:x"},
      {"<a x=1/>", "error: a malformed attribute in <a>"},
      {"<!DOCTYPE a><a/>", "doctype <|a/> eof"},
      // A prefix declared again below: the inner one holds there, however
      // often the prefixes were looked up before.
      {"<r xmlns:p='urn:one'><p:e/><s xmlns:p='urn:two'><p:f/><p:g/></s><p:h/></r>",
       "<|r <urn:one|e/> <|s <urn:two|f/> <urn:two|g/> > <urn:one|h/> > eof"},
  };
  for (const Case& c : cases) EXPECT_EQ(events(c.xml), c.events) << c.xml;
}

TEST(StrictXmlReader, AttributesAndCharacters) {
  StrictXmlReader reader("<a xmlns:t='urn:t' t:name='A&amp;B&#x20;c\td' plain='x'/>");
  ASSERT_TRUE(reader.next());
  // Attributes are looked up by namespace, not prefix, on the element that next() just delivered.
  auto name = reader.attribute("urn:t", "name");
  ASSERT_TRUE(name && name->has_value());
  // Both the character reference and the literal tab come out as a space.
  EXPECT_EQ(**name, "A&B c d");
  // An attribute without a prefix has no namespace, so it is asked for with an empty one.
  auto plain = reader.attribute("", "plain");
  ASSERT_TRUE(plain && plain->has_value());
  EXPECT_EQ(**plain, "x");
  auto other = reader.attribute("urn:t", "plain");
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->has_value());  // the namespace is part of the name

  struct Case {
    const char* raw;
    std::string decoded;
  };
  // Named entities beyond XML's own five are refused, as is a reference to character 0, which XML
  // doesn't allow.
  const Case cases[] = {
      {"a&lt;b&gt;&quot;&apos;", "a<b>\"'"},
      {"&#65;&#x42;", "AB"},
      {"&nbsp;", "error: unsupported XML entity"},
      {"&#0;", "error: invalid character reference &#0;"},
      {"&amp", "error: unterminated entity reference"},
      {"\xFF", "error: invalid UTF-8 in character data"},
  };
  for (const Case& c : cases) {
    std::string out;
    const XlsxStatus st = decode_xml_chars(out, c.raw, false);
    // On failure the error text takes the place of the output, so anything decoded before the
    // error is ignored.
    EXPECT_EQ(st ? out : "error: " + st.error().text, c.decoded) << c.raw;
  }
}

}  // namespace strict_xml_reader_test
}  // namespace package
