// Cell text drawn as its alignment asks, in the real window: a justified
// cell wraps, and each of its lines but a paragraph's last reaches from the
// cell's left edge to its right edge.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class CellAlignmentProcessTest : public RealInputTest {};

// Rows of the shot with dark ink between x0 and x1, gathered into lines: the
// first and last column of ink of each. A short band right under a line is
// that line's descenders.
struct InkLine {
  int top = 0, bottom = 0, left = 1 << 30, right = -1;
};

std::vector<InkLine> ink_lines(const painter::PixelImage& shot, int x0, int y0, int x1, int y1) {
  std::vector<InkLine> lines;
  bool open = false;
  for (int y = y0; y < y1; ++y) {
    int left = 1 << 30, right = -1;
    for (int x = x0; x < x1; ++x) {
      const painter::PaintColor c = shot.at(size_t(x), size_t(y));
      if (c.r < 140 && c.g < 140 && c.b < 140) left = std::min(left, x), right = std::max(right, x);
    }
    if (right < 0) {
      open = false;
      continue;
    }
    if (!open) lines.push_back({y, y});
    open = true;
    InkLine& l = lines.back();
    l.bottom = y, l.left = std::min(l.left, left), l.right = std::max(l.right, right);
  }
  std::vector<InkLine> merged;
  for (const InkLine& l : lines) {
    if (!merged.empty() && l.bottom - l.top < 5) {
      InkLine& above = merged.back();
      above.bottom = l.bottom, above.left = std::min(above.left, l.left),
      above.right = std::max(above.right, l.right);
    } else {
      merged.push_back(l);
    }
  }
  return merged;
}

TEST_F(CellAlignmentProcessTest, JustifiedLinesReachAcrossTheCell) {
  ASSERT_TRUE(start());
  run_command(app(), "home.columnWidth", {{"cols", "B:B"}, {"chars", 40}});
  run_command(app(), "home.rowHeight", {{"rows", "2:2"}, {"height", 90}});
  run_command(app(), "cell.set",
              {{"cell", "B2"},
               {"input",
                "Quarterly sales by region and product line, with the totals of every year and the "
                "averages of each quarter beside them"}});
  run_command(app(), "home.justify", {{"range", "B2"}});
  wait_frame();
  const WindowPoint b2 = cell_point("B2"), c2 = cell_point("C2"), d2 = cell_point("D2"),
                    b1 = cell_point("B1"), b3 = cell_point("B3");
  const int right_edge = c2.x - (d2.x - c2.x) / 2;
  const int left_edge = b2.x - (right_edge - b2.x);
  ASSERT_TRUE(x().click(cell_point("F12")));
  wait_document([](const Json& d) { return d["activeCell"] == "F12"; });
  ASSERT_TRUE(x().move({right_edge + 200, b3.y + 200}));
  std::optional<painter::PixelImage> shot = settled_screenshot("justified-cell.png");
  ASSERT_TRUE(shot);
  // Between the row's top and bottom gridlines, inside the cell's.
  const int row_top = (b1.y + b2.y) / 2 + 12, row_bottom = b3.y - 10;
  const std::vector<InkLine> lines = ink_lines(*shot, left_edge + 2, row_top, right_edge - 1, row_bottom);
  std::string found;
  for (const InkLine& l : lines)
    found += "[" + std::to_string(l.top) + ".." + std::to_string(l.bottom) + " x " + std::to_string(l.left) +
             ".." + std::to_string(l.right) + "]";
  ASSERT_GE(lines.size(), 3u) << "the text is not wrapped: " << found;
  // The text area runs from 2.5 pixels inside the cell's left edge to as far inside its right.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_LE(lines[i].left, left_edge + 5) << "line " << i << " " << found;
    EXPECT_GE(lines[i].right, right_edge - 6) << "line " << i << " is ragged: " << found;
  }
  EXPECT_LT(lines.back().right, right_edge - 20) << "the last line is stretched: " << found;
}

// Under General a typed Hebrew or Arabic text begins at the cell's right,
// where it is read from, and a long one runs on into the empty cells at its
// left; a Latin text begins at the left.
TEST_F(CellAlignmentProcessTest, GeneralRightToLeftTextBeginsAtTheRight) {
  ASSERT_TRUE(start());
  const std::string shalom = "\u05E9\u05DC\u05D5\u05DD";
  const std::string marhaba = "\u0645\u0631\u062D\u0628\u0627";
  const std::string sentence = shalom + " \u05E2\u05D5\u05DC\u05DD, \u05D6\u05D4 \u05D8\u05E7\u05E1\u05D8";
  const struct {
    const char* cell;
    std::string text;
    bool right;
  } cases[] = {{"C2", shalom, true}, {"C3", marhaba, true}, {"C4", "abc", false}, {"E6", sentence, true}};
  for (const auto& c : cases) {
    ASSERT_TRUE(x().click(cell_point(c.cell)));
    ASSERT_TRUE(x().type(c.text));
    ASSERT_TRUE(x().key("Return"));
    wait_cell(c.cell, [&](const Json& v) { return v["text"] == c.text; });
  }
  ASSERT_TRUE(x().click(cell_point("H12")));
  wait_document([](const Json& d) { return d["activeCell"] == "H12"; });
  const Json texts = settled_texts();
  for (const auto& c : cases) {
    const WindowPoint at = cell_point(c.cell);
    const std::string col(1, c.cell[0]), next(1, char(c.cell[0] + 1));
    const int half = (cell_point(next + std::string(c.cell + 1)).x - at.x) / 2;
    const Json run = first_run(texts, c.text);
    ASSERT_FALSE(run.is_null()) << c.text << " not painted";
    const double left = run["rect"][0], right = run["rect"][2];
    if (c.right) {
      EXPECT_NEAR(right, at.x + half - 2.5, 3) << c.cell << " ends short of the cell's right";
    } else {
      EXPECT_NEAR(left, at.x - half + 2.5, 3) << c.cell << " does not begin at the cell's left";
    }
  }
  const WindowPoint e6 = cell_point("E6"), f6 = cell_point("F6");
  const double sentence_left = first_run(texts, sentence)["rect"][0];
  EXPECT_LT(sentence_left, e6.x - (f6.x - e6.x) / 2) << "the long text does not run on to the left";
}

}  // namespace
}  // namespace tessary::testing
