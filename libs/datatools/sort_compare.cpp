#include "datatools/sort_compare.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>
#include <string_view>
#include <utility>

#include <unicode/uchar.h>

#include "core/unicode_text.h"
#include "datatools/styled_value_table.h"

namespace datatools {
namespace {

bool is_lowercase(char32_t c) { return u_hasBinaryProperty(UChar32(c), UCHAR_LOWERCASE); }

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

namespace {

enum ValueClass : uint8_t { kNumber, kText, kLogical, kError, kBlank, kOther };

ValueClass class_of(const core::Value& v) {
  switch (v.kind()) {
    case core::ValueKind::Number:
      return kNumber;
    case core::ValueKind::Text:
      return kText;
    case core::ValueKind::Bool:
      return kLogical;
    case core::ValueKind::Error:
      return kError;
    case core::ValueKind::Empty:
      return kBlank;
    default:
      return kOther;
  }
}

// A number's bits turned so that their unsigned order is the numbers' order.
uint64_t ordered_bits(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits >> 63 ? ~bits : bits | (uint64_t(1) << 63);
}

double from_ordered_bits(uint64_t bits) {
  bits = bits >> 63 ? bits & ~(uint64_t(1) << 63) : ~bits;
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// Numbers with their lines, stably sorted by value: a least-significant-
// digit radix sort by bytes, skipping each byte that every number shares
// (most of them, for numbers of a few digits).
void sort_numbers(std::vector<std::pair<uint64_t, uint32_t>>& items) {
  const size_t n = items.size();
  if (n < 2) return;
  std::vector<std::array<uint32_t, 256>> counts(8, std::array<uint32_t, 256>{});
  for (const auto& item : items)
    for (int d = 0; d < 8; ++d) ++counts[d][(item.first >> (8 * d)) & 0xFF];
  std::vector<std::pair<uint64_t, uint32_t>> scratch(n);
  for (int d = 0; d < 8; ++d) {
    std::array<uint32_t, 256>& count = counts[d];
    if (count[(items[0].first >> (8 * d)) & 0xFF] == n) continue;
    uint32_t at = 0;
    for (uint32_t& c : count) {
      const uint32_t here = c;
      c = at;
      at += here;
    }
    for (const auto& item : items) scratch[count[(item.first >> (8 * d)) & 0xFF]++] = item;
    items.swap(scratch);
  }
}

// The distinct numbers of a key, each given an id when first met, while they
// are few: a key of few distinct numbers is then ranked by sorting those
// instead of a number per line.
class FewNumbers {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  void clear() {
    ids_ = StyledValueTable();
    bits_.clear();
  }
  // The id of a number by its ordered bits; kNone once the number would be
  // one too many, after which the ids are no longer asked for.
  uint32_t id(uint64_t bits) {
    bool added = false;
    const uint32_t id = ids_.find_or_add(0, kNumberKind, bits, uint32_t(bits_.size()), added);
    if (!added) return id;
    if (bits_.size() == kMost) return kNone;
    bits_.push_back(bits);
    return id;
  }
  // The ordered bits of each id.
  const std::vector<uint64_t>& bits() const { return bits_; }

 private:
  static constexpr uint32_t kMost = 4096;
  static constexpr uint8_t kNumberKind = 0;
  StyledValueTable ids_;
  std::vector<uint64_t> bits_;
};

// The distinct texts of a key, each given an id when first met: a key of a
// million lines looks a text up per line.
class TextIds {
 public:
  void clear() {
    ids_ = StyledValueTable();
    texts_.clear();
  }
  uint32_t id(std::string_view text) {
    bool added = false;
    const uint32_t id = ids_.find_or_add(0, text, uint32_t(texts_.size()), added);
    if (added) texts_.push_back(text);
    return id;
  }
  // The texts by id.
  const std::vector<std::string_view>& texts() const { return texts_; }

 private:
  StyledValueTable ids_;
  std::vector<std::string_view> texts_;
};

// What ranking one key needs besides the ranks; kept across keys.
struct RankScratch {
  std::vector<uint8_t> classes;
  std::vector<uint32_t> within;  // the rank inside the line's class, or its text's id
  std::vector<std::pair<uint64_t, uint32_t>> numbers;
  FewNumbers few_numbers;
  std::vector<uint32_t> number_rank;  // by id of a few numbers
  TextIds text_ids;
};

// Ranks the lines of one key that sorts by value: numbers, then texts,
// logicals, errors and other values, each class ranked within itself, the
// key's direction applied; blanks take UINT32_MAX (last whichever way the key
// runs). Equal ranks mean equal values. `value_at(line)` gives a line's value.
template <typename ValueAt>
void rank_by_value(const SortKey& key, uint32_t n, bool match_case, ValueAt value_at, uint32_t* ranks,
                   size_t stride, RankScratch& s) {
  s.classes.resize(n);
  s.within.resize(n);
  s.numbers.clear();
  s.few_numbers.clear();
  bool many_numbers = false;  // ranked by sorting every number line
  s.text_ids.clear();
  bool any_logical = false;
  for (uint32_t line = 0; line < n; ++line) {
    const core::Value& v = value_at(line);
    const ValueClass c = class_of(v);
    s.classes[line] = c;
    if (c == kNumber) {
      const uint64_t bits = ordered_bits(v.as_number());
      if (!many_numbers) {
        // A NaN is never equal to itself: its lines are left to the full sort.
        const uint32_t id = std::isnan(v.as_number()) ? FewNumbers::kNone : s.few_numbers.id(bits);
        if (id != FewNumbers::kNone) {
          s.within[line] = id;
          continue;
        }
        many_numbers = true;
        // The lines before hold ids of numbers already kept: their bits are
        // taken from there instead of reading the values again.
        const std::vector<uint64_t>& seen = s.few_numbers.bits();
        for (uint32_t before = 0; before < line; ++before)
          if (s.classes[before] == kNumber) s.numbers.emplace_back(seen[s.within[before]], before);
      }
      s.numbers.emplace_back(bits, line);
    } else if (c == kText) {
      // Each distinct text is named once; lines carry its id.
      s.within[line] = s.text_ids.id(v.as_text());
    } else if (c == kLogical) {
      any_logical = true;
      s.within[line] = v.as_bool() ? 1 : 0;
    }
  }

  // Sorted numbers take ranks in turn, a new one where a number differs from
  // the one before.
  uint32_t number_ranks = 0;
  double previous = 0;
  auto rank_next = [&](uint64_t bits, bool first) {
    const double x = from_ordered_bits(bits);
    if (!first && core::compare_numbers(previous, x) != 0) ++number_ranks;
    previous = x;
    return number_ranks;
  };
  if (many_numbers) {
    sort_numbers(s.numbers);
    for (size_t i = 0; i < s.numbers.size(); ++i)
      s.within[s.numbers[i].second] = rank_next(s.numbers[i].first, i == 0);
    if (!s.numbers.empty()) ++number_ranks;
  } else {
    const std::vector<uint64_t>& bits = s.few_numbers.bits();
    std::vector<uint32_t> by_value(bits.size());
    std::iota(by_value.begin(), by_value.end(), 0u);
    std::sort(by_value.begin(), by_value.end(), [&](uint32_t a, uint32_t b) { return bits[a] < bits[b]; });
    s.number_rank.resize(bits.size());
    for (size_t i = 0; i < by_value.size(); ++i) s.number_rank[by_value[i]] = rank_next(bits[by_value[i]], i == 0);
    if (!bits.empty()) ++number_ranks;
  }

  // The distinct texts sorted once; the case rank runs ahead of the plain one.
  const std::vector<std::string_view>& texts = s.text_ids.texts();
  std::vector<uint32_t> sorted(texts.size());
  std::iota(sorted.begin(), sorted.end(), 0u);
  std::sort(sorted.begin(), sorted.end(), [&](uint32_t a, uint32_t b) {
    const std::strong_ordering order = core::compare_text_ci(texts[a], texts[b]);
    return order != 0 ? order < 0 : case_order_tiebreak(texts[a], texts[b]) < 0;
  });
  std::vector<uint32_t> text_rank(texts.size());
  uint32_t plain = 0, cased = 0;
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (i > 0) {
      const std::string_view before = texts[sorted[i - 1]], here = texts[sorted[i]];
      if (core::compare_text_ci(before, here) != 0) {
        ++plain;
        ++cased;
      } else if (case_order_tiebreak(before, here) != 0) {
        ++cased;
      }
    }
    text_rank[sorted[i]] = match_case ? cased : plain;
  }
  const uint32_t text_ranks = texts.empty() ? 0 : cased + 1;

  const uint32_t text_base = number_ranks;
  const uint32_t logical_base = text_base + text_ranks;
  const uint32_t error_base = logical_base + (any_logical ? 2 : 0);
  const uint32_t other_base = error_base + 1;
  const uint32_t last_value = other_base;  // the highest rank a value can take
  for (uint32_t line = 0; line < n; ++line) {
    uint32_t r = 0;
    switch (s.classes[line]) {
      case kNumber:
        r = many_numbers ? s.within[line] : s.number_rank[s.within[line]];
        break;
      case kText:
        r = text_base + text_rank[s.within[line]];
        break;
      case kLogical:
        r = logical_base + s.within[line];
        break;
      case kError:
        r = error_base;
        break;
      case kBlank:
        ranks[size_t(line) * stride] = UINT32_MAX;
        continue;
      default:
        r = other_base;
        break;
    }
    ranks[size_t(line) * stride] = key.descending ? last_value - r : r;
  }
}

// Ranks by a custom list's places (every other value after the list).
template <typename ValueAt>
void rank_by_list(const SortKey& key, uint32_t n, ValueAt value_at, uint32_t* ranks, size_t stride) {
  for (uint32_t line = 0; line < n; ++line) {
    const uint32_t r = uint32_t(custom_list_position(*key.custom_list, value_at(line)));
    ranks[size_t(line) * stride] = key.descending ? ~r : r;
  }
}

// Lines ordered by their ranks, key after key, ties in line order: one
// stable counting pass per key from the last key to the first. Used when
// every key's ranks are small numbers (values give ranks below the line
// count, blanks the largest rank); colours and custom lists can give any
// 32-bit rank and are left to a comparison sort. False when not used.
// `order` comes in holding the lines in line order.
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
  std::vector<uint32_t> counts;

