/*
 * Turns the bytes of an XML part into an XmlElement tree, handing elements with chosen names to a
 * callback instead of keeping them. Unless the text comes from a source, it is first decoded to
 * UTF-8; TreeBuilder::run then pulls tokens and keeps a stack of open elements. A start tag
 * pushes, an end tag pops, and the finished element goes to its parent, goes to the sink or
 * becomes the root. Names, values and text are copied out of the tokens, so the tree outlives the
 * decoded text. A count of live nodes and the height of the stack bound the memory in use.
 */
#include "package/xml/xml_reader.h"

#include <fmt/format.h>

#include <cstring>
#include <unordered_set>
#include <vector>

#include "core/unicode_text.h"
#include "package/xml/utf8_scan.h"
#include "package/xml/xml_attribute_value.h"
#include "package/xml/xml_tokenizer.h"

namespace package {

namespace {

// ---- Byte decoding --------------------------------------------------------

std::string utf16_to_utf8(std::string_view bytes, bool little_endian) {
  std::string out;
  // ASCII text needs one byte for each two-byte unit; the extra eighth leaves room for some longer
  // characters. For 800 bytes this reserves 400 + 100.
  out.reserve(bytes.size() / 2 + bytes.size() / 8);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t units = bytes.size() / 2;  // a final odd byte is ignored
  auto unit = [&](size_t i) -> char32_t {
    return little_endian ? char32_t(p[2 * i] | (p[2 * i + 1] << 8))
                         : char32_t((p[2 * i] << 8) | p[2 * i + 1]);
  };
  for (size_t i = 0; i < units; ++i) {
    char32_t u = unit(i);
    // A high surrogate joins with the low one after it: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600. The bound on i + 1 keeps a high surrogate in the last unit from reading
    // past the end.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      char32_t low = unit(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        core::append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    // A surrogate without its partner has no valid UTF-8 form, so it is replaced; the unit after
    // it is then read on its own.
    if (u >= 0xD800 && u <= 0xDFFF) u = core::kReplacementChar;
    core::append_utf8(out, u);
  }
  return out;
}

// ---- References -----------------------------------------------------------

// The character a reference name stands for, or -1 when it is no reference
// this reader resolves.
int32_t resolve_reference(std::string_view name) {
  if (name == "lt") return '<';
  if (name == "gt") return '>';
  if (name == "amp") return '&';
  if (name == "quot") return '"';
  if (name == "apos") return '\'';
  if (name.size() < 2 || name[0] != '#') return -1;
  // Only a lowercase x marks hexadecimal: "#x41" gives 4 * 16 + 1 = 65, while "#X41" fails at the
  // X, which is no decimal digit.
  bool hex = name[1] == 'x';
  std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return -1;
  uint32_t code = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (hex && c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (hex && c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return -1;
    }
    code = code * (hex ? 16 : 10) + uint32_t(d);
    // Checked after each digit, so code is at most 0x10FFFF before the next multiplication and
    // cannot overflow 32 bits, however many digits follow.
    if (code > 0x10FFFF) return -1;
  }
  // Zero and the surrogates are not characters XML can hold; such a reference counts as unresolved
  // and the callers keep it as written.
  if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  return int32_t(code);
}

// Appends character data with CR LF and lone CR turned into LF.
void append_with_line_feeds(std::string& out, std::string_view run) {
  while (!run.empty()) {
    const void* cr = std::memchr(run.data(), '\r', run.size());
    if (!cr) {
      out.append(run);
      return;
    }
    size_t at = size_t(static_cast<const char*>(cr) - run.data());
    out.append(run.data(), at);
    out.push_back('\n');
    run.remove_prefix(at + 1);
    // Drops the LF of a CR LF pair, for which a line feed has just been written; otherwise that
    // line end would count twice.
    if (!run.empty() && run[0] == '\n') run.remove_prefix(1);
  }
}

// Checks the whole segment before appending, so a failing one adds nothing to out; what earlier
// segments of the run added stays there.
XlsxStatus append_text_segment(std::string& out, std::string_view segment) {
  if (auto fault = find_utf8_fault(segment)) {
    return XlsxError::xml("cannot decode input using UTF-8: " + utf8_fault_text(*fault));
  }
  append_with_line_feeds(out, segment);
  return {};
}

// Character data between two tags: references resolved, unknown ones kept as
// written, an "&" without a following ";" kept as text.
XlsxStatus append_text_run(std::string& out, std::string_view run) {
  while (!run.empty()) {
    const void* amp = std::memchr(run.data(), '&', run.size());
    if (!amp) return append_text_segment(out, run);
    size_t at = size_t(static_cast<const char*>(amp) - run.data());
    size_t semi = run.find(';', at + 1);
    // With no ";" left, no later "&" can be a reference either, so the rest goes in as one piece.
    if (semi == std::string_view::npos) return append_text_segment(out, run);
    if (at > 0) {
      if (auto st = append_text_segment(out, run.substr(0, at)); !st) return st;
    }
    std::string_view name = run.substr(at + 1, semi - at - 1);
    int32_t code = resolve_reference(name);
    if (code >= 0) {
      // Appended without the line-end handling, so a carriage return written as "&#13;" stays one.
      core::append_utf8(out, char32_t(code));
    } else {
      out.push_back('&');
      append_utf8_lossy(out, name);
      out.push_back(';');
    }
    run.remove_prefix(semi + 1);
  }
  return {};
}

}  // namespace

// Replaces out with the value as the tree holds it: references resolved, tabs and line ends turned
// into spaces. One reference that does not resolve leaves the whole value as written. raw must not
// point into out, which is cleared first.
void normalize_xml_attribute_value(std::string& out, std::string_view raw) {
  out.clear();
  bool plain = true;
  for (char c : raw) {
    // A value with none of these bytes is copied as it stands. Non-ASCII bytes take the longer way
    // because they need the UTF-8 check below.
    if (c == '&' || c == '\t' || c == '\n' || c == '\r' || (c & 0x80)) {
      plain = false;
      break;
    }
  }
  if (plain) {
    out.assign(raw);
    return;
  }
  // Bad UTF-8 is an error in a text run, but here the value is kept in lossy form, with no
  // reference resolved.
  if (find_utf8_fault(raw)) {
    append_utf8_lossy(out, raw);
    return;
  }
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '&') {
      size_t semi = raw.find(';', i + 1);
      int32_t code = semi == std::string_view::npos ? -1 : resolve_reference(raw.substr(i + 1, semi - i - 1));
      if (code < 0) {
        // Throws away what has been built so far: "A&amp;B & C" has no ";" after its second "&",
        // so it stays "A&amp;B & C" and its first reference is not resolved either.
        out.assign(raw);
        return;
      }
      // A line feed written as "&#10;" survives, while a literal one becomes a space below.
      core::append_utf8(out, char32_t(code));
      i = semi;
    } else if (c == '\t' || c == '\n') {
      out.push_back(' ');
    } else if (c == '\r') {
      out.push_back(' ');
      // CR LF is one line end and gives one space, not two.
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    } else {
      out.push_back(c);
    }
  }
}

