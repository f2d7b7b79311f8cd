#pragma once

// Decoded pictures held as textures for the grid: a bounded cache keyed by
// the identity of a picture's bytes. A picture is decoded at most once
// while its entry lives; one that cannot be shown is remembered as failed so
// it is not decoded again every frame. Entries are evicted only to make room,
// and never those drawn in the current or the previous frame.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "painter/texture_registry.h"
#include "toolkit/context.h"

namespace ui::grid {

struct PictureCacheLimits {
  uint64_t max_data_bytes = 16777216;
  uint32_t max_side = 8192;
  uint64_t max_pixels = 16000000;
  uint64_t max_total_bytes = 67108864;
  size_t max_entries = 4095;
  // Past the side or pixel limits: shrink by area average instead of failing.
  bool downscale_large = false;
  // Decoding allowance for a picture that is then shrunk.
  uint64_t max_decode_bytes = 67108864;
};

struct PictureEntry {
  std::weak_ptr<const void> owner;  // keeps the key's address from being reused
  std::optional<painter::TextureLease> texture;
  std::array<size_t, 2> size{0, 0};
  uint64_t bytes = 0;
  uint64_t last_used = 0;
};

struct PictureTextureCache {
  std::mutex mutex;
  std::unordered_map<uint64_t, PictureEntry> entries;
  uint64_t total_bytes = 0;
  PictureCacheLimits limits;
  // Pictures decoded since the cache was made, for tests and benchmarks.
  uint64_t decodes = 0;
};

// What a lookup gives the painter: a texture to draw, or the placeholder.
struct PictureLookup {
  std::optional<painter::TextureId> texture;
  std::array<size_t, 2> size{0, 0};
};

// Looks the picture up under `key`, decoding and uploading it on a miss when
// there is room. `owner`, when the key is an object's address, keeps that
// address from being reused while the entry lives. The caller holds `cache.mutex`.
PictureLookup picture_texture(PictureTextureCache& cache, tk::Context& ctx, uint64_t key,
                              std::weak_ptr<const void> owner, std::span<const uint8_t> data,
                              const std::string& texture_name);
// The key of a picture shared by address.
inline uint64_t picture_key(const void* shared) { return uint64_t(reinterpret_cast<uintptr_t>(shared)); }

}  // namespace ui::grid
