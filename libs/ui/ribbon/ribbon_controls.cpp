/*
 * Holds what the ribbon's tabs and menus share: running targets, greying out controls, key-tip
 * badges and drop-downs. A target is a string, either a command id or "dialog:" followed by a
 * dialog id; ribbon_control judges whether it is available and run_ribbon_target carries it out.
 * Controls are drawn afresh at each call, and the little that must last between calls, such as
 * which sub-menu is open, is kept in the context's data under ids derived from the control or ui.
 * A drop-down button is drawn first, then gets its badge, and its response finally anchors the
 * popup.
 */
#include "ui/ribbon/ribbon_controls.h"

#include "ui/ribbon/ribbon_tabs.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/catalogue.h"
#include "engine/command_lookup.h"
#include "toolkit/paint.h"
#include "toolkit/popup.h"
#include "ui/cells_behind_object.h"
#include "ui/keytips/keytip_badges.h"
#include "ui/ribbon/ribbon_tabs.h"
#include "ui/shown_error.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;
constexpr std::string_view kDialogPrefix = "dialog:";

// Empty text and malformed JSON both give an empty object, since parsing with exceptions off
// returns a discarded value instead of throwing. Valid JSON of another kind, such as an array,
// passes through unchanged, which is why the caller tests is_object before merging.
Json ribbon_item_params(std::string_view text) {
  if (text.empty()) return Json::object();
  Json params = Json::parse(text, nullptr, false);
  return params.is_discarded() ? Json::object() : params;
}

painter::Vec2 ribbon_badge_anchor(const tk::Response& control) {
  return {control.rect.center().x, control.rect.max.y};
}

}  // namespace

// False just for a command that is in the catalogue without a handler. Dialogs and ids the
// catalogue does not know count as present, so an unknown id goes on to the command runner.
bool command_in_this_build(std::string_view target) {
  if (target.starts_with(kDialogPrefix)) return true;
  const engine::CommandSpec* spec = engine::find_command(target);
  return !spec || spec->handler != nullptr;
}

void run_ribbon_target(const RibbonView& view, std::string_view target, Json params) {
  if (target.starts_with(kDialogPrefix)) {
    // Cuts the prefix off: "dialog:spelling" opens the dialog "spelling".
    view.commands.open_dialog(target.substr(kDialogPrefix.size()), params);
    return;
  }
  // Needed although ribbon_control greys such targets out, because some menus call this function
  // without that wrapper.
  if (!command_in_this_build(target)) {
    view.message_box = {"Varnell",
                        shown_error_text(engine::unavailable_error(target, engine::kNotInThisBuild))};
    return;
  }
  // The clipboard commands have entry points of their own, and `params` is dropped for them. Copy
  // and cut share one, which tells them apart by the id.
  if (target == "edit.paste") {
    view.commands.paste();
  } else if (target == "edit.copy" || target == "edit.cut") {
    view.commands.copy_to_clipboard(target);
  } else {
    view.commands.run(target, std::move(params));
  }
}

void fixed_width_column(tk::Ui& ui, float width, const std::function<void(tk::Ui&)>& add) {
  const painter::Vec2 origin = ui.cursor();
  // Each column gets an id of its own: columns side by side under one ui
  // would otherwise give their widgets the same ids, and a click on one
  // would answer in both.
  tk::Ui column = ui.child({origin, {origin.x + width, origin.y + 1e6f}}, tk::Direction::TopDown);
  add(column);
  // Claims the height the content used, not the 1e6 it was offered: content from y 10 to 76 takes
  // 66 px in the parent.
  ui.allocate_space({width, column.min_rect().max.y - origin.y});
}

void menu_separator(tk::Ui& ui) {
  painter::Rect r = ui.allocate_space({220, 7});
  ui.painter().line_segment({r.min.x, r.center().y}, {r.max.x, r.center().y},
                            {1, ui_palette(ui.ctx()).separator});
}

// Draws one row per item and runs its target on a click. `common` may be null; otherwise its
// values are added to the parameters of each item.
void command_menu_items(const RibbonView& view, tk::Ui& ui, std::span<const MenuItem> items,
                        const Json* common) {
  const Palette pal = ui_palette(ui.ctx());
  const Language language = view.settings.language;
  const std::optional<std::string>& typed = view.keytips.typed;
  for (const MenuItem& item : items) {
    if (item.label == "-") {
      menu_separator(ui);
      continue;
    }
    ribbon_control(view, ui, item.command, [&](tk::Ui& row) {
      const std::string_view label = tr(language, item.label);
      // The text is laid out before the row is allocated because the row's width depends on it.
      // Its colour is settled when it is painted, from whether the row is enabled.
      auto galley =
          row.painter().layout(std::string(label), ui_font(12.5f), painter::PaintColor::placeholder());
      // Rows are at least 220 px wide: text of 150 px gives 220, text of 230 px gives 254.
      tk::Response r =
          row.allocate_response({std::max(220.f, galley->size().x + 24), 22}, tk::Sense::click_only());
      row.ctx().describe(r, tk::AccessRole::Button, label);
      if (r.hovered) row.painter().rect_filled(r.rect, painter::CornerRadii::same(4), pal.hover_bg);
      row.painter().galley({r.rect.min.x + 8, r.rect.center().y - galley->size().y / 2}, galley,
                           row.enabled() ? pal.text : pal.text_disabled);
      if (typed) {
        // Looked up by parameters as well as command, since two entries may run the same command
        // with different parameters.
        if (std::optional<std::string_view> keys = menu_item_keytip(*typed, item.command, item.params))
          paint_keytip(row.ctx(), typed, *keys, {r.rect.max.x - 10, r.rect.center().y});
      }
      if (r.clicked) {
        row.close_menu();
        Json params = ribbon_item_params(item.params);
        // On a shared key the value from `common` wins over the item's own.
        if (common && common->is_object() && params.is_object()) params.update(*common);
        run_ribbon_target(view, item.command, std::move(params));
      }
    });
  }
}

