/*
 * Shows the More info window while the shared flag is true, and sets the flag to false once the
 * user closes it. In each frame open_about_more_info reads the flag, takes the stored or the
 * default size, draws the frame, title bar, body and resize corner inside one toolkit area, then
 * writes the flag back. The position lives in the area and the size in the toolkit's persisted
 * data, both keyed from the same window id, so nothing is kept here between frames.
 * close_more_info_on_escape has to run earlier in the frame than the window itself.
 */
#include "ui/about/more_info_window.h"

#include <algorithm>
#include <cmath>

#include "toolkit/area.h"
#include "toolkit/scroll_area.h"
#include "ui/about/notices.h"
#include "ui/theme/language.h"

namespace ui {
namespace {

// "{app}" and "{package}" are filled in at each draw, and the blank lines separate paragraphs.
// "Part 2" in the prose relies on the numbering in kMoreInfoHeadings, so the two must change
// together.
constexpr std::string_view kDevelopmentText =
    "{app} is developed by Ombrath as a spreadsheet for people and for the programs that work beside them. "
    "Every menu item, button and gesture of the window is a command of one engine, which the console tool "
    "and the control channel run as well, so what a person does and what a script does take the same road.\n\n"
    "Development happens in small, reviewed steps. Each change is built and tested against a body of real "
    "workbooks before it is merged, and a release is cut only from a state in which the whole test suite "
    "passes on a clean machine. Versions are numbered major.minor.patch: a patch mends faults without "
    "changing files or commands, a minor version adds features and keeps every file it could read before, "
    "and a major version is kept for changes that need the user's attention. The build number, ten digits "
    "of the year, month, day, hour and minute at which the build was made, tells two builds of one version "
    "apart.\n\n"
    "{app} is distributed as the package {package}. Updates arrive through the package manager of the "
    "system it is installed on; the program itself never downloads or runs code. It runs on Linux desktops, "
    "and its interface is available in English, Spanish, Chinese, Japanese, Korean, Russian, Portuguese, "
    "German, Czech, French and Serbian, following the language chosen in Options.\n\n"
    "Thanks go to the authors of the open-source libraries listed in Part 2, on whose work the program "
    "rests, and to everyone who reported a fault or sent a workbook that showed one.\n\n"
    "The Ombrath name, its logo and the {app} application icon are trademarks of Ombrath. They are not "
    "covered by the open-source licences of Part 2.";

constexpr std::string_view kContactText =
    "Two layers of rights apply to {app}. Its open-source code is available under the MIT License or the "
    "Apache License 2.0, as set out in Part 2: you may use, study, change and share it under those terms. "
    "The Ombrath brand (the name, the logo and the application icon) is reserved: a changed version that "
    "you distribute must not use it in a way that suggests it comes from Ombrath.\n\n"
    "Using {app} means accepting the terms of the licences above; the program is provided as is, without "
    "warranty of any kind. {app} collects no data about you or your workbooks: it sends nothing over the "
    "network unless you ask it to, for instance to print on a network printer, and it keeps your settings "
    "and recovered documents only on this computer.\n\n"
    "Ombrath maintains {app}. Official channels for downloads, support, the terms of use, the privacy "
    "policy and business enquiries will be announced with the package {package}; until then, obtain "
    "{app} only from the package sources of your system, and be wary of copies offered elsewhere, which "
    "may have been changed.";

// Height kept free for the name above the scroll area and the Close row below it: a default height
// of 620 leaves the scrolling part at most 530.
constexpr float kScrollAllowance = 90;

// The size the user left the window at, else the default.
painter::Vec2 window_size(tk::Context& ctx, tk::Id id, painter::Vec2 default_size) {
  // A stored size comes back as it is; its lower limits are applied in resize_corner, when it is
  // written.
  return ctx.data().get_persisted<painter::Vec2>(id.with("size")).value_or(default_size);
}

// The bottom-right corner: a drag there resizes the window.
void resize_corner(tk::Ui& ui, tk::Id id, painter::Rect rect, painter::Vec2 content_size) {
  tk::Context& ctx = ui.ctx();
  const painter::Rect grip = painter::Rect::from_min_size(rect.max - painter::Vec2{14, 14}, {14, 14});
  tk::Response r = ui.interact(grip, id.with("resize"), tk::Sense::drag_only());
  const painter::PaintColor colour = ui.style().visuals.text_color();
  for (float k : {4.0f, 8.0f, 12.0f})
    ui.painter().line_segment({rect.max.x - k, rect.max.y - 2}, {rect.max.x - 2, rect.max.y - k}, {1, colour});
  if (r.hovered || r.dragged) ctx.set_cursor_icon(tk::CursorIcon::Move);
  if (r.dragged) {
    // Starts from the content's size and not from `rect`, which includes the margins and the title
    // bar: storing that would make the window grow by them in each frame of a drag. A content of
    // 300 x 200 dragged by (-100, 10) becomes 240 x 210, as the width stops at its floor.
    painter::Vec2 size = content_size + ui.input().pointer().delta;
    size = {std::max(size.x, 240.0f), std::max(size.y, 160.0f)};
    ctx.data().insert_persisted(id.with("size"), size);
    // This frame was laid out with the old size, so another one is needed to show the new size.
    ctx.request_repaint();
  }
}

}  // namespace

painter::Vec2 more_info_default_size(painter::Rect screen) {
  // A 1280 x 800 screen gives 720 x 620, and a 600 x 400 screen gives 520 x 280.
  const float w = std::min(std::max(screen.width() - 80, 320.0f), 720.0f);
  const float h = std::min(std::max(screen.height() - 120, 240.0f), 620.0f);
  // Only a NaN is still not finite here, since the limits above bring infinities into range.
  // std::max and std::min hand on a NaN given as their first argument, so the argument order above
  // matters.
  return {std::isfinite(w) ? w : 320.0f, std::isfinite(h) ? h : 240.0f};
}

void store_more_info_open(tk::Context& ctx, bool open) { ctx.data_insert_temp(more_info_flag_id(), open); }

void about_more_info_body(tk::Ui& ui, const AboutInfo& info) {
  ui.strong(kMoreInfoHeadings[0]);
  ui.add_space(4);
  ui.label_wrapped(fill_about_template(kDevelopmentText, info));
  ui.add_space(8);
  ui.separator();
  ui.strong(kMoreInfoHeadings[1]);
  ui.add_space(4);
  const painter::FontKey mono{11, painter::FontFamily::monospace()};
  const painter::PaintColor text = ui.style().visuals.text_color();
  // The notices bypass fill_about_template, so braces and brackets in them stay as written. The
  // strings are rebuilt for each call and live until the loop ends.
  for (const auto& [name, notice] : unscramble_notices(stored_notices())) {
    ui.label_with_style(name, tk::TextStyle::Monospace);
    // The monospaced font keeps the columns of the library list, which are aligned with spaces, in
    // line.
    auto galley = ui.painter().layout(notice, mono, text);
    const painter::Rect at = ui.allocate_space(galley->size());
    ui.painter().galley(at.min, galley, text);
    ui.add_space(6);
  }
  ui.separator();
  ui.strong(kMoreInfoHeadings[2]);
  ui.add_space(4);
  ui.label_wrapped(fill_about_template(kContactText, info));
}

// Sets `close_requested` to true on a click and otherwise leaves it alone, so the caller must
// start it as false.
void more_info_close_row(tk::Ui& ui, const Translate& translate, bool& close_requested) {
  ui.right_to_left([&](tk::Ui& row) {
    row.set_center_cross(true);
    if (row.button(translate("Close")).clicked) close_requested = true;
  });
}

void more_info_window_body(tk::Ui& ui, const AboutInfo& info, float default_height, const Translate& translate,
                           bool& close_requested) {
  ui.strong(info.app);
  ui.add_space(6);
  // The limit follows this frame's default height, not the window's.
  tk::ScrollArea::vertical()
      .id_salt("more_info_scroll")
      .max_height(std::max(default_height - kScrollAllowance, 0.0f))
      .show(ui, [&](tk::Ui& body) {
        // A rectangle of full width and no height makes the body claim the whole available width,
        // even where its text is narrower, without adding to its height.
        body.expand_to_include(painter::Rect::from_min_size(body.cursor(), {body.available_rect().width(), 0}));
        about_more_info_body(body, info);
      });
  ui.add_space(6);
  more_info_close_row(ui, translate, close_requested);
}

void close_more_info_on_escape(tk::Context& ctx) {
  const std::optional<bool> flag = more_info_flag(ctx);
  // While the window is closed the key is not consumed, so Escape stays available to other
  // readers.
  if (!flag || !*flag) return;
  if (ctx.input().consume_key(tk::Key::Escape, tk::Modifiers::none()) > 0) store_more_info_open(ctx, false);
}

void open_about_more_info(tk::Context& ctx) {
  const Language language = current_language(ctx).value_or(Language::en);
  std::optional<bool> flag = more_info_flag(ctx);
  if (!flag || !*flag) return;
  bool open = true;
  const painter::Rect screen = ctx.screen_rect();
  const painter::Vec2 default_size = more_info_default_size(screen);
  bool close_requested = false;
  const Translate translate = [language](std::string_view text) { return std::string(tr(language, text)); };
  const std::string title(tr(language, "More info"));
  const tk::Id id = tk::Id::make(kMoreInfoWindowId);
  const painter::Vec2 size = window_size(ctx, id, default_size);
  // The size is the content's; the title bar and margins come around it.
  const float margin = ctx.style()->spacing.window_margin + 6;
  const float bar = 30;
  // With a margin of 12, a content of 720 x 620 gives a frame of 744 x 674.
  const painter::Vec2 outer{size.x + 2 * margin, size.y + 2 * margin + bar};
  tk::Area area(id);
  // Above the About dialog it was opened from, which keeps itself on top of
  // the other foreground layers.
  area.order(tk::Order::Foreground).default_pos(screen.center() - outer * 0.5f);
  area.show(ctx, [&](tk::Ui& ui) {
    const tk::Style& st = ui.style();
    const painter::Vec2 origin = ui.max_rect().min;
    const painter::Rect rect = painter::Rect::from_min_size(origin, outer);
    ui.painter().rect_filled(rect, st.visuals.window_corner_radius, st.visuals.window_fill);
    ui.painter().rect_stroke(rect, st.visuals.window_corner_radius, st.visuals.window_stroke);
    // The title bar: a drag on it moves the window; its close button clears
    // the flag like the Close button does.
    const painter::Rect title_rect =
        painter::Rect::from_min_size(origin + painter::Vec2{margin, margin}, {size.x, bar - 8});
    tk::Response drag = ui.interact(title_rect, id.with("title"), tk::Sense::drag_only());
    // `origin` is already fixed for this frame, so the move shows in the next one.
    if (drag.dragged) ctx.area_mut(id).pos += ui.input().pointer().delta;
    tk::Ui title_row = ui.child(title_rect, tk::Direction::LeftToRight, "more_info_title");
    title_row.set_center_cross(true);
    title_row.label_with_style(title, tk::TextStyle::Heading);
    title_row.right_to_left([&](tk::Ui& right) {
      right.set_center_cross(true);
      tk::Response close = right.allocate_response({18, 18}, tk::Sense::click_only());
      const tk::WidgetVisuals& v = st.widget_visuals(close.enabled, close.hovered, close.is_pointer_button_down_on);
      if (close.hovered) right.painter().rect_filled(close.rect, v.corner_radius, v.weak_bg_fill);
      // Shrinks the 18 x 18 button to an 8 x 8 square, whose two diagonals form the cross.
      const painter::Rect x = close.rect.expand(-5);
      right.painter().line_segment(x.min, x.max, v.fg_stroke);
      right.painter().line_segment({x.max.x, x.min.y}, {x.min.x, x.max.y}, v.fg_stroke);
      if (close.clicked) open = false;
    });
    // Within the bar's 30, the title takes the first 22, this line lies at 26 and the content
    // begins at 30.
    const float line_y = origin.y + margin + bar - 4;
    ui.painter().line_segment({rect.min.x + margin, line_y}, {rect.max.x - margin, line_y},
                              st.visuals.widgets.noninteractive.bg_stroke);
    const painter::Rect content = painter::Rect::from_min_size({origin.x + margin, origin.y + margin + bar}, size);
    tk::Ui body = ui.child(content, tk::Direction::TopDown, "more_info");
    // The scroll limit follows the default height, so in a window the user has made smaller the
    // body can be taller than the content; the clip keeps it off the frame.
    body.set_clip_rect(content);
    more_info_window_body(body, program_about_info(), default_size.y, translate, close_requested);
    ui.allocate_space(rect.size());
    resize_corner(ui, id, rect, size);
  });
  ctx.move_to_top(area.layer());
  // Read after `show`, because the lambdas report through these locals: the title bar's button
  // clears `open`, the Close button sets `close_requested`. Escape is tested here as well, for a
  // press that nothing consumed earlier in the frame.
  if (close_requested || ctx.input().key_pressed(tk::Key::Escape)) open = false;
  store_more_info_open(ctx, open);
}

}  // namespace ui
