#pragma once

// The sheet's objects over a page's own cells: sparklines, pictures, shapes
// (ink, lines, arrows and outlined shapes with their text) and charts, drawn
// inside the clip of the page's main block.

#include <map>
#include <memory>
#include <span>

#include "model/workbook.h"
#include "page_layout/page_block.h"
#include "pdf/pdf_document.h"

namespace page_layout {

// Pictures decoded and resampled once per export: a picture over several
// pages is embedded once and shared by them.
struct PictureCache {
  std::map<std::pair<const void*, uint64_t>, std::shared_ptr<const pdf::PdfImageData>> entries;
};

void draw_page_objects(pdf::PdfPage& page, const PageBlock& main_block, PictureCache& pictures);

// The picture's pixels for a box of `box_w` by `box_h` points: at most 150
// pixels per inch of paper and 4000 per side; null when it cannot be drawn.
// `enlarge` also scales a small picture up to that size (cell pictures do).
std::shared_ptr<const pdf::PdfImageData> picture_for_box(std::span<const uint8_t> bytes, float box_w,
                                                         float box_h, bool enlarge, uint64_t max_pixels,
                                                         uint64_t max_memory);

}  // namespace page_layout
