/*
 * Keeps running totals of allocations, elements and bytes per category of shape and mesh data. One
 * function builds a set of totals from a list of clipped shapes, one adds a single shape to totals
 * passed by reference, and one takes totals by value and returns the result for meshes.
 */
#pragma once

// Estimates of how much memory a frame's shapes and meshes take, for the
// toolkit's inspection view. Counting changes nothing.

#include <cstddef>
#include <vector>

#include "painter/tessellator.h"

namespace painter {

struct ElementWidth {
  enum class Kind : uint8_t { Unset = 0, Uniform = 1, Mixed = 2 };
  Kind kind = Kind::Unset;
  size_t width = 0;
  friend bool operator==(const ElementWidth&, const ElementWidth&) = default;
};

struct StorageTally {
  ElementWidth element_width;
  size_t allocations = 0;
  size_t elements = 0;
  size_t bytes = 0;

  void record_width(size_t w);
  // Resetting the width to 0 keeps all mixed states equal under the defaulted comparison.
  void mark_mixed() { element_width = {ElementWidth::Kind::Mixed, 0}; }
  void add(size_t allocs, size_t elems, size_t byte_count) {
    allocations += allocs;
    elements += elems;
    bytes += byte_count;
  }
};

struct DrawStats {
  StorageTally shapes, text_shapes, path_shapes, mesh_shapes, shape_lists, text_vertices, text_indices,
      clipped_meshes, vertices, indices;
  size_t callbacks = 0;
};

DrawStats draw_stats_from_shapes(const std::vector<ShapeWithClip>& shapes);
void draw_stats_add_shape(DrawStats& stats, const Shape& shape);
DrawStats draw_stats_add_meshes(DrawStats stats, const std::vector<ClippedMesh>& meshes);

}  // namespace painter
