#include "painter/tessellator.h"

#include <array>
#include <bit>
#include <cmath>
#include <numbers>

#include "painter/check.h"

namespace painter {

Tessellator::Tessellator(float pixels_per_point, const TessellatorConfig& config,
                         std::array<size_t, 2> atlas_size, std::vector<PreparedDisc> discs)
    : ppp_(pixels_per_point),
      snap_(pixels_per_point),
      config_(config),
      atlas_size_(atlas_size),
      discs_(std::move(discs)),
      feathering_(config.anti_alias ? config.fringe_px * (1 / pixels_per_point) : 0),
      pixel_fringe_(config.anti_alias && config.fringe_px == 1),
      pixel_clip_{Rect::nothing(), scissor_pixels(Rect::nothing(), pixels_per_point)} {}

void Tessellator::add_solid_rect(const Rect& r, PaintColor color, Mesh& out) {
  const uint32_t v = uint32_t(out.vertices.size());
  const size_t i = out.indices.size();
  reserve_more(out.vertices, 4);
  reserve_more(out.indices, 6);
  out.vertices.resize(v + 4);
  out.indices.resize(i + 6);
  MeshVertex* dst = out.vertices.data() + v;
  dst[0] = {r.min, {0, 0}, color};
  dst[1] = {{r.max.x, r.min.y}, {0, 0}, color};
  dst[2] = {{r.min.x, r.max.y}, {0, 0}, color};
  dst[3] = {r.max, {0, 0}, color};
  write_quad_indices(out.indices.data() + i, v);
}

namespace {

TextureId shape_texture(const Shape& s) {
  if (auto* r = std::get_if<RectShape>(&s.v); r && r->brush) return r->brush->texture;
  if (auto* m = std::get_if<MeshShape>(&s.v); m && m->mesh) return m->mesh->texture;
  return TextureId::managed(0);
}

PathLineStyle outline_style(const LineStyle& s, StrokePlacement placement) {
  PathLineStyle p;
  p.width = s.width > 0 && !s.color.is_transparent() ? s.width : 0;
  p.color = s.width > 0 ? StrokeColor(s.color) : StrokeColor(PaintColor::transparent());
  p.placement = placement;
  return p;
}

// A frame's texts lie scattered over the heap, each behind a chain of
// pointers (galley, its job and rows, a row's quads) that the processor
// cannot guess: texts a few shapes ahead are fetched one link per step, so
// that each link has arrived by the time the next is followed.
constexpr int kTextPrefetchStages = 4;

// Inlined: a call to a function that only prefetches counts as free of
// effects and would be dropped.
[[gnu::always_inline]] inline void prefetch_text(const ShapeWithClip& item, int stage) {
  const auto* text = std::get_if<TextShape>(&item.shape.v);
  if (!text || !text->galley) return;
  const Galley& g = *text->galley;
  if (stage == 0) {
    __builtin_prefetch(&g);
    __builtin_prefetch(reinterpret_cast<const char*>(&g) + 64);
    return;
  }
  if (g.rows.empty()) return;
  if (stage == 1) {
    __builtin_prefetch(g.job.get());
    __builtin_prefetch(g.rows.data());
    return;
  }
  const GalleyRow* row = g.rows.front().row.get();
  if (!row) return;
  if (stage == 2) {
    __builtin_prefetch(row);
    __builtin_prefetch(&row->mesh);
    __builtin_prefetch(reinterpret_cast<const char*>(&row->mesh) + 64);
    return;
  }
  const std::vector<RowQuad>& quads = row->mesh.quads;
  for (size_t b = 0; b < quads.size() * sizeof(RowQuad) && b < 1024; b += 64)
    __builtin_prefetch(reinterpret_cast<const char*>(quads.data()) + b);
}

}  // namespace

std::vector<ClippedMesh> Tessellator::tessellate_all(std::vector<ShapeWithClip> shapes) {
  std::vector<MeshSize> no_sizes;
  return tessellate_all(std::move(shapes), no_sizes);
}

std::vector<ClippedMesh> Tessellator::tessellate_all(std::vector<ShapeWithClip> shapes,
                                                     std::vector<MeshSize>& sizes) {
  std::vector<ClippedMesh> out;
  // At most one mesh per shape bar lists, but shapes mostly share meshes:
  // a frame like the last one needs about as many as it had.
  out.reserve(sizes.empty() ? shapes.size() : std::min(shapes.size(), sizes.size() + sizes.size() / 4 + 16));
  size_hints_ = &sizes;
  const size_t n = shapes.size();
  for (size_t i = 0; i < n; ++i) {
    for (int stage = 0; stage < kTextPrefetchStages; ++stage)
      if (size_t ahead = i + size_t(kTextPrefetchStages - stage); ahead < n) prefetch_text(shapes[ahead], stage);
    tessellate_item(std::move(shapes[i]), out);
  }
  size_hints_ = nullptr;
  sizes.clear();
  for (const ClippedMesh& c : out)
    if (const Mesh* m = c.mesh())
      sizes.push_back({m->vertices.size(), m->indices.size()});
    else
      sizes.push_back({});
  if (config_.outline_clips) out = add_clip_outlines(std::move(out));
  if (config_.ignore_clips)
    for (ClippedMesh& c : out) c.clip = Rect::everything();
  return drop_empty_meshes(std::move(out));
}

void Tessellator::tessellate_item(ShapeWithClip&& item, std::vector<ClippedMesh>& out) {
  if (!item.clip.is_positive()) return;
  if (auto* list = std::get_if<ListShape>(&item.shape.v)) {
    for (Shape& s : list->shapes) tessellate_item({item.clip, std::move(s)}, out);
    return;
  }
  if (auto* cb = std::get_if<CallbackShape>(&item.shape.v)) {
    out.push_back({item.clip, std::move(*cb)});
    return;
  }
  if (const auto* m = std::get_if<MeshShape>(&item.shape.v);
      m && m->mesh && m->mesh->vertices.size() >= kSharedMeshVertices) {
    if (config_.check_meshes && !mesh_is_valid(*m->mesh)) return;
    if (!atlas_grew_since(*m)) {
      out.push_back({item.clip, m->mesh});
      return;
    }
    auto corrected = std::make_shared<Mesh>(*m->mesh);
    rescale_atlas_uv(corrected->vertices, m->atlas_size, atlas_size_);
    out.push_back({item.clip, std::shared_ptr<const Mesh>(std::move(corrected))});
    return;
  }
  TextureId texture = shape_texture(item.shape);
  Mesh* last = out.empty() ? nullptr : std::get_if<Mesh>(&out.back().content);
  std::optional<Rect> tried;
  if (last && last->texture == texture) {
    if (out.back().clip == item.clip) {
      clip_ = item.clip;
      shape_to_mesh(item.shape, *last);
      return;
    }
    if (join_under_other_clip(item, out.back().clip, *last)) return;
    tried = out.back().clip;
  }
  out.push_back({item.clip, Mesh{}});
  last = std::get_if<Mesh>(&out.back().content);
  if (size_hints_ && out.size() <= size_hints_->size()) {
    // A little over: a text cropped at the end of the mesh passes its final
    // size by a row before it is cut down, and growing then would copy it all.
    const MeshSize& hint = (*size_hints_)[out.size() - 1];
    last->vertices.reserve(hint.vertices + hint.vertices / 32);
    last->indices.reserve(hint.indices + hint.indices / 32);
  }
  // After a shape that had to keep its own clip, the cells after it still
  // share a mesh under the clip they shared before.
  if (container_clip_ && !(*container_clip_ == item.clip) && !(tried && *tried == *container_clip_)) {
    out.back().clip = *container_clip_;
    if (join_under_other_clip(item, *container_clip_, *last)) return;
    out.back().clip = item.clip;
  }
  clip_ = item.clip;
  shape_to_mesh(item.shape, *last);
}

// A shape whose clip differs from the mesh before it joins that mesh when
// cropping it to its own clip on the processor draws the same pixels as the
// scissor would: a grid's texts, each clipped to its cell, then make one
// mesh and one draw call instead of one per cell. What cannot be cropped
// exactly (rotated, leaning or blurred edges cut by the clip) is taken back
// and starts a mesh of its own.
bool Tessellator::join_under_other_clip(ShapeWithClip& item, const Rect& mesh_clip, Mesh& mesh) {
  if (config_.outline_clips || config_.ignore_clips || config_.outline_text) {
    // Debugging views show or drop each clip, so cropping would mislead.
    if (!clip_is_moot(item, mesh_clip)) return false;
    clip_ = item.clip;
    shape_to_mesh(item.shape, mesh);
    return true;
  }
  // Compared by bits: a clip that differs only in the sign of a zero gets
  // its own rounding.
  using RectBits = std::array<uint32_t, 4>;
  if (std::bit_cast<RectBits>(mesh_clip) != std::bit_cast<RectBits>(pixel_clip_.points))
    pixel_clip_ = {mesh_clip, scissor_pixels(mesh_clip, ppp_)};
  const ClipCrop crop = clip_crop_in_pixels(item.clip, pixel_clip_.pixels, ppp_);
  const bool is_text = std::holds_alternative<TextShape>(item.shape.v);
  if (!crop.same) {
    if (!crop.rect.is_positive()) return false;
    // Only glyph quads are cut; anything else must lie within the clip, and
    // a shape that plainly does not is not tessellated twice. Snapping and
    // the anti-aliasing fringe reach up to a pixel past the bounds.
    Rect bounds = shape_visual_bounds(item.shape).expand(snap_.one_pixel() + feathering_);
    if (is_text) {
      bounds = bounds.expand(std::get<TextShape>(item.shape.v).underline.width);
      if (!crop.fits_mesh_sides(bounds)) return false;
    } else if (!crop.holds(bounds)) {
      return false;
    }
  }
  const size_t vertices = mesh.vertices.size(), indices = mesh.indices.size();
  clip_ = item.clip;
  if (crop.same) {
    shape_to_mesh(item.shape, mesh);
    return true;
  }
  bool cropped;
  if (is_text) {
    crop_ = &crop;
    crop_refused_ = false;
    shape_to_mesh(item.shape, mesh);
    crop_ = nullptr;
    cropped = !crop_refused_;
  } else {
    shape_to_mesh(item.shape, mesh);
    cropped = crop_triangles(mesh, indices, crop);
  }
  if (cropped) {
    container_clip_ = mesh_clip;
    return true;
  }
  mesh.vertices.resize(vertices);
  mesh.indices.resize(indices);
  return false;
}

// A text lying wholly inside its own clip and inside `other` draws the same
// under either, so it may join a mesh clipped by `other` without cropping
// (the debugging views, which must not crop, join only such texts).
bool Tessellator::clip_is_moot(const ShapeWithClip& item, const Rect& other) const {
  const auto* text = std::get_if<TextShape>(&item.shape.v);
  if (!text || !text->galley || text->angle != 0 || !text->underline.is_empty()) return false;
  const Rect& b = text->galley->mesh_bounds;
  if (!(b.min.x <= b.max.x && b.min.y <= b.max.y)) return false;
  // Snapping moves the text by less than a pixel; one point covers it.
  const Rect r = b.translate(text->pos).expand(1);
  auto inside = [&](const Rect& clip) {
    return clip.min.x <= r.min.x && r.max.x <= clip.max.x && clip.min.y <= r.min.y && r.max.y <= clip.max.y;
  };
  return inside(item.clip) && inside(other);
}

void Tessellator::shape_to_mesh(Shape& shape, Mesh& out) {
  std::visit(
      [&](auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, ListShape>) {
          for (Shape& s : x.shapes) shape_to_mesh(s, out);
        } else if constexpr (std::is_same_v<T, CircleShape>) {
          circle_to_mesh(x, out);
        } else if constexpr (std::is_same_v<T, EllipseShape>) {
          ellipse_to_mesh(x, out);
        } else if constexpr (std::is_same_v<T, SegmentShape>) {
          segment_to_mesh(x.a, x.b, x.stroke, out);
        } else if constexpr (std::is_same_v<T, PolylineShape>) {
          polyline_to_mesh(x, out);
        } else if constexpr (std::is_same_v<T, RectShape>) {
          rectangle_to_mesh(x, out);
        } else if constexpr (std::is_same_v<T, TextShape>) {
          if (config_.outline_text && x.galley) {
            RectShape diag;
            diag.rect = x.galley->rect.translate(x.pos);
            diag.radii = CornerRadii::same(2);
            diag.stroke = {0.5f, {0, 255, 0, 255}};
            diag.placement = StrokePlacement::Outside;
            rectangle_to_mesh(diag, out);
          }
          text_to_mesh(x, out);
        } else if constexpr (std::is_same_v<T, MeshShape>) {
          if (!x.mesh) return;
          if (config_.check_meshes && !mesh_is_valid(*x.mesh)) return;
          if (config_.cull_offscreen && !x.mesh->bounds().touches(clip_)) return;
          const size_t first = out.vertices.size();
          mesh_append(out, *x.mesh);
          if (atlas_grew_since(x))
            rescale_atlas_uv(std::span(out.vertices).subspan(first), x.atlas_size, atlas_size_);
        } else if constexpr (std::is_same_v<T, QuadraticShape>) {
          quadratic_to_mesh(x, out);
        } else if constexpr (std::is_same_v<T, CubicShape>) {
          cubic_to_mesh(x, out);
        } else if constexpr (std::is_same_v<T, CallbackShape>) {
          PAINTER_CHECK(false, "Shape::Callback passed to Tessellator");
        }
      },
      shape.v);
}