namespace {

// ---- Tree building ----------------------------------------------------------

class TreeBuilder {
 public:
  // A builder serves one parse, since run() does not reset root_ or live_ when it starts.
  TreeBuilder(std::initializer_list<std::string_view> stream_names, XmlSink sink, size_t max_nodes,
              const XmlStreamReader* reader = nullptr)
      : stream_names_(stream_names), sink_(sink), max_nodes_(max_nodes), reader_(reader) {}

  XlsxResult<XmlElement> run(XmlTokenizer& tokenizer);

 private:
  struct Open {
    XmlElement element;
    // live_ as it stood before this element, to go back to when the element leaves the tree with
    // its subtree.
    size_t live_before;
  };

  XlsxStatus build(const XmlToken& tag, XmlElement& element);
  // Offers a streamed element to the reader; true when it took it.
  XlsxResult<bool> read_directly(XmlTokenizer& tokenizer, const XmlToken& start);
  XlsxStatus complete(XmlElement&& element, size_t live_before);
  // A streamed element is handed over and then dropped; its storage (and
  // its descendants') is kept for the next elements, so that a part of many
  // like rows is read without allocating for each one.
  XmlElement take_element();
  void recycle(XmlElement&& element);
  bool streamed(std::string_view name) const {
    for (std::string_view s : stream_names_) {
      if (s == name) return true;
    }
    return false;
  }

