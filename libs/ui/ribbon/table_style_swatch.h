#pragma once

// A small picture of a table style in a workbook's theme: a header row and
// four body rows with their fills, lines and text dashes.

#include <string_view>

#include "model/theme.h"
#include "painter/geometry.h"
#include "ui/ribbon/ribbon_view.h"

namespace tk {
class Painter;
class Ui;
}  // namespace tk

namespace ui {

void table_style_swatch(tk::Painter& painter, painter::Rect rect, const model::Theme& theme,
                        std::string_view style_name);

// The Format as Table drop-down: the Light, Medium and Dark families as
// tiles, seven to a row; a click runs `command` with `style` = the name.
void table_style_gallery(const RibbonView& view, tk::Ui& ui, std::string_view command);

}  // namespace ui

namespace ui {

// The Cell Styles drop-down: five sections of named styles as tiles, six to
// a row, each previewing its fill, bottom border and font; a click runs
// `home.cellStyle` with `name`.
void cell_style_gallery(const RibbonView& view, tk::Ui& ui);

}  // namespace ui
