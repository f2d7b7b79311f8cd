#include "ui/backstage/backstage_nav.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "desktop/ui_state.h"
#include "engine/document.h"
#include "toolkit/area.h"
#include "toolkit/scroll_area.h"
#include "ui/about/about_box.h"
#include "ui/backstage/backstage_view.h"
#include "ui/backstage/options_page.h"
#include "ui/dialogs/dialog.h"
#include "ui/gui_state.h"
#include "ui/panel_views.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

painter::FontKey nav_font(std::string_view family, float size) {
  return {size, painter::FontFamily::named(std::string(family))};
}

// Rows sit flush, without the toolkit's item spacing.
struct NavCursor {
  tk::Ui& ui;
  float y;
  tk::Ui next(float height, std::string_view salt) {
    painter::Rect r = painter::Rect::from_min_size({ui.max_rect().min.x, y}, {kBackstageNavWidth, height});
    y += height;
    return ui.child(r, tk::Direction::TopDown, salt);
  }
};

void nav_separator(tk::Ui& ui, PaintColor foreground) {
  painter::Rect strip = ui.max_rect();
  const float y = ui.painter().round_to_pixel((strip.min.y + strip.max.y) / 2);
  ui.painter().line_segment({strip.min.x + 20, y}, {strip.max.x - 20, y}, {1, foreground.faded(0.35f)});
}

void nav_column(const FileScreenView& screen, tk::Ui& ui, const Backstage& backstage,
                const BackstageNavColours& colours, BackstageRequests& requests) {
  const Language lang = screen.settings.language;
  const BackstagePage page = backstage.page;
  NavCursor cursor{ui, ui.max_rect().min.y};
  auto button = [&](Icon icon, std::string_view key, bool selected, float y) {
    cursor.y = y;
    tk::Ui row = cursor.next(kBackstageNavRowHeight, icon_name(icon));
    return backstage_nav_button(row, icon, tr(lang, key), selected, colours.foreground, colours.highlight);
  };
  auto row = [&](Icon icon, BackstagePage target) {
    if (button(icon, backstage_page_title(target), page == target, cursor.y)) requests.page = target;
  };
  if (button(Icon::Back, "Back", false, cursor.y)) requests.close = true;
  cursor.y += 10;
  row(Icon::Home, BackstagePage::Home);
  row(Icon::New, BackstagePage::New);
  row(Icon::Open, BackstagePage::Open);
  tk::Ui separator = cursor.next(17, "separator");
  nav_separator(separator, colours.foreground);
  row(Icon::Info, BackstagePage::Info);
  if (button(Icon::Save, "Save", false, cursor.y)) backstage_save(screen, requests);
  row(Icon::SaveAs, BackstagePage::SaveAs);
  row(Icon::Print, BackstagePage::Print);
  row(Icon::Export, BackstagePage::Export);
  if (button(Icon::Close, "Close", false, cursor.y) && screen.commands.commit_cell_edit()) {
    screen.commands.run("file.close", nlohmann::json::object());
    requests.close = true;
  }
  // Options sits at the foot of the column, whatever its height.
  cursor.y = std::max(cursor.y, ui.max_rect().max.y - kBackstageNavRowHeight);
  tk::Ui foot = cursor.next(kBackstageNavRowHeight, icon_name(Icon::Options));
  options_nav_entry(foot, lang, page, colours.foreground, colours.highlight, requests.page);
}

void footer(tk::Ui& ui, Language lang) {
  painter::Rect inner = ui.max_rect();
  inner.min.x += 12;
  inner.max.x -= 12;
  tk::Ui section = ui.child(inner, tk::Direction::TopDown, "backstage_about");
  (void)show_about(section, program_about_info(), [lang](std::string_view key) { return std::string(tr(lang, key)); });
}

bool escape_closes(GuiState& state, tk::Context& ctx) {
  // A field being typed in keeps its Escape; a button Tab reached does not.
  if (ctx.focus_on_text_field() || state.dialog || state.message_box || ctx.any_popup_open()) return false;
  return ctx.input().consume_key(tk::Key::Escape, tk::Modifiers::none()) > 0;
}

}  // namespace

BackstageNavColours backstage_nav_colours(bool dark) {
  if (dark)
    return {PaintColor::from_rgb(0x23, 0x45, 0x31), PaintColor::from_rgb(0xEE, 0xEE, 0xEE), {30, 30, 30, 30}};
  return {PaintColor::from_rgb(0x10, 0x7C, 0x41), PaintColor::white(), {0, 0, 0, 46}};
}

bool backstage_nav_button(tk::Ui& ui, Icon icon, std::string_view label, bool selected, PaintColor foreground,
                          PaintColor highlight) {
  tk::Response row =
      ui.allocate_response({kBackstageNavWidth, kBackstageNavRowHeight}, tk::Sense::click_only());
  ui.ctx().describe(row, tk::AccessRole::ListItem, label, selected);
  const painter::Rect r = row.rect;
  tk::Painter& p = ui.painter();
  if (selected) {
    p.rect_filled(r, painter::CornerRadii{}, highlight);
    p.rect_filled(painter::Rect{r.min, {r.min.x + 4, r.max.y}}, painter::CornerRadii{}, foreground);
  } else if (row.hovered) {
    p.rect_filled(r, painter::CornerRadii{}, highlight.faded(0.55f));
  }
  const float mid = (r.min.y + r.max.y) / 2;
  paint_theme_icon(p, painter::Rect::from_min_size({r.min.x + 30 - 8.5f, mid - 8.5f}, {17, 17}), icon,
                   foreground);
  p.text({r.min.x + 50, mid}, tk::Align2::left_center(), std::string(label), nav_font("ui", 14), foreground);
  return row.clicked;
}

