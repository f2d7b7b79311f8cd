/*
 * Turns point lists into paths with a normal per point, then turns paths into triangles appended
 * to a mesh. The outline functions append to a path; the fills and strokes read it and may also
 * reverse it or move its points along their normals, so a caller can't count on the path being the
 * same afterwards. Strokes either hand their interior to the plain fill or build it from their own
 * innermost vertices.
 */
#include "painter/path.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "painter/check.h"

namespace painter {

// Rotates the unit direction by a quarter turn: travelling right, (1, 0), gives (0, -1), which is
// up on screen and so outward on a clockwise path. Two equal points give a zero vector, which
// absorb_duplicate looks for.
Vec2 segment_normal(Vec2 a, Vec2 b) {
  Vec2 s = b - a;
  // Grid lines and rectangle sides are axis-aligned, and there hypot is
  // exactly the absolute value of the other component: skip its slow path.
  float len = s.y == 0 ? std::fabs(s.x) : s.x == 0 ? std::fabs(s.y) : std::hypot(s.x, s.y);
  Vec2 d = len > 0 ? s / len : s;
  return {d.y, -d.x};
}

// Sums one cross product per side, the closing side included, which comes to twice the area: a
// unit square gives 2 or -2. make_clockwise needs only the sign.
double signed_area(const Path& path) {
  double sum = 0;
  size_t n = path.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 p = path[i].pos, q = path[i == 0 ? n - 1 : i - 1].pos;
    sum += double(q.x * p.y - p.x * q.y);
  }
  return sum;
}

const std::vector<Vec2>& unit_circle_table(int n) {
  static const auto tables = [] {
    std::vector<std::vector<Vec2>> t;
    for (int size = 8; size <= 128; size *= 2) {
      std::vector<Vec2> v;
      for (int i = 0; i <= size; ++i) {
        double a = 2 * std::numbers::pi * i / size;
        // The closing entry must equal entry 0 exactly, so its angle is reset rather than relying
        // on the cosine and sine of a full turn; the last quarter arc reads it.
        if (i == size) a = 0;
        v.push_back({float(std::round(std::cos(a) * 1e6) / 1e6), float(std::round(std::sin(a) * 1e6) / 1e6)});
      }
      t.push_back(std::move(v));
    }
    return t;
  }();
  int index = n == 8 ? 0 : n == 16 ? 1 : n == 32 ? 2 : n == 64 ? 3 : 4;
  return tables[index];
}

int circle_table_size(float r) {
  if (r <= 2) return 8;
  if (r <= 5) return 16;
  if (r < 18) return 32;
  if (r < 50) return 64;
  return 128;
}

void outline_segment(Path& path, Vec2 a, Vec2 b) {
  Vec2 n = segment_normal(a, b);
  path.push_back({a, n});
  path.push_back({b, n});
}

namespace {

constexpr Vec2 kZero{0, 0};

// Joins two segment normals; a zero normal (from a duplicated point) takes its
// neighbour's.
void absorb_duplicate(Vec2& na, Vec2& nb) {
  if (na == kZero)
    na = nb;
  else if (nb == kZero)
    nb = na;
}

}  // namespace

void outline_open(Path& path, const std::vector<Vec2>& points) {
  size_t n = points.size();
  PAINTER_CHECK(n >= 2, "A path needs at least two points, but got {}", n);
  if (n == 2) {
    outline_segment(path, points[0], points[1]);
    return;
  }
  reserve_more(path, n + 4);
  Vec2 na = segment_normal(points[0], points[1]);
  path.push_back({points[0], na});
  for (size_t i = 1; i + 1 < n; ++i) {
    Vec2 nb = segment_normal(points[i], points[i + 1]);
    absorb_duplicate(na, nb);
    Vec2 m = (na + nb) / 2;
    float len_sq = m.length_sq();
    if (len_sq < 0.5f) {
      // A corner sharper than 90 degrees is cut with two points.
      float len = m.length();
      Vec2 c = len > 0 ? m / len : m;
      Vec2 ca = (na + c) / 2, cb = (nb + c) / 2;
      path.push_back({points[i], ca / ca.length_sq()});
      path.push_back({points[i], cb / cb.length_sq()});
    } else {
      // Dividing the mean normal by its squared length makes its projection on either side's
      // normal 1. For a right angle, (0, -1) and (1, 0) average to (0.5, -0.5) with squared length
      // 0.5, giving (1, -1).
      path.push_back({points[i], m / len_sq});
    }
    na = nb;
  }
  path.push_back({points[n - 1], segment_normal(points[n - 2], points[n - 1])});
}

