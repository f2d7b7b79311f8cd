#pragma once

// The grid window of grid_test_support.h painted offscreen through the GPU
// renderer (EGL surfaceless), for comparisons with reference images.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "grid_test_support.h"
#include "painter_gl/offscreen_context.h"
#include "painter_gl/renderer.h"

namespace ui::grid::testing {

inline bool grid_gl_ready() {
  static painter_gl::OffscreenContext* shared = [] {
    auto ctx = painter_gl::OffscreenContext::create();
    return ctx ? std::move(*ctx).release() : nullptr;
  }();
  return shared && shared->make_current();
}

// One frame's meshes over these textures, at the window's size.
inline painter::PixelImage paint_grid_frame(const GridWindow& w, const tk::FullOutput& out,
                                            const painter::TextureChanges& textures) {
  std::array<uint32_t, 2> px{uint32_t(std::lround(w.size.x * w.ppp)),
                             uint32_t(std::lround(w.size.y * w.ppp))};
  auto renderer = painter_gl::Renderer::create();
  EXPECT_TRUE(renderer.ok());
  painter_gl::OffscreenTarget target(px[0], px[1]);
  target.bind();
  (*renderer)->apply_changes(textures);
  (*renderer)->paint(out.meshes, out.pixels_per_point, px, painter::PaintColor::from_rgb(8, 8, 8));
  return painter_gl::Renderer::read_pixels(px);
}

// Two frames, so that areas sized by their first frame sit where they belong;
// `events` go to the first. A window that drew frames before needs keep_textures.
inline painter::PixelImage render_grid_window(GridWindow& w, std::vector<tk::Event> events = {}) {
  tk::FullOutput first = w.frame(std::move(events));
  tk::FullOutput out = w.frame();
  if (w.keep_textures) return paint_grid_frame(w, out, w.textures_so_far);
  painter::texture_changes_merge(first.textures, std::move(out.textures));
  return paint_grid_frame(w, out, first.textures);
}

}  // namespace ui::grid::testing
