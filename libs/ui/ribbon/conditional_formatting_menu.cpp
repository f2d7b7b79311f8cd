/*
 * Builds the Conditional Formatting drop-down from constant tables of menu rows, each pairing a
 * label with a command or dialog and its JSON parameters. One table lists the sub-menus, and a
 * row's position in it is the index passed between the drop-down lookup, the main menu and the
 * sub-menu body. Each frame the main menu draws its entries and reports which sub-menu the pointer
 * or the typed key tips ask for; the second callback then fills that sub-menu from the same index.
 * Key tips reach a sub-menu in two ways: as a request resolved to an index beforehand, or by
 * comparing the typed keys with the entry's badge.
 */
#include "ui/ribbon/conditional_formatting_menu.h"

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "toolkit/ui.h"
#include "ui/keytips/keytip_badges.h"

namespace ui {
namespace {

using Json = nlohmann::json;

constexpr MenuItem kHighlightCells[] = {
    {"Greater Than\xE2\x80\xA6", "dialog:cfQuick",
     R"({"type":"cellIs","operator":"greater","title":"Greater Than\u2026"})"},
    {"Less Than\xE2\x80\xA6", "dialog:cfQuick",
     R"({"type":"cellIs","operator":"less","title":"Less Than\u2026"})"},
    {"Between\xE2\x80\xA6", "dialog:cfQuick",
     R"({"type":"cellIs","operator":"between","title":"Between\u2026"})"},
    {"Equal To\xE2\x80\xA6", "dialog:cfQuick",
     R"({"type":"cellIs","operator":"equal","title":"Equal To\u2026"})"},
    {"Text that Contains\xE2\x80\xA6", "dialog:cfQuick",
     R"({"type":"containsText","title":"Text that Contains"})"},
    {"A Date Occurring\xE2\x80\xA6", "dialog:cfQuick", R"({"type":"timePeriod","title":"A Date Occurring"})"},
    {"Duplicate Values\xE2\x80\xA6", "home.conditionalFormat", R"({"rule":{"type":"duplicate"}})"},
};

// The four ranked rows share one rule type and rank and differ by two flags, written where they
// are true: Bottom 10% carries both, Top 10 Items neither. The average rows work the same way with
// "below".
constexpr MenuItem kTopBottom[] = {
    {"Top 10 Items", "home.conditionalFormat", R"({"rule":{"type":"top10","rank":10}})"},
    {"Top 10%", "home.conditionalFormat", R"({"rule":{"type":"top10","rank":10,"percent":true}})"},
    {"Bottom 10 Items", "home.conditionalFormat", R"({"rule":{"type":"top10","rank":10,"bottom":true}})"},
    {"Bottom 10%", "home.conditionalFormat",
     R"({"rule":{"type":"top10","rank":10,"bottom":true,"percent":true}})"},
    {"Above Average", "home.conditionalFormat", R"({"rule":{"type":"aboveAverage"}})"},
    {"Below Average", "home.conditionalFormat", R"({"rule":{"type":"aboveAverage","below":true}})"},
};

// A bar rule differs from its neighbours by one colour, written as a #RRGGBB string inside the
// JSON.
constexpr MenuItem kDataBars[] = {
    {"Blue", "home.conditionalFormat", R"({"rule":{"type":"dataBar","color":"#638EC6"}})"},
    {"Green", "home.conditionalFormat", R"({"rule":{"type":"dataBar","color":"#63BE7B"}})"},
    {"Red", "home.conditionalFormat", R"({"rule":{"type":"dataBar","color":"#F8696B"}})"},
    {"Orange", "home.conditionalFormat", R"({"rule":{"type":"dataBar","color":"#FFB628"}})"},
    {"Light Blue", "home.conditionalFormat", R"({"rule":{"type":"dataBar","color":"#008AEF"}})"},
    {"Purple", "home.conditionalFormat", R"({"rule":{"type":"dataBar","color":"#D6007B"}})"},
};

// Colours stand in the order the label names them, so the first two rows hold the same three
// colours reversed. The length of the array sets the kind of scale: three colours for the first
// four rows, two for the last two.
constexpr MenuItem kColorScales[] = {
    {"Green - Yellow - Red", "home.conditionalFormat",
     R"({"rule":{"type":"colorScale","colors":["#63BE7B","#FFEB84","#F8696B"]}})"},
    {"Red - Yellow - Green", "home.conditionalFormat",
     R"({"rule":{"type":"colorScale","colors":["#F8696B","#FFEB84","#63BE7B"]}})"},
    {"Green - White - Red", "home.conditionalFormat",
     R"({"rule":{"type":"colorScale","colors":["#63BE7B","#FCFCFF","#F8696B"]}})"},
    {"Blue - White - Red", "home.conditionalFormat",
     R"({"rule":{"type":"colorScale","colors":["#5A8AC6","#FCFCFF","#F8696B"]}})"},
    {"White - Green", "home.conditionalFormat",
     R"({"rule":{"type":"colorScale","colors":["#FCFCFF","#63BE7B"]}})"},
    {"White - Red", "home.conditionalFormat",
     R"({"rule":{"type":"colorScale","colors":["#FCFCFF","#F8696B"]}})"},
};

// The set ids cannot be derived from the labels: "4 Ratings" is 4Rating and "3 Traffic Lights" is
// 3TrafficLights1. Change a label freely, but not the id with it.
constexpr MenuItem kIconSets[] = {
    {"3 Arrows", "home.conditionalFormat", R"({"rule":{"type":"iconSet","set":"3Arrows"}})"},
    {"3 Traffic Lights", "home.conditionalFormat", R"({"rule":{"type":"iconSet","set":"3TrafficLights1"}})"},
    {"3 Symbols", "home.conditionalFormat", R"({"rule":{"type":"iconSet","set":"3Symbols"}})"},
    {"4 Ratings", "home.conditionalFormat", R"({"rule":{"type":"iconSet","set":"4Rating"}})"},
    {"5 Arrows", "home.conditionalFormat", R"({"rule":{"type":"iconSet","set":"5Arrows"}})"},
    {"5 Quarters", "home.conditionalFormat", R"({"rule":{"type":"iconSet","set":"5Quarters"}})"},
};

// Both rows run the same command and differ by the sheet flag alone, which is why their sub-menu
// is marked as shared below.
constexpr MenuItem kClearRules[] = {
    {"Clear Rules from Selected Cells", "home.clearRules"},
    {"Clear Rules from Entire Sheet", "home.clearRules", R"({"sheet":true})"},
};

// A sub-menu's key tip: the drop-down its own row opens, or (`shared`) the
// command whose rows its entries carry, whose common prefix opens it.
struct CfSubmenu {
  std::string_view label;
  std::span<const MenuItem> items;
  std::string_view keytip_target = {};
  bool shared = false;
};
// Order matters: the index of a row is what conditional_formatting_submenu returns and what the
// menu uses to draw and fill an entry. The menu places 0 to 4 above the separator and 5 after New
// Rule, so inserting or moving a row means changing those numbers too.
constexpr CfSubmenu kSubmenus[] = {
    {"Highlight Cells Rules", kHighlightCells, kHighlightCellsTarget},
    {"Top/Bottom Rules", kTopBottom, kTopBottomTarget},
    {"Data Bars", kDataBars, kDataBarsTarget},
    {"Color Scales", kColorScales, kColorScalesTarget},
    {"Icon Sets", kIconSets, kIconSetsTarget},
    {"Clear Rules", kClearRules, "home.clearRules", true},
};

// The keys a sub-menu entry's badge shows after `typed`.
std::optional<std::string> submenu_keytip(const CfSubmenu& sub, std::string_view typed) {
  // With no key tips typed the caller passes an empty view, and so no badge is shown.
  if (typed.empty() || sub.keytip_target.empty()) return std::nullopt;
  if (!sub.shared) {
    std::optional<std::string_view> keys = menu_item_keytip(typed, sub.keytip_target);
    return keys ? std::optional<std::string>(*keys) : std::nullopt;
  }
  // Rows that share a command have no drop-down target of their own, so the badge is the first
  // common prefix found for that one command.
  const std::string_view targets[] = {sub.keytip_target};
  std::vector<std::string> prefixes = keytip_group_prefixes(typed, targets);
  return prefixes.empty() ? std::nullopt : std::optional<std::string>(std::move(prefixes.front()));
}

// The badge's keys have been typed: a sub-menu reached by a prefix opens
// so that its entries' badges show. The menu's own keys open no sub-menu.
bool submenu_typed(const CfSubmenu& sub, const std::optional<std::string>& typed) {
  // The length test comes first so that the menu's own two keys, or fewer, are turned away, and
  // the shortening below always leaves at least those two keys.
  if (!typed || typed->size() <= kConditionalFormattingKeys.size() ||
      !typed->starts_with(kConditionalFormattingKeys))
    return false;
  // Drops the last key and asks which badge the entry showed before it was pressed. If the badge
  // after HL read HLX, typing HLX would match and open the entry; an entry without a badge yields
  // an empty optional, which equals no text.
  return submenu_keytip(sub, std::string_view(*typed).substr(0, typed->size() - 1)) == *typed;
}

}  // namespace

// Turns a drop-down request into the index that the menu takes as `keyed`; kDataBarsTarget gives
// 2. The shared entry is passed over because its target is a command id, not a drop-down, and an
// unknown request gives an empty result.
std::optional<size_t> conditional_formatting_submenu(std::string_view request) {
  for (size_t i = 0; i < std::size(kSubmenus); ++i)
    if (!kSubmenus[i].shared && !kSubmenus[i].keytip_target.empty() && kSubmenus[i].keytip_target == request)
      return i;
  return std::nullopt;
}

std::optional<std::string> conditional_formatting_submenu_keytip_for_testing(size_t index,
                                                                             std::string_view typed) {
  // An index past the table gives no badge instead of reading beyond its end.
  if (index >= std::size(kSubmenus)) return std::nullopt;
  return submenu_keytip(kSubmenus[index], typed);
}

// These spans view constant tables with static storage, so callers may keep them.
std::span<const MenuItem> highlight_cells_rules_items() { return kHighlightCells; }
std::span<const MenuItem> top_bottom_rules_items() { return kTopBottom; }
std::span<const MenuItem> data_bars_items() { return kDataBars; }
std::span<const MenuItem> color_scales_items() { return kColorScales; }
std::span<const MenuItem> icon_sets_items() { return kIconSets; }
std::span<const MenuItem> clear_rules_items() { return kClearRules; }

void conditional_formatting_menu(const RibbonView& view, tk::Ui& ui, std::optional<size_t> keyed) {
  static constexpr MenuItem kNewRule[] = {
      {"New Rule\xE2\x80\xA6", "dialog:cfQuick", R"({"type":"expression","title":"New Formatting Rule"})"}};
  static constexpr MenuItem kManageRules[] = {{"Manage Rules\xE2\x80\xA6", "dialog:manageRules"}};
  menu_with_submenus(
      ui,
      [&](tk::Ui& main, std::optional<size_t> open) -> std::optional<size_t> {
        // Stays empty when no entry is hovered, clicked or reached by keys in this frame.
        std::optional<size_t> asked;
        const std::optional<std::string>& typed = view.keytips.typed;
        auto entry = [&](size_t i) {
          const CfSubmenu& sub = kSubmenus[i];
          // An empty `keyed` compares unequal to each index, so without a request the typed keys
          // alone decide.
          const bool by_keys = keyed == i || submenu_typed(sub, typed);
          // The main menu keeps its English labels in every language.
          tk::Response r = submenu_button(main, sub.label, open == i || by_keys, false);
          if (r.hovered || r.clicked) asked = i;
          // Entering happens just while the sub-menu is not yet the open one; once `open` has
          // caught up, the keys still highlight the entry but no longer enter it again.
          if (by_keys && open != i) {
            asked = i;
            main.ctx().menu_enter_submenu(r.id);
          }
          // Left of the arrow, which stays readable.
          if (std::optional<std::string> keys = submenu_keytip(sub, typed ? *typed : std::string_view()))
            paint_keytip(main.ctx(), typed, *keys, {r.rect.max.x - 30, r.rect.center().y});
        };
        // The five rule sub-menus come first; entry 5, Clear Rules, is drawn separately so that
        // New Rule can stand before it.
        for (size_t i = 0; i < 5; ++i) entry(i);
        menu_separator(main);
        command_menu_items(view, main, kNewRule);
        entry(5);
        command_menu_items(view, main, kManageRules);
        return asked;
      },
      [&](tk::Ui& sub, size_t index) { command_menu_items(view, sub, kSubmenus[index].items); });
}

}  // namespace ui
