#pragma once

// The File screen's frame: the navigation column on the left, the footer
// along the bottom and the scrolling page area, plus the small drawing
// pieces every page uses.

#include <optional>
#include <string_view>

#include "toolkit/context.h"
#include "toolkit/ui.h"
#include "ui/backstage/backstage.h"
#include "ui/backstage/file_screen_view.h"
#include "ui/icon_registry.h"

namespace ui {

struct GuiState;

inline constexpr float kBackstageNavWidth = 196;
inline constexpr float kBackstageNavRowHeight = 38;
// The About section: 8 above and below its 17-point button, then a 12-point line.
inline constexpr float kBackstageFooterHeight = 62;

// The colours of the navigation column for a theme.
struct BackstageNavColours {
  PaintColor fill, foreground, highlight;
};
BackstageNavColours backstage_nav_colours(bool dark);

// What the page code of one frame asks of the screen.
struct BackstageRequests {
  bool close = false;
  std::optional<BackstagePage> page;
};

// Draws the File screen when it is open, in place of the ribbon and the
// workbook view; does nothing while it is closed.
// The frame's host of the File screen, handed the whole state: it cuts the
// pages' view from it and keeps the screen open or closes it.
void backstage_nav(GuiState& state, tk::Context& ctx);

// One 196 x 38 row of the navigation column; true when clicked.
bool backstage_nav_button(tk::Ui& ui, Icon icon, std::string_view label, bool selected, PaintColor foreground,
                          PaintColor highlight);

// The Options row at the foot of the navigation column: selected while the
// Options page shows; a click asks for that page.
void options_nav_entry(tk::Ui& ui, desktop::Language language, BackstagePage current, PaintColor foreground,
                       PaintColor highlight, std::optional<BackstagePage>& requested);

// A section heading inside a page; `key` is translated.
void backstage_heading(tk::Ui& ui, desktop::Language language, std::string_view key);
// An explanatory line inside a page; `text` is already translated.
void backstage_label(tk::Ui& ui, std::string_view text);

// Saves the active workbook to its file, or shows Save As when it has none.
void backstage_save(const FileScreenView& screen, BackstageRequests& requests);

}  // namespace ui
