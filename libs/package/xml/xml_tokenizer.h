#pragma once

// A lenient XML pull tokenizer over text held in memory, or arriving from a
// source. Every token is a view into the input: producing one allocates
// nothing. End tags are not matched
// against start tags, references are left in the text for the caller, and
// elements left open at the end are the caller's business; only markup that
// cannot be delimited (an unclosed tag, comment, CDATA section, ...) is an
// error.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace package {

enum class XmlTokenKind : uint8_t {
  StartTag,     // <a ...>
  EmptyTag,     // <a .../>
  EndTag,       // </a>
  Text,         // character data up to the next '<', references unresolved
  CData,        // the content of <![CDATA[...]]>
  Comment,      // <!-- ... -->
  Processing,   // <?target ...?>
  Declaration,  // <?xml ...?>
  Doctype,      // <!DOCTYPE ...>
  End,          // end of input
  Error,        // markup that could not be delimited; see `content`
};

struct XmlToken {
  XmlTokenKind kind = XmlTokenKind::End;
  std::string_view name;  // tags: the qualified name as written
  std::string_view
      content;        // tags: the attribute area; text, CDATA, comments: the body; errors: the description
  size_t offset = 0;  // where the token (or the failed construct) begins
};

// Text that arrives in pieces (a part still being inflated): the tokenizer
// asks for more whenever a token meets the end of what has arrived, and
// drops what it has passed at the points its reader allows.
class XmlTextSource {
 public:
  virtual ~XmlTextSource() = default;
  // Lengthens `text` (the same start, more bytes: at least `wanted` more
  // when there are that many); false when nothing more will come. The bytes
  // held never move as they grow: readers keep views into an element across
  // the tokens that lengthen the text, until they drop what they passed.
  virtual bool extend(std::string_view& text, size_t wanted) = 0;
  // Drops the first `count` bytes of the text held; gives the rest, which
  // may have moved.
  virtual std::string_view drop(size_t count) = 0;
  // Has the first `size` bytes held arrive (fewer at the end) without
  // handing them over: extend() then takes them at no cost. Another thread
  // may call it while the reader leaves the source alone, so it takes no
  // allowance the reader has not been given yet. Does nothing by default.
  virtual void prepare(size_t size) { (void)size; }
};

class XmlTokenizer {
 public:
  explicit XmlTokenizer(std::string_view text, XmlTextSource* source = nullptr)
      : text_(text), source_(source) {}

  XmlToken next() {
    XmlToken t = next_in_text();
    // A token that reaches the end of what has arrived may go on past it (or
    // be an error only for want of the rest): it is read again with more.
    if (pos_ >= text_.size() && source_ && !source_ended_) return next_with_more(t.offset);
    t.offset += base_;
    return t;
  }
  // Where the next token starts in the text held; offsets in tokens count
  // from the start of the whole text.
  size_t position() const { return pos_; }
  const char* text_begin() const { return text_.data(); }
  size_t held() const { return text_.size(); }
  // The offset, in the whole text, of the first byte held.
  size_t held_from() const { return base_; }
  // With a source: whether a window of text has been passed, and dropping
  // it. Views into the text held die then (a caller keeping some copies
  // them first), and positions taken before no longer hold.
  bool may_release() const { return source_ && pos_ >= kReleaseStep; }
  void release_passed() {
    text_ = source_->drop(pos_);
    base_ += pos_;
    pos_ = 0;
  }
  // The text held from the next token on, first lengthened from the source
  // to `wanted` bytes where there are that many, for a reader that reads
  // ahead of the tokens; skip() then moves past what it read. Views into it
  // die as the others do.
  std::string_view ahead(size_t wanted) {
    const size_t held = text_.size() - pos_;
    if (held < wanted && source_ && !source_ended_ && !source_->extend(text_, wanted - held))
      source_ended_ = true;
    return text_.substr(pos_);
  }
  void skip(size_t count) { pos_ += count; }
  // Has the source prepare `wanted` bytes from the next token on (see
  // XmlTextSource::prepare), for ahead() to find them there; the text held
  // stays as it is. Safe on another thread while the tokenizer's reader
  // waits.
  void prepare_ahead(size_t wanted) const {
    if (source_ && !source_ended_) source_->prepare(pos_ + wanted);
  }
  // Goes back to a position taken earlier, so that tokens read ahead can be
  // read again; an error met on the way is forgotten and met again.
  void rewind(size_t position) {
    pos_ = position;
    failed_ = false;
  }

 private:
  static constexpr size_t kReleaseStep = size_t(256) << 10;
  static constexpr size_t kMoreStep = size_t(256) << 10;

  XmlToken next_in_text();
  XmlToken next_with_more(size_t start);
  XmlToken error(const char* description, size_t at);
  XmlToken read_markup();
  XmlToken read_bang(size_t start);
  XmlToken read_question(size_t start);
  XmlToken read_end_tag(size_t start);
  XmlToken read_start_tag(size_t start);

  std::string_view text_;
  size_t pos_ = 0;
  bool failed_ = false;
  XmlTextSource* source_ = nullptr;
  bool source_ended_ = false;
  size_t base_ = 0;  // the offset of the text held in the whole text
};

// One attribute as written in a tag. `ok` is false for an attribute the tag
// syntax rejects (no "=", no quoted value); such attributes are skipped by
// readers while the ones after them are still read.
struct XmlRawAttribute {
  std::string_view name;
  std::string_view value;  // between the quotes, references unresolved
  bool ok = false;
};

// Walks the attribute area of a start or empty tag.
class XmlAttributeScanner {
 public:
  explicit XmlAttributeScanner(std::string_view area) : area_(area) {}
  bool next(XmlRawAttribute& out);

 private:
  std::string_view area_;
  size_t pos_ = 0;
};

inline bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A name without its prefix: what follows the last ':'.
inline std::string_view xml_local_name(std::string_view qualified) {
  size_t colon = qualified.rfind(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// "xmlns" or "xmlns:prefix": a namespace declaration, which trees do not keep.
inline bool is_namespace_declaration(std::string_view name) {
  return name == "xmlns" || (name.size() > 6 && name.compare(0, 6, "xmlns:") == 0);
}

}  // namespace package
