// What cell painting puts on screen: texts, their alignment and clipping,
// number shortening, overflow into empty neighbours, shrinking and repeat
// fills, found among the frame's shapes.

#include <gtest/gtest.h>

#include <limits>

#include "grid_test_support.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "ui/grid/cell_painting.h"
#include "ui/grid/visible_text.h"

namespace ui::grid {
namespace {

using testing::GridWindow;

// One text shape as painted. The box is the laid-out text's full rectangle and may reach beyond
// the clip, so tests read position from the box and what can really show from the clip.
struct PaintedText {
  std::string text;
  Rect box;
  Rect clip;
  // Font size of the text's first span; it stays 0 for a layout job without spans.
  float size = 0;
};

// Runs a whole frame first and collects in a second one, where the callback has the Ui whose layer
// holds the shapes. The results are copies, so they stay usable after the frame, and callers may
// read the viewport afterwards.
std::vector<PaintedText> painted_texts(GridWindow& w) {
  w.frame();
  std::vector<PaintedText> out;
  w.frame({}, [&](tk::Ui& ui) {
    for (const painter::ShapeWithClip& s : ui.ctx().layers().list(ui.layer()))
      if (auto* t = std::get_if<painter::TextShape>(&s.shape.v); t && t->galley && t->galley->job) {
        float size = t->galley->job->spans.empty() ? 0 : t->galley->job->spans[0].format.font.size;
        out.push_back({t->galley->job->text, Rect::from_min_size(t->pos, t->galley->size()), s.clip, size});
      }
  });
  return out;
}

// Matches the exact text and returns the first hit in list order. A text that was shortened or cut
// is not found under its full form, and a second cell with the same text goes unnoticed.
std::optional<PaintedText> text_of(const std::vector<PaintedText>& texts, std::string_view text) {
  for (const PaintedText& t : texts)
    if (t.text == text) return t;
  return std::nullopt;
}

// Edits a copy of the workbook and only then puts it in the document, together with a new version
// number. The change must go through the references it is given, as the workbook still in the
// document is the old one while it runs.
void edit_sheet(GridWindow& w, const std::function<void(model::Workbook&, model::Sheet&)>& change) {
  auto book = std::make_shared<model::Workbook>(*w.doc().workbook);
  change(*book, model::make_sheet_mut(book->sheets[0]));
  w.doc().workbook = book;
  ++w.doc().version;
}

TEST(GridCellPainting, GeneralAlignmentByValueKind) {
  GridWindow w;
  w.set("A1", "text");
  w.set("A2", "42");
  w.set("A3", "TRUE");
  w.frame();
  auto texts = painted_texts(w);
  const GridViewport& vp = *w.grid.viewport;
  auto text = text_of(texts, "text"), number = text_of(texts, "42"), boolean = text_of(texts, "TRUE");
  ASSERT_TRUE(text && number && boolean);
  // Rows and columns count from zero with the row first, so A2 is (1, 0).
  Rect a1 = grid_cell_rect(vp, w.sheet(), 0, 0), a2 = grid_cell_rect(vp, w.sheet(), 1, 0),
       a3 = grid_cell_rect(vp, w.sheet(), 2, 0);
  EXPECT_NEAR(text->box.min.x - a1.min.x, 2.5f, 0.6f);
  EXPECT_NEAR(a2.max.x - number->box.max.x, 2.5f, 0.6f);
  EXPECT_NEAR(boolean->box.center().x, a3.center().x, 0.6f);
}

// A header cell of a filter keeps its text clear of the filter button: a
// number (right-aligned) ends, and centred text centres, left of it; left
// text stays where it is.
TEST(GridCellPainting, FilterHeaderTextStaysClearOfTheButton) {
  GridWindow w;
  w.set("A1", "4");
  w.set("B1", "Name");
  w.set("C1", "Mid");
  w.set("A2", "5");
  // The centring command gets no arguments and works on the selection, so C1 has to be selected
  // before it runs.
  w.run("selection.set", {{"cell", "C1"}});
  w.run("home.alignCenter", nlohmann::json::object());
  w.run("selection.set", {{"cell", "A1"}});
  w.run("data.filter", {{"range", "A1:C2"}});
  auto texts = painted_texts(w);
  const GridViewport& vp = *w.grid.viewport;
  auto number = text_of(texts, "4"), name = text_of(texts, "Name"), mid = text_of(texts, "Mid");
  ASSERT_TRUE(number && name && mid);
  const float button = model::filter_button_width(w.sheet(), 0, 0);
  // With a button of no width the checks below would be the same as for plain cells and would
  // prove nothing about the filter.
  ASSERT_GT(button, 10);
  Rect a1 = grid_cell_rect(vp, w.sheet(), 0, 0), b1 = grid_cell_rect(vp, w.sheet(), 0, 1),
       c1 = grid_cell_rect(vp, w.sheet(), 0, 2);
  EXPECT_NEAR(a1.max.x - button - number->box.max.x, 2.5f, 0.6f);
  EXPECT_NEAR(name->box.min.x - b1.min.x, 2.5f, 0.6f);
  // The centre is that of the cell less the button: for a cell from 128 to 192 and a button of 16
  // it is (128 + 192 - 16) / 2 = 152, not 160.
  EXPECT_NEAR(mid->box.center().x, (c1.min.x + c1.max.x - button) / 2, 0.6f);
}

TEST(GridCellPainting, GeneralNumbersShortenToTheColumn) {
  GridWindow w;
  w.set("A1", "123456789.123456");
  // This text starts with "1" as well, which is why the loop below also asks for a box that starts
  // above the bottom of row 1.
  w.set("A2", "1E+200");
  auto texts = painted_texts(w);
  Rect a1 = grid_cell_rect(*w.grid.viewport, w.sheet(), 0, 0);
  // Without this flag the test would pass when the loop matches no text at all.
  bool found = false;
  for (const PaintedText& t : texts)
    if (!t.text.empty() && (t.text[0] == '1' || t.text[0] == '#') && t.box.min.y < a1.max.y) {
      found = true;
      // The full number has 16 characters, so 11 can only be met by dropping decimals or by marks
      // in its place.
      EXPECT_LE(t.text.size(), 11u) << t.text;
      EXPECT_LE(t.box.width(), a1.width()) << t.text;
      EXPECT_NE(t.text, "123456789.123456");
    }
  EXPECT_TRUE(found);
}

TEST(GridCellPainting, ZerosHideOnlyAsNumbers) {
  GridWindow w;
  w.set("A1", "0");
  // The leading apostrophe enters the zero as text. It is painted as a plain "0", so the one match
  // counted below is this cell, and A1's number is the one that is hidden.
  w.set("A2", "'0");
  edit_sheet(w, [](model::Workbook&, model::Sheet& s) { s.show_zeros = false; });
  auto texts = painted_texts(w);
  size_t zeros =
      std::count_if(texts.begin(), texts.end(), [](const PaintedText& t) { return t.text == "0"; });
  EXPECT_EQ(zeros, 1u);
}

TEST(GridCellPainting, LongTextSpillsUntilANeighbourHoldsAValue) {
  GridWindow w;
  const std::string long_text = "A long text that needs several columns of room";
  w.set("A1", long_text);
  w.set("A2", long_text);
  w.set("C2", "stop");
  w.set("A3", long_text);
  // The merge is A3:B3. It is added straight to the sheet, so the text in A3 stays as it was set.
  edit_sheet(w, [](model::Workbook&, model::Sheet& s) { s.merges.push_back({{2, 0}, {2, 1}}); });
  auto texts = painted_texts(w);
  const GridViewport& vp = *w.grid.viewport;
  std::vector<PaintedText> spills;
  for (const PaintedText& t : texts)
    if (t.text == long_text) spills.push_back(t);
  ASSERT_EQ(spills.size(), 3u);
  // Sorting from top to bottom makes index 0, 1 and 2 stand for rows 1, 2 and 3, whatever order
  // the shapes were painted in.
  std::sort(spills.begin(), spills.end(), [](auto& a, auto& b) { return a.box.min.y < b.box.min.y; });
  // The right edge of the clip tells how far a text may spill. Column 3 begins where C ends, so a
  // clip beyond it reaches into D.
  EXPECT_GT(spills[0].clip.max.x, grid_column_x(vp, 3));        // over B1, C1 and D1
  EXPECT_FLOAT_EQ(spills[1].clip.max.x, grid_column_x(vp, 2));  // cut at the end of B2
  EXPECT_FLOAT_EQ(spills[2].clip.max.x, grid_column_x(vp, 2));  // a merged A3:B3 keeps to itself
}

// Wrap breaks a text over lines but never a number: one too wide for its cell turns into "#"
// marks on one line, as it does without wrap.
TEST(GridCellPainting, AWrappedNumberStaysOnOneLine) {
  GridWindow w;
  edit_sheet(w, [](model::Workbook& wb, model::Sheet& s) {
    model::Style style = model::style_at(*wb.styles, 0);
    style.align.wrap = true;
    style.num_fmt = core::SharedText("0.00");
    const uint32_t index = model::intern_style(wb.styles.mut(), style);
    // The same digits go in twice, as a number in A1 and as text in A2, both with the wrapping
    // style, so the value kind is all that differs.
    model::set_cell_value(s, 0, 0, core::Value::number(123456789012.57));
    model::set_cell_value(s, 1, 0, core::Value::text("123456789012.57"));
    for (uint32_t row : {0u, 1u}) model::set_cell_style(s, row, 0, index);
  });
  auto texts = painted_texts(w);
  const Rect a1 = grid_cell_rect(*w.grid.viewport, w.sheet(), 0, 0);
  // The number is looked up by place, as its painted text is not the one that was entered. A box
  // belongs to A1 when its centre lies in the cell.
  std::optional<PaintedText> number;
  for (const PaintedText& t : texts)
    if (a1.contains(t.box.center())) number = t;
  ASSERT_TRUE(number);
  EXPECT_EQ(number->text.find_first_not_of('#'), std::string::npos) << number->text;
  // A second line would make the box taller, so a box lower than the cell stands for a single
  // line.
  EXPECT_LT(number->box.height(), a1.height());
}

TEST(GridCellPainting, ShrinkToFitScalesTheFont) {
  GridWindow w;
  w.set("A1", "WWWWWWWWWWWWWWWW");
  edit_sheet(w, [](model::Workbook& wb, model::Sheet& s) {
    model::Style shrink = model::style_at(*wb.styles, 0);
    shrink.align.shrink = true;
    model::set_cell_style(s, 0, 0, model::intern_style(wb.styles.mut(), shrink));
  });
  auto texts = painted_texts(w);
  // Shrinking changes the font and not the characters, so the text must still be found whole.
  auto t = text_of(texts, "WWWWWWWWWWWWWWWW");
  ASSERT_TRUE(t);
  // Points become pixels at 96 per 72 points: 11 points give 14.67, and the painted size must then
  // lie below 8.8.
  float full = model::style_at(*w.doc().workbook->styles, 0).font.size * 96.0f / 72.0f;
  EXPECT_LT(t->size, full * 0.6f);
  // A column 64 wide less 2.5 of padding on either side leaves 59; the half is tolerance.
  EXPECT_LE(t->box.width(), 64 - 5 + 0.5f);
}

// The fill count is the room left beside the text divided by the character's width: (60 - 20) / 5
// = 8. Text wider than the space gives 0, and so does a width that is zero, negative or not a
// number. A tiny width would ask for about 1e15 characters and is held at 4096.
TEST(GridCellPainting, RepeatFillsNeverLoopOnAZeroWidthCharacter) {
  struct Case {
    float space, text, character;
    size_t count;
  } cases[] = {
      {60, 20, 5, 8},
      {60, 70, 5, 0},
      {60, 20, 0, 0},
      {60, 20, -1, 0},
      {60, 20, std::numeric_limits<float>::quiet_NaN(), 0},
      {1e9f, 0, 1e-6f, 4096},
  };
  for (const Case& c : cases)
    EXPECT_EQ(repeat_fill_count(c.space, c.text, c.character), c.count) << c.character;

  GridWindow w;
  w.set("A1", "12");
  w.set("A2", "12");
  edit_sheet(w, [](model::Workbook& wb, model::Sheet& s) {
    // The second style is copied here, before the first gets its number format, so each format is
    // set on an otherwise default style.
    model::Style dashes = model::style_at(*wb.styles, 0), zero_width = dashes;
    dashes.num_fmt = core::SharedText("*-0");
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the "0" would become part of the last escape.
    zero_width.num_fmt = core::SharedText(
        "*\xE2\x80\x8B"
        "0");
    model::set_cell_style(s, 0, 0, model::intern_style(wb.styles.mut(), dashes));
    model::set_cell_style(s, 1, 0, model::intern_style(wb.styles.mut(), zero_width));
  });
  auto texts = painted_texts(w);
  bool dashed = false;
  for (const PaintedText& t : texts) {
    if (t.text.size() > 3 && t.text.find("---") != std::string::npos &&
        t.text.find("12") != std::string::npos)
      dashed = true;
    // Checked for every painted text, so it also bounds the zero-width fill in A2, which the
    // search for dashes does not look at.
    EXPECT_LT(t.text.size(), 200u);
  }
  EXPECT_TRUE(dashed);
}

TEST(GridCellPainting, FormulasShowLeftAlignedWhenAsked) {
  GridWindow w;
  w.set("A1", "1");
  w.set("B1", "=SUM(A1:A3)");
  edit_sheet(w, [](model::Workbook&, model::Sheet& s) { s.show_formulas = true; });
  auto texts = painted_texts(w);
  auto f = text_of(texts, "=SUM(A1:A3)");
  ASSERT_TRUE(f);
  // The formula's result would be a number and align right; its source text starts at the left
  // padding of column B.
  EXPECT_NEAR(f->box.min.x - grid_column_x(*w.grid.viewport, 1), 2.5f, 0.6f);
}

TEST(GridCellPainting, AMergedAreaScrolledPartlyOutKeepsItsContent) {
  GridWindow w;
  w.set("B2", "merged");
  edit_sheet(w, [](model::Workbook& wb, model::Sheet& s) {
    // The merge covers B2:D10, so its first cell, which holds the text and the style, is scrolled
    // out of view while the lower rows still show.
    s.merges.push_back({{1, 1}, {9, 3}});
    model::Style centred = model::style_at(*wb.styles, 0);
    centred.align.h = model::HAlign::Center;
    centred.align.v = model::VAlign::Center;
    model::set_cell_style(s, 1, 1, model::intern_style(wb.styles.mut(), centred));
  });
  // Offsets are kept by document id and sheet index. This one has to be set before the frames that
  // paint the texts.
  w.grid.scroll_offsets[{w.doc().id, 0}] = {0, 80};  // rows 1 to 4 above the view
  auto texts = painted_texts(w);
  auto t = text_of(texts, "merged");
  ASSERT_TRUE(t);
  const GridViewport& vp = *w.grid.viewport;
  Rect area = grid_range_rect(vp, w.sheet(), {{1, 1}, {9, 3}});
  // The text is centred in the whole merged area, including the part above the view, and not in
  // the part that is visible.
  EXPECT_NEAR(t->box.center().y, area.center().y, 3);
  EXPECT_NEAR(t->box.center().x, area.center().x, 1);
}

// Gives the cells one style made from the default by `change`.
void style_cells(GridWindow& w, const std::vector<core::CellRef>& cells,
                 const std::function<void(model::Style&)>& change) {
  edit_sheet(w, [&](model::Workbook& wb, model::Sheet& s) {
    // Starts from the default style on each call, so a cell styled twice keeps only the second
    // change.
    model::Style style = model::style_at(*wb.styles, 0);
    change(style);
    // The style is interned once and the cells share its index; the conditional format test relies
    // on cells that have the same style.
    uint32_t index = model::intern_style(wb.styles.mut(), style);
    for (core::CellRef c : cells) model::set_cell_style(s, c.row, c.col, index);
  });
}

TEST(GridCellPainting, TextTooSmallToReadIsNotDrawn) {
  struct Case {
    uint16_t zoom;
    float ppp;
    float font_points;
    bool drawn;
  };
  // Drawn from three pixels of font size up: 11 points at 100 % are 14.7.
  const Case cases[] = {
      {100, 1, 11, true}, {10, 1, 11, false}, {20, 1, 11, false}, {25, 1, 11, true},
      {10, 1, 48, true},  {10, 3, 11, true},  {10, 2, 11, false},
  };
  // The size that counts is points * 96 / 72 * zoom * ppp. At 11 points, 20 % gives 2.93 and is
  // left out while 25 % gives 3.67 and is drawn; at 10 %, a ppp of 2 gives 2.93 and a ppp of 3
  // gives 4.4. A 48 point font at 10 % still has 6.4.
  for (const Case& c : cases) {
    GridWindow w;
    w.ppp = c.ppp;
    w.set("A1", "Label");
    style_cells(w, {{0, 0}}, [&](model::Style& s) { s.font.size = c.font_points; });
    edit_sheet(w, [&](model::Workbook&, model::Sheet& s) { s.zoom = c.zoom; });
    auto texts = painted_texts(w);
    EXPECT_EQ(text_of(texts, "Label").has_value(), c.drawn)
        << c.zoom << "% at " << c.ppp << "x, " << c.font_points << " pt";
  }
}

// Horizontal segments in `color` whose y lies within half a point of `y`.
std::vector<std::pair<float, float>> segments_at(GridWindow& w, float y, painter::PaintColor color) {
  // Runs a single frame, so the caller has to have run one before, which it also needs for the
  // viewport that `y` is computed from.
  std::vector<std::pair<float, float>> spans;
  w.frame({}, [&](tk::Ui& ui) {
    for (const painter::ShapeWithClip& s : ui.ctx().layers().list(ui.layer()))
      if (auto* seg = std::get_if<painter::SegmentShape>(&s.shape.v))
        if (seg->stroke.color == color && std::abs(seg->a.y - seg->b.y) < 0.01f &&
            std::abs(seg->a.y - y) < 0.5f)
          spans.emplace_back(std::min(seg->a.x, seg->b.x), std::max(seg->a.x, seg->b.x));
  });
  // Sorted from left to right so that callers can address the runs by index; the painting order
  // does not matter.
  std::sort(spans.begin(), spans.end());
  return spans;
}

TEST(GridCellPainting, SolidBordersAlongARowDrawAsOneLine) {
  GridWindow w;
  const painter::PaintColor black = painter::PaintColor::black(),
                            red = painter::PaintColor::from_rgb(255, 0, 0);
  auto bottom = [](model::BorderStyle style, uint32_t rgb) {
    // The returned function outlives this call, so it captures the style and colour by value.
    return [style, rgb](model::Style& s) { s.borders.bottom = {style, model::Color::from_rgb(rgb)}; };
  };
  // Row 1: A..E thin black, F thin red, G..H thin black again.
  style_cells(w, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 6}, {0, 7}},
              bottom(model::BorderStyle::Thin, 0));
  style_cells(w, {{0, 5}}, bottom(model::BorderStyle::Thin, 0xFF0000));
  // Row 3: A..C dashed black: each cell keeps its own dashes.
  style_cells(w, {{2, 0}, {2, 1}, {2, 2}}, bottom(model::BorderStyle::Dashed, 0));
  w.frame();
  const GridViewport& vp = *w.grid.viewport;
  const float row1 = grid_cell_rect(vp, w.sheet(), 0, 0).max.y,
              row3 = grid_cell_rect(vp, w.sheet(), 2, 0).max.y;
  auto x = [&](uint32_t col) { return grid_column_x(vp, col); };

