// XML read from text that arrives in pieces gives the same tokens, trees and
// events as the text read whole, and nothing reads text it gave back.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "package/xml/strict_xml_reader.h"
#include "package/xml/xml_reader.h"
#include "package/xml/xml_tokenizer.h"

namespace xml_text_source_test {

// Hands out `step` more bytes at a time (at least what is asked for when
// the asker insists). What is dropped moves the rest into a new buffer and
// overwrites the old one, which is kept, so that a view kept into it reads
// garbage rather than freed memory.
class Trickle final : public package::XmlTextSource {
 public:
  Trickle(std::string text, size_t step) : text_(std::move(text)), step_(step) {
    // Room for the whole text in every buffer: growing never moves one.
    buffers_.emplace_back().reserve(text_.size());
    buffers_.back().append(text_, 0, std::min(step_, text_.size()));
  }

  std::string_view start() const { return buffers_.back(); }

  bool extend(std::string_view& text, size_t wanted) override {
    std::string& held = buffers_.back();
    if (first_ + held.size() >= text_.size()) return false;
    const size_t more = std::max<size_t>(1, std::min({step_, wanted, text_.size() - first_ - held.size()}));
    if (held.data() != text.data() && !text.empty()) ADD_FAILURE() << "asked to extend text not held";
    held.append(text_, first_ + held.size(), more);
    text = held;
    return true;
  }
  std::string_view drop(size_t count) override {
    std::string& old = buffers_.back();
    std::string rest;
    rest.reserve(text_.size());
    rest.append(old, count);
    first_ += count;
    for (char& c : old) c = '\x01';
    buffers_.push_back(std::move(rest));
    ++drops;
    return buffers_.back();
  }

  int drops = 0;

 private:
  std::string text_;
  size_t step_;
  size_t first_ = 0;                 // the offset of the held bytes in the text
  std::deque<std::string> buffers_;  // the last one holds the text; the others are poisoned
};

std::string describe(const package::XmlToken& t) {
  return std::to_string(int(t.kind)) + "|" + std::string(t.name) + "|" + std::string(t.content) + "|" +
         std::to_string(t.offset);
}

std::vector<std::string> tokens_of(package::XmlTokenizer& tokenizer) {
  std::vector<std::string> out;
  for (;;) {
    const package::XmlToken t = tokenizer.next();
    out.push_back(describe(t));
    if (t.kind == package::XmlTokenKind::End || t.kind == package::XmlTokenKind::Error) return out;
  }
}

// The first place two lists part, or empty.
std::string first_difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "<none>", y = i < b.size() ? b[i] : "<none>";
    if (x != y) return "event " + std::to_string(i) + ": " + x + " vs " + y;
  }
  return {};
}

TEST(XmlTextSource, TokensArrivingByteByByteAreTheTokensOfTheWholeText) {
  const char* const texts[] = {
      "<?xml version=\"1.0\"?><a x=\"1>2\" y='q'>text &amp; more<b/><!-- c -- d --><![CDATA[<x>]]></a>",
      "<!DOCTYPE a [<!ENTITY e \"v\">]><a><?pi data?>tail</a>",
      "<a>unclosed <b",
      "<a><!-- never closed",
      "<a><![CDATA[ open",
      "<a b=\"open></a>",
      "<a></a  >",
      "",
      "plain text only",
      "<a><!x></a>",
  };
  for (const char* text : texts) {
    package::XmlTokenizer whole(text);
    const std::vector<std::string> want = tokens_of(whole);
    for (size_t step : {size_t(1), size_t(3), size_t(64)}) {
      Trickle source(text, step);
      package::XmlTokenizer pieces(source.start(), &source);
      EXPECT_EQ(tokens_of(pieces), want) << text << " in steps of " << step;
    }
  }
}

