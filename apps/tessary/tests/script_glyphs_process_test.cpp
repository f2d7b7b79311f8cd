// Text of another script pasted with real keys is drawn in the installed face
// that has its glyphs: in the cell and in the formula bar, two different
// words paint different pixels instead of the same row of missing-glyph boxes,
// Latin letters beside kana stand on the kana's baseline, and a received
// workbook's Chinese names are drawn whole in its rows, as every line of a
// wrapped Japanese sentence is in the row it grows. Hebrew reads from the
// right in the cell, the editor and the formula bar.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class ScriptGlyphsProcessTest : public RealInputTest {
 protected:
  void paste_into(const std::string& ref, const std::string& text) {
    const std::string scratch =
        (std::filesystem::temp_directory_path() / ("varnell-glyphs-" + std::to_string(::getpid()) + ".txt"))
            .string();
    ASSERT_TRUE(offer_clipboard_text(display(), text, scratch));
    for (int i = 0; i < 100 && clipboard_text(display()) != text; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(x().click(cell_point(ref)));
    ASSERT_TRUE(x().key("ctrl+v"));
    Json pasted = wait_cell(ref, [&](const Json& c) { return c["value"] == text; });
    ASSERT_EQ(pasted["value"], text) << pasted.dump();
  }
};

// The pixels of a rectangle, and how many of them are dark (text).
struct Patch {
  std::vector<painter::PaintColor> pixels;
  size_t dark = 0;
};

Patch patch(const painter::PixelImage& shot, int x0, int y0, int x1, int y1) {
  Patch p;
  for (int y = std::max(y0, 0); y < std::min(y1, int(shot.height())); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, int(shot.width())); ++x) {
      const painter::PaintColor c = shot.at(size_t(x), size_t(y));
      p.pixels.push_back(c);
      p.dark += c.r < 140 && c.g < 140 && c.b < 140;
    }
  return p;
}

TEST_F(ScriptGlyphsProcessTest, TwoChineseWordsPaintDifferentGlyphs) {
  if (!std::filesystem::exists("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"))
    GTEST_SKIP() << "no CJK face is installed";
  if (!tool_present("xclip")) GTEST_SKIP() << "xclip is not installed";
  ASSERT_TRUE(start());
  paste_into("A1", "\xE6\x9D\xB1\xE4\xBA\xAC");  // Tokyo
  paste_into("A2", "\xE5\xA4\xA7\xE9\x98\xAA");  // Osaka

  const WindowPoint a1 = cell_point("A1"), a2 = cell_point("A2");
  const int half_row = (a2.y - a1.y) / 2;
  const std::array<int, 4> grid = grid_rect();
  // Neither cell carries the selection's frame in the shot.
  ASSERT_TRUE(x().click(cell_point("C5")));
  wait_document([](const Json& d) { return d["activeCell"] == "C5"; });
  std::optional<painter::PixelImage> shot = screenshot("cjk-cells.png");
  ASSERT_TRUE(shot);
  // Column A is 64 pixels wide and its text left-aligned: the patch starts
  // inside the cell, clear of the row headings (whose digits differ anyway).
  const int left = a1.x - 28, right = a1.x + 30;
  const Patch tokyo = patch(*shot, left, a1.y - half_row + 3, right, a1.y + half_row - 2);
  const Patch osaka = patch(*shot, left, a2.y - half_row + 3, right, a2.y + half_row - 2);
  EXPECT_GT(tokyo.dark, 10u) << "nothing drawn in A1";
  EXPECT_GT(osaka.dark, 10u) << "nothing drawn in A2";
  EXPECT_NE(tokyo.pixels, osaka.pixels) << "both words painted the same (missing-glyph) shapes";

  // The formula bar shows the active cell's text: the strip above the grid,
  // right of the name box and its buttons.
  auto formula_bar_patch = [&](const std::string& ref, const std::string& name) {
    (void)cell_point(ref);
    std::optional<painter::PixelImage> bar = screenshot(name);
    EXPECT_TRUE(bar);
    return bar ? patch(*bar, 230, grid[1] - 26, 330, grid[1] - 4) : Patch{};
  };
  const Patch bar_tokyo = formula_bar_patch("A1", "cjk-bar-a1.png");
  const Patch bar_osaka = formula_bar_patch("A2", "cjk-bar-a2.png");
  EXPECT_GT(bar_tokyo.dark, 10u) << "nothing drawn in the formula bar";
  EXPECT_NE(bar_tokyo.pixels, bar_osaka.pixels) << "the formula bar painted both words alike";
}

