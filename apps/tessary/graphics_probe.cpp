/*
 * Describes the system's GL driver by asking a temporary offscreen context for its strings and
 * texture limit.
 */
#include "graphics_probe.h"

#include <epoxy/gl.h>

#include "painter_gl/offscreen_context.h"

namespace tessary {

std::vector<desktop::AdapterProbe> probe_system_adapters() {
  auto context = painter_gl::OffscreenContext::create();
  if (!context || !(*context)->make_current()) return {};
  auto text = [](GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    // glGetString returns null on an error, and a std::string must not be built from null.
    return std::string(s ? s : "");
  };
  desktop::AdapterProbe probe;
  probe.name = text(GL_RENDERER);
  probe.driver = text(GL_VENDOR) + " " + text(GL_VERSION);
  probe.type = desktop::device_type_from_renderer(probe.name);
  // Stays 0 if the query fails, which leaves limits_ok false.
  GLint max_texture = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture);
  // The painter's font atlas and screenshots of large windows need this much.
  probe.limits_ok = max_texture >= 8192;
  return {probe};
}

}  // namespace tessary
