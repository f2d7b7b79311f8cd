#include "functions/lookup/lookup_index.h"

#include <algorithm>
#include <cmath>

#include "functions/lookup/lookup_search.h"

namespace functions {
namespace {

bool is_ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
}

// Numbers compare equal exactly when their 15-digit roundings are equal;
// -0 and 0 are one key.
double number_key(double x) {
  // An integer below 10^15 has at most 15 digits: it is its own rounding,
  // found without writing its digits.
  if (std::fabs(x) < 1e15 && x == std::trunc(x)) return x == 0 ? 0.0 : x;
  const double r = core::round_to_15_digits(x);
  return r == 0 ? 0.0 : r;
}

std::string text_key(std::string_view s) {
  std::string key(s);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return key;
}

template <class Map, class K>
void note(Map& map, K&& key, uint32_t at) {
  auto [it, inserted] = map.try_emplace(std::forward<K>(key), LookupHits{at, at});
  if (!inserted) it->second.last = at;
}

}  // namespace

LookupIndex::LookupIndex(const ValueList& list) {
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    const core::Value& e = list[i];
    if (e.is_number()) {
      note(numbers_, number_key(e.as_number()), uint32_t(i));
    } else if (e.is_text() && texts_indexed_) {
      const std::string_view t = e.as_text();
      if (!is_ascii(t)) {
        texts_indexed_ = false;
        texts_.clear();
        continue;
      }
      note(texts_, text_key(t), uint32_t(i));
    }
  }
}

bool LookupIndex::answers(const core::Value& value) const {
  if (value.is_number()) return true;
  return value.is_text() && texts_indexed_ && is_ascii(value.as_text());
}

std::optional<LookupHits> LookupIndex::find(const core::Value& value) const {
  if (value.is_number()) {
    auto it = numbers_.find(number_key(value.as_number()));
    if (it == numbers_.end()) return std::nullopt;
    return it->second;
  }
  auto it = texts_.find(text_key(value.as_text()));
  if (it == texts_.end()) return std::nullopt;
  return it->second;
}

size_t LookupIndexCache::KeyHash::operator()(const Key& k) const noexcept {
  uint64_t h = reinterpret_cast<uintptr_t>(k.first);
  h ^= (uint64_t(k.size) * 0x9e3779b97f4a7c15ull) + (uint64_t(k.stride) << 17);
  h ^= h >> 29;
  h *= 0xbf58476d1ce4e5b9ull;
  return size_t(h ^ (h >> 32));
}

const LookupIndex* LookupIndexCache::index_for(const core::SharedArray& array, const ValueList& list) {
  if (list.size() < kMinIndexedLength || list.size() > UINT32_MAX) return nullptr;
  const Key key{list.first(), list.size(), list.stride()};
  if (auto it = entries_.find(key); it != entries_.end()) return it->second.index.get();
  // Built on the second request: a list searched once is scanned. The first
  // request holds nothing, so the list is indexed as it is at the second.
  if (asked_.size() >= kMaxIndexedElements / kMinIndexedLength) asked_.clear();
  if (asked_.insert(KeyHash{}(key)).second) return nullptr;
  const size_t held = array->data.size();
  if (held > kMaxIndexedElements) return nullptr;
  if (elements_ + held > kMaxIndexedElements) clear();
  elements_ += held;
  auto [it, inserted] = entries_.emplace(key, Entry{array, std::make_unique<LookupIndex>(list)});
  return it->second.index.get();
}

void LookupIndexCache::clear() {
  entries_.clear();
  asked_.clear();
  elements_ = 0;
}

}  // namespace functions