// The glyphs of a strip of the shot, left to right: each a run of columns
// with ink (dark pixels), with the lowest and highest row of its ink.
struct InkColumns {
  int left, right, top, bottom;
};

// Ink is dark grey to black: the editor's blue caret is none.
std::vector<InkColumns> glyph_columns(const painter::PixelImage& shot, int x0, int y0, int x1, int y1) {
  std::vector<InkColumns> out;
  bool open = false;
  for (int x = std::max(x0, 0); x < std::min(x1, int(shot.width())); ++x) {
    int top = -1, bottom = -1;
    for (int y = std::max(y0, 0); y < std::min(y1, int(shot.height())); ++y) {
      const painter::PaintColor c = shot.at(size_t(x), size_t(y));
      if (c.r < 160 && c.g < 160 && c.b < 160 && std::abs(int(c.b) - int(c.r)) < 60) {
        if (top < 0) top = y;
        bottom = y;
      }
    }
    if (top < 0) {
      open = false;
    } else if (open) {
      out.back().right = x;
      out.back().top = std::min(out.back().top, top);
      out.back().bottom = std::max(out.back().bottom, bottom);
    } else {
      out.push_back({x, x, top, bottom});
      open = true;
    }
  }
  return out;
}

// "ノートPC" in a Calibri cell: the bottoms of ト and of P and C lie within a pixel of
// each other (ト reaches a little below the baseline in its design, P and C
// stand on it), instead of the Latin letters riding several pixels higher.
TEST_F(ScriptGlyphsProcessTest, LatinBesideKanaSharesTheirBaseline) {
  if (!std::filesystem::exists("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"))
    GTEST_SKIP() << "no CJK face is installed";
  if (!tool_present("xclip")) GTEST_SKIP() << "xclip is not installed";
  ASSERT_TRUE(start());
  paste_into("A2", "\xE3\x83\x8E\xE3\x83\xBC\xE3\x83\x88PC");
  // In Calibri 11, as the received workbooks have it: its face (Carlito) has
  // a much smaller ascent than the CJK face.
  ASSERT_EQ(app().call("command", {{"command", "home.fontName"}, {"params", {{"name", "Calibri"}}}})["ok"],
            true);
  ASSERT_EQ(app().call("command", {{"command", "home.fontSize"}, {"params", {{"size", 11}}}})["ok"], true);
  const WindowPoint a1 = cell_point("A1"), a2 = cell_point("A2");
  const int row = a2.y - a1.y;
  ASSERT_TRUE(x().click(cell_point("C5")));
  wait_document([](const Json& d) { return d["activeCell"] == "C5"; });
  std::optional<painter::PixelImage> shot = screenshot("kana-latin-baseline.png");
  ASSERT_TRUE(shot);
  // From inside column A's left edge to well into B: the text may spill.
  const std::vector<InkColumns> glyphs =
      glyph_columns(*shot, a2.x - 30, a2.y - row / 2 + 2, a2.x + 70, a2.y + row / 2 - 1);
  std::string found;
  for (const InkColumns& g : glyphs)
    found += "[" + std::to_string(g.left) + ".." + std::to_string(g.right) + " rows " +
             std::to_string(g.top) + ".." + std::to_string(g.bottom) + "]";
  ASSERT_EQ(glyphs.size(), 5u) << "glyphs found: " << found;
  const int kana_bottom = glyphs[2].bottom;
  const int latin_bottom = std::max(glyphs[3].bottom, glyphs[4].bottom);
  EXPECT_LE(std::abs(kana_bottom - latin_bottom), 1) << found;
  // And neither is cut: every glyph's ink stays inside its row.
  for (const InkColumns& g : glyphs) EXPECT_LT(g.bottom, a2.y + row / 2 - 2) << found;
}

