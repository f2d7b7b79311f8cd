#include "ui/backstage/preview_page.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <numbers>

#include "interface_fonts.h"
#include "model/sheet_cells.h"
#include "page_layout/page_render.h"

namespace ui {
namespace {

using Json = nlohmann::json;

struct PaintedText {
  std::string text;
  painter::Vec2 pos;
  painter::Rect clip;
  float size = 0;
  float width = 0;
  float angle = 0;
};

// Letter paper at one screen unit per point: margins 0.7 in = 50.4 and
// 0.75 in = 54; a default column is 48 wide and a default row 15 high.
constexpr float kLeft = 50.4f, kTop = 54;

class PreviewPage : public ::testing::Test {
 protected:
  tk::Context ctx{ui::testing::interface_test_fonts()};
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet() { return wb.sheets[0].mut(); }
  void put(uint32_t row, uint32_t col, core::Value v) {
    model::set_cell_value(sheet(), row, col, std::move(v));
  }

  std::vector<PaintedText> paint(const Json& page, float paper_height = 792, float paper_width = 612) {
    tk::RawInput in;
    const painter::Rect screen = painter::Rect::from_min_size({0, 0}, {2000, 200000});
    in.screen_rect = screen;
    ctx.begin_frame(std::move(in));
    const tk::LayerId layer = tk::LayerId::background();
    tk::Painter painter(ctx, layer, screen);
    paint_preview_page(painter, painter::Rect::from_min_size({0, 0}, {paper_width, paper_height}),
                       paper_width, page, wb, light_palette());
    std::vector<PaintedText> out;
    for (const painter::ShapeWithClip& s : ctx.layer_shapes_since_for_testing(layer, 0))
      if (const auto* t = std::get_if<painter::TextShape>(&s.shape.v); t && t->galley && t->galley->job)
        out.push_back({t->galley->job->text, t->pos, s.clip, t->galley->job->spans.at(0).format.font.size,
                       t->galley->size().x, t->angle});
    (void)ctx.end_frame();
    return out;
  }
  static Json page(std::string range, Json scale = nullptr, std::string sheet = "Sheet1") {
    Json p = {{"sheet", sheet}, {"range", range}};
    if (!scale.is_null()) p["scale"] = scale;
    return p;
  }
};

TEST_F(PreviewPage, UnreadablePagesPaintNothingAndSheetCaseIsIgnored) {
  put(0, 0, core::Value::text("x"));
  const Json nothing[] = {Json::array(),
                          Json{{"sheet", "Sheet1"}},
                          page("not a range"),
                          page("A1", nullptr, "Other"),
                          page("A1", nullptr, "Sheet12"),
                          Json{{"sheet", "Sheet1"}, {"range", 5}}};
  for (const Json& p : nothing) EXPECT_TRUE(paint(p).empty()) << p.dump();
  ASSERT_EQ(paint(page("A1:B2", nullptr, "SHEET1")).size(), 1u);
}

TEST_F(PreviewPage, ScaleAndMarginsPlaceTheText) {
  put(0, 1, core::Value::text("b"));
  struct Case {
    Json scale;
    float x, size;
  };
  // B1 starts one column in: 48 sheet pixels x 0.75 x P, plus the 1-unit pad.
  const Case cases[] = {{nullptr, kLeft + 48 + 1, 11}, {0, kLeft + 48 + 1, 11},
                        {-50, kLeft + 48 + 1, 11},     {50, kLeft + 24 + 1, 5.5f},
                        {1000, kLeft + 192 + 1, 14},   {"x", kLeft + 48 + 1, 11}};
  for (const Case& c : cases) {
    std::vector<PaintedText> t = paint(page("A1:C3", c.scale));
    ASSERT_EQ(t.size(), 1u) << c.scale;
    EXPECT_NEAR(t[0].pos.x, c.x, 0.01) << c.scale;
    EXPECT_FLOAT_EQ(t[0].size, c.size) << c.scale;
  }
  sheet().print.margins.left = 5;
  EXPECT_NEAR(paint(page("A1:C3"))[0].pos.x, 216 + 48 + 1, 0.01) << "5 inches count as 3";
  sheet().print.margins.left = std::numeric_limits<float>::quiet_NaN();
  EXPECT_NEAR(paint(page("A1:C3"))[0].pos.x, kLeft + 48 + 1, 0.01) << "not a number: the default";
  sheet().print.margins.left = 4;
  sheet().print.margins.right = 5;
  EXPECT_FALSE(paint(page("A1:C3")).empty()) << "3 + 3 inches leave room on Letter";
  EXPECT_TRUE(paint(page("A1:C3"), 792, 400).empty()) << "no room between the margins";
}

TEST_F(PreviewPage, TextRunsOverEmptyNeighboursAndNumbersStopAtTheirCell) {
  put(0, 0, core::Value::text("a long label"));
  put(0, 3, core::Value::number(5));
  put(1, 0, core::Value::number(12345));
  std::vector<PaintedText> t = paint(page("A1:E2"));
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].text, "a long label");
  EXPECT_NEAR(t[0].clip.max.x, kLeft + 3 * 48, 0.01) << "runs over B1 and C1 up to D1";
  EXPECT_NEAR(t[1].clip.max.x, kLeft + 4 * 48, 0.01) << "D1's number keeps to D1";
  EXPECT_NEAR(t[2].clip.max.x, kLeft + 48, 0.01) << "A2's number is cut at A2";
  EXPECT_NEAR(t[2].clip.min.y, kTop + 15, 0.01);
  EXPECT_NEAR(t[2].clip.max.y, kTop + 30, 0.01);
}

