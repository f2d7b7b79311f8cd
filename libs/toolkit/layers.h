#pragma once

// The frame's shapes, sorted into layers. A layer belongs to an area and an
// order; within one order, areas draw and take the pointer in their own
// order, the last on top.

#include <unordered_map>
#include <vector>

#include "painter/tessellator.h"
#include "toolkit/id.h"

namespace tk {

// Topmost paints over tooltips too; it holds shapes only, never widgets.
enum class Order : uint8_t { Background = 0, Middle = 1, Foreground = 2, Tooltip = 3, Topmost = 4 };
inline constexpr size_t kOrderCount = 5;

struct LayerId {
  Order order = Order::Background;
  Id id;
  static LayerId background() { return {Order::Background, Id::make("background")}; }
  friend constexpr bool operator==(LayerId, LayerId) = default;
};

}  // namespace tk

template <>
struct std::hash<tk::LayerId> {
  size_t operator()(tk::LayerId l) const noexcept { return size_t(l.id.value * 31 + uint64_t(l.order)); }
};

namespace tk {

class GraphicLayers {
 public:
  std::vector<painter::ShapeWithClip>& list(LayerId layer) { return layers_[layer]; }
  const std::vector<painter::ShapeWithClip>* find(LayerId layer) const;
  // The shapes a layer received from `index` on, for drawing them a second
  // time elsewhere (a frozen pane, a mirrored view).
  std::vector<painter::ShapeWithClip> shapes_since(LayerId layer, size_t index) const;
  size_t count(LayerId layer) const;
  size_t total() const;
  // All shapes in drawing order: orders from background to tooltip, and
  // within an order `area_order` first, then layers it does not list.
  std::vector<painter::ShapeWithClip> drain(const std::vector<LayerId>& area_order);
  void clear() { layers_.clear(); }
  std::vector<LayerId> layer_ids_for_testing() const;

 private:
  std::unordered_map<LayerId, std::vector<painter::ShapeWithClip>> layers_;
};

}  // namespace tk
