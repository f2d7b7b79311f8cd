#pragma once

// Parsing an XML part into an XmlElement tree. The reader is lenient with
// damaged files: end tags close the innermost open element whatever their
// name, elements still open at the end of input are closed, and an "&" that
// starts no reference is kept as text. Elements that repeat in great numbers
// (worksheet rows, shared-string items) can be streamed to a sink as each is
// completed, so a large part never sits in memory as a whole tree.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "formula/function_ref.h"
#include "package/xlsx_error.h"
#include "package/xml/xml_element.h"
#include "package/xml/xml_tokenizer.h"

namespace package {

// More open elements than this is an error.
inline constexpr size_t kMaxXmlDepth = 256;
// Elements and attributes a tree may hold at once (streamed elements count
// only until they are handed over). Bounds the memory of a hostile part.
inline constexpr size_t kMaxXmlTreeNodes = 4'000'000;

// The text of a part: a view of the input when it is UTF-8 already, or the
// UTF-8 conversion of UTF-16 input.
class XmlText {
 public:
  XmlText() = default;
  explicit XmlText(std::string_view borrowed) : borrowed_(borrowed) {}
  explicit XmlText(std::string converted) : owned_(std::move(converted)), is_owned_(true) {}

  std::string_view view() const { return is_owned_ ? std::string_view(owned_) : borrowed_; }
  bool converted() const { return is_owned_; }

 private:
  std::string_view borrowed_;
  std::string owned_;
  bool is_owned_ = false;
};

// Strips a UTF-8 byte-order mark, or converts UTF-16 (with or without a mark)
// to UTF-8. The encoding named in an XML declaration is never consulted.
XmlText decode_xml_bytes(std::string_view bytes);

// Receives each completed element whose name is one of the stream names;
// returning an error stops the parse with that error.
using XmlSink = formula::FunctionRef<XlsxStatus(XmlElement&&)>;

XlsxResult<XmlElement> parse_xml_dom(std::string_view bytes,
                                     std::initializer_list<std::string_view> stream_names, XmlSink sink);

// What a streamed element may still take of the tree's bounds.
struct XmlStreamBudget {
  size_t nodes = 0;  // elements and attributes
  size_t depth = 0;  // levels of open elements, the element's own included
};

// Reads a streamed element straight from the tokens after its start tag, for
// a part reader that knows the element's usual shape and can skip building
// its tree. True when it took the element, its end tag included; false when
// it declines, and the element is then built and handed to the sink as
// usual. It must decline anything the tree would hold differently or reject
// (the budget exceeded, text that does not decode, ...).
using XmlStreamReader =
    formula::FunctionRef<XlsxResult<bool>(XmlTokenizer&, const XmlToken& start, XmlStreamBudget)>;
XlsxResult<XmlElement> parse_xml_dom_reading(std::string_view bytes,
                                             std::initializer_list<std::string_view> stream_names,
                                             XmlStreamReader reader, XmlSink sink);
// The same over text that arrives from `source` (UTF-8 without a byte-order
// mark), `arrived` being what is there already; the text the parse has
// passed is given back as it goes.
XlsxResult<XmlElement> parse_xml_dom_streaming(std::string_view arrived, XmlTextSource& source,
                                               std::initializer_list<std::string_view> stream_names,
                                               XmlStreamReader reader, XmlSink sink);
// The same with a smaller tree budget, for callers that expect a small part.
XlsxResult<XmlElement> parse_xml_dom_within(std::string_view bytes,
                                            std::initializer_list<std::string_view> stream_names,
                                            XmlSink sink, size_t max_tree_nodes);
XlsxResult<XmlElement> parse_xml(std::string_view bytes);

// Appends character data as an element's text holds it: references resolved,
// line ends turned into LF; invalid UTF-8 is an error. For readers that walk
// the tokens themselves.
XlsxStatus append_xml_text(std::string& out, std::string_view raw);

}  // namespace package
