/*
 * Creates an OpenGL 3.3 core context on a surfaceless EGL display, and a framebuffer to draw into,
 * since such a context has no default one. create works down a chain of EGL calls and returns the
 * first failure as an error; on success the context is already current. An OffscreenTarget needs a
 * current context throughout its life, including in its destructor.
 */
#include "painter_gl/offscreen_context.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

namespace painter_gl {

core::Result<std::unique_ptr<OffscreenContext>> OffscreenContext::create() {
  if (!epoxy_has_egl()) return core::fail("EGL is not available");
  EGLDisplay display = EGL_NO_DISPLAY;
  // Asked of no display, this queries EGL's client extensions, which can be checked before any
  // display exists.
  if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
    display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) return core::fail("no surfaceless EGL display");
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) return core::fail("EGL could not be initialised");
  // From here ctx owns the initialised display: an early return below runs the destructor, which
  // terminates it, and skips the context while context_ is still null.
  std::unique_ptr<OffscreenContext> ctx(new OffscreenContext());
  ctx->display_ = display;
  if (!epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context"))
    return core::fail("EGL lacks surfaceless contexts");
  if (!eglBindAPI(EGL_OPENGL_API)) return core::fail("EGL cannot bind OpenGL");
  // Surfaceless displays have no window configurations, the default surface type.
  const EGLint config_attribs[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, config_attribs, &config, 1, &count) || count == 0)
    return core::fail("no EGL configuration for OpenGL");
  const EGLint context_attribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                    3,
                                    EGL_CONTEXT_MINOR_VERSION,
                                    3,
                                    EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                    EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                    EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, context_attribs);
  if (context == EGL_NO_CONTEXT) return core::fail("no OpenGL 3.3 core context");
  ctx->context_ = context;
  if (!ctx->make_current()) return core::fail("the OpenGL context cannot be made current");
  return ctx;
}

OffscreenContext::~OffscreenContext() {
  if (display_) {
    // EGL puts off destroying a context while it is current, so it is released first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display_, context_);
    eglTerminate(display_);
  }
}

bool OffscreenContext::make_current() {
  return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

// Leaves the new framebuffer bound and records whether it is complete, without failing on its own.
OffscreenTarget::OffscreenTarget(uint32_t width, uint32_t height) : width_(width), height_(height) {
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, GLsizei(width), GLsizei(height));
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

OffscreenTarget::~OffscreenTarget() {
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
}

void OffscreenTarget::bind() {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  // The viewport is context state, not framebuffer state, so it has to be set with each bind.
  glViewport(0, 0, GLsizei(width_), GLsizei(height_));
}

}  // namespace painter_gl