  // Seven black cells must give just two segments: A to E joined, then G to H, with the red F
  // between them. As x(n) is the left edge of column n, x(5) is also where E ends.
  auto black_runs = segments_at(w, row1, black);
  ASSERT_EQ(black_runs.size(), 2u);
  EXPECT_FLOAT_EQ(black_runs[0].first, x(0));
  EXPECT_FLOAT_EQ(black_runs[0].second, x(5));
  EXPECT_FLOAT_EQ(black_runs[1].first, x(6));
  EXPECT_FLOAT_EQ(black_runs[1].second, x(8));
  auto red_runs = segments_at(w, row1, red);
  ASSERT_EQ(red_runs.size(), 1u);
  EXPECT_FLOAT_EQ(red_runs[0].first, x(5));
  EXPECT_FLOAT_EQ(red_runs[0].second, x(6));

  auto dashes = segments_at(w, row3, black);
  // One unbroken line per cell would give three segments, so more than three shows that the cells
  // are really dashed.
  ASSERT_GT(dashes.size(), 3u);
  for (const auto& [from, to] : dashes) {
    EXPECT_GE(from, x(0) - 0.01f);
    EXPECT_LE(to, x(3) + 0.01f);
    // No dash crosses a cell edge: each cell starts its own pattern.
    for (uint32_t col = 1; col < 3; ++col) EXPECT_FALSE(from < x(col) - 0.01f && to > x(col) + 0.01f);
  }
}

