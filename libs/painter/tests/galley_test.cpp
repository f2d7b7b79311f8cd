/*
 * Exercises caret lookup, caret movement, joining and snapping on galleys built by hand, so no
 * font is involved. A caret is a character index plus a flag, and the flag matters where a row
 * wraps: the same index is both the end of one row and the start of the next, and true picks the
 * next. A newline takes up an index of its own and a wrap does not, which is what most of the
 * expected numbers rest on.
 */
#include "painter/galley.h"

#include <gtest/gtest.h>

namespace painter {
namespace {

// A galley of rows of unit-wide glyphs; `rows` gives glyph counts and
// whether a newline ends the row.
Galley make_galley(std::vector<std::pair<size_t, bool>> rows, float row_height = 10) {
  Galley g;
  float y = 0;
  for (auto [count, newline] : rows) {
    auto row = std::make_shared<GalleyRow>();
    for (size_t i = 0; i < count; ++i) {
      PlacedGlyph gl;
      gl.ch = U'a';
      // Glyphs are one unit wide and start at their index, so x and column are the same number
      // throughout.
      gl.pos = {float(i), 8};
      gl.advance = 1;
      row->glyphs.push_back(gl);
    }
    row->size = {float(count), row_height};
    g.rows.push_back({row, {0, y}, newline});
    y += row_height;
  }
  return g;
}

TEST(Galley, RowLookupWithNewlines) {
  Galley g = make_galley({{2, true}, {2, false}});  // "ab\ncd"
  // Two characters, the newline and two more: the end is 5.
  EXPECT_EQ(g.end_index(), 5u);
  EXPECT_EQ(galley_row_column_for_testing(g, {2, false}), (RowColumn{0, 2}));
  EXPECT_EQ(galley_row_column_for_testing(g, {3, false}), (RowColumn{1, 0}));
  EXPECT_EQ(galley_row_column_for_testing(g, {2, true}), (RowColumn{0, 2}));  // a newline row keeps its end
}

TEST(Galley, WrappedBoundaryFollowsFavour) {
  Galley g = make_galley({{4, false}, {3, false}});
  EXPECT_EQ(galley_row_column_for_testing(g, {4, true}), (RowColumn{1, 0}));
  EXPECT_EQ(galley_row_column_for_testing(g, {4, false}), (RowColumn{0, 4}));
  Rect r = galley_cursor_rect(g, {4, false});
  EXPECT_EQ(r.min, (Vec2{4, 0}));
  EXPECT_EQ(r.max, (Vec2{4, 10}));
  // An index past the end is held at the last row's end.
  EXPECT_EQ(galley_row_column_for_testing(g, {99, false}), (RowColumn{1, 3}));
}

TEST(Galley, CursorAt) {
  Galley g = make_galley({{2, true}, {2, false}});
  EXPECT_EQ(galley_cursor_at(g, {0.2f, -20}), (CharCursor{0, false}));
  // Below the last row the caret goes to the end of the text, whatever x is: column 0 of that row
  // would have been index 3.
  EXPECT_EQ(galley_cursor_at(g, {0.2f, 40}), (CharCursor{5, true}));
  EXPECT_EQ(galley_cursor_at(g, {1.2f, 12}), (CharCursor{4, true}));
  EXPECT_EQ(galley_cursor_at(g, {9, 2}), (CharCursor{2, false}));
  EXPECT_EQ(galley_cursor_at(Galley{}, {3, 3}), (CharCursor{}));
}

TEST(Galley, RowAndParagraphMoves) {
  // Row starts are 0, 3 and 7. The first two rows form one paragraph from 0 to 6, with the newline
  // at index 6.
  Galley g = make_galley({{3, false}, {3, true}, {2, false}});
  EXPECT_EQ(galley_row_start(g, {4, false}), (CharCursor{3, true}));
  EXPECT_EQ(galley_row_end(g, {4, false}), (CharCursor{6, false}));
  EXPECT_EQ(galley_paragraph_start(g, {5, false}), (CharCursor{0, true}));
  EXPECT_EQ(galley_paragraph_end(g, {1, false}), (CharCursor{6, false}));
  EXPECT_EQ(galley_paragraph_end(g, {8, false}), (CharCursor{9, false}));
  EXPECT_EQ(galley_row_end(Galley{}, {3, false}), (CharCursor{}));
}

TEST(Galley, UpAndDownKeepX) {
  Galley g = make_galley({{5, true}, {1, true}, {5, false}});
  auto [c1, x1] = galley_row_down(g, {4, false}, std::nullopt);
  EXPECT_EQ(c1, (CharCursor{7, false}));  // end of the short row
  ASSERT_TRUE(x1);
  auto [c2, x2] = galley_row_down(g, c1, x1);
  // Row starts are 0, 6 and 8. The short row stopped the caret at 7, but the x of 4 was handed on,
  // giving 8 + 4 = 12.
  EXPECT_EQ(c2, (CharCursor{12, true}));  // back at column 4
  auto [top, none] = galley_row_up(g, {2, false}, std::nullopt);
  EXPECT_EQ(top, (CharCursor{0, false}));
  EXPECT_FALSE(none);
  auto [end, none2] = galley_row_down(g, c2, x2);
  // Moving past the last or first row goes to the end or start of the text and drops the
  // remembered x.
  EXPECT_EQ(end, (CharCursor{13, true}));
  EXPECT_FALSE(none2);
}

TEST(Galley, JoinStacksParagraphs) {
  auto job = std::make_shared<TextJob>();
  auto a = std::make_shared<Galley>(make_galley({{2, false}}, 10.3f));
  a->natural_size = {2, 10.3f};
  a->rect = {{0, 0}, {2, 10.3f}};
  auto b = std::make_shared<Galley>(make_galley({{3, false}}, 10.3f));
  b->natural_size = {3, 10.3f};
  b->rect = {{0, 0}, {3, 10.3f}};
  job->snap_to_ui_grid = false;
  Galley j = galley_join(job, {a, b}, 1);
  ASSERT_EQ(j.rows.size(), 2u);
  // The newline flag belongs to the placement and not to the shared row, so joining can set it
  // without touching the source galley.
  EXPECT_TRUE(j.rows[0].newline_after);
  EXPECT_FALSE(j.rows[1].newline_after);
  EXPECT_FLOAT_EQ(j.rows[1].pos.y, 10);  // rounded to the pixel
  EXPECT_FLOAT_EQ(j.natural_size.y, 20.6f);
  EXPECT_EQ(j.rows[0].row, a->rows[0].row);  // rows are shared, not copied
}

TEST(Galley, SnapToUiGrid) {
  // A width of 100.3 barely exceeds a wrap of 100 and is brought back to it. Against 90 the excess
  // is real, so the width is only rounded to 1/32: 3210 / 32 = 100.3125.
  for (auto [wrap, want] : {std::pair{100.f, 100.f}, std::pair{90.f, 100.3125f}}) {
    Galley g = make_galley({{1, false}});
    auto job = std::make_shared<TextJob>();
    job->wrap.width = wrap;
    g.job = job;
    g.rect = {{0, 0}, {100.3f, 10}};
    galley_snap_to_ui_grid(g);
    EXPECT_FLOAT_EQ(g.rect.max.x, want) << wrap;
  }
}

}  // namespace
}  // namespace painter
