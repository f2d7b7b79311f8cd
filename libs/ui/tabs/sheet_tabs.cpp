#include "ui/tabs/sheet_tabs.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "sysfonts/cell_fonts.h"
#include "toolkit/area.h"
#include "toolkit/popup.h"
#include "toolkit/text_edit.h"
#include "ui/command_port.h"
#include "ui/grid/editor.h"
#include "ui/grid/editor_text.h"
#include "ui/grid/grid_state.h"
#include "ui/grid/scrollbars.h"
#include "ui/keymap/shown_shortcuts.h"
#include "ui/ribbon/combo_box.h"
#include "ui/ribbon/sheet_tab_menu.h"
#include "ui/tabs/sheet_tab_layout.h"
#include "ui/tabs/sheet_tab_list.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

constexpr float kTabHeight = 30;
constexpr float kTabFontSize = 13;

painter::FontKey tab_font(bool bold) {
  return bold ? sysfonts::ui_bold_font(kTabFontSize) : sysfonts::ui_font(kTabFontSize);
}

PaintColor opaque(uint32_t rgb) {
  return PaintColor::from_rgb(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
}

void start_rename(const SheetTabsView& view, const SheetTab& tab) {
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  if (!doc) return;
  view.rename.sheet = tab.sheet;
  view.rename.text = tab.name;
  view.rename.original = tab.name;
  view.rename.document = doc->id;
}

tk::Id rename_box_id(tk::Ui& strip) { return strip.make_id("sheet_rename_box"); }

// Why the rename under way may not be made now: its workbook is not the
// active one, or its sheet moved meanwhile.
std::optional<engine::EngineError> rename_refusal(const SheetTabsView& view) {
  if (!view.rename.sheet) return std::nullopt;
  return target_moved(view.engine,
                      PendingTarget{view.rename.document, *view.rename.sheet, view.rename.original});
}

// A rename whose workbook another caller made inactive ends with a word:
// its box would otherwise sit on another workbook's tab.
void end_rename_of_other_workbook(const SheetTabsView& view, tk::Ui& strip) {
  if (!view.rename.sheet) return;
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  if (doc && doc->id == view.rename.document) return;
  if (std::optional<engine::EngineError> refused = rename_refusal(view)) view.commands.show_error(*refused);
  view.rename.sheet.reset();
  const tk::Id box_id = rename_box_id(strip);
  strip.ctx().data().remove<tk::TextEditState>(box_id);
  strip.ctx().data().remove<bool>(box_id.with("escape"));
}

// Places a widget at an exact rectangle: the strip keeps no spacing between
// its items.
tk::Response button_at(tk::Ui& ui, painter::Rect rect, std::string_view salt, Icon icon, PaintColor colour,
                       std::string_view tooltip) {
  tk::Ui cell = ui.child(rect, tk::Direction::LeftToRight, salt);
  return small_button(cell, icon, colour, tooltip, rect.width(), rect.height());
}

painter::Rect centred_box(float x, float cy, float w, float h) {
  return {{x, cy - h / 2}, {x + w, cy + h / 2}};
}

// The sheets the list showed when it opened, of the workbook `document`:
// another caller may move, delete or rename sheets before the person picks,
// and the pick goes to the sheet they read, wherever it stands by then.
struct ShownSheets {
  uint64_t document = 0;
  std::vector<ComboItem> items;
};

// The sheet list's items: those of the opening under way, else none.
std::optional<ShownSheets> shown_sheets(tk::Context& ctx, const tk::Response& list, uint64_t document,
                                        const std::vector<SheetTab>& tabs) {
  const tk::Id shown_id = list.id.with("shown");
  if (!list.clicked && !ctx.is_popup_open(list.id.with("popup"))) {
    ctx.data().remove<ShownSheets>(shown_id);
    return std::nullopt;
  }
  if (std::optional<ShownSheets> kept = ctx.data().get_temp<ShownSheets>(shown_id)) return kept;
  ShownSheets shown{document, {}};
  shown.items.reserve(tabs.size());
  for (const SheetTab& tab : tabs) shown.items.push_back({std::to_string(tab.sheet), tab.name});
  ctx.data().insert_temp(shown_id, shown);
  return shown;
}

void pick_shown_sheet(const SheetTabsView& view, const ShownSheets& shown, std::string_view key) {
  const std::optional<size_t> sheet = navigator_key_sheet(key);
  auto item = std::find_if(shown.items.begin(), shown.items.end(),
                           [&](const ComboItem& i) { return i.value == key; });
  if (!sheet || item == shown.items.end()) return;
  engine::Outcome<size_t> now = sheet_now(view.engine, {shown.document, *sheet, item->display});
  if (!now) return view.commands.show_error(now.error());
  activate_sheet_from_tabs(view, *now);
}

// The three navigator buttons from `x`; returns the x after them.
float navigator(const SheetTabsView& view, tk::Ui& ui, float x, float cy, const std::vector<SheetTab>& tabs,
                const model::Workbook* wb, uint64_t document, const Palette& pal) {
  if (button_at(ui, centred_box(x, cy, 24, 24), "sheet_prev", Icon::ChevronLeft, pal.text_muted,
                "Previous sheet")
          .clicked)
    view.commands.run("sheet.previous", Json::object());
  x += 24;
  if (button_at(ui, centred_box(x, cy, 24, 24), "sheet_next", Icon::ChevronRight, pal.text_muted,
                "Next sheet")
          .clicked)
    view.commands.run("sheet.next", Json::object());
  x += 24;
  tk::Ui cell = ui.child(centred_box(x, cy, 24, 24), tk::Direction::LeftToRight, "sheet_list");
  tk::Response list = small_button(cell, Icon::SheetList, pal.text_muted, "All sheets", 24, 24);
  // The list of every sheet is made only for the frames that show it.
  const std::optional<ShownSheets> shown = shown_sheets(ui.ctx(), list, document, tabs);
  const std::span<const ComboItem> items =
      shown ? std::span<const ComboItem>(shown->items) : std::span<const ComboItem>();
  std::string current = wb ? std::to_string(wb->active_sheet) : std::string();
  if (auto picked = combo_box(cell, list, "sheet_navigator", current, items, false); picked && shown)
    pick_shown_sheet(view, *shown, *picked);
  return x + 24;
}

// The in-place rename box over the tab. It opens with the name selected, so
// typing replaces it; Escape may end its focus a frame after the key, so the
// key is remembered until the box closes.
void rename_box(const SheetTabsView& view, tk::Ui& ui, painter::Rect tab_rect, const SheetTab& tab,
                const model::Workbook& wb) {
  painter::Rect box{{tab_rect.min.x + 6, tab_rect.min.y + 5}, {tab_rect.max.x - 6, tab_rect.max.y - 5}};
  tk::Ui inner = ui.child(box, tk::Direction::LeftToRight, "sheet_rename");
  tk::Context& ctx = ui.ctx();
  const tk::Id box_id = rename_box_id(ui);
  const tk::Id escape_id = box_id.with("escape");
  if (!tk::TextEdit::load_state(ctx, box_id)) {
    tk::TextEditState fresh;
    fresh.range.primary = tk::utf8_char_count(view.rename.text);
    fresh.range.secondary = 0;
    tk::TextEdit::store_state(ctx, box_id, fresh);
    ctx.data().insert_temp(escape_id, false);
  }
  if (ui.input().key_pressed(tk::Key::Escape)) ctx.data().insert_temp(escape_id, true);
  tk::TextEditOutput out = tk::TextEdit(view.rename.text)
                               .id(box_id)
                               .desired_width(tab_rect.width() - 12)
                               .font(tk::TextStyle::Body)
                               .show(inner);
  if (!out.response.has_focus && !out.response.lost_focus) out.response.request_focus();
  if (!out.response.lost_focus) return;
  const bool escaped = ctx.data().get_temp<bool>(escape_id).value_or(false);
  TabRename rename{tab.sheet, view.rename.original};
  if (auto sheet = rename_to_commit(wb, rename, view.rename.text, escaped))
    view.commands.run("sheet.rename", {{"sheet", *sheet}, {"name", view.rename.text}});
  else if (!escaped && view.rename.text != view.rename.original)
    if (std::optional<engine::EngineError> refused = rename_refusal(view)) view.commands.show_error(*refused);
  view.rename.sheet.reset();
  ctx.data().remove<tk::TextEditState>(box_id);
  ctx.data().remove<bool>(escape_id);
}

// Draws one tab from `x`, `w` wide. `dragging`: the sheet whose tab is
// being dragged, which goes on being served when it leaves the view.
void one_tab(const SheetTabsView& view, tk::Ui& ui, float x, float w, float top, const SheetTab& tab,
             const model::Workbook& wb, const Palette& pal, std::optional<size_t>& dragging) {
  PaintColor label_colour = tab.active ? pal.accent : pal.text;
  auto galley = ui.painter().layout(tab.name, tab_font(tab.active), label_colour);
  const float tw = galley->size().x;
  painter::Rect rect{{x, top}, {x + w, top + kTabHeight}};
  tk::Response r =
      ui.interact(rect, ui.make_id("sheet_tab").with(uint64_t(tab.sheet)), tk::Sense::click_and_drag());
  if (r.drag_started) dragging = tab.sheet;
  if (r.drag_stopped) dragging.reset();
  ui.ctx().describe(r, tk::AccessRole::ListItem, tab.name, tab.active);
  const float x0 = rect.min.x, y0 = rect.min.y, x1 = rect.max.x, y1 = rect.max.y;
  const float cx = (x0 + x1) / 2;
  tk::Painter& p = ui.painter();
  if (tab.active) {
    painter::Rect raised{{x0, y0 - 1}, {x1, y1 - 1}};
    p.rect_filled(raised, painter::CornerRadii::same(4), pal.surface_alt);
    p.rect_stroke(raised.expand(-0.5f), painter::CornerRadii::same(4), {1, pal.border});
  } else if (r.hovered) {
    p.rect_filled({{x0, y0 + 1}, {x1, y1 - 1}}, painter::CornerRadii::same(4), pal.hover_bg);
  }
  if (tab.color) {
    p.rect_filled({{x0 + 6, y1 - 5}, {x1 - 6, y1 - 2}}, painter::CornerRadii::same(1), opaque(*tab.color));
  } else if (tab.active) {
    float half = std::min(tw, 48.0f) / 2;
    p.rect_filled({{cx - half, y1 - 5.25f}, {cx + half, y1 - 2.75f}}, painter::CornerRadii::same(1),
                  pal.accent);
  }
  const bool renaming = view.rename.sheet == tab.sheet;
  if (renaming)
    rename_box(view, ui, rect, tab, wb);
  else
    p.galley({cx - tw / 2, (y0 + y1) / 2 - galley->size().y / 2}, galley, label_colour);

  if (r.clicked) activate_sheet_from_tabs(view, tab.sheet);
  if (r.double_clicked) start_rename(view, tab);
  if (r.drag_stopped) {
    if (auto pos = ui.input().pointer().latest_pos)
      if (auto to = tab_drop_target(tab.sheet, pos->x, cx, w))
        view.commands.run("sheet.move", {{"sheet", tab.sheet}, {"to", *to}});
  }
  // The menu acts on the sheet it was opened on, whatever another caller
  // switches or moves before an entry is chosen.
  const tk::Id menu_target_id = tk::Id::make("sheet_tab_menu_target");
  if (r.secondary_clicked || r.long_touched) {
    if (std::optional<PendingTarget> target = active_sheet_target(view.engine, tab.sheet))
      ui.ctx().data().insert_temp(menu_target_id, *target);
  }
  tk::context_menu(r, [&](tk::Ui& menu) {
    SheetTabsView bound = view;
    bound.commands = view.commands.bound_to(ui.ctx().data().get_temp<PendingTarget>(menu_target_id));
    sheet_tab_menu(bound, tab.sheet, tab.name, menu);
  });
}

// The scrollable row of tabs in `area`: only the tabs in view are drawn.
void tab_area(const SheetTabsView& view, tk::Ui& ui, painter::Rect area, const SheetTabLayout& layout,
              const model::Workbook* wb, uint64_t document_id, const Palette& pal) {
  tk::Context& ctx = ui.ctx();
  const float width = area.width();
  const tk::Id scroll_id = tk::Id::make("worksheet_tabs_horizontal");
  float offset = ctx.data().get_temp<float>(scroll_id).value_or(0);

  // A plain vertical wheel scrolls the tabs sideways.
  if (auto pos = ui.input().pointer().latest_pos; pos && area.contains(*pos)) {
    tk::Vec2 d = ui.input().scroll_delta();
    offset -= std::abs(d.x) > std::abs(d.y) ? d.x : d.y;
  }

  const std::vector<SheetTab>& tabs = layout.tabs();
  const tk::Id reveal_id = tk::Id::make("worksheet_tabs_reveal");
  const size_t active = wb ? wb->active_sheet : 0;
  uint64_t signature = tab_reveal_signature(document_id, active, width, layout.signature());
  std::optional<uint64_t> stored = ctx.data().get_temp<uint64_t>(reveal_id);
  ctx.data().insert_temp(reveal_id, signature);
  if (stored != signature) {
    // The tabs are in sheet order: the active one is found by its index.
    auto it = std::lower_bound(tabs.begin(), tabs.end(), active,
                               [](const SheetTab& tab, size_t sheet) { return tab.sheet < sheet; });
    if (it != tabs.end() && it->active) {
      const size_t i = static_cast<size_t>(it - tabs.begin());
      if (layout.left(i) < offset)
        offset = layout.left(i);
      else if (layout.right(i) > offset + width)
        offset = layout.right(i) - width;
    }
  }
  offset = std::clamp(offset, 0.0f, std::max(0.0f, layout.total_width() - width));
  ctx.data().insert_temp(scroll_id, offset);

  tk::Ui strip = ui.child(area, tk::Direction::LeftToRight, "worksheet_tabs");
  end_rename_of_other_workbook(view, strip);
  const painter::Rect clip = ui.clip_rect();
  strip.set_clip_rect({{std::max(area.min.x, clip.min.x), std::max(area.min.y, clip.min.y)},
                       {std::min(area.max.x, clip.max.x), std::min(area.max.y, clip.max.y)}});
  const tk::Id dragging_id = tk::Id::make("worksheet_tabs_dragging");
  std::optional<size_t> dragging = ctx.data().get_temp<size_t>(dragging_id);
  if (ctx.dragged_id().is_null()) dragging.reset();
  auto draw = [&](size_t i) {
    one_tab(view, strip, area.min.x - offset + layout.left(i), layout.right(i) - layout.left(i), area.min.y,
            tabs[i], *wb, pal, dragging);
  };
  const size_t first = layout.first_ending_after(offset);
  size_t end = first;
  for (; end < tabs.size() && layout.left(end) < offset + width; ++end) draw(end);
  // A tab dragged out of view still has to hear where it was dropped.
  if (dragging) {
    auto it = std::lower_bound(tabs.begin(), tabs.end(), *dragging,
                               [](const SheetTab& tab, size_t sheet) { return tab.sheet < sheet; });
    const size_t i = static_cast<size_t>(it - tabs.begin());
    if (it != tabs.end() && it->sheet == *dragging && (i < first || i >= end)) draw(i);
  }
  if (dragging)
    ctx.data().insert_temp(dragging_id, *dragging);
  else
    ctx.data().remove<size_t>(dragging_id);
}

}  // namespace

