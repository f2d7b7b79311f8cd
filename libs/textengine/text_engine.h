#pragma once

// The system text engine: draws and measures the interface's glyphs with
// FreeType the way the desktop renders text (grayscale coverage with the
// hinting fontconfig chooses for the face, advances hinted and rounded to
// whole pixels), behind the painter's raster and advance hooks. Whatever it
// cannot do it declines, and the painter then does the work itself.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "painter/text_hooks.h"

namespace textengine {

// Fills both painter hook slots; true when both were stored by this call.
bool install_text_hooks();

std::optional<std::vector<uint8_t>> engine_raster_callback(const painter::GlyphRasterRequest& request);
std::optional<float> engine_advance_callback(std::span<const uint8_t> font, uint32_t face_index,
                                             uint32_t glyph, float pixel_size);

// One glyph of a face drawn with its origin at `origin_px` inside a
// width x height coverage bitmap (0 no ink, 255 full ink).
std::optional<std::vector<uint8_t>> engine_render_glyph(std::span<const uint8_t> font, uint32_t face_index,
                                                        uint32_t glyph, float pixel_size,
                                                        std::array<double, 2> origin_px, uint32_t width,
                                                        uint32_t height);
std::optional<float> engine_glyph_advance(std::span<const uint8_t> font, uint32_t face_index, uint32_t glyph,
                                          float pixel_size);

// 64 bytes: eight 8-byte samples spread over the file.
std::array<uint8_t, 64> font_fingerprint(std::span<const uint8_t> font);
// 64 x the pixel size, rounded, saturated to 32 bits; NaN gives 0.
uint32_t size64(float pixel_size);

struct EngineStats {
  size_t faces = 0;
  size_t face_failures = 0;
  size_t advances = 0;
};
EngineStats engine_stats_for_testing();

}  // namespace textengine
