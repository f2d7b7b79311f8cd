#pragma once

// What a screen reader is told about the controls of a frame: one node per
// described widget with its role, name, states and, when a separate label
// names it, that label. Nodes are only gathered while a host has switched
// the layer on, so frames without a listener pay nothing for it.

#include <optional>
#include <string>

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

}  // namespace tk