// B2:B5 and neighbours sharing one style, with a red-to-green colour scale
// over B2:B4 and `more_rules` single-cell scales over empty cells in view.
std::vector<Rect> scale_fills_with_more_rules(GridWindow& w, uint32_t more_rules) {
  for (const char* cell : {"A2", "B2", "B3", "C3", "B5"}) w.set(cell, "5");
  w.set("B4", "9");
  // The style goes to A2, B2, B3, C3, B4 and B5. Three of these lie outside the rule's range, so a
  // fill chosen by style alone would show up on them.
  style_cells(w, {{1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 1}, {4, 1}},
              [](model::Style& s) { s.font.bold = true; });
  edit_sheet(w, [&](model::Workbook&, model::Sheet& s) {
    // Within B2:B4 the values are 5, 5 and 9, so each cell sits at an end of the scale and gets
    // one of the two colours unmixed. That is why the fills can be found below by exact colour.
    model::CfRule::ColorScale scale{
        {{model::CfValueKind{model::CfValueKind::Min{}}, model::Color::from_rgb(0xF8696B)},
         {model::CfValueKind{model::CfValueKind::Max{}}, model::Color::from_rgb(0x63BE7B)}}};
    s.cond_formats.push_back(model::CondFormat{{{{1, 1}, {3, 1}}}, model::CfRule{scale}, 1, false});
    for (uint32_t i = 0; i < more_rules; ++i) {
      // Lays the extra rules out in rows of 20 from E9 on: i = 45 gives row 8 + 2 and column 4 +
      // 5, which is J11. None of them touches the cells that hold values.
      core::CellRef at{8 + i / 20, 4 + i % 20};
      s.cond_formats.push_back(model::CondFormat{{{at, at}}, model::CfRule{scale}, 2 + i, false});
    }
  });
  w.frame();
  std::vector<Rect> filled;
  w.frame({}, [&](tk::Ui& ui) {
    for (const painter::ShapeWithClip& s : ui.ctx().layers().list(ui.layer()))
      if (auto* r = std::get_if<painter::RectShape>(&s.shape.v))
        if (r->fill == painter::PaintColor::from_rgb(0xF8, 0x69, 0x6B) ||
            r->fill == painter::PaintColor::from_rgb(0x63, 0xBE, 0x7B))
          filled.push_back(r->rect);
  });
  // The expected fills share one column, so sorting by the top edge puts them in the order B2, B3,
  // B4.
  std::sort(filled.begin(), filled.end(), [](const Rect& a, const Rect& b) { return a.min.y < b.min.y; });
  return filled;
}

