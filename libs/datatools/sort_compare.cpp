#include "datatools/sort_compare.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <unicode/uchar.h>

#include "core/unicode_text.h"

namespace datatools {
namespace {

bool is_lowercase(char32_t c) { return u_hasBinaryProperty(UChar32(c), UCHAR_LOWERCASE); }

std::strong_ordering reversed(std::strong_ordering order) { return 0 <=> order; }

bool ascii_case_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

// A text's place in the custom list; every other value comes after the list.
size_t custom_list_position(const std::vector<std::string>& list, const core::Value& v) {
  if (!v.is_text()) return list.size();
  const std::string_view text = v.as_text();
  for (size_t i = 0; i < list.size(); ++i)
    if (ascii_case_equal(list[i], text)) return i;
  return list.size();
}

std::strong_ordering compare_by_value(const core::Value& a, const core::Value& b, bool match_case) {
  if (match_case && a.is_text() && b.is_text()) {
    std::strong_ordering order = core::compare_text_ci(a.as_text(), b.as_text());
    return order != 0 ? order : case_order_tiebreak(a.as_text(), b.as_text());
  }
  if (a.is_error() && b.is_error()) return std::strong_ordering::equal;
  return core::compare_values(a, b);
}

}  // namespace

std::strong_ordering case_order_tiebreak(std::string_view x, std::string_view y) {
  size_t i = 0, j = 0;
  while (i < x.size() && j < y.size()) {
    const char32_t cx = core::utf8_next(x, i);
    const char32_t cy = core::utf8_next(y, j);
    if (cx == cy) continue;
    const bool lx = is_lowercase(cx), ly = is_lowercase(cy);
    if (lx && !ly) return std::strong_ordering::less;
    if (ly && !lx) return std::strong_ordering::greater;
    return std::strong_ordering::equal;
  }
  return std::strong_ordering::equal;
}

std::strong_ordering compare_sort_key(const SortKey& key, const SortKeyValue& a, const SortKeyValue& b,
                                      bool match_case) {
  std::strong_ordering order = std::strong_ordering::equal;
  if (key.by != "values") {
    order = a.colour <=> b.colour;
  } else if (key.custom_list) {
    order =
        custom_list_position(*key.custom_list, a.value) <=> custom_list_position(*key.custom_list, b.value);
  } else {
    const bool blank_a = a.value.is_empty(), blank_b = b.value.is_empty();
    // Blanks go last whichever way the key runs.
    if (blank_a || blank_b) return blank_a <=> blank_b;
    order = compare_by_value(a.value, b.value, match_case);
  }
  return key.descending ? reversed(order) : order;
}

bool sort_key_less(std::span<const SortKey> keys, std::span<const SortKeyValue> values, bool match_case,
                   uint32_t a, uint32_t b) {
  const size_t n = keys.size();
  const SortKeyValue* va = values.data() + size_t(a) * n;
  const SortKeyValue* vb = values.data() + size_t(b) * n;
  for (size_t k = 0; k < n; ++k) {
    const std::strong_ordering order = compare_sort_key(keys[k], va[k], vb[k], match_case);
    if (order != 0) return order < 0;
  }
  return false;
}

namespace {

// One key value reduced to what the order needs, so the sort compares small
// numbers instead of following every text: texts are ranked once per key.
struct PreparedValue {
  uint8_t kind = 0;        // 0 number, 1 text, 2 logical, 3 error, 4 blank, 5 other (compared as values)
  uint32_t text_rank = 0;  // texts equal without case share a rank
  uint32_t case_rank = 0;  // ... and with case, as the case tie-break orders them
  double number = 0;       // numbers; 0 and 1 for logicals
};

uint8_t kind_of(const core::Value& v) {
  switch (v.kind()) {
    case core::ValueKind::Number:
      return 0;
    case core::ValueKind::Text:
      return 1;
    case core::ValueKind::Bool:
      return 2;
    case core::ValueKind::Error:
      return 3;
    case core::ValueKind::Empty:
      return 4;
    default:
      return 5;
  }
}

// Ranks the texts of one key: distinct texts sorted once, then each line's
// text looked up. `count` receives the number of ranks without case.
void rank_texts_into(std::span<const SortKeyValue> values, size_t key, size_t key_count, uint32_t line_count,
                     std::vector<PreparedValue>& prepared, uint32_t& count) {
  count = 0;
  std::unordered_map<std::string_view, std::pair<uint32_t, uint32_t>> ranks;
  std::vector<std::string_view> texts;
  for (uint32_t line = 0; line < line_count; ++line) {
    const core::Value& v = values[size_t(line) * key_count + key].value;
    if (!v.is_text()) continue;
    if (ranks.emplace(v.as_text(), std::pair<uint32_t, uint32_t>{}).second) texts.push_back(v.as_text());
  }
  if (texts.empty()) return;
  std::sort(texts.begin(), texts.end(), [](std::string_view a, std::string_view b) {
    const std::strong_ordering order = core::compare_text_ci(a, b);
    return order != 0 ? order < 0 : case_order_tiebreak(a, b) < 0;
  });
  uint32_t text_rank = 0, case_rank = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) {
      if (core::compare_text_ci(texts[i - 1], texts[i]) != 0) {
        ++text_rank;
        ++case_rank;
      } else if (case_order_tiebreak(texts[i - 1], texts[i]) != 0) {
        ++case_rank;
      }
    }
    ranks[texts[i]] = {text_rank, case_rank};
  }
  // Case ranks run ahead of plain ones; both fit below this count.
  count = case_rank + 1;
  for (uint32_t line = 0; line < line_count; ++line) {
    const core::Value& v = values[size_t(line) * key_count + key].value;
    if (!v.is_text()) continue;
    const auto& [t, c] = ranks.at(v.as_text());
    prepared[line].text_rank = t;
    prepared[line].case_rank = c;
  }
}