// Unlike the open outline, this gives exactly one path point per input point, however sharp the
// corner, and starts from the normal of the closing side.
void outline_closed(Path& path, const std::vector<Vec2>& points) {
  size_t n = points.size();
  PAINTER_CHECK(n >= 2, "A path needs at least two points, but got {}", n);
  reserve_more(path, n);
  Vec2 na = segment_normal(points[n - 1], points[0]);
  for (size_t i = 0; i < n; ++i) {
    Vec2 nb = segment_normal(points[i], points[(i + 1) % n]);
    absorb_duplicate(na, nb);
    Vec2 m = (na + nb) / 2;
    // A path that turns straight back (a box of no width) has no miter: the
    // incoming side's normal stands in rather than a division by zero.
    const float len_sq = m.length_sq();
    path.push_back({points[i], len_sq > 1e-12f ? m / len_sq : na});
    na = nb;
  }
}

void outline_circle(Path& path, Vec2 center, float radius) {
  const auto& table = unit_circle_table(circle_table_size(radius));
  reserve_more(path, table.size());
  for (Vec2 u : table) path.push_back({center + u * radius, u});
}

void quarter_circle_points(std::vector<Vec2>& out, Vec2 center, float radius, float quadrant) {
  if (radius <= 0) {
    out.push_back(center);
    return;
  }
  int n = circle_table_size(radius);
  const auto& table = unit_circle_table(n);
  // Converting an out-of-range or NaN float to an integer is undefined, so the value is clamped
  // first: negatives and NaN become 0, fractions are cut off, and huge values fail the check
  // below.
  uint32_t q = !(quadrant > 0) ? 0 : quadrant >= 4294967295.f ? 4294967295u : uint32_t(quadrant);
  PAINTER_CHECK(q <= 3, "range end index {} out of range for slice of length {}", (q + 1) * n / 4 + 1,
                table.size());
  // Both ends are included, giving n / 4 + 1 points: a radius of 4 uses 16 steps, so quadrant 1
  // takes entries 4 to 8.
  for (uint32_t i = q * n / 4; i <= (q + 1) * n / 4; ++i) out.push_back(center + table[i] * radius);
}

void rounded_rect_points(std::vector<Vec2>& out, const Rect& rect, float tl, float tr, float bl, float br) {
  out.clear();
  float w = rect.width(), h = rect.height();
  float half = std::min(w / 2, h / 2);
  if (std::isnan(half)) half = w / 2;
  // fmax returns the other operand for NaN, so a negative or NaN radius becomes 0; the cap at half
  // the shorter side keeps neighbouring arcs from overlapping.
  auto clamp_radius = [half](float r) { return std::fmin(std::fmax(r, 0.f), half); };
  tl = clamp_radius(tl);
  tr = clamp_radius(tr);
  bl = clamp_radius(bl);
  br = clamp_radius(br);
  if (tl == 0 && tr == 0 && bl == 0 && br == 0) {
    out.push_back(rect.min);
    out.push_back({rect.max.x, rect.min.y});
    out.push_back(rect.max);
    out.push_back({rect.min.x, rect.max.y});
    return;
  }
  float eps = std::ldexp(1.f, -23) * std::max(w, h);
  // Two arcs that use up a whole side meet in one point, and keeping both copies would make a side
  // of no length. In a 20 by 10 box with radii of 5 the left and right sides are used up, so 20
  // arc points become 18.
  auto drop_last_if = [&out](bool cond) {
    if (cond && !out.empty()) out.pop_back();
  };
  quarter_circle_points(out, {rect.max.x - br, rect.max.y - br}, br, 0);
  drop_last_if(w <= br + bl + eps);
  quarter_circle_points(out, {rect.min.x + bl, rect.max.y - bl}, bl, 1);
  drop_last_if(h <= bl + tl + eps);
  quarter_circle_points(out, {rect.min.x + tl, rect.min.y + tl}, tl, 2);
  drop_last_if(w <= tl + tr + eps);
  quarter_circle_points(out, {rect.max.x - tr, rect.min.y + tr}, tr, 3);
  drop_last_if(h <= tr + br + eps);
}