void Tessellator::circle_to_mesh(const CircleShape& s, Mesh& out) {
  float r = s.radius, w = s.stroke.width;
  if (!(r > 0)) return;
  if (config_.cull_offscreen && !clip_.expand(r + w).contains(s.center)) return;
  PaintColor fill = s.fill;
  if (config_.disc_fills && !fill.is_transparent()) {
    for (const PreparedDisc& disc : discs_) {
      if (!(1.1892071f * r * ppp_ <= disc.r)) continue;
      float side = r * ppp_ * disc.width / (ppp_ * disc.r);
      Rect q = Rect{s.center, s.center}.expand(side / 2);
      uint32_t v = uint32_t(out.vertices.size());
      out.vertices.push_back({q.min, disc.uv.min, fill});
      out.vertices.push_back({{q.max.x, q.min.y}, {disc.uv.max.x, disc.uv.min.y}, fill});
      out.vertices.push_back({{q.min.x, q.max.y}, {disc.uv.min.x, disc.uv.max.y}, fill});
      out.vertices.push_back({q.max, disc.uv.max, fill});
      for (uint32_t i : {0u, 1u, 2u, 2u, 1u, 3u}) out.indices.push_back(v + i);
      if (s.stroke.is_empty()) return;
      fill = PaintColor::transparent();
      break;
    }
  }
  path_.clear();
  outline_circle(path_, s.center, r);
  stroke_with_fill(feathering_, path_, true, outline_style(s.stroke, StrokePlacement::Outside), fill, out);
}

