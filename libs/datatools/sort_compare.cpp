#include "datatools/sort_compare.h"

#include <algorithm>
#include <numeric>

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

std::vector<uint32_t> sort_line_order(std::span<const SortKey> keys, std::span<const SortKeyValue> values,
                                      uint32_t line_count, bool match_case) {
  std::vector<uint32_t> order(line_count);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return sort_key_less(keys, values, match_case, a, b); });
  return order;
}

}  // namespace datatools
