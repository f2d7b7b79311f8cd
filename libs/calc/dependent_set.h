#pragma once

// DependentSet: the formula cells that read one particular cell. Most cells
// are read by one or two formulas, so two members are held inline and cost no
// allocation; more move to a vector of their own, and a cell read by many
// formulas also gets a position map, so that removing one of them does not
// scan the others.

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
  const CellKey* begin() const { return many_ ? many_->members.data() : inline_; }
  const CellKey* end() const { return begin() + size_; }

  bool contains(const CellKey& key) const { return find(key) >= 0; }
  // False when the key was already a member.
  bool insert(const CellKey& key);
  // False when the key was not a member.
  bool erase(const CellKey& key);

  // Same members, whatever their order.
  friend bool operator==(const DependentSet& a, const DependentSet& b);

 private:
  static constexpr size_t kInline = 2;
  // Members beyond which lookups go through `positions`.
  static constexpr size_t kIndexedFrom = 32;
  struct Many {
    std::vector<CellKey> members;
    std::unique_ptr<std::unordered_map<CellKey, uint32_t, CellKeyHash>> positions;
  };

  ptrdiff_t find(const CellKey& key) const;
  void build_positions();

  CellKey inline_[kInline]{};  // the members while `many_` is null
  uint32_t size_ = 0;
  std::unique_ptr<Many> many_;
};

}  // namespace calc
