// Picture sizes, decoding within limits, and area-average resampling.

#include "image/image_decode.h"

#include <gtest/gtest.h>
#include <png.h>

namespace {

// Encodes a picture of one solid colour.
std::vector<uint8_t> png_of(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  std::vector<uint8_t> pixels(size_t(w) * h * 4);
  for (size_t i = 0; i < pixels.size(); i += 4)
    pixels[i] = r, pixels[i + 1] = g, pixels[i + 2] = b, pixels[i + 3] = a;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer this call just reports the size needed; the second call writes the file.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::vector<uint8_t> out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// A PNG header that announces a size, with nothing after it.
std::vector<uint8_t> png_header(uint32_t w, uint32_t h) {
  // The IHDR chunk's length (13) and type follow the signature, so the two sizes land at offsets
  // 16 and 20 and the result is 24 bytes, the least image_dimensions accepts for a PNG.
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t v : {w, h})
    for (int shift : {24, 16, 8, 0}) b.push_back(uint8_t(v >> shift));
  return b;
}

TEST(ImageDecode, SizesAndPixels) {
  const auto png = png_of(3, 2, 10, 20, 30, 128);
  auto size = image::image_dimensions(png);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 3u);
  EXPECT_EQ(size->height, 2u);
  auto decoded = image::decode_image(png, {});
  ASSERT_TRUE(decoded);
  // 3 x 2 pixels of 4 bytes.
  EXPECT_EQ(decoded->rgba.size(), 24u);
  // Red is still 10 beside an alpha of 128, so colours are not premultiplied.
  EXPECT_EQ(decoded->rgba[0], 10);
  EXPECT_EQ(decoded->rgba[3], 128);
  // A JPEG frame header: SOI, then SOF0 with height 5 and width 7.
  const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0, 5, 0, 7, 3, 1, 0x22, 0};
  size = image::image_dimensions(jpeg);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 7u);
  EXPECT_EQ(size->height, 5u);
}

TEST(ImageDecode, LyingTruncatedAndHugePicturesAreRefused) {
  const auto png = png_of(16, 16, 1, 2, 3);
  std::vector<std::vector<uint8_t>> bad = {
      {},
      {1, 2, 3, 4},
      std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2)),  // truncated
      png_header(9000, 10),                                                   // a side past the limit
      png_header(60000, 1000),                                                // 60 million pixels
      png_header(16, 16),                                                     // a header that lies
      {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0x20, 0, 0x20, 0, 3},                // a JPEG cut short
  };
  // The index is printed to tell which entry was wrongly decoded.
  for (size_t i = 0; i < bad.size(); ++i) EXPECT_FALSE(image::decode_image(bad[i], {})) << i;
  image::DecodeLimits tight;
  // The picture needs 1024 bytes and the limit is 1023, which pins the boundary.
  tight.max_bytes = 16 * 16 * 4 - 1;
  EXPECT_FALSE(image::decode_image(png, tight));
}

TEST(ImageResample, AreaAverage) {
  // Black and white pixels in a checkerboard, all opaque.
  image::RgbaImage src{2, 2, {0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255}};
  auto one = image::resample_area_average(src, 1, 1);
  // Two blacks and two whites average 127.5, which rounds up to 128.
  EXPECT_EQ(one.rgba, (std::vector<uint8_t>{128, 128, 128, 255}));
  auto up = image::resample_area_average(src, 4, 4);
  EXPECT_EQ(up.rgba[0], 0);
  // The last pixel of the top row covers x from 1.5 to 2 in the source, entirely inside the white
  // pixel.
  EXPECT_EQ(up.rgba[(0 * 4 + 3) * 4], 255);
  // The scale is about 11.43 on both axes, so source pixels are split between neighbours; a
  // uniform picture must still come out as 7.
  image::RgbaImage big{2000, 1200, std::vector<uint8_t>(2000u * 1200 * 4, 7)};
  auto small = image::resample_area_average(big, 175, 105);
  EXPECT_EQ(small.width, 175u);
  // Byte 1000 is the red of pixel 250, at row 1, column 75.
  EXPECT_EQ(small.rgba[1000], 7);
}

}  // namespace