  // When the keys' ranks together take few values, one pass by the combined
  // rank replaces a pass per key, each of which after the first reads the
  // ranks at random.
  const uint64_t combined_limit = std::max<uint64_t>(n, 1024);
  uint64_t combined = 1;
  for (size_t key = 0; key < k && combined <= combined_limit; ++key) combined *= uint64_t(bound[key]) + 1;
  if (combined <= combined_limit) {
    auto code = [&](size_t line) {
      uint32_t c = 0;
      for (size_t key = 0; key < k; ++key) {
        const uint32_t r = ranks[line * k + key];
        c = c * (bound[key] + 1) + (r == UINT32_MAX ? bound[key] : r);
      }
      return c;
    };
    counts.assign(size_t(combined) + 1, 0);
    for (size_t line = 0; line < n; ++line) ++counts[code(line) + 1];
    for (size_t i = 1; i < counts.size(); ++i) counts[i] += counts[i - 1];
    for (size_t line = 0; line < n; ++line) order[counts[code(line)]++] = uint32_t(line);
    return true;
  }

  std::vector<uint32_t> scratch(n);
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

// The stable order of lines by their ranks, `k` per line, key after key.
std::vector<uint32_t> order_by_ranks(const std::vector<uint32_t>& ranks, size_t k, size_t n) {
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

}  // namespace

// Every key value becomes a rank: lines compare by small integers, key after
// key, in a cache-friendly array; equal ranks mean equal values.
std::vector<uint32_t> sort_line_order(std::span<const SortKey> keys, std::span<const SortKeyValue> values,
                                      uint32_t line_count, bool match_case) {
  const size_t k = keys.size();
  std::vector<uint32_t> ranks(size_t(line_count) * k);
  RankScratch scratch;
  for (size_t key = 0; key < k; ++key) {
    const SortKey& sk = keys[key];
    auto value_at = [&](uint32_t line) -> const core::Value& { return values[line * k + key].value; };
    if (sk.by != "values") {
      for (size_t line = 0; line < line_count; ++line) {
        const uint32_t r = values[line * k + key].colour;
        ranks[line * k + key] = sk.descending ? ~r : r;
      }
    } else if (sk.custom_list) {
      rank_by_list(sk, line_count, value_at, ranks.data() + key, k);
    } else {
      rank_by_value(sk, line_count, match_case, value_at, ranks.data() + key, k, scratch);
    }
  }
  return order_by_ranks(ranks, k, line_count);
}

std::vector<uint32_t> sort_line_order_by_values(std::span<const SortKey> keys,
                                                std::span<const std::vector<const core::Value*>> columns,
                                                uint32_t line_count, bool match_case) {
  const size_t k = keys.size();
  std::vector<uint32_t> ranks(size_t(line_count) * k);
  RankScratch scratch;
  static const core::Value kBlank;
  for (size_t key = 0; key < k; ++key) {
    const std::vector<const core::Value*>& column = columns[key];
    auto value_at = [&](uint32_t line) -> const core::Value& {
      return column[line] ? *column[line] : kBlank;
    };
    if (keys[key].custom_list)
      rank_by_list(keys[key], line_count, value_at, ranks.data() + key, k);
    else
      rank_by_value(keys[key], line_count, match_case, value_at, ranks.data() + key, k, scratch);
  }
  return order_by_ranks(ranks, k, line_count);
}

}  // namespace datatools
