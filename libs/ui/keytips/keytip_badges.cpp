/*
 * Works out which keys a ribbon control or menu entry shows as its badge, and draws the badge.
 * Each answer is computed afresh from the key-tip table and the keys typed so far, with no state
 * kept between calls. keytip_label serves a control with one target, keytip_label_for_targets and
 * keytip_group_prefixes serve those standing for several, and menu_item_keytip serves menu
 * entries. They return sequences that include the typed part, which paint_keytip cuts off before
 * drawing.
 */
#include "ui/keytips/keytip_badges.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "sysfonts/cell_fonts.h"
#include "toolkit/paint.h"
#include "ui/keytips/keytip_table.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

// Strictly longer: keys equal to `typed` have nothing left to show.
bool keytip_extends(std::string_view keys, std::string_view typed) {
  return keys.size() > typed.size() && keys.substr(0, typed.size()) == typed;
}

// Whether a row's parameters are the ones a menu entry runs with; both are
// JSON texts, and none stands for an empty object.
bool same_params(std::string_view row, std::string_view entry) {
  if (row == entry) return true;
  // Parsing without exceptions turns malformed text into a discarded value instead of throwing.
  // Comparing values rather than texts makes spacing and member order irrelevant, and an empty
  // text equals "{}".
  const auto parsed = [](std::string_view text) {
    return text.empty() ? nlohmann::json::object() : nlohmann::json::parse(text, nullptr, false);
  };
  return parsed(row) == parsed(entry);
}

void collect_keytips_extending(std::string_view typed, std::string_view target,
                               std::vector<std::string_view>& out) {
  for (std::string_view keys : keytips_for_target(target))
    if (keytip_extends(keys, typed)) out.push_back(keys);
}

// Typing `keys` runs `target`, or waits for keys that lead to it alone.
bool keys_lead_only_to(std::string_view keys, std::string_view target) {
  // A row with exactly these keys settles the answer, whatever longer rows exist. Without one, a
  // single longer row aimed elsewhere makes it false.
  if (std::optional<KeyTipRow> row = keytip_lookup(keys)) return keytip_aims_at(*row, target);
  return std::ranges::all_of(keytip_table(), [&](const KeyTipRow& row) {
    return !keytip_extends(row.keys, keys) || keytip_aims_at(row, target);
  });
}

