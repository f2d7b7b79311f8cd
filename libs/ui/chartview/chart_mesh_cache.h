#pragma once

// Charts tessellated once and drawn from the kept meshes in later frames: a
// chart of many points costs hundreds of thousands of vertices to paint and
// tessellate, and over the cells it is drawn every frame.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/number_locale.h"
#include "painter/mesh.h"
#include "toolkit/paint.h"

namespace ui::chartview {

// What a chart's meshes depend on besides its position.
struct ChartMeshKey {
  uint64_t document = 0, version = 0;
  size_t sheet = 0;
  uint32_t id = 0;
  float zoom = 0, ppp = 0;
  uint64_t atlas_build = 0;
  painter::Vec2 size;
  // The region's separators are in the axis and label texts.
  core::NumberLocale locale = core::default_locale();
  friend bool operator==(const ChartMeshKey&, const ChartMeshKey&) = default;
};

using ChartMeshes = std::vector<std::shared_ptr<const painter::Mesh>>;

struct ChartMeshCache {
  struct Entry {
    ChartMeshKey key;
    painter::Vec2 origin;  // where the meshes lie
    // The font atlas size their texture coordinates are normalised for: the
    // atlas grows as later texts are laid out.
    std::array<size_t, 2> atlas_size{};
    uint64_t last_frame = 0;
    size_t bytes = 0;
    ChartMeshes meshes;
  };
  static constexpr size_t kMaxEntries = 64;
  size_t max_bytes = size_t(256) << 20;
  std::vector<Entry> entries;
  size_t bytes = 0;
  uint64_t frame = 0;
  uint64_t tessellations = 0;  // charts tessellated since the cache began
};

// Drops the meshes of charts not drawn in the previous frame.
void chart_mesh_cache_begin_frame(ChartMeshCache& cache, uint64_t frame);

// The meshes of the chart whose box is `box`: the kept ones, moved when the
// chart moved by whole pixels (scrolling), else what `paint` adds through
// `p` tessellated as the frame would. Each mesh draws with the chart's clip;
// their texture coordinates are for the font atlas's size on return.
ChartMeshes chart_meshes(tk::Painter& p, ChartMeshCache& cache, const ChartMeshKey& key,
                         const painter::Rect& box, const std::function<void(tk::Painter&)>& paint);

}  // namespace ui::chartview