TEST(GridCellPainting, ConditionalFillsStayInTheirRangeAmongCellsOfTheSameStyle) {
  // One rule, then more rules than the visible cells are tested against one
  // by one: the same three cells fill either way.
  for (uint32_t more_rules : {0u, 600u}) {
    GridWindow w;
    std::vector<Rect> filled = scale_fills_with_more_rules(w, more_rules);
    // B2 and B3 hold the minimum, B4 the maximum; A2, C3 and B5 share their
    // style but lie outside the rule.
    ASSERT_EQ(filled.size(), 3u) << more_rules;
    // Index i stands for row i + 1 in column 1, so 0 is B2 and 2 is B4.
    for (uint32_t i = 0; i < 3; ++i)
      EXPECT_EQ(filled[i], grid_cell_rect(*w.grid.viewport, w.sheet(), i + 1, 1)) << i;
  }
}

// A cell holding a megabyte of text paints only what can show: the start
// of a left-aligned text, the end of a right-aligned one, the middle of a
// centred one and the top rows of a wrapped one, each reaching the edge
// where the pane cuts it off.
TEST(GridCellPainting, AHugeTextPaintsOnlyWhatShows) {
  // The words are numbered, "word0 word1 word2 " and so on, so a longer piece occurs at one place
  // only and shows which part of the text was painted.
  std::string huge;
  for (size_t i = 0; huge.size() < (1u << 20); ++i) huge += "word" + std::to_string(i) + " ";
  struct Case {
    model::HAlign align;
    bool wrap;
  };
  const Case cases[] = {{model::HAlign::Left, false},
                        {model::HAlign::Right, false},
                        {model::HAlign::Center, false},
                        {model::HAlign::Left, true}};
  for (const Case& c : cases) {
    GridWindow w;
    edit_sheet(w, [&](model::Workbook& wb, model::Sheet& s) {
      model::Style style = model::style_at(*wb.styles, 0);
      style.align.h = c.align;
      style.align.wrap = c.wrap;
      // The text goes into D5, with empty columns on both sides, so a right-aligned or centred
      // text has room to spill to the left as well.
      model::set_cell_value(s, 4, 3, core::Value::text(huge));
      model::set_cell_style(s, 4, 3, model::intern_style(wb.styles.mut(), style));
    });
    const std::string label = std::to_string(int(c.align)) + (c.wrap ? " wrapped" : "");
    std::optional<PaintedText> shown;
    // The cell's text is recognised as a piece of the long one; the minimum length passes over
    // short texts that might occur in it by chance.
    for (const PaintedText& t : painted_texts(w))
      if (t.text.size() > 8 && huge.find(t.text) != std::string::npos) shown = t;
    ASSERT_TRUE(shown) << label;
    // Far below the megabyte in the cell, so a layout of the whole text would fail here.
    EXPECT_LT(shown->text.size(), 64u * 1024) << label;
    const Rect cell = grid_cell_rect(*w.grid.viewport, w.sheet(), 4, 3);
    if (c.wrap) {
      EXPECT_TRUE(huge.starts_with(shown->text)) << label;
      EXPECT_GE(shown->box.max.y, cell.max.y) << label << ": rows down to the cell's bottom";
    } else if (c.align == model::HAlign::Left) {
      EXPECT_TRUE(huge.starts_with(shown->text)) << label;
      EXPECT_GE(shown->box.max.x, shown->clip.max.x) << label << ": text up to the pane's right edge";
    } else if (c.align == model::HAlign::Right) {
      EXPECT_TRUE(huge.ends_with(shown->text)) << label;
      // Dropping the start of the text must not move its end, which stays at the right padding of
      // its own cell.
      EXPECT_NEAR(shown->box.max.x, cell.max.x - 2.5f, 1.0f) << label;
      EXPECT_LE(shown->box.min.x, shown->clip.min.x) << label << ": text from the pane's left edge";
    } else {
      // The piece has to be centred on the cell like the whole text would be, and has to overlap
      // the clip on both sides so that no gap shows.
      EXPECT_NEAR(shown->box.center().x, cell.center().x, 1.0f) << label;
      EXPECT_LE(shown->box.min.x, shown->clip.min.x) << label;
      EXPECT_GE(shown->box.max.x, shown->clip.max.x) << label;
    }
  }
}