bool has_digit(std::string_view keys) {
  return std::ranges::any_of(keys, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<std::string> keytip_label(std::string_view typed, std::string_view target) {
  if (typed.empty()) return std::nullopt;
  // The first continuation, and how much of it every continuation shares.
  std::string_view first;
  size_t common = 0;
  visit_keytips_for_target(target, [&](std::string_view keys) {
    if (!keytip_extends(keys, typed)) return;
    if (first.empty()) {
      first = keys;
      common = keys.size();
      return;
    }
    // Cuts the shared length back to where this sequence parts from the first: "HBA" then "HBT"
    // gives 2, and a further "HC" gives 1.
    size_t n = 0;
    while (n < common && n < keys.size() && keys[n] == first[n]) ++n;
    common = n;
  });
  // With "H" typed, "HA" and "HB" share nothing beyond the "H", so there is no single badge to
  // show.
  if (first.empty() || common <= typed.size()) return std::nullopt;
  const std::string_view shared = first.substr(0, common);
  // A menu's shared keys open it (Borders, AutoSum). A dialog's button opens
  // no menu: keys it shares with other controls (Insert's "C" with the
  // charts and the check box) would not open it, so its badge shows one
  // whole sequence, letters before one that needs a digit to tell it apart.
  if (!target.starts_with("dialog:") || keys_lead_only_to(shared, target)) return std::string(shared);
  // A sequence with a digit gives way to the first one without, which then stays: "NC1", "NCB",
  // "NCD" yield "NCB". If all have digits, the first remains.
  std::string_view whole = first;
  visit_keytips_for_target(target, [&](std::string_view keys) {
    if (keytip_extends(keys, typed) && has_digit(whole) && !has_digit(keys)) whole = keys;
  });
  return std::string(whole);
}

std::optional<std::string> keytip_label_for_targets(std::string_view typed,
                                                    std::span<const std::string_view> targets) {
  if (typed.empty()) return std::nullopt;
  std::vector<std::string_view> keys;
  for (std::string_view target : targets) collect_keytips_extending(typed, target, keys);
  if (keys.empty()) return std::nullopt;
  const size_t next = typed.size() + 1;
  // Sequences completed by the very next key come first; group prefixes are considered only when
  // there are none.
  std::vector<std::string_view> candidates;
  for (std::string_view k : keys)
    if (k.size() == next) candidates.push_back(k);
  if (candidates.empty()) {
    for (std::string_view k : keys) {
      std::string_view prefix = k.substr(0, next);
      if (is_keytip_group_prefix(prefix) && std::ranges::find(candidates, prefix) == candidates.end())
        candidates.push_back(prefix);
    }
  }
  if (candidates.empty()) return std::nullopt;
  std::string_view best;
  size_t best_count = 0;
  // Counts over all collected sequences, and on a tie the earlier candidate stays. With "H" typed
  // and the keys "HB", "HFA" and "HFB", only "HB" is a candidate, so it wins with a count of 1.
  for (std::string_view c : candidates) {
    size_t count =
        size_t(std::ranges::count_if(keys, [&](std::string_view k) { return k.substr(0, next) == c; }));
    if (count > best_count) {
      best = c;
      best_count = count;
    }
  }
  return std::string(best);
}

std::vector<std::string> keytip_group_prefixes(std::string_view typed,
                                               std::span<const std::string_view> targets) {
  std::vector<std::string> prefixes;
  for (std::string_view target : targets) {
    for (std::string_view keys : keytips_for_target(target)) {
      // Two keys beyond `typed` are needed, one for the prefix and one that goes on from it: after
      // "H", "HB" is passed over while "HBA" offers "HB". Unlike the label functions, this one
      // does not turn away an empty `typed`.
      if (keys.size() < typed.size() + 2 || keys.substr(0, typed.size()) != typed) continue;
      std::string_view prefix = keys.substr(0, typed.size() + 1);
      if (!is_keytip_group_prefix(prefix) || std::ranges::find(prefixes, prefix) != prefixes.end()) continue;
      prefixes.emplace_back(prefix);
    }
  }
  return prefixes;
}

bool keytip_row_runs(const KeyTipRow& row, std::string_view command, std::string_view params) {
  // Tabs and group prefixes aim at no target, so they never match here.
  return keytip_aims_at(row, command) && same_params(row.params, params);
}

std::optional<std::string_view> menu_item_keytip(std::string_view typed, std::string_view command,
                                                 std::string_view params) {
  for (const KeyTipRow& row : keytip_table())
    if (row.keys.size() == typed.size() + 1 && keytip_extends(row.keys, typed) &&
        keytip_row_runs(row, command, params))
      return row.keys;
  return std::nullopt;
}

bool keytips_lead_into_menu(std::string_view typed, const std::function<bool(const KeyTipRow&)>& is_entry) {
  if (typed.size() < 2 || !is_keytip_group_prefix(typed)) return false;
  size_t acting = 0, entries = 0;
  for (const KeyTipRow& row : keytip_table()) {
    // Tabs and group prefixes run nothing themselves and would distort the count.
    if (row.kind < 1 || row.kind > 4 || !keytip_extends(row.keys, typed)) continue;
    ++acting;
    if (is_entry(row)) ++entries;
  }
  // A strict majority: 2 entries of 3 acting rows pass, 2 of 4 do not, and with no acting rows 0 >
  // 0 is false.
  return 2 * entries > acting;
}

void paint_keytip(tk::Context& ctx, const std::optional<std::string>& typed, std::string_view keys,
                  painter::Vec2 centre) {
  if (!typed || !keytip_extends(keys, *typed)) return;
  const Palette palette = ui_palette(ctx);
  std::string rest(keys.substr(typed->size()));
  auto galley = ctx.layout_text(rest, sysfonts::ui_bold_font(10.5f), palette.text);
  // The text is drawn 3.5 and 1.5 in from the corner, half of the 7 and 3 added here; change them
  // together or it leaves the middle.
  painter::Vec2 size{galley->size().x + 7, galley->size().y + 3};
  painter::Rect badge = tk::Align2::center_center().anchor_size(centre, size);
  // A layer of its own above the panels, so badges lie over neighbouring controls.
  tk::Painter painter(ctx, {tk::Order::Foreground, tk::Id::make("ribbon_keytips")}, ctx.screen_rect());
  painter.rect_filled(badge, painter::CornerRadii::same(2), palette.input_bg);
  painter.rect_stroke(badge.expand(-0.5f), painter::CornerRadii::same(2), {1, palette.text_muted});
  painter.galley({badge.min.x + 3.5f, badge.min.y + 1.5f}, galley, palette.text);
}

}  // namespace ui
