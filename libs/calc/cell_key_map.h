#pragma once

// CellKeyMap: a hash map from CellKey to V for the dependency index's two
// large maps (formula records and single-cell dependents), where a workbook
// can bring a million entries.
//
// Entries sit densely in one vector, in no particular order; an open-
// addressing table of 32-bit positions, with a byte per slot holding seven
// bits of the hash, finds them. So an entry costs no allocation of its own,
// iteration runs over contiguous memory, and a whole set of entries can be
// adopted in one step. Erasing moves the last entry into the hole.
//
// Pointers and iterators are valid only until the next insertion or erasure.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "calc/eval_types.h"
#include "calc/large_alloc.h"
#include "core/parallel_tasks.h"

namespace calc {

template <typename V>
class CellKeyMap {
 public:
  using value_type = std::pair<CellKey, V>;
  using iterator = typename LargeVector<value_type>::iterator;
  using const_iterator = typename LargeVector<value_type>::const_iterator;

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  void clear() { *this = CellKeyMap(); }

  // Room for n entries without rehashing.
  void reserve(size_t n) {
    entries_.reserve(n);
    if (capacity_for(n) > ctrl_.size()) rehash(capacity_for(n));
  }

  // Replaces the contents by `entries`, whose keys must be distinct; the
  // table of a large set is filled by up to `threads` threads.
  void assign(LargeVector<value_type> entries, unsigned threads = 1) {
    entries_ = std::move(entries);
    if (threads > 1 && entries_.size() >= kFilledOnThreadsFrom)
      rehash_on_threads(capacity_for(entries_.size()), threads);
    else
      rehash(capacity_for(entries_.size()));
  }

  iterator find(const CellKey& key) {
    const size_t s = find_slot(key, hash(key));
    return s == kNone ? entries_.end() : entries_.begin() + ptrdiff_t(positions_[s]);
  }
  const_iterator find(const CellKey& key) const { return const_cast<CellKeyMap*>(this)->find(key); }
  size_t count(const CellKey& key) const { return find_slot(key, hash(key)) == kNone ? 0 : 1; }

  V& at(const CellKey& key) {
    auto it = find(key);
    if (it == entries_.end()) throw std::out_of_range("CellKeyMap::at");
    return it->second;
  }
  const V& at(const CellKey& key) const { return const_cast<CellKeyMap*>(this)->at(key); }

  // The entry for the key, default-constructed when absent.
  V& operator[](const CellKey& key) { return try_emplace(key).first->second; }

  // Inserts the key with `value` unless present; true when inserted.
  std::pair<iterator, bool> try_emplace(const CellKey& key, V value = V()) {
    const uint64_t h = hash(key);
    if (size_t s = find_slot(key, h); s != kNone) return {entries_.begin() + ptrdiff_t(positions_[s]), false};
    make_room();
    const size_t s = free_slot(h);
    ctrl_[s] = tag(h);
    positions_[s] = uint32_t(entries_.size());
    entries_.emplace_back(key, std::move(value));
    return {entries_.end() - 1, true};
  }

  void insert_or_assign(const CellKey& key, V value) { try_emplace(key).first->second = std::move(value); }

  // False when the key was absent.
  bool erase(const CellKey& key) {
    const size_t s = find_slot(key, hash(key));
    if (s == kNone) return false;
    erase_slot(s);
    return true;
  }
  void erase(const_iterator it) { erase(CellKey(it->first)); }

 private:
  static constexpr uint8_t kEmpty = 0x80;
  static constexpr uint8_t kDeleted = 0xFE;
  static constexpr size_t kMinCapacity = 16;
  static constexpr size_t kNone = SIZE_MAX;
  static constexpr size_t kFilledOnThreadsFrom = size_t(1) << 16;

