/*
 * Measures and rasterises single glyphs with FreeType for the painter's two hooks. A request
 * passes its argument checks, then `locked`, which creates the process-wide engine on first use
 * and serialises the work, then `EngineState::face`, which finds or opens the font. Advances are
 * cached on top of that, bitmaps are not. Refused arguments, fonts that do not open and exceptions
 * caught under the lock all come back as an empty optional.
 */
#include "textengine/text_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "sysfonts/font_hinting.h"

namespace textengine {
namespace {

// Remembered failures count towards this limit too, as they sit in the same map as the open faces.
constexpr size_t kMaxFaces = 64;
constexpr size_t kMaxAdvances = 1000000;

struct FaceKey {
  const uint8_t* address;
  uint64_t length;
  uint32_t face_index;
  std::array<uint8_t, 64> fingerprint;
  bool operator==(const FaceKey&) const = default;
};

// Each step depends on the previous `h`, so the order of the values matters. The last shift brings
// the multiplied high bits down into the low ones.
uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  h *= 0xbf58476d1ce4e5b9ull;
  return h ^ (h >> 31);
}

struct FaceKeyHash {
  size_t operator()(const FaceKey& k) const {
    uint64_t h = mix(reinterpret_cast<uintptr_t>(k.address), k.length);
    h = mix(h, k.face_index);
    for (size_t i = 0; i < 64; i += 8) {
      uint64_t w;
      std::memcpy(&w, k.fingerprint.data() + i, 8);
      h = mix(h, w);
    }
    return h;
  }
};

struct AdvanceKey {
  FaceKey face;
  uint16_t glyph;
  uint32_t size64;
  bool operator==(const AdvanceKey&) const = default;
};

struct AdvanceKeyHash {
  size_t operator()(const AdvanceKey& k) const {
    // The glyph sits above bit 32 and the size below it, so they cannot overlap: glyph 3 at size
    // 768 gives 3 * 2^32 + 768.
    return mix(FaceKeyHash()(k.face), (uint64_t(k.glyph) << 32) | k.size64);
  }
};

// A face with its own copy of the bytes: the caller's buffer may be freed and
// its address reused while the face is cached.
struct CachedFace {
  // FreeType reads a memory face from this buffer without copying it, so it has to outlive `face`.
  // Moving the struct leaves the bytes where they are.
  std::shared_ptr<const std::vector<uint8_t>> bytes;
  FT_Face face = nullptr;  // null: a remembered failure
  FT_Int32 load_flags = FT_LOAD_NO_BITMAP;
  uint64_t last_use = 0;
};

struct EngineState {
  std::mutex mutex;
  bool poisoned = false;
  FT_Library library = nullptr;
  std::unordered_map<FaceKey, CachedFace, FaceKeyHash> faces;
  // An empty optional is a remembered failure: that glyph is not loaded again at that size until
  // the cache is cleared.
  std::unordered_map<AdvanceKey, std::optional<float>, AdvanceKeyHash> advances;
  uint64_t clock = 0;

  ~EngineState() {
    // Faces go before the library, which would otherwise destroy them itself and leave these
    // handles dangling.
    for (auto& [k, f] : faces)
      if (f.face) FT_Done_Face(f.face);
    if (library) FT_Done_FreeType(library);
  }

  // Drops the entry with the smallest last_use. Its cached advances stay usable, as they are keyed
  // by the font and not by the handle.
  void evict_if_full() {
    if (faces.size() < kMaxFaces) return;
    auto oldest = faces.begin();
    for (auto it = faces.begin(); it != faces.end(); ++it)
      if (it->second.last_use < oldest->second.last_use) oldest = it;
    if (oldest->second.face) FT_Done_Face(oldest->second.face);
    faces.erase(oldest);
  }

