/*
 * Turns clipped meshes into GL draws and mirrors the registry's textures on the GPU. create builds
 * one program and one vertex array, which paint reuses, refilling the two buffers for each shaded
 * mesh. apply_changes has to run before the paint that needs its textures, since a mesh whose
 * texture is not in textures_ is skipped, apart from plain opaque rectangles, which opaque_fill
 * lets paint draw as scissored clears. Entries are drawn in list order, because blending lays
 * later ones over earlier ones. The GL names belong to the context current in create, which must
 * be current again for painting and destruction.
 */
#include "painter_gl/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace painter_gl {
namespace {

// Positions arrive in points with y down, and leave in clip space with y up. On a screen 200
// points wide, x = 50 becomes 2 * 50 / 200 - 1 = -0.5; y = 0 becomes 1, the top edge.
constexpr const char* kVertexShader = R"(#version 330 core
uniform vec2 u_screen_size;
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_tc;
layout(location = 2) in vec4 a_rgba;
out vec4 v_rgba;
out vec2 v_tc;
void main() {
  gl_Position = vec4(2.0 * a_pos.x / u_screen_size.x - 1.0, 1.0 - 2.0 * a_pos.y / u_screen_size.y, 0.0, 1.0);
  v_rgba = a_rgba;
  v_tc = a_tc;
}
)";

// Colours and textures are premultiplied and stay in gamma space, as the
// painter produced them.
constexpr const char* kFragmentShader = R"(#version 330 core
uniform sampler2D u_sampler;
in vec4 v_rgba;
in vec2 v_tc;
out vec4 f_color;
void main() {
  f_color = v_rgba * texture(u_sampler, v_tc);
}
)";

// On success the caller owns the shader object and has to delete it; on failure it is deleted here
// and the driver's log goes into the error.
core::Result<GLuint> compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    glDeleteShader(shader);
    return core::fail(std::string("shader compilation failed: ") + log);
  }
  return shader;
}

GLint filter(painter::TextureFilter f) {
  return f == painter::TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
}

// The first filter in a GL name works within a mipmap level, the last one between levels. Without
// mipmaps a plain filter is needed: a mipmapping one makes a texture that has only its base level
// incomplete, and it samples as black.
GLint min_filter(const painter::SamplingOptions& o) {
  bool linear = o.minification == painter::TextureFilter::Linear;
  switch (o.mipmap) {
    case painter::MipmapMode::None:
      return linear ? GL_LINEAR : GL_NEAREST;
    case painter::MipmapMode::Nearest:
      return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case painter::MipmapMode::Linear:
      return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  }
  return GL_LINEAR;
}

// A mesh that is one axis-aligned rectangle of one opaque colour on the
// atlas's white pixel, as a panel's or the grid's background is: its pixels,
// clipped, in the framebuffer's rows from the bottom. Clearing them costs a
// software rasteriser far less than shading them, with the same result.
std::optional<std::pair<painter::PixelViewport, painter::PaintColor>> opaque_fill(
    const painter::Mesh& mesh, const painter::PixelViewport& clip, float ppp, int32_t screen_h) {
  // Each doubtful case returns nullopt, which costs only speed, since paint then shades the mesh.
  // managed(0) is the first id a TextureRegistry hands out, so the atlas has to be allocated first
  // for the shortcut to apply.
  if (mesh.vertices.size() != 4 || mesh.indices.size() != 6 || mesh.texture != painter::TextureId::managed(0))
    return std::nullopt;
  const painter::PaintColor color = mesh.vertices[0].color;
  if (color.a != 255) return std::nullopt;
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const painter::MeshVertex& v : mesh.vertices) {
    if (!(v.color == color) || v.uv.x != 0 || v.uv.y != 0) return std::nullopt;
    x0 = std::min(x0, v.pos.x), y0 = std::min(y0, v.pos.y);
    x1 = std::max(x1, v.pos.x), y1 = std::max(y1, v.pos.y);
  }
  // Every vertex a corner of the bounding box, and the two triangles cover it.
  for (const painter::MeshVertex& v : mesh.vertices)
    if ((v.pos.x != x0 && v.pos.x != x1) || (v.pos.y != y0 && v.pos.y != y1)) return std::nullopt;
  // Twice a triangle's area is the cross product of two of its sides. A 10 x 4 rectangle gives 20
  // + 20 = 40; a collapsed triangle gives less and is refused. The comparison is exact, so a
  // rounding difference also falls back to shading.
  double covered = 0;
  for (size_t i = 0; i < 6; i += 3) {
    if (mesh.indices[i] > 3 || mesh.indices[i + 1] > 3 || mesh.indices[i + 2] > 3) return std::nullopt;
    const painter::Vec2 a = mesh.vertices[mesh.indices[i]].pos, b = mesh.vertices[mesh.indices[i + 1]].pos,
                        c = mesh.vertices[mesh.indices[i + 2]].pos;
    covered += std::fabs(double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y)) / 2;
  }
  if (covered != double(x1 - x0) * double(y1 - y0)) return std::nullopt;
  // A pixel is drawn when its centre lies inside: each edge rounds to the
  // nearest pixel boundary. An edge through pixel centres is left to the
  // rasteriser's own rule for ties.
  std::array<int32_t, 4> px{};
  const std::array<float, 4> edges{x0, y0, x1, y1};
  for (size_t i = 0; i < 4; ++i) {
    const double at = double(edges[i]) * ppp;
    // The bound keeps the cast to int32_t in range, and a fraction of exactly 0.5 is the tie.
    // Otherwise edges 3.2 and 40.6 become ceil(2.7) = 3 and ceil(40.1) = 41, that is pixels 3 to
    // 40, whose centres 3.5 to 40.5 lie between the edges.
    if (!std::isfinite(at) || std::fabs(at) > 1e7 || at - std::floor(at) == 0.5) return std::nullopt;
    px[i] = int32_t(std::ceil(at - 0.5));
  }
  const int32_t left = std::max(px[0], clip.left_px), right = std::min(px[2], clip.left_px + clip.width_px);
  const int32_t top = std::max(px[1], clip.top_px), bottom = std::min(px[3], clip.top_px + clip.height_px);
  if (right <= left || bottom <= top) return std::pair{painter::PixelViewport{}, color};
  return std::pair{painter::PixelViewport{left, top, screen_h - bottom, right - left, bottom - top}, color};
}

}  // namespace

