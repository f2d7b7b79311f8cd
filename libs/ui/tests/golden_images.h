/*
 * Reads or writes a reference PNG and compares it with a rendered image pixel by pixel, allowing
 * each channel a small difference.
 */
#pragma once

// Comparing an offscreen render with its reference PNG in libs/ui/tests/data.
// A missing reference is written and the test fails once; setting
// VARNELL_UPDATE_GOLDENS rewrites every reference the run draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "painter/pixel_image.h"
#include "painter_gl/png_image.h"

namespace ui::testing {

// The ASSERT and FAIL macros return from this function only, so it must return void, and the
// calling test goes on after a mismatch.
inline void compare_with_golden(const painter::PixelImage& img, const std::string& name, int tolerance = 12) {
  auto path = std::filesystem::path(VARNELL_SOURCE_DIR) / "libs/ui/tests/data" / (name + ".png");
  // A variable that is set but empty counts as not set.
  const char* update = std::getenv("VARNELL_UPDATE_GOLDENS");
  if ((update && *update) || !std::filesystem::exists(path)) {
    auto png = painter_gl::encode_png(img);
    ASSERT_TRUE(png.ok());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    // In update mode the function returns without comparing, so a pass then says nothing about the
    // picture.
    if (!(update && *update)) FAIL() << "reference image written: " << path;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto golden = painter_gl::decode_png(bytes);
  ASSERT_TRUE(golden.ok()) << golden.error();
  // The loop below uses one index for both images, so differing sizes have to stop here.
  ASSERT_EQ(golden->size, img.size) << name;
  size_t off = 0;
  int worst = 0;
  for (size_t i = 0; i < img.pixels.size(); ++i) {
    auto a = img.pixels[i], b = golden->pixels[i];
    // A pixel is as far off as its worst channel: differences of 3, 0, 13 and 0 give 13, which
    // counts at the default tolerance of 12, while exactly 12 would pass.
    int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
    worst = std::max(worst, d);
    if (d > tolerance) ++off;
  }
  // A single pixel beyond the tolerance is enough to fail; the count and the worst value help tell
  // a slight shade change from a moved shape.
  EXPECT_EQ(off, 0u) << name << ": " << off << " pixels differ by more than " << tolerance << " (worst "
                     << worst << ")";
}

}  // namespace ui::testing
