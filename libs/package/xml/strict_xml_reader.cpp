/*
 * Tokens become checked events: a start tag pushes its namespace bindings and its open name, and
 * the matching end tag takes them off again. Prefixes are resolved against the stack of bindings,
 * innermost first, behind a small cache that must be emptied whenever the stack changes or the
 * text moves. Names and values are views into the text, so open names and bindings are copied
 * before the tokenizer gives text back.
 */
#include "package/xml/strict_xml_reader.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "core/unicode_text.h"
#include "formula/char_class.h"

namespace package {

namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

XlsxError xml_fault(std::string text) { return XlsxError::xml(std::move(text)); }

// Names are short: a plain loop beats a library search here.
std::pair<std::string_view, std::string_view> split_qname(std::string_view qname) {
  // Splits at the first colon: "a:b:c" gives "a" and "b:c", and a name without a colon has an
  // empty prefix.
  for (size_t i = 0; i < qname.size(); ++i)
    if (qname[i] == ':') return {qname.substr(0, i), qname.substr(i + 1)};
  return {std::string_view(), qname};
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

// Appends to `out` and leaves its earlier content alone. After an error `out` may already hold
// part of the decoded text.
XlsxStatus decode_xml_chars(std::string& out, std::string_view raw, bool attribute) {
  if (formula::first_invalid_utf8(raw)) return xml_fault("invalid UTF-8 in character data");
  size_t pos = 0;
  while (pos < raw.size()) {
    const size_t amp = raw.find('&', pos);
    const std::string_view run =
        raw.substr(pos, amp == std::string_view::npos ? raw.size() - pos : amp - pos);
    const size_t at = out.size();
    out.append(run);
    // Only the literal run just appended is changed. A character written as a reference is pushed
    // later and stays: a literal newline becomes a space, while "&#10;" remains a newline.
    if (attribute) {
      for (size_t i = at; i < out.size(); ++i)
        if (out[i] == '\t' || out[i] == '\n' || out[i] == '\r') out[i] = ' ';
    }
    if (amp == std::string_view::npos) break;
    const size_t semi = raw.find(';', amp);
    if (semi == std::string_view::npos) return xml_fault("unterminated entity reference");
    const std::string_view name = raw.substr(amp + 1, semi - amp - 1);
    pos = semi + 1;
    if (name == "lt") {
      out.push_back('<');
    } else if (name == "gt") {
      out.push_back('>');
    } else if (name == "amp") {
      out.push_back('&');
    } else if (name == "quot") {
      out.push_back('"');
    } else if (name == "apos") {
      out.push_back('\'');
    } else if (name.size() >= 2 && name[0] == '#') {
      // Only a small x marks hexadecimal; "&#X41;" is read as decimal and fails at the X.
      const bool hex = name[1] == 'x';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      uint32_t code = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
      // from_chars stops at the first character it can't use, so `end` must be the end of the
      // digits: "&#12a;" is refused. Zero, surrogates and values above 0x10FFFF are no characters
      // XML can carry, while "&#x41;" gives 65, an "A".
      const bool valid = ec == std::errc() && end == digits.data() + digits.size() && !digits.empty() &&
                         code != 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
      if (!valid) return xml_fault("invalid character reference &" + std::string(name) + ";");
      core::append_utf8(out, char32_t(code));
    } else {
      return xml_fault("unsupported XML entity");
    }
  }
  return {};
}

// Returns nullopt only for a prefix that is not declared; an empty URI means a known absence of a
// namespace.
std::optional<std::string_view> StrictXmlReader::resolve(std::string_view prefix) {
  for (size_t i = 0; i < resolved_count_; ++i)
    if (same_name(resolved_[i].prefix, prefix)) return resolved_[i].uri;
  // The xml prefix is bound by the namespace standard itself and needs no declaration.
  if (prefix == "xml") return kXmlNamespace;
  std::optional<std::string_view> uri;
  // Searched backwards so that an inner declaration hides an outer one of the same prefix.
  for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
    if (same_name(it->prefix, prefix)) {
      uri = it->uri;
      break;
    }
  }
  if (!uri && prefix.empty()) uri = std::string_view();
  if (uri) {
    resolved_[resolved_next_] = Resolved{prefix, *uri};
    resolved_next_ = (resolved_next_ + 1) % std::size(resolved_);
    // The count follows the next slot until the ring is full. After the third store both are 3;
    // after the eighth the slot wraps to 0 and the count becomes 8, where it stays while old slots
    // are overwritten.
    resolved_count_ = std::max(resolved_count_, resolved_next_ == 0 ? std::size(resolved_) : resolved_next_);
  }
  return uri;
}

XlsxResult<XmlEvent> StrictXmlReader::element(const XmlToken& token, bool empty) {
  if (token.name.empty()) return xml_fault("an element without a name");
  // The size to which the bindings shrink once this element is over.
  const size_t before = bindings_.size();
  attrs_.clear();
  // Declarations first: they apply to the element's own name and attributes.
  std::vector<std::pair<std::string_view, std::string_view>>& raw = raw_attrs_;
  raw.clear();
  XmlAttributeScanner scan(token.content);
  for (XmlRawAttribute a; scan.next(a);) {
    if (!a.ok) return xml_fault("a malformed attribute in <" + std::string(token.name) + ">");
    // Compares names as written. The same name reached through two different prefixes is caught
    // after resolution, below.
    for (const auto& seen : raw)
      if (same_name(seen.first, a.name)) return xml_fault("a duplicate attribute " + std::string(a.name));
    raw.emplace_back(a.name, a.value);
    if (a.name == "xmlns") {
      bindings_.push_back(Binding{std::string_view(), a.value});
    } else if (a.name.starts_with("xmlns:")) {
      bindings_.push_back(Binding{a.name.substr(6), a.value});
    }
  }
  // A new declaration may hide a cached prefix, so the cache goes before any name of this element
  // is resolved.
  if (bindings_.size() != before) forget_resolved();
  for (const auto& [name, value] : raw) {
    if (name == "xmlns" || name.starts_with("xmlns:")) continue;
    const auto [prefix, local] = split_qname(name);
    // An attribute without a prefix is in no namespace; the default namespace applies to elements
    // only.
    std::optional<std::string_view> ns = prefix.empty() ? std::string_view() : resolve(prefix);
    if (!ns) return xml_fault("an undeclared namespace prefix " + std::string(prefix));
    // With p and q bound to the same URI, p:x and q:x are duplicates although their written names
    // differ. Attributes in no namespace were already compared above.
    for (const StrictXmlAttribute& seen : attrs_)
      if (same_name(seen.local, local) && !ns->empty() && seen.ns == *ns)
        return xml_fault("a duplicate attribute " + std::string(name));
    attrs_.push_back(StrictXmlAttribute{*ns, local, value});
  }
  XmlEvent event;
  event.kind = empty ? XmlEventKind::Empty : XmlEventKind::Start;
  const auto [prefix, local] = split_qname(token.name);
  const std::optional<std::string_view> ns = resolve(prefix);
  // An undeclared prefix on an element is reported through `bound` and is not an error, unlike one
  // on an attribute.
  event.bound = ns.has_value();
  event.ns = ns.value_or(std::string_view());
  event.local = local;
  if (empty) {
    // No End event follows an empty element, so the next call to next() drops its bindings.
    pop_after_empty_ = before;
  } else {
    open_.push_back(Open{token.name, before});
  }
  return event;
}

void StrictXmlReader::release_passed() {
  // The text held moves: whatever still points into it is copied first.
  const char* begin = tokens_.text_begin();
  const char* end = begin + tokens_.held();
  auto keep = [&](std::string_view& view) {
    // Views outside the held text, such as those copied earlier into kept_, need no second copy.
    if (view.data() < begin || view.data() >= end) return;
    // A deque leaves its existing strings in place as it grows; in a vector short strings would
    // move and the views of them would dangle.
    view = kept_.emplace_back(view);
  };
  for (Binding& b : bindings_) {
    keep(b.prefix);
    keep(b.uri);
  }
  for (Open& o : open_) keep(o.qname);
  // Cached entries may also point into the text about to be given back.
  forget_resolved();
  tokens_.release_passed();
  ++text_moves_;
}

XlsxResult<XmlEvent> StrictXmlReader::next() {
  // Done before the next token is read, when the views of the previous event are no longer
  // promised.
  if (tokens_.may_release()) release_passed();
  if (pop_after_empty_) {
    // The cache survives when the empty element declared nothing.
    if (bindings_.size() != *pop_after_empty_) forget_resolved();
    bindings_.resize(*pop_after_empty_);
    pop_after_empty_.reset();
  }
  const XmlToken token = tokens_.next();
  XmlEvent event;
  switch (token.kind) {
    case XmlTokenKind::StartTag:
      return element(token, false);
    case XmlTokenKind::EmptyTag:
      return element(token, true);
    case XmlTokenKind::EndTag: {
      if (open_.empty())
        return xml_fault("an end tag </" + std::string(token.name) + "> that closes nothing");
      // Qualified names are compared as written, so a different prefix for the same namespace does
      // not close the element.
      if (open_.back().qname != token.name)
        return xml_fault("the end tag </" + std::string(token.name) + "> does not match <" +
                         std::string(open_.back().qname) + ">");
      const auto [prefix, local] = split_qname(token.name);
      // Resolved before the bindings are dropped, because the element may itself declare the
      // prefix its end tag uses.
      const std::optional<std::string_view> ns = resolve(prefix);
      event.kind = XmlEventKind::End;
      event.bound = ns.has_value();
      event.ns = ns.value_or(std::string_view());
      event.local = local;
      if (bindings_.size() != open_.back().bindings_before) forget_resolved();
      bindings_.resize(open_.back().bindings_before);
      open_.pop_back();
      return event;
    }
    case XmlTokenKind::Text:
      event.kind = XmlEventKind::Text;
      event.raw = token.content;
      return event;
    case XmlTokenKind::CData:
      // CDATA is handed out as it stands and so is checked here; ordinary text is checked when
      // decode_xml_chars decodes it.
      if (formula::first_invalid_utf8(token.content)) return xml_fault("invalid UTF-8 in a CDATA section");
      event.kind = XmlEventKind::CData;
      event.raw = token.content;
      return event;
    case XmlTokenKind::Doctype:
      event.kind = XmlEventKind::Doctype;
      return event;
    case XmlTokenKind::Comment:
    case XmlTokenKind::Processing:
    case XmlTokenKind::Declaration:
      event.kind = XmlEventKind::Other;
      return event;
    case XmlTokenKind::End:
      event.kind = XmlEventKind::Eof;
      return event;
    case XmlTokenKind::Error:
      break;
  }
  return xml_fault(std::string(token.content));
}

XlsxResult<std::optional<std::string>> StrictXmlReader::attribute(std::string_view ns,
                                                                  std::string_view local) const {
  const StrictXmlAttribute* found = nullptr;
  for (const StrictXmlAttribute& a : attrs_)
    if (a.ns == ns && a.local == local) found = &a;
  // An absent attribute is not an error and gives an empty optional, while a value of "" gives an
  // empty string.
  if (!found) return std::optional<std::string>();
  std::string out;
  if (auto st = decode_xml_chars(out, found->raw, true); !st) return st.error();
  return std::optional<std::string>(std::move(out));
}

}  // namespace package