core::Result<std::unique_ptr<Renderer>> Renderer::create() {
  if (epoxy_gl_version() < 33) return core::fail("OpenGL 3.3 is not available");
  auto vs = compile(GL_VERTEX_SHADER, kVertexShader);
  if (!vs) return vs.failure();
  auto fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (!fs) {
    glDeleteShader(*vs);
    return fs.failure();
  }
  std::unique_ptr<Renderer> r(new Renderer());
  r->program_ = glCreateProgram();
  glAttachShader(r->program_, *vs);
  glAttachShader(r->program_, *fs);
  glLinkProgram(r->program_);
  // The linked program keeps what it needs; attached shaders are only marked and go with the
  // program. Deleting them before the link check covers both outcomes.
  glDeleteShader(*vs);
  glDeleteShader(*fs);
  GLint ok = 0;
  glGetProgramiv(r->program_, GL_LINK_STATUS, &ok);
  if (!ok) return core::fail("shader program could not be linked");
  r->u_screen_size_ = glGetUniformLocation(r->program_, "u_screen_size");
  r->u_sampler_ = glGetUniformLocation(r->program_, "u_sampler");
  glGenVertexArrays(1, &r->vao_);
  glGenBuffers(1, &r->vbo_);
  glGenBuffers(1, &r->ebo_);
  glBindVertexArray(r->vao_);
  glBindBuffer(GL_ARRAY_BUFFER, r->vbo_);
  // The vertex array remembers this element buffer binding, so paint gets it back with
  // glBindVertexArray. The GL_ARRAY_BUFFER binding is not remembered, only the attribute pointers
  // made from it, which is why setup binds vbo_ again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r->ebo_);
  using painter::MeshVertex;
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
  glBindVertexArray(0);
  return r;
}

Renderer::~Renderer() {
  for (auto& [id, t] : textures_)
    if (t.owned) glDeleteTextures(1, &t.name);
  if (ebo_) glDeleteBuffers(1, &ebo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
}

void Renderer::register_user_texture(painter::TextureId id, unsigned gl_texture) {
  // Not owned: the renderer never deletes the texture and refuses partial updates to it.
  textures_[id] = Texture{gl_texture, {0, 0}, false};
}

void Renderer::upload(painter::TextureId id, const painter::ImageUpdate& update) {
  if (!update.image) return;
  const painter::PixelImage& img = *update.image;
  // GL reads width x height pixels from the pointer without knowing the vector's length, so a
  // short vector would be read past its end.
  if (img.pixels.size() != img.width() * img.height()) return;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (!update.pos) {
    // A first upload creates an entry with name 0, which then gets a GL name. A later whole image
    // keeps the name and may change the size.
    Texture& t = textures_[id];
    if (!t.name) glGenTextures(1, &t.name);
    glBindTexture(GL_TEXTURE_2D, t.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter(update.options.magnification));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter(update.options));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(img.width()), GLsizei(img.height()), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, img.pixels.data());
    if (update.options.mipmap != painter::MipmapMode::None) glGenerateMipmap(GL_TEXTURE_2D);
    t.size = img.size;
    return;
  }
  auto it = textures_.find(id);
  if (it == textures_.end() || !it->second.owned) return;
  auto [x, y] = *update.pos;
  // A region outside the texture is dropped rather than handed to the driver.
  if (x + img.width() > it->second.size[0] || y + img.height() > it->second.size[1]) return;
  glBindTexture(GL_TEXTURE_2D, it->second.name);
  glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(x), GLint(y), GLsizei(img.width()), GLsizei(img.height()), GL_RGBA,
                  GL_UNSIGNED_BYTE, img.pixels.data());
  if (update.options.mipmap != painter::MipmapMode::None) glGenerateMipmap(GL_TEXTURE_2D);
}