// The text the printed page holds (pdftotext's reading of it, in reading
// order), from the PDF of the sheet's first page.
std::string printed_page_text(const model::Workbook& wb) {
  const page_layout::PaginatedSheets sheets = page_layout::paginate_sheets(wb, {});
  page_layout::RenderResult rendered = page_layout::render_sheets_pdf(wb, sheets.sheets, {});
  if (!rendered.pdf) return {};
  const std::string path = ::testing::TempDir() + "preview_agrees_" + std::to_string(::getpid()) + ".pdf";
  std::ofstream(path, std::ios::binary) << rendered.pdf->bytes;
  std::string text;
  if (FILE* p = popen(("pdftotext -f 1 -l 1 " + path + " - 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) text.append(buf, n);
    pclose(p);
  }
  std::remove(path.c_str());
  return text;
}

bool have_pdftotext() { return std::system("command -v pdftotext >/dev/null 2>&1") == 0; }

// As on the printed page, a number is never shown cut at its cell's edge:
// a little too wide for the preview's face, it is drawn smaller; too wide
// for the page, as the page's # marks.
TEST_F(PreviewPage, NumbersTooWideForTheirCellShowThePrintedMarksNeverCut) {
  put(0, 0, core::Value::number(12345678));
  put(0, 1, core::Value::number(45941));  // a date once formatted
  model::Style dated;
  dated.num_fmt = core::SharedText(std::string_view("yyyy-mm-dd"));
  model::set_cell_style(sheet(), 0, 1, model::intern_style(wb.styles.mut(), dated));
  put(0, 2, core::Value::number(1234567890.25));
  model::Style grouped;
  grouped.num_fmt = core::SharedText(std::string_view("#,##0.00"));
  model::set_cell_style(sheet(), 0, 2, model::intern_style(wb.styles.mut(), grouped));
  put(0, 3, core::Value::number(42));
  std::vector<PaintedText> t = paint(page("A1:D1"));
  ASSERT_EQ(t.size(), 4u);
  for (const PaintedText& run : t) {
    SCOPED_TRACE(run.text);
    EXPECT_LE(run.width, 48 - 2 + 0.01f) << "the whole number lies within its cell";
    EXPECT_NEAR(run.clip.width(), 48, 0.01);
  }
  EXPECT_EQ(t[1].text.find_first_not_of('#'), std::string::npos) << "the date prints as # marks";
  EXPECT_EQ(t[2].text.find_first_not_of('#'), std::string::npos) << "far too wide: # marks";
  EXPECT_EQ(t[3].text, "42");
  if (!have_pdftotext()) return;
  const std::string printed = printed_page_text(wb);
  for (const PaintedText& run : t)
    EXPECT_NE(printed.find(run.text), std::string::npos) << run.text << "\n" << printed;
}

// Wrapped text is painted in the printed page's lines, and stacked or turned
// text in its direction, not on one line cut at the cell.
TEST_F(PreviewPage, WrappedStackedAndTurnedTextAsThePageShowsIt) {
  const std::string sentence = "Quarterly sales by region and product line";
  put(0, 0, core::Value::text(sentence));
  put(0, 1, core::Value::text("Up"));
  put(0, 2, core::Value::text("Turned"));
  const std::pair<bool, int16_t> layouts[] = {{true, 0}, {false, 255}, {false, 90}};
  for (uint32_t col = 0; col < 3; ++col) {
    model::Style style;
    style.align.wrap = layouts[col].first;
    style.align.rotation = layouts[col].second;
    model::set_cell_style(sheet(), 0, col, model::intern_style(wb.styles.mut(), style));
  }
  sheet().rows.mut().entry(0).size = 120.0f;  // 90 points: room for every line
  std::vector<PaintedText> t = paint(page("A1:C1"));
  std::vector<PaintedText> wrapped, stacked, turned;
  for (const PaintedText& run : t) {
    if (run.pos.x < kLeft + 48)
      wrapped.push_back(run);
    else if (run.pos.x < kLeft + 96)
      stacked.push_back(run);
    else
      turned.push_back(run);
  }
  ASSERT_GE(wrapped.size(), 3u) << "the sentence is painted in its lines";
  std::string joined;
  for (size_t i = 0; i < wrapped.size(); ++i) {
    joined += (i ? " " : "") + wrapped[i].text;
    if (i) EXPECT_GT(wrapped[i].pos.y, wrapped[i - 1].pos.y) << "each line below the one before";
  }
  EXPECT_EQ(joined, sentence);
  ASSERT_EQ(stacked.size(), 2u) << "one character a line";
  EXPECT_EQ(stacked[0].text + stacked[1].text, "Up");
  EXPECT_GT(stacked[1].pos.y, stacked[0].pos.y);
  ASSERT_EQ(turned.size(), 1u);
  EXPECT_NEAR(turned[0].angle, -std::numbers::pi_v<float> / 2, 1e-4) << "turned a quarter up";
  // In a row too short for them, the lines start at the row's top.
  sheet().rows.mut().entry(0).size = 30.0f;
  std::vector<PaintedText> short_row = paint(page("A1:A1"));
  ASSERT_FALSE(short_row.empty());
  EXPECT_EQ(short_row[0].text, wrapped[0].text);
  EXPECT_GE(short_row[0].pos.y, kTop) << "the first line starts above the row";
  if (!have_pdftotext()) return;
  // The printed page breaks the sentence into the same lines.
  sheet().rows.mut().entry(0).size = 120.0f;
  const std::string printed = printed_page_text(wb);
  for (const PaintedText& line : wrapped)
    EXPECT_NE(printed.find(line.text + "\n"), std::string::npos) << printed;
}

// A justified cell's lines are broken as the printed page breaks them and
// each but the last reaches across the cell.
TEST_F(PreviewPage, JustifiedLinesReachAcrossTheCell) {
  const std::string sentence = "Quarterly sales by region and product line";
  put(0, 0, core::Value::text(sentence));
  model::Style style;
  style.align.h = model::HAlign::Justify;
  model::set_cell_style(sheet(), 0, 0, model::intern_style(wb.styles.mut(), style));
  sheet().rows.mut().entry(0).size = 120.0f;
  sheet().cols.mut().entry(0).size = 120.0f;
  std::vector<PaintedText> lines = paint(page("A1:A1"));
  ASSERT_GE(lines.size(), 2u) << "the sentence is painted in its lines";
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) joined += (i ? " " : "") + lines[i].text;
  EXPECT_EQ(joined, sentence);
  // The column is 120 pixels, 90 points: its lines run from 1 in to at least
  // 1 short of its right edge (the preview's face may draw one wider).
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_NEAR(lines[i].pos.x, kLeft + 1, 0.5f) << lines[i].text;
    ASSERT_NE(lines[i].text.find(' '), std::string::npos) << lines[i].text;
    EXPECT_GE(lines[i].width, 87.5f) << lines[i].text;
  }
  EXPECT_LT(lines.back().width, 80) << "the last line keeps its own width";
}