  // Copying an initializer_list does not copy its array, so the names must live until run()
  // returns.
  std::initializer_list<std::string_view> stream_names_;
  XmlSink sink_;
  size_t max_nodes_;
  // Null when elements are built without asking a reader first.
  const XmlStreamReader* reader_;
  std::vector<Open> stack_;
  std::optional<XmlElement> root_;
  // Elements and attributes held now, in open elements and finished ones. Namespace declarations
  // and repeated attributes are not counted.
  size_t live_ = 0;
  // A repeated attribute name is skipped. Tags hold a few attributes, so a
  // linear scan serves; a hostile tag with thousands switches to a hash set.
  bool first_of_its_name(std::string_view name) {
    if (seen_set_.empty()) {
      for (std::string_view seen : seen_names_) {
        if (seen == name) return false;
      }
      seen_names_.push_back(name);
      // The 33rd distinct name copies the list into the set; from then on the set is not empty and
      // it alone is asked. build() clears both, which brings the next tag back to the list.
      if (seen_names_.size() > 32) seen_set_.insert(seen_names_.begin(), seen_names_.end());
      return true;
    }
    return seen_set_.insert(name).second;
  }

  std::vector<std::string_view> seen_names_;
  std::unordered_set<std::string_view> seen_set_;
  std::vector<XmlElement> spare_;
};

XmlElement TreeBuilder::take_element() {
  if (spare_.empty()) return XmlElement{};
  XmlElement element = std::move(spare_.back());
  spare_.pop_back();
  return element;
}

void TreeBuilder::recycle(XmlElement&& element) {
  // Children go in before their parent, so the parent ends up on top and take_element() returns it
  // first, which suits a next element of the same shape. The recursion goes as deep as the tree,
  // which kMaxXmlDepth bounds.
  for (XmlElement& c : element.children) recycle(std::move(c));
  // clear() also brings an element the sink has moved from back to a known empty state.
  element.name.clear();
  element.attributes.clear();
  element.children.clear();
  element.text.clear();
  spare_.push_back(std::move(element));
}

XlsxStatus TreeBuilder::build(const XmlToken& tag, XmlElement& element) {
  element.name.clear();
  append_utf8_lossy(element.name, xml_local_name(tag.name));
  seen_names_.clear();
  seen_set_.clear();
  XmlAttributeScanner scanner(tag.content);
  XmlRawAttribute raw;
  while (scanner.next(raw)) {
    if (!raw.ok) continue;
    // Compares the full name, prefix included, so "a:x" and "b:x" both stay and become two
    // attributes named "x"; lookups then answer with the first.
    if (!first_of_its_name(raw.name)) continue;
    if (is_namespace_declaration(raw.name)) continue;
    XmlAttribute& a = element.attributes.emplace_back();
    append_utf8_lossy(a.name, xml_local_name(raw.name));
    normalize_xml_attribute_value(a.value, raw.value);
  }
  // A tag with three kept attributes adds 4. A tree of exactly max_nodes_ still passes.
  live_ += 1 + element.attributes.size();
  if (live_ > max_nodes_) {
    return XlsxError::too_large(
        fmt::format("XML part holds more than {} elements and attributes", max_nodes_));
  }
  return {};
}

XlsxResult<bool> TreeBuilder::read_directly(XmlTokenizer& tokenizer, const XmlToken& start) {
  // Only elements complete() would hand over: named for streaming, below the root.
  if (!reader_ || stack_.empty() || !streamed(xml_local_name(start.name))) return false;
  const size_t after_start = tokenizer.position();
  // Neither difference can wrap: build() ends the parse once live_ exceeds max_nodes_, and run()
  // checks the depth before it calls here. With two elements open, the depth left is 256 - 2 =
  // 254.
  auto taken =
      (*reader_)(tokenizer, start, XmlStreamBudget{max_nodes_ - live_, kMaxXmlDepth - stack_.size()});
  // A reader that declines may have consumed tokens; going back to just after the start tag lets
  // run() build the element from them.
  if (taken && !*taken) tokenizer.rewind(after_start);
  return taken;
}

XlsxStatus TreeBuilder::complete(XmlElement&& element, size_t live_before) {
  // A root is kept even if its name is a stream name, because nothing is open when it completes.
  if (!stack_.empty()) {
    if (streamed(element.name)) {
      // Takes the whole subtree off the count at once. A row with one attribute and two cells of
      // one attribute each had added 2 + 4 = 6.
      live_ = live_before;
      XlsxStatus handed = sink_(std::move(element));
      recycle(std::move(element));
      return handed;
    }
    stack_.back().element.children.push_back(std::move(element));
    return {};
  }
  if (!root_) {
    root_.emplace(std::move(element));
  } else {
    live_ = live_before;  // a second top-level element is dropped
  }
  return {};
}

XlsxResult<XmlElement> TreeBuilder::run(XmlTokenizer& tokenizer) {
  for (;;) {
    // Between tokens no view into the text is held: every element copies
    // what it keeps.
    if (tokenizer.may_release()) tokenizer.release_passed();
    XmlToken token = tokenizer.next();
    switch (token.kind) {
      case XmlTokenKind::StartTag: {
        // With 256 elements open, this one would be the 257th.
        if (stack_.size() >= kMaxXmlDepth) return XlsxError::xml("XML nested too deeply");
        auto taken = read_directly(tokenizer, token);
        if (!taken) return std::move(taken).error();
        // The reader has consumed the end tag too, so nothing may be pushed: no EndTag token will
        // come for this element.
        if (*taken) break;
        size_t before = live_;
        Open& open = stack_.emplace_back();
        open.element = take_element();
        open.live_before = before;
        if (auto st = build(token, open.element); !st) return std::move(st).error();
        break;
      }
      case XmlTokenKind::EmptyTag: {
        // An empty tag is complete at once, so it passes by the stack, the depth check and the
        // reader.
        size_t before = live_;
        XmlElement element = take_element();
        if (auto st = build(token, element); !st) return std::move(st).error();
        if (auto st = complete(std::move(element), before); !st) return std::move(st).error();
        break;
      }
      case XmlTokenKind::EndTag: {
        if (stack_.empty()) break;
        Open open = std::move(stack_.back());
        // Popped before complete(), which takes the top of the stack for the parent.
        stack_.pop_back();
        if (auto st = complete(std::move(open.element), open.live_before); !st) return std::move(st).error();
        break;
      }
      case XmlTokenKind::Text:
        // Text outside the root is dropped without decoding, so bad UTF-8 there is no error.
        if (!stack_.empty()) {
          if (auto st = append_text_run(stack_.back().element.text, token.content); !st) {
            return std::move(st).error();
          }
        }
        break;
      case XmlTokenKind::CData:
        // CDATA does not go through append_text_run: "&lt;" in it stays four characters, and bad
        // UTF-8 does not stop the parse.
        if (!stack_.empty()) append_utf8_lossy(stack_.back().element.text, token.content);
        break;
      case XmlTokenKind::Comment:
      case XmlTokenKind::Processing:
      case XmlTokenKind::Declaration:
      case XmlTokenKind::Doctype:
        break;
      case XmlTokenKind::Error:
        // The offset counts bytes of the decoded text, so after a byte-order mark or a UTF-16
        // conversion it differs from the position in the part.
        return XlsxError::xml(fmt::format("{} at byte {}", token.content, token.offset));
      case XmlTokenKind::End: {
        // Closes what the input left open, innermost first, so a parent has its last child before
        // it completes, and cut-off streamed elements still reach the sink.
        while (!stack_.empty()) {
          Open open = std::move(stack_.back());
          stack_.pop_back();
          if (auto st = complete(std::move(open.element), open.live_before); !st)
            return std::move(st).error();
        }
        if (!root_) return XlsxError::xml("no root element");
        return std::move(*root_);
      }
    }
  }
}

}  // namespace

