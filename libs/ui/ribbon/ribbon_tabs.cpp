#include "ui/ribbon/ribbon_tabs.h"

#include <algorithm>

#include "sysfonts/cell_fonts.h"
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

constexpr std::string_view kFixedTabs[] = {"Home", "Insert", "Draw", "Page Layout", "Formulas",
                                           "Data", "Review", "View", "Automate"};

struct GroupRowScroll {
  float offset = 0;
  float content_width = 0;
};

void tab_keytip(const RibbonView& view, tk::Ui& ui, std::string_view tab, const tk::Response& r) {
  const std::optional<std::string>& typed = view.keytips.typed;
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
      if (!active || collapsed_at_start) {
        view.settings.ribbon_tab = std::string(tab);
        view.settings.ribbon_collapsed = false;
      } else {
        view.settings.ribbon_collapsed = true;
      }
    }
    if (r.double_clicked) view.settings.ribbon_collapsed = !collapsed_at_start;
    tab_keytip(view, ui, tab, r);
  }
}

void ribbon_tab_body(const RibbonView& view, tk::Ui& ui) {
  // Tabs without a builder in this build show Home, like unknown names.
  const std::string& tab = view.settings.ribbon_tab;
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
  scroll.offset = std::clamp(scroll.offset, 0.f, std::max(0.f, scroll.content_width - room));
  painter::Rect inner{{rect.min.x - scroll.offset, rect.min.y}, {INFINITY, rect.max.y}};
  tk::Ui row = ui.child(inner, tk::Direction::LeftToRight, "ribbon_groups");
  const painter::Rect clip = ui.clip_rect();
  row.set_clip_rect({{std::max(rect.min.x, clip.min.x), std::max(rect.min.y, clip.min.y)},
                     {std::min(rect.max.x, clip.max.x), std::min(rect.max.y, clip.max.y)}});
  row.set_center_cross(true);
  ribbon_tab_body(view, row);
  scroll.content_width = row.min_rect().width();
  if (scroll.content_width > room) {
    // A thin bar under the groups shows where the view is.
    const Palette pal = ui_palette(ctx);
    const float track = room;
    const float thumb = std::max(24.f, track * room / scroll.content_width);
    const float x = rect.min.x + (track - thumb) * (scroll.offset / (scroll.content_width - room));
    ui.painter().rect_filled({{x, rect.max.y + 1}, {x + thumb, rect.max.y + 4}},
                             painter::CornerRadii::same(2), pal.separator);
  }
  ctx.data().insert_temp(id, scroll);
}

}  // namespace ui
