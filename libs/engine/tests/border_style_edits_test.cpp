/*
 * Checks the functions that turn a border preset, or the removal of one edge, into an index in a
 * style table. Styles are interned, so a change is made by asking for another index, and an
 * unchanged style has to return the index it came from. The tests go through a fresh table each
 * time, read the borders back from the returned index and compare them edge by edge or as a whole.
 */
#include <gtest/gtest.h>

#include "engine/cmd/format/style_edits.h"
#include "model/style_table.h"

namespace engine {
namespace {

using model::BorderLine;
using model::BorderStyle;
using model::Color;

const Color kRed = Color::from_rgb(0xFF0000);
const BorderLine kThin{BorderStyle::Thin, kRed};
const BorderLine kNone{};

// The starting borders are interned first because the preset function works from an index. The
// table is local, so the borders are returned by value.
model::Borders borders_after(std::string_view preset, CellEdges at, const model::Borders& before = {}) {
  model::StyleTable table;
  model::Style start;
  start.borders = before;
  const uint32_t from = model::intern_style(table, start);
  const uint32_t index = style_with_border_preset(table, from, preset, BorderStyle::Thin, kRed, at);
  return model::style_at(table, index).borders;
}

TEST(StyleWithBorderPreset, EdgesByPosition) {
  // The flags run left, right, top, bottom and say which outer edges of the range the cell
  // touches.
  const CellEdges corner{true, false, true, false};  // top-left of a larger range
  const CellEdges middle{};
  // A range of one cell touches all four outer edges at once.
  const CellEdges single{true, true, true, true};
  struct Case {
    const char* preset;
    CellEdges at;
    BorderLine left, right, top, bottom;
  };
  // The thick and double presets use their own line style in place of the Thin that is passed in,
  // but keep the passed colour.
  const BorderLine thick{BorderStyle::Thick, kRed};
  const BorderLine dbl{BorderStyle::Double, kRed};
  // Outside presets draw where a flag is set and inside presets where it is not. The corner cell
  // therefore gets left and top from "outside", but right and bottom from "inside". "bottom" draws
  // nothing there, since that cell is not in the range's last row.
  const Case cases[] = {
      {"all", middle, kThin, kThin, kThin, kThin},
      {"outside", corner, kThin, kNone, kThin, kNone},
      {"outside", middle, kNone, kNone, kNone, kNone},
      {"thickOutside", single, thick, thick, thick, thick},
      {"inside", corner, kNone, kThin, kNone, kThin},
      {"inside", middle, kThin, kThin, kThin, kThin},
      {"insideHorizontal", middle, kNone, kNone, kThin, kThin},
      {"insideVertical", middle, kThin, kThin, kNone, kNone},
      {"top", corner, kNone, kNone, kThin, kNone},
      {"bottom", corner, kNone, kNone, kNone, kNone},
      {"left", corner, kThin, kNone, kNone, kNone},
      {"right", single, kNone, kThin, kNone, kNone},
      {"topBottom", single, kNone, kNone, kThin, kThin},
      {"thickBottom", single, kNone, kNone, kNone, thick},
      {"doubleBottom", single, kNone, kNone, kNone, dbl},
      {"topThickBottom", single, kNone, kNone, kThin, thick},
      {"topDoubleBottom", single, kNone, kNone, kThin, dbl},
  };
  for (const Case& c : cases) {
    const model::Borders b = borders_after(c.preset, c.at);
    EXPECT_EQ(b.left, c.left) << c.preset;
    EXPECT_EQ(b.right, c.right) << c.preset;
    EXPECT_EQ(b.top, c.top) << c.preset;
    EXPECT_EQ(b.bottom, c.bottom) << c.preset;
  }
  // Diagonals are drawn even in a cell that touches no outer edge.
  EXPECT_EQ(borders_after("diagonalDown", middle).diag_down, kThin);
  EXPECT_EQ(borders_after("diagonalUp", middle).diag_up, kThin);
}

TEST(StyleWithBorderPreset, NoneClearsAndUnknownNamesKeep) {
  model::Borders drawn;
  drawn.left = drawn.right = drawn.top = drawn.bottom = drawn.diag_down = drawn.diag_up = kThin;
  EXPECT_EQ(borders_after("none", {}, drawn), model::Borders{});
  // Names are case-sensitive; an unknown one leaves the style (and its index).
  model::StyleTable table;
  model::Style start;
  start.borders = drawn;
  const uint32_t from = model::intern_style(table, start);
  EXPECT_EQ(style_with_border_preset(table, from, "Outside", BorderStyle::Thin, kRed, {true, true, true, true}), from);
  // Drawing what is already there interns nothing new.
  EXPECT_EQ(style_with_border_preset(table, from, "all", BorderStyle::Thin, kRed, {}), from);
}

TEST(StyleWithoutBorderEdge, ClearsTheFacingEdge) {
  model::Borders drawn;
  drawn.left = drawn.right = drawn.top = drawn.bottom = kThin;
  struct Case {
    int row_step, col_step;
    // A pointer to member lets one loop name a different edge for each case.
    BorderLine model::Borders::*cleared;
  };
  // The step leads from the edited cell to the neighbour whose style is changed. With -1, 0 that
  // neighbour lies above, so its bottom edge is the shared one and is cleared.
  const Case cases[] = {
      {-1, 0, &model::Borders::bottom},
      {1, 0, &model::Borders::top},
      {0, -1, &model::Borders::right},
      {0, 1, &model::Borders::left},
  };
  for (const Case& c : cases) {
    model::StyleTable table;
    model::Style start;
    start.borders = drawn;
    const uint32_t index = style_without_border_edge(table, model::intern_style(table, start), c.row_step, c.col_step);
    // Starting from the full set and clearing one edge also checks that the other three stay
    // drawn.
    model::Borders expected = drawn;
    expected.*c.cleared = kNone;
    EXPECT_EQ(model::style_at(table, index).borders, expected) << c.row_step << "," << c.col_step;
  }
}

}  // namespace
}  // namespace engine