// A received .xls in Arial 10 with rows of 12.75 points: its Chinese names
// are drawn whole in those rows (北京市, not 北京巾 with the tops cut off).
// The same text in a row far taller than it needs is the measure of whole.
TEST_F(ScriptGlyphsProcessTest, ChineseNamesOfAReceivedXlsFitItsRows) {
  const std::filesystem::path file = corpus_root() / "poi/xls/chinese-provinces.xls";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "corpus absent";
  if (!std::filesystem::exists("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"))
    GTEST_SKIP() << "no CJK face is installed";
  ASSERT_TRUE(start({file.string()}));
  // Opening an .xls shows what was read in a message first.
  wait_ui([](const Json& a) { return a["result"]["message"].is_object(); });
  ASSERT_TRUE(x().key("Escape"));
  wait_ui([](const Json& a) { return a["result"]["message"].is_null(); });
  const std::string beijing = "\xE5\x8C\x97\xE4\xBA\xAC\xE5\xB8\x82";
  ASSERT_EQ(cell("B3")["value"], beijing);
  auto run = [&](const char* id, const Json& params) {
    return app().call("command", {{"command", id}, {"params", params}})["ok"] == true;
  };
  ASSERT_TRUE(run("cell.set", {{"cell", "B10"}, {"input", beijing}}));
  ASSERT_TRUE(run("home.rowHeight", {{"rows", "10:10"}, {"height", 60}}));
  const WindowPoint b2 = cell_point("B2"), b3 = cell_point("B3"), b10 = cell_point("B10");
  const int row = b3.y - b2.y, tall_half = int(60 / 0.75 / 2);
  ASSERT_TRUE(x().click(cell_point("D20")));
  wait_document([](const Json& d) { return d["activeCell"] == "D20"; });
  std::optional<painter::PixelImage> shot = screenshot("xls-chinese-rows.png");
  ASSERT_TRUE(shot);
  const std::vector<InkColumns> in_row =
      glyph_columns(*shot, b3.x - 28, b3.y - row / 2, b3.x + 28, b3.y + row / 2 + 1);
  const std::vector<InkColumns> in_tall =
      glyph_columns(*shot, b10.x - 28, b10.y - tall_half, b10.x + 28, b10.y + tall_half);
  auto describe = [](const std::vector<InkColumns>& glyphs) {
    std::string out;
    for (const InkColumns& g : glyphs)
      out += "[" + std::to_string(g.left) + ".." + std::to_string(g.right) + " rows " +
             std::to_string(g.top) + ".." + std::to_string(g.bottom) + "]";
    return out;
  };
  // The text's ink from its highest to its lowest pixel: the same height
  // in both rows when nothing is cut (北 counts as two runs of columns).
  auto ink_height = [](const std::vector<InkColumns>& glyphs) {
    int top = INT32_MAX, bottom = -1;
    for (const InkColumns& g : glyphs) top = std::min(top, g.top), bottom = std::max(bottom, g.bottom);
    return bottom - top;
  };
  ASSERT_GE(in_row.size(), 3u) << describe(in_row);
  ASSERT_EQ(in_row.size(), in_tall.size()) << describe(in_row) << " against " << describe(in_tall);
  EXPECT_GT(ink_height(in_tall), 6) << describe(in_tall);
  EXPECT_LE(std::abs(ink_height(in_row) - ink_height(in_tall)), 1)
      << "the text is cut: " << describe(in_row) << " against " << describe(in_tall);
}

