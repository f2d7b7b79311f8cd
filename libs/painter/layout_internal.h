#pragma once

// Stages of layout_text shared between its source files.

#include <vector>

#include "painter/font_system.h"
#include "painter/galley.h"

namespace painter::layout_detail {

struct LayoutParagraph {
  std::vector<PlacedGlyph> glyphs;
  float pen = 0;  // physical pixels
  uint32_t first_span = 0;
  float empty_height = 0;
  bool has_cluster = false;
};

// A row while layout still changes it.
struct RowBuild {
  GalleyRow row;
  Vec2 pos;
  bool newline_after = false;
};

struct LayoutContext {
  FontSystem& fonts;
  float ppp;
  const TextJob& job;
  float round_px(float v) const { return std::round(v * ppp) / ppp; }
};

bool is_white_space(char32_t c);
// Rows from paragraphs, with elision, alignment and stacking, into `rows`
// (cleared first); sets *elided.
void break_rows(LayoutContext& ctx, std::vector<LayoutParagraph>& paragraphs, bool& elided,
                std::vector<RowBuild>& rows);
void build_row_mesh(const LayoutContext& ctx, GalleyRow& row);

}  // namespace painter::layout_detail
