/*
 * Recognises a picture by its leading bytes and reads its dimensions from the header without
 * decoding any pixels. The PNG test runs first and the JPEG segment walk second, and the size
 * found by either must pass the same bounds check.
 */
#include "xlsx/cell_picture_image.h"

namespace xlsx {

namespace {

// All sixteen bytes must match; the width and height follow directly after them.
constexpr unsigned char kPngHead[16] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A,
                                        0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52};

struct Size {
  uint64_t width = 0;
  uint64_t height = 0;
};

// The cast matters where char is signed: 0xFF must read as 255. Neither this nor the two readers
// below check bounds, so callers test the length first.
uint8_t byte_at(std::string_view b, size_t i) { return uint8_t(b[i]); }
uint32_t be16(std::string_view b, size_t i) { return (uint32_t(byte_at(b, i)) << 8) | byte_at(b, i + 1); }
uint32_t be32(std::string_view b, size_t i) { return (be16(b, i) << 16) | be16(b, i + 2); }

std::optional<Size> png_size(std::string_view b) {
  if (b.size() <= 32) return std::nullopt;
  for (size_t i = 0; i < sizeof kPngHead; ++i) {
    if (byte_at(b, i) != kPngHead[i]) return std::nullopt;
  }
  return Size{be32(b, 16), be32(b, 20)};
}

bool is_start_of_frame(uint8_t marker) {
  // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) are not frames.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the segments up to the first frame header; a scan or the end of the
// image before it means there is no usable size.
std::optional<Size> jpeg_size(std::string_view b) {
  if (b.size() < 3 || byte_at(b, 0) != 0xFF || byte_at(b, 1) != 0xD8) return std::nullopt;
  size_t pos = 2;
  for (;;) {
    if (pos >= b.size() || byte_at(b, pos) != 0xFF) return std::nullopt;
    while (pos < b.size() && byte_at(b, pos) == 0xFF) ++pos;
    if (pos >= b.size()) return std::nullopt;
    const size_t marker_at = pos;
    const uint8_t marker = byte_at(b, pos++);
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
    // These markers stand alone, with no length field to skip.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (b.size() - pos < 2) return std::nullopt;
    const size_t length = be16(b, pos);
    // The length counts its own two bytes, so less than 2 is invalid.
    if (length < 2 || length > b.size() - pos) return std::nullopt;
    if (is_start_of_frame(marker) && length >= 8) {
      // After the marker come two length bytes, one precision byte, then the height before the
      // width. A length of at least 8 keeps these reads inside the segment.
      return Size{be16(b, marker_at + 6), be16(b, marker_at + 4)};
    }
    pos += length;
    if (pos >= b.size()) return std::nullopt;
  }
}

// The pixel limit is needed besides the sides: 8192 x 8192 is 67108864 pixels and fails, while
// 4000 x 4000 just passes.
bool size_in_bounds(const Size& s) {
  return s.width >= 1 && s.width <= kMaxCellPictureSide && s.height >= 1 && s.height <= kMaxCellPictureSide &&
         s.width * s.height <= kMaxCellPicturePixels;
}

}  // namespace

std::optional<CellPictureImageKind> cell_picture_image_kind(std::string_view bytes) {
  if (auto png = png_size(bytes)) {
    if (!size_in_bounds(*png)) return std::nullopt;
    return CellPictureImageKind{"image/png", "png"};
  }
  if (auto jpeg = jpeg_size(bytes)) {
    if (!size_in_bounds(*jpeg)) return std::nullopt;
    return CellPictureImageKind{"image/jpeg", "jpeg"};
  }
  return std::nullopt;
}

}  // namespace xlsx
