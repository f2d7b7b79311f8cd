#include "functions/dynamic/sort_keys.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "functions/dynamic/row_order.h"

namespace functions {
namespace {

using core::Value;
using core::ValueKind;

// Kinds in the order compare_values ranks them; blanks are handled apart.
enum KeyClass : uint8_t { kNumber = 0, kText = 1, kBool = 2, kError = 3, kArray = 5, kBlank = 6 };

// A key cell in brief: `bits` holds a number's bits, a logical, or up to 8
// leading characters of a text, lowercased and big-endian, when they are
// ASCII; `meta` holds the class (3 bits), how many characters `bits` holds
// (4 bits) and whether that is the whole text (1 bit).
struct BriefKey {
  uint64_t bits = 0;
  uint8_t meta = kBlank;

  uint8_t cls() const { return meta & 7; }
  unsigned length() const { return (meta >> 3) & 15; }
  bool complete() const { return meta >> 7; }
};

// Taken from the cell as compare_values sees it: an array cell is an array.
BriefKey brief_of(const Value& v) {
  BriefKey key;
  switch (v.kind()) {
    case ValueKind::Number:
      key.meta = kNumber;
      key.bits = std::bit_cast<uint64_t>(v.as_number());
      break;
    case ValueKind::Text: {
      std::string_view text = v.as_text();
      unsigned n = 0;
      for (; n < 8 && n < text.size(); ++n) {
        unsigned char c = static_cast<unsigned char>(text[n]);
        if (c >= 0x80) break;  // may lowercase to anything: decided in full
        if (c >= 'A' && c <= 'Z') c += 32;
        key.bits |= uint64_t(c) << (56 - 8 * n);
      }
      key.meta = uint8_t(kText | (n << 3) | (n == text.size() ? 0x80 : 0));
      break;
    }
    case ValueKind::Bool:
      key.meta = kBool;
      key.bits = v.as_bool();
      break;
    case ValueKind::Error:
      key.meta = kError;
      break;
    case ValueKind::Array:
      key.meta = kArray;
      break;
    case ValueKind::Empty:
      break;
  }
  return key;
}

inline std::strong_ordering directed(std::strong_ordering order, int8_t direction) {
  return direction < 0 ? 0 <=> order : order;
}

// Two texts from their brief forms, when these decide: the first differing
// ASCII character, or a whole text that is the beginning of the other.
inline bool compare_text_briefs(const BriefKey& a, const BriefKey& b, std::strong_ordering& out) {
  unsigned la = a.length(), lb = b.length(), n = std::min(la, lb);
  uint64_t mask = n >= 8 ? ~uint64_t(0) : ~(~uint64_t(0) >> (8 * n));
  uint64_t x = a.bits & mask, y = b.bits & mask;
  if (x != y) {
    out = x <=> y;
    return true;
  }
  // Equal so far: a whole text no longer than the other's ASCII start is
  // its beginning (a character beyond that start may lowercase to ASCII).
  if (a.complete() && la <= lb) {
    out = b.complete() && la == lb ? std::strong_ordering::equal : std::strong_ordering::less;
    return true;
  }
  if (b.complete() && lb <= la) {
    out = std::strong_ordering::greater;
    return true;
  }
  return false;
}

// The brief keys decide when they can; otherwise the full cells do.
inline std::strong_ordering compare_brief(const BriefKey& a, const BriefKey& b, const SortKey& key,
                                          uint32_t ra, uint32_t rb) {
  uint8_t ca = a.cls(), cb = b.cls();
  if (ca == kBlank || cb == kBlank) return (ca == kBlank) <=> (cb == kBlank);
  if (ca != cb) return directed(ca <=> cb, key.direction);
  switch (ca) {
    case kNumber: {
      double p = std::bit_cast<double>(a.bits), q = std::bit_cast<double>(b.bits);
      if (p == q) return std::strong_ordering::equal;
      if (std::fabs(p - q) <= std::fmax(std::fabs(p), std::fabs(q)) * 1e-13) break;
      std::strong_ordering order = p < q   ? std::strong_ordering::less
                                   : q < p ? std::strong_ordering::greater
                                           : std::strong_ordering::equal;
      return directed(order, key.direction);
    }
    case kText: {
      std::strong_ordering order = std::strong_ordering::equal;
      if (compare_text_briefs(a, b, order)) return directed(order, key.direction);
      break;
    }
    case kBool:
      return directed(a.bits <=> b.bits, key.direction);
    default:  // errors tie; arrays are equal
      return std::strong_ordering::equal;
  }
  return compare_key_cells(key.base[ra * key.stride], key.base[rb * key.stride], key.direction);
}

// The first K keys in brief, split so that the item stays small.
template <size_t K>
struct Item {
  uint64_t bits[K];
  uint8_t meta[K];
  uint32_t row;

  BriefKey key(size_t k) const { return BriefKey{bits[k], meta[k]}; }
};

template <size_t K>
std::vector<uint32_t> sort_items(uint64_t count, std::span<const SortKey> keys) {
  std::vector<Item<K>> items(count);
  for (uint32_t r = 0; r < count; ++r) {
    items[r].row = r;
    for (size_t k = 0; k < K; ++k) {
      BriefKey brief = brief_of(keys[k].base[r * keys[k].stride]);
      items[r].bits[k] = brief.bits;
      items[r].meta[k] = brief.meta;
    }
  }
  // Ties fall back to the input position, which makes the unstable sort
  // stable (and faster than a merge sort here).
  std::sort(items.begin(), items.end(), [keys](const Item<K>& a, const Item<K>& b) {
    for (size_t k = 0; k < K; ++k) {
      std::strong_ordering o = compare_brief(a.key(k), b.key(k), keys[k], a.row, b.row);
      if (o != 0) return o < 0;
    }
    // Keys beyond those carried are read from the cells.
    for (size_t k = K; k < keys.size(); ++k) {
      const SortKey& key = keys[k];
      std::strong_ordering o =
          compare_key_cells(key.base[a.row * key.stride], key.base[b.row * key.stride], key.direction);
      if (o != 0) return o < 0;
    }
    return a.row < b.row;
  });
  std::vector<uint32_t> order(count);
  for (uint64_t i = 0; i < count; ++i) order[i] = items[i].row;
  return order;
}

}  // namespace

std::vector<uint32_t> stable_key_order(uint64_t count, std::span<const SortKey> keys) {
  switch (keys.size()) {
    case 0: {
      std::vector<uint32_t> order(count);
      for (uint32_t i = 0; i < count; ++i) order[i] = i;
      return order;
    }
    case 1:
      return sort_items<1>(count, keys);
    case 2:
      return sort_items<2>(count, keys);
    default:
      return sort_items<3>(count, keys);
  }
}

}  // namespace functions
