#pragma once

// DependentSet: the formula cells that read one particular cell. Most cells
// are read by one or two formulas, so the first member is held inline and
// the rest in a vector; a cell read by many formulas also gets a position
// map, so that removing one of them does not scan the others.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "calc/eval_types.h"

namespace calc {

class DependentSet {
 public:
  DependentSet() = default;
  DependentSet(const DependentSet& other);
  DependentSet& operator=(const DependentSet& other);
  DependentSet(DependentSet&&) noexcept = default;
  DependentSet& operator=(DependentSet&&) noexcept = default;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Members in no particular order; valid until the set changes.
  const CellKey* begin() const { return size_ <= 1 ? &first_ : more_.data(); }
  const CellKey* end() const { return begin() + size_; }

  bool contains(const CellKey& key) const;
  // False when the key was already a member.
  bool insert(const CellKey& key);
  // False when the key was not a member.
  bool erase(const CellKey& key);

  // Same members, whatever their order.
  friend bool operator==(const DependentSet& a, const DependentSet& b);

 private:
  using Positions = std::unordered_map<CellKey, uint32_t, CellKeyHash>;
  // Members beyond which removals and lookups go through `positions_`.
  static constexpr size_t kIndexedFrom = 32;

  ptrdiff_t find(const CellKey& key) const;
  void build_positions();

  CellKey first_{};            // the only member while size_ <= 1
  std::vector<CellKey> more_;  // every member once there are two or more
  std::unique_ptr<Positions> positions_;
  size_t size_ = 0;
};

}  // namespace calc
