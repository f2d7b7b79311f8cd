/*
 * Keeps each chart's tessellated meshes between frames and reuses them while the key matches. A
 * lookup stamps the entry with the current frame, fits its texture coordinates to the present font
 * atlas, and shifts the meshes if the chart moved by whole pixels; any other move tessellates
 * anew. The frame start must be announced before charts are drawn, because entries are stamped
 * with it and dropped by it. The byte total has to follow every entry added or removed.
 */
#include "ui/chartview/chart_mesh_cache.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "painter/tessellator.h"
#include "toolkit/context.h"

namespace ui::chartview {
namespace {

using painter::Mesh;
using painter::Vec2;

size_t mesh_bytes(const ChartMeshes& meshes) {
  size_t n = 0;
  for (const auto& m : meshes) n += m->vertices.size() * sizeof(painter::MeshVertex) + m->indices.size() * 4;
  return n;
}

// The offset in points when it is a whole number of pixels on both axes:
// snapping to pixels then gives the moved mesh exactly.
std::optional<Vec2> whole_pixel_offset(Vec2 delta, float ppp) {
  const float x = delta.x * ppp, y = delta.y * ppp;
  const float rx = std::round(x), ry = std::round(y);
  if (std::fabs(x - rx) > 1e-3f || std::fabs(y - ry) > 1e-3f) return std::nullopt;
  return Vec2{rx / ppp, ry / ppp};
}

// Works on copies because the meshes are shared and const: a caller may still hold those handed
// out earlier.
template <typename Change>
ChartMeshes changed_meshes(const ChartMeshes& meshes, const Change& change) {
  ChartMeshes out;
  out.reserve(meshes.size());
  for (const auto& m : meshes) {
    auto changed = std::make_shared<Mesh>(*m);
    change(*changed);
    out.push_back(std::move(changed));
  }
  return out;
}

ChartMeshes moved_meshes(const ChartMeshes& meshes, Vec2 by) {
  return changed_meshes(meshes, [by](Mesh& m) {
    for (painter::MeshVertex& v : m.vertices) v.pos = v.pos + by;
  });
}

ChartMeshes tessellated_chart(tk::Painter& p, const painter::Rect& box,
                              const std::function<void(tk::Painter&)>& paint) {
  // Painted clipped to the whole box, never to the cells visible now, so
  // that the meshes hold all of the chart wherever the visible cells cut it
  // once it is moved by scrolling.
  auto& layer = p.ctx().layers().list(p.layer());
  // The chart is painted into the real layer, then everything from this index on is taken out
  // again, so the layer ends as it began. This relies on `paint` only appending to that layer.
  const size_t first = layer.size();
  tk::Painter whole(p.ctx(), p.layer(), box);
  paint(whole);
  std::vector<painter::ShapeWithClip> shapes(std::make_move_iterator(layer.begin() + long(first)),
                                             std::make_move_iterator(layer.end()));
  layer.resize(first);
  painter::Fonts& fonts = p.ctx().fonts();
  // Built after painting, since laying out the chart's texts can grow the atlas whose size is
  // passed here.
  painter::Tessellator tess(p.pixels_per_point(), p.ctx().tessellator_config(), fonts.system.atlas().size(),
                            fonts.system.atlas().prepared_discs());
  ChartMeshes out;
  for (painter::ClippedMesh& c : tess.tessellate_all(std::move(shapes))) {
    if (auto* m = std::get_if<Mesh>(&c.content))
      out.push_back(std::make_shared<const Mesh>(std::move(*m)));
    else if (auto* shared = std::get_if<std::shared_ptr<const Mesh>>(&c.content))
      out.push_back(std::move(*shared));
  }
  return out;
}

// Evicts the entries drawn longest ago until both the count and the byte limit allow one more. The
// caller has already turned away meshes larger than the whole budget, so an empty cache has room.
void make_room(ChartMeshCache& cache, size_t bytes) {
  while (!cache.entries.empty() &&
         (cache.entries.size() >= ChartMeshCache::kMaxEntries || cache.bytes + bytes > cache.max_bytes)) {
    auto oldest = std::min_element(cache.entries.begin(), cache.entries.end(),
                                   [](const auto& a, const auto& b) { return a.last_frame < b.last_frame; });
    cache.bytes -= oldest->bytes;
    cache.entries.erase(oldest);
  }
}

}  // namespace

void chart_mesh_cache_begin_frame(ChartMeshCache& cache, uint64_t frame) {
  if (cache.frame == frame) return;
  std::erase_if(cache.entries, [&](const ChartMeshCache::Entry& e) {
    // In frame 10, entries last drawn in frame 9 or 10 stay and one from frame 8 goes.
    if (e.last_frame + 1 >= frame) return false;
    cache.bytes -= e.bytes;
    return true;
  });
  cache.frame = frame;
}

ChartMeshes chart_meshes(tk::Painter& p, ChartMeshCache& cache, const ChartMeshKey& key,
                         const painter::Rect& box, const std::function<void(tk::Painter&)>& paint) {
  auto found = std::find_if(cache.entries.begin(), cache.entries.end(),
                            [&](const ChartMeshCache::Entry& e) { return e.key == key; });
  const std::array<size_t, 2> atlas = p.ctx().fonts().system.atlas().size();
  if (found != cache.entries.end()) {
    found->last_frame = cache.frame;
    if (found->atlas_size != atlas) {
      found->meshes = changed_meshes(found->meshes, [&](Mesh& m) {
        // Only meshes drawn with the font atlas have coordinates that depend on its size.
        if (m.texture == painter::TextureId::managed(0))
          painter::rescale_atlas_uv(m.vertices, found->atlas_size, atlas);
      });
      found->atlas_size = atlas;
    }
    if (found->origin == box.min) return found->meshes;
    if (auto by = whole_pixel_offset(box.min - found->origin, key.ppp)) {
      // The origin is kept when the offset rounds to zero, so small drifts add up against the true
      // position instead of being lost.
      if (*by == Vec2{0, 0}) return found->meshes;
      found->meshes = moved_meshes(found->meshes, *by);
      found->origin = found->origin + *by;
      return found->meshes;
    }
    cache.bytes -= found->bytes;
    cache.entries.erase(found);
  }
  ChartMeshes meshes = tessellated_chart(p, box, paint);
  ++cache.tessellations;
  const size_t bytes = mesh_bytes(meshes);
  // Too large to keep: the meshes are still drawn, but tessellated again on every call.
  if (bytes > cache.max_bytes) return meshes;
  make_room(cache, bytes);
  cache.bytes += bytes;
  // The atlas size is read afresh, as tessellating may have changed it since the lookup.
  cache.entries.push_back({key, box.min, p.ctx().fonts().system.atlas().size(), cache.frame, bytes, meshes});
  return meshes;
}

}  // namespace ui::chartview
