/*
 * Finds delimiters in a text and cuts the text around them, either to the part before or after one
 * match or into a grid of rows and columns. A DelimiterSet is filled through add_argument, which
 * chooses between one directly searched delimiter and a trie; find_spans then reports matches as
 * byte offsets, and split turns those into views. Folding is fixed when the set is built, so
 * callers read the match mode before indexing delimiters. The views point into the caller's text,
 * which must outlive them.
 */
#include "functions/text/delimiters.h"

#include <algorithm>
#include <cmath>

#include "core/unicode_text.h"
#include "functions/args.h"
#include "functions/collect.h"
#include "functions/registry.h"
#include "functions/results.h"
#include "functions/text/text_functions.h"
#include "functions/text/text_support.h"
#include "functions/wildcard.h"

namespace functions {

using core::CellError;
using core::Value;

namespace {

// The characters of a text (folded when asked) with the byte offset of each
// and of the end.
struct DecodedText {
  std::vector<char32_t> chars;
  std::vector<size_t> offsets;
};

// Positions in `chars` map back to bytes through `offsets`, so matching can run on folded
// characters while spans still cut the original text. The extra last offset gives a match that
// ends with the text its end: "é," has offsets 0, 2 and 3.
DecodedText decode(std::string_view text, bool fold) {
  DecodedText out;
  out.chars.reserve(text.size());
  out.offsets.reserve(text.size() + 1);
  size_t i = 0;
  while (i < text.size()) {
    out.offsets.push_back(i);
    char32_t c = core::utf8_next(text, i);
    out.chars.push_back(fold ? fold_code_point(c) : c);
  }
  out.offsets.push_back(text.size());
  return out;
}

void decode_into(std::u32string& out, std::string_view text, bool fold) {
  out.clear();
  size_t i = 0;
  while (i < text.size()) {
    char32_t c = core::utf8_next(text, i);
    out.push_back(fold ? fold_code_point(c) : c);
  }
}

}  // namespace

core::CellResult<bool> DelimiterSet::add_argument(const Value& argument, size_t max_chars) {
  ArgArray values = arg_values(argument);
  std::string text;
  std::u32string chars;
  for (const Value& v : values.values()) {
    text.clear();
    auto appended = append_value_text(text, scalar_of(v));
    if (!appended) return appended.error();
    if (text.empty()) continue;
    any_nonempty_ = true;
    decode_into(chars, text, fold_);
    // any_nonempty_ is already set by now, so a set whose delimiters are all too long finds
    // nothing instead of matching at every position.
    if (chars.size() > max_chars) continue;  // can never match
    if (!use_trie_) {
      if (single_chars_.empty()) {
        single_ = text;
        single_chars_ = chars;
        continue;
      }
      // A repeat, compared after folding, keeps the direct search. The first different delimiter
      // switches to the trie, and the stored one must go in too or it would be lost. single_chars_
      // stays filled, as find_spans reads an empty one as "nothing can match".
      if (single_chars_ == chars) continue;
      use_trie_ = true;
      insert(single_chars_);
    }
    insert(chars);
  }
  return true;
}

void DelimiterSet::insert(std::u32string_view delimiter) {
  uint32_t node = 0;
  for (char32_t c : delimiter) {
    // A code point fits in 21 bits, so node and character share one key without overlap: from node
    // 1, 'b' (98) gives 2097152 + 98 = 2097250. A new node is numbered by the size of terminal_,
    // which must therefore grow with each added edge.
    uint64_t key = (static_cast<uint64_t>(node) << 21) | c;
    auto [it, added] = edges_.try_emplace(key, static_cast<uint32_t>(terminal_.size()));
    if (added) terminal_.push_back(0);
    node = it->second;
  }
  terminal_[node] = 1;
}

// Returns 0 for a missing edge. The numbers insert gives out start at 1, so no edge leads back to
// the root and 0 is unambiguous.
uint32_t DelimiterSet::child(uint32_t node, char32_t c) const {
  auto it = edges_.find((static_cast<uint64_t>(node) << 21) | c);
  return it == edges_.end() ? 0 : it->second;
}

std::vector<DelimiterSpan> DelimiterSet::find_spans(std::string_view text) const {
  std::vector<DelimiterSpan> spans;
  if (!any_nonempty_) {
    size_t i = 0;
    spans.push_back({0, 0});
    while (i < text.size()) {
      core::utf8_next(text, i);
      spans.push_back({i, i});
    }
    return spans;
  }
  if (single_chars_.empty()) return spans;  // every delimiter too long
  // Without folding, a lone delimiter is searched as bytes with no decoding. Resuming after the
  // match keeps spans apart: "aa" in "aaa" gives only {0, 2}.
  if (!use_trie_ && !fold_) {
    for (size_t at = text.find(single_); at != std::string_view::npos;
         at = text.find(single_, at + single_.size())) {
      spans.push_back({at, at + single_.size()});
    }
    return spans;
  }
  DecodedText decoded = decode(text, fold_);
  const size_t n = decoded.chars.size();
  size_t i = 0;
  while (i < n) {
    size_t best = 0;
    if (!use_trie_) {
      const size_t len = single_chars_.size();
      if (len <= n - i && std::equal(single_chars_.begin(), single_chars_.end(), decoded.chars.begin() + i)) {
        best = len;
      }
    } else {
      uint32_t node = 0;
      // The walk goes on past a complete delimiter in case a longer one follows. With "a" and "ab"
      // listed, "abc" sets best to 1, then 2, and stops at 'c', giving the span {0, 2}.
      for (size_t j = i; j < n; ++j) {
        node = child(node, decoded.chars[j]);
        if (node == 0) break;
        if (terminal_[node]) best = j + 1 - i;
      }
    }
    if (best > 0) {
      spans.push_back({decoded.offsets[i], decoded.offsets[i + best]});
      i += best;
    } else {
      ++i;
    }
  }
  return spans;
}

std::vector<std::string_view> DelimiterSet::split(std::string_view text) const {
  std::vector<std::string_view> pieces;
  // find_spans would report a match at each position here and cut the text into single characters,
  // so it is bypassed.
  if (!any_nonempty_) {
    pieces.push_back(text);
    return pieces;
  }
  size_t done = 0;
  for (const DelimiterSpan& span : find_spans(text)) {
    pieces.push_back(text.substr(done, span.start - done));
    done = span.end;
  }
  // The rest is added even when empty: "a,b," split at commas yields "a", "b" and "".
  pieces.push_back(text.substr(done));
  return pieces;
}

namespace {

Value text_before_after(Args args, bool before) {
  std::string storage;
  auto text = arg_text_view(args, 0, storage);
  if (!text) return finish_result(text.error());
  const std::string_view view = *text;
  // The common call: one plain delimiter, the first match from the start.
  if (args.size() == 2 && scalar_of(args[1].value).is_text() && !args[1].value.is_array() &&
      !scalar_of(args[1].value).as_text().empty()) {
    const std::string_view delimiter = args[1].value.as_text();
    const size_t at = view.find(delimiter);
    if (at == std::string_view::npos) return finish_result(CellError::NA);
    return Value::text(before ? view.substr(0, at) : view.substr(at + delimiter.size()));
  }
  const size_t length = char_count(view);
  if (args.size() < 2) return finish_result(CellError::Value);

  auto instance = arg_mode(args, 2, 1);
  auto mode = arg_mode(args, 3, 0);
  // The delimiters are read before the numbers, whose errors follow.
  auto match_mode_ok = mode && (*mode == 0 || *mode == 1);
  DelimiterSet delimiters(match_mode_ok && *mode == 1);
  auto added = delimiters.add_argument(args[1].value, length);
  if (!added) return finish_result(added.error());
  if (!instance) return finish_result(instance.error());
  if (!mode) return finish_result(mode.error());
  auto match_end = arg_bool_or(args, 4, false);
  if (!match_end) return finish_result(match_end.error());
  if (*instance == 0 || !match_mode_ok) return finish_result(CellError::Value);
  // An instance beyond the character count is a Value error, while one within it that finds too
  // few matches is handled further down. Empty text counts as length 1, so 1 and -1 still pass.
  if (std::abs(*instance) > static_cast<int64_t>(std::max<size_t>(length, 1))) {
    return finish_result(CellError::Value);
  }

  std::vector<DelimiterSpan> spans = delimiters.find_spans(view);
  // The end being counted toward acts as one more match, unless a span already starts there. For
  // "abc" without a match, instance 1 uses {3, 3}, so "abc" lies before it and nothing after; -1
  // uses {0, 0}, the reverse.
  if (*match_end) {
    if (*instance < 0 && (spans.empty() || spans.front().start != 0)) {
      spans.insert(spans.begin(), DelimiterSpan{0, 0});
    }
    if (*instance > 0 && (spans.empty() || spans.back().start != view.size())) {
      spans.push_back({view.size(), view.size()});
    }
  }
  const uint64_t wanted = static_cast<uint64_t>(std::abs(*instance));
  if (wanted > spans.size()) {
    if (args.size() < 6) return finish_result(CellError::NA);
    return scalar_of(args[5].value);
  }
  const DelimiterSpan& span = *instance > 0 ? spans[wanted - 1] : spans[spans.size() - wanted];
  return Value::text(before ? view.substr(0, span.start) : view.substr(span.end));
}

}  // namespace

Value function_textbefore(Args args, FunctionContext&) { return text_before_after(args, true); }

Value function_textafter(Args args, FunctionContext&) { return text_before_after(args, false); }

Value function_textsplit(Args args, FunctionContext&) {
  auto text = arg_text(args, 0);
  if (!text) return finish_result(text.error());
  const std::string_view view = *text;
  const size_t length = char_count(view);

  // The match mode decides folding, so it is looked at before the
  // delimiters are indexed; its errors still come in argument order.
  auto mode = arg_mode(args, 4, 0);
  const bool fold = mode && *mode == 1;
  DelimiterSet columns(fold), rows(fold);
  if (arg_given(args, 1)) {
    auto added = columns.add_argument(args[1].value, length);
    if (!added) return finish_result(added.error());
  }
  if (arg_given(args, 2)) {
    auto added = rows.add_argument(args[2].value, length);
    if (!added) return finish_result(added.error());
  }
  if (!columns.any_nonempty() && !rows.any_nonempty()) return finish_result(CellError::Value);
  auto ignore_empty = arg_bool_or(args, 3, false);
  if (!ignore_empty) return finish_result(ignore_empty.error());
  if (!mode) return finish_result(mode.error());
  if (*mode != 0 && *mode != 1) return finish_result(CellError::Value);
  Value pad = arg_given(args, 5) ? scalar_of(args[5].value) : Value::error(CellError::NA);

  std::vector<std::vector<std::string_view>> kept;
  size_t width = 1;
  for (std::string_view piece : rows.split(view)) {
    if (*ignore_empty && piece.empty()) continue;
    std::vector<std::string_view> cells = columns.split(piece);
    if (*ignore_empty) std::erase_if(cells, [](std::string_view c) { return c.empty(); });
    // A row such as ",," is not empty itself but loses all its cells, so it is dropped here.
    if (*ignore_empty && cells.empty()) continue;
    width = std::max(width, cells.size());
    kept.push_back(std::move(cells));
  }
  if (kept.empty()) return finish_result(CellError::Calc);
  // Multiplied as doubles so the product cannot wrap, and checked before the grid is reserved.
  if (static_cast<double>(kept.size()) * static_cast<double>(width) > static_cast<double>(kMaxResultCells)) {
    return finish_result(CellError::Num);
  }
  std::vector<Value> values;
  values.reserve(kept.size() * width);
  for (const auto& cells : kept) {
    for (std::string_view cell : cells) values.push_back(Value::text(cell));
    // Short rows are filled up to the widest: "a,b" and "c" become a, b, c, pad.
    for (size_t c = cells.size(); c < width; ++c) values.push_back(pad);
  }
  return finish_result(make_array(kept.size(), width, std::move(values)));
}

}  // namespace functions