// Lines ordered by their ranks, key after key, ties in line order: one
// stable counting pass per key from the last key to the first. Used when
// every key's ranks are small numbers (values give ranks below the line
// count, blanks the largest rank); colours and custom lists can give any
// 32-bit rank and are left to a comparison sort. False when not used.
bool order_by_counting(const std::vector<uint32_t>& ranks, size_t k, std::vector<uint32_t>& order) {
  const size_t n = order.size();
  const uint64_t limit = std::max<uint64_t>(uint64_t(n) * 4, 1024);
  std::vector<uint32_t> bound(k, 0);  // one past the largest rank other than UINT32_MAX
  for (size_t line = 0; line < n; ++line)
    for (size_t key = 0; key < k; ++key) {
      const uint32_t r = ranks[line * k + key];
      if (r != UINT32_MAX && r >= bound[key]) bound[key] = r + 1;
    }
  for (uint32_t b : bound)
    if (b > limit) return false;
  std::vector<uint32_t> scratch(n);
  std::vector<uint32_t> counts;
  for (size_t key = k; key-- > 0;) {
    // UINT32_MAX (a blank) takes the slot after the largest rank.
    const uint32_t blank = bound[key];
    auto slot = [&](uint32_t line) {
      const uint32_t r = ranks[size_t(line) * k + key];
      return r == UINT32_MAX ? blank : r;
    };
    counts.assign(size_t(blank) + 2, 0);
    for (uint32_t line : order) ++counts[slot(line) + 1];
    for (size_t i = 1; i < counts.size(); ++i) counts[i] += counts[i - 1];
    for (uint32_t line : order) scratch[counts[slot(line)]++] = line;
    order.swap(scratch);
  }
  return true;
}

}  // namespace

