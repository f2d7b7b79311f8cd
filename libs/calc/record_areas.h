#pragma once

// How the dependency index keeps each formula's precedent rectangles.
//
// A record's areas lie in one shared list, each record's in one run, so that
// indexing a formula allocates nothing of its own. Formulas down a column
// mostly read the same rectangles moved along with them (B2*2, B3*2, ...):
// such a record keeps no run of its own but names a shape, one run written
// for one cell of the column with, per rectangle edge, whether it moves with
// the formula. Reading a shaped record moves those edges by the distance
// from that cell, which gives back exactly what the scan gave.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "calc/cell_key_map.h"
#include "calc/eval_types.h"
#include "calc/large_alloc.h"

namespace calc {

struct PrecedentRecord;

// A precedent record as the index keeps it, in 16 bytes.
struct IndexedRecord {
  uint64_t first_area = 0;  // into the area list, or the shape's number when `shaped`
  uint32_t area_count = 0;
  bool is_volatile = false;
  bool uses_names = false;
  bool shaped = false;
  // Whether the signature is kept apart, in the record signatures; else it
  // is the one of a scan that met no defined names (plain_signature()).
  bool own_signature = false;
};

// The signatures of the records that keep their own, by formula cell.
using RecordSignatures = CellKeyMap<uint64_t>;

// A run of areas shared by the formulas of a column that read alike.
struct AreaShape {
  uint64_t first_area = 0;  // into the area list
  uint32_t row = 0;         // the cell the run was scanned for
  uint32_t col = 0;
  // Four bits per area, for first_row, last_row, first_col, last_col: set
  // when that edge moves with the formula. `decided` marks the bits a
  // formula at another row or column has settled.
  uint64_t moves = 0;
  uint64_t decided = 0;
};

// Shapes hold at most this many areas (four bits each in 64).
inline constexpr uint32_t kMaxShapeAreas = 16;

// A record's areas as the scan gave them, read by value.
class RecordAreas {
 public:
  RecordAreas(const RefArea* run, uint32_t count, uint64_t moves, uint32_t rows, uint32_t cols)
      : run_(run), count_(count), moves_(moves), rows_(rows), cols_(cols) {}

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  RefArea operator[](size_t i) const {
    RefArea a = run_[i];
    // Only a shape's first kMaxShapeAreas areas can move; a longer record
    // is never shaped, and a shift by 64 or more is undefined.
    const uint64_t bits = i < kMaxShapeAreas ? moves_ >> (4 * i) : 0;
    // Unsigned sums: a shape's distance may run backwards.
    if (bits & 1) a.first_row += rows_;
    if (bits & 2) a.last_row += rows_;
    if (bits & 4) a.first_col += cols_;
    if (bits & 8) a.last_col += cols_;
    return a;
  }

  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = RefArea;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = RefArea;
    iterator() = default;
    iterator(const RecordAreas* areas, size_t i) : areas_(areas), i_(i) {}
    RefArea operator*() const { return (*areas_)[i_]; }
    iterator& operator++() {
      ++i_;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++i_;
      return before;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.i_ == b.i_; }

   private:
    const RecordAreas* areas_ = nullptr;
    size_t i_ = 0;
  };
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, count_); }

 private:
  const RefArea* run_;
  uint32_t count_;
  uint64_t moves_;
  uint32_t rows_;
  uint32_t cols_;
};

// The areas of `record`, the record of the formula cell `key`.
RecordAreas record_areas(const LargeVector<RefArea>& areas, const std::vector<AreaShape>& shapes,
                         const CellKey& key, const IndexedRecord& record);

// Files scanned records one after another, sharing the run of an earlier
// formula of the same column where this one reads the same areas moved
// along with it, and appending a run of its own otherwise. A signature
// other than the plain one goes to `signatures`.
class RecordWriter {
 public:
  RecordWriter(LargeVector<RefArea>& areas, std::vector<AreaShape>& shapes, RecordSignatures& signatures)
      : areas_(areas), shapes_(shapes), signatures_(signatures) {}
  IndexedRecord add(const CellKey& key, const PrecedentRecord& scanned);

 private:
  // The last run filed for a column (by column number, modulo the slots).
  struct Recent {
    uint64_t sheet = UINT64_MAX;
    uint32_t col = 0;
    uint32_t row = 0;
    uint32_t count = 0;
    uint64_t first_area = 0;
    uint32_t shape = UINT32_MAX;  // none while the run is a record's own
  };
  bool fits(const Recent& recent, const CellKey& key, const PrecedentRecord& scanned, AreaShape& shape) const;

  LargeVector<RefArea>& areas_;
  std::vector<AreaShape>& shapes_;
  RecordSignatures& signatures_;
  std::array<Recent, 64> recent_{};
};

}  // namespace calc
