#include "ui/ribbon/conditional_formatting_menu.h"

#include <nlohmann/json.hpp>

#include "toolkit/ui.h"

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

constexpr MenuItem kTopBottom[] = {
    {"Top 10 Items", "home.conditionalFormat", R"({"rule":{"type":"top10","rank":10}})"},
    {"Top 10%", "home.conditionalFormat", R"({"rule":{"type":"top10","rank":10,"percent":true}})"},
    {"Bottom 10 Items", "home.conditionalFormat", R"({"rule":{"type":"top10","rank":10,"bottom":true}})"},
    {"Bottom 10%", "home.conditionalFormat",
     R"({"rule":{"type":"top10","rank":10,"bottom":true,"percent":true}})"},
    {"Above Average", "home.conditionalFormat", R"({"rule":{"type":"aboveAverage"}})"},
    {"Below Average", "home.conditionalFormat", R"({"rule":{"type":"aboveAverage","below":true}})"},
};

constexpr MenuItem kDataBars[] = {
    {"Blue", "home.conditionalFormat", R"({"rule":{"type":"dataBar","color":"#638EC6"}})"},
    {"Green", "home.conditionalFormat", R"({"rule":{"type":"dataBar","color":"#63BE7B"}})"},
    {"Red", "home.conditionalFormat", R"({"rule":{"type":"dataBar","color":"#F8696B"}})"},
    {"Orange", "home.conditionalFormat", R"({"rule":{"type":"dataBar","color":"#FFB628"}})"},
    {"Light Blue", "home.conditionalFormat", R"({"rule":{"type":"dataBar","color":"#008AEF"}})"},
    {"Purple", "home.conditionalFormat", R"({"rule":{"type":"dataBar","color":"#D6007B"}})"},
};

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

constexpr MenuItem kIconSets[] = {
    {"3 Arrows", "home.conditionalFormat", R"({"rule":{"type":"iconSet","set":"3Arrows"}})"},
    {"3 Traffic Lights", "home.conditionalFormat", R"({"rule":{"type":"iconSet","set":"3TrafficLights1"}})"},
    {"3 Symbols", "home.conditionalFormat", R"({"rule":{"type":"iconSet","set":"3Symbols"}})"},
    {"4 Ratings", "home.conditionalFormat", R"({"rule":{"type":"iconSet","set":"4Rating"}})"},
    {"5 Arrows", "home.conditionalFormat", R"({"rule":{"type":"iconSet","set":"5Arrows"}})"},
    {"5 Quarters", "home.conditionalFormat", R"({"rule":{"type":"iconSet","set":"5Quarters"}})"},
};

constexpr MenuItem kClearRules[] = {
    {"Clear Rules from Selected Cells", "home.clearRules"},
    {"Clear Rules from Entire Sheet", "home.clearRules", R"({"sheet":true})"},
};

struct CfSubmenu {
  std::string_view label;
  std::span<const MenuItem> items;
};
constexpr CfSubmenu kSubmenus[] = {
    {"Highlight Cells Rules", kHighlightCells},
    {"Top/Bottom Rules", kTopBottom},
    {"Data Bars", kDataBars},
    {"Color Scales", kColorScales},
    {"Icon Sets", kIconSets},
    {"Clear Rules", kClearRules},
};

}  // namespace

std::span<const MenuItem> highlight_cells_rules_items() { return kHighlightCells; }
std::span<const MenuItem> top_bottom_rules_items() { return kTopBottom; }
std::span<const MenuItem> data_bars_items() { return kDataBars; }
std::span<const MenuItem> color_scales_items() { return kColorScales; }
std::span<const MenuItem> icon_sets_items() { return kIconSets; }
std::span<const MenuItem> clear_rules_items() { return kClearRules; }

void conditional_formatting_menu(const RibbonView& view, tk::Ui& ui) {
  static constexpr MenuItem kNewRule[] = {
      {"New Rule\xE2\x80\xA6", "dialog:cfQuick", R"({"type":"expression","title":"New Formatting Rule"})"}};
  static constexpr MenuItem kManageRules[] = {{"Manage Rules\xE2\x80\xA6", "dialog:manageRules"}};
  menu_with_submenus(
      ui,
      [&](tk::Ui& main, std::optional<size_t> open) -> std::optional<size_t> {
        std::optional<size_t> asked;
        auto entry = [&](size_t i) {
          // The main menu keeps its English labels in every language.
          tk::Response r = submenu_button(main, kSubmenus[i].label, open == i, false);
          if (r.hovered || r.clicked) asked = i;
        };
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
