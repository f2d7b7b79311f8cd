#pragma once

// A part's relationships by id, for a reader that looks up one per entry of
// a long list (a workbook's sheets): a scan per lookup would make opening
// quadratic in the number of entries.

#include <string_view>
#include <unordered_map>
#include <vector>

#include "package/package.h"

namespace package {

// The first of a repeated id, as relationship_by_id finds. The list must
// outlive the index, unchanged.
class RelationshipIndex {
 public:
  explicit RelationshipIndex(const std::vector<Relationship>& list);
  const Relationship* find(std::string_view id) const;

 private:
  std::unordered_map<std::string_view, const Relationship*> by_id_;
};

}  // namespace package
