#include "ui/notice_bar.h"

#include <algorithm>

#include "painter/text_job.h"
#include "toolkit/area.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {

namespace {

// Dismiss, and left of it the action's button, from the right edge.
void notice_actions(tk::Ui& ui, const Notice& notice, PaintColor muted, NoticeBarClicks& clicks) {
  if (small_button(ui, Icon::Close, muted, "Dismiss", 20, 20).clicked) clicks.dismissed = true;
  if (!notice.link) return;
  ui.add_space(6);
  if (ui.button(notice.link->first).clicked) clicks.action_dialog = notice.link->second;
}

}  // namespace

NoticeBarClicks notice_bar(tk::Context& ctx, const Notice& notice) {
  const Palette pal = ui_palette(ctx);
  const bool warning = notice.kind == NoticeKind::Warning;
  const PaintColor edge = warning ? pal.warning_border : pal.info_border;
  tk::Frame frame;
  frame.fill = warning ? pal.warning_bg : pal.info_bg;
  frame.stroke = {1, edge};
  NoticeBarClicks clicks;
  tk::Panel::top("notice_bar").frame(frame).exact_size(kNoticeBarHeight).show(ctx, [&](tk::Ui& ui) {
    // Inner margins of 12 points left and right, none above and below.
    tk::Ui row = ui.child(ui.max_rect().expand2({-12, 0}), tk::Direction::LeftToRight, "row");
    row.set_center_cross(true);
    const painter::Rect icon_at = row.allocate_space({16, 16});
    paint_theme_icon(row.painter(), icon_at, warning ? Icon::Warning : Icon::Info, edge);
    row.add_space(6);
    // The buttons are placed first so that the text knows its room: a long
    // notice ends in an ellipsis before them instead of running under them.
    tk::Ui actions = row.child(row.available_rect(), tk::Direction::RightToLeft, "actions");
    notice_actions(actions, notice, pal.text_muted, clicks);
    const float room = std::max(0.0f, actions.min_rect().min.x - 12 - row.cursor().x);
    painter::TextJob job = painter::text_job_simple(notice.text, ui_font(12.5f), pal.text, room);
    job.wrap.row_limit = 1;
    job.wrap.break_in_words = true;
    auto galley = ctx.layout(std::move(job));
    const tk::Response text = row.allocate_response(galley->size(), tk::Sense::hover());
    row.painter().galley(text.rect.min, galley, pal.text);
    ctx.describe(text, tk::AccessRole::Label, notice.text);
  });
  return clicks;
}

}  // namespace ui