void activate_sheet_from_tabs(const SheetTabsView& view, size_t sheet) {
  Json params{{"sheet", sheet}};
  if (view.grid.edit && grid::editor_in_point_mode(*view.grid.edit)) {
    (void)port_run(view.engine, "sheet.activate", params);
    // The in-cell editor stays on its own sheet; the formula bar shows the
    // formula on every sheet and takes the keys while it is built there.
    grid::CellEdit& edit = *view.grid.edit;
    edit.in_formula_bar = true;
    edit.focus_request = edit.cursor_push = true;
    return;
  }
  if (view.grid.edit) {
    grid::GridHost host = view.commands.grid_host();
    if (!grid::commit_cell_edit(view.grid, host, 0, 0, false, false)) return;
  }
  view.commands.run("sheet.activate", std::move(params));
}

void sheet_tabs(const SheetTabsView& view, tk::Context& ctx) {
  const Palette pal = ui_palette(ctx);
  tk::Frame frame = tk::Frame::none();
  frame.fill = pal.chrome_alt;
  tk::Panel::bottom("sheet_tabs").exact_size(kSheetTabStripHeight).frame(frame).show(ctx, [&](tk::Ui& ui) {
    const painter::Rect full = ui.max_rect();
    ui.painter().line_segment({full.min.x, full.min.y + 0.5f}, {full.max.x, full.min.y + 0.5f},
                              {1, pal.border});
    const engine::Document* doc = engine::active_document_or_null(view.engine);
    engine::WorkbookPtr keep = doc ? doc->workbook : nullptr;
    const model::Workbook* wb = keep.get();
    view.tab_layout.update(keep, &ctx.fonts(), ctx.pixels_per_point(), [&](std::string_view name, bool bold) {
      return ui.painter().layout(std::string(name), tab_font(bold), pal.text)->size().x;
    });
    const float cy = full.center().y;
    float x = full.min.x + 8;
    x = navigator(view, ui, x, cy, view.tab_layout.tabs(), wb, doc ? doc->id : 0, pal);
    x += 8;
    const float area_width = std::max(0.6f * (full.max.x - x), 100.0f);
    tab_area(view, ui, centred_box(x, cy, area_width, kTabHeight), view.tab_layout, wb, doc ? doc->id : 0,
             pal);
    x += area_width + 6;
    if (button_at(ui, centred_box(x, cy, 26, 26), "sheet_add", Icon::AddSheet, pal.text_muted,
                  tip_with_shortcut("New sheet"))
            .clicked)
      view.commands.run("home.insertSheet", Json::object());
    x += 26;
    float right = full.max.x;
    if (view.grid.grid_rect) right = std::min(right, view.grid.grid_rect->max.x);
    if (doc && right > x + 8) {
      grid::GridHost host = view.commands.grid_host();
      grid::grid_hscrollbar(view.grid, host, ui, {{x + 8, cy - 7}, {right, cy + 7}}, pal);
    }
  });
}

}  // namespace ui