  // With the lock held. Nothing when the bytes are no usable face.
  CachedFace* face(std::span<const uint8_t> font, uint32_t face_index) {
    FaceKey key{font.data(), font.size(), face_index, font_fingerprint(font)};
    auto it = faces.find(key);
    if (it != faces.end()) {
      it->second.last_use = ++clock;
      return it->second.face ? &it->second : nullptr;
    }
    if (font.size() > 0xFFFFFFFFull) return nullptr;  // not remembered
    // After the lookup, so a hit evicts nothing, and before the insertion, so the map stays within
    // kMaxFaces.
    evict_if_full();
    CachedFace entry;
    entry.last_use = ++clock;
    entry.bytes = std::make_shared<const std::vector<uint8_t>>(font.begin(), font.end());
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, entry.bytes->data(), FT_Long(entry.bytes->size()), FT_Long(face_index),
                           &face) == 0 &&
        FT_IS_SCALABLE(face)) {
      entry.face = face;
      sysfonts::Hinting h = sysfonts::fontconfig_hinting(face->family_name ? face->family_name : "",
                                                         face->style_name ? face->style_name : "");
      entry.load_flags = FT_LOAD_NO_BITMAP;
      if (!h.hinting)
        entry.load_flags |= FT_LOAD_NO_HINTING;
      else if (h.style == sysfonts::HintStyle::Slight || h.style == sysfonts::HintStyle::None)
        entry.load_flags |= FT_LOAD_TARGET_LIGHT;
      else
        entry.load_flags |= FT_LOAD_TARGET_NORMAL;
      if (h.autohint) entry.load_flags |= FT_LOAD_FORCE_AUTOHINT;
    } else if (face) {
      // A face with bitmaps only is closed again, and the entry is stored with a null face as a
      // failure.
      FT_Done_Face(face);
    }
    // Map nodes stay put on a rehash, so the returned pointer holds until this entry is evicted;
    // both callers finish with it under the lock.
    auto [pos, inserted] = faces.emplace(key, std::move(entry));
    return pos->second.face ? &pos->second : nullptr;
  }
};

struct StateCell {
  std::once_flag once;
  std::unique_ptr<EngineState> state;  // null after a failed creation: final
};

StateCell& cell() {
  static StateCell c;
  return c;
}

EngineState* state() {
  StateCell& c = cell();
  std::call_once(c.once, [&c] {
    auto s = std::make_unique<EngineState>();
    if (FT_Init_FreeType(&s->library) == 0) c.state = std::move(s);
  });
  return c.state.get();
}

// Runs `work` under the engine's lock; a failure inside poisons the engine
// for the rest of the process.
template <class T, class F>
std::optional<T> locked(F&& work) {
  EngineState* s = state();
  if (!s) return std::nullopt;
  std::lock_guard lock(s->mutex);
  if (s->poisoned) return std::nullopt;
  try {
    return work(*s);
  } catch (...) {
    // Still under the lock, which is declared outside the try block, so the next thread in sees
    // the flag.
    s->poisoned = true;
    return std::nullopt;
  }
}

bool valid_size(float s) { return std::isfinite(s) && s > 0; }

}  // namespace

// The samples start len / 8 bytes apart, clamped to end within the file. With 20 bytes the step is
// 2 and the last start, 14, becomes 12. Below 8 bytes every sample is the whole file, padded with
// zeros.
std::array<uint8_t, 64> font_fingerprint(std::span<const uint8_t> font) {
  std::array<uint8_t, 64> out{};
  size_t len = font.size();
  for (size_t k = 0; k < 8; ++k) {
    size_t start = std::min(k * (len / 8), len >= 8 ? len - 8 : 0);
    size_t n = std::min<size_t>(8, len - start);
    if (n > 0) std::memcpy(out.data() + 8 * k, font.data() + start, n);
  }
  return out;
}

// 13.3 pixels give 851.2, so 851. The range checks precede the cast because converting an
// out-of-range double to an integer is undefined, and NaN would pass both comparisons.
uint32_t size64(float pixel_size) {
  if (std::isnan(pixel_size)) return 0;
  double v = std::round(double(pixel_size) * 64);
  if (v <= 0) return 0;
  if (v >= 4294967295.0) return 4294967295u;
  return uint32_t(v);
}

