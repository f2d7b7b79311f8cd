/*
 * Draws the tab strip and the selected tab's groups, and scrolls those groups when they are wider
 * than the window. ribbon_group_row works from measurements the previous frame left in the
 * context's data: it decides which groups fit whole, draws the tab clipped to them, then measures
 * again and applies arrows and key steps for the next frame. While the tab draws, a second record
 * in that data lets separators, drop-downs and badges reach the row; outside that time their
 * helpers do nothing.
 */
#include "ui/ribbon/ribbon_tabs.h"

#include <algorithm>
#include <optional>
#include <typeinfo>
#include <vector>

#include "sysfonts/cell_fonts.h"
#include "ui/icon_registry.h"
#include "ui/keytips/keytip_badges.h"
#include "ui/ribbon/automate_tab.h"
#include "ui/ribbon/chart_design_tab.h"
#include "ui/ribbon/data_tab.h"
#include "ui/ribbon/draw_tab.h"
#include "ui/ribbon/formulas_tab.h"
#include "ui/ribbon/home_tab.h"
#include "ui/ribbon/insert_tab.h"
#include "ui/ribbon/page_layout_tab.h"
#include "ui/ribbon/review_tab.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/ribbon/table_design_tab.h"
#include "ui/ribbon/view_tab.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

// These English names are also the identifiers: the strip stores them in settings.ribbon_tab, and
// ribbon_tab_body and the key-tip lookup compare against them. Only the drawn text is translated.
constexpr std::string_view kFixedTabs[] = {"Home", "Insert", "Draw", "Page Layout", "Formulas",
                                           "Data", "Review", "View", "Automate"};

// Kept between frames, since the widths are known only after the groups have been drawn. In the
// first frame all is zero, so the row counts as fitting.
struct GroupRowScroll {
  float offset = 0;
  float content_width = 0;
  // Where each group ends, from the row's left edge, in the last frame.
  std::vector<float> group_ends;
};

// What the row shows in this frame, for the separators, the drop-downs and
// the key-tip badges drawn inside it.
struct GroupRowFrame {
  std::vector<float> group_ends;  // on screen
  painter::Rect shown;            // the groups shown whole
  std::optional<painter::Rect> reveal;
};

tk::Id group_row_frame_id() { return tk::Id::make("ribbon_group_row_frame"); }

// The frame's row, while the row draws its groups; null outside it.
GroupRowFrame* group_row_frame(tk::Context& ctx) {
  // Tested first because the getter below creates a missing record, and the row would then seem to
  // be drawing.
  if (!ctx.data().contains(group_row_frame_id(), typeid(GroupRowFrame))) return nullptr;
  return &ctx.data().get_temp_mut_or_default<GroupRowFrame>(group_row_frame_id());
}

// Room for the buttons that scroll the row a group at a time.
constexpr float kRowArrowWidth = 18;

void tab_keytip(const RibbonView& view, tk::Ui& ui, std::string_view tab, const tk::Response& r) {
  const std::optional<std::string>& typed = view.keytips.typed;
  // Tabs carry badges only while key tips are on and no key has been typed yet.
  if (!typed || !typed->empty()) return;
  for (const KeyTipRow& row : view.keytip_rows) {
    if (row.kind == 5 && row.target == tab) {
      if (!row.keys.empty()) paint_keytip(ui.ctx(), typed, row.keys, {r.rect.center().x, r.rect.max.y - 1});
      return;
    }
  }
}

}  // namespace

std::span<const std::string_view> fixed_ribbon_tabs() { return kFixedTabs; }

