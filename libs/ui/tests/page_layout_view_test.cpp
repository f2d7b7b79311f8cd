// The Page Layout view, headless: margin arithmetic and ruler marks, the
// page cache, header and footer editing, and whole frames of the window
// with a click on a band, an edit, Escape and a margin drag.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "engine/document.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "interface_fonts.h"
#include "model/sheet_cells.h"
#include "sysfonts/system_fonts.h"
#include "ui/frame_passes.h"
#include "ui/grid/editor.h"
#include "ui/grid/grid_state.h"
#include "ui/panel_views.h"
#include "ui/paper_view/header_footer_bands.h"
#include "ui/paper_view/header_footer_edit.h"
#include "ui/paper_view/page_layout_cache.h"
#include "ui/paper_view/page_layout_view.h"
#include "ui/paper_view/page_rulers.h"
#include "ui/ribbon/ribbon_frame.h"

namespace ui {
namespace {

using Json = nlohmann::json;
// Serves as damaged input only. A NaN is unequal even to itself, so expected results are written
// as an empty optional or an ordinary number.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(PageLayoutMargins, PointerDistanceBecomesAClampedMargin) {
  const std::array<float, 6> m{0.7f, 0.7f, 0.75f, 0.75f, 0.3f, 0.3f};
  // The page is 612 × 792 points, 72 to the inch. 70.2 points is 0.975 inch and rounds to 0.98;
  // 600 points is cut to 525.6, which is 7.3 inches. A right margin at 576 leaves 36 points to the
  // far edge, so 0.5 inch.
  struct Case {
    MarginKind kind;
    double distance;
    // Slot 1 is the right margin and slot 4 the header margin, as the NaN cases show. A NaN in the
    // opposite margin leaves no limit to compute and gives no result, while a NaN header only
    // drops the lower limit of the top margin.
    std::array<float, 6> margins;
    // Empty means the pointer yields no margin at all, which differs from a margin of 0. With a
    // right margin of 50 inches the upper limit is 612 − 3600 − 36, below zero, so the left margin
    // ends at 0.
    std::optional<float> inches;
  } cases[] = {
      {MarginKind::Left, 72, m, 1.0f},
      {MarginKind::Left, 70.2, m, 0.98f},  // hundredths, half away from zero
      {MarginKind::Left, 600, m, 7.3f},    // 612 − 0.7 × 72 − 36 = 525.6 pt
      {MarginKind::Left, -20, m, 0.0f},
      {MarginKind::Right, 612 - 36, m, 0.5f},  // measured from the far edge
      {MarginKind::Top, 5, m, 0.3f},           // never above the header margin
      {MarginKind::Header, 200, m, 0.75f},     // never below the top margin
      {MarginKind::Bottom, 792 - 10, m, 0.3f},
      {MarginKind::Footer, 700, m, 0.75f},
      {MarginKind::Top, 72, {0.7f, 0.7f, 0.75f, 0.75f, kNaN, 0.3f}, 1.0f},  // a NaN header counts as 0
      {MarginKind::Left, 72, {0.7f, kNaN, 0.75f, 0.75f, 0.3f, 0.3f}, std::nullopt},
      {MarginKind::Left, kNaN, m, std::nullopt},
      {MarginKind::Left, 300, {0.7f, 50, 0.75f, 0.75f, 0.3f, 0.3f}, 0.0f},  // opposite past the paper
  };
  for (const Case& c : cases) {
    auto got = margin_from_pointer(c.kind, c.distance, 612, 792, c.margins);
    // Stops the test on a mismatch, so that the expected value below is read only when there is
    // one.
    ASSERT_EQ(got.has_value(), c.inches.has_value()) << int(c.kind) << " " << c.distance;
    if (got) {
      EXPECT_FLOAT_EQ(*got, *c.inches) << int(c.kind) << " " << c.distance;
    }
  }
  EXPECT_FALSE(margin_from_pointer(MarginKind::Left, 10, 0, 792, m)) << "no page";
  EXPECT_FALSE(margin_from_pointer(MarginKind::Top, 10, 612, -1, m));
  // The key is the name of the margin in the parameters of the page set-up command; the drag test
  // further down finds its value under "left".
  EXPECT_EQ(margin_key(MarginKind::Footer), "footer");
}

// The stored margin is in inches whatever the language: 0.7 × 2.54 = 1.778, shown as 1.78 cm. The
// number of decimals stays at two in both units.
TEST(PageLayoutMargins, TooltipInInchesOrCentimetres) {
  EXPECT_EQ(
      margin_tooltip_text(ruler_metric(desktop::Language::en), desktop::Language::en, MarginKind::Left, 0.7f),
      "Left Margin: 0.70 in");
  EXPECT_EQ(margin_tooltip_text(ruler_metric(desktop::Language::de), desktop::Language::de,
                                MarginKind::Header, 0.7f),
            "Kopfzeilenrand: 1.78 cm");
  EXPECT_TRUE(ruler_metric(desktop::Language::ja));
}

TEST(PageLayoutRulers, NumbersAndTicksFollowTheZoom) {
  // 100 %: every inch numbered, quarter ticks between.
  RulerScale full = ruler_scale(1, 1, false);
  // One inch at zoom 1 is 96 pixels. Quarter ticks over three inches make 3 × 4 + 1 = 13 marks, so
  // mark 4 is the first inch and mark 12 the third. A label of 0 means that no number is drawn.
  EXPECT_FLOAT_EQ(full.unit, 96);
  std::vector<RulerMark> marks = ruler_marks(full, 100, 100 + 3 * 96);
  ASSERT_EQ(marks.size(), 13u);
  EXPECT_EQ(marks[0].label, 0u);
  EXPECT_FLOAT_EQ(marks[0].length, 6) << "zero is a tick at the margin";
  EXPECT_FLOAT_EQ(marks[1].length, 2.5f);
  EXPECT_FLOAT_EQ(marks[2].length, 4) << "half inch";
  EXPECT_EQ(marks[4].label, 1u);
  EXPECT_EQ(marks[12].label, 3u);
  // 10 %: every third inch numbered, no fraction ticks.
  RulerScale tenth = ruler_scale(0.1f, 1, false);
  // An inch is only 9.6 pixels here, too narrow for a number at each one. Seven inches give the 8
  // marks 0 to 7, and only 3 and 6 carry a label.
  EXPECT_EQ(tenth.label_step, 3u);
  marks = ruler_marks(tenth, 0, 9.6f * 7);
  ASSERT_EQ(marks.size(), 8u);
  for (size_t i = 0; i < marks.size(); ++i) EXPECT_EQ(marks[i].label, i == 3 || i == 6 ? i : 0u) << i;
  // Ticks stop half a pixel past the far margin; centimetres tick in halves.
  EXPECT_EQ(ruler_marks(full, 0, 95.4f).size(), 4u);
  // The tick at 96 appears once the end reaches 95.5. An end of 95.4 stops after the tick at 72
  // and gives four, while 96.5 brings in the fifth.
  EXPECT_EQ(ruler_marks(full, 0, 96.5f).size(), 5u);
  RulerScale cm = ruler_scale(1, 1, true);
  EXPECT_EQ(cm.subdivisions, 2u);
  // The half-centimetre tick has the short length of 2.5, not the 4 of a half inch.
  EXPECT_FLOAT_EQ(ruler_marks(cm, 0, 100)[1].length, 2.5f);
  EXPECT_TRUE(ruler_marks(ruler_scale(0.01f, 1, false), 0, 1000).empty()) << "under 2 px a unit";
  // Quarter ticks every 24 pixels would come to more than 41 million over this length; the cap
  // keeps a huge page from stalling a frame.
  EXPECT_LE(ruler_marks(full, 0, 1e9f).size(), 4001u);
}

TEST(PageLayoutRulers, CloseMarginLinesHitInOrder) {
  // Two page rows and columns of 1,000 × 800 units, at zoom 1 and no scroll.
  auto l = std::make_shared<page_layout::PaperLayout>();
  // Each pair holds the first and last row or column of a page, both included. The layout is built
  // by hand so that every margin line falls on a round number.
  l->row_pages = {{0, 9}, {10, 19}};
  l->col_pages = {{0, 4}, {5, 9}};
  l->page_width = 800, l->page_height = 1000, l->gap = 14;
  l->margin_left = 100, l->margin_right = 100, l->margin_top = 100, l->margin_bottom = 100;
  // Header and top lines lie 4 apart, as do footer and bottom, so that their hit zones overlap.
  // From the page's top the lines are at 96 and 100, and at 1000 − 104 = 896 and 1000 − 100 = 900.
  l->margin_header = 96, l->margin_footer = 104;
  model::Sheet sheet;
  // Without headings the pages start at the corner of the rectangle, and a position on screen
  // equals one in the layout.
  sheet.show_headings = false;
  grid::GridViewport vp =
      grid::page_layout_viewport(sheet, {{0, 0}, {3000, 3000}}, {}, grid::build_grid_metrics(sheet), l);
  using Hit = std::optional<std::pair<uint64_t, MarginKind>>;
  // The first page begins after one gap. The next one follows a page and a gap later: 800 + 14 =
  // 814 to the right, 1000 + 14 = 1014 down.
  const float top0 = 14, left0 = 14;
  // A line is hit up to 4 pixels away: 104 still finds the left margin at 100, and 104.5 finds
  // nothing. When two lines are in reach the nearer one counts, so 97 is 1 from the header line
  // and 3 from the top line and gives the header.
  struct Case {
    bool top_ruler;
    float at;
    Hit hit;
  } cases[] = {
      {true, left0 + 100, Hit{{0, MarginKind::Left}}},
      {true, left0 + 104, Hit{{0, MarginKind::Left}}},
      {true, left0 + 104.5f, std::nullopt},
      {true, left0 + 700 + 3, Hit{{0, MarginKind::Right}}},
      {true, left0 + 814 + 100, Hit{{1, MarginKind::Left}}},
      {false, top0 + 98, Hit{{0, MarginKind::Top}}},      // 2 from Top and Header: the earlier wins
      {false, top0 + 97, Hit{{0, MarginKind::Header}}},   // closer to the header line
      {false, top0 + 898, Hit{{0, MarginKind::Bottom}}},  // Bottom 900, Footer 896: equal, Bottom first
      {false, top0 + 895, Hit{{0, MarginKind::Footer}}},
      {false, top0 + 1014 + 100, Hit{{1, MarginKind::Top}}},
      {false, top0 + 500, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(margin_line_at(vp, c.top_ruler, c.at), c.hit) << c.top_ruler << " " << c.at;
}

TEST(PageLayoutGeometry, VisiblePageRanges) {
  // Pages of 1000 with gaps of 14 repeat every 1014, and the slot of page 1 begins at 1014 + 7 =
  // 1021. A view from 1020 to 1030 therefore touches pages 0 and 1, one from 1022 only page 1.
  // Scrolls outside the pages are held to the first or last one.
  struct Case {
    double scroll, extent;
    size_t pages;
    std::optional<std::pair<uint64_t, uint64_t>> range;
  } cases[] = {
      {0, 500, 10, std::pair<uint64_t, uint64_t>{0, 0}},   {0, 1100, 10, std::pair<uint64_t, uint64_t>{0, 1}},
      {1022, 10, 10, std::pair<uint64_t, uint64_t>{1, 1}},  // a slot begins half a gap before its page
      {1020, 10, 10, std::pair<uint64_t, uint64_t>{0, 1}}, {1e9, 10, 10, std::pair<uint64_t, uint64_t>{9, 9}},
      {-500, 10, 10, std::pair<uint64_t, uint64_t>{0, 0}}, {0, 500, 0, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(visible_page_range(c.scroll, c.extent, 1000, 14, c.pages), c.range) << c.scroll;
}

// A cell holds ten times its row plus its column, so from the eleventh column on values repeat: A2
// and K1 are both 10. Use it for content to paginate, not to tell cells apart.
model::Workbook numbers_workbook(uint32_t rows, uint32_t cols) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& s = *model::sheet_mut(wb, 0);
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t c = 0; c < cols; ++c) model::set_cell_value(s, r, c, core::Value::number(r * 10 + c));
  return wb;
}

// Takes over the workbook and adds it as the only document. The tests then reach it through
// active_document_or_null and dereference the result unchecked.
engine::Engine engine_with(model::Workbook wb) {
  engine::Engine e = engine::engine_new();
  engine::add_document(e, engine::document_new(std::move(wb), std::nullopt, "Book1"));
  return e;
}

// The checks compare pointers, not contents: the same pointer proves that nothing was paginated
// again, and a different one that a new layout was made.
TEST(PageLayoutCache, ExtendsInBlocksAndRebuildsAfterAnEdit) {
  engine::Engine e = engine_with(numbers_workbook(100, 5));
  PageViewState pv;
  PaperLayoutPtr first = page_layout_cache(pv, e, 0, 800, 600, {});
  ASSERT_TRUE(first);
  EXPECT_EQ(page_layout_cache(pv, e, 0, 800, 600, {}), first) << "kept across frames";
  // Far below the paginated rows: one step to the next multiple of 512.
  PaperLayoutPtr deep = page_layout_cache(pv, e, 0, 800, 600, {0, 20 * 1500});
  ASSERT_NE(deep, first);
  // The sheet has only 100 rows of data, so the pages follow the scroll position and not the data.
  // The next multiple of 512 is 1536, which lies past the 1500 asked for here.
  EXPECT_GE(deep->row_pages.back().second, 1500u);
  EXPECT_EQ(page_layout_cache(pv, e, 0, 800, 600, {0, 0}), deep) << "scrolling back keeps the larger one";
  // Asks for a cell, row 40000 and column 3, instead of a scroll position. The result is read from
  // the cache entry.
  ensure_page_layout_covers(pv, e, 0, 40000, 3);
  EXPECT_GE(pv.page_cache.layout->row_pages.back().second, 40000u);
  ASSERT_TRUE(
      engine::engine_execute_text(e, "pageLayout.pageSetup", {{"sheet", 0}, {"margins", {{"top", 1.5}}}}));
  // Same sheet, window size and scroll as in the first call, so the changed document version is
  // what makes the entry stale.
  PaperLayoutPtr edited = page_layout_cache(pv, e, 0, 800, 600, {});
  EXPECT_NE(edited, deep) << "a new version paginates again";
  EXPECT_FALSE(page_layout_cache(pv, e, 7, 800, 600, {})) << "no such sheet";
  EXPECT_EQ(pv.page_cache.layout, edited) << "and the entry stays";
  engine::Engine none = engine::engine_new();
  EXPECT_FALSE(page_layout_cache(pv, none, 0, 800, 600, {}));
}

TEST(PageLayoutCache, PreviewFollowsTheDraggedValueOnly) {
  engine::Engine e = engine_with(numbers_workbook(200, 3));
  // Refers to the workbook inside the engine. No command runs in this test, so the reference stays
  // good, and the check near the end reads the original margin through it.
  const model::Workbook& wb = *engine::active_document_or_null(e)->workbook;
  PageViewState pv;
  PaperLayoutPtr base = page_layout_cache(pv, e, 0, 800, 600, {});
  EXPECT_EQ(margin_preview_layout(pv, wb, 0, base), base) << "no drag";
  // The drag started from the stored 0.75 inch and now stands at 1.0. The preview must use the
  // second value.
  pv.margin_drag = MarginDrag{0, 0, MarginKind::Top, 0.75f, 1.0f, {}, 0};
  PaperLayoutPtr preview = margin_preview_layout(pv, wb, 0, base);
  ASSERT_NE(preview, base);
  // Layout lengths are in units of 96 to the inch, so one inch is 96.
  EXPECT_NEAR(preview->margin_top, 1.0 * 96, 1e-3);
  EXPECT_EQ(margin_preview_layout(pv, wb, 0, base), preview) << "same value, same preview";
  // A larger top margin leaves less room for rows, so the number of pages may stay or grow.
  // Written with − 1, the strict comparison means at least as many as before.
  EXPECT_GT(preview->row_pages.size(), base->row_pages.size() - 1);
  EXPECT_FLOAT_EQ(wb.sheets[0]->print.margins.top, 0.75f) << "the workbook never changes";
  EXPECT_EQ(margin_preview_layout(pv, wb, 1, base), base) << "another sheet";
}

TEST(PageLayoutGeometry, SectionRectanglesAreThirdsInsideTheBand) {
  engine::Engine e = engine_with(numbers_workbook(10, 2));
  PageViewState pv;
  PaperLayoutPtr l = page_layout_cache(pv, e, 0, 800, 600, {});
  const model::Sheet& sheet = *engine::active_document_or_null(e)->workbook->sheets[0];
  for (float zoom_percent : {100.0f, 200.0f}) {
    // The zoom is changed on a copy of the sheet. The one layout serves both zooms because its
    // lengths are unscaled, and the viewport multiplies them.
    model::Sheet s = sheet;
    s.zoom = uint16_t(zoom_percent);
    grid::GridViewport vp =
        grid::page_layout_viewport(s, {{0, 0}, {900, 700}}, {}, grid::build_grid_metrics(s), l);
    auto rects = header_footer_section_rects(vp, *l, 0, 0, false);
    const float width = float((l->page_width - l->margin_left - l->margin_right) / 3 * vp.zoom);
    for (const grid::Rect& r : rects) EXPECT_NEAR(r.width(), width, 1e-2);
    EXPECT_NEAR(rects[0].min.y, page_screen_y(vp, l->gap) + 3, 1e-3) << "3 pixels in at any zoom";
    EXPECT_NEAR(rects[0].max.y, page_screen_y(vp, l->gap + l->margin_top) - 3, 1e-3);
    // The sections touch: the 3-pixel inset applies to the top and bottom of the band, not to the
    // borders between thirds.
    EXPECT_NEAR(rects[1].min.x, rects[0].max.x, 1e-3);
  }
}

// Calls the editing functions without a window and records every command that goes out, so a test
// can check both what was sent and what the sheet then holds.
struct EditFixture {
  GuiState state = new_ui_state(engine::engine_new(), {});
  std::vector<std::pair<std::string, Json>> sent;
  explicit EditFixture(model::Workbook wb = model::new_workbook_model()) {
    engine::add_document(state.engine, engine::document_new(std::move(wb), std::nullopt, "Book1"));
    // The observer keeps a pointer to this fixture, so a fixture must stay where it was built and
    // not be copied or moved.
    state.command_observer = [this](std::string_view id, const Json& p) {
      sent.emplace_back(std::string(id), p);
    };
  }
  // Looks the sheet up again at each call, since a test or a command may have put another workbook
  // in the document.
  const model::Sheet& sheet() const {
    return *engine::active_document_or_null(state.engine)->workbook->sheets[0];
  }
  void begin(uint64_t row, uint64_t col, uint8_t section, bool footer) {
    begin_header_footer_edit(paper_view(state), 0, sheet(), row, col, section, footer);
  }
  // Needs an open edit, as the optional is not checked. The reference points into that edit, so
  // fetch it again after a commit or a reopening.
  std::array<std::string, 3>& sections() { return state.grid.page_view.header_footer_edit->sections; }
};

// Page row 3 must stay outside the printed range of these 120 rows, because the band test below
// counts on it. More rows could bring that page into print.
model::Workbook workbook_with_header(std::string header, std::string footer = {}) {
  model::Workbook wb = numbers_workbook(120, 12);
  model::sheet_mut(wb, 0)->print.header = std::move(header);
  model::sheet_mut(wb, 0)->print.footer = std::move(footer);
  return wb;
}

// An edit splits the stored text into three sections and a commit joins them again. Joining can
// change the spelling, for instance of lower-case codes, so an untouched edit must send nothing
// instead of the joined text. Text before any mark belongs to the centre, and empty sections leave
// no mark.
TEST(HeaderFooterEdit, CommitsOnlyWhatChangedInStoredForm) {
  struct Case {
    const char* stored;
    std::array<std::string, 3> typed;  // none: left as opened
    bool change;
    // No value means that no command goes out. An empty string is different: a command is sent and
    // clears the header.
    std::optional<std::string> sent;
  } cases[] = {
      {"&l&p of &n&rx", {}, false, std::nullopt},  // lower-case codes, unchanged: nothing sent
      {"", {"Left", "", "Right"}, true, "&LLeft&RRight"},
      {"&LA&CB&RC", {"", "", ""}, true, ""},  // three empty sections clear it
      {"Before any mark", {}, false, std::nullopt},
      {"&CA&K", {}, false, std::nullopt},  // codes cut short open and close unchanged
      {"&C&\"Arial", {}, false, std::nullopt},
      {"&CA&", {}, false, std::nullopt},
      {"&C&P+", {}, false, std::nullopt},
      {"&C&G logo", {"", "&[Picture] logo!", ""}, true, "&C&G logo!"},
      {"&C&K00FF00&\"Arial,Bold\"x",
       {"", "&K00FF00&\"Arial,Bold\"xy", ""},
       true,
       "&C&K00FF00&\"Arial,Bold\"xy"},
  };
  for (const Case& c : cases) {
    EditFixture f(workbook_with_header(c.stored));
    // Any tab but the default one will do, so that coming back to it proves the tab was
    // remembered.
    f.state.ui.ribbon_tab = "Data";
    f.begin(0, 0, 1, false);
    ASSERT_TRUE(f.state.grid.page_view.header_footer_edit);
    EXPECT_EQ(f.state.ui.ribbon_tab, kHeaderFooterTab);
    if (std::string(c.stored) == "Before any mark") {
      EXPECT_EQ(f.sections()[1], "Before any mark");
    }
    // The editor shows the picture code &G as &[Picture], and the commit turns it back, as the
    // case with the typed logo shows.
    if (std::string(c.stored).starts_with("&C&G")) {
      EXPECT_EQ(f.sections()[1], "&[Picture] logo");
    }
    if (c.change) f.sections() = c.typed;
    commit_header_footer_edit(paper_view(f.state));
    EXPECT_FALSE(f.state.grid.page_view.header_footer_edit);
    EXPECT_EQ(f.state.ui.ribbon_tab, "Data") << "the tab comes back";
    if (!c.sent) {
      EXPECT_TRUE(f.sent.empty()) << c.stored;
      continue;
    }
    ASSERT_EQ(f.sent.size(), 1u) << c.stored;
    EXPECT_EQ(f.sent[0].first, "pageLayout.headerFooter");
    // Comparing the whole object also proves that the untouched footer is not sent along.
    EXPECT_EQ(f.sent[0].second, (Json{{"sheet", 0}, {"header", *c.sent}})) << c.stored;
    EXPECT_EQ(f.sheet().print.header, *c.sent);
  }
}

TEST(HeaderFooterEdit, VariantsFollowThePageAndBothOptions) {
  model::Workbook wb = numbers_workbook(150, 3);  // three page rows
  model::PrintSettings& p = model::sheet_mut(wb, 0)->print;
  // With both options on, page 1 takes the first-page text although its number is odd; page 2
  // takes the even text and page 3 the ordinary one.
  p.different_first = p.different_odd_even = true;
  p.header = "odd";
  p.even_header = "even";
  p.first_header = "first";
  EditFixture f(std::move(wb));
  // Page numbers come from the layout, so it is made before any band opens. The window is 6000
  // high so that it reaches over all three page rows.
  f.state.grid.page_view.page_cache.layout =
      page_layout_cache(f.state.grid.page_view, f.state.engine, 0, 800, 6000, {});
  const page_layout::PaperLayout& l = *f.state.grid.page_view.page_cache.layout;
  ASSERT_GE(l.row_pages.size(), 3u);
  const char* expect[] = {"first", "even", "odd"};
  const char* keys[] = {"firstHeader", "evenHeader", "header"};
  for (uint64_t row = 0; row < 3; ++row) {
    // Page rows count from 0 and printed pages from 1.
    EXPECT_EQ(page_layout::page_number_in_print(l, row, 0)->first, row + 1);
    f.begin(row, 0, 1, false);
    EXPECT_EQ(f.sections()[1], expect[row]);
    EXPECT_EQ(header_footer_key(f.state.grid.page_view.header_footer_edit->variant, false), keys[row]);
  }
  // A page outside the printed range counts as page 1.
  EXPECT_EQ(page_header_footer_variant(l, l.row_pages.size() + 5, 9, f.sheet().print),
            HeaderFooterVariant::First);
}

TEST(HeaderFooterEdit, FieldsGoInAtTheCaretAndEscapeSendsNothing) {
  EditFixture f(workbook_with_header("&CAbc"));
  f.state.ui.ribbon_tab = kHeaderFooterTab;
  f.begin(0, 0, 1, false);
  // The edit starts while the header tab is already showing. Remembering that tab would lead back
  // to it on leaving, so Home is kept instead.
  EXPECT_EQ(f.state.grid.page_view.header_footer_edit->saved_ribbon_tab, "Home");
  f.state.grid.page_view.header_footer_edit->caret = 99;  // beyond the end
  insert_header_footer_field(paper_view(f.state), "&[Page]");
  // The caret is first pulled back to the end of the text, 3, and then moves past the 7 characters
  // of the field to 10.
  EXPECT_EQ(f.sections()[1], "Abc&[Page]");
  EXPECT_EQ(f.state.grid.page_view.header_footer_edit->caret, 10u);
  f.state.grid.page_view.header_footer_edit->caret = 1;
  insert_header_footer_field(paper_view(f.state), "&[Tab]");
  EXPECT_EQ(f.sections()[1], "A&[Tab]bc&[Page]");
  // From caret 1 the 6 characters of the field lead to 7, just before the remaining letters.
  EXPECT_EQ(f.state.grid.page_view.header_footer_edit->pending_caret, 7u);
  // Leaves the mode without a commit, so the two inserted fields are dropped and the stored header
  // stays.
  leave_header_footer_mode(paper_view(f.state));
  EXPECT_TRUE(f.sent.empty());
  EXPECT_EQ(f.sheet().print.header, "&CAbc");
  EXPECT_EQ(f.state.ui.ribbon_tab, "Home");
}

TEST(HeaderFooterEdit, MovesBetweenBandsAndReopensAfterAnOption) {
  EditFixture f(workbook_with_header("&CHead", "&CFoot"));
  f.begin(0, 0, 2, false);
  // Written straight into the open edit, as typing would leave it. It must outlive the change of
  // section and go out when the band changes.
  f.sections()[2] = "right";
  f.begin(0, 0, 0, false);  // another section of the same band: no commit
  EXPECT_TRUE(f.sent.empty());
  EXPECT_EQ(f.state.grid.page_view.header_footer_edit->section, 0);
  go_to_header_or_footer(paper_view(f.state), true);  // commits the header first
  ASSERT_EQ(f.sent.size(), 1u);
  EXPECT_EQ(f.sent[0].second, (Json{{"sheet", 0}, {"header", "&CHead&Rright"}}));
  ASSERT_TRUE(f.state.grid.page_view.header_footer_edit);
  EXPECT_TRUE(f.state.grid.page_view.header_footer_edit->footer);
  EXPECT_EQ(f.sections()[1], "Foot");
  go_to_header_or_footer(paper_view(f.state), true);  // already there
  EXPECT_EQ(f.sent.size(), 1u);
  // The option goes out as a command of its own. It changes which text belongs to page 1, so the
  // editor must open again on the new variant; the untouched footer text adds no command.
  edit_header_footer(paper_view(f.state), "differentFirst", true);
  ASSERT_EQ(f.sent.size(), 2u);
  EXPECT_EQ(f.sent[1].second, (Json{{"sheet", 0}, {"differentFirst", true}}));
  ASSERT_TRUE(f.state.grid.page_view.header_footer_edit);
  EXPECT_EQ(f.state.grid.page_view.header_footer_edit->variant, HeaderFooterVariant::First);
  EXPECT_EQ(f.sections()[1], "") << "the first-page footer is empty";
  EXPECT_EQ(contextual_tab_names(ribbon_view(f.state)), std::vector<std::string>{"Header & Footer"});
}

TEST(HeaderFooterEdit, ACellEditIsCommittedFirstAndARefusalKeepsItOpen) {
  EditFixture f(workbook_with_header("&CHead"));
  grid::GridHost host = grid_host(f.state);
  // The entry goes to A1, which holds 0 from the fill, so finding 42 there proves it was committed
  // before the band opened.
  grid::begin_cell_edit(f.state.grid, host, std::string("42"), false);
  f.begin(0, 0, 1, false);
  EXPECT_FALSE(f.state.grid.edit);
  EXPECT_TRUE(f.state.grid.page_view.header_footer_edit);
  EXPECT_EQ(model::value_ref_at(f.sheet(), 0, 0)->as_number(), 42);
  leave_header_footer_mode(paper_view(f.state));
  // A protected sheet refuses the entry.
  model::Workbook locked = workbook_with_header("&CHead");
  // A protection with default settings is enough for the sheet to refuse the entry.
  model::sheet_mut(locked, 0)->protection = model::SheetProtection{};
  f.state.engine.documents[f.state.engine.active].workbook =
      std::make_shared<model::Workbook>(std::move(locked));
  // The workbook was exchanged without a command, so the version has to be raised here for caches
  // to notice.
  ++f.state.engine.documents[f.state.engine.active].version;
  grid::begin_cell_edit(f.state.grid, host, std::string("7"), false);
  f.state.grid.edit->text = "7";
  f.begin(0, 0, 1, false);
  EXPECT_TRUE(f.state.grid.edit) << "the refused entry stays open";
  // The band stays closed after a refusal; otherwise two edits would be open at once and the typed
  // entry would be hidden behind the header.
  EXPECT_FALSE(f.state.grid.page_view.header_footer_edit);
}

TEST(HeaderFooterEdit, ALongStoredTextOpensReadOnlyAndKeepsItsTail) {
  std::string longer = "&L" + std::string(12000, 'x') + "&Rtail";
  EditFixture f(workbook_with_header(longer));
  f.begin(0, 0, 0, false);
  ASSERT_TRUE(f.state.grid.page_view.header_footer_edit);
  EXPECT_TRUE(f.state.grid.page_view.header_footer_edit->read_only);
  ASSERT_TRUE(f.state.notice);
  EXPECT_NE(f.state.notice->text.find("read-only"), std::string::npos);
  insert_header_footer_field(paper_view(f.state), "&[Page]");
  // Goes around the editor and changes the text directly. The commit must check the read-only
  // state itself, or this short text would replace the long one together with its right section.
  f.sections()[0] = "cut";
  commit_header_footer_edit(paper_view(f.state));
  EXPECT_TRUE(f.sent.empty());
  EXPECT_EQ(f.sheet().print.header, longer);
}

TEST(HeaderFooterBands, FontSizesAreClamped) {
  EXPECT_FLOAT_EQ(header_footer_font_pixels(std::nullopt, 1), 10 * 96 / 72.0f);
  EXPECT_FLOAT_EQ(header_footer_font_pixels(200, 1), 96);
  EXPECT_FLOAT_EQ(header_footer_font_pixels(200, 4), 120);
  EXPECT_FLOAT_EQ(header_footer_font_pixels(1, 0.1f), 4);
  EXPECT_FLOAT_EQ(header_footer_font_pixels(kNaN, 1), 10 * 96 / 72.0f);
}

TEST(HeaderFooterBands, PlaceholderOnlyUnderThePointerAndNoTextOffThePrintedPages) {
  tk::Context ctx{testing::interface_test_fonts()};
  install_visuals(ctx, false);
  struct Case {
    const char* header;
    bool pointer_on_band;
    uint64_t page_row;  // 0 prints; far rows lie outside the printed range
    size_t shapes;
  } cases[] = {
      {"", false, 0, 0},        {"", true, 0, 4},         // three outlines and "Add header"
      {"&CTitle", false, 0, 1}, {"&CTitle", true, 0, 4},  // outlines, no placeholder
      {"&C   ", false, 0, 0},                             // white space only is not drawn
      {"&CTitle", false, 3, 0},                           // a page outside the printed range shows no text
  };
  for (const Case& c : cases) {
    engine::Engine e = engine_with(workbook_with_header(c.header));
    PageViewState pv;
    PaperLayoutPtr l = page_layout_cache(pv, e, 0, 800, 600, {});
    ASSERT_TRUE(l);
    const model::Workbook& wb = *engine::active_document_or_null(e)->workbook;
    // One page on screen: the case's page row, the first page column.
    const grid::ScrollOffset at{0, page_top(*l, c.page_row)};
    // Further pages are added by repeating the last one, enough for the case's page row to exist
    // in the layout. They lie beyond the printed range, which is what the last case needs.
    auto far = std::make_shared<page_layout::PaperLayout>(*l);
    while (far->row_pages.size() <= c.page_row + 1) far->row_pages.push_back(far->row_pages.back());
    grid::GridViewport vp = grid::page_layout_viewport(*wb.sheets[0], {{0, 0}, {700, 700}}, at,
                                                       grid::build_grid_metrics(*wb.sheets[0]), far);
    std::optional<grid::Vec2> pointer;
    // The middle of the centre section. Without a pointer nothing is hovered, and neither outlines
    // nor the placeholder count.
    if (c.pointer_on_band) pointer = header_footer_section_rects(vp, *far, c.page_row, 0, false)[1].center();
    size_t shapes = 0;
    ctx.run({}, [&](tk::Context& cx) {
      tk::Painter p(cx, tk::LayerId::background(), cx.screen_rect());
      // Counts only what the bands add, whatever the painter holds already. The footer is empty
      // and the pointer stays off it, so each shape belongs to the header.
      const size_t before = p.shape_count();
      const std::optional<HeaderFooterEdit> none;
      header_footer_areas(p, {vp, wb, 0, *wb.sheets[0], none, "Book1", "", desktop::Language::en, pointer});
      shapes = p.shape_count() - before;
    });
    EXPECT_EQ(shapes, c.shapes) << c.header << " " << c.pointer_on_band << " " << c.page_row;
  }
}

// The whole window, fonts from the embedded faces, an injected clock.
struct PageShell {
  GuiState state = new_ui_state(engine::engine_new(), {});
  tk::Context ctx{testing::interface_test_fonts()};
  double clock = 0;
  std::vector<std::pair<std::string, Json>> sent;

  explicit PageShell(model::Workbook wb) {
    // Builds the font list from nothing, so that the frames do not depend on the fonts of the
    // machine.
    sysfonts::build_font_list_now_for_testing({});
    state.install_fonts = [](bool, const std::vector<std::string>&) {
      return testing::interface_test_fonts();
    };
    // The view is set before the document is added, so the first drawn frame already shows pages.
    model::sheet_mut(wb, 0)->view = model::SheetView::PageLayout;
    engine::add_document(state.engine, engine::document_new(std::move(wb), std::nullopt, "Book1"));
    state.command_observer = [this](std::string_view id, const Json& p) {
      sent.emplace_back(std::string(id), p);
    };
    // The first frames build the fonts and draw nothing.
    for (int i = 0; i < 6 && !drawn; ++i) frame();
    // One more frame after the first drawn one, so the tests begin with a viewport. If nothing was
    // drawn within six frames the loop ends anyway, and the test fails at its own checks.
    frame();
  }
  bool drawn = false;
  // Runs one frame in the order of the window: preparation, input, drawing, end. The events belong
  // to this frame alone, and the clock moves on by 0.1 second each time without waiting.
  void frame(std::vector<tk::Event> events = {}) {
    before_frame(state, ctx, {});
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {1200, 900}};
    in.time = clock += 0.1;
    in.events = std::move(events);
    ctx.begin_frame(std::move(in));
    drawn = update_frame(state, ctx);
    ctx.end_frame();
  }
  // Each frame may replace the viewport, so call this again after a frame instead of keeping the
  // reference.
  const grid::GridViewport& vp() const { return *state.grid.viewport; }
  size_t count(std::string_view id) const {
    return size_t(std::count_if(sent.begin(), sent.end(), [&](const auto& s) { return s.first == id; }));
  }
};

tk::Event pl_move(grid::Vec2 p) { return tk::PointerMovedEvent{p}; }
tk::Event pl_button(grid::Vec2 p, bool down) {
  return tk::PointerButtonEvent{p, tk::PointerButton::Primary, down, {}};
}

TEST(PageLayoutFrames, ClickOnABandOpensTheEditorAndACellClickCommits) {
  PageShell shell(workbook_with_header("&CTitle"));
  ASSERT_TRUE(shell.state.grid.viewport && shell.vp().paper);
  const page_layout::PaperLayout& l = *shell.vp().paper;
  EXPECT_EQ(shell.vp().frozen_rows, 0u);
  ASSERT_TRUE(page_rulers_shown(shell.state.grid.grid_rect, shell.vp()));
  // The header band of the first page, in its right third.
  auto rects = header_footer_section_rects(shell.vp(), l, 0, 0, false);
  const grid::Vec2 at = rects[2].center();
  // The pointer arrives one frame before the button, so the band is already under it when the
  // press comes.
  shell.frame({pl_move(at)});
  shell.frame({pl_button(at, true), pl_button(at, false)});
  ASSERT_TRUE(shell.state.grid.page_view.header_footer_edit);
  EXPECT_EQ(shell.state.grid.page_view.header_footer_edit->section, 2);
  EXPECT_EQ(shell.state.ui.ribbon_tab, kHeaderFooterTab);
  shell.frame();
  // The click opens the editor during its own frame, so the text comes in a later one.
  shell.frame({tk::TextEvent{"Right"}});
  shell.frame();
  EXPECT_EQ(shell.state.grid.page_view.header_footer_edit->sections[2], "Right");
  // A click on a cell commits.
  const grid::Rect cell = grid::grid_cell_rect(
      shell.vp(), *engine::active_document_or_null(shell.state.engine)->workbook->sheets[0], 3, 1);
  shell.frame({pl_move(cell.center())});
  shell.frame({pl_button(cell.center(), true), pl_button(cell.center(), false)});
  EXPECT_FALSE(shell.state.grid.page_view.header_footer_edit);
  // One command for the whole edit: neither the typed text nor the frames in between sent
  // anything. The centre section goes back unchanged beside the new right one.
  ASSERT_EQ(shell.count("pageLayout.headerFooter"), 1u);
  EXPECT_EQ(engine::active_document_or_null(shell.state.engine)->workbook->sheets[0]->print.header,
            "&CTitle&RRight");
}

TEST(PageLayoutFrames, AClickOffThePageCellsKeepsTheSelection) {
  PageShell shell(numbers_workbook(60, 8));
  ASSERT_TRUE(shell.state.grid.viewport && shell.vp().paper);
  const page_layout::PaperLayout& l = *shell.vp().paper;
  auto click = [&](grid::Vec2 at) {
    shell.frame({pl_move(at)});
    shell.frame({pl_button(at, true), pl_button(at, false)});
    shell.frame();
  };
  auto active = [&] { return engine::active_document_or_null(shell.state.engine)->selection.active; };
  const model::Sheet& sheet = *engine::active_document_or_null(shell.state.engine)->workbook->sheets[0];
  click(grid::grid_cell_rect(shell.vp(), sheet, 3, 1).center());
  ASSERT_EQ(active(), (core::CellRef{3, 1}));

  // Beside the cells of row 6 of the first page, where the nearest cell
  // would be one of that row.
  const double y = l.gap + l.margin_top + model::offset_in_table(l.row_offsets, 6) + 2;
  const struct {
    const char* name;
    double x;
  } off_cells[] = {
      {"the gap left of the page", l.gap / 2},
      {"the left margin", l.gap + l.margin_left / 2},
      {"the right margin", l.gap + l.page_width - l.margin_right / 2},
  };
  for (const auto& c : off_cells) {
    const grid::Vec2 at{page_screen_x(shell.vp(), c.x), page_screen_y(shell.vp(), y)};
    // The point must lie in the area that takes cell clicks. Otherwise the selection would stay
    // for another reason and the check would prove nothing.
    ASSERT_TRUE(shell.vp().cell_area().contains(at)) << c.name;
    click(at);
    EXPECT_EQ(active(), (core::CellRef{3, 1})) << c.name;
  }
  // A cell of that row is still reached.
  click(grid::grid_cell_rect(shell.vp(), sheet, 6, 2).center());
  EXPECT_EQ(active(), (core::CellRef{6, 2}));
}

TEST(PageLayoutFrames, ARightToLeftSheetEditsTheBandWhereItShows) {
  model::Workbook wb = workbook_with_header("&LLeft");
  model::sheet_mut(wb, 0)->right_to_left = true;
  PageShell shell(std::move(wb));
  ASSERT_TRUE(shell.vp().paper && shell.vp().right_to_left);
  // Painted mirrored: the left section shows at the mirrored place.
  const grid::Rect left = header_footer_section_rects(shell.vp(), *shell.vp().paper, 0, 0, false)[0];
  // The sum of both edges mirrors a position by subtraction. With edges at 0 and 1000, a point at
  // 120 shows at 1000 − 120 = 880.
  const float axis = shell.vp().grid.min.x + shell.vp().grid.max.x;
  const grid::Vec2 at{axis - left.center().x, left.center().y};
  shell.frame({pl_move(at)});
  shell.frame({pl_button(at, true), pl_button(at, false)});
  ASSERT_TRUE(shell.state.grid.page_view.header_footer_edit);
  EXPECT_EQ(shell.state.grid.page_view.header_footer_edit->section, 0);
  EXPECT_EQ(shell.state.grid.page_view.header_footer_edit->sections[0], "Left");
  // The side ruler runs along the right edge.
  const grid::Rect R = *shell.state.grid.grid_rect;
  EXPECT_NEAR(shell.vp().grid.max.x, R.max.x - kRulerBand, 1e-3);
}

TEST(PageLayoutFrames, EscapeDropsTheEditAndTheRequestOpensTheFirstPage) {
  PageShell shell(workbook_with_header(""));
  shell.state.header_editor_requested = true;
  shell.frame();
  ASSERT_TRUE(shell.state.grid.page_view.header_footer_edit);
  EXPECT_EQ(shell.state.grid.page_view.header_footer_edit->section, 1);
  // The request is used up by one frame. Left set, it would open the editor again after Escape.
  EXPECT_FALSE(shell.state.header_editor_requested);
  shell.frame({tk::TextEvent{"typed"}});
  shell.frame({tk::KeyEvent{tk::Key::Escape, std::nullopt, true, false, {}}});
  EXPECT_FALSE(shell.state.grid.page_view.header_footer_edit);
  EXPECT_EQ(shell.count("pageLayout.headerFooter"), 0u);
  EXPECT_EQ(shell.state.ui.ribbon_tab, "Home");
}

TEST(PageLayoutFrames, LeavingTheViewCommitsTheEdit) {
  PageShell shell(workbook_with_header(""));
  shell.state.header_editor_requested = true;
  shell.frame();
  shell.frame({tk::TextEvent{"Kept"}});
  ASSERT_TRUE(shell.state.grid.page_view.header_footer_edit);
  // The command goes straight to the engine and not through the window, so it is the next frame
  // that has to notice the change of view and commit the open edit.
  ASSERT_TRUE(engine::engine_execute_text(shell.state.engine, "view.normal", Json::object()));
  shell.frame();
  EXPECT_FALSE(shell.state.grid.page_view.header_footer_edit);
  EXPECT_FALSE(shell.vp().paper) << "the normal view has no pages";
  EXPECT_EQ(engine::active_document_or_null(shell.state.engine)->workbook->sheets[0]->print.header, "&CKept");
}

TEST(PageLayoutFrames, AMarginDragSendsOneCommandAndEscapeNone) {
  PageShell shell(numbers_workbook(60, 8));
  const page_layout::PaperLayout& l = *shell.vp().paper;
  const grid::Rect R = *shell.state.grid.grid_rect;
  // Nine pixels below the top edge of the grid lies in the upper ruler, where the left and right
  // margins are dragged.
  const float y = R.min.y + 9;
  const float left_line = page_screen_x(shell.vp(), l.gap + l.margin_left);
  ASSERT_EQ(margin_line_at(shell.vp(), true, left_line + 3),
            (std::pair<uint64_t, MarginKind>{0, MarginKind::Left}));
  // A drag of one inch to the right.
  const float inch = 96 * shell.vp().zoom;
  shell.frame({pl_move({left_line, y})});
  shell.frame({pl_button({left_line, y}, true)});
  for (int i = 1; i <= 5; ++i) shell.frame({pl_move({left_line + inch * float(i) / 5, y})});
  ASSERT_TRUE(shell.state.grid.page_view.margin_drag);
  // The stored 0.7 inch plus one inch of travel. The tolerance leaves room for the rounding to
  // hundredths.
  EXPECT_NEAR(shell.state.grid.page_view.margin_drag->value, 1.7f, 0.011f);
  // The pointer stays where it is; the extra frame lets the pages take up the last dragged value.
  shell.frame({pl_move({left_line + inch, y})});
  EXPECT_NEAR(shell.vp().paper->margin_left, 1.7 * 96, 1.1) << "the pages follow the drag";
  EXPECT_EQ(shell.count("pageLayout.pageSetup"), 0u);
  shell.frame({pl_button({left_line + inch, y}, false)});
  EXPECT_FALSE(shell.state.grid.page_view.margin_drag);
  ASSERT_EQ(shell.count("pageLayout.pageSetup"), 1u);
  // Only the dragged margin is sent, so the other five keep their stored values.
  EXPECT_EQ(shell.sent.back().second["margins"].size(), 1u);
  EXPECT_NEAR(shell.sent.back().second["margins"]["left"].get<double>(), 1.7, 1e-6);
  // Escape during a drag: the stored margin stays and nothing is sent.
  shell.frame();
  // The line has moved by an inch, so its place is read again from the new layout.
  const float moved = page_screen_x(shell.vp(), shell.vp().paper->gap + shell.vp().paper->margin_left);
  EXPECT_NEAR(shell.vp().paper->margin_left, 1.7 * 96, 1.1) << "the stored margin";
  shell.frame({pl_move({moved, y})});
  shell.frame({pl_button({moved, y}, true)});
  shell.frame({pl_move({moved + inch, y})});
  ASSERT_TRUE(shell.state.grid.page_view.margin_drag);
  shell.frame({tk::KeyEvent{tk::Key::Escape, std::nullopt, true, false, {}}});
  EXPECT_FALSE(shell.state.grid.page_view.margin_drag);
  // The button is still down when Escape ends the drag. Its later release must not count as the
  // end of a drag and send the margin.
  shell.frame({pl_button({moved + inch, y}, false)});
  EXPECT_EQ(shell.count("pageLayout.pageSetup"), 1u);
}

TEST(PageLayoutFrames, WithoutRulersNothingDrags) {
  PageShell shell(numbers_workbook(20, 4));
  shell.state.engine.rulers_hidden = true;
  shell.frame();
  ASSERT_TRUE(shell.vp().paper);
  EXPECT_FALSE(page_rulers_shown(shell.state.grid.grid_rect, shell.vp()));
  // The drag is put in place by hand, since without rulers no pointer could start one. It stands
  // for a drag under way when the rulers vanish.
  shell.state.grid.page_view.margin_drag = MarginDrag{0, 0, MarginKind::Left, 0.7f, 1.0f, {}, 0};
  shell.frame();
  EXPECT_FALSE(shell.state.grid.page_view.margin_drag) << "dropped without a command";
  EXPECT_EQ(shell.count("pageLayout.pageSetup"), 0u);
}

}  // namespace
}  // namespace ui