// The piece of a long text: whole up to the limit, cut at characters, as
// short as reaches the room, or the whole text when nothing does.
TEST(GridVisibleText, PiecesReachTheRoomAndKeepCharactersWhole) {
  const std::string ascii(4000, 'a');
  std::string accented;
  while (accented.size() < 4000) accented += "\xC3\xA9";  // é, two bytes
  // Measures one unit per byte, so the room in the cases below is a number of bytes.
  const auto bytes = [](std::string_view piece) { return float(piece.size()); };
  struct Case {
    const std::string* text;
    TextEnd end;
    float room;
    // A piece may overshoot the room but has a bound: for a room of 1500 it has 1500 to 2048
    // bytes. Where the room is larger than the text can fill, both limits are the full 4000.
    size_t least, most;  // bytes of the piece
  };
  const Case cases[] = {
      {&ascii, TextEnd::Start, 100, 100, 1024},
      {&ascii, TextEnd::End, 1500, 1500, 2048},
      {&ascii, TextEnd::Middle, 700, 700, 1024},
      {&ascii, TextEnd::Start, 1e9f, 4000, 4000},
      {&accented, TextEnd::Start, 100, 100, 1024},
      {&accented, TextEnd::End, 100, 100, 1024},
      {&accented, TextEnd::Middle, 100, 100, 1024},
  };
  for (const Case& c : cases) {
    std::string_view piece = visible_piece(*c.text, c.end, c.room, bytes);
    EXPECT_GE(piece.size(), c.least) << c.room;
    EXPECT_LE(piece.size(), c.most) << c.room;
    EXPECT_NE(c.text->find(piece), std::string::npos);
    // In UTF-8 the bytes that continue a character have 10 as their top bits: 0xA9 & 0xC0 is 0x80,
    // while the leading 0xC3 gives 0xC0. Pieces from the end or the middle could otherwise begin
    // with such a byte.
    if (!piece.empty())
      EXPECT_NE(static_cast<unsigned char>(piece.front()) & 0xC0, 0x80) << "starts inside a character";
    if (c.end == TextEnd::Start) EXPECT_TRUE(c.text->starts_with(piece));
    if (c.end == TextEnd::End) EXPECT_TRUE(c.text->ends_with(piece));
  }
  // A text of exactly the limit still comes back whole, even though the room of 1 would be met by
  // a single byte.
  const std::string short_text(kWholeTextBytes, 'x');
  EXPECT_EQ(visible_piece(short_text, TextEnd::Start, 1, bytes).size(), short_text.size());
}

}  // namespace
}  // namespace ui::grid
