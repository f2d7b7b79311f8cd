#pragma once

// The pieces every ribbon tab is made of: static menu entries and the menu
// body that runs them, the rule that greys out a control whose command this
// build lacks, and key-tip badges placed under a control.

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui/ribbon/ribbon_view.h"

namespace tk {
struct Response;
class Ui;
}  // namespace tk

namespace ui {

// One entry of a static menu. A label of "-" makes a separator. `command` is
// a command id or "dialog:" and a dialog id; `params` is the JSON text of the
// parameters (empty: an empty object).
struct MenuItem {
  std::string_view label;
  std::string_view command = {};
  std::string_view params = {};
};

inline constexpr std::string_view kUnavailableTooltip = "not available in this build";

// False only for a catalogue command whose handler this build lacks; dialogs
// and interface-level ids are always available.
bool command_in_this_build(std::string_view target);

// Runs a menu or button target: "dialog:" opens the dialog, `edit.paste`
// pastes through the clipboard path, `edit.copy`/`edit.cut` copy, anything
// else runs the command. A target this build lacks shows why instead.
void run_ribbon_target(const RibbonView& view, std::string_view target, nlohmann::json params);

// Lays `add` out in a column exactly `width` wide (scroll areas otherwise
// take every point a pop-up offers).
void fixed_width_column(tk::Ui& ui, float width, const std::function<void(tk::Ui&)>& add);

// A horizontal line between two groups of menu entries, as wide as an entry.
void menu_separator(tk::Ui& ui);

// Draws the entries top to bottom inside an open menu and runs the clicked
// one, closing the menu. The members of `common` join every entry's
// parameters (the object a menu acts on, say).
void command_menu_items(const RibbonView& view, tk::Ui& ui, std::span<const MenuItem> items,
                        const nlohmann::json* common = nullptr);

// Draws `add` into a row of its own; when `target` is missing from this build
// the row is disabled, faded and explains why on hover. The response covers
// what `add` drew.
tk::Response ribbon_control(const RibbonView& view, tk::Ui& ui, std::string_view target,
                            const std::function<void(tk::Ui&)>& add);

// Badges centred on a control's horizontal middle at its bottom edge: for one
// target, the best of several, or one per group prefix. Drawn only while the
// key-tip mode is on.
void keytip_badge(const KeyTipState& keytips, tk::Ui& ui, const tk::Response& control,
                  std::string_view target);
void keytip_badge_best(const KeyTipState& keytips, tk::Ui& ui, const tk::Response& control,
                       std::span<const std::string_view> targets);
void keytip_badge_prefixes(const KeyTipState& keytips, tk::Ui& ui, const tk::Response& control,
                           std::span<const std::string_view> targets);

// True in the frame key tips arrive at the keys of the menu below `anchor`
// (keytips_lead_into_menu), whose entries are `items` or those `is_entry`
// tells: the menu opens then, so its entries show the badges that go on
// from there. Only on arriving, so a menu Escape closed stays closed while
// key tips go on.
bool keytips_open_menu(const KeyTipState& keytips, tk::Ui& ui, const tk::Response& anchor,
                       std::span<const MenuItem> items);
bool keytips_open_menu(const KeyTipState& keytips, tk::Ui& ui, const tk::Response& anchor,
                       const std::function<bool(const KeyTipRow&)>& is_entry);

// A menu entry that opens a nested menu: its label and the "⏵" arrow, marked
// while its sub-menu is the open one. Hovering or clicking it opens it. The
// label is shown in the interface's language unless `translated` is false.
tk::Response submenu_button(tk::Ui& ui, std::string_view label, bool open, bool translated = true);

// A menu with nested menus: the main entries on the left and, beside them,
// the sub-menu whose entry was last hovered or clicked. `entries` draws the
// main column and reports the index of the sub-menu to open; `sub` draws
// sub-menu `index`.
void menu_with_submenus(tk::Ui& ui,
                        const std::function<std::optional<size_t>(tk::Ui&, std::optional<size_t>)>& entries,
                        const std::function<void(tk::Ui&, size_t)>& sub);

// A drop-down body below `anchor`, opened or closed by a click on it and
// opened at once by `open_now`.
void dropdown_below(tk::Ui& ui, const tk::Response& anchor, bool open_now,
                    const std::function<void(tk::Ui&)>& body);
// True once when the pending drop-down request (RibbonView::dropdown_request)
// names `id`; consumes it.
bool take_dropdown_request(std::optional<std::string>& request, std::string_view id);

}  // namespace ui
