/*
 * Feeds small hand-built byte strings to the image check, which names the format of a PNG or JPEG
 * from its header alone and gives no value for anything else. The first test covers formats, size
 * limits and malformed segments; the second cuts valid images at each length to pin the exact byte
 * at which the size becomes known.
 */
#include "xlsx/cell_picture_image.h"

#include <gtest/gtest.h>

#include "cell_picture_fixture.h"

namespace cell_picture_image_test {

using xlsx_test::jpeg_bytes;
using xlsx_test::png_bytes;

const xlsx::CellPictureImageKind kPng{"image/png", "png"};
const xlsx::CellPictureImageKind kJpeg{"image/jpeg", "jpeg"};

// Puts the given segments between the start and end markers, so a case spells out only the part
// under test.
std::string jpeg_segments(std::string_view middle) {
  return std::string("\xFF\xD8", 2) + std::string(middle) + std::string("\xFF\xD9", 2);
}

// The area limit lies between the two tall PNG cases: 8192 x 1953 is 15,998,976 pixels and passes,
// 8192 x 1954 is 16,007,168 and does not.
TEST(CellPictureImageKind, FormatsAndBounds) {
  // The length is passed explicitly because the literal contains zero bytes. After the marker come
  // the segment length 0x000B, 8 bits per sample, height 0x0014 (20) and width 0x000A (10); height
  // precedes width.
  const std::string sof_10x20("\xFF\xC0\x00\x0B\x08\x00\x14\x00\x0A\x01\x01\x11\x00", 13);
  struct {
    const char* what;
    std::string bytes;
    std::optional<xlsx::CellPictureImageKind> want;
  } cases[] = {
      {"small png", png_bytes(16, 16), kPng},
      {"png at the pixel limit", png_bytes(8192, 1953), kPng},
      {"png one row past the pixel limit", png_bytes(8192, 1954), std::nullopt},
      {"png too wide", png_bytes(8193, 1), std::nullopt},
      {"png with no width", png_bytes(0, 5), std::nullopt},
      {"png of exactly 32 bytes", png_bytes(4, 4, 8), std::nullopt},
      {"png with a wrong header chunk",
       [] {
         // Index 12 is the "I" of IHDR: 8 signature bytes and 4 length bytes come before it.
         std::string s = png_bytes(4, 4);
         s[12] = 'X';
         return s;
       }(),
       std::nullopt},
      {"jpeg", jpeg_bytes(640, 480), kJpeg},
      {"jpeg at the side limit", jpeg_bytes(8192, 1), kJpeg},
      {"jpeg too tall", jpeg_bytes(1, 8193), std::nullopt},
      {"jpeg with fill bytes and a restart marker first",
       jpeg_segments(std::string("\xFF\xFF\xD0", 3) + sof_10x20), kJpeg},
      {"progressive jpeg after Huffman tables",
       jpeg_segments(
           std::string("\xFF\xC4\x00\x04\x00\x00\xFF\xC2\x00\x0B\x08\x00\x02\x00\x03\x01\x01\x11\x00", 19)),
       kJpeg},
      {"jpeg whose frame comes after the scan", jpeg_segments(std::string("\xFF\xDA\x00\x02", 4) + sof_10x20),
       std::nullopt},
      {"jpeg that ends before a frame", jpeg_segments(""), std::nullopt},
      {"jpeg with a segment running past the data", std::string("\xFF\xD8\xFF\xE0\x00\x40\x00", 7),
       std::nullopt},
      {"jpeg with a segment length below 2", std::string("\xFF\xD8\xFF\xE0\x00\x01\xFF\xC0", 8),
       std::nullopt},
      {"jpeg with a short frame header", jpeg_segments(std::string("\xFF\xC0\x00\x04\x08\x00", 6)),
       std::nullopt},
      {"jpeg with garbage where a marker belongs", std::string("\xFF\xD8\x00\xC0", 4), std::nullopt},
      {"two bytes only", std::string("\xFF\xD8", 2), std::nullopt},
      {"gif", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13), std::nullopt},
      {"empty", std::string(), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(xlsx::cell_picture_image_kind(c.bytes), c.want) << c.what;
}

TEST(CellPictureImageKind, TruncatedHeadersAreRefused) {
  // Cut anywhere before the frame header's last byte, a JPEG has no size;
  // keep that byte, and the size is known. No cut reads past the data.
  const std::string jpeg = jpeg_bytes(64, 32);
  // The frame header ends after its 2 marker bytes and the 11 bytes its length field counts. Here
  // the marker is at offset 20, so frame_end is 33.
  const size_t frame_end = jpeg.find(std::string("\xFF\xC0", 2)) + 2 + 11;
  for (size_t n = 0; n <= jpeg.size(); ++n) {
    auto kind = xlsx::cell_picture_image_kind(std::string_view(jpeg).substr(0, n));
    EXPECT_EQ(kind.has_value(), n >= frame_end) << n;
  }
  // With the default padding this PNG has 33 bytes, so only the uncut string is accepted.
  const std::string png = png_bytes(64, 32);
  for (size_t n = 0; n <= png.size(); ++n) {
    EXPECT_EQ(xlsx::cell_picture_image_kind(std::string_view(png).substr(0, n)).has_value(), n > 32) << n;
  }
}

}  // namespace cell_picture_image_test