// A document of many rows, large enough that text is given back on the way.
std::string many_rows(size_t rows) {
  std::string s = "<?xml version=\"1.0\"?><w:sheet xmlns:w=\"urn:w\" xmlns=\"urn:d\"><w:data>";
  for (size_t r = 1; r <= rows; ++r) {
    s += "<w:row r=\"" + std::to_string(r) + "\"><c x:a=\"v\" xmlns:x=\"urn:x" + std::to_string(r % 3) +
         "\"><v>" + std::to_string(r * 7) + "</v><t>caf&#233; " + std::to_string(r) + "</t></c></w:row>";
    if (r % 5000 == 0) s += "<!-- mark -->";
  }
  return s + "</w:data></w:sheet>";
}

std::string dump(const package::XmlElement& e) {
  std::string s = "<" + e.name;
  for (const package::XmlAttribute& a : e.attributes) s += " " + a.name + "=" + a.value;
  s += ">" + e.text;
  for (const package::XmlElement& c : e.children) s += dump(c);
  return s + "</>";
}

TEST(XmlTextSource, TreesAndStreamedRowsAreTheSameAndTextIsGivenBack) {
  const std::string text = many_rows(40'000);
  ASSERT_GT(text.size(), size_t(3) << 20);
  auto collect = [](std::vector<std::string>& rows) {
    return [&rows](package::XmlElement&& row) -> package::XlsxStatus {
      rows.push_back(dump(row));
      return {};
    };
  };
  auto decline = [](package::XmlTokenizer&, const package::XmlToken&,
                    package::XmlStreamBudget) -> package::XlsxResult<bool> { return false; };
  std::vector<std::string> whole_rows, piece_rows;
  auto whole = package::parse_xml_dom_reading(text, {"row"}, decline, collect(whole_rows));
  Trickle source(text, 100'000);
  auto pieces =
      package::parse_xml_dom_streaming(source.start(), source, {"row"}, decline, collect(piece_rows));
  ASSERT_TRUE(whole.ok());
  ASSERT_TRUE(pieces.ok()) << pieces.error().text;
  EXPECT_EQ(dump(*pieces), dump(*whole));
  EXPECT_EQ(first_difference(piece_rows, whole_rows), "");
  EXPECT_EQ(piece_rows.size(), 40'000u);
  EXPECT_GE(source.drops, 3);
}

std::vector<std::string> events_of(package::StrictXmlReader& reader) {
  std::vector<std::string> out;
  for (;;) {
    auto e = reader.next();
    if (!e) {
      out.push_back("error " + e.error().text);
      return out;
    }
    std::string s = std::to_string(int(e->kind)) + "|" + std::string(e->ns) + "|" + std::string(e->local) +
                    "|" + std::string(e->raw);
    for (const package::StrictXmlAttribute& a : reader.attributes())
      s += " " + std::string(a.ns) + ":" + std::string(a.local) + "=" + std::string(a.raw);
    out.push_back(std::move(s));
    if (e->kind == package::XmlEventKind::Eof) return out;
  }
}

TEST(XmlTextSource, StrictEventsAreTheSameWithNamesAndNamespacesKeptOverGivenBackText) {
  const std::string text = many_rows(40'000);
  package::StrictXmlReader whole(text);
  const std::vector<std::string> want = events_of(whole);
  Trickle source(text, 77'777);
  package::StrictXmlReader pieces(source.start(), &source);
  EXPECT_EQ(first_difference(events_of(pieces), want), "");
  EXPECT_GE(source.drops, 3);

  // An end tag that does not match its start tag, far past given-back text.
  const std::string broken = text.substr(0, text.size() - 10) + "</w:other>";
  package::StrictXmlReader whole_broken(broken);
  Trickle broken_source(broken, 50'000);
  package::StrictXmlReader pieces_broken(broken_source.start(), &broken_source);
  EXPECT_EQ(first_difference(events_of(pieces_broken), events_of(whole_broken)), "");
}

}  // namespace xml_text_source_test
