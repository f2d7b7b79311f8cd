#pragma once

// A rectangle of one sheet, as the keys of the caches of a round.

#include <cstddef>
#include <cstdint>

#include "core/cell_ref.h"

namespace calc {

struct SheetRect {
  uint64_t sheet;
  core::RangeRef rect;
  friend bool operator==(const SheetRect&, const SheetRect&) = default;
};

struct SheetRectHash {
  size_t operator()(const SheetRect& k) const noexcept {
    uint64_t h = k.sheet * 0x9e3779b97f4a7c15ull;
    h ^= (uint64_t(k.rect.start.row) << 32 | k.rect.start.col) + 0x632be59bd9b4e019ull + (h << 6);
    h ^= (uint64_t(k.rect.end.row) << 32 | k.rect.end.col) + 0x94d049bb133111ebull + (h >> 2);
    h ^= h >> 31;
    return size_t(h * 0xbf58476d1ce4e5b9ull);
  }
};

}  // namespace calc