void options_nav_entry(tk::Ui& ui, desktop::Language language, BackstagePage current, PaintColor foreground,
                       PaintColor highlight, std::optional<BackstagePage>& requested) {
  if (backstage_nav_button(ui, Icon::Options, tr(language, "Options"), current == BackstagePage::Options, foreground,
                           highlight))
    requested = BackstagePage::Options;
}

void backstage_heading(tk::Ui& ui, desktop::Language language, std::string_view key) {
  ui.add_space(6);
  const Palette palette = ui_palette(ui.ctx());
  auto galley = ui.painter().layout(std::string(tr(language, key)), nav_font("ui-bold", 15), palette.text);
  painter::Rect r = ui.allocate_space(galley->size());
  ui.painter().galley(r.min, galley, palette.text);
  ui.add_space(8);
}

void backstage_label(tk::Ui& ui, std::string_view text) {
  const Palette palette = ui_palette(ui.ctx());
  auto galley = ui.painter().layout(std::string(text), nav_font("ui", 12.5f), palette.text_muted);
  painter::Rect r = ui.allocate_space(galley->size());
  ui.painter().galley(r.min, galley, palette.text_muted);
}

void backstage_save(const FileScreenView& screen, BackstageRequests& requests) {
  if (!screen.commands.commit_cell_edit()) return;
  // Which page Save goes on to is read off the active workbook.
  if (std::optional<engine::EngineError> refused = screen.commands.refusal({}))
    return screen.commands.show_error(*refused);
  const engine::Document* doc = engine::active_document_or_null(screen.engine);
  if (!doc || !doc->path) {
    requests.page = BackstagePage::SaveAs;
    return;
  }
  screen.commands.run("file.save", nlohmann::json::object());
  requests.close = true;
}

void backstage_nav(GuiState& state, tk::Context& ctx) {
  if (!state.backstage) return;
  Backstage backstage = std::move(*state.backstage);
  state.backstage.reset();

  const Palette palette = ui_palette(ctx);
  const BackstageNavColours colours = backstage_nav_colours(palette.dark);
  BackstageRequests requests;
  bool refused = false;
  FileScreenView screen = file_screen_view(state, backstage.target);
  screen.commands = screen.commands.noting_refusals(&refused);
  const std::function<void(tk::Ui&)> options = [&](tk::Ui& page) {
    options_page(screen, page, screen.settings.language);
  };

  // The File screen covers the window: Tab walks its controls alone, and
  // the keyboard goes back to the sheet when it closes.
  ctx.begin_modal_focus();
  tk::Frame nav_frame;
  nav_frame.fill = colours.fill;
  tk::Panel::left("backstage_nav").exact_size(kBackstageNavWidth).frame(nav_frame).show(ctx, [&](tk::Ui& ui) {
    painter::Rect inner = ui.max_rect();
    inner.min.y += 10;
    inner.max.y -= 10;
    tk::Ui column = ui.child(inner, tk::Direction::TopDown, "backstage_nav_column");
    nav_column(screen, column, backstage, colours, requests);
  });

  tk::Frame footer_frame;
  footer_frame.fill =
      palette.dark ? PaintColor::from_rgb(0x29, 0x29, 0x29) : PaintColor::from_rgb(0xF3, 0xF3, 0xF3);
  tk::Panel::bottom("backstage_footer")
      .exact_size(kBackstageFooterHeight)
      .frame(footer_frame)
      .show(ctx, [&](tk::Ui& ui) { footer(ui, state.ui.language); });

  tk::Frame page_frame;
  page_frame.fill = palette.surface_bg;
  tk::Panel::central().frame(page_frame).show(ctx, [&](tk::Ui& ui) {
    tk::ScrollArea::vertical().id_salt("backstage_page").show(ui, [&](tk::Ui& scroll) {
      painter::Rect avail = scroll.available_rect();
      painter::Rect inner{{avail.min.x + 44, avail.min.y + 26}, {avail.max.x - 32, avail.max.y}};
      tk::Ui page = scroll.child(inner, tk::Direction::TopDown, "backstage_page_body");
      BackstageViewContext view{state.ui.language, backstage, palette.text, screen, requests, options};
      backstage_view(view, page);
      painter::Rect used = page.min_rect();
      scroll.allocate_space({avail.width(), used.max.y - avail.min.y + 32});
    });
  });

  ctx.end_modal_focus();
  // An action refused because the screen's workbook was closed or left did
  // nothing: the screen stays as it was behind the message saying why, so
  // the person can read it and go back.
  if (refused) requests.close = false;
  if (escape_closes(state, ctx)) requests.close = true;
  if (requests.page) backstage.page = *requests.page;
  if (requests.close) {
    state.backstage.reset();
    ctx.close_modal_focus();
    return;
  }
  if (!state.backstage) state.backstage = std::move(backstage);
}

}  // namespace ui
