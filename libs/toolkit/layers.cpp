/*
 * Keeps painted shapes per layer and, in drain, joins them into one list: by order level first,
 * then by the caller's area order, then by id.
 */
#include "toolkit/layers.h"

#include <algorithm>

namespace tk {

const std::vector<painter::ShapeWithClip>* GraphicLayers::find(LayerId layer) const {
  auto it = layers_.find(layer);
  return it == layers_.end() ? nullptr : &it->second;
}

// Copies the shapes from the index on: with a count of 3 noted earlier and 5 shapes now, it gives
// the last two.
std::vector<painter::ShapeWithClip> GraphicLayers::shapes_since(LayerId layer, size_t index) const {
  const auto* l = find(layer);
  if (!l || index >= l->size()) return {};
  return {l->begin() + ptrdiff_t(index), l->end()};
}

size_t GraphicLayers::count(LayerId layer) const {
  const auto* l = find(layer);
  return l ? l->size() : 0;
}

size_t GraphicLayers::total() const {
  size_t n = 0;
  for (const auto& [id, l] : layers_) n += l.size();
  return n;
}

std::vector<LayerId> GraphicLayers::layer_ids_for_testing() const {
  std::vector<LayerId> ids;
  for (const auto& [id, l] : layers_) ids.push_back(id);
  return ids;
}

std::vector<painter::ShapeWithClip> GraphicLayers::drain(const std::vector<LayerId>& area_order) {
  std::vector<painter::ShapeWithClip> out;
  out.reserve(total());
  // Erasing a layer once taken means that an id listed twice is emitted once and is not gathered
  // again into the rest below.
  auto take = [&](LayerId id) {
    auto it = layers_.find(id);
    if (it == layers_.end()) return;
    std::move(it->second.begin(), it->second.end(), std::back_inserter(out));
    layers_.erase(it);
  };
  for (size_t o = 0; o < kOrderCount; ++o) {
    for (LayerId id : area_order)
      if (size_t(id.order) == o) take(id);
    // Layers that no area registered, in a stable order.
    std::vector<LayerId> rest;
    // The ids are collected before any is taken, because take erases from the map walked here.
    for (const auto& [id, l] : layers_)
      if (size_t(id.order) == o) rest.push_back(id);
    std::sort(rest.begin(), rest.end(), [](LayerId a, LayerId b) { return a.id.value < b.id.value; });
    for (LayerId id : rest) take(id);
  }
  layers_.clear();
  return out;
}

}  // namespace tk
