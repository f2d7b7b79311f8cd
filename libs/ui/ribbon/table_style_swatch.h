#pragma once

// A small picture of a table style in a workbook's theme: a header row and
// four body rows with their fills, lines and text dashes.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/style.h"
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

// A cell style's preview tile: its fill (white without one), its bottom
// border as one solid line 1 to 3 wide, and `name` in the style's own font
// and colour at its size held to 10 to 15 points.
void cell_style_tile(tk::Painter& painter, painter::Rect rect, const model::Style& style,
                     const model::Theme& theme, const std::string& name);

// The tiles of the cell styles `names`, six to a row, outlined while the
// pointer is over them; the name clicked this frame.
std::optional<std::string> cell_style_tiles(tk::Ui& ui, std::span<const std::string> names,
                                            const model::Theme& theme);

// The Cell Styles drop-down: five sections of named styles as tiles, six to
// a row, each previewing its fill, bottom border and font; a click runs
// `home.cellStyle` with `name`.
void cell_style_gallery(const RibbonView& view, tk::Ui& ui);

}  // namespace ui
