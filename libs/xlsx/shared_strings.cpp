#include "xlsx/shared_strings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "package/xml/utf8_scan.h"
#include "package/xml/xml_element.h"
#include "package/xml/xml_reader.h"
#include "package/xml/xml_tokenizer.h"
#include "package/xml/xstring.h"
#include "xlsx/import_context.h"

namespace xlsx {

namespace {

// The part is walked token by token instead of through element trees: a
// million items would otherwise cost a million small trees. The walk keeps
// the tree reader's rules (an end tag closes the innermost element whatever
// its name, open elements close at the end of input, only items below the
// root count), so both give the same texts and fail on the same input.
class SharedStringScanner {
 public:
  SharedStringScanner(std::vector<core::SharedText>& list, std::vector<RichItem>* rich)
      : list_(list), rich_(rich) {}

  XlsxStatus run(XmlTokenizer& tokenizer, size_t part_size);

 private:
  enum class Kind : uint8_t { Item, Run, Text, Other };
  static constexpr int32_t kNoItem = -1;

  struct Frame {
    Kind kind;
    int32_t item;  // the buffer this element's text goes to, or kNoItem
  };

  // The item being read at the top level, for keeping one with runs whole.
  struct ItemMarkup {
    bool open = false;
    bool runs = false;
    bool prefixed = false;  // names with a prefix: not written back into a part of ours
    size_t inner_begin = 0;
  };

  static Kind kind_of(std::string_view qualified) {
    size_t colon = qualified.rfind(':');
    std::string_view name = colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
    // "sstItem": the item of files written by pre-release versions of the format.
    if (name == "si" || name == "sstItem") return Kind::Item;
    if (name == "r") return Kind::Run;
    if (name == "t") return Kind::Text;
    return Kind::Other;
  }

  // An item's text comes from its "t" children and the "t" children of its
  // "r" runs; an item at the top level is the root, not an item.
  Frame open(Kind kind) {
    if (stack_.empty()) return {kind, kNoItem};
    const Frame& parent = stack_.back();
    switch (kind) {
      case Kind::Item:
        if (buffers_used_ == buffers_.size()) buffers_.emplace_back();
        buffers_[buffers_used_].clear();
        return {kind, int32_t(buffers_used_++)};
      case Kind::Run:
        return {kind, parent.kind == Kind::Item ? parent.item : kNoItem};
      case Kind::Text:
        return {kind, parent.kind == Kind::Item || parent.kind == Kind::Run ? parent.item : kNoItem};
      case Kind::Other:
        break;
    }
    return {kind, kNoItem};
  }

  void close(const Frame& frame, std::string_view inner = {}) {
    if (frame.kind != Kind::Item || frame.item == kNoItem) return;
    std::string& text = buffers_[size_t(frame.item)];
    if (text.find("_x") == std::string::npos) {
      list_.emplace_back(text);
    } else {
      list_.emplace_back(decode_xstring(text));
    }
    if (!inner.empty()) rich_->push_back({list_.back(), std::string(inner)});
    --buffers_used_;
  }

  // The root's "uniqueCount" sizes the list once; it is only a hint, so it
  // is capped by the number of items the part could hold at all.
  void reserve_for(std::string_view root_attributes, size_t part_size) {
    XmlAttributeScanner scanner(root_attributes);
    XmlRawAttribute a;
    while (scanner.next(a)) {
      if (!a.ok || a.name != "uniqueCount") continue;
      if (auto n = parse_xml_u32(a.value)) list_.reserve(list_.size() + std::min<size_t>(*n, part_size / 5));
      return;
    }
  }

  std::string* collecting_buffer() {
    if (stack_.empty()) return nullptr;
    const Frame& top = stack_.back();
    if (top.kind != Kind::Text || top.item == kNoItem) return nullptr;
    return &buffers_[size_t(top.item)];
  }