// The printed page shows a cell's picture and never the #VALUE! held under
// it; the preview draws no pictures, so such a cell shows no text at all.
TEST_F(PreviewPage, CellsHoldingPicturesShowNoText) {
  put(0, 0, core::Value::text("a long label"));
  auto picture =
      std::make_shared<const model::CellPicture>(model::CellPicture{{0x89, 'P', 'N', 'G'}, "image/png", ""});
  model::set_cell_picture(sheet(), 0, 1, picture);
  model::set_cell_picture(sheet(), 1, 0, nullptr);  // one that cannot be drawn hides its value too
  put(1, 1, core::Value::number(7));
  ASSERT_TRUE(model::cell_value(sheet(), 0, 1).is_error());
  std::vector<PaintedText> t = paint(page("A1:C2"));
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].text, "a long label");
  EXPECT_NEAR(t[0].clip.max.x, kLeft + 48, 0.01) << "the label stops at the picture's cell";
  EXPECT_EQ(t[1].text, "7");
  for (const PaintedText& run : t) EXPECT_EQ(run.text.find("#VALUE!"), std::string::npos);
}

TEST_F(PreviewPage, HiddenLinesTakeNoSpace) {
  put(2, 0, core::Value::text("row 3"));
  put(0, 2, core::Value::text("col C"));
  put(1, 1, core::Value::text("hidden"));
  sheet().rows.mut().entry(1).hidden = true;
  sheet().cols.mut().entry(1).hidden = true;
  std::vector<PaintedText> t = paint(page("A1:D4"));
  ASSERT_EQ(t.size(), 2u);
  EXPECT_NEAR(t[0].pos.x, kLeft + 48 + 1, 0.01) << "C1 follows A1";
  EXPECT_NEAR(t[1].clip.min.y, kTop + 15, 0.01) << "row 3 follows row 1";
}

TEST_F(PreviewPage, AtMost201RowsAndStopsBelowThePaper) {
  for (uint32_t r = 0; r < 500; ++r) put(r, 0, core::Value::text("r"));
  EXPECT_EQ(paint(page("A1:A500"), 100000).size(), 201u);
  // Letter paper holds (792 - 108) / 15 rows, the last one cut.
  EXPECT_EQ(paint(page("A1:A500")).size(), size_t(std::ceil((792 - 108) / 15.0)));
}

}  // namespace
}  // namespace ui
