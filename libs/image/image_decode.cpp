/*
 * Reads picture sizes straight from header bytes and decodes PNG through libpng and JPEG through
 * libjpeg into RGBA. decode_image checks the announced size against the limits before any pixel
 * memory is taken, and each decoder checks again with the size its library reports. The resampler
 * is independent of the decoders and works on any RgbaImage.
 */
#include "image/image_decode.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <csetjmp>
#include <cstdio>

#include <algorithm>
#include <cmath>

namespace image {
namespace {

// The caller must make sure that at + 4 bytes exist.
uint32_t be32_at(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

bool is_png(std::span<const uint8_t> b) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return b.size() >= 8 && std::equal(kSignature, kSignature + 8, b.begin());
}

bool is_jpeg(std::span<const uint8_t> b) {
  return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

std::optional<ImageSize> jpeg_frame_size(std::span<const uint8_t> b) {
  // Scanning starts after the two-byte SOI marker.
  size_t i = 2;
  while (i + 4 <= b.size()) {
    if (b[i] != 0xFF) return std::nullopt;
    const uint8_t marker = b[i + 1];
    // Repeated 0xFF bytes are padding before a marker, so step by one and let the second 0xFF
    // start the next try.
    if (marker == 0xFF) {
      ++i;
      continue;
    }
    // These markers stand alone, with no length field to skip.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    // The length counts its own two bytes but not the marker, hence the minimum of 2 here and the
    // step of 2 + length below.
    const size_t length = size_t(b[i + 2]) << 8 | b[i + 3];
    if (length < 2) return std::nullopt;
    // C4, C8 and CC lie in the range of the frame markers but do not start a frame.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (i + 9 > b.size()) return std::nullopt;
      // After marker and length comes one precision byte, then height before width.
      return ImageSize{uint32_t(b[i + 7]) << 8 | b[i + 8], uint32_t(b[i + 5]) << 8 | b[i + 6]};
    }
    i += 2 + length;
  }
  return std::nullopt;
}

bool within(const ImageSize& size, const DecodeLimits& limits) {
  // Widened to 64 bits before multiplying. With the default limits 8192 x 2048 is exactly 64 MiB
  // and passes, while 8192 x 2049 is refused although both sides are allowed.
  return size.width > 0 && size.height > 0 && size.width <= limits.max_side &&
         size.height <= limits.max_side && uint64_t(size.width) * size.height * 4 <= limits.max_bytes;
}

std::optional<RgbaImage> decode_png(std::span<const uint8_t> bytes, const DecodeLimits& limits) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return std::nullopt;
  if (!within({png.width, png.height}, limits)) {
    // The begin call has allocated read state and no finish call will follow to release it.
    png_image_free(&png);
    return std::nullopt;
  }
  png.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = png.width;
  out.height = png.height;
  out.rgba.resize(size_t(PNG_IMAGE_SIZE(png)));
  // A row stride of 0 means tightly packed rows, the layout RgbaImage uses.
  if (!png_image_finish_read(&png, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  return out;
}

// The manager must stay the first member: jpeg_fail casts libjpeg's pointer to it back to the
// whole struct.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg does not allow error_exit to return, and its default one ends the process.
void jpeg_fail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void jpeg_quiet(j_common_ptr, int) {}

// Kept apart from anything with a destructor: the error path leaves by longjmp.
bool decode_jpeg_into(std::span<const uint8_t> bytes, const DecodeLimits& limits, RgbaImage& out) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpeg_fail;
  error.manager.emit_message = jpeg_quiet;
  // Errors raised by the libjpeg calls below come back here. By then out may have its size and
  // some rows, so the caller must drop it on false.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
      !within({info.image_width, info.image_height}, limits)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // A libjpeg-turbo colour space: four bytes per pixel with alpha set to 255.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  out.width = info.output_width;
  out.height = info.output_height;
  out.rgba.resize(size_t(out.width) * out.height * 4);
  while (info.output_scanline < info.output_height) {
    // jpeg_read_scanlines advances output_scanline, so the row address is worked out anew each
    // time.
    JSAMPROW row = out.rgba.data() + size_t(info.output_scanline) * out.width * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

std::optional<ImageSize> image_dimensions(std::span<const uint8_t> bytes) {
  if (is_png(bytes)) {
    // 8 signature bytes, 4 of chunk length and 4 of chunk type put the width at 16 and the height
    // at 20.
    if (bytes.size() < 24) return std::nullopt;
    return ImageSize{be32_at(bytes, 16), be32_at(bytes, 20)};
  }
  if (is_jpeg(bytes)) return jpeg_frame_size(bytes);
  return std::nullopt;
}

std::optional<RgbaImage> decode_image(std::span<const uint8_t> bytes, const DecodeLimits& limits) {
  auto size = image_dimensions(bytes);
  if (!size || !within(*size, limits)) return std::nullopt;
  if (is_png(bytes)) return decode_png(bytes, limits);
  RgbaImage out;
  // Takes the memory outside the function that longjmp leaves; the resize there then fits the
  // capacity if libjpeg reports the same size.
  out.rgba.reserve(size_t(size->width) * size->height * 4);
  if (!decode_jpeg_into(bytes, limits, out)) return std::nullopt;
  return out;
}

RgbaImage resample_area_average(const RgbaImage& src, uint32_t width, uint32_t height) {
  RgbaImage out;
  out.width = std::max<uint32_t>(width, 1);
  out.height = std::max<uint32_t>(height, 1);
  out.rgba.assign(size_t(out.width) * out.height * 4, 0);
  if (src.width == 0 || src.height == 0) return out;
  // Source pixels per output pixel; below 1 when enlarging.
  const double sx = double(src.width) / out.width, sy = double(src.height) / out.height;
  std::vector<double> row_sum(size_t(out.width) * 4);
  for (uint32_t oy = 0; oy < out.height; ++oy) {
    const double y0 = oy * sy, y1 = (oy + 1) * sy;
    std::fill(row_sum.begin(), row_sum.end(), 0.0);
    for (uint32_t y = uint32_t(y0); y < src.height && y < y1; ++y) {
      // The part of source row y inside y0..y1. Shrinking 3 rows to 2 gives sy = 1.5: output row 0
      // takes row 0 with weight 1 and row 1 with 0.5, and output row 1 takes the other half of row
      // 1 and all of row 2.
      const double wy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
      if (wy <= 0) continue;
      const uint8_t* line = src.rgba.data() + size_t(y) * src.width * 4;
      for (uint32_t ox = 0; ox < out.width; ++ox) {
        const double x0 = ox * sx, x1 = (ox + 1) * sx;
        for (uint32_t x = uint32_t(x0); x < src.width && x < x1; ++x) {
          const double w = wy * (std::min<double>(x + 1, x1) - std::max<double>(x, x0));
          if (w <= 0) continue;
          for (int c = 0; c < 4; ++c) row_sum[size_t(ox) * 4 + c] += w * line[size_t(x) * 4 + c];
        }
      }
    }
    // The weights of one output pixel add up to this area, apart from floating-point rounding,
    // which the clamp below absorbs.
    const double area = sx * sy;
    for (size_t i = 0; i < row_sum.size(); ++i)
      out.rgba[size_t(oy) * out.width * 4 + i] =
          uint8_t(std::clamp(std::lround(row_sum[i] / area), 0L, 255L));
  }
  return out;
}

}  // namespace image