void Renderer::apply_changes(const painter::TextureChanges& changes) {
  for (const auto& [id, list] : changes.updates)
    for (const painter::ImageUpdate& u : list) upload(id, u);
  for (painter::TextureId id : changes.frees) {
    auto it = textures_.find(id);
    if (it == textures_.end()) continue;
    if (it->second.owned) glDeleteTextures(1, &it->second.name);
    textures_.erase(it);
  }
}

void Renderer::paint(const std::vector<painter::ClippedMesh>& meshes, float ppp,
                     std::array<uint32_t, 2> screen, std::optional<painter::PaintColor> clear) {
  const GLsizei w = GLsizei(screen[0]), h = GLsizei(screen[1]);
  glViewport(0, 0, w, h);
  // glClear obeys the scissor, so the test must be off for the whole framebuffer to be cleared.
  glDisable(GL_SCISSOR_TEST);
  if (clear) {
    glClearColor(clear->r / 255.f, clear->g / 255.f, clear->b / 255.f, clear->a / 255.f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // Gathers the state the meshes rely on, so that it can be set again after a callback has changed
  // it. The screen size goes to the shader in points: 330 pixels at 1.5 give 220.
  auto setup = [&] {
    glViewport(0, 0, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // For premultiplied colour: source + destination * (1 - source alpha). Alpha comes to the same
    // sum with the factors swapped, so an opaque destination stays opaque.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    glUseProgram(program_);
    glUniform2f(u_screen_size_, float(w) / ppp, float(h) / ppp);
    glUniform1i(u_sampler_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  };
  setup();
  for (const painter::ClippedMesh& entry : meshes) {
    painter::PixelViewport clip = painter::viewport_from_points(entry.clip, ppp, screen[0], screen[1]);
    if (clip.width_px <= 0 || clip.height_px <= 0) continue;
    glScissor(clip.left_px, clip.from_bottom_px, clip.width_px, clip.height_px);
    if (const painter::Mesh* mesh = entry.mesh()) {
      if (mesh->indices.empty()) continue;
      // Clearing ignores blending, which is right only because opaque_fill insists on alpha 255.
      // The scissor narrowed here is set afresh by the next entry that draws.
      if (auto fill = opaque_fill(*mesh, clip, ppp, h)) {
        const auto& [r, c] = *fill;
        if (r.width_px > 0) {
          glScissor(r.left_px, r.from_bottom_px, r.width_px, r.height_px);
          glClearColor(c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f);
          glClear(GL_COLOR_BUFFER_BIT);
        }
        continue;
      }
      auto tex = textures_.find(mesh->texture);
      if (tex == textures_.end()) continue;  // not uploaded (yet): nothing to sample
      glBindTexture(GL_TEXTURE_2D, tex->second.name);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(painter::MeshVertex)),
                   mesh->vertices.data(), GL_STREAM_DRAW);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(uint32_t)),
                   mesh->indices.data(), GL_STREAM_DRAW);
      glDrawElements(GL_TRIANGLES, GLsizei(mesh->indices.size()), GL_UNSIGNED_INT, nullptr);
    } else if (const auto* cb = std::get_if<painter::CallbackShape>(&entry.content)) {
      const auto* gl_cb = dynamic_cast<const GlPaintCallback*>(cb->callback.get());
      if (!gl_cb) continue;
      painter::PixelViewport vp = painter::viewport_from_points(cb->rect, ppp, screen[0], screen[1]);
      // The viewport follows the callback's own rectangle while the scissor stays at the entry's
      // clip, so the callback can be partly hidden.
      glViewport(vp.left_px, vp.from_bottom_px, vp.width_px, vp.height_px);
      gl_cb->paint(vp, ppp);
      setup();
    }
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

// Rows swap in pairs up to the middle: of 5 rows, 0 changes with 4 and 1 with 3, while 2 stays.
painter::PixelImage Renderer::read_pixels(std::array<uint32_t, 2> size) {
  painter::PixelImage img = painter::PixelImage::filled(size[0], size[1], painter::PaintColor::transparent());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, GLsizei(size[0]), GLsizei(size[1]), GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  // GL rows run bottom to top.
  for (size_t y = 0; y < size[1] / 2; ++y)
    std::swap_ranges(img.pixels.begin() + ptrdiff_t(y * size[0]),
                     img.pixels.begin() + ptrdiff_t((y + 1) * size[0]),
                     img.pixels.begin() + ptrdiff_t((size[1] - 1 - y) * size[0]));
  return img;
}

}  // namespace painter_gl
