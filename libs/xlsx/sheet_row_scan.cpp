#include "xlsx/sheet_row_scan.h"

#include <cstdint>
#include <cstring>

namespace xlsx {

namespace {

// Text the tree would keep byte for byte: no reference to resolve, no line
// end to turn, nothing to check as UTF-8.
bool plain_text(std::string_view text) {
  // Eight bytes at a time: a byte outside ASCII sets its top bit, and a byte
  // equal to '&' or CR turns zero after the xor, which the subtraction finds.
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  const auto has_zero_byte = [](uint64_t w) { return (w - kOnes) & ~w & kHighs; };
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    if ((w & kHighs) || has_zero_byte(w ^ (kOnes * '&')) || has_zero_byte(w ^ (kOnes * '\r'))) return false;
  }
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '&' || c == '\r' || (c & 0x80)) return false;
  }
  return true;
}

// An attribute value the tree would keep byte for byte.
bool plain_value(std::string_view value) {
  for (char c : value) {
    if (c == '&' || c == '\t' || c == '\n' || c == '\r' || (c & 0x80)) return false;
  }
  return true;
}

// Walks a tag's attributes, handing each one's local name and value to
// `take`, and counts them into `nodes`. False on what the tree would read
// otherwise: a repeated name, a namespace declaration, a name outside ASCII
// or a value that needs normalising.
template <class Take>
bool scan_attributes(std::string_view area, size_t& nodes, Take take) {
  // Left uninitialised: zeroing them cost more than the scan of a short tag.
  constexpr size_t kMaxNames = 16;
  const char* seen_data[kMaxNames];
  size_t seen_size[kMaxNames];
  size_t count = 0;
  XmlAttributeScanner scanner(area);
  XmlRawAttribute raw;
  while (scanner.next(raw)) {
    if (!raw.ok) continue;  // the tree skips it too
    if (count == kMaxNames || is_namespace_declaration(raw.name) || !plain_value(raw.value)) return false;
    for (char c : raw.name) {
      if (c & 0x80) return false;
    }
    const std::string_view name = xml_local_name(raw.name);
    for (size_t i = 0; i < count; ++i) {
      if (std::string_view(seen_data[i], seen_size[i]) == name) return false;
    }
    seen_data[count] = name.data();
    seen_size[count] = name.size();
    ++count;
    take(name, raw.value);
  }
  nodes += count;
  return true;
}

// Walks an element's content up to its end tag, handing each child's start
// tag to `child`. White space, comments and the like are what the tree
// would keep as text nothing reads, or drop; other text is declined.
template <class Child>
bool scan_children(XmlTokenizer& tokens, Child child) {
  for (;;) {
    const XmlToken token = tokens.next();
    switch (token.kind) {
      case XmlTokenKind::Text:
        if (!all_xml_space(token.content)) return false;
        break;
      case XmlTokenKind::CData:
      case XmlTokenKind::Comment:
      case XmlTokenKind::Processing:
      case XmlTokenKind::Declaration:
      case XmlTokenKind::Doctype:
        break;
      case XmlTokenKind::StartTag:
      case XmlTokenKind::EmptyTag:
        if (!child(token)) return false;
        break;
      case XmlTokenKind::EndTag:
        return true;
      case XmlTokenKind::End:
      case XmlTokenKind::Error:
        return false;
    }
  }
}

}  // namespace

bool all_xml_space(std::string_view text) {
  for (char c : text) {
    if (!is_xml_space(c)) return false;
  }
  return true;
}

bool SheetRowScanner::scan(XmlTokenizer& tokens, const XmlToken& start, XmlStreamBudget budget) {
  // A cell's "v" opens two levels below the row.
  if (budget.depth < 3) return false;
  depth_ = budget.depth;
  row_ = SheetRowFields{};
  cell_count_ = 0;
  nodes_ = 1;
  const auto take = [&](std::string_view n, std::string_view v) { take_row_attribute(row_, n, v); };
  if (!scan_attributes(start.content, nodes_, take)) return false;
  if (start.kind == XmlTokenKind::EmptyTag) return nodes_ <= budget.nodes;
  const bool read = scan_children(tokens, [&](const XmlToken& child) {
    return xml_local_name(child.name) == "c" && scan_cell(tokens, child);
  });
  return read && nodes_ <= budget.nodes;
}

bool SheetRowScanner::scan_cell(XmlTokenizer& tokens, const XmlToken& start) {
  if (cell_count_ == cells_.size()) cells_.emplace_back();
  SheetCellFields& cell = cells_[cell_count_++];
  cell.reset();
  nodes_ += 1;
  const auto take = [&](std::string_view n, std::string_view v) { take_cell_attribute(cell, n, v); };
  if (!scan_attributes(start.content, nodes_, take)) return false;
  if (start.kind == XmlTokenKind::EmptyTag) return true;
  return scan_children(tokens, [&](const XmlToken& child) { return scan_child(tokens, child, cell); });
}

