#include "calc/dependent_set.h"

#include <algorithm>

namespace calc {

DependentSet::DependentSet(const DependentSet& other) : size_(other.size_) {
  std::copy(std::begin(other.inline_), std::end(other.inline_), inline_);
  if (other.many_) {
    many_ = std::make_unique<Many>();
    many_->members = other.many_->members;
    if (other.many_->positions) {
      many_->positions =
          std::make_unique<std::unordered_map<CellKey, uint32_t, CellKeyHash>>(*other.many_->positions);
    }
  }
}

DependentSet& DependentSet::operator=(const DependentSet& other) {
  if (this != &other) *this = DependentSet(other);
  return *this;
}

ptrdiff_t DependentSet::find(const CellKey& key) const {
  if (many_ && many_->positions) {
    auto it = many_->positions->find(key);
    return it == many_->positions->end() ? -1 : ptrdiff_t(it->second);
  }
  const CellKey* b = begin();
  const CellKey* e = end();
  const CellKey* it = std::find(b, e, key);
  return it == e ? -1 : it - b;
}

void DependentSet::build_positions() {
  auto positions = std::make_unique<std::unordered_map<CellKey, uint32_t, CellKeyHash>>();
  positions->reserve(many_->members.size() * 2);
  for (size_t i = 0; i < many_->members.size(); ++i) positions->emplace(many_->members[i], uint32_t(i));
  many_->positions = std::move(positions);
}

bool DependentSet::insert(const CellKey& key) {
  if (find(key) >= 0) return false;
  if (!many_ && size_ < kInline) {
    inline_[size_] = key;
  } else {
    if (!many_) {
      many_ = std::make_unique<Many>();
      many_->members.reserve(2 * kInline);
      many_->members.assign(inline_, inline_ + kInline);
    }
    many_->members.push_back(key);
    if (many_->positions) {
      many_->positions->emplace(key, uint32_t(many_->members.size() - 1));
    } else if (many_->members.size() > kIndexedFrom) {
      build_positions();
    }
  }
  ++size_;
  return true;
}

bool DependentSet::erase(const CellKey& key) {
  const ptrdiff_t at = find(key);
  if (at < 0) return false;
  --size_;
  if (!many_) {
    if (size_t(at) < size_) inline_[at] = inline_[size_];
    return true;
  }
  // Move the last member into the hole.
  std::vector<CellKey>& m = many_->members;
  auto* positions = many_->positions.get();
  if (size_t(at) != m.size() - 1) {
    m[size_t(at)] = m.back();
    if (positions) (*positions)[m[size_t(at)]] = uint32_t(at);
  }
  m.pop_back();
  if (positions) {
    positions->erase(key);
    if (m.size() <= kIndexedFrom / 2) many_->positions.reset();
  }
  if (size_ <= kInline) {
    std::copy(m.begin(), m.end(), inline_);
    many_.reset();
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