namespace {

// Reversing the order swaps which side counts as outward, so the normals are negated with it; the
// fringe code relies on them pointing out of the shape.
void make_clockwise(Path& path) {
  if (signed_area(path) < 0) {
    std::reverse(path.begin(), path.end());
    for (NormalPoint& p : path) p.normal = -p.normal;
  }
}

// Appends triangle (v + a, v + b, v + c).
inline void tri(Mesh& out, uint32_t v, uint32_t a, uint32_t b, uint32_t c) {
  out.add_triangle(v + a, v + b, v + c);
}

// Appends a known number of vertices and triangles to a mesh by writing them
// in place: the fills and strokes below know their counts up front, and a
// frame holds thousands of them, so a capacity check and a call per element
// add up. Triangle corners are relative to the first new vertex.
class MeshWriter {
 public:
  MeshWriter(Mesh& out, size_t vertices, size_t triangles) : out_(out), base_(uint32_t(out.vertices.size())) {
    size_t v0 = out.vertices.size(), i0 = out.indices.size();
    reserve_more(out.vertices, vertices);
    reserve_more(out.indices, 3 * triangles);
    out.vertices.resize(v0 + vertices);
    out.indices.resize(i0 + 3 * triangles);
    // These cursors point into the mesh's vectors, so nothing else may add to the mesh while a
    // writer is alive.
    v_ = out.vertices.data() + v0;
    i_ = out.indices.data() + i0;
  }
  MeshWriter(const MeshWriter&) = delete;
  MeshWriter& operator=(const MeshWriter&) = delete;
  ~MeshWriter() {
    // A colour callback that throws leaves slots unwritten: they are made
    // zero, a valid if empty part of the mesh, and the exception goes on its way.
    if (std::uncaught_exceptions() > 0) {
      std::fill(v_, out_.vertices.data() + out_.vertices.size(), MeshVertex{});
      std::fill(i_, out_.indices.data() + out_.indices.size(), 0u);
      return;
    }
    // Both cursors must finish exactly at the end, so the counts given to the constructor have to
    // change together with the loops that write.
    PAINTER_CHECK(
        v_ == out_.vertices.data() + out_.vertices.size() && i_ == out_.indices.data() + out_.indices.size(),
        "mesh writer filled a different number of elements than it reserved");
  }

  void vertex(Vec2 pos, PaintColor color) { *v_++ = {pos, {0, 0}, color}; }
  void tri(uint32_t a, uint32_t b, uint32_t c) {
    i_[0] = base_ + a;
    i_[1] = base_ + b;
    i_[2] = base_ + c;
    i_ += 3;
  }

 private:
  Mesh& out_;
  uint32_t base_;
  MeshVertex* v_;
  uint32_t* i_;
};

}  // namespace

void fill_convex(float f, Path& path, PaintColor fill, Mesh& out) {
  size_t n = path.size();
  if (fill.is_transparent() || n < 3) return;
  if (f > 0) {
    make_clockwise(path);
    // Each point gets two vertices, even numbers inside in the fill colour and odd ones outside
    // and clear. Four points give 8 vertices and 10 triangles: 2 for the interior fan and 2 for
    // the fringe of each side.
    MeshWriter w(out, 2 * n, (n - 2) + 2 * n);
    for (uint32_t i = 2; i < n; ++i) w.tri(2 * (i - 1), 0, 2 * i);
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t i0 = i == 0 ? uint32_t(n - 1) : i - 1;
      const NormalPoint& p = path[i];
      w.vertex(p.pos - p.normal * (f / 2), fill);
      w.vertex(p.pos + p.normal * (f / 2), PaintColor::transparent());
      w.tri(2 * i, 2 * i0, 2 * i0 + 1);
      w.tri(2 * i0 + 1, 2 * i + 1, 2 * i);
    }
  } else {
    MeshWriter w(out, n, n - 2);
    for (const NormalPoint& p : path) w.vertex(p.pos, fill);
    for (uint32_t i = 2; i < n; ++i) w.tri(0, i - 1, i);
  }
}

