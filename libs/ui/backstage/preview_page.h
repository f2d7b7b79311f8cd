#pragma once

// The content of one print preview page: the cells' display text in
// miniature, inside the sheet's margins, as the printed page breaks it (its
// wrapped lines, its # marks for numbers too wide, its stacked and turned
// text). Fills, borders, pictures and the cells' own fonts and colours are
// left out (a cell holding a picture shows no text); the page's frame is
// drawn by the Print page around it.

#include <nlohmann/json_fwd.hpp>

#include "model/workbook.h"
#include "toolkit/paint.h"
#include "ui/theme/palette.h"

namespace ui {

// At most this many rows and columns past a page's first are painted.
inline constexpr uint32_t kPreviewExtraRows = 200;
inline constexpr uint32_t kPreviewExtraColumns = 60;

// `page` is one entry of "file.printPreview"'s page list ("sheet", "range",
// "scale"); an entry that names no sheet or no range paints nothing.
void paint_preview_page(tk::Painter& painter, painter::Rect paper, float page_width_points,
                        const nlohmann::json& page, const model::Workbook& workbook, const Palette& palette);

}  // namespace ui