bool SheetRowScanner::scan_child(XmlTokenizer& tokens, const XmlToken& start, SheetCellFields& cell) {
  const std::string_view name = xml_local_name(start.name);
  if (name == "is") return scan_inline_text(tokens, start, cell, 3);
  const bool is_v = name == "v";
  // A repeated "v" or "f" is left to the tree, which keeps the first.
  if (is_v ? cell.v.has_value() : (name != "f" || cell.has_f)) return false;
  nodes_ += 1;
  const auto take = [&](std::string_view n, std::string_view v) {
    if (!is_v) take_formula_attribute(cell, n, v);
  };
  if (!scan_attributes(start.content, nodes_, take)) return false;
  std::string_view text;
  if (start.kind == XmlTokenKind::StartTag) {
    if (!scan_text(tokens, text, decoded(is_v ? 0 : 1))) return false;
  }
  if (is_v) {
    cell.v = text;
  } else {
    cell.has_f = true;
    cell.f_text = text;
  }
  return true;
}

// The "is" of a cell at level `depth`: its "t" children and the "t"
// children of its "r" runs give the text, joined in order, as the tree's
// reading of rich text has it; run properties and the like are skipped.
bool SheetRowScanner::scan_inline_text(XmlTokenizer& tokens, const XmlToken& start, SheetCellFields& cell,
                                       size_t depth) {
  // A second "is" is left to the tree, which keeps the first.
  if (cell.has_is || depth > depth_) return false;
  nodes_ += 1;
  if (!scan_attributes(start.content, nodes_, [](std::string_view, std::string_view) {})) return false;
  cell.has_is = true;
  cell.is_text = {};
  if (start.kind == XmlTokenKind::EmptyTag) return true;
  pieces_ = 0;
  first_piece_ = {};
  const bool read = scan_children(tokens, [&](const XmlToken& child) {
    const std::string_view name = xml_local_name(child.name);
    if (name == "t") return depth + 1 <= depth_ && add_text_piece(tokens, child);
    if (name == "r") return scan_run(tokens, child, cell, depth + 1);
    return skip_element(tokens, child, depth + 1);
  });
  if (!read) return false;
  cell.is_text = pieces_ > 1 ? std::string_view(decoded(2)) : first_piece_;
  return true;
}

bool SheetRowScanner::scan_run(XmlTokenizer& tokens, const XmlToken& start, SheetCellFields& cell,
                               size_t depth) {
  if (depth > depth_) return false;
  nodes_ += 1;
  if (!scan_attributes(start.content, nodes_, [](std::string_view, std::string_view) {})) return false;
  if (start.kind == XmlTokenKind::EmptyTag) return true;
  return scan_children(tokens, [&](const XmlToken& child) {
    const std::string_view name = xml_local_name(child.name);
    if (name == "t") return depth + 1 <= depth_ && add_text_piece(tokens, child);
    if (name == "rPr") cell.is_formatted = true;
    return skip_element(tokens, child, depth + 1);
  });
}

// One "t" of inline text. The first piece stays a view (of the input, or of
// the cell's third buffer when it had to be decoded); from the second on,
// the pieces are joined in that buffer.
bool SheetRowScanner::add_text_piece(XmlTokenizer& tokens, const XmlToken& start) {
  nodes_ += 1;
  if (!scan_attributes(start.content, nodes_, [](std::string_view, std::string_view) {})) return false;
  std::string& joined = decoded(2);
  std::string_view piece;
  if (start.kind == XmlTokenKind::StartTag) {
    std::string& into = pieces_ == 0 ? joined : scratch_;
    if (!scan_text(tokens, piece, into)) return false;
  }
  if (pieces_ == 1 && first_piece_.data() != joined.data()) joined.assign(first_piece_);
  if (pieces_ == 0) {
    first_piece_ = piece;
  } else {
    joined.append(piece);
  }
  ++pieces_;
  return true;
}

// An element the cell reader does not read (run properties, phonetic
// hints): taken while it holds nothing the tree would check (text that is
// not white space, attribute values to normalise), counted against the
// bounds like any other.
bool SheetRowScanner::skip_element(XmlTokenizer& tokens, const XmlToken& start, size_t depth) {
  if (depth > depth_) return false;
  nodes_ += 1;
  if (!scan_attributes(start.content, nodes_, [](std::string_view, std::string_view) {})) return false;
  if (start.kind == XmlTokenKind::EmptyTag) return true;
  return scan_children(tokens, [&](const XmlToken& child) { return skip_element(tokens, child, depth + 1); });
}

bool SheetRowScanner::scan_text(XmlTokenizer& tokens, std::string_view& text, std::string& decoded) {
  bool seen_text = false;
  std::string_view raw;
  for (;;) {
    const XmlToken token = tokens.next();
    switch (token.kind) {
      case XmlTokenKind::Text:
        // Runs split by a comment are joined by the tree; rare enough to leave to it.
        if (seen_text) return false;
        seen_text = true;
        raw = token.content;
        break;
      case XmlTokenKind::Comment:
      case XmlTokenKind::Processing:
      case XmlTokenKind::Declaration:
      case XmlTokenKind::Doctype:
        break;
      case XmlTokenKind::EndTag:
        if (plain_text(raw)) {
          text = raw;
          return true;
        }
        decoded.clear();
        if (!append_xml_text(decoded, raw)) return false;
        text = decoded;
        return true;
      case XmlTokenKind::CData:
      case XmlTokenKind::StartTag:
      case XmlTokenKind::EmptyTag:
      case XmlTokenKind::End:
      case XmlTokenKind::Error:
        return false;
    }
  }
}

}  // namespace xlsx
