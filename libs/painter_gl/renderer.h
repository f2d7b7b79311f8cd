#pragma once

// Draws the painter's clipped meshes with OpenGL 3.3 core and keeps the GPU
// copies of its managed textures in step with the texture changes.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/result.h"
#include "painter/pixel_image.h"
#include "painter/tessellator.h"
#include "painter/texture_registry.h"

namespace painter_gl {

// Custom painting inside a `Callback` shape: the renderer sets the viewport
// and scissor, calls `paint`, then restores its own state.
class GlPaintCallback : public painter::PaintCallbackObject {
 public:
  virtual void paint(const painter::PixelViewport& viewport, float pixels_per_point) const = 0;
};

class Renderer {
 public:
  // Needs a current OpenGL 3.3 core context.
  static core::Result<std::unique_ptr<Renderer>> create();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Uploads first, releases after: a texture freed in the same frame was
  // updated for nothing, never drawn.
  void apply_changes(const painter::TextureChanges& changes);
  // Draws into the bound framebuffer of `screen_px` pixels; clears it first
  // when `clear` is set.
  void paint(const std::vector<painter::ClippedMesh>& meshes, float pixels_per_point,
             std::array<uint32_t, 2> screen_px, std::optional<painter::PaintColor> clear = std::nullopt);
  // The bound framebuffer's pixels, top row first.
  static painter::PixelImage read_pixels(std::array<uint32_t, 2> size_px);
  // Lets meshes on a `User` texture draw with a texture made elsewhere.
  void register_user_texture(painter::TextureId id, unsigned gl_texture);
  size_t texture_count() const { return textures_.size(); }

 private:
  Renderer() = default;
  struct Texture {
    unsigned name = 0;
    std::array<size_t, 2> size{0, 0};
    bool owned = true;
  };
  void upload(painter::TextureId id, const painter::ImageUpdate& update);

  unsigned program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0;
  int u_screen_size_ = -1, u_sampler_ = -1;
  std::map<painter::TextureId, Texture> textures_;
};

}  // namespace painter_gl
