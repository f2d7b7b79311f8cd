#pragma once

// Turns a frame's shapes into clipped, textured triangle meshes for the GPU
// renderer, batching consecutive shapes that share clip rectangle and texture.

#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "painter/mesh_crop.h"
#include "painter/path.h"
#include "painter/pixel_round.h"
#include "painter/shape.h"
#include "painter/texture_atlas.h"

namespace painter {

struct TessellatorConfig {
  float fringe_px = 1.0f;
  float curve_tolerance = 0.1f;
  float curve_epsilon = 1.0e-5f;
  bool anti_alias = true;
  bool cull_offscreen = true;
  bool disc_fills = true;
  bool snap_text = true;
  bool snap_segments = true;
  bool snap_rectangles = true;
  bool outline_clips = false;
  bool outline_text = false;
  bool ignore_clips = false;
  bool check_meshes = false;
};

struct ShapeWithClip {
  Rect clip;
  Shape shape;
};

// A large mesh kept by its painter across frames (a chart of many points) is
// passed on shared rather than copied into the frame's batch.
struct ClippedMesh {
  Rect clip;
  std::variant<Mesh, CallbackShape, std::shared_ptr<const Mesh>> content;
  const Mesh* mesh() const {
    if (const auto* shared = std::get_if<std::shared_ptr<const Mesh>>(&content)) return shared->get();
    return std::get_if<Mesh>(&content);
  }
};

// Meshes of at least this many vertices are passed on shared and not culled:
// their clip rectangle still bounds what they draw.
inline constexpr size_t kSharedMeshVertices = 4096;

// Ellipse outlines never get more points than this per quarter.
inline constexpr uint32_t kMaxEllipseQuarterPoints = 1024;

// How large one mesh of a frame grew: a later, similar frame reserves its
// meshes this large at once instead of growing them piece by piece.
struct MeshSize {
  size_t vertices = 0;
  size_t indices = 0;
};

class Tessellator {
 public:
  Tessellator(float pixels_per_point, const TessellatorConfig& config, std::array<size_t, 2> atlas_size,
              std::vector<PreparedDisc> discs);

  std::vector<ClippedMesh> tessellate_all(std::vector<ShapeWithClip> shapes);
  // The same, reserving the n-th mesh as large as `sizes[n]` says (the sizes
  // of the previous frame) and leaving this frame's sizes there.
  std::vector<ClippedMesh> tessellate_all(std::vector<ShapeWithClip> shapes, std::vector<MeshSize>& sizes);
  void tessellate_item(ShapeWithClip&& item, std::vector<ClippedMesh>& out);
  bool clip_is_moot(const ShapeWithClip& item, const Rect& other) const;
  bool join_under_other_clip(ShapeWithClip& item, const Rect& mesh_clip, Mesh& mesh);
  void shape_to_mesh(Shape& shape, Mesh& out);

  void circle_to_mesh(const CircleShape& s, Mesh& out);
  void ellipse_to_mesh(const EllipseShape& s, Mesh& out);
  void segment_to_mesh(Vec2 a, Vec2 b, const LineStyle& stroke, Mesh& out);
  void polyline_to_mesh(const PolylineShape& s, Mesh& out);
  void quadratic_to_mesh(const QuadraticShape& s, Mesh& out);
  void cubic_to_mesh(const CubicShape& s, Mesh& out);
  void rectangle_to_mesh(const RectShape& s, Mesh& out);
  void text_to_mesh(const TextShape& s, Mesh& out);

  std::vector<ClippedMesh> add_clip_outlines(std::vector<ClippedMesh> list);
  static std::vector<ClippedMesh> drop_empty_meshes(std::vector<ClippedMesh> list);

  float feathering() const { return feathering_; }

 private:
  static PathLineStyle outline_style_inside(float w, PaintColor color);
  // An upright rectangle of one colour without a fringe, for shapes whose
  // fringe would cover no pixel centre.
  static void add_solid_rect(const Rect& r, PaintColor color, Mesh& out);
  // The font atlas has grown since the mesh's texture coordinates were made.
  bool atlas_grew_since(const MeshShape& m) const {
    return m.atlas_size != std::array<size_t, 2>{} && m.atlas_size != atlas_size_ &&
           m.mesh->texture == TextureId::managed(0);
  }
  float edge(float x) const { return snap_.edge(x); }
  float center(float x) const { return snap_.centre(x); }

  float ppp_;
  PixelSnap snap_;
  TessellatorConfig config_;
  std::array<size_t, 2> atlas_size_;
  std::vector<PreparedDisc> discs_;
  float feathering_;
  // The fringe is one pixel wide: edges on whole pixels then need none.
  bool pixel_fringe_;
  const std::vector<MeshSize>* size_hints_ = nullptr;
  Rect clip_ = Rect::everything();
  // While a text joins a mesh under another clip: the crop its glyph quads
  // get, and whether something could not be cropped exactly.
  const ClipCrop* crop_ = nullptr;
  bool crop_refused_ = false;
  // The last mesh clip that a shape under another clip tried to join, and
  // the pixels it scissors.
  struct PixelClip {
    Rect points = Rect::nothing();
    Rect pixels = Rect::nothing();
  };
  PixelClip pixel_clip_;
  // The clip of the last mesh that shapes under other clips joined.
  std::optional<Rect> container_clip_;
  Path path_;
  std::vector<Vec2> points_;
};

}  // namespace painter
