/*
 * Maps each relationship id to its entry; keys and pointers refer into the caller's list, so
 * nothing is copied.
 */
#include "package/relationship_index.h"

namespace package {

RelationshipIndex::RelationshipIndex(const std::vector<Relationship>& list) {
  by_id_.reserve(list.size());
  for (const Relationship& r : list) by_id_.try_emplace(r.id, &r);
}

const Relationship* RelationshipIndex::find(std::string_view id) const {
  const auto it = by_id_.find(id);
  return it == by_id_.end() ? nullptr : it->second;
}

}  // namespace package