void fill_convex_textured(float f, Path& path, PaintColor fill, TextureId texture, const Rect& uv,
                          const Rect& source, Mesh& out) {
  if (fill.is_transparent()) return;
  if (out.is_empty())
    out.texture = texture;
  else
    PAINTER_CHECK(out.texture == texture, "Mixing different `texture_id` in the same ");
  // Maps the source rectangle linearly onto the uv rectangle; fringe points outside the source
  // simply extrapolate. With source x from 10 to 30 and uv from 0 to 1, x = 15 gives 0.25.
  auto uv_of = [&](Vec2 q) {
    float tx = (q.x - source.min.x) / (source.max.x - source.min.x);
    float ty = (q.y - source.min.y) / (source.max.y - source.min.y);
    return Vec2{tx * uv.max.x + (1 - tx) * uv.min.x, ty * uv.max.y + (1 - ty) * uv.min.y};
  };
  size_t n = path.size();
  uint32_t v = uint32_t(out.vertices.size());
  if (f <= 0) {
    for (const NormalPoint& p : path) out.vertices.push_back({p.pos, uv_of(p.pos), fill});
    for (uint32_t i = 2; i < n; ++i) tri(out, v, 0, i - 1, i);
    return;
  }
  make_clockwise(path);
  for (uint32_t i = 2; i < n; ++i) tri(out, v, 2 * (i - 1), 0, 2 * i);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t i0 = i == 0 ? uint32_t(n - 1) : i - 1;
    const NormalPoint& p = path[i];
    Vec2 inner = p.pos - p.normal * (f / 2), outer = p.pos + p.normal * (f / 2);
    out.vertices.push_back({inner, uv_of(inner), fill});
    out.vertices.push_back({outer, uv_of(outer), PaintColor::transparent()});
    tri(out, v, 2 * i, 2 * i0, 2 * i0 + 1);
    tri(out, v, 2 * i0 + 1, 2 * i + 1, 2 * i);
  }
}

