#pragma once

// What a screen reader is told about the controls of a frame: one node per
// described widget with its role, name, states and, when a separate label
// names it, that label. Nodes are only gathered while a host has switched
// the layer on, so frames without a listener pay nothing for it.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/events.h"
#include "toolkit/id.h"

namespace tk {

enum class AccessRole : uint8_t { Label, Button, CheckBox, RadioButton, ListItem, ComboBox, TextField };

struct AccessNode {
  Id id;
  AccessRole role = AccessRole::Button;
  std::string name;
  Rect rect;
  bool enabled = true;
  // None for controls that have no selected state at all.
  std::optional<bool> selected;
  Id labelled_by;  // null: the widget names itself
  friend bool operator==(const AccessNode&, const AccessNode&) = default;
};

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
