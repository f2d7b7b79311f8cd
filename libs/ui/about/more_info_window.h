#pragma once

// The More info window the About section's button opens: the product name
// and a scrolling body in three parts (development and versions, the
// open-source notices, information and licensing), with a Close button.
// The About section's flag in the toolkit's memory alone decides whether it
// shows.

#include "toolkit/context.h"
#include "toolkit/ui.h"
#include "ui/about/about_box.h"

namespace ui {

inline constexpr std::string_view kMoreInfoHeadings[3] = {
    "PART 1 \xC2\xB7 Development process & versions",
    "PART 2 \xC2\xB7 Open-source licences & notices (verbatim)",
    "PART 3 \xC2\xB7 Information, licensing & contact"};

// The window's size while the toolkit holds none for it: the screen less
// 80 across and 120 down, kept within 320 x 240 and 720 x 620.
painter::Vec2 more_info_default_size(painter::Rect screen);

// Once per frame on the interface thread.
void open_about_more_info(tk::Context& ctx);
void store_more_info_open(tk::Context& ctx, bool open);
// Before anything else of the frame reads the keys: Escape, while the window
// is open, closes it and is used up.
void close_more_info_on_escape(tk::Context& ctx);

void more_info_window_body(tk::Ui& ui, const AboutInfo& info, float default_height, const Translate& translate,
                           bool& close_requested);
void about_more_info_body(tk::Ui& ui, const AboutInfo& info);
void more_info_close_row(tk::Ui& ui, const Translate& translate, bool& close_requested);

}  // namespace ui