std::optional<float> engine_glyph_advance(std::span<const uint8_t> font, uint32_t face_index, uint32_t glyph,
                                          float pixel_size) {
  // The cache key narrows the glyph to 16 bits; without this check 65537 would share an entry with
  // 1.
  if (glyph > 65535 || !valid_size(pixel_size)) return std::nullopt;
  uint32_t s64 = size64(pixel_size);
  return locked<float>([&](EngineState& s) -> std::optional<float> {
    AdvanceKey key{{font.data(), font.size(), face_index, font_fingerprint(font)}, uint16_t(glyph), s64};
    if (auto it = s.advances.find(key); it != s.advances.end()) return it->second;
    CachedFace* f = s.face(font, face_index);
    if (!f) return std::nullopt;
    std::optional<float> outcome;
    // At 72 dpi a point is a pixel, so the size goes in directly as 64ths. It is set on each call
    // because one face serves all sizes.
    if (FT_Set_Char_Size(f->face, 0, FT_F26Dot6(std::max<uint32_t>(s64, 1)), 72, 72) == 0 &&
        FT_Load_Glyph(f->face, glyph, f->load_flags) == 0 && f->face->units_per_EM != 0)
      outcome = std::round(float(f->face->glyph->advance.x) / 64.0f);
    if (s.advances.size() >= kMaxAdvances) s.advances.clear();
    s.advances.emplace(key, outcome);
    return outcome;
  });
}

std::optional<std::vector<uint8_t>> engine_render_glyph(std::span<const uint8_t> font, uint32_t face_index,
                                                        uint32_t glyph, float pixel_size,
                                                        std::array<double, 2> origin, uint32_t width,
                                                        uint32_t height) {
  if (glyph > 65535 || !valid_size(pixel_size) || width == 0 || height == 0) return std::nullopt;
  // Multiplied in 64 bits so that two large sides cannot wrap below the limit: 8192 x 8192 just
  // passes.
  if (uint64_t(width) * height > (uint64_t(1) << 26)) return std::nullopt;
  return locked<std::vector<uint8_t>>([&](EngineState& s) -> std::optional<std::vector<uint8_t>> {
    CachedFace* f = s.face(font, face_index);
    if (!f) return std::nullopt;
    if (FT_Set_Char_Size(f->face, 0, FT_F26Dot6(std::max<uint32_t>(size64(pixel_size), 1)), 72, 72) != 0)
      return std::nullopt;
    if (FT_Load_Glyph(f->face, glyph, f->load_flags) != 0) return std::nullopt;
    FT_GlyphSlot slot = f->face->glyph;
    std::vector<uint8_t> coverage(size_t(width) * height, 0);
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return std::nullopt;
    // FreeType counts y up from the bottom row, `origin` down from the top: height 20 and origin
    // 15 put the baseline 5 pixels up, 320 in 64ths.
    FT_Outline_Translate(&slot->outline, FT_Pos(std::lround(origin[0] * 64)),
                         FT_Pos(std::lround((double(height) - origin[1]) * 64)));
    FT_Bitmap bitmap{};
    bitmap.rows = height;
    bitmap.width = width;
    // A positive pitch puts the top row first in the buffer, without padding between rows.
    bitmap.pitch = int(width);
    bitmap.buffer = coverage.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    if (FT_Outline_Get_Bitmap(s.library, &slot->outline, &bitmap) != 0) return std::nullopt;
    return coverage;
  });
}

// The request places the bitmap relative to the glyph, the renderer wants the reverse, hence the
// signs: x -2, y -15 and offset 0.25 give the origin (2.25, 15).
std::optional<std::vector<uint8_t>> engine_raster_callback(const painter::GlyphRasterRequest& r) {
  return engine_render_glyph(r.font_bytes, r.face_index, r.glyph_id, r.pixel_size,
                             {double(r.subpixel_offset) - r.x, -double(r.y)}, r.width, r.height);
}

std::optional<float> engine_advance_callback(std::span<const uint8_t> font, uint32_t face_index,
                                             uint32_t glyph, float pixel_size) {
  return engine_glyph_advance(font, face_index, glyph, pixel_size);
}

// Both slots are tried even when the first is refused, so one hook may be in place although this
// returns false.
bool install_text_hooks() {
  bool raster = painter::set_raster_hook(engine_raster_callback);
  bool advance = painter::set_advance_hook(engine_advance_callback);
  return raster && advance;
}

EngineStats engine_stats_for_testing() {
  EngineState* s = state();
  if (!s) return {};
  std::lock_guard lock(s->mutex);
  EngineStats st;
  for (auto& [k, f] : s->faces) (f.face ? st.faces : st.face_failures) += 1;
  st.advances = s->advances.size();
  return st;
}

}  // namespace textengine
