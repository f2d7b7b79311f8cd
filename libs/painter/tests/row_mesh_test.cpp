/*
 * Checks the quads and line meshes that layout makes for each row: glyph quads, backgrounds,
 * underlines and italic slant. Each test lays out a short text and reads the mesh of its first
 * row, where background quads come before the glyph quads and underlines are kept apart as line
 * vertices.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "painter/layout.h"
#include "text_support.h"

namespace painter {
namespace {

using testing::default_fonts;
using testing::format;

TEST(RowMesh, SpacesRecordTheirFirstQuad) {
  auto fonts = default_fonts();
  Galley g = layout_text(*fonts, 1, testing::simple_job("a  b"));
  const GalleyRow& row = *g.rows[0].row;
  EXPECT_EQ(row.mesh.quads.size(), 2u);  // two visible glyphs
  // A space draws nothing and records the index of the next quad, so both spaces share 1 with the
  // "b" after them.
  EXPECT_EQ(row.glyphs[1].first_quad, 1u);
  EXPECT_EQ(row.glyphs[2].first_quad, 1u);
  EXPECT_EQ(row.glyphs[3].first_quad, 1u);
  EXPECT_EQ(row.mesh.first_glyph_quad, 0u);
  EXPECT_TRUE(row.mesh.lines.is_empty());
  // Two quads with four vertices and six indices each.
  EXPECT_EQ(g.vertex_count, 8u);
  EXPECT_EQ(g.index_count, 12u);
  EXPECT_EQ(row.first_span, kNoSpan);
}

TEST(RowMesh, BackgroundsMergeAcrossEqualSpans) {
  auto fonts = default_fonts();
  struct Case {
    float second_row_height;
    size_t quads;
  } cases[] = {{0, 1}, {30, 2}};
  for (const Case& c : cases) {
    auto job = std::make_shared<TextJob>();
    SpanFormat f = format();
    f.background = {0, 0, 200, 255};
    text_job_add_span(*job, "ab", 0, f);
    if (c.second_row_height > 0) f.row_height = c.second_row_height;
    f.italic = true;  // a different format so that the spans stay apart
    text_job_add_span(*job, "cd", 0, f);
    Galley g = layout_text(*fonts, 1, job);
    const RowMesh& rm = g.rows[0].row->mesh;
    // Background quads are written first, so the index of the first glyph quad is their number.
    EXPECT_EQ(rm.first_glyph_quad, c.quads) << c.second_row_height;
    const RowQuad& q = rm.quads[0];
    EXPECT_EQ(q.color, (PaintColor{0, 0, 200, 255}));
    EXPECT_FLOAT_EQ(q.top_left_x, std::round(q.top_left_x));  // edges on whole pixels
    EXPECT_LE(q.top_left_x, -1);                              // reaching the margin beyond the glyph boxes
  }
}

TEST(RowMesh, UnderlineSnapsByWidth) {
  auto fonts = default_fonts();
  struct Case {
    float width;
    bool centre;
  } cases[] = {{1, true}, {2, false}, {0.5f, true}, {3, true}};
  // An odd width is centred in the middle of a pixel and an even one on a pixel edge, so that both
  // cover whole pixels: width 1 around y = 0.5 fills 0 to 1. The width 0.5 is treated like 1.
  for (const Case& c : cases) {
    auto job = std::make_shared<TextJob>();
    SpanFormat f = format();
    f.underline = {c.width, PaintColor::black()};
    text_job_add_span(*job, "under", 0, f);
    Galley g = layout_text(*fonts, 1, job);
    const RowMesh& rm = g.rows[0].row->mesh;
    // The line's centre is the mean of its vertices.
    const auto& vs = rm.lines.vertices;
    float sum = 0;
    size_t n = 0;
    for (size_t i = 0; i < vs.size(); ++i, ++n) sum += vs[i].pos.y;
    ASSERT_GT(n, 0u);
    // The mean gives the centre because the vertices lie evenly on both sides of it.
    float y = sum / float(n);
    float frac = y - std::floor(y);
    EXPECT_NEAR(frac, c.centre ? 0.5f : 0.0f, 1e-3) << c.width;
  }
}

TEST(RowMesh, ItalicQuadsLean) {
  auto fonts = default_fonts();
  auto job = std::make_shared<TextJob>();
  SpanFormat f = format();
  f.italic = true;
  text_job_add_span(*job, "I", 0, f);
  Galley g = layout_text(*fonts, 1, job);
  ASSERT_EQ(g.rows[0].row->mesh.quads.size(), 1u);
  MeshVertex v[4];
  g.rows[0].row->mesh.quads[0].corners(v);
  float height = v[2].pos.y - v[0].pos.y;
  // Corners 0 and 1 are the top ones, 2 and 3 the bottom ones. The top is pushed right by a
  // quarter of the height, equally on both sides.
  EXPECT_NEAR(v[0].pos.x - v[2].pos.x, height / 4, 1e-4);
  EXPECT_FLOAT_EQ(v[1].pos.x - v[3].pos.x, v[0].pos.x - v[2].pos.x);
}

}  // namespace
}  // namespace painter