void Tessellator::ellipse_to_mesh(const EllipseShape& s, Mesh& out) {
  float rx = s.radius.x, ry = s.radius.y, w = s.stroke.width;
  if (!(rx > 0) || !(ry > 0)) return;
  if (config_.cull_offscreen && !clip_.expand2({rx + w, ry + w}).contains(s.center)) return;
  float px = std::fmax(rx, ry) * ppp_;
  uint32_t pixels = !(px > 0) ? 0 : px >= 4294967295.f ? 4294967295u : uint32_t(px);
  uint32_t m = std::min(std::max(8u, pixels / 16), kMaxEllipseQuarterPoints);
  float k = std::fmin(1.f, (ry / rx) / 2);
  std::vector<Vec2> q(m);
  for (uint32_t i = 1; i < m; ++i) {
    float p = float(i) / float(m);
    float e = 2 * (p - p * p) * k + p * p;
    float t = e * std::numbers::pi_v<float> / 2;
    q[i] = {rx * std::cos(t), ry * std::sin(t)};
  }
  Vec2 c = s.center;
  points_.clear();
  points_.reserve(4 * m);
  points_.push_back(c + Vec2{rx, 0});
  for (uint32_t i = 1; i < m; ++i) points_.push_back(c + q[i]);
  points_.push_back(c + Vec2{0, ry});
  for (uint32_t i = m - 1; i >= 1; --i) points_.push_back(c + Vec2{-q[i].x, q[i].y});
  points_.push_back(c + Vec2{-rx, 0});
  for (uint32_t i = 1; i < m; ++i) points_.push_back(c - q[i]);
  points_.push_back(c + Vec2{0, -ry});
  for (uint32_t i = m - 1; i >= 1; --i) points_.push_back(c + Vec2{q[i].x, -q[i].y});
  if (s.angle != 0)
    for (Vec2& p : points_) p = c + rotate(p - c, s.angle);
  path_.clear();
  outline_closed(path_, points_);
  stroke_with_fill(feathering_, path_, true, outline_style(s.stroke, StrokePlacement::Outside), s.fill, out);
}

