/*
 * Draws the font name and size boxes of the ribbon and the filterable list that drops from them. A
 * box paints its face first, then passes the response to combo_box, which anchors the popup to it
 * and returns a text only in the frame an entry is chosen. Filter text, highlight and the earlier
 * keyboard focus are kept between frames in the toolkit's temporary data. The caller turns the
 * chosen text into a command.
 */
#include "ui/ribbon/combo_box.h"

#include <nlohmann/json.hpp>

#include <array>

#include "toolkit/elided_text.h"
#include "toolkit/popup.h"
#include "ui/keytips/keytip_badges.h"
#include "ui/ribbon/font_size_text.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"
#include "ui/widgets/font_name_rows.h"

namespace ui {
namespace {

std::vector<ComboItem> same_value_and_display(std::initializer_list<std::string_view> texts) {
  std::vector<ComboItem> items;
  for (std::string_view t : texts) items.push_back({std::string(t), std::string(t)});
  return items;
}

// A button of a fixed size showing `text` at its left, as the boxes draw it.
tk::Response combo_face(tk::Ui& ui, std::string_view text, painter::Vec2 size) {
  const Palette pal = ui_palette(ui.ctx());
  // Space is claimed before painting, because the fill depends on the hover state in the response.
  tk::Response r = ui.allocate_response(size, tk::Sense::click_only());
  ui.painter().rect_filled(r.rect, painter::CornerRadii::same(4), r.hovered ? pal.hover_bg : pal.input_bg);
  // Pulled in by half a unit so that the border, 1 wide, stays inside the claimed rectangle.
  ui.painter().rect_stroke(r.rect.expand(-0.5f), painter::CornerRadii::same(4), {1, pal.input_border});
  // Leaves 6 units on each side: the name box, 150 wide, has 138 for text and the size box, 52
  // wide, has 40. Longer text is elided.
  auto galley = tk::elided_galley(ui, text, ui_font(12.5f), pal.text, r.rect.width() - 12);
  ui.painter().galley({r.rect.min.x + 6, r.rect.center().y - galley->size().y / 2}, galley, pal.text);
  return r;
}

void combo_badge(const RibbonView& view, tk::Ui& ui, const tk::Response& r, std::string_view target) {
  keytip_badge(view.keytips, ui, r, target);
}

}  // namespace

std::optional<std::string> combo_box(tk::Ui& ui, const tk::Response& owner, std::string_view salt,
                                     std::string_view current, std::span<const ComboItem> items,
                                     bool open_now) {
  tk::Context& ctx = ui.ctx();
  const tk::Id popup_id = owner.id.with("popup");
  const tk::Id state_id = owner.id.with(salt).with("__combo_state");
  ComboState& st = ctx.data().get_temp_mut_or_default<ComboState>(state_id);
  // Read before the click below can toggle the popup, so a list opened by that click is set up on
  // the next frame.
  const bool open = ctx.is_popup_open(popup_id);
  const tk::Id filter_id = owner.id.with(salt).with("filter");
  if (open && !st.was_open) {
    // The filter field is never recorded as the earlier focus, or closing the list would hand the
    // keyboard back to it.
    if (ctx.focused() != filter_id) st.focus_before = ctx.focused();
    st.filter.clear();
    // Stays at the first entry when the current value is not listed. For sizes, "11" highlights
    // index 3, while "13" highlights "8".
    st.highlight = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].value == current) {
        st.highlight = int32_t(i);
        break;
      }
    }
    st.list = FilterListMemory{};
    ctx.request_repaint();
  }
  // A closed list hands the keyboard back to what had it (the grid, most
  // often): a filter field that kept the focus would silence every shortcut.
  if (!open && st.was_open && ctx.focused() == filter_id) {
    if (st.focus_before.is_null())
      ctx.surrender_focus(filter_id);
    else
      ctx.request_focus(st.focus_before);
  }
  st.was_open = open;
  // A request only opens, so it leaves an open list open, whereas a click on the box toggles. When
  // both come in one frame, the request wins.
  if (open_now) {
    if (!open) ctx.open_popup(popup_id);
  } else if (owner.clicked) {
    ctx.toggle_popup(popup_id);
  }
  std::optional<std::string> chosen;
  tk::show_popup(
      ctx, popup_id, {owner.rect.min.x, owner.rect.max.y}, owner.rect, tk::PopupClose::OnClickOutside,
      [&](tk::Ui& body) {
        // The state is looked up again: the body may run after other
        // widgets touched the memory map.
        ComboState& s = body.ctx().data().get_temp_mut_or_default<ComboState>(state_id);
        if (auto result = filter_list_popup(body, filter_id, s.filter, s.highlight, open, items, s.list))
          chosen = std::move(result->text);
      },
      tk::PopupKeys::Own);
  return chosen;
}

std::span<const ComboItem> font_name_items() {
  // The names Format Cells offers too: the built-in ones, then the installed
  // families once the system font scan has finished.
  static std::vector<ComboItem> items;
  static const std::string* made_from = nullptr;
  std::span<const std::string> names = offered_font_names();
  // Rebuilt when the name storage or the count differs from last time; the saved pointer is only
  // compared, never followed. A rebuild invalidates spans returned earlier, so callers should
  // fetch the list anew instead of keeping it.
  if (made_from != names.data() || items.size() != names.size()) {
    items.clear();
    items.reserve(names.size());
    for (const std::string& n : names) items.push_back({n, n});
    made_from = names.data();
  }
  return items;
}

std::span<const ComboItem> font_size_items() {
  // Built on the first call and never changed, so this span, unlike that of the font names, stays
  // valid.
  static const std::vector<ComboItem> items = same_value_and_display(
      {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"});
  return items;
}

void font_name_combo(const RibbonView& view, tk::Ui& ui, std::string_view current) {
  ribbon_control(view, ui, "home.fontName", [&](tk::Ui& row) {
    tk::Response r = combo_face(row, current, {150, 24});
    combo_badge(view, row, r, "home.fontName");
    const bool open_now = take_dropdown_request(view.dropdown_request, "home.fontName");
    // `current` is both the face text and the value searched for in the list, so the highlight
    // starts on the font shown.
    if (auto name = combo_box(row, r, "font", current, font_name_items(), open_now))
      view.commands.run("home.fontName", nlohmann::json{{"name", *name}});
  });
}

void font_size_combo(const RibbonView& view, tk::Ui& ui, const model::Style& style) {
  ribbon_control(view, ui, "home.fontSize", [&](tk::Ui& row) {
    // The same text is drawn and matched against the list, so a size is highlighted only if
    // font_size_text spells it as the list does.
    const std::string shown = font_size_text(style.font.size);
    tk::Response r = combo_face(row, shown, {52, 24});
    combo_badge(view, row, r, "home.fontSize");
    const bool open_now = take_dropdown_request(view.dropdown_request, "home.fontSize");
    if (auto size = combo_box(row, r, "size", shown, font_size_items(), open_now))
      apply_font_size(view.commands, *size);
  });
}

}  // namespace ui
