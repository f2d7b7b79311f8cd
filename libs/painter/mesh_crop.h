#pragma once

// Cropping a shape's triangles on the processor to the pixel rectangle its
// own clip would have scissored, so that shapes with different clips can
// share one mesh and one draw call yet draw exactly the same pixels.

#include <cstddef>

#include "painter/mesh.h"

namespace painter {

// Where a shape with clip `own` may go inside a mesh drawn under `mesh`:
// the renderer scissors to clips rounded to whole pixels, so both are
// compared and cropped to as whole pixels too.
struct ClipCrop {
  Rect rect;  // own ∩ mesh, in points, on whole pixels
  // Per side (left, top, right, bottom): whether `rect` has the own clip's
  // edge there. Geometry may be cut or dropped only at such a side; at a
  // side where the mesh's clip is the tighter one it would be hidden where
  // its own clip shows it.
  bool own_side[4] = {false, false, false, false};
  bool same = false;  // both round to the same pixels: nothing to crop

  // Whether geometry within `bounds` needs no cut at all.
  bool holds(const Rect& bounds) const {
    return rect.min.x <= bounds.min.x && bounds.max.x <= rect.max.x && rect.min.y <= bounds.min.y &&
           bounds.max.y <= rect.max.y;
  }
  // The same for bounds that may be empty or reversed, which hold nothing.
  bool holds_valid(const Rect& bounds) const {
    return bounds.min.x <= bounds.max.x && bounds.min.y <= bounds.max.y && holds(bounds);
  }
  // Whether geometry within `bounds` stays within the sides where the
  // mesh's clip is the tighter, where nothing may be cut.
  bool fits_mesh_sides(const Rect& bounds) const {
    return (own_side[0] || rect.min.x <= bounds.min.x) && (own_side[1] || rect.min.y <= bounds.min.y) &&
           (own_side[2] || bounds.max.x <= rect.max.x) && (own_side[3] || bounds.max.y <= rect.max.y);
  }
  bool holds(const MeshVertex* quad) const {
    bool in = true;
    for (int i = 0; i < 4; ++i)
      in &= rect.min.x <= quad[i].pos.x && quad[i].pos.x <= rect.max.x && rect.min.y <= quad[i].pos.y &&
            quad[i].pos.y <= rect.max.y;
    return in;
  }
};

// The mesh's clip comes already rounded to scissor pixels: the texts of a
// grid all join one mesh, whose clip is then rounded once.
ClipCrop clip_crop_in_pixels(const Rect& own, const Rect& mesh_pixels, float pixels_per_point);
// A clip in points rounded to the whole pixels the renderer scissors.
Rect scissor_pixels(const Rect& clip, float pixels_per_point);

enum class CropFate { Keep, Drop, Refuse };

// For a quad of four vertices (top-left, top-right, bottom-left,
// bottom-right; triangles 0 1 2 and 2 1 3): an upright one of one colour
// whose texture coordinates follow its axes is cut to the crop rectangle in
// place, its texture coordinates cut in proportion, which keeps every
// pixel's colour; any other must lie wholly inside or be dropped whole.
// Quads the crop holds are kept untouched; callers test that first.
CropFate crop_quad(const ClipCrop& crop, MeshVertex* quad);

// crop_quad for a quad its caller knows to be upright, of one colour and
// with texture coordinates that follow its axes.
CropFate crop_upright_quad(const ClipCrop& crop, MeshVertex* quad);

// Drops the triangles from index `first_index` on that lie wholly outside an
// own side; returns false when one is cut by the crop rectangle, with the
// tail then in an unspecified state.
bool crop_triangles(Mesh& mesh, size_t first_index, const ClipCrop& crop);

}  // namespace painter
