#include "calc/dependent_set.h"

#include <algorithm>

namespace calc {

DependentSet::DependentSet(const DependentSet& other)
    : first_(other.first_),
      more_(other.more_),
      positions_(other.positions_ ? std::make_unique<Positions>(*other.positions_) : nullptr),
      size_(other.size_) {}

DependentSet& DependentSet::operator=(const DependentSet& other) {
  if (this != &other) *this = DependentSet(other);
  return *this;
}

ptrdiff_t DependentSet::find(const CellKey& key) const {
  if (positions_) {
    auto it = positions_->find(key);
    return it == positions_->end() ? -1 : ptrdiff_t(it->second);
  }
  const CellKey* b = begin();
  const CellKey* e = end();
  const CellKey* it = std::find(b, e, key);
  return it == e ? -1 : it - b;
}

bool DependentSet::contains(const CellKey& key) const { return find(key) >= 0; }

void DependentSet::build_positions() {
  positions_ = std::make_unique<Positions>();
  positions_->reserve(more_.size() * 2);
  for (size_t i = 0; i < more_.size(); ++i) positions_->emplace(more_[i], uint32_t(i));
}

bool DependentSet::insert(const CellKey& key) {
  if (find(key) >= 0) return false;
  if (size_ == 0) {
    first_ = key;
  } else {
    if (size_ == 1) {
      more_.reserve(4);
      more_.push_back(first_);
    }
    more_.push_back(key);
    if (positions_) {
      positions_->emplace(key, uint32_t(more_.size() - 1));
    } else if (more_.size() > kIndexedFrom) {
      build_positions();
    }
  }
  ++size_;
  return true;
}

bool DependentSet::erase(const CellKey& key) {
  const ptrdiff_t at = find(key);
  if (at < 0) return false;
  if (size_ == 1) {
    size_ = 0;
    return true;
  }
  // Move the last member into the hole.
  const size_t last = more_.size() - 1;
  if (size_t(at) != last) {
    more_[size_t(at)] = more_[last];
    if (positions_) (*positions_)[more_[size_t(at)]] = uint32_t(at);
  }
  more_.pop_back();
  if (positions_) positions_->erase(key);
  --size_;
  if (positions_ && more_.size() <= kIndexedFrom / 2) positions_.reset();
  if (size_ == 1) {
    first_ = more_[0];
    more_.clear();
    more_.shrink_to_fit();
  }
  return true;
}

bool operator==(const DependentSet& a, const DependentSet& b) {
  if (a.size() != b.size()) return false;
  for (const CellKey& k : a) {
    if (!b.contains(k)) return false;
  }
  return true;
}

}  // namespace calc
