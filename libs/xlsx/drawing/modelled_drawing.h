#pragma once

// What the model took from one drawing part of a sheet as it was read.

#include <cstdint>
#include <string>
#include <vector>

#include "xlsx/passthrough.h"

namespace xlsx {

struct ModelledAnchors {
  std::string part;               // the drawing part's name
  std::vector<uint32_t> anchors;  // positions among the root's anchor elements, ascending
  uint32_t other_children = 0;    // root children that are not anchors
  uint32_t anchor_count = 0;      // the root's anchor elements
  // Anchors that stay in the kept drawing although the model holds all they
  // show (a chart as read, a free path); ascending, none of them in `anchors`.
  std::vector<uint32_t> held;
  // Objects read from an anchor that stays kept (charts, the fallback of
  // content the model cannot hold); positions as in `anchors`.
  std::vector<ShadowedObject> shadowed;
};

// The root children of the drawing that the model holds nothing, or not all,
// of: what is lost when the drawing itself cannot be kept.
inline uint32_t objects_not_modelled(const ModelledAnchors& drawing) {
  const uint32_t held = uint32_t(drawing.anchors.size() + drawing.held.size());
  return (drawing.anchor_count > held ? drawing.anchor_count - held : 0) + drawing.other_children;
}

}  // namespace xlsx