// A wrapped Japanese sentence whose break rule keeps 。 and 、 with the
// kanji before them takes a line more than its characters fill: the row
// grows to hold that line, and every line is painted whole in it.
TEST_F(ScriptGlyphsProcessTest, AWrappedJapaneseCellHoldsEveryLineItBreaksInto) {
  if (!std::filesystem::exists("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"))
    GTEST_SKIP() << "no CJK face is installed";
  if (!tool_present("xclip")) GTEST_SKIP() << "xclip is not installed";
  ASSERT_TRUE(start());
  // 東京都。大阪府、京都府。: three kanji fill a line of column A.
  const std::string sentence =
      "\xe6\x9d\xb1\xe4\xba\xac\xe9\x83\xbd\xe3\x80\x82\xe5\xa4\xa7\xe9\x98\xaa"
      "\xe5\xba\x9c\xe3\x80\x81\xe4\xba\xac\xe9\x83\xbd\xe5\xba\x9c\xe3\x80\x82";
  paste_into("A2", sentence);
  ASSERT_EQ(app().call("command",
                       {{"command", "home.wrapText"}, {"params", {{"range", "A2"}, {"on", true}}}})["ok"],
            true);
  // Rows 1, 3 and 4 keep the default height; row 2 lies between them. Row
  // 1 is found first: the grown row moves the cells below it once drawn.
  const WindowPoint a1 = cell_point("A1"), a3 = cell_point("A3"), a4 = cell_point("A4");
  const int half_row = (a4.y - a3.y) / 2, top = a1.y + half_row, bottom = a3.y - half_row;
  ASSERT_TRUE(x().click(cell_point("C8")));
  ASSERT_EQ(wait_document([](const Json& d) { return d["activeCell"] == "C8"; })["activeCell"], "C8");
  std::optional<painter::PixelImage> shot = screenshot("wrapped-japanese-rows.png");
  ASSERT_TRUE(shot);
  // Bands of rows with ink, top to bottom.
  std::vector<std::pair<int, int>> bands;
  for (int y = top; y < bottom; ++y) {
    const bool ink = !glyph_columns(*shot, a1.x - 30, y, a1.x + 30, y + 1).empty();
    if (ink && (bands.empty() || bands.back().second != y - 1))
      bands.push_back({y, y});
    else if (ink)
      bands.back().second = y;
  }
  std::string found;
  for (auto [t, b] : bands) found += "[" + std::to_string(t) + ".." + std::to_string(b) + "]";
  found += " in rows " + std::to_string(top) + ".." + std::to_string(bottom);
  ASSERT_EQ(bands.size(), 5u) << found;
  const int line_ink = bands[0].second - bands[0].first;
  EXPECT_GE(bands[4].second - bands[4].first, line_ink - 1) << "the last line is cut: " << found;
}

// A glyph's ink over its bounding box, stretched onto a grid of 8 by 8 cells
// and counted as shares of the whole: glyphs drawn at different sizes compare.
using InkGrid = std::array<double, 64>;

InkGrid ink_grid(const painter::PixelImage& shot, const InkColumns& g) {
  InkGrid out{};
  double total = 0;
  const int w = g.right - g.left + 1, h = g.bottom - g.top + 1;
  for (int y = g.top; y <= g.bottom; ++y)
    for (int x = g.left; x <= g.right; ++x) {
      const painter::PaintColor c = shot.at(size_t(x), size_t(y));
      const double ink = 765 - (int(c.r) + c.g + c.b);
      out[size_t((y - g.top) * 8 / h * 8 + (x - g.left) * 8 / w)] += ink;
      total += ink;
    }
  for (double& v : out) v = total > 0 ? v / total : 0;
  return out;
}

