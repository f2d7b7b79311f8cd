#pragma once

// Finding the node a test means among a frame's accessibility nodes.

#include <span>
#include <string_view>

#include "toolkit/accessibility.h"

namespace tk {

// The newest node of `id` (a later description replaces an earlier one, so
// there is at most one); null when the frame did not describe it.
inline const AccessNode* access_node_by_id(std::span<const AccessNode> nodes, Id id) {
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    if (it->id == id) return &*it;
  return nullptr;
}

// The first node called `name`, for callers that know a control by what it says.
inline const AccessNode* access_node_by_name(std::span<const AccessNode> nodes, std::string_view name) {
  for (const AccessNode& node : nodes)
    if (node.name == name) return &node;
  return nullptr;
}

}  // namespace tk