void ribbon_tab_strip(const RibbonView& view, tk::Ui& ui, bool collapsed_at_start) {
  const Palette pal = ui_palette(ui.ctx());
  ui.add_space(8);
  file_button(view, ui);
  std::vector<std::string> contextual = contextual_tab_names(view);
  std::vector<std::string_view> tabs(std::begin(kFixedTabs), std::end(kFixedTabs));
  // The views point into `contextual`, which must stay alive and unchanged for the whole loop.
  for (const std::string& name : contextual) tabs.push_back(name);
  for (std::string_view tab : tabs) {
    const bool active = tab == view.settings.ribbon_tab;
    const bool is_contextual = std::find(contextual.begin(), contextual.end(), tab) != contextual.end();
    std::string text(tr(view.settings.language, tab));
    painter::FontKey font = active ? sysfonts::ui_bold_font(13.5f) : sysfonts::ui_font(13.5f);
    painter::PaintColor colour = is_contextual ? pal.accent : active ? pal.text : pal.text_muted;
    auto galley = ui.painter().layout(text, font, colour);
    tk::Response r = ui.allocate_response({galley->size().x + 22, 30}, tk::Sense::click_only());
    ui.ctx().describe(r, tk::AccessRole::ListItem, tab, active);
    if (r.hovered && !active) {
      painter::Rect fill = r.rect;
      fill.min.x += 2, fill.max.x -= 2, fill.min.y += 4, fill.max.y -= 4;
      ui.painter().rect_filled(fill, painter::CornerRadii::same(5), pal.hover_bg);
    }
    ui.painter().galley(r.rect.center() - galley->size() / 2, galley, colour);
    if (active) {
      const float w = std::clamp(galley->size().x, 20.f, 40.f);
      painter::Rect bar{{r.rect.center().x - w / 2, r.rect.max.y - 4.5f},
                        {r.rect.center().x + w / 2, r.rect.max.y - 1.5f}};
      ui.painter().rect_filled(bar, painter::CornerRadii::same(2), pal.accent);
    }
    if (r.clicked) {
      // On a collapsed ribbon a click opens it even on the active tab; on an open ribbon a click
      // on the active tab collapses it.
      if (!active || collapsed_at_start) {
        view.settings.ribbon_tab = std::string(tab);
        view.settings.ribbon_collapsed = false;
      } else {
        view.settings.ribbon_collapsed = true;
      }
    }
    // Runs last and starts from the state at the beginning of the frame, so it overrides the click
    // above: open ends collapsed, collapsed ends open.
    if (r.double_clicked) view.settings.ribbon_collapsed = !collapsed_at_start;
    tab_keytip(view, ui, tab, r);
  }
}

void ribbon_tab_body(const RibbonView& view, tk::Ui& ui) {
  // Tabs without a builder in this build show Home, like unknown names.
  const std::string& tab = view.settings.ribbon_tab;
  // These spellings must match kFixedTabs and the names contextual_tab_names returns.
  if (tab == "Insert")
    insert_tab(view, ui);
  else if (tab == "Draw")
    draw_tab(view, ui);
  else if (tab == "Page Layout")
    page_layout_tab(view, ui);
  else if (tab == "Formulas")
    formulas_tab(view, ui);
  else if (tab == "Data")
    data_tab(view, ui);
  else if (tab == "Review")
    review_tab(view, ui);
  else if (tab == "Automate")
    automate_tab(view, ui);
  else if (tab == "View")
    view_tab(view, ui);
  else if (tab == "Table Design")
    table_design_tab(view, ui);
  else if (tab == "Header & Footer")
    view.header_footer_fields(ui);
  else if (tab == "Chart Design")
    chart_design_tab(view, ui);
  else
    home_tab(view, ui);
}

// Must be called from left to right, because the row pairs ends with starts by position. The last
// group has no separator; the row uses the content width as its end.
void note_ribbon_group_end(tk::Context& ctx, painter::Rect separator) {
  if (GroupRowFrame* row = group_row_frame(ctx)) row->group_ends.push_back(separator.min.x);
}

void reveal_in_ribbon_row(tk::Context& ctx, painter::Rect control) {
  if (GroupRowFrame* row = group_row_frame(ctx)) row->reveal = control;
}

