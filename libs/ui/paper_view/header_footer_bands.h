#pragma once

// Paints the header and footer bands of the visible pages from the stored
// texts with their fields filled in, outlines the band under the pointer
// and offers "Add header" or "Add footer" on an empty one.

#include <optional>
#include <string>

#include "desktop/ui_state.h"
#include "model/workbook.h"
#include "toolkit/paint.h"
#include "ui/grid/viewport.h"
#include "ui/paper_view/page_view_state.h"

namespace ui {

struct HeaderFooterBandsInput {
  const grid::GridViewport& vp;
  const model::Workbook& wb;
  size_t sheet_index = 0;
  const model::Sheet& sheet;
  // The band being edited is the view's to draw.
  const std::optional<HeaderFooterEdit>& edit;
  std::string file_name;  // the document's display name
  std::string path;       // its saved path, empty for a document never saved
  desktop::Language language = desktop::Language::en;
  std::optional<grid::Vec2> pointer;
};

void header_footer_areas(tk::Painter& p, const HeaderFooterBandsInput& in);

// Pixels for a section's size code (10 points without one) at a zoom.
float header_footer_font_pixels(std::optional<float> points, float zoom);

}  // namespace ui