  std::vector<core::SharedText>& list_;
  std::vector<RichItem>* rich_;  // null: items with runs are not kept
  ItemMarkup markup_;
  std::vector<Frame> stack_;
  // One text buffer per open item (items only nest in damaged parts).
  std::vector<std::string> buffers_;
  size_t buffers_used_ = 0;
  std::string ignored_;
};

XlsxStatus SharedStringScanner::run(XmlTokenizer& tokenizer, size_t part_size) {
  bool has_root = false;
  for (;;) {
    // Between tokens no view into the text is held, but for the item being
    // read when items with runs are kept.
    if (tokenizer.may_release() && !markup_.open) tokenizer.release_passed();
    XmlToken token = tokenizer.next();
    switch (token.kind) {
      case XmlTokenKind::StartTag: {
        if (stack_.size() >= kMaxXmlDepth) return XlsxError::xml("XML nested too deeply");
        if (!has_root) reserve_for(token.content, part_size);
        has_root = true;
        const Kind kind = kind_of(token.name);
        if (rich_ && stack_.size() == 1 && kind == Kind::Item)
          markup_ = {true, false, false, tokenizer.position()};
        if (markup_.open && stack_.size() >= 2) {
          // Formatted runs, or phonetic guides (readings) over the text.
          markup_.runs = markup_.runs || (stack_.size() == 2 && (kind == Kind::Run || token.name == "rPh"));
          markup_.prefixed = markup_.prefixed || token.name.find(':') != std::string_view::npos;
        }
        stack_.push_back(open(kind));
        break;
      }
      case XmlTokenKind::EmptyTag:
        has_root = true;
        if (markup_.open)
          markup_.prefixed = markup_.prefixed || token.name.find(':') != std::string_view::npos;
        close(open(kind_of(token.name)));
        break;
      case XmlTokenKind::EndTag:
        if (!stack_.empty()) {
          Frame frame = stack_.back();
          stack_.pop_back();
          std::string_view inner;
          if (markup_.open && stack_.size() == 1) {
            if (markup_.runs && !markup_.prefixed) {
              const size_t from = markup_.inner_begin - tokenizer.held_from();
              inner = std::string_view(tokenizer.text_begin() + from, token.offset - markup_.inner_begin);
            }
            markup_ = {};
          }
          close(frame, inner);
        }
        break;
      case XmlTokenKind::Text:
        if (stack_.empty()) break;
        if (std::string* out = collecting_buffer()) {
          if (auto st = append_xml_text(*out, token.content); !st) return st;
        } else {
          // Text outside the items is still checked, as the tree reader does.
          ignored_.clear();
          if (auto st = append_xml_text(ignored_, token.content); !st) return st;
        }
        break;
      case XmlTokenKind::CData:
        if (std::string* out = collecting_buffer()) append_utf8_lossy(*out, token.content);
        break;
      case XmlTokenKind::Comment:
      case XmlTokenKind::Processing:
      case XmlTokenKind::Declaration:
      case XmlTokenKind::Doctype:
        break;
      case XmlTokenKind::Error:
        return XlsxError::xml(fmt::format("{} at byte {}", token.content, token.offset));
      case XmlTokenKind::End:
        while (!stack_.empty()) {
          Frame frame = stack_.back();
          stack_.pop_back();
          close(frame);
        }
        if (!has_root) return XlsxError::xml("no root element");
        return {};
    }
  }
}

}  // namespace

void renumber_phonetic_fonts(std::string& inner, const std::function<uint32_t(uint32_t)>& renumber) {
  constexpr std::string_view kOpen = "<phoneticPr";
  constexpr std::string_view kFontId = "fontId=";
  for (size_t at = inner.find(kOpen); at != std::string::npos; at = inner.find(kOpen, at)) {
    at += kOpen.size();
    if (at >= inner.size() ||
        (inner[at] != ' ' && inner[at] != '\t' && inner[at] != '\n' && inner[at] != '\r'))
      continue;
    const size_t tag_end = inner.find('>', at);
    if (tag_end == std::string::npos) return;
    const size_t name = inner.find(kFontId, at);
    if (name == std::string::npos || name >= tag_end ||
        !std::isspace(static_cast<unsigned char>(inner[name - 1])))
      continue;
    const size_t first = name + kFontId.size() + 1;  // past the quote
    if (first >= tag_end || (inner[first - 1] != '"' && inner[first - 1] != '\'')) continue;
    size_t last = first;
    uint64_t number = 0;
    while (last < tag_end && inner[last] >= '0' && inner[last] <= '9' && number <= UINT32_MAX)
      number = number * 10 + uint64_t(inner[last++] - '0');
    if (last == first || last >= tag_end || inner[last] != inner[first - 1] || number > UINT32_MAX) continue;
    const std::string renumbered = std::to_string(renumber(uint32_t(number)));
    inner.replace(first, last - first, renumbered);
    at = first + renumbered.size();
  }
}

XlsxStatus parse_shared_strings(std::string_view bytes, std::vector<core::SharedText>& list) {
  XmlText text = decode_xml_bytes(bytes);
  SharedStringScanner scanner(list, nullptr);
  XmlTokenizer tokenizer(text.view());
  return scanner.run(tokenizer, text.view().size());
}

XlsxStatus parse_shared_strings(std::string_view bytes, std::vector<core::SharedText>& list,
                                std::vector<RichItem>& rich) {
  XmlText text = decode_xml_bytes(bytes);
  SharedStringScanner scanner(list, &rich);
  XmlTokenizer tokenizer(text.view());
  return scanner.run(tokenizer, text.view().size());
}

XlsxStatus read_shared_strings(ImportContext& context, const std::vector<Relationship>& workbook_rels) {
  const Relationship* rel = relationship_by_type(workbook_rels, "sharedStrings");
  if (!rel) return {};
  auto part = open_part_stream(context.package, rel->target, kMaxSharedStringsBytes, true);
  if (!part.ok()) return std::move(part).error();
  if (!*part) {
    push_notice(context, fmt::format("missing part {}", rel->target));
    return {};
  }
  // Read as it is inflated; a fault of the part is the import's, as if found
  // before reading.
  PartStream& text = **part;
  std::vector<core::SharedText> list;
  std::vector<RichItem> rich;
  XlsxStatus parsed;
  if (text.needs_conversion()) {
    auto whole = text.read_whole();
    if (!whole) return std::move(whole).error();
    parsed = parse_shared_strings(*whole, list, rich);
  } else {
    SharedStringScanner scanner(list, &rich);
    // The part may run past the caps by what its strings earn.
    text.earn_with([&list] { return streamed_part_credit(list.size()); });
    XmlTokenizer tokenizer(text.arrived(), &text);
    parsed = scanner.run(tokenizer, size_t(text.size_hint()));
  }
  auto verdict = text.finish();
  if (!verdict) return std::move(verdict).error();
  if (*verdict) {
    list.clear();
    rich.clear();
    parsed = parse_shared_strings(**verdict, list, rich);
  }
  if (!parsed.ok()) {
    push_notice(context, fmt::format("shared strings are damaged ({}); kept {} strings",
                                     xlsx_error_text(parsed.error()), list.size()));
  }
  context.shared_strings = std::move(list);
  context.rich_strings = std::move(rich);
  return {};
}

}  // namespace xlsx
