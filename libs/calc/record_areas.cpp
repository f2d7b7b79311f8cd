/*
 * Packs scanned precedent records into index entries and unpacks them again. The writer remembers
 * the last run filed per column slot and tests each new record against it edge by edge; a match
 * stores a shape number, a miss appends the areas and becomes the run to match next. Reading
 * reverses this from the entry and its formula cell alone, so an entry must be read with the key
 * it was filed under.
 */
#include "calc/record_areas.h"

#include "calc/precedents.h"

namespace calc {

static_assert(sizeof(IndexedRecord) == 16);

RecordAreas record_areas(const LargeVector<RefArea>& areas, const std::vector<AreaShape>& shapes,
                         const CellKey& key, const IndexedRecord& record) {
  if (!record.shaped) return RecordAreas(areas.data() + record.first_area, record.area_count, 0, 0, 0);
  const AreaShape& shape = shapes[record.first_area];
  // The subtraction may wrap for a cell above the shape's. A shape from row 5 read at row 3 gets a
  // distance of 2^32 - 2, and adding that to an edge at row 4 wraps round to 2.
  return RecordAreas(areas.data() + shape.first_area, record.area_count, shape.moves, key.row - shape.row,
                     key.col - shape.col);
}

// Works on a copy in `shape`, which the caller stores only on true; after false it may be half
// updated. Since the columns must be equal, `cols` is 0 and column edges have to match exactly.
bool RecordWriter::fits(const Recent& recent, const CellKey& key, const PrecedentRecord& scanned,
                            AreaShape& shape) const {
  if (recent.sheet != key.sheet || recent.col != key.col || recent.count != scanned.areas.size()) return false;
  shape = recent.shape == UINT32_MAX ? AreaShape{recent.first_area, recent.row, recent.col, 0, 0}
                                     : shapes_[recent.shape];
  const uint32_t rows = key.row - shape.row, cols = key.col - shape.col;
  for (size_t i = 0; i < scanned.areas.size(); ++i) {
    const RefArea& was = areas_[shape.first_area + i];
    const RefArea& now = scanned.areas[i];
    if (was.sheet != now.sheet) return false;
    const uint32_t edges_was[4] = {was.first_row, was.last_row, was.first_col, was.last_col};
    const uint32_t edges_now[4] = {now.first_row, now.last_row, now.first_col, now.last_col};
    for (size_t e = 0; e < 4; ++e) {
      const uint32_t distance = e < 2 ? rows : cols;
      if (distance == 0) {
        if (edges_now[e] != edges_was[e]) return false;
        continue;
      }
      const bool moved = edges_now[e] == edges_was[e] + distance;
      if (!moved && edges_now[e] != edges_was[e]) return false;
      const uint64_t bit = uint64_t(1) << (4 * i + e);
      // A settled edge binds later formulas: if row 2 read row 2 and row 3 read row 3, the edge
      // moves, so row 4 must read row 4.
      if (shape.decided & bit) {
        if (((shape.moves & bit) != 0) != moved) return false;
      } else {
        shape.decided |= bit;
        if (moved) shape.moves |= bit;
      }
    }
  }
  return true;
}

IndexedRecord RecordWriter::add(const CellKey& key, const PrecedentRecord& scanned) {
  const bool own_signature = scanned.signature != plain_signature();
  if (own_signature) signatures_.insert_or_assign(key, scanned.signature);
  IndexedRecord record{0, uint32_t(scanned.areas.size()), scanned.is_volatile, scanned.uses_names, false,
                       own_signature};
  const uint32_t count = record.area_count;
  if (count == 0) return record;
  Recent& recent = recent_[key.col % recent_.size()];
  AreaShape shape;
  if (count <= kMaxShapeAreas && fits(recent, key, scanned, shape)) {
    if (recent.shape == UINT32_MAX) {
      recent.shape = uint32_t(shapes_.size());
      shapes_.push_back(shape);
    } else {
      // Entries already using this shape still read the same, because `fits` adds bits but never
      // changes a settled one.
      shapes_[recent.shape] = shape;
    }
    record.first_area = recent.shape;
    record.shaped = true;
    return record;
  }
  record.first_area = areas_.size();
  areas_.insert(areas_.end(), scanned.areas.begin(), scanned.areas.end());
  // Columns 64 apart share a slot and displace each other, which costs sharing but not
  // correctness.
  recent = Recent{key.sheet, key.col, key.row, count, record.first_area, UINT32_MAX};
  return record;
}

}  // namespace calc