double grid_distance(const InkGrid& a, const InkGrid& b) {
  double d = 0;
  for (size_t i = 0; i < a.size(); ++i) d += std::fabs(a[i] - b[i]);
  return d;
}

// A Hebrew word after a Latin letter, typed with real keys: the word (א
// followed by ב) reads from the right, so ב is drawn next to the x. The
// cell, the formula bar and the in-cell editor draw it so; the letters alone
// in other cells are the measure of each. The cells' face draws both
// scripts, so the letters are shaped as one run.
TEST_F(ScriptGlyphsProcessTest, HebrewReadsFromTheRight) {
  if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
    GTEST_SKIP() << "DejaVu Sans is not installed";
  ASSERT_TRUE(start());
  ASSERT_EQ(app().call("command", {{"command", "home.fontName"},
                                   {"params", {{"range", "A1:A9"}, {"name", "DejaVu Sans"}}}})["ok"],
            true);
  const std::string alef = "\u05D0", bet = "\u05D1";
  auto type_into = [&](const std::string& ref, const std::string& text) {
    ASSERT_TRUE(x().click(cell_point(ref)));
    wait_document([&](const Json& d) { return d["activeCell"] == ref; });
    ASSERT_TRUE(x().type(text));
    ASSERT_TRUE(x().key("Return"));
    ASSERT_EQ(wait_cell(ref, [&](const Json& c) { return c["value"] == text; })["value"], text);
  };
  type_into("A2", "x " + alef + bet);
  type_into("A4", alef);
  type_into("A6", bet);
  const WindowPoint a1 = cell_point("A1"), a2 = cell_point("A2"), a4 = cell_point("A4"),
                    a6 = cell_point("A6");
  const int half_row = (a2.y - a1.y) / 2;
  const std::array<int, 4> grid = grid_rect();
  ASSERT_TRUE(x().click(cell_point("A2")));
  wait_document([](const Json& d) { return d["activeCell"] == "A2"; });
  // The pointer's own shape stays clear of the texts.
  ASSERT_TRUE(x().move({a2.x + 250, a2.y + 150}));
  std::optional<painter::PixelImage> shot = settled_screenshot("hebrew-cells.png");
  ASSERT_TRUE(shot);
  // Short of the active cell's border at the right, unless `whole`: a letter
  // alone reads right to left and stands at its cell's right.
  auto glyphs_at = [&](const painter::PixelImage& image, WindowPoint at, bool whole = false) {
    return glyph_columns(image, at.x - 28, at.y - half_row + 3, at.x + (whole ? 31 : 20),
                         at.y + half_row - 2);
  };
  const std::vector<InkColumns> word = glyphs_at(*shot, a2), one_alef = glyphs_at(*shot, a4, true),
                                one_bet = glyphs_at(*shot, a6, true);
  ASSERT_EQ(one_alef.size(), 1u);
  ASSERT_EQ(one_bet.size(), 1u);
  const InkGrid alef_ink = ink_grid(*shot, one_alef[0]), bet_ink = ink_grid(*shot, one_bet[0]);
  auto reads_from_the_right = [&](const painter::PixelImage& image, std::vector<InkColumns> g,
                                  const char* where) {
    std::string found;
    for (const InkColumns& c : g)
      found += "[" + std::to_string(c.left) + ".." + std::to_string(c.right) + "]";
    ASSERT_EQ(g.size(), 3u) << where << " " << found;
    const InkGrid left = ink_grid(image, g[1]), right = ink_grid(image, g[2]);
    EXPECT_LT(grid_distance(left, bet_ink), grid_distance(left, alef_ink))
        << where << ": ב is not at the left";
    EXPECT_LT(grid_distance(right, alef_ink), grid_distance(right, bet_ink))
        << where << ": א is not at the right";
  };
  reads_from_the_right(*shot, word, "the cell");
  // The formula bar shows the active cell's text after the name box and its buttons.
  reads_from_the_right(*shot, glyph_columns(*shot, 224, grid[1] - 26, 330, grid[1] - 4), "the formula bar");
  // F2 opens the in-cell editor on the same text.
  ASSERT_TRUE(x().key("F2"));
  wait_ui([](const Json& a) { return a["result"]["editor"].is_object(); });
  std::optional<painter::PixelImage> editing = settled_screenshot("hebrew-editor.png");
  ASSERT_TRUE(editing);
  reads_from_the_right(*editing, glyphs_at(*editing, a2), "the editor");
  // The arrows move through the text in the order it was typed: three steps
  // from its start lie between א and ב, whichever way they are drawn.
  ASSERT_TRUE(x().key("Home Right Right Right"));
  ASSERT_TRUE(x().type("z"));
  ASSERT_TRUE(x().key("Return"));
  const std::string typed = "x " + alef + "z" + bet;
  EXPECT_EQ(wait_cell("A2", [&](const Json& c) { return c["value"] == typed; })["value"], typed);
}