bool hidden_in_ribbon_row(tk::Context& ctx, painter::Vec2 at) {
  const GroupRowFrame* row = group_row_frame(ctx);
  if (!row) return false;
  const painter::Rect& shown = row->shown;
  // The 12 extra points catch badges that hang over the bottom edge. With groups shown from 20 to
  // 400 and a bottom at 116, a badge at (450, 120) is hidden and one at (450, 135) is not.
  return at.y >= shown.min.y && at.y <= shown.max.y + 12 && (at.x < shown.min.x || at.x > shown.max.x);
}

void ribbon_group_row(const RibbonView& view, tk::Ui& ui, painter::Rect rect) {
  tk::Context& ctx = ui.ctx();
  const tk::Id id = ui.make_id("ribbon_tab_body_area");
  GroupRowScroll scroll = ctx.data().get_temp<GroupRowScroll>(id).value_or(GroupRowScroll{});
  tk::Response area = ui.interact(rect, id, tk::Sense::hover());
  const float room = rect.width();
  if (area.contains_pointer) {
    painter::Vec2 delta = ctx.input().scroll_delta();
    scroll.offset -= delta.x != 0 ? delta.x : delta.y;
  }
  const float max_offset = std::max(0.f, scroll.content_width - room);
  // A widened window can leave the old offset too large: 900 of content in 850 of room allows at
  // most 50.
  scroll.offset = std::clamp(scroll.offset, 0.f, max_offset);
  const bool overflows = max_offset > 0;

  // A row wider than the panel shows only whole groups: the groups that
  // start before its left edge or end past its right one are left out, and
  // arrows at the ends scroll the row a group at a time.
  const float content_left = rect.min.x - scroll.offset;
  // Ends {200, 413} with 600 of content give groups 0 to 200, 213 to 413 and 426 to 600; the 13 is
  // the separator's width.
  std::vector<float> starts{0}, ends;
  for (float end : scroll.group_ends) {
    ends.push_back(end);
    starts.push_back(end + 13);
  }
  ends.push_back(scroll.content_width);
  const bool more_left = overflows && scroll.offset > 0.5f;
  const bool more_right = overflows && scroll.offset < max_offset - 0.5f;
  const float left_limit = rect.min.x + (more_left ? kRowArrowWidth : 0);
  const float right_limit = rect.max.x - (more_right ? kRowArrowWidth : 0);
  painter::Rect shown = rect;
  if (overflows) {
    // Starts inside out, so that the first group that fits sets both edges; if none fits, the
    // rectangle is closed to zero width below.
    shown.min.x = right_limit;
    shown.max.x = left_limit;
    for (size_t g = 0; g < ends.size(); ++g) {
      const float a = content_left + starts[g], b = content_left + ends[g];
      if (a >= left_limit - 0.5f && b <= right_limit + 0.5f) {
        shown.min.x = std::min(shown.min.x, a);
        shown.max.x = std::max(shown.max.x, b);
      }
    }
    if (shown.max.x < shown.min.x) shown.max.x = shown.min.x;
  }

  // Has to be in place before the tab draws, and is removed right after, so nothing drawn later
  // takes itself to be in the row.
  ctx.data().insert_temp(group_row_frame_id(), GroupRowFrame{{}, shown, std::nullopt});
  // There is no right edge, so the groups keep their natural width and min_rect can measure it.
  painter::Rect inner{{content_left, rect.min.y}, {INFINITY, rect.max.y}};
  tk::Ui row = ui.child(inner, tk::Direction::LeftToRight, "ribbon_groups");
  const painter::Rect clip = ui.clip_rect();
  const painter::Rect cut = overflows ? painter::Rect{{shown.min.x - 1, rect.min.y}, {shown.max.x + 1, rect.max.y}} : rect;
  row.set_clip_rect({{std::max(cut.min.x, clip.min.x), std::max(cut.min.y, clip.min.y)},
                     {std::min(cut.max.x, clip.max.x), std::min(cut.max.y, clip.max.y)}});
  row.set_center_cross(true);
  ribbon_tab_body(view, row);
  GroupRowFrame drawn = std::move(*group_row_frame(ctx));
  ctx.data().remove<GroupRowFrame>(group_row_frame_id());
  scroll.content_width = row.min_rect().width();
  scroll.group_ends.clear();
  // Stored without the scroll: a row starting at -20 whose group ends at 180 on screen gives 200.
  for (float end : drawn.group_ends) scroll.group_ends.push_back(end - content_left);

  if (overflows) {
    const Palette pal = ui_palette(ctx);
    auto arrow = [&](float x0, Icon icon, std::string_view tip) {
      tk::Response r = ui.interact({{x0, rect.min.y}, {x0 + kRowArrowWidth, rect.max.y}},
                                   id.with(tip), tk::Sense::click_only());
      ctx.describe(r, tk::AccessRole::Button, tip);
      if (r.hovered) ui.painter().rect_filled(r.rect, painter::CornerRadii::same(4), pal.hover_bg);
      paint_theme_icon(ui.painter(), painter::Rect::from_min_size(r.rect.center() - painter::Vec2{6, 6}, {12, 12}),
                       icon, pal.text);
      return r.clicked;
    };
    // The next group left out on either side comes in whole.
    const auto bring_in_right = [&] {
      // Takes the first group that passes the right limit and leaves room for an arrow: with the
      // panel ending at 700, a group ending at 760 moves the row by 760 - 682 = 78.
      for (size_t g = 0; g < ends.size(); ++g)
        if (content_left + ends[g] > right_limit + 0.5f) {
          scroll.offset += content_left + ends[g] - (rect.max.x - kRowArrowWidth);
          break;
        }
    };
    const auto bring_in_left = [&] {
      // Searches from the right for the nearest group cut off on the left; an offset that falls
      // below zero is put right by the clamp below.
      for (size_t g = ends.size(); g-- > 0;)
        if (content_left + starts[g] < left_limit - 0.5f) {
          scroll.offset -= (rect.min.x + kRowArrowWidth) - (content_left + starts[g]);
          break;
        }
    };
    if (more_right && arrow(rect.max.x - kRowArrowWidth, Icon::ChevronRight, "More controls"))
      bring_in_right();
    if (more_left && arrow(rect.min.x, Icon::ChevronLeft, "Earlier controls")) bring_in_left();
    // Right and Left in key-tip mode move the row a group a frame, as the
    // arrows do: a badge is only drawn on a group in view.
    if (view.keytips.row_steps > 0 && more_right) bring_in_right();
    if (view.keytips.row_steps < 0 && more_left) bring_in_left();
    if (view.keytips.row_steps > 0) --view.keytips.row_steps;
    if (view.keytips.row_steps < 0) ++view.keytips.row_steps;
    // A control whose drop-down is open (by its key tip, say) is brought in.
    if (drawn.reveal) {
      // Goes an arrow's width further than needed: a control ending at 720 against a limit of 682
      // moves the row by 56.
      if (drawn.reveal->max.x > right_limit) scroll.offset += drawn.reveal->max.x - right_limit + kRowArrowWidth;
      else if (drawn.reveal->min.x < left_limit) scroll.offset -= left_limit - drawn.reveal->min.x + kRowArrowWidth;
    }
    scroll.offset = std::clamp(scroll.offset, 0.f, std::max(0.f, scroll.content_width - room));
    // The stored offset is still the one from the start of the frame, so a change by wheel, arrow,
    // key or drop-down asks for another frame and a row at rest does not.
    if (scroll.offset != ctx.data().get_temp<GroupRowScroll>(id).value_or(GroupRowScroll{}).offset)
      ctx.request_repaint();
  } else {
    // Steps left over would otherwise move the row later, once it no longer fits.
    view.keytips.row_steps = 0;
  }
  ctx.data().insert_temp(id, scroll);
}

}  // namespace ui
