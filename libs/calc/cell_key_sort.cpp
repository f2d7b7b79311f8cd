/*
 * Sorts cell keys and drops duplicates by one of three routes: keys already in order only lose
 * their duplicates, small or unpackable sets take a comparison sort, and the rest are packed into
 * integers, radix-sorted and unpacked. Packing puts sheet above row above column, so integer order
 * is key order. The packed buffers stay with the thread between calls until it releases them.
 */
#include "calc/cell_key_sort.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "calc/large_alloc.h"
#include "core/cell_ref.h"

namespace calc {

namespace {

constexpr unsigned kColBits = 14;  // columns 0..16383
constexpr unsigned kRowBits = 20;  // rows 0..1048575
constexpr unsigned kSheetShift = kColBits + kRowBits;
// The sheet gets the 30 bits left over, so the largest that packs is 2^30 - 1.
constexpr uint64_t kMaxPackedSheet = (uint64_t(1) << (64 - kSheetShift)) - 1;
// Below this many keys a comparison sort is as quick as the counting passes.
constexpr size_t kRadixFrom = 2048;
constexpr unsigned kDigitBits = 11;
constexpr size_t kBuckets = size_t(1) << kDigitBits;

bool packable(const CellKey& k) {
  return k.sheet <= kMaxPackedSheet && k.row <= core::kLastRow && k.col <= core::kLastCol;
}

// Nothing is masked here, so packable must hold first; row 2, column 3 on sheet 0 gives 2 * 16384
// + 3 = 32771.
uint64_t pack(const CellKey& k) { return k.sheet << kSheetShift | uint64_t(k.row) << kColBits | k.col; }

CellKey unpack(uint64_t p) {
  return CellKey{p >> kSheetShift, uint32_t(p >> kColBits) & ((1u << kRowBits) - 1),
                 uint32_t(p) & ((1u << kColBits) - 1)};
}

// Least significant digit first, only over the bits some key uses.
void radix_sort(LargeVector<uint64_t>& v, LargeVector<uint64_t>& tmp) {
  uint64_t all = 0;
  for (uint64_t x : v) all |= x;
  // A highest used bit of 34 gives 35 bits and four passes; when every key is zero no pass runs.
  const unsigned bits = 64 - unsigned(std::countl_zero(all));
  tmp.resize(v.size());
  std::vector<size_t> count(kBuckets);
  for (unsigned shift = 0; shift < bits; shift += kDigitBits) {
    std::fill(count.begin(), count.end(), 0);
    for (uint64_t x : v) ++count[(x >> shift) & (kBuckets - 1)];
    size_t sum = 0;
    // Turns counts into start positions: 3, 0, 2 become 0, 3, 3.
    for (size_t& c : count) {
      const size_t n = c;
      c = sum;
      sum += n;
    }
    // Going forward keeps equal digits in the order earlier passes left; otherwise the sorting by
    // lower digits would be lost.
    for (uint64_t x : v) tmp[count[(x >> shift) & (kBuckets - 1)]++] = x;
    v.swap(tmp);
  }
}

// Kept by the thread: large sorts come once per recalculation round.
struct SortScratch {
  LargeVector<uint64_t> packed, tmp;
};
SortScratch& sort_scratch() {
  thread_local SortScratch scratch;
  return scratch;
}

}  // namespace

void release_cell_key_sort_storage() { sort_scratch() = SortScratch(); }

void sort_unique_cell_keys(std::vector<CellKey>& keys) {
  if (std::is_sorted(keys.begin(), keys.end())) {
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return;
  }
  if (keys.size() < kRadixFrom || !std::all_of(keys.begin(), keys.end(), packable)) {
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return;
  }
  LargeVector<uint64_t>& packed = sort_scratch().packed;
  LargeVector<uint64_t>& tmp = sort_scratch().tmp;
  packed.resize(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) packed[i] = pack(keys[i]);
  radix_sort(packed, tmp);
  packed.erase(std::unique(packed.begin(), packed.end()), packed.end());
  keys.resize(packed.size());
  for (size_t i = 0; i < packed.size(); ++i) keys[i] = unpack(packed[i]);
}

}  // namespace calc
