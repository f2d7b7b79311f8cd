/*
 * Turns encoded picture bytes into textures and keeps them within limits on bytes and entries. A
 * lookup that misses first works out the final texture size without decoding the pixels, makes
 * room for that many bytes, and only then decodes, shrinks if needed and uploads. Entries are
 * stamped with the frame of their latest lookup, and eviction relies on these stamps, so the
 * lookup has to be repeated on each frame that draws the picture.
 */
#include "ui/grid/picture_cache.h"

#include <algorithm>
#include <cmath>
#include <shared_mutex>

#include "image/image_decode.h"

namespace ui::grid {
namespace {

// Goes by the leading bytes alone. The length is tested before the bytes are read, so short or
// empty data gives false.
bool is_png_or_jpeg(std::span<const uint8_t> b) {
  static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (b.size() >= 8 && std::equal(kPng, kPng + 8, b.begin())) return true;
  return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

// The size the texture will have, or none when the picture cannot be shown.
std::optional<image::ImageSize> texture_size(const PictureCacheLimits& limits,
                                             std::span<const uint8_t> data) {
  if (data.size() > limits.max_data_bytes || !is_png_or_jpeg(data)) return std::nullopt;
  auto size = image::image_dimensions(data);
  if (!size || size->width < 1 || size->height < 1) return std::nullopt;
  // Widened before multiplying, since the product of two 32-bit sides can overflow 32 bits.
  const uint64_t pixels = uint64_t(size->width) * size->height;
  if (size->width <= limits.max_side && size->height <= limits.max_side && pixels <= limits.max_pixels)
    return size;
  if (!limits.downscale_large || pixels * 4 > limits.max_decode_bytes) return std::nullopt;
  // The tightest limit sets one scale for both sides, keeping the proportions. With the default
  // limits and downscale_large set, 16384 by 1000 gives min(0.5, 8.192, 0.988) = 0.5, so 8192 by
  // 500. Rounding down stays within the limits, and the floor of 1 keeps a very thin picture from
  // losing a side.
  double scale = std::min({double(limits.max_side) / size->width, double(limits.max_side) / size->height,
                           std::sqrt(double(limits.max_pixels) / double(pixels))});
  return image::ImageSize{std::max<uint32_t>(1, uint32_t(size->width * scale)),
                          std::max<uint32_t>(1, uint32_t(size->height * scale))};
}

// Removes entries not drawn in this or the previous frame until `needed`
// more bytes and one more entry fit; false when that is not possible.
bool make_room(PictureTextureCache& cache, uint64_t needed, uint64_t frame) {
  const PictureCacheLimits& limits = cache.limits;
  while (cache.entries.size() > limits.max_entries || cache.total_bytes + needed > limits.max_total_bytes) {
    auto victim = cache.entries.end();
    // Picks the entry unused for longest. In frame 10 one last used in frame 8 may go, one from
    // frame 9 may not. Adding to last_used instead of subtracting from frame avoids unsigned
    // wraparound at frame 0.
    for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it)
      if (it->second.last_used + 1 < frame &&
          (victim == cache.entries.end() || it->second.last_used < victim->second.last_used))
        victim = it;
    if (victim == cache.entries.end()) return false;
    cache.total_bytes -= victim->second.bytes;
    cache.entries.erase(victim);
  }
  return true;
}

std::optional<image::RgbaImage> decode_to(const PictureCacheLimits& limits, std::span<const uint8_t> data,
                                          image::ImageSize target) {
  auto header = image::image_dimensions(data);
  if (!header) return std::nullopt;
  const bool shrink = header->width != target.width || header->height != target.height;
  image::DecodeLimits decode;
  // A picture to be shrunk may exceed max_side, so its own longer side becomes the decoder's
  // limit.
  decode.max_side = shrink ? std::max(header->width, header->height) : limits.max_side;
  decode.max_bytes = shrink ? limits.max_decode_bytes : std::min<uint64_t>(limits.max_decode_bytes, 67108864);
  auto decoded = image::decode_image(data, decode);
  if (!decoded || decoded->width != header->width || decoded->height != header->height) return std::nullopt;
  if (!shrink) return decoded;
  return image::resample_area_average(*decoded, target.width, target.height);
}

}  // namespace

PictureLookup picture_texture(PictureTextureCache& cache, tk::Context& ctx, uint64_t key,
                              std::weak_ptr<const void> owner, std::span<const uint8_t> data,
                              const std::string& texture_name) {
  const uint64_t frame = ctx.frame_nr();
  if (auto it = cache.entries.find(key); it != cache.entries.end()) {
    PictureEntry& e = it->second;
    // Failed entries are stamped too, so they also stay while they are being looked up.
    e.last_used = frame;
    if (!e.texture) return {};
    return {e.texture->id(), e.size};
  }
  const std::optional<image::ImageSize> size = texture_size(cache.limits, data);
  const uint64_t needed = size ? uint64_t(size->width) * size->height * 4 : 0;
  // Without room nothing is stored, so a later lookup tries again, unlike a failed picture, which
  // gets an entry.
  if (!make_room(cache, needed, frame)) return {};
  PictureEntry entry;
  entry.owner = std::move(owner);
  entry.last_used = frame;
  if (size) {
    ++cache.decodes;
    if (auto pixels = decode_to(cache.limits, data, *size)) {
      auto img = std::make_shared<painter::PixelImage>(
          painter::image_from_unmultiplied({pixels->width, pixels->height}, pixels->rgba));
      std::shared_ptr<painter::TextureRegistry> registry = ctx.texture_registry();
      painter::TextureId id;
      {
        // The registry is locked only for the allocation; the slow decoding and conversion are
        // already done.
        std::unique_lock lock(registry->mutex());
        id = registry->alloc(texture_name, std::move(img), painter::SamplingOptions{});
      }
      entry.texture.emplace(registry, id);
      entry.size = {pixels->width, pixels->height};
      entry.bytes = uint64_t(pixels->width) * pixels->height * 4;
    }
  }
  // A failed picture adds 0 bytes and counts only as an entry. Eviction subtracts the same figure,
  // which keeps the total equal to the sum over the entries.
  cache.total_bytes += entry.bytes;
  PictureLookup out;
  if (entry.texture) out = {entry.texture->id(), entry.size};
  cache.entries.emplace(key, std::move(entry));
  return out;
}

}  // namespace ui::grid
