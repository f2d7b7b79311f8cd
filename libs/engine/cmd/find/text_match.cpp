#include "engine/cmd/find/text_match.h"

#include <span>

#include "core/unicode_case.h"
#include "core/unicode_text.h"
#include "core/wildcard_text.h"

namespace engine {
namespace {

using Item = TextPattern::Item;

// The text lowered character by character; false when some character's
// lowercase form has another byte length, so that byte offsets found in the
// lowered text would not fall on the same characters of the original.
bool lower_aligned(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  bool aligned = true;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    const char32_t c = core::utf8_next(text, pos);
    const std::string_view one = text.substr(start, pos - start);
    if (c == core::kReplacementChar) {
      out.append(one);  // malformed bytes stay as they are
      continue;
    }
    core::LowercaseText lowered(one);
    aligned = aligned && lowered.view().size() == one.size();
    out.append(lowered.view());
  }
  return aligned;
}

}  // namespace

TextPattern::TextPattern(std::string_view pattern, bool match_case, bool whole_cell)
    : match_case_(match_case), whole_cell_(whole_cell) {
  if (match_case) {
    plain_.assign(pattern);
  } else {
    plain_.assign(core::LowercaseText(pattern).view());
  }
  wildcard_ = plain_.find_first_of("*?") != std::string::npos;
  if (!wildcard_) return;
  items_ = core::parse_wildcard_items(plain_);
  // The stars of a part match are added as items, so a `~` ending the
  // pattern cannot escape the closing one.
  if (!whole_cell) {
    items_.insert(items_.begin(), Item{U'*', false});
    items_.push_back(Item{U'*', false});
  }
}

bool TextPattern::matches_prepared(std::string_view text) const {
  if (wildcard_) return core::match_wildcard_items(text, items_);
  if (whole_cell_) return text == plain_;
  return text.find(plain_) != std::string_view::npos;
}

bool TextPattern::matches(std::string_view text) const {
  if (match_case_) return matches_prepared(text);
  const core::LowercaseText lowered(text);
  return matches_prepared(lowered.view());
}

bool find_text_matches(std::string_view text, std::string_view pattern, bool match_case, bool whole_cell) {
  return TextPattern(pattern, match_case, whole_cell).matches(text);
}

std::string replace_exact_text(std::string_view text, std::string_view find, std::string_view with) {
  if (find.empty()) return std::string(text);
  std::string out;
  size_t from = 0;
  for (size_t at = text.find(find); at != std::string_view::npos; at = text.find(find, from)) {
    out.append(text.substr(from, at - from));
    out.append(with);
    from = at + find.size();
  }
  out.append(text.substr(from));
  return out;
}

std::string replace_text(std::string_view text, std::string_view find, std::string_view with) {
  std::string lowered_text;
  std::string lowered_find;
  const bool aligned = lower_aligned(text, lowered_text);
  lower_aligned(find, lowered_find);
  if (!aligned || lowered_find.empty()) return replace_exact_text(text, find, with);
  std::string out;
  size_t from = 0;
  for (size_t at = lowered_text.find(lowered_find); at != std::string::npos;
       at = lowered_text.find(lowered_find, from)) {
    out.append(text.substr(from, at - from));
    out.append(with);
    from = at + lowered_find.size();
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace engine