tk::Response ribbon_control(const RibbonView& view, tk::Ui& ui, std::string_view target,
                            const std::function<void(tk::Ui&)>& add) {
  const bool in_build = command_in_this_build(target);
  // A selected chart, shape, picture or slicer hides the cells the target
  // would change, and has nothing of its own that it sets.
  const bool available = in_build && !view.commands.refuses_behind_object(target);
  // The row is disabled before `add` runs, so that the widgets are created in a disabled row. The
  // veil below is painted after them and so lies on top.
  tk::Response area = ui.horizontal([&](tk::Ui& row) {
    if (!available) row.set_enabled(false);
    add(row);
  });
  if (!available) {
    const painter::PaintColor veil = ui_palette(ui.ctx()).surface_bg.faded(0.6f);
    ui.painter().rect_filled(area.rect, painter::CornerRadii::same(4), veil);
    // A target that is not in the build gets that reason even when a selected object would block
    // it too.
    area.on_hover_text(tr(view.settings.language, in_build ? kObjectSelectedReason : kUnavailableTooltip));
  }
  return area;
}

namespace {

// A control whose drop-down is open shows no badge: the entries of its menu
// show the keys that go on from there, and a badge of its own would sit
// among them, under the control. Nor does one on a group the ribbon's row
// leaves out.
bool drop_down_open(tk::Ui& ui, const tk::Response& control) {
  // The id must be built just as dropdown_below builds it, or an open menu would go unnoticed and
  // the badge would stay.
  return ui.ctx().is_popup_open(control.id.with("popup")) ||
         hidden_in_ribbon_row(ui.ctx(), ribbon_badge_anchor(control));
}

}  // namespace

void keytip_badge(const KeyTipState& keytips, tk::Ui& ui, const tk::Response& control,
                  std::string_view target) {
  const std::optional<std::string>& typed = keytips.typed;
  if (!typed || drop_down_open(ui, control)) return;
  if (std::optional<std::string> keys = keytip_label(*typed, target))
    paint_keytip(ui.ctx(), typed, *keys, ribbon_badge_anchor(control));
}

void keytip_badge_best(const KeyTipState& keytips, tk::Ui& ui, const tk::Response& control,
                       std::span<const std::string_view> targets) {
  const std::optional<std::string>& typed = keytips.typed;
  if (!typed || drop_down_open(ui, control)) return;
  if (std::optional<std::string> keys = keytip_label_for_targets(*typed, targets))
    paint_keytip(ui.ctx(), typed, *keys, ribbon_badge_anchor(control));
}

void keytip_badge_prefixes(const KeyTipState& keytips, tk::Ui& ui, const tk::Response& control,
                           std::span<const std::string_view> targets) {
  const std::optional<std::string>& typed = keytips.typed;
  if (!typed || drop_down_open(ui, control)) return;
  std::vector<std::string> prefixes = keytip_group_prefixes(*typed, targets);
  // Several prefixes sit side by side, 22 px apart, centred on the control.
  const float step = 22;
  // The first badge stands half the total spread left of the centre: three prefixes around x 100
  // go to 78, 100 and 122, and a single one to 100. The test for an empty list keeps the unsigned
  // size from wrapping below zero.
  float x = control.rect.center().x - step * float(prefixes.size() - (prefixes.empty() ? 0 : 1)) / 2;
  for (const std::string& keys : prefixes) {
    paint_keytip(ui.ctx(), typed, keys, {x, control.rect.max.y});
    x += step;
  }
}

// Returns true on the call where the typed keys first lead into the menu, not on later ones: keys
// outside, inside, inside give false, true, false. A menu closed by the user is therefore not
// forced open again at the next draw.
bool keytips_open_menu(const KeyTipState& keytips, tk::Ui& ui, const tk::Response& anchor,
                       const std::function<bool(const KeyTipRow&)>& is_entry) {
  const bool there = keytips.typed && keytips_lead_into_menu(*keytips.typed, is_entry);
  const tk::Id was_there = anchor.id.with("keytips_at_menu");
  tk::IdTypeMap& memory = ui.ctx().data();
  const bool arrived = there && !memory.get_temp<bool>(was_there).value_or(false);
  // Stored when false too, so that leaving the menu's keys and coming back opens it again. This
  // relies on the function being called at each draw.
  memory.insert_temp(was_there, there);
  return arrived;
}

