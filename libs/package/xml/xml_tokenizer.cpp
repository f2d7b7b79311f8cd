/*
 * Cuts XML text into tokens, and the inside of a start tag into attributes, without copying: names
 * and contents are views into the text. next_in_text chooses a reader by the bytes at pos_, and
 * the reader leaves pos_ just past its token. When text arrives in pieces, next_with_more fetches
 * more and reads the token again from its start. After an error, reading on in the same text gives
 * End. Matching end tags to start tags and resolving references are left to the caller.
 */
#include "package/xml/xml_tokenizer.h"

#include <algorithm>
#include <cstring>

namespace package {

namespace {

// pos must not lie past the end, or the subtraction wraps and the length test means nothing.
bool starts_with_at(std::string_view text, size_t pos, std::string_view prefix) {
  return text.size() - pos >= prefix.size() && text.compare(pos, prefix.size(), prefix) == 0;
}

// upper must be in capitals, since only the letters of the text are folded: "doctype" and
// "DocType" both match "DOCTYPE".
bool iequals_ascii_at(std::string_view text, size_t pos, std::string_view upper) {
  if (text.size() - pos < upper.size()) return false;
  for (size_t i = 0; i < upper.size(); ++i) {
    char c = text[pos + i];
    if (c >= 'a' && c <= 'z') c = char(c - 32);
    if (c != upper[i]) return false;
  }
  return true;
}

size_t find_from(std::string_view text, size_t pos, std::string_view needle) {
  size_t at = text.find(needle, pos);
  // A miss gives one more than the size, a value no match can have, so callers test for it with
  // close > text_.size().
  return at == std::string_view::npos ? text.size() + 1 : at;
}

}  // namespace

// Moves pos_ to the end as well as setting failed_; next_with_more relies on that to see that more
// text may still cure the error. The token views description, so callers pass string literals.
XmlToken XmlTokenizer::error(const char* description, size_t at) {
  failed_ = true;
  pos_ = text_.size();
  XmlToken t;
  t.kind = XmlTokenKind::Error;
  t.content = description;
  t.offset = at;
  return t;
}

XmlToken XmlTokenizer::next_with_more(size_t start) {
  for (;;) {
    pos_ = start;
    failed_ = false;
    // Asks for at least as much as is unread already, so the window about doubles each round and a
    // long token is not rescanned for every small piece.
    if (!source_->extend(text_, std::max(kMoreStep, text_.size() - start))) source_ended_ = true;
    XmlToken t = next_in_text();
    // A token that stops short of the end cannot change with more text. One that touches the end,
    // such as a text run or an error, might, so it is read again until the source has ended.
    if (pos_ < text_.size() || source_ended_) {
      // Positions are relative to the text held now; base_ makes the offset count from the start
      // of the input.
      t.offset += base_;
      return t;
    }
  }
}

XmlToken XmlTokenizer::next_in_text() {
  XmlToken t;
  if (failed_ || pos_ >= text_.size()) {
    t.kind = XmlTokenKind::End;
    t.offset = text_.size();
    return t;
  }
  if (text_[pos_] == '<') return read_markup();
  const char* begin = text_.data() + pos_;
  const void* lt = std::memchr(begin, '<', text_.size() - pos_);
  // The run holds at least one byte, because a "<" at pos_ has been dealt with above.
  size_t end = lt ? size_t(static_cast<const char*>(lt) - text_.data()) : text_.size();
  t.kind = XmlTokenKind::Text;
  t.content = text_.substr(pos_, end - pos_);
  t.offset = pos_;
  pos_ = end;
  return t;
}

XmlToken XmlTokenizer::read_markup() {
  size_t start = pos_;
  if (start + 1 >= text_.size()) return error("tag not closed: `>` not found before end of input", start);
  char c = text_[start + 1];
  if (c == '!') return read_bang(start);
  if (c == '?') return read_question(start);
  if (c == '/') return read_end_tag(start);
  return read_start_tag(start);
}

XmlToken XmlTokenizer::read_bang(size_t start) {
  XmlToken t;
  t.offset = start;
  if (starts_with_at(text_, start, "<!--")) {
    // The search starts after the opening, so "<!-->" does not close itself with its own dashes.
    size_t close = find_from(text_, start + 4, "-->");
    if (close > text_.size()) return error("comment not closed: `-->` not found before end of input", start);
    t.kind = XmlTokenKind::Comment;
    t.content = text_.substr(start + 4, close - start - 4);
    pos_ = close + 3;
    return t;
  }
  if (starts_with_at(text_, start, "<![CDATA[")) {
    size_t close = find_from(text_, start + 9, "]]>");
    if (close > text_.size()) return error("CDATA not closed: `]]>` not found before end of input", start);
    t.kind = XmlTokenKind::CData;
    t.content = text_.substr(start + 9, close - start - 9);
    pos_ = close + 3;
    return t;
  }
  if (iequals_ascii_at(text_, start + 2, "DOCTYPE")) {
    // The internal subset may hold markup of its own: balance the brackets.
    size_t depth = 1;
    // depth starts at 1 for the declaration's own "<". In <!DOCTYPE a [<!ENTITY b "c">]> the inner
    // "<" makes it 2, the next ">" brings it back to 1, and the last one to 0.
    for (size_t i = start + 9; i < text_.size(); ++i) {
      char c = text_[i];
      if (c == '<') {
        ++depth;
      } else if (c == '>' && --depth == 0) {
        t.kind = XmlTokenKind::Doctype;
        t.content = text_.substr(start + 9, i - start - 9);
        pos_ = i + 1;
        return t;
      }
    }
    return error("DOCTYPE not closed: `>` not found before end of input", start);
  }
  return error("unknown or missed symbol in markup", start);
}

XmlToken XmlTokenizer::read_question(size_t start) {
  size_t close = find_from(text_, start + 2, "?>");
  // The byte after the name decides: "<?xml-stylesheet" is a processing instruction, not the
  // declaration. Worked out before the test for a missing end because the error text depends on
  // it.
  bool declaration = starts_with_at(text_, start, "<?xml") &&
                     (start + 5 >= text_.size() || is_xml_space(text_[start + 5]) || text_[start + 5] == '?');
  if (close > text_.size()) {
    return error(declaration ? "XML declaration not closed: `?>` not found before end of input"
                             : "processing instruction not closed: `?>` not found before end of input",
                 start);
  }
  XmlToken t;
  t.kind = declaration ? XmlTokenKind::Declaration : XmlTokenKind::Processing;
  t.content = text_.substr(start + 2, close - start - 2);
  t.offset = start;
  pos_ = close + 2;
  return t;
}

XmlToken XmlTokenizer::read_end_tag(size_t start) {
  const void* gt = std::memchr(text_.data() + start + 2, '>', text_.size() - start - 2);
  if (!gt) return error("tag not closed: `>` not found before end of input", start);
  size_t close = size_t(static_cast<const char*>(gt) - text_.data());
  // Trailing white space is cut off below, so "</row >" gives the name "row".
  std::string_view name = text_.substr(start + 2, close - start - 2);
  while (!name.empty() && is_xml_space(name.back())) name.remove_suffix(1);
  XmlToken t;
  t.kind = XmlTokenKind::EndTag;
  t.name = name;
  t.offset = start;
  pos_ = close + 1;
  return t;
}

XmlToken XmlTokenizer::read_start_tag(size_t start) {
  const char* data = text_.data();
  size_t n = text_.size();
  size_t i = start + 1;
  size_t name_end = i;
  while (name_end < n) {
    char c = data[name_end];
    if (c == '>' || c == '/' || is_xml_space(c)) break;
    ++name_end;
  }
  // Find the closing '>' outside quoted attribute values.
  i = name_end;
  char quote = 0;
  // In <a b="x>y"/> the ">" at index 7 is inside quotes, so the scan ends at index 11. The other
  // kind of quote inside a value is plain text.
  for (; i < n; ++i) {
    char c = data[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '>') {
      break;
    } else if (c == '"' || c == '\'') {
      quote = c;
    }
  }
  if (i >= n) {
    // A quote still open at the end of the text is reported as the likelier cause than a missing
    // ">".
    if (quote == '"') return error("attribute value not closed: `\"` not found before end of input", start);
    if (quote == '\'') return error("attribute value not closed: `'` not found before end of input", start);
    return error("tag not closed: `>` not found before end of input", start);
  }
  XmlToken t;
  t.offset = start;
  t.name = text_.substr(start + 1, name_end - start - 1);
  size_t area_end = i;
  t.kind = XmlTokenKind::StartTag;
  // The "/" belongs to the tag, not to the attributes: with name_end 2 and i 11 in the example
  // above, area_end is 10 and content is the eight bytes from the space to the closing quote.
  if (i >= name_end + 1 && data[i - 1] == '/') {
    t.kind = XmlTokenKind::EmptyTag;
    area_end = i - 1;
  }
  t.content = text_.substr(name_end, area_end > name_end ? area_end - name_end : 0);
  pos_ = i + 1;
  return t;
}

// Gives the next attribute, or false at the end of the area. True does not mean it is usable: a
// malformed one comes back with ok false, so the caller can skip it and go on.
bool XmlAttributeScanner::next(XmlRawAttribute& out) {
  const size_t n = area_.size();
  while (pos_ < n && is_xml_space(area_[pos_])) ++pos_;
  if (pos_ >= n) return false;
  size_t name_start = pos_;
  while (pos_ < n && area_[pos_] != '=' && !is_xml_space(area_[pos_])) ++pos_;
  out.name = area_.substr(name_start, pos_ - name_start);
  // Reset here because callers pass the same out again and would otherwise see the previous value.
  out.value = {};
  out.ok = false;
  size_t p = pos_;
  while (p < n && is_xml_space(area_[p])) ++p;
  if (p >= n || area_[p] != '=') return true;  // a name without a value
  ++p;
  while (p < n && is_xml_space(area_[p])) ++p;
  if (p < n && (area_[p] == '"' || area_[p] == '\'')) {
    char quote = area_[p];
    size_t close = area_.find(quote, p + 1);
    if (close == std::string_view::npos) close = n;  // cannot happen: the tag scan balanced quotes
    out.value = area_.substr(p + 1, close - p - 1);
    out.ok = true;
    // No white space is needed after the closing quote: a="1"b="2" gives two attributes.
    pos_ = close < n ? close + 1 : n;
    return true;
  }
  // An unquoted value: skip it.
  while (p < n && !is_xml_space(area_[p])) ++p;
  // For a=1 b="2" this stops at the space, so a is reported with ok false and b is still read.
  pos_ = p;
  return true;
}

}  // namespace package
