// Hundreds of distinct ideographs at 200 points and 400 % zoom are far more
// than the glyph atlas holds whole: the glyphs the window shows are still
// each character's own, as when the cells held only the characters in view.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/unicode_text.h"
#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

constexpr const char* kCjkFace = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kCells = 6;
constexpr int kCharsPerCell = 50;

// Cell k's text: `count` distinct ideographs, its own run of them.
std::string cell_text(int k, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) core::append_utf8(s, char32_t(0x4E00 + k * kCharsPerCell + i));
  return s;
}

// Mean darkness of each `side` x `side` block of a rectangle of the shot.
std::vector<double> block_darkness(const painter::PixelImage& shot, const std::array<int, 4>& r, int side) {
  std::vector<double> out;
  for (int by = r[1]; by + side <= r[1] + r[3]; by += side)
    for (int bx = r[0]; bx + side <= r[0] + r[2]; bx += side) {
      double sum = 0;
      for (int y = by; y < by + side; ++y)
        for (int x = bx; x < bx + side; ++x) {
          const painter::PaintColor c = shot.at(size_t(x), size_t(y));
          sum += 255.0 - (double(c.r) + c.g + c.b) / 3;
        }
      out.push_back(sum / (side * side));
    }
  return out;
}

class LargeGlyphsProcessTest : public RealInputTest {};

TEST_F(LargeGlyphsProcessTest, ManyLargeDistinctIdeographsPaintTheirOwnShapes) {
  if (!std::filesystem::exists(kCjkFace)) GTEST_SKIP() << "no Noto CJK face is installed";
  ASSERT_TRUE(start());
  const std::string last = std::string(1, char('A' + kCells));
  auto fill = [&](int count) {
    for (int k = 0; k < kCells; ++k)
      run_command(app(), "cell.set",
                  {{"cell", std::string(1, char('A' + k)) + "1"}, {"input", cell_text(k, count)}});
    // Keeps the last cell's text from running on to the right.
    run_command(app(), "cell.set", {{"cell", last + "1"}, {"input", "x"}});
    run_command(app(), "selection.set", {{"range", "A1:" + last + "1"}, {"active", "A1"}});
  };
  // The characters in view first, one per cell: a fresh atlas holds them whole.
  fill(1);
  run_command(app(), "home.fontName", {{"name", "Noto Sans CJK JP"}});
  run_command(app(), "home.fontSize", {{"size", 200}});
  run_command(app(), "view.zoom", {{"percent", 400}});
  const std::array<int, 4> grid = grid_rect();
  run_command(app(), "selection.set", {{"range", "A1:" + last + "1"}, {"active", "A1"}});
  std::optional<painter::PixelImage> fresh = screenshot("large-glyphs-fresh.png");
  ASSERT_TRUE(fresh);

  // Each cell's text goes on with characters clipped from view: 300
  // distinct glyphs of about a thousand pixels are laid out each frame.
  fill(kCharsPerCell);
  wait_cell("A1", [](const Json& c) { return c["value"] == cell_text(0, kCharsPerCell); });
  std::optional<painter::PixelImage> full = screenshot("large-glyphs-full.png");
  ASSERT_TRUE(full);

  const int side = 16;
  const std::vector<double> want = block_darkness(*fresh, grid, side);
  const std::vector<double> got = block_darkness(*full, grid, side);
  ASSERT_EQ(want.size(), got.size());
  double worst = 0;
  size_t inked = 0, off = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    inked += want[i] > 64;
    worst = std::max(worst, std::abs(want[i] - got[i]));
    off += std::abs(want[i] - got[i]) > 48;
  }
  ASSERT_GT(inked, 100u) << "the glyphs in view did not paint";
  // A large glyph may be stored smaller and stretched, which softens its
  // edges; a wrong or torn glyph differs in whole blocks.
  EXPECT_EQ(off, 0u) << "blocks of " << side << " pixels that differ from the fresh paint: " << off << " of "
                     << want.size() << ", worst " << worst;
}

}  // namespace
}  // namespace tessary::testing
