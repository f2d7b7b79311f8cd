/*
 * Works out what pointing, F4, AutoComplete and the function list do to a pending entry's UTF-8
 * text. The caret is kept in characters while spans and token positions are bytes, so the editing
 * functions convert on the way in and back on the way out. Each rewrite first reports the change
 * through note_replacement, while its offsets still fit the old text, then replaces the text and
 * moves the caret. The pointed span links one pointing to the next: while the caret stands at its
 * end, the next reference replaces it.
 */
#include "ui/grid/editor_text.h"

#include <algorithm>
#include <cctype>
#include <map>

#include <unicode/uchar.h>

#include "core/unicode_text.h"
#include "formula/tokenizer.h"
#include "model/sheet_cells.h"
#include "numfmt/utf8.h"
#include "ui/grid/whole_text_edit.h"

namespace ui::grid {
namespace {

bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_'; }

std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The byte where the run of word characters ending at `end` begins.
size_t word_start(std::string_view text, size_t end) {
  size_t s = end;
  while (s > 0 && static_cast<unsigned char>(text[s - 1]) < 0x80 && is_word_char(text[s - 1])) --s;
  return s;
}

}  // namespace

size_t char_to_byte(std::string_view text, size_t chars) {
  size_t i = 0;
  while (chars > 0 && i < text.size()) {
    // At least one byte is taken per step, so the walk ends even where char_len gives 0.
    i += std::max<size_t>(1, numfmt::utf8::char_len(text, i));
    --chars;
  }
  return std::min(i, text.size());
}

size_t byte_to_char(std::string_view text, size_t bytes) {
  size_t n = 0;
  for (size_t i = 0; i < std::min(bytes, text.size());) {
    i += std::max<size_t>(1, numfmt::utf8::char_len(text, i));
    ++n;
  }
  return n;
}

// A lone + is still text, and a minus before a digit begins a number: -5 is no formula, but -A1
// and +5 are.
bool editor_is_formula(std::string_view t) {
  if (t.empty()) return false;
  if (t[0] == '=') return true;
  if (t[0] == '+') return t.size() > 1;
  if (t[0] == '-') return t.size() > 1 && !std::isdigit(static_cast<unsigned char>(t[1]));
  return false;
}

// Holds right after a pointing, so that the next arrow replaces the reference, and otherwise where
// the last character that is not white space is an operator: =A1+ waits for a reference, a typed
// =A1 does not.
bool editor_in_point_mode(const CellEdit& edit) {
  if (!editor_is_formula(edit.text)) return false;
  size_t c = char_to_byte(edit.text, edit.cursor);
  if (edit.pointed_span && edit.pointed_span->second == c) return true;
  if (c == 0) return false;
  // Step back over white space, character by character.
  size_t i = c;
  while (i > 0) {
    size_t start = i - 1;
    while (start > 0 && (static_cast<unsigned char>(edit.text[start]) & 0xC0) == 0x80) --start;
    char32_t ch = numfmt::utf8::decode(edit.text, start).cp;
    if (!u_isUWhiteSpace(UChar32(ch))) {
      static constexpr std::string_view kOperators = "&(*+,-/:;<=>^{";
      // The range test comes before the narrowing to char: U+0128 would otherwise be cut to 0x28,
      // an opening bracket.
      return ch < 0x80 && kOperators.find(char(ch)) != std::string_view::npos;
    }
    i = start;
  }
  return false;
}

std::vector<EditorReference> formula_reference_spans(std::string_view text) {
  std::vector<EditorReference> out;
  // Token positions count from after the leading sign, so skip is added back to every span below.
  size_t skip = !text.empty() && (text[0] == '=' || text[0] == '+') ? 1 : 0;
  auto tokens = formula::tokenize_formula(text.substr(skip), U'.');
  if (!tokens) return out;
  const std::vector<formula::Token>& t = tokens.value();
  std::map<std::string, uint8_t> colors;
  auto as_cell = [](const formula::Token& tok) -> std::optional<core::CellRef> {
    if (tok.kind != formula::TokenKind::Word) return std::nullopt;
    auto p = core::parse_cell_ref_prefix(tok.text);
    if (!p || !p->rest.empty()) return std::nullopt;
    return core::CellRef{p->row, p->col};
  };
  for (size_t i = 0; i < t.size(); ++i) {
    std::optional<std::string> sheet;
    size_t start = t[i].start;
    size_t k = i;
    if (t[k].kind == formula::TokenKind::Sheet && k + 1 < t.size()) {
      sheet = std::string(t[k].text);
      ++k;
    }
    auto first = as_cell(t[k]);
    if (!first) continue;
    core::RangeRef range{*first, *first};
    size_t end = t[k].end;
    if (k + 2 < t.size() &&
        (t[k + 1].kind == formula::TokenKind::Colon || t[k + 1].kind == formula::TokenKind::Trim))
      if (auto second = as_cell(t[k + 2])) {
        range = core::range_from_corners(first->row, first->col, second->row, second->col);
        end = t[k + 2].end;
        k += 2;
      }
    EditorReference ref{std::move(sheet), start + skip, end + skip, range, 0};
    // The colour key is the written text in upper case without dollars, so $a$1 and A1 share a
    // colour while Sheet1!A1 has its own key. Colours go out in order of first appearance and wrap
    // after eight: the ninth distinct reference gets colour 0 again.
    std::string key;
    for (char c : text.substr(ref.start, ref.end - ref.start))
      if (c != '$') key.push_back(char(std::toupper(static_cast<unsigned char>(c))));
    auto [it, added] = colors.try_emplace(key, uint8_t(colors.size() % 8));
    ref.color = it->second;
    out.push_back(std::move(ref));
    // Goes on behind the last token used, so the second corner of a range is not listed again as a
    // cell.
    i = k;
  }
  return out;
}

// Pointing at B2 after =A1+ gives =A1+B2 with the span at bytes 4 to 6 and the caret behind it;
// pointing at B3 next finds the caret at 6 and replaces those two bytes, giving =A1+B3.
void editor_insert_text(CellEdit& edit, std::string_view inserted) {
  size_t c = char_to_byte(edit.text, edit.cursor);
  size_t s = edit.pointed_span && edit.pointed_span->second == c ? edit.pointed_span->first : c;
  note_replacement(edit, s, c - s, inserted);
  edit.text = edit.text.substr(0, s) + std::string(inserted) + edit.text.substr(c);
  edit.pointed_span = {{s, s + inserted.size()}};
  edit.cursor = byte_to_char(edit.text, s + inserted.size());
  edit.cursor_push = true;
}

void point_mode_arrow(CellEdit& edit, int64_t row_step, int64_t col_step, bool extend) {
  const core::CellRef base = edit.point_cell.value_or(core::CellRef{edit.row, edit.col});
  const core::CellRef next = core::cell_ref_offset_clamped(base, row_step, col_step);
  std::string text;
  if (!extend) {
    text = core::cell_ref_text(next);
  } else {
    // Finds the corner that stays fixed: with B2:D4 pointed and D4 as base, the anchor becomes B2,
    // and a step down gives B2:D5. A pointed text that parses as no range leaves the base as
    // anchor.
    core::CellRef anchor = base;
    if (edit.pointed_span) {
      std::string_view pointed = std::string_view(edit.text).substr(
          edit.pointed_span->first, edit.pointed_span->second - edit.pointed_span->first);
      if (auto r = core::parse_range_ref(pointed)) {
        // The corner opposite the base cell, row and column taken separately.
        anchor.row = base.row == r->start.row ? r->end.row : r->start.row;
        anchor.col = base.col == r->start.col ? r->end.col : r->start.col;
      }
    }
    core::RangeRef span = core::range_from_corners(anchor.row, anchor.col, next.row, next.col);
    text = span.start == span.end ? core::cell_ref_text(span.start) : core::range_ref_text(span);
  }
  editor_insert_text(edit, text);
  // Kept apart from the inserted text, because B2:D5 alone does not say which corner the next step
  // moves.
  edit.point_cell = next;
}

std::string toggle_reference_part(std::string_view reference) {
  size_t bang = reference.rfind('!');
  std::string prefix(bang == std::string_view::npos ? std::string_view() : reference.substr(0, bang + 1));
  std::string_view cell = bang == std::string_view::npos ? reference : reference.substr(bang + 1);
  std::string letters, digits;
  for (char c : cell) {
    if (std::isalpha(static_cast<unsigned char>(c)))
      letters.push_back(c);
    else if (std::isdigit(static_cast<unsigned char>(c)))
      digits.push_back(c);
  }
  bool col_abs = !cell.empty() && cell[0] == '$';
  // Searching from letters.size() passes over a dollar at the start and still finds one before the
  // row: in $A1 the search begins at 1 and finds none, in A$1 it finds the one at 1.
  size_t dollar = cell.find('$', letters.size());
  bool row_abs = dollar != std::string_view::npos;
  if (!col_abs && !row_abs) return prefix + "$" + letters + "$" + digits;
  if (col_abs && row_abs) return prefix + letters + "$" + digits;
  if (row_abs) return prefix + "$" + letters + digits;
  return prefix + letters + digits;
}

// Either edge of a reference counts as on it, so the caret may stand right after A1 in =A1+B2. The
// two ends of a range cycle separately: =A1:$B$2 becomes =$A$1:B$2.
bool toggle_reference_at_cursor(CellEdit& edit) {
  size_t c = char_to_byte(edit.text, edit.cursor);
  for (const EditorReference& ref : formula_reference_spans(edit.text)) {
    if (c < ref.start || c > ref.end) continue;
    std::string_view whole = std::string_view(edit.text).substr(ref.start, ref.end - ref.start);
    // The sheet prefix stays; each part of the address cycles.
    size_t bang = whole.rfind('!');
    std::string prefix(bang == std::string_view::npos ? std::string_view() : whole.substr(0, bang + 1));
    std::string_view addr = bang == std::string_view::npos ? whole : whole.substr(bang + 1);
    std::string rewritten = prefix;
    size_t from = 0;
    while (true) {
      size_t colon = addr.find(':', from);
      rewritten += toggle_reference_part(
          addr.substr(from, colon == std::string_view::npos ? std::string_view::npos : colon - from));
      if (colon == std::string_view::npos) break;
      rewritten += ':';
      from = colon + 1;
    }
    note_replacement(edit, ref.start, ref.end - ref.start, rewritten);
    // The views into edit.text are invalid from here on, which is why the new text was built in a
    // string of its own. The other spans were measured on the old text, so the loop must not go
    // on.
    edit.text = edit.text.substr(0, ref.start) + rewritten + edit.text.substr(ref.end);
    edit.cursor = byte_to_char(edit.text, ref.start + rewritten.size());
    edit.pointed_span.reset();
    edit.focus_request = edit.cursor_push = true;
    return true;
  }
  return false;
}

// Looks through the unbroken block of filled cells above and below, at most 5000 rows each way,
// and offers a text only when the matches agree apart from case: for ap, Apple alone is offered,
// while Apple and Apricot together give nothing. Cells that hold no text are passed without ending
// the block.
std::optional<std::string> autocomplete_from_column(const model::Sheet& sheet, uint32_t row, uint32_t col,
                                                    std::string_view typed) {
  if (typed.empty() || typed[0] == '=') return std::nullopt;
  if (typed.find_first_not_of("0123456789-.") == std::string_view::npos) return std::nullopt;
  std::optional<std::string> found;
  bool ambiguous = false;
  auto visit = [&](uint32_t r) {
    const core::Value* v = model::value_ref_at(sheet, r, col);
    if (!v || v->is_empty()) return false;
    if (v->is_text()) {
      std::string_view s = v->as_text();
      if (completes(s, typed)) {
        if (!found)
          found = std::string(s);
        else if (!core::lowercase_equals(s, *found))
          ambiguous = true;
      }
    }
    return true;
  };
  for (uint32_t i = 1; i <= 5000 && i <= row; ++i)
    if (!visit(row - i)) break;
  for (uint32_t i = 1; i <= 5000 && uint64_t(row) + i < 1048576; ++i)
    if (!visit(row + i)) break;
  if (ambiguous) return std::nullopt;
  return found;
}

bool completes(std::string_view suggestion, std::string_view typed) {
  return core::lowercase_starts_with(suggestion, typed) && !core::lowercase_equals(suggestion, typed);
}

// Cuts by characters, since the two cases of a letter can differ in bytes: U+023A takes two, its
// lower case three. For Apple and ap the tail is ple.
std::optional<std::string> suggestion_tail(std::string_view suggestion, std::string_view typed) {
  size_t n = byte_to_char(typed, typed.size());
  if (byte_to_char(suggestion, suggestion.size()) <= n) return std::nullopt;
  return std::string(suggestion.substr(char_to_byte(suggestion, n)));
}

// Walks left from the caret to the bracket still open there, counting separators outside closed
// brackets: in =IF(SUM(A1,A2), with the caret at the end, the comma inside SUM is met at depth 1
// and not counted, so the result is IF and 1.
std::optional<std::pair<std::string, size_t>> function_call_at_cursor(const CellEdit& edit) {
  if (!editor_is_formula(edit.text)) return std::nullopt;
  const std::string& t = edit.text;
  const char separator = edit.decimal == U',' ? ';' : ',';
  size_t i = char_to_byte(t, edit.cursor);
  // Quotes are counted over the whole prefix first, so the walk knows whether it starts inside a string.
  int depth = 0;
  size_t args = 0;
  bool in_string = false;
  while (i > 0) {
    char c = t[--i];
    if (c == '"') {
      in_string = !in_string;
      continue;
    }
    if (in_string) continue;
    if (c == ')' || c == ']' || c == '}') {
      ++depth;
    } else if (c == '(') {
      if (depth == 0) {
        size_t s = word_start(t, i);
        if (s == i) return std::nullopt;
        return std::make_pair(ascii_upper(std::string_view(t).substr(s, i - s)), args);
      }
      --depth;
    } else if (c == '[' || c == '{') {
      --depth;
    } else if (c == separator && depth == 0) {
      ++args;
    }
    if (depth < 0) return std::nullopt;
  }
  return std::nullopt;
}

void update_completion_list(CellEdit& edit, const std::vector<std::string>& names) {
  edit.completions.clear();
  if (editor_is_formula(edit.text)) {
    size_t c = char_to_byte(edit.text, edit.cursor);
    size_t s = word_start(edit.text, c);
    if (s < c && !std::isdigit(static_cast<unsigned char>(edit.text[s]))) {
      std::string word = ascii_upper(std::string_view(edit.text).substr(s, c - s));
      for (const std::string& name : names) {
        if (name.compare(0, word.size(), word) == 0) edit.completions.push_back(name);
        if (edit.completions.size() == 12) break;
      }
      // A sole match equal to the word leaves nothing to complete, so the list closes.
      if (edit.completions.size() == 1 && edit.completions[0] == word) edit.completions.clear();
    }
  }
  edit.highlighted = edit.completions.empty() ? 0 : std::min(edit.highlighted, edit.completions.size() - 1);
}

// With SUM highlighted, =SU becomes =SUM( with the caret after the bracket, where
// editor_in_point_mode holds and an arrow can point at once.
void accept_completion(CellEdit& edit) {
  if (edit.completions.empty()) return;
  const std::string name = edit.completions[std::min(edit.highlighted, edit.completions.size() - 1)];
  size_t c = char_to_byte(edit.text, edit.cursor);
  size_t s = word_start(edit.text, c);
  note_replacement(edit, s, c - s, name + "(");
  edit.text = edit.text.substr(0, s) + name + "(" + edit.text.substr(c);
  edit.cursor = byte_to_char(edit.text, s + name.size() + 1);
  edit.completions.clear();
  edit.highlighted = 0;
  edit.cursor_push = true;
}

}  // namespace ui::grid
