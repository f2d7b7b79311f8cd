// The reader against an independent XML parser on well-formed documents:
// where the input is valid XML, the lenient reader must build exactly the tree
// a conforming parser reports.

#include <expat.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "package/xml/xml_reader.h"

namespace xml_oracle_test {

using package::XmlElement;

// Shared by the three expat callbacks through the user data pointer. The stack holds the elements
// still open, innermost last; a finished element moves into its parent, or into root when the
// stack runs empty.
struct OracleState {
  std::vector<XmlElement> stack;
  XmlElement root;
  bool has_root = false;
};

// Cuts through the last colon, so "x:sheet" becomes "sheet", matching the prefix-free names the
// reader reports.
std::string local(const char* name) {
  std::string n = name;
  size_t colon = n.rfind(':');
  return colon == std::string::npos ? n : n.substr(colon + 1);
}

void on_start(void* data, const XML_Char* name, const XML_Char** atts) {
  auto* st = static_cast<OracleState*>(data);
  XmlElement e;
  e.name = local(name);
  // Expat passes names and values alternately in one array ended by a null pointer, hence the step
  // of two.
  for (int i = 0; atts[i]; i += 2) {
    std::string n = atts[i];
    // The reader leaves namespace declarations out of its attributes, so they are skipped here to
    // keep the lists comparable.
    if (n == "xmlns" || n.rfind("xmlns:", 0) == 0) continue;
    e.attributes.push_back({local(atts[i]), atts[i + 1]});
  }
  st->stack.push_back(std::move(e));
}

// An element joins its parent when it closes, by which time its own children are complete.
// Siblings therefore end up in document order.
void on_end(void* data, const XML_Char*) {
  auto* st = static_cast<OracleState*>(data);
  XmlElement e = std::move(st->stack.back());
  st->stack.pop_back();
  if (st->stack.empty()) {
    st->root = std::move(e);
    st->has_root = true;
  } else {
    st->stack.back().children.push_back(std::move(e));
  }
}

void on_text(void* data, const XML_Char* s, int len) {
  auto* st = static_cast<OracleState*>(data);
  // Expat may split one run of text over several calls, and s has no terminator, so pieces are
  // appended by length. Text on both sides of a child joins up in the parent.
  if (!st->stack.empty()) st->stack.back().text.append(s, size_t(len));
}

bool oracle_parse(const std::string& xml, XmlElement& out) {
  // This call creates a parser without namespace processing, so names arrive with their prefixes
  // and local() strips them.
  XML_Parser p = XML_ParserCreate("UTF-8");
  OracleState st;
  XML_SetUserData(p, &st);
  XML_SetElementHandler(p, on_start, on_end);
  XML_SetCharacterDataHandler(p, on_text);
  bool ok = XML_Parse(p, xml.data(), int(xml.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(p);
  if (ok) out = std::move(st.root);
  return ok && st.has_root;
}

// A failed ASSERT returns from this call alone, and the callers up the recursion carry on. The
// size checks come before the loops because b is indexed by a's length.
void expect_same(const XmlElement& a, const XmlElement& b, const std::string& path) {
  ASSERT_EQ(a.name, b.name) << path;
  ASSERT_EQ(a.text, b.text) << path << "/" << a.name;
  ASSERT_EQ(a.attributes.size(), b.attributes.size()) << path << "/" << a.name;
  for (size_t i = 0; i < a.attributes.size(); ++i) {
    EXPECT_EQ(a.attributes[i].name, b.attributes[i].name) << path;
    EXPECT_EQ(a.attributes[i].value, b.attributes[i].value)
        << path << "/" << a.name << "@" << a.attributes[i].name;
  }
  ASSERT_EQ(a.children.size(), b.children.size()) << path << "/" << a.name;
  for (size_t i = 0; i < a.children.size(); ++i)
    expect_same(a.children[i], b.children[i], path + "/" + a.name);
}

// Generates random well-formed documents. The generator state carries over between document()
// calls, so successive documents differ while a given seed repeats the same series on the same
// standard library.
class DocumentMaker {
 public:
  explicit DocumentMaker(uint32_t seed) : rng_(seed) {}

  std::string document() {
    std::string out = pick(2) ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" : "";
    if (pick(3) == 0) out += "<!-- lead -->";
    element(out, 0, true);
    if (pick(2)) out += "\n<!-- tail -->\n";
    return out;
  }

 private:
  // The bounds are inclusive, and n must be at least 1 because n - 1 would wrap around for 0.
  size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

  std::string name() {
    static const char* names[] = {"a", "row", "c", "v", "x:sheet", "r:t", "si", "long_element-name.1"};
    return names[pick(8)];
  }

  // The characters "]]>" may not stand in plain text. The piece "]]" is allowed because no piece
  // begins with ">", so joining cannot complete that sequence.
  std::string text_piece() {
    static const char* pieces[] = {
        "plain", " ",         "\n  ",        "&amp;",        "&lt;&gt;",         "&quot;&apos;",
        "&#65;", "&#x263A;",  "caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "1\r\n2",
        "&#13;", "tab\there", "]]",          "-->"};
    return pieces[pick(16)];
  }

  // Raw tabs and line ends must read back as spaces, while &#10; and &#9; keep their characters.
  // Double quotes appear as &quot; because the value is written between them.
  std::string attr_value() {
    static const char* pieces[] = {"1",  "a b",  "&amp;", "&lt;", "'",        "&quot;", "\t",
                                   "\n", "\r\n", "&#10;", "&#9;", "\xC3\xA9", "x:y",    ""};
    std::string v;
    for (size_t i = pick(4); i > 0; --i) v += pieces[pick(14)];
    return v;
  }

  void element(std::string& out, int depth, bool root) {
    std::string n = root ? "root" : name();
    out += "<" + n;
    if (root) out += " xmlns=\"urn:a\" xmlns:x=\"urn:x\" xmlns:r=\"urn:r\"";
    static const char* attr_names[] = {"k", "r:id", "id", "x:val", "s", "t"};
    // Takes a consecutive run from distinct names, so no tag repeats one as written. With first =
    // 4 and count = 3 the run is cut to "s" and "t".
    size_t first = pick(6), count = pick(4);
    for (size_t i = 0; i < count && first + i < 6; ++i) {
      // "r:id" and "id" differ as written, so both may stand in one tag.
      out += std::string(" ") + attr_names[first + i] + "=\"" + attr_value() + "\"";
    }
    // Ends the recursion: an element at depth 6 is written empty, so nesting stops at seven levels
    // counting the root.
    if (depth > 5 || pick(4) == 0) {
      out += pick(2) ? "/>" : "></" + n + ">";
      return;
    }
    out += ">";
    for (size_t i = pick(6); i > 0; --i) {
      switch (pick(6)) {
        case 0:
        case 1:
          out += text_piece();
          break;
        case 2:
          element(out, depth + 1, false);
          break;
        case 3:
          // With the extra bracket the section ends in "]]]>", and the first "]" belongs to the
          // content.
          out += "<![CDATA[<not a tag> & " + std::string(pick(2) ? "]" : "") + "]]>";
          break;
        case 4:
          out += "<!-- note -->";
          break;
        case 5:
          out += "<?pi data?>";
          break;
      }
    }
    out += "</" + n + ">";
  }

  std::mt19937 rng_;
};

TEST(XmlOracle, WellFormedDocumentsGiveTheConformingTree) {
  DocumentMaker maker(20261217);
  for (int i = 0; i < 400; ++i) {
    std::string xml = maker.document();
    XmlElement expected;
    // The oracle runs first, so a document expat rejects is blamed on the generator and not on the
    // reader.
    ASSERT_TRUE(oracle_parse(xml, expected)) << "generator made a bad document: " << xml;
    auto got = package::parse_xml(xml);
    ASSERT_TRUE(got.ok()) << xml << "\n" << got.error().text;
    expect_same(*got, expected, "");
    // Failures inside expect_same do not end this loop, so it stops here and prints the one
    // document that caused them.
    if (HasFatalFailure() || HasNonfatalFailure()) {
      ADD_FAILURE() << "document: " << xml;
      return;
    }
  }
}

}  // namespace xml_oracle_test
