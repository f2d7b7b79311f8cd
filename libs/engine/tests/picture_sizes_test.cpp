// The size a picture announces, as the picture commands and readers take it:
// JPEGs with APP segments before the frame (Exif, JFIF) and progressive
// JPEGs, from real files and made here.

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "image/image_decode.h"
#include "model/drawing.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A JPEG of w × h grey pixels; progressive or baseline, with an APP1 and an
// APP13 segment of `app_bytes` each before the frame header.
std::vector<uint8_t> made_jpeg(uint32_t w, uint32_t h, bool progressive, size_t app_bytes) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = w;
  info.image_height = h;
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  const std::vector<JOCTET> app(app_bytes, 0xAB);
  if (app_bytes) {
    jpeg_write_marker(&info, JPEG_APP0 + 1, app.data(), unsigned(app.size()));
    jpeg_write_marker(&info, JPEG_APP0 + 13, app.data(), unsigned(app.size()));
  }
  std::vector<JSAMPLE> row(w, 128);
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

TEST(PictureSizes, MadeJpegsOfEveryLayout) {
  struct Case {
    uint32_t w, h;
    bool progressive;
    size_t app_bytes;
  };
  const Case cases[] = {
      {37, 21, false, 0}, {37, 21, true, 0}, {640, 1, true, 60000}, {1, 480, false, 65533}, {4000, 3000, true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.progressive ? " progressive" : ""));
    const std::vector<uint8_t> jpeg = made_jpeg(c.w, c.h, c.progressive, c.app_bytes);
    const auto size = image::image_dimensions(jpeg);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, c.w);
    EXPECT_EQ(size->height, c.h);
    if (size_t(c.w) * c.h <= 1'000'000) {
      const auto decoded = image::decode_image(jpeg, {});
      ASSERT_TRUE(decoded);
      EXPECT_EQ(decoded->rgba.size(), size_t(c.w) * c.h * 4);
    }
  }
}

// The pictures of a corpus workbook, with the sizes another program reads
// from them.
TEST(PictureSizes, CorpusPicturesGiveTheSizesOtherProgramsRead) {
  struct Case {
    uint32_t w, h;
  };
  // Two PNGs and two JPEGs with JFIF and Exif segments.
  const Case cases[] = {{23, 23}, {32, 32}, {72, 72}, {99, 69}};
  Engine engine = testing_support::engine_with_blank();
  const fs::path file = fs::path(VARNELL_CORPUS_DIR) / "xlsxwriter/image_anchor07.xlsx";
  if (!fs::exists(file)) GTEST_SKIP() << "corpus absent";
  ASSERT_TRUE(engine_execute(engine, "file.open", {{"path", file.string()}}));
  const model::Sheet& sheet = *engine.documents.back().workbook->sheets.at(0);
  std::vector<std::pair<uint32_t, uint32_t>> sizes;
  for (const model::Image& picture : sheet.images) {
    const auto size = image::image_dimensions(picture.data);
    ASSERT_TRUE(size) << picture.mime;
    sizes.push_back({size->width, size->height});
  }
  for (const Case& c : cases) {
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), std::pair{c.w, c.h}), sizes.end()) << c.w << "x" << c.h;
  }
  EXPECT_EQ(sizes.size(), std::size(cases));
}

}  // namespace
}  // namespace engine
