#include "painter_gl/png_image.h"

#include <png.h>

#include <cstring>

namespace painter_gl {

core::Result<std::vector<uint8_t>> encode_png(const painter::PixelImage& image, PngSpeed speed) {
  if (image.width() == 0 || image.height() == 0) return core::fail("an empty image cannot be written as PNG");
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image.width());
  png.height = png_uint_32(image.height());
  png.format = PNG_FORMAT_RGBA;
  if (speed == PngSpeed::Fast) png.flags |= PNG_IMAGE_FLAG_FAST;
  // Files hold straight alpha; opaque pixels, all of a window's, copy as they are.
  std::vector<uint8_t> rgba(image.pixels.size() * 4);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    painter::PaintColor c = image.pixels[i];
    uint8_t* out = &rgba[4 * i];
    if (c.a == 255) {
      out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = 255;
      continue;
    }
    auto un = [a = c.a](uint8_t x) {
      return a == 0 ? uint8_t(0) : uint8_t(std::min(255, (x * 255 + a / 2) / a));
    };
    out[0] = un(c.r), out[1] = un(c.g), out[2] = un(c.b), out[3] = c.a;
  }
  // One pass into a buffer of the largest size the image can take; asking
  // for the size first would encode the image twice.
  std::vector<uint8_t> out(PNG_IMAGE_PNG_SIZE_MAX(png));
  png_alloc_size_t size = out.size();
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, rgba.data(), 0, nullptr))
    return core::fail(std::string("PNG encoding failed: ") + png.message);
  out.resize(size);
  return out;
}

core::Result<painter::PixelImage> decode_png(std::span<const uint8_t> bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
    return core::fail(std::string("not a readable PNG: ") + png.message);
  png.format = PNG_FORMAT_RGBA;
  // Refuse absurd sizes before allocating.
  if (uint64_t(png.width) * png.height > (uint64_t(1) << 28)) {
    png_image_free(&png);
    return core::fail("PNG image too large");
  }
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr))
    return core::fail(std::string("PNG decoding failed: ") + png.message);
  return painter::image_from_unmultiplied({png.width, png.height}, rgba);
}

}  // namespace painter_gl