void stroke_with_fill(float f, Path& path, bool closed, const PathLineStyle& stroke, PaintColor fill,
                      Mesh& out) {
  size_t n = path.size();
  if (n < 2) return;
  float w = stroke.width;
  if (w == 0) {
    fill_convex(f, path, fill, out);
    return;
  }
  bool has_fill = !fill.is_transparent();
  if (has_fill) make_clockwise(path);
  auto move_all = [&path](float d) {
    for (NormalPoint& p : path) p.pos += p.normal * d;
  };
  // An invisible stroke still takes up its width: the fill shrinks to the stroke's inner edge, a
  // full width in for Inside and half a width for Middle.
  if (stroke.color.is_transparent_solid()) {
    if (stroke.placement == StrokePlacement::Inside) move_all(-w);
    if (stroke.placement == StrokePlacement::Middle) move_all(-w / 2);
    fill_convex(f, path, fill, out);
    return;
  }
  // From here on the path is the stroke's centre line, so the code below needs no further regard
  // for placement.
  if (stroke.placement == StrokePlacement::Inside) move_all(-w / 2);
  if (stroke.placement == StrokePlacement::Outside) move_all(w / 2);

  Rect bbox;
  const ColorByPosition* by_position = stroke.color.by_position.get();
  if (by_position) {
    bbox = Rect::nothing();
    for (const NormalPoint& p : path) bbox.extend_with(p.pos);
    bbox = bbox.expand(w / 2 + f);
  }
  auto color_at = [&](Vec2 q) { return by_position ? (*by_position)(bbox, q) : stroke.color.solid; };
  const PaintColor clear = PaintColor::transparent();

  if (f <= 0) {
    uint32_t m = uint32_t(closed ? n : n - 1);
    uint32_t wrap = uint32_t(2 * n);
    {
      MeshWriter out_w(out, 2 * n, 2 * m);
      for (uint32_t i = 0; i < m; ++i) {
        out_w.tri(2 * i, 2 * i + 1, (2 * i + 2) % wrap);
        out_w.tri((2 * i + 2) % wrap, 2 * i + 1, (2 * i + 3) % wrap);
      }
      for (const NormalPoint& p : path) {
        if (f >= w) {
          Vec2 a = p.pos + p.normal * (f / 2), b = p.pos - p.normal * (f / 2);
          out_w.vertex(a, color_at(a).faded(w / f));
          out_w.vertex(b, color_at(b).faded(w / f));
        } else {
          Vec2 a = p.pos + p.normal * (w / 2), b = p.pos - p.normal * (w / 2);
          out_w.vertex(a, color_at(a));
          out_w.vertex(b, color_at(b));
        }
      }
    }
    if (has_fill) {
      // The writer above has to be gone by now, since the fill appends to the same mesh. The move
      // takes the path from the centre line to the stroke's inner edge.
      move_all(-w / 2);
      fill_convex(f, path, fill, out);
    }
    return;
  }

  const size_t fill_triangles = has_fill && n > 2 ? n - 2 : 0;
  if (w <= 0.9f * f) {
    // A line thinner than the fringe keeps the fringe's width and loses opacity.
    if (has_fill && w < f) move_all((f - w) / 2);
    MeshWriter out_w(out, 3 * n, 4 * (closed ? n : n - 1) + fill_triangles);
    for (uint32_t i = 0; i < n; ++i) {
      const NormalPoint& p = path[i];
      out_w.vertex(p.pos + p.normal * f, clear);
      out_w.vertex(p.pos, color_at(p.pos).faded(w / f));
      out_w.vertex(p.pos - p.normal * f, fill);
      if (i == 0 && !closed) continue;
      uint32_t i0 = i == 0 ? uint32_t(n - 1) : i - 1;
      out_w.tri(3 * i0, 3 * i0 + 1, 3 * i);
      out_w.tri(3 * i0 + 1, 3 * i, 3 * i + 1);
      out_w.tri(3 * i0 + 1, 3 * i0 + 2, 3 * i + 1);
      out_w.tri(3 * i0 + 2, 3 * i + 1, 3 * i + 2);
    }
    if (fill_triangles)
      for (uint32_t i = 2; i < n; ++i) out_w.tri(3 * (i - 1) + 2, 2, 3 * i + 2);
    return;
  }

  // The stroke keeps its full colour over w - f and fades over f on either side: w = 3 and f = 1
  // give 1 and 2.
  float inner = (w - f) / 2, outer = (w + f) / 2;
  // Closed: six triangles per point plus the fill; open: two caps of two
  // triangles and six per segment.
  MeshWriter out_w(out, 4 * n, closed ? 6 * n + fill_triangles : 6 * n - 2);
  auto six_to_previous = [&](uint32_t i0, uint32_t i) {
    out_w.tri(4 * i0, 4 * i0 + 1, 4 * i);
    out_w.tri(4 * i0 + 1, 4 * i, 4 * i + 1);
    out_w.tri(4 * i0 + 1, 4 * i0 + 2, 4 * i + 1);
    out_w.tri(4 * i0 + 2, 4 * i + 1, 4 * i + 2);
    out_w.tri(4 * i0 + 2, 4 * i0 + 3, 4 * i + 2);
    out_w.tri(4 * i0 + 3, 4 * i + 2, 4 * i + 3);
  };
  // The offset `e` shifts only the outermost vertex on either side, which at the ends of an open
  // line pushes those two along it to form a faded cap.
  auto four_vertices = [&](const NormalPoint& p, PaintColor innermost, Vec2 e) {
    Vec2 a = p.pos + p.normal * inner, b = p.pos - p.normal * inner;
    out_w.vertex(p.pos + p.normal * outer + e, clear);
    out_w.vertex(a, color_at(a));
    out_w.vertex(b, color_at(b));
    out_w.vertex(p.pos - p.normal * outer + e, innermost);
  };
  if (closed) {
    for (uint32_t i = 0; i < n; ++i) {
      four_vertices(path[i], fill, kZero);
      six_to_previous(i == 0 ? uint32_t(n - 1) : i - 1, i);
    }
    if (fill_triangles)
      for (uint32_t i = 2; i < n; ++i) out_w.tri(4 * (i - 1) + 3, 3, 4 * i + 3);
    return;
  }
  {
    Vec2 u = path[0].normal;
    // For a line going right the normal is (0, -1), so this offset is (-f, 0), back past the
    // start; the far end uses the opposite sign.
    four_vertices(path[0], clear, Vec2{u.y, -u.x} * f);
    out_w.tri(0, 1, 2);
    out_w.tri(0, 2, 3);
  }
  for (uint32_t i = 1; i + 1 < n; ++i) {
    four_vertices(path[i], clear, kZero);
    six_to_previous(i - 1, i);
  }
  uint32_t last = uint32_t(n - 1);
  Vec2 u = path[last].normal;
  four_vertices(path[last], clear, Vec2{-u.y, u.x} * f);
  six_to_previous(last - 1, last);
  out_w.tri(4 * last, 4 * last + 1, 4 * last + 2);
  out_w.tri(4 * last, 4 * last + 2, 4 * last + 3);
}

}  // namespace painter