  static bool is_full(uint8_t c) { return c < 0x80; }
  static uint64_t hash(const CellKey& key) { return CellKeyHash{}(key); }
  // Seven bits of the hash, kept in the slot's control byte.
  static uint8_t tag(uint64_t h) { return uint8_t(h >> 57); }
  // Tables are at most seven eighths full.
  static size_t capacity_for(size_t n) {
    size_t cap = kMinCapacity;
    while (cap - cap / 8 < n + 1) cap *= 2;
    return cap;
  }

  size_t find_slot(const CellKey& key, uint64_t h) const {
    if (entries_.empty()) return kNone;
    const size_t mask = ctrl_.size() - 1;
    const uint8_t t = tag(h);
    for (size_t s = size_t(h) & mask;; s = (s + 1) & mask) {
      const uint8_t c = ctrl_[s];
      if (c == kEmpty) return kNone;
      if (c == t && entries_[positions_[s]].first == key) return s;
    }
  }

  size_t free_slot(uint64_t h) {
    const size_t mask = ctrl_.size() - 1;
    size_t s = size_t(h) & mask;
    while (is_full(ctrl_[s])) s = (s + 1) & mask;
    if (ctrl_[s] == kDeleted) --deleted_;
    return s;
  }

  void make_room() {
    if ((entries_.size() + deleted_ + 1) * 8 <= ctrl_.size() * 7) return;
    // Live entries filling the table call for a larger one; tombstones
    // filling it are cleared by rehashing at the same size.
    const size_t grown = capacity_for(entries_.size() + 1);
    rehash(grown > ctrl_.size() ? std::max(grown, ctrl_.size() * 2) : ctrl_.size());
  }

  void erase_slot(size_t s) {
    const uint32_t hole = positions_[s];
    ctrl_[s] = kDeleted;
    ++deleted_;
    const uint32_t last = uint32_t(entries_.size() - 1);
    if (hole != last) {
      entries_[hole] = std::move(entries_[last]);
      const uint64_t h = hash(entries_[hole].first);
      const size_t mask = ctrl_.size() - 1;
      size_t t = size_t(h) & mask;
      while (!(is_full(ctrl_[t]) && positions_[t] == last)) t = (t + 1) & mask;
      positions_[t] = hole;
    }
    entries_.pop_back();
  }

  void rehash(size_t capacity) {
    ctrl_.assign(capacity, kEmpty);
    positions_.resize(capacity);
    deleted_ = 0;
    const size_t mask = capacity - 1;
    for (size_t e = 0; e < entries_.size(); ++e) {
      const uint64_t h = hash(entries_[e].first);
      size_t s = size_t(h) & mask;
      while (ctrl_[s] != kEmpty) s = (s + 1) & mask;
      ctrl_[s] = tag(h);
      positions_[s] = uint32_t(e);
    }
  }

  // As rehash(), each thread taking its slots by exchanging their control
  // bytes: where an entry lands along its probe then depends on timing, but
  // any order of insertion gives a table that finds every entry.
  void rehash_on_threads(size_t capacity, unsigned threads) {
    ctrl_.assign(capacity, kEmpty);
    positions_.resize(capacity);
    deleted_ = 0;
    const size_t mask = capacity - 1;
    constexpr size_t kRun = size_t(1) << 14;
    core::run_tasks((entries_.size() + kRun - 1) / kRun,
                    [&](size_t run, unsigned) {
                      const size_t last = std::min(entries_.size(), (run + 1) * kRun);
                      for (size_t e = run * kRun; e < last; ++e) {
                        const uint64_t h = hash(entries_[e].first);
                        for (size_t s = size_t(h) & mask;; s = (s + 1) & mask) {
                          uint8_t empty = kEmpty;
                          if (std::atomic_ref<uint8_t>(ctrl_[s]).compare_exchange_strong(
                                  empty, tag(h), std::memory_order_relaxed)) {
                            positions_[s] = uint32_t(e);
                            break;
                          }
                        }
                      }
                    },
                    threads);
  }

  LargeVector<value_type> entries_;
  LargeVector<uint8_t> ctrl_;
  LargeVector<uint32_t> positions_;  // slot -> position in entries_
  size_t deleted_ = 0;
};

}  // namespace calc