// Counts a key-tip row as an entry when it runs the command and parameters of one of `items`;
// separators are skipped.
bool keytips_open_menu(const KeyTipState& keytips, tk::Ui& ui, const tk::Response& anchor,
                       std::span<const MenuItem> items) {
  return keytips_open_menu(keytips, ui, anchor, [items](const KeyTipRow& row) {
    return std::ranges::any_of(items, [&](const MenuItem& item) {
      return item.label != "-" && keytip_row_runs(row, item.command, item.params);
    });
  });
}

tk::Response submenu_button(tk::Ui& ui, std::string_view label, bool open, bool translated) {
  const Palette pal = ui_palette(ui.ctx());
  const std::string_view shown = translated ? tr(ui_language_or_english(ui.ctx()), label) : label;
  auto galley = ui.painter().layout(std::string(shown), ui_font(12.5f), pal.text);
  // Allows 40 px beyond the text, against 24 in a plain menu row, to leave room for the arrow at
  // the right.
  tk::Response r =
      ui.allocate_response({std::max(220.f, galley->size().x + 40), 22}, tk::Sense::click_only());
  ui.ctx().describe(r, tk::AccessRole::Button, shown);
  // Called on a line of its own so that it runs for each entry; inside the condition below it
  // would be skipped whenever `open` or the hover is already true.
  const bool keyed = ui.ctx().submenu_entry(r);
  if (open || r.hovered || keyed)
    ui.painter().rect_filled(r.rect, painter::CornerRadii::same(4), pal.hover_bg);
  ui.painter().galley({r.rect.min.x + 8, r.rect.center().y - galley->size().y / 2}, galley, pal.text);
  ui.painter().text({r.rect.max.x - 8, r.rect.center().y}, tk::Align2::right_center(), "\xE2\x8F\xB5",
                    ui_font(12.5f), pal.text_muted);
  return r;
}

// `entries` draws the main column, given the open index, and returns the index to open, or nothing
// to leave things as they are. `sub` then draws the sub-menu of that index.
void menu_with_submenus(tk::Ui& ui,
                        const std::function<std::optional<size_t>(tk::Ui&, std::optional<size_t>)>& entries,
                        const std::function<void(tk::Ui&, size_t)>& sub) {
  tk::Context& ctx = ui.ctx();
  const tk::Id open_id = ui.make_id("open_submenu");
  // Two cases end up as "none open": nothing stored yet, and a stored empty value.
  std::optional<size_t> open = ctx.data().get_temp<std::optional<size_t>>(open_id).value_or(std::nullopt);
  // Must come before `entries`, so that the main column no longer marks the closed entry as open.
  if (ctx.submenu_closed_by_keys()) open.reset();
  // Each column is as wide as its widest entry, so the sub-menu stands
  // right beside the main one.
  const painter::Vec2 origin = ui.cursor();
  tk::Ui main = ui.child({origin, {origin.x + 1e6f, origin.y + 1e6f}}, tk::Direction::TopDown, "main_column");
  // Taking the answer before the sub-menu is drawn lets a newly chosen one appear in this same
  // pass.
  if (std::optional<size_t> asked = entries(main, open)) open = asked;
  painter::Rect used = main.min_rect();
  if (open) {
    const float x = used.max.x + 6;
    ui.painter().line_segment({x, used.min.y}, {x, used.max.y}, {1, ui_palette(ctx).separator});
    tk::Ui nested =
        ui.child({{x + 6, origin.y}, {x + 6 + 1e6f, origin.y + 1e6f}}, tk::Direction::TopDown, "sub_column");
    // The begin and end calls must bracket `sub`, and both are skipped when no sub-menu is open.
    ctx.begin_submenu();
    sub(nested, *open);
    ctx.end_submenu();
    used = used.union_with(nested.min_rect());
  }
  // Claims the area of both columns together, since the children were offered practically endless
  // space.
  ui.allocate_space(used.max - origin);
  ctx.data().insert_temp(open_id, open);
}

void dropdown_below(tk::Ui& ui, const tk::Response& anchor, bool open_now,
                    const std::function<void(tk::Ui&)>& body) {
  tk::Context& ctx = ui.ctx();
  tk::Id id = anchor.id.with("popup");
  if (open_now) {
    // Opens rather than toggles, so a menu that is already open stays open when the keys ask for
    // it.
    if (!ctx.is_popup_open(id)) ctx.open_popup(id);
  } else if (anchor.clicked) {
    ctx.toggle_popup(id);
  }
  if (ctx.is_popup_open(id)) reveal_in_ribbon_row(ctx, anchor.rect);
  tk::show_popup(ctx, id, {anchor.rect.min.x, anchor.rect.max.y}, anchor.rect, tk::PopupClose::OnClickOutside,
                 body);
}

bool take_dropdown_request(std::optional<std::string>& request, std::string_view id) {
  // An unset request compares unequal to any id. A matching one is cleared, so it opens its menu
  // once, and a request for another id is left for its own control.
  if (request != id) return false;
  request.reset();
  return true;
}

}  // namespace ui
