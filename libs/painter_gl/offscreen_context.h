#pragma once

// A current OpenGL 3.3 core context without any window, through Mesa's EGL
// surfaceless platform, for tests and headless rendering.

#include <memory>

#include "core/result.h"

namespace painter_gl {

class OffscreenContext {
 public:
  static core::Result<std::unique_ptr<OffscreenContext>> create();
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;
  bool make_current();

 private:
  OffscreenContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
};

// A colour target of fixed size to render into and read back.
class OffscreenTarget {
 public:
  OffscreenTarget(uint32_t width, uint32_t height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;
  void bind();
  bool complete() const { return complete_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }

 private:
  uint32_t width_, height_;
  unsigned framebuffer_ = 0, colour_ = 0;
  bool complete_ = false;
};

}  // namespace painter_gl
