#pragma once

// A strict, namespace-aware XML event reader over the lenient tokenizer:
// end tags must match their start tags, attributes must be well formed and
// unique, element and attribute names resolve to (namespace URI, local
// name), and only the five predefined entities and character references
// are known. Events are views of the input, valid until the next event;
// attribute values and text are decoded on request.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "package/xlsx_error.h"
#include "package/xml/xml_tokenizer.h"

namespace package {

enum class XmlEventKind : uint8_t { Start, Empty, End, Text, CData, Doctype, Other, Eof };

// An attribute of the current element: its resolved namespace (empty for
// none), local name and undecoded value.
struct StrictXmlAttribute {
  std::string_view ns;
  std::string_view local;
  std::string_view raw;
};

struct XmlEvent {
  XmlEventKind kind = XmlEventKind::Eof;
  std::string_view ns;     // Start, Empty, End: the resolved namespace URI; empty when none
  bool bound = true;       // false when the element's prefix is not declared
  std::string_view local;  // Start, Empty, End: the local name
  std::string_view raw;    // Text: undecoded character data; CData: its content
};

class StrictXmlReader {
 public:
  explicit StrictXmlReader(std::string_view text, XmlTextSource* source = nullptr) : tokens_(text, source) {}

  // An Xml error for malformed markup; the text names the fault.
  XlsxResult<XmlEvent> next();
  size_t depth() const { return open_.size(); }
  // How often the text read from a source has moved: views of events from
  // before a move (namespaces among them) may now point at other text.
  uint64_t text_moves() const { return text_moves_; }

  // The decoded value of the current element's attribute in that namespace
  // (empty for none) with that local name; the last one when several match.
  XlsxResult<std::optional<std::string>> attribute(std::string_view ns, std::string_view local) const;
  // The current element's attributes other than namespace declarations, in
  // document order; valid until the next event.
  const std::vector<StrictXmlAttribute>& attributes() const { return attrs_; }
  // The current element's attributes as written (qualified names, values
  // undecoded), namespace declarations included, in document order.
  const std::vector<std::pair<std::string_view, std::string_view>>& raw_attributes() const {
    return raw_attrs_;
  }

 private:
  struct Binding {
    std::string_view prefix;
    std::string_view uri;
  };
  // Recently resolved prefixes, forgotten whenever a binding comes or goes:
  // documents declare dozens of namespaces at the root and use a few.
  struct Resolved {
    std::string_view prefix;
    std::string_view uri;
  };
  struct Open {
    std::string_view qname;
    size_t bindings_before;
  };

  XlsxResult<XmlEvent> element(const XmlToken& token, bool empty);
  // Gives back the text read so far, after copying the views still held
  // into it (open names, namespace bindings).
  void release_passed();
  std::optional<std::string_view> resolve(std::string_view prefix);
  // Filling starts again at the first slot, so that no slot of before comes
  // back into use with a binding no longer in force.
  void forget_resolved() {
    resolved_count_ = 0;
    resolved_next_ = 0;
  }

  XmlTokenizer tokens_;
  std::vector<Open> open_;
  std::vector<Binding> bindings_;
  std::vector<StrictXmlAttribute> attrs_;
  Resolved resolved_[8];
  size_t resolved_count_ = 0;
  size_t resolved_next_ = 0;
  std::vector<std::pair<std::string_view, std::string_view>> raw_attrs_;  // reused per element
  std::optional<size_t> pop_after_empty_;  // bindings to drop before the next event
  // Copies of names and namespaces whose text was given back; never freed
  // while reading, so that a namespace's address stays its own.
  std::deque<std::string> kept_;
  uint64_t text_moves_ = 0;
};

// Character data or an attribute value with references resolved (the five
// predefined entities and character references); `attribute` also turns
// literal TAB, CR and LF into spaces. An unknown entity, a bad character
// reference or invalid UTF-8 is an error naming the fault.
XlsxStatus decode_xml_chars(std::string& out, std::string_view raw, bool attribute);

}  // namespace package