XmlText decode_xml_bytes(std::string_view bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return XmlText(bytes.substr(3));
  if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) return XmlText(utf16_to_utf8(bytes.substr(2), true));
  if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) return XmlText(utf16_to_utf8(bytes.substr(2), false));
  // Without a mark, the zero bytes tell the order: an opening "<?" is 3C 00 3F 00 in little-endian
  // and 00 3C 00 3F in big-endian.
  if (n >= 4 && b[1] == 0 && b[3] == 0 && b[0] != 0) return XmlText(utf16_to_utf8(bytes, true));
  if (n >= 4 && b[0] == 0 && b[2] == 0 && b[1] != 0) return XmlText(utf16_to_utf8(bytes, false));
  return XmlText(bytes);
}

XlsxResult<XmlElement> parse_xml_dom_within(std::string_view bytes,
                                            std::initializer_list<std::string_view> stream_names,
                                            XmlSink sink, size_t max_tree_nodes) {
  // Tokens are views into text, so it must outlive the tokenizer; for UTF-8 input it borrows from
  // bytes in turn.
  XmlText text = decode_xml_bytes(bytes);
  TreeBuilder builder(stream_names, sink, max_tree_nodes);
  XmlTokenizer tokenizer(text.view());
  return builder.run(tokenizer);
}

