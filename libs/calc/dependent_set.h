#pragma once

// DependentSet: the formula cells that read one particular cell, as the
// dependency index's 4-byte formula ids. Most cells are read by one to three
// formulas, so up to three members are held inline and cost no allocation;
// more move to a vector of their own, and a cell read by many formulas also
// gets a position map, so that removing one of them does not scan the
// others. The set takes 16 bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace calc {

class DependentSet {
 public:
  DependentSet() = default;
  DependentSet(const DependentSet& other);
  DependentSet& operator=(const DependentSet& other);
  DependentSet(DependentSet&& other) noexcept;
  DependentSet& operator=(DependentSet&& other) noexcept;
  ~DependentSet();

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Members in no particular order; valid until the set changes.
  const uint32_t* begin() const { return is_inline() ? inline_ : many()->members.data(); }
  const uint32_t* end() const { return begin() + size_; }

  bool contains(uint32_t id) const { return find(id) >= 0; }
  // False when the id was already a member.
  bool insert(uint32_t id);
  // False when the id was not a member.
  bool erase(uint32_t id);

  // Same members, whatever their order.
  friend bool operator==(const DependentSet& a, const DependentSet& b);

 private:
  static constexpr uint32_t kInline = 3;
  // Members beyond which lookups go through `positions`.
  static constexpr size_t kIndexedFrom = 32;
  struct Many {
    std::vector<uint32_t> members;
    std::unique_ptr<std::unordered_map<uint32_t, uint32_t>> positions;
  };

  bool is_inline() const { return size_ <= kInline; }
  // Beyond kInline members the last two inline words hold the Many's address.
  Many* many() const;
  void set_many(Many* m);
  void free_many();
  ptrdiff_t find(uint32_t id) const;
  void build_positions();

  uint32_t size_ = 0;
  uint32_t inline_[kInline]{};
};

}  // namespace calc