std::vector<uint32_t> sort_line_order(std::span<const SortKey> keys, std::span<const SortKeyValue> values,
                                      uint32_t line_count, bool match_case) {
  const size_t k = keys.size();
  const size_t n = line_count;
  // Every key value becomes a rank: lines compare by small integers, key
  // after key, in a cache-friendly array; equal ranks mean equal values.
  std::vector<uint32_t> ranks(n * k);
  std::vector<PreparedValue> prepared(n);
  std::vector<std::pair<double, uint32_t>> numbers;
  for (size_t key = 0; key < k; ++key) {
    const SortKey& sk = keys[key];
    auto rank_at = [&](size_t line) -> uint32_t& { return ranks[line * k + key]; };
    if (sk.by != "values" || sk.custom_list) {
      for (size_t line = 0; line < n; ++line) {
        const SortKeyValue& v = values[line * k + key];
        const uint32_t r =
            sk.by != "values" ? v.colour : uint32_t(custom_list_position(*sk.custom_list, v.value));
        rank_at(line) = sk.descending ? ~r : r;
      }
      continue;
    }
    // Values: numbers, then texts, logicals, errors and other values, each
    // kind ranked within itself; blanks last whichever way the key runs.
    numbers.clear();
    uint32_t text_ranks = 0;
    bool any_bool = false;
    for (size_t line = 0; line < n; ++line) {
      const core::Value& v = values[line * k + key].value;
      PreparedValue& p = prepared[line];
      p = PreparedValue{};
      p.kind = kind_of(v);
      if (v.is_number()) numbers.emplace_back(v.as_number(), uint32_t(line));
      if (v.is_bool()) any_bool = true, p.number = v.as_bool() ? 1 : 0;
    }
    std::sort(numbers.begin(), numbers.end());
    uint32_t number_ranks = 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
      if (i > 0 && core::compare_numbers(numbers[i - 1].first, numbers[i].first) != 0) ++number_ranks;
      prepared[numbers[i].second].text_rank = number_ranks;
    }
    if (!numbers.empty()) ++number_ranks;
    rank_texts_into(values, key, k, line_count, prepared, text_ranks);
    const uint32_t text_base = number_ranks;
    const uint32_t bool_base = text_base + text_ranks;
    const uint32_t error_base = bool_base + (any_bool ? 2 : 0);
    const uint32_t other_base = error_base + 1;
    const uint32_t last_value = other_base;  // the highest rank a value can take
    for (size_t line = 0; line < n; ++line) {
      const PreparedValue& p = prepared[line];
      uint32_t r = 0;
      switch (p.kind) {
        case 0:
          r = p.text_rank;
          break;
        case 1:
          r = text_base + (match_case ? p.case_rank : p.text_rank);
          break;
        case 2:
          r = bool_base + uint32_t(p.number);
          break;
        case 3:
          r = error_base;
          break;
        case 4:
          rank_at(line) = UINT32_MAX;
          continue;
        default:
          r = other_base;
          break;
      }
      rank_at(line) = sk.descending ? last_value - r : r;
    }
  }

  std::vector<uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  if (order_by_counting(ranks, k, order)) return order;
  if (k == 1) {
    std::vector<std::pair<uint32_t, uint32_t>> coded(n);
    for (size_t line = 0; line < n; ++line) coded[line] = {ranks[line], uint32_t(line)};
    std::sort(coded.begin(), coded.end());
    for (size_t i = 0; i < n; ++i) order[i] = coded[i].second;
    return order;
  }
  if (k == 2) {
    std::vector<std::pair<uint64_t, uint32_t>> coded(n);
    for (size_t line = 0; line < n; ++line)
      coded[line] = {(uint64_t(ranks[line * 2]) << 32) | ranks[line * 2 + 1], uint32_t(line)};
    std::sort(coded.begin(), coded.end());
    for (size_t i = 0; i < n; ++i) order[i] = coded[i].second;
    return order;
  }
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const uint32_t* ra = ranks.data() + size_t(a) * k;
    const uint32_t* rb = ranks.data() + size_t(b) * k;
    for (size_t key = 0; key < k; ++key)
      if (ra[key] != rb[key]) return ra[key] < rb[key];
    return false;
  });
  return order;
}

}  // namespace datatools