// Letters of scripts the fixed fallback faces lack (Devanagari, Ethiopic)
// are drawn in an installed face that has them: two different letters
// paint different shapes, where missing glyphs would paint two like boxes.
TEST_F(ScriptGlyphsProcessTest, LettersOfEveryScriptFindTheirFace) {
  if (!std::filesystem::exists("/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"))
    GTEST_SKIP() << "no Devanagari face is installed";
  ASSERT_TRUE(start());
  const std::pair<const char*, const char*> letters[] = {{"\u0915", "\u0916"}, {"\u1200", "\u1208"}};
  for (size_t i = 0; i < std::size(letters); ++i) {
    for (int k = 0; k < 2; ++k) {
      const std::string ref = "A" + std::to_string(2 + 4 * i + 2 * k);
      const std::string text = k == 0 ? letters[i].first : letters[i].second;
      ASSERT_TRUE(x().click(cell_point(ref)));
      wait_document([&](const Json& d) { return d["activeCell"] == ref; });
      ASSERT_TRUE(x().type(text));
      ASSERT_TRUE(x().key("Return"));
      ASSERT_EQ(wait_cell(ref, [&](const Json& c) { return c["value"] == text; })["value"], text);
    }
  }
  const WindowPoint a1 = cell_point("A1"), a2 = cell_point("A2");
  const int half_row = (a2.y - a1.y) / 2, pitch = a2.y - a1.y;
  ASSERT_TRUE(x().click(cell_point("D20")));
  wait_document([](const Json& d) { return d["activeCell"] == "D20"; });
  ASSERT_TRUE(x().move({a2.x + 250, a2.y + 300}));
  std::optional<painter::PixelImage> shot = settled_screenshot("script-letters.png");
  ASSERT_TRUE(shot);
  auto letter_at = [&](int row) {
    const int y = a2.y + (row - 2) * pitch;
    std::vector<InkColumns> g =
        glyph_columns(*shot, a2.x - 28, y - half_row + 2, a2.x + 20, y + half_row - 1);
    EXPECT_FALSE(g.empty()) << "nothing drawn in row " << row;
    if (g.empty()) return InkGrid{};
    // A letter of several strokes is one glyph: its ink from the first column to the last.
    g.front().right = g.back().right;
    for (const InkColumns& c : g)
      g.front().top = std::min(g.front().top, c.top), g.front().bottom = std::max(g.front().bottom, c.bottom);
    return ink_grid(*shot, g.front());
  };
  for (size_t i = 0; i < std::size(letters); ++i) {
    const InkGrid one = letter_at(int(2 + 4 * i)), two = letter_at(int(4 + 4 * i));
    EXPECT_GT(grid_distance(one, two), 0.3)
        << letters[i].first << " and " << letters[i].second << " paint the same (missing-glyph) shape";
  }
}

}  // namespace
}  // namespace tessary::testing