XlsxResult<XmlElement> parse_xml_dom(std::string_view bytes,
                                     std::initializer_list<std::string_view> stream_names, XmlSink sink) {
  return parse_xml_dom_within(bytes, stream_names, sink, kMaxXmlTreeNodes);
}

XlsxResult<XmlElement> parse_xml_dom_reading(std::string_view bytes,
                                             std::initializer_list<std::string_view> stream_names,
                                             XmlStreamReader reader, XmlSink sink) {
  XmlText text = decode_xml_bytes(bytes);
  // The builder keeps the address of the parameter, which stays good because run() finishes before
  // this function returns.
  TreeBuilder builder(stream_names, sink, kMaxXmlTreeNodes, &reader);
  XmlTokenizer tokenizer(text.view());
  return builder.run(tokenizer);
}

XlsxResult<XmlElement> parse_xml_dom_streaming(std::string_view arrived, XmlTextSource& source,
                                               std::initializer_list<std::string_view> stream_names,
                                               XmlStreamReader reader, XmlSink sink) {
  TreeBuilder builder(stream_names, sink, kMaxXmlTreeNodes, &reader);
  // The source lets the tokenizer fetch more when a token runs to the end of what has arrived. No
  // decoding step runs on this path.
  XmlTokenizer tokenizer(arrived, &source);
  return builder.run(tokenizer);
}

XlsxStatus append_xml_text(std::string& out, std::string_view raw) { return append_text_run(out, raw); }

XlsxResult<XmlElement> parse_xml(std::string_view bytes) {
  auto discard = [](XmlElement&&) -> XlsxStatus { return {}; };
  // With no stream names the sink is never called, and the whole tree comes back.
  return parse_xml_dom(bytes, {}, discard);
}

}  // namespace package
