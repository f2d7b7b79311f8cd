/*
 * Keeps a set of ids in one of two layouts, and size_ alone says which: up to three ids sit in
 * inline_, while a larger set puts a Many's address in its last two words. Each change of size_
 * across that limit must therefore go with a change of layout. Within a Many, insert and erase
 * keep the optional position map in step with the vector, and find uses the map when there is one
 * and scans otherwise.
 */
#include "calc/dependent_set.h"

#include <algorithm>
#include <cstring>

namespace calc {

static_assert(sizeof(DependentSet) == 16);

DependentSet::Many* DependentSet::many() const {
  Many* m;
  // Copied bytewise because inline_ is only aligned for 4-byte words and holds no real pointer
  // object.
  std::memcpy(&m, &inline_[1], sizeof m);
  return m;
}

void DependentSet::set_many(Many* m) { std::memcpy(&inline_[1], &m, sizeof m); }

void DependentSet::free_many() {
  if (!is_inline()) delete many();
}

DependentSet::~DependentSet() { free_many(); }

DependentSet::DependentSet(const DependentSet& other) : size_(other.size_) {
  if (other.is_inline()) {
    std::copy(std::begin(other.inline_), std::end(other.inline_), inline_);
    return;
  }
  auto copy = std::make_unique<Many>();
  copy->members = other.many()->members;
  if (other.many()->positions)
    copy->positions = std::make_unique<std::unordered_map<uint32_t, uint32_t>>(*other.many()->positions);
  set_many(copy.release());
}

DependentSet& DependentSet::operator=(const DependentSet& other) {
  // The copy is complete before the old members are freed, so a failed allocation leaves this set
  // as it was.
  if (this != &other) *this = DependentSet(other);
  return *this;
}

DependentSet::DependentSet(DependentSet&& other) noexcept : size_(other.size_) {
  std::copy(std::begin(other.inline_), std::end(other.inline_), inline_);
  // Size 0 reads as inline, so the source's destructor leaves the Many it handed over alone.
  other.size_ = 0;
}

DependentSet& DependentSet::operator=(DependentSet&& other) noexcept {
  if (this != &other) {
    free_many();
    size_ = other.size_;
    std::copy(std::begin(other.inline_), std::end(other.inline_), inline_);
    other.size_ = 0;
  }
  return *this;
}

ptrdiff_t DependentSet::find(uint32_t id) const {
  if (!is_inline() && many()->positions) {
    const auto& positions = *many()->positions;
    auto it = positions.find(id);
    return it == positions.end() ? -1 : ptrdiff_t(it->second);
  }
  const uint32_t* b = begin();
  const uint32_t* e = end();
  const uint32_t* it = std::find(b, e, id);
  return it == e ? -1 : it - b;
}

void DependentSet::build_positions() {
  Many& m = *many();
  auto positions = std::make_unique<std::unordered_map<uint32_t, uint32_t>>();
  positions->reserve(m.members.size() * 2);
  for (size_t i = 0; i < m.members.size(); ++i) positions->emplace(m.members[i], uint32_t(i));
  m.positions = std::move(positions);
}

bool DependentSet::insert(uint32_t id) {
  if (find(id) >= 0) return false;
  if (size_ < kInline) {
    inline_[size_++] = id;
    return true;
  }
  if (size_ == kInline) {
    auto m = std::make_unique<Many>();
    // Room for six lets the fourth id be appended without allocating, so nothing can throw between
    // set_many and ++size_, while size_ still says inline.
    m->members.reserve(2 * kInline);
    m->members.assign(inline_, inline_ + kInline);
    set_many(m.release());
  }
  Many& m = *many();
  m.members.push_back(id);
  ++size_;
  if (m.positions) {
    m.positions->emplace(id, uint32_t(m.members.size() - 1));
  } else if (m.members.size() > kIndexedFrom) {
    build_positions();
  }
  return true;
}

bool DependentSet::erase(uint32_t id) {
  const ptrdiff_t at = find(id);
  if (at < 0) return false;
  if (is_inline()) {
    --size_;
    // Erasing the first of {7, 8, 9} moves 9 into its place, giving {9, 8}.
    if (uint32_t(at) < size_) inline_[at] = inline_[size_];
    return true;
  }
  // Move the last member into the hole.
  Many* m = many();
  std::vector<uint32_t>& members = m->members;
  auto* positions = m->positions.get();
  if (size_t(at) != members.size() - 1) {
    members[size_t(at)] = members.back();
    if (positions) (*positions)[members[size_t(at)]] = uint32_t(at);
  }
  members.pop_back();
  --size_;
  if (positions) {
    positions->erase(id);
    // The map is built at 33 members but dropped only at 16, so a size hovering around 32 does not
    // rebuild it repeatedly.
    if (members.size() <= kIndexedFrom / 2) m->positions.reset();
  }
  // Going from four members to three, the copy overwrites the stored address, so the Many is
  // deleted through m.
  if (is_inline()) {
    std::copy(members.begin(), members.end(), inline_);
    delete m;
  }
  return true;
}

bool operator==(const DependentSet& a, const DependentSet& b) {
  if (a.size() != b.size()) return false;
  // Members are unique, so with equal sizes one direction is enough.
  for (uint32_t id : a) {
    if (!b.contains(id)) return false;
  }
  return true;
}

}  // namespace calc