void Tessellator::segment_to_mesh(Vec2 a, Vec2 b, const LineStyle& stroke, Mesh& out) {
  float w = stroke.width;
  if (stroke.is_empty()) return;
  if (config_.cull_offscreen && !Rect::from_two_points(a, b).expand(w).touches(clip_)) return;
  if (config_.snap_segments) {
    float q = feathering_ / 4;
    const bool odd = snap_.centres_line(w);
    auto snap_line = [&](float x) { return odd ? center(x) : edge(x); };
    // Both ends move a quarter of the fringe inwards before snapping.
    auto snap_ends = [&](float& s, float& e) {
      const float in = s < e ? q : -q;
      s = center(s + in);
      e = center(e - in);
    };
    if (a.x == b.x) {
      a.x = b.x = snap_line(a.x);
      snap_ends(a.y, b.y);
    }
    if (a.y == b.y) {
      a.y = b.y = snap_line(a.y);
      snap_ends(a.x, b.x);
    }
    const float w_px = w * ppp_;
    if (pixel_fringe_ && w_px == std::floor(w_px) && (a.x == b.x) != (a.y == b.y) &&
        std::isfinite(a.x + a.y + b.x + b.y + w_px)) {
      // A line of whole pixels along the grid, its sides on pixel edges and
      // its ends on pixel centres: its fringe fades to nothing exactly at
      // the pixel centres next to it, so it draws the pixels of the
      // rectangle that reaches half a pixel past its ends.
      const float along = snap_.to_points(0.5f), across = w / 2;
      const Vec2 grow = a.x == b.x ? Vec2{across, along} : Vec2{along, across};
      add_solid_rect(Rect::from_two_points(a, b).expand2(grow), stroke.color, out);
      return;
    }
  }
  path_.clear();
  outline_segment(path_, a, b);
  PathLineStyle style{w, StrokeColor(stroke.color), StrokePlacement::Middle};
  stroke_with_fill(feathering_, path_, false, style, PaintColor::transparent(), out);
}

