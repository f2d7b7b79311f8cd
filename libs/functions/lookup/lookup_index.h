#pragma once

// Hash indexes for exact lookups. Many formulas looking up into one range
// each scan it from the top; when the calculation hands them the same shared
// array, an index built on its second use answers every later lookup with
// one probe. The answers are those of the scan: numbers are keyed by their
// 15-digit rounding (two numbers compare equal exactly when those agree),
// texts by their ASCII lowercase form; a list holding texts outside ASCII is
// not indexed for texts, whose case mapping the key could not follow.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/value.h"
#include "functions/range_view.h"

namespace functions {

class ValueList;

// The first and last positions of equal elements.
struct LookupHits {
  uint32_t first = 0;
  uint32_t last = 0;
};

class LookupIndex {
 public:
  LookupIndex() = default;
  explicit LookupIndex(const ValueList& list);

  // Notes the element at `at`; elements are added in increasing positions.
  void add(const core::Value& element, uint32_t at);
  // Once every element is added: readies the quick probe of whole-number
  // keys lying close together (an ID column). A later add() drops it.
  void finish_adding();

  // Whether the index can answer for this lookup value (a number, or a text
  // when the list's texts are all ASCII and so is the value).
  bool answers(const core::Value& value) const;
  // The positions of elements equal to the value; none when there is none.
  // Only for values answers() accepts.
  std::optional<LookupHits> find(const core::Value& value) const {
    const LookupHits hits = hits_of(value);
    if (hits.first == kNoHit) return std::nullopt;
    return hits;
  }
  // The same with first == kNoHit for none. Quicker for a probe in a loop:
  // the compiler builds an optional of these in memory, and reading it
  // back stalls.
  static constexpr uint32_t kNoHit = UINT32_MAX;
  LookupHits hits_of(const core::Value& value) const;

  size_t size() const { return number_count_ + texts_.size(); }

 private:
  // Numbers in an open-addressed table (a probe is one or two reads of one
  // array, where a node-based map chases a pointer per probe).
  // Sixteen bytes, so that a table of a thousand keys stays in the first
  // level cache: a free slot holds a NaN, which no key is.
  struct NumberSlot {
    double key;
    LookupHits hits;
    bool used() const { return key == key; }
  };
  size_t number_home(double key) const;
  void grow_numbers();

  std::vector<NumberSlot> numbers_;  // size a power of two, at most half full
  // When every number key is a whole number of [dense_low_, dense_high_]
  // and they fill much of that span: the hits of key k at k - dense_low_
  // (first == kNoHit where no key is). At most sixteen bytes a key, read
  // directly, where the table above takes a hash and at least twice that.
  std::vector<LookupHits> dense_;
  double dense_low_ = 0;
  double dense_high_ = -1;
  size_t number_count_ = 0;
  std::unordered_map<std::string, LookupHits> texts_;
  bool texts_indexed_ = true;
};

// The indexes of one calculation round, keyed by the array a list lies in
// and the list's place in it. The arrays are held, so that no other array can
// take their address while their entries live. Memory is bounded: past
// kMaxIndexedElements elements every entry is let go and indexing starts over.
class LookupIndexCache {
 public:
  static constexpr size_t kMaxIndexedElements = 4'000'000;
  // Lists shorter than this are scanned.
  static constexpr size_t kMinIndexedLength = 16;

  // The index of the list inside `array`, built on the second request for
  // the same list (only then is the array held); null before that, and for
  // a short list.
  const LookupIndex* index_for(const core::SharedArray& array, const ValueList& list);
  // The index of one row or column of a range read in place: `line` is the
  // view's key narrowed to it, positions count along it. Built on the
  // second request, like an array's; null before that, for a short line and
  // when the view's key is invalid.
  const LookupIndex* index_for_line(const RangeView& view, const RangeKey& line);
  // The index of the line when index_for_line has built it; null otherwise,
  // and then nothing is noted.
  const LookupIndex* built_index_for_line(const RangeKey& line);
  size_t entry_count() const { return entries_.size() + line_entries_.size(); }
  void clear();

 private:
  struct Key {
    const void* first;
    size_t size;
    size_t stride;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const noexcept;
  };
  struct Entry {
    core::SharedArray array;
    std::unique_ptr<LookupIndex> index;
  };
  bool make_room(size_t held);

  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::unordered_map<RangeKey, std::unique_ptr<LookupIndex>, RangeKeyHash> line_entries_;
  // The line found last: a column of lookups asks for one line in a row.
  RangeKey last_line_;
  const LookupIndex* last_line_index_ = nullptr;
  // Hashes of the lists asked for once; a collision only indexes early.
  std::unordered_set<size_t> asked_;
  size_t elements_ = 0;
};

// The exact-match position the scan of `list` would give: the first equal
// element, or the last with `from_last`. Uses the cache's index when the
// value and the list allow; none from the index means no equal element.
// Without a usable index, falls back to `scan`.
template <class Scan>
std::optional<size_t> indexed_exact_search(LookupIndexCache* cache, const core::Value* array_value,
                                           const ValueList& list, const core::Value& value, bool from_last,
                                           Scan scan) {
  if (cache != nullptr && array_value != nullptr && array_value->is_array() &&
      (value.is_number() || value.is_text())) {
    if (const LookupIndex* index = cache->index_for(array_value->shared_array(), list)) {
      if (index->answers(value)) {
        const std::optional<LookupHits> hits = index->find(value);
        if (!hits) return std::nullopt;
        return from_last ? hits->last : hits->first;
      }
    }
  }
  return scan();
}

}  // namespace functions
