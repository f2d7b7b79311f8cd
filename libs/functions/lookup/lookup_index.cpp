#include "functions/lookup/lookup_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/ascii.h"
#include "functions/lookup/lookup_search.h"

namespace functions {
namespace {

// Numbers compare equal exactly when their 15-digit roundings are equal;
// -0 and 0 are one key.
double number_key(double x) {
  // An integer below 10^15 has at most 15 digits: it is its own rounding,
  // found without writing its digits.
  // (Below 2^63 the conversion truncates exactly, without a library call.)
  if (std::fabs(x) < 1e15 && x == double(int64_t(x))) return x == 0 ? 0.0 : x;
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
  for (size_t i = 0; i < n; ++i) add(list[i], uint32_t(i));
  finish_adding();
}

void LookupIndex::finish_adding() {
  dense_.clear();
  if (number_count_ == 0) return;
  // Whole numbers below 2^52 in magnitude: each is exact, and so is its
  // distance from any other.
  constexpr double kLimit = 4503599627370496.0;
  double low = 0, high = 0;
  bool first = true;
  for (const NumberSlot& s : numbers_) {
    if (!s.used()) continue;
    if (!(std::fabs(s.key) < kLimit) || s.key != std::trunc(s.key)) return;
    low = first ? s.key : std::min(low, s.key);
    high = first ? s.key : std::max(high, s.key);
    first = false;
  }
  // A span much wider than the keys would cost more room than it saves.
  if (high - low >= double(2 * number_count_ + 64)) return;
  dense_.assign(size_t(high - low) + 1, LookupHits{kNoHit, kNoHit});
  for (const NumberSlot& s : numbers_)
    if (s.used()) dense_[size_t(s.key - low)] = s.hits;
  dense_low_ = low;
  dense_high_ = high;
}

size_t LookupIndex::number_home(double key) const {
  uint64_t bits;
  std::memcpy(&bits, &key, sizeof bits);
  // Whole numbers differ only in their high bits: every bit is mixed into
  // the low ones the mask keeps.
  bits ^= bits >> 33;
  bits *= 0xff51afd7ed558ccdull;
  bits ^= bits >> 33;
  bits *= 0xc4ceb9fe1a85ec53ull;
  bits ^= bits >> 33;
  return size_t(bits) & (numbers_.size() - 1);
}

void LookupIndex::grow_numbers() {
  std::vector<NumberSlot> old = std::move(numbers_);
  numbers_.assign(old.empty() ? 64 : old.size() * 2, NumberSlot{std::nan(""), {}});
  for (const NumberSlot& s : old) {
    if (!s.used()) continue;
    size_t i = number_home(s.key);
    while (numbers_[i].used()) i = (i + 1) & (numbers_.size() - 1);
    numbers_[i] = s;
  }
}

void LookupIndex::add(const core::Value& e, uint32_t at) {
  if (e.is_number()) {
    dense_.clear();
    if (2 * (number_count_ + 1) > numbers_.size()) grow_numbers();
    const double key = number_key(e.as_number());
    // Equal to nothing, a NaN is found by no lookup.
    if (std::isnan(key)) return;
    size_t i = number_home(key);
    for (; numbers_[i].used(); i = (i + 1) & (numbers_.size() - 1)) {
      if (numbers_[i].key == key) {
        numbers_[i].hits.last = at;
        return;
      }
    }
    numbers_[i] = NumberSlot{key, LookupHits{at, at}};
    ++number_count_;
  } else if (e.is_text() && texts_indexed_) {
    const std::string_view t = e.as_text();
    if (!core::is_ascii(t)) {
      texts_indexed_ = false;
      texts_.clear();
      return;
    }
    note(texts_, text_key(t), at);
  }
}

bool LookupIndex::answers(const core::Value& value) const {
  if (value.is_number()) return true;
  return value.is_text() && texts_indexed_ && core::is_ascii(value.as_text());
}

LookupHits LookupIndex::hits_of(const core::Value& value) const {
  constexpr LookupHits none{kNoHit, kNoHit};
  if (value.is_number()) {
    if (number_count_ == 0) return none;
    const double key = number_key(value.as_number());
    if (!dense_.empty()) {
      // Every key is a whole number of the span: nothing else meets one.
      if (!(key >= dense_low_ && key <= dense_high_) || key != std::trunc(key)) return none;
      return dense_[size_t(key - dense_low_)];
    }
    for (size_t i = number_home(key); numbers_[i].used(); i = (i + 1) & (numbers_.size() - 1))
      if (numbers_[i].key == key) return numbers_[i].hits;
    return none;
  }
  auto it = texts_.find(text_key(value.as_text()));
  return it != texts_.end() ? it->second : none;
}

size_t LookupIndexCache::KeyHash::operator()(const Key& k) const noexcept {
  uint64_t h = reinterpret_cast<uintptr_t>(k.first);
  h ^= (uint64_t(k.size) * 0x9e3779b97f4a7c15ull) + (uint64_t(k.stride) << 17);
  h ^= h >> 29;
  h *= 0xbf58476d1ce4e5b9ull;
  return size_t(h ^ (h >> 32));
}

// Keeps the indexed elements within kMaxIndexedElements; false when `held`
// alone is over it.
bool LookupIndexCache::make_room(size_t held) {
  if (held > kMaxIndexedElements) return false;
  if (elements_ + held > kMaxIndexedElements) clear();
  elements_ += held;
  return true;
}

const LookupIndex* LookupIndexCache::index_for(const core::SharedArray& array, const ValueList& list) {
  if (list.size() < kMinIndexedLength || list.size() > UINT32_MAX) return nullptr;
  const Key key{list.first(), list.size(), list.stride()};
  if (auto it = entries_.find(key); it != entries_.end()) return it->second.index.get();
  // Built on the second request: a list searched once is scanned. The first
  // request holds nothing, so the list is indexed as it is at the second.
  if (asked_.size() >= kMaxIndexedElements / kMinIndexedLength) asked_.clear();
  if (asked_.insert(KeyHash{}(key)).second) return nullptr;
  if (!make_room(array->data.size())) return nullptr;
  auto [it, inserted] = entries_.emplace(key, Entry{array, std::make_unique<LookupIndex>(list)});
  return it->second.index.get();
}

const LookupIndex* LookupIndexCache::index_for_line(const RangeView& view, const RangeKey& line) {
  if (!line.valid()) return nullptr;
  const uint64_t rows = uint64_t(line.last_row) - line.first_row + 1;
  const uint64_t cols = uint64_t(line.last_col) - line.first_col + 1;
  const uint64_t length = rows * cols;
  if (length < kMinIndexedLength || length > UINT32_MAX || (rows != 1 && cols != 1)) return nullptr;
  if (const LookupIndex* built = built_index_for_line(line)) return built;
  if (asked_.size() >= kMaxIndexedElements / kMinIndexedLength) asked_.clear();
  if (asked_.insert(RangeKeyHash{}(line)).second) return nullptr;
  if (!make_room(length)) return nullptr;
  // Positions along the line from the view's own: the line lies inside it.
  const RangeKey whole = view.key();
  const uint64_t r0 = line.first_row - whole.first_row, c0 = line.first_col - whole.first_col;
  auto index = std::make_unique<LookupIndex>();
  view.visit_part(r0, c0, r0 + rows - 1, c0 + cols - 1, [&](uint64_t r, uint64_t c, const core::Value& v) {
    index->add(v, uint32_t(rows == 1 ? c - c0 : r - r0));
    return true;
  });
  index->finish_adding();
  return line_entries_.emplace(line, std::move(index)).first->second.get();
}

const LookupIndex* LookupIndexCache::built_index_for_line(const RangeKey& line) {
  if (!line.valid()) return nullptr;
  if (last_line_index_ != nullptr && line == last_line_) return last_line_index_;
  auto it = line_entries_.find(line);
  if (it == line_entries_.end()) return nullptr;
  last_line_ = line;
  return last_line_index_ = it->second.get();
}

void LookupIndexCache::clear() {
  entries_.clear();
  line_entries_.clear();
  last_line_index_ = nullptr;
  asked_.clear();
  elements_ = 0;
}

}  // namespace functions
