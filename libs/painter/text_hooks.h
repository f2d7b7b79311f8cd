#pragma once

// Two process-wide slots through which a host can put a platform text engine
// in front of the painter. Each is filled at most once and never emptied.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace painter {

struct GlyphRasterRequest {
  std::span<const uint8_t> font_bytes;
  uint32_t face_index = 0;
  uint32_t glyph_id = 0;
  float pixel_size = 0;
  float subpixel_offset = 0;  // 0, 0.25, 0.5 or 0.75
  int32_t x = 0;              // box left, pixels from the whole-pixel pen position
  int32_t y = 0;              // box top, pixels from the baseline, y down
  uint16_t width = 0;
  uint16_t height = 0;
};

// Coverage bytes, width x height, row-major top row first; nothing to let the
// painter draw the glyph itself.
using RasterHook = std::function<std::optional<std::vector<uint8_t>>(const GlyphRasterRequest&)>;
// Advance in pixels for (font bytes, face index, glyph id, pixel size).
using AdvanceHook = std::function<std::optional<float>(std::span<const uint8_t>, uint32_t, uint32_t, float)>;

// True when this call filled the slot; false when it was filled before.
bool set_raster_hook(RasterHook hook);
bool set_advance_hook(AdvanceHook hook);
// The filled hook, or nullptr.
const RasterHook* raster_hook();
const AdvanceHook* advance_hook();

}  // namespace painter