void Tessellator::polyline_to_mesh(const PolylineShape& s, Mesh& out) {
  if (s.points.size() < 2) return;
  if (config_.cull_offscreen) {
    Rect bounds = Rect::nothing();
    if (!(s.fill.is_transparent() && s.stroke.is_empty())) {
      for (Vec2 p : s.points) bounds.extend_with(p);
      bounds = bounds.expand(s.stroke.width / 2);
    }
    if (!bounds.touches(clip_)) return;
  }
  path_.clear();
  if (s.closed)
    outline_closed(path_, s.points);
  else
    outline_open(path_, s.points);
  stroke_with_fill(feathering_, path_, s.closed, s.stroke, s.closed ? s.fill : PaintColor::transparent(),
                   out);
}

namespace {

Rect curve_visual_bounds(Rect bounds, PaintColor fill, const PathLineStyle& stroke) {
  if (fill.is_transparent() && stroke.is_empty()) return Rect::nothing();
  return bounds.expand(stroke.width / 2);
}

}  // namespace

void Tessellator::quadratic_to_mesh(const QuadraticShape& s, Mesh& out) {
  if (config_.cull_offscreen &&
      !curve_visual_bounds(quadratic_bounds(s.curve), s.fill, s.stroke).touches(clip_))
    return;
  std::vector<Vec2> points = flatten_quadratic(s.curve, config_.curve_tolerance);
  if (points.size() < 2) return;
  path_.clear();
  if (s.closed)
    outline_closed(path_, points);
  else
    outline_open(path_, points);
  stroke_with_fill(feathering_, path_, s.closed, s.stroke, s.closed ? s.fill : PaintColor::transparent(),
                   out);
}

void Tessellator::cubic_to_mesh(const CubicShape& s, Mesh& out) {
  if (config_.cull_offscreen && !curve_visual_bounds(cubic_bounds(s.curve), s.fill, s.stroke).touches(clip_))
    return;
  for (const std::vector<Vec2>& points :
       flatten_cubic(s.curve, s.closed, config_.curve_tolerance, config_.curve_epsilon)) {
    if (points.size() < 2) continue;
    path_.clear();
    if (s.closed)
      outline_closed(path_, points);
    else
      outline_open(path_, points);
    stroke_with_fill(feathering_, path_, s.closed, s.stroke, s.closed ? s.fill : PaintColor::transparent(),
                     out);
  }
}

std::vector<ClippedMesh> Tessellator::add_clip_outlines(std::vector<ClippedMesh> list) {
  clip_ = Rect::everything();
  std::vector<ClippedMesh> out;
  out.reserve(list.size() * 2);
  for (ClippedMesh& entry : list) {
    Rect clip = entry.clip;
    out.push_back(std::move(entry));
    RectShape outline;
    outline.rect = clip;
    outline.stroke = {2.0f, {150, 255, 150, 255}};
    outline.placement = StrokePlacement::Outside;
    Mesh mesh;
    rectangle_to_mesh(outline, mesh);
    out.push_back({Rect::everything(), std::move(mesh)});
  }
  return out;
}

std::vector<ClippedMesh> Tessellator::drop_empty_meshes(std::vector<ClippedMesh> list) {
  std::erase_if(list, [](const ClippedMesh& entry) {
    if (!entry.clip.is_positive()) return true;
    const Mesh* m = entry.mesh();
    return m && m->is_empty();
  });
  return list;
}

}  // namespace painter
