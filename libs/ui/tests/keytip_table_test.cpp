// The ribbon's key-tip table, its lookups and badge rules, and key tips
// driven through the frame passes.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <set>

#include "engine/catalogue.h"
#include "engine/command_lookup.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "interface_fonts.h"
#include "model/rules.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "sysfonts/system_fonts.h"
#include "ui/frame_passes.h"
#include "ui/keymap/shortcut_command.h"
#include "ui/keytips/keytip_badges.h"
#include "ui/keytips/keytip_table.h"
#include "ui/ribbon/chart_design_tab.h"
#include "ui/ribbon/conditional_formatting_menu.h"
#include "ui/ribbon/data_tab.h"
#include "ui/ribbon/home_tab.h"
#include "ui/ribbon/page_layout_tab.h"
#include "ui/ribbon/review_tab.h"
#include "ui/ribbon/view_tab.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

using Json = nlohmann::json;
using Keys = std::vector<std::string_view>;

TEST(KeyTipTable, ShapeKindsAndUniqueKeys) {
  std::span<const KeyTipRow> rows = keytip_table();
  // Two rows beyond the first 364 open Color Scales and Icon Sets, the rule
  // sub-menus the others already reached by letter.
  ASSERT_EQ(rows.size(), 366u);
  std::set<std::string_view> seen;
  std::map<int, int> kinds;
  for (const KeyTipRow& r : rows) {
    EXPECT_TRUE(seen.insert(r.keys).second) << r.keys << " twice";
    EXPECT_TRUE(r.keys.size() >= 1 && r.keys.size() <= 5) << r.keys;
    for (char c : r.keys) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << r.keys;
    EXPECT_EQ(r.target.empty(), r.kind == 6) << r.keys;
    ++kinds[r.kind];
  }
  // Rows that need a choice carry it or open the menu or dialog offering it
  // (Manage Rules, Custom Sort), which moves rows from running a command to
  // other kinds.
  EXPECT_EQ(kinds, (std::map<int, int>{{1, 197}, {2, 47}, {3, 36}, {4, 43}, {5, 10}, {6, 33}}));
}

TEST(KeyTipTable, OnlyNztxCannotBeTyped) {
  // A row is out of reach when a shorter row it begins with ends key-tip mode.
  std::vector<std::string_view> unreachable;
  for (const KeyTipRow& r : keytip_table()) {
    for (size_t n = 1; n < r.keys.size(); ++n) {
      std::optional<KeyTipRow> before = keytip_lookup(r.keys.substr(0, n));
      if (before && before->kind >= 1 && before->kind <= 4) {
        unreachable.push_back(r.keys);
        break;
      }
    }
  }
  EXPECT_EQ(unreachable, Keys{"NZTX"});
}

TEST(KeyTipTable, CommandRowsNameCatalogueCommandsWithKnownParameters) {
  for (const KeyTipRow& r : keytip_table()) {
    if (r.kind != 1) continue;
    const engine::CommandSpec* spec = engine::find_command(r.target);
    ASSERT_NE(spec, nullptr) << r.keys << " " << r.target;
    if (r.params.empty()) continue;
    Json params = Json::parse(r.params, nullptr, false);
    ASSERT_TRUE(params.is_object()) << r.keys;
    for (const auto& [key, value] : params.items())
      EXPECT_NE(spec->params.find(key), std::string_view::npos) << r.keys << ": " << key;
  }
}

TEST(KeyTipTable, RowsThatCarryOrOfferTheirChoice) {
  struct Case {
    std::string_view keys;
    int kind;
    std::string_view target;
    Json params;
  } cases[] = {
      {"HUA", 1, "formulas.autoSum", {{"function", "AVERAGE"}}},
      {"HUC", 1, "formulas.autoSum", {{"function", "COUNT"}}},
      {"HUI", 1, "formulas.autoSum", {{"function", "MIN"}}},
      {"HUM", 1, "formulas.autoSum", {{"function", "MAX"}}},
      {"MUA", 1, "formulas.autoSum", {{"function", "AVERAGE"}}},
      {"MUC", 1, "formulas.autoSum", {{"function", "COUNT"}}},
      {"MUI", 1, "formulas.autoSum", {{"function", "MIN"}}},
      {"MUM", 1, "formulas.autoSum", {{"function", "MAX"}}},
      {"MUS", 1, "formulas.autoSum", {{"function", "SUM"}}},
      {"HLCE", 1, "home.clearRules", {{"sheet", true}}},
      {"HLCS", 1, "home.clearRules", Json::object()},
      {"MXA", 1, "formulas.calculationOptions", {{"mode", "automatic"}}},
      {"MXM", 1, "formulas.calculationOptions", {{"mode", "manual"}}},
      {"MXP", 1, "formulas.calculationOptions", {{"mode", "automaticExceptTables"}}},
      {"PBI", 1, "pageLayout.breaks", {{"insert", true}}},
      {"PBR", 1, "pageLayout.breaks", {{"remove", true}}},
      {"HFDC", 1, "edit.goToSpecial", {{"kind", "conditionalFormats"}}},
      {"HFDM", 2, "find", Json::object()},
      {"HFDR", 2, "find", {{"replace", true}}},
      {"HSU", 2, "sort", Json::object()},
      {"HOE", 2, "formatCells", Json::object()},
      {"NC2", 2, "comment", Json::object()},
      {"HLD", 4, "home.conditionalFormat.dataBars", Json::object()},
      {"HLH", 4, "home.conditionalFormat.highlightCells", Json::object()},
      {"HLN", 2, "cfQuick", {{"type", "expression"}, {"title", "New Formatting Rule"}}},
      {"HLT", 4, "home.conditionalFormat.topBottom", Json::object()},
      {"HLS", 4, "home.conditionalFormat.colorScales", Json::object()},
      {"HLI", 4, "home.conditionalFormat.iconSets", Json::object()},
      {"HLCT", 4, "home.conditionalFormat", Json::object()},
      {"HTN", 4, "table.style", Json::object()},
      {"HTP", 4, "table.style", Json::object()},
      {"JTS", 4, "table.style", Json::object()},
      {"HOT", 4, "sheet.tabColor", Json::object()},
      {"HJN", 4, "home.newCellStyle", Json::object()},
      {"NU", 4, "insert.symbol", Json::object()},
      {"NZS", 4, "insert.symbol", Json::object()},
      {"NNS", 4, "insert.icons", Json::object()},
      {"NSH", 4, "insert.shape", Json::object()},
      {"PO", 4, "pageLayout.orientation", Json::object()},
      {"PSZ", 4, "pageLayout.size", Json::object()},
      {"PMA", 2, "pageSetup", Json::object()},
      {"AVV", 2, "dataValidation", Json::object()},
      {"PTC", 4, "pageLayout.themeColors", Json::object()},
      {"PTE", 4, "pageLayout.themeEffects", Json::object()},
      {"PTF", 4, "pageLayout.themeFonts", Json::object()},
      {"PTHB", 4, "pageLayout.theme", Json::object()},
      {"WW", 4, "view.switchWindows", Json::object()},
  };
  for (const Case& c : cases) {
    std::optional<KeyTipRow> row = keytip_lookup(c.keys);
    ASSERT_TRUE(row) << c.keys;
    EXPECT_EQ(int(row->kind), c.kind) << c.keys;
    EXPECT_EQ(row->target, c.target) << c.keys;
    EXPECT_EQ(row->params.empty() ? Json::object() : Json::parse(row->params), c.params) << c.keys;
  }
  // Every borders row acts at once: a preset applies that border, Draw
  // Border and its grid draw around or through the selection, More Borders
  // and Line Style open Format Cells on its Border tab. None opens the
  // Borders menu.
  const Case borders[] = {
      {"HBA", 1, "home.borders", {{"preset", "all"}}},
      {"HBB", 1, "home.borders", {{"preset", "doubleBottom"}}},
      {"HBC", 1, "home.borders", {{"preset", "topThickBottom"}}},
      {"HBD", 1, "home.borders", {{"preset", "topBottom"}}},
      {"HBE", 1, "home.borders", {{"preset", "none"}}},
      {"HBG", 1, "home.drawBorder", {{"edge", "grid"}}},
      {"HBH", 1, "home.borders", {{"preset", "thickBottom"}}},
      {"HBI", 1, "home.borders", {{"preset", "inside"}}},
      {"HBL", 1, "home.borders", {{"preset", "left"}}},
      {"HBM", 1, "home.formatCells", {{"tab", "Border"}}},
      {"HBN", 1, "home.borders", {{"preset", "none"}}},
      {"HBO", 1, "home.borders", {{"preset", "bottom"}}},
      {"HBP", 1, "home.borders", {{"preset", "top"}}},
      {"HBR", 1, "home.borders", {{"preset", "right"}}},
      {"HBS", 1, "home.borders", {{"preset", "outside"}}},
      {"HBT", 1, "home.borders", {{"preset", "thickOutside"}}},
      {"HBU", 1, "home.borders", {{"preset", "topDoubleBottom"}}},
      {"HBW", 1, "home.drawBorder", {{"edge", "outline"}}},
      {"HBY", 1, "home.formatCells", {{"tab", "Border"}}},
  };
  for (const Case& c : borders) {
    std::optional<KeyTipRow> row = keytip_lookup(c.keys);
    ASSERT_TRUE(row) << c.keys;
    EXPECT_EQ(int(row->kind), c.kind) << c.keys;
    EXPECT_EQ(row->target, c.target) << c.keys;
    EXPECT_EQ(Json::parse(row->params, nullptr, false), c.params) << c.keys;
  }
}

// Each preset the borders rows name is one the Borders menu offers, so a
// key tip draws what the menu's entry would.
TEST(KeyTipTable, BorderPresetsOfTheRowsAreTheMenus) {
  std::set<std::string_view> offered;
  for (const BorderPreset& preset : border_presets()) offered.insert(preset.preset);
  size_t rows = 0;
  for (const KeyTipRow& r : keytip_table()) {
    if (r.target != "home.borders") continue;
    ++rows;
    const Json params = Json::parse(r.params, nullptr, false);
    ASSERT_TRUE(params.is_object() && params.contains("preset")) << r.keys;
    EXPECT_TRUE(offered.count(params["preset"].get<std::string>())) << r.keys;
  }
  EXPECT_EQ(rows, 15u);
}

TEST(KeyTipLookups, ExactMatchesAndPrefixes) {
  struct Case {
    std::string_view typed;
    std::optional<std::pair<int, std::string_view>> row;
    bool has_prefix;
    bool group_prefix;
  } cases[] = {
      {"H", std::pair{5, "Home"}, true, false}, {"E", std::pair{5, "Home"}, true, false},
      {"O", std::pair{5, "Home"}, true, false}, {"JI", std::pair{5, "Draw"}, false, false},
      {"J", std::nullopt, true, true},          {"HAR", std::pair{1, "home.alignRight"}, false, false},
      {"HB", std::pair{6, ""}, true, true},     {"HF", std::nullopt, true, true},
      {"HZ", std::nullopt, false, false},       {"Q", std::pair{3, "ui.search"}, false, false},
      {"h", std::nullopt, false, false},  // keys are upper case, compared byte for byte
      {"", std::nullopt, true, true},
  };
  for (const Case& c : cases) {
    std::optional<KeyTipRow> row = keytip_lookup(c.typed);
    ASSERT_EQ(row.has_value(), c.row.has_value()) << c.typed;
    if (row) {
      EXPECT_EQ(int(row->kind), c.row->first) << c.typed;
      EXPECT_EQ(row->target, c.row->second) << c.typed;
    }
    EXPECT_EQ(keytip_has_prefix(c.typed), c.has_prefix) << c.typed;
    EXPECT_EQ(is_keytip_group_prefix(c.typed), c.group_prefix) << c.typed;
  }
  EXPECT_EQ(keytips_for_target("dialog:formatCells"), (Keys{"HFM", "HOE"}));
  EXPECT_EQ(keytips_for_target("formatCells"), Keys{});
  EXPECT_EQ(keytips_for_target("home.bold"), Keys{"H1"});
  EXPECT_EQ(keytips_for_target("insert.textBox"), (Keys{"NX", "NZTX", "NZT"}));
  EXPECT_EQ(keytips_for_target("Home"), Keys{});  // tabs are not targets of controls
  EXPECT_EQ(keytips_for_target(""), Keys{});      // nor are group prefixes
}

// Every badge a dialog's button shows, after any keys typed on the way to
// it, is a sequence that runs that dialog or waits for keys that lead to it
// alone: a badge never names keys that end on another control.
TEST(KeyTipBadges, EveryBadgeLeadsToItsOwnControl) {
  size_t badges = 0;
  for (const KeyTipRow& row : keytip_table()) {
    if (row.kind != 2 || row.target.empty()) continue;
    const std::string target = "dialog:" + std::string(row.target);
    for (size_t typed = 1; typed < row.keys.size(); ++typed) {
      const std::optional<std::string> label = keytip_label(row.keys.substr(0, typed), target);
      if (!label) continue;
      ++badges;
      if (std::optional<KeyTipRow> runs = keytip_lookup(*label)) {
        EXPECT_TRUE(keytip_aims_at(*runs, target)) << *label << " shown on " << target << " runs " << runs->target;
        continue;
      }
      for (const KeyTipRow& other : keytip_table())
        if (other.keys.size() > label->size() && other.keys.starts_with(*label)) {
          EXPECT_TRUE(keytip_aims_at(other, target)) << *label << " shown on " << target << " leads to " << other.keys;
        }
    }
  }
  EXPECT_GT(badges, 50u);
}

TEST(KeyTipBadges, WhichKeysAControlShows) {
  using Opt = std::optional<std::string>;
  struct Case {
    std::string_view typed, target;
    Opt label;
  } cases[] = {
      {"H", "home.borders", "HB"},  // the common prefix of every borders row
      {"HB", "home.borders", std::nullopt},
      {"H", "home.bold", "H1"},
      {"", "home.bold", std::nullopt},
      {"H1", "home.bold", std::nullopt},
      {"N", "home.bold", std::nullopt},
      {"H", "home.conditionalFormat.dataBars", "HLD"},
      {"HL", "home.conditionalFormat.dataBars", "HLD"},
      {"H", "dialog:formatCells", std::nullopt},  // "HFM" and "HOE" share only "H"
      {"HF", "dialog:formatCells", "HFM"},
      {"N", "insert.textBox", std::nullopt},
      {"NZ", "insert.textBox", "NZT"},  // "NX" does not extend "NZ"
      {"M", "formulas.autoSum", "MU"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keytip_label(c.typed, c.target), c.label) << c.typed << " " << c.target;
  // Insert's "C" begins the chart and check box keys too: Comment shows C M.
  EXPECT_EQ(keytip_label("N", "dialog:comment"), Opt("NCM"));

  using Targets = std::vector<std::string_view>;
  EXPECT_EQ(keytip_label_for_targets("H", Targets{"home.fontColor"}), "HF");
  EXPECT_EQ(keytip_label_for_targets("", Targets{"home.fontColor"}), std::nullopt);
  EXPECT_EQ(keytip_label_for_targets("H", Targets{"home.fillColor", "home.fontColor"}), "HH");
  // Both "HX" and "HC" are one key long; each counts one: the earlier wins.
  EXPECT_EQ(keytip_label_for_targets("H", Targets{"edit.cut", "edit.copy"}), "HX");
  EXPECT_EQ(keytip_label_for_targets("H", Targets{"edit.fillDown", "edit.fillUp", "home.justify"}), "HF");
  EXPECT_EQ(keytip_label_for_targets("H", Targets{"no.such"}), std::nullopt);

  EXPECT_EQ(keytip_group_prefixes("H", Targets{"home.fillColor"}), std::vector<std::string>{});
  EXPECT_EQ(keytip_group_prefixes("H", Targets{"home.borders"}), std::vector<std::string>{"HB"});
  EXPECT_EQ(keytip_group_prefixes("H", Targets{"edit.fillDown", "dialog:find", "home.fontColor"}),
            std::vector<std::string>{"HF"});
  EXPECT_EQ(keytip_group_prefixes("H", Targets{"home.clearRules", "formulas.autoSum"}),
            (std::vector<std::string>{"HL", "HU"}));
  // "H" and "M" are tabs, not groups.
  EXPECT_EQ(keytip_group_prefixes("", Targets{"home.clearRules", "formulas.autoSum"}),
            std::vector<std::string>{});
}

TEST(KeyTipBadges, MenuEntriesShowTheirNextKey) {
  using Opt = std::optional<std::string_view>;
  struct Case {
    std::string_view typed, command, params;
    Opt keys;
  } cases[] = {
      // Entries sharing a command show the row of their own choice.
      {"HB", "home.borders", R"({"preset":"all"})", "HBA"},
      {"HB", "home.borders", R"({"preset":"left"})", "HBL"},
      {"HB", "home.borders", "", std::nullopt},  // no row runs it bare
      {"H", "home.borders", R"({"preset":"all"})", std::nullopt},
      {"HU", "formulas.autoSum", R"({"function":"COUNT"})", "HUC"},
      {"MU", "formulas.autoSum", R"({ "function" : "MAX" })", "MUM"},  // spelling aside
      {"HLC", "home.clearRules", "", "HLCS"},
      {"HLC", "home.clearRules", R"({"sheet":true})", "HLCE"},
      {"HL", "dialog:cfQuick", R"({"type":"expression","title":"New Formatting Rule"})", "HLN"},
      {"HL", "dialog:cfQuick", R"({"type":"cellIs","operator":"less","title":"Less Than\u2026"})", std::nullopt},
      {"HF", "dialog:find", "", std::nullopt},  // its keys are two longer
      {"HFD", "dialog:find", "", "HFDF"},
      {"HFD", "dialog:goToSpecial", "", "HFDS"},
      {"", "home.bold", "", std::nullopt},
      {"N", "no.such", "", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(menu_item_keytip(c.typed, c.command, c.params), c.keys) << c.typed << " " << c.command << c.params;
}

// Every row that does what a menu entry does is that entry's badge, one key
// after the rest of its keys: typing the badge runs the entry. The rows
// that open a sub-menu of Conditional Formatting are the badges of its
// entries, and Clear Rules shows the prefix its entries share.
TEST(KeyTipBadges, EveryRowOfAMenuEntryIsItsBadge) {
  const std::span<const MenuItem> menus[] = {
      highlight_cells_rules_items(), top_bottom_rules_items(), data_bars_items(), color_scales_items(),
      icon_sets_items(), clear_rules_items(), underline_menu_items(), text_orientation_menu_items(),
      merge_menu_items(), accounting_format_menu_items(), insert_cells_menu_items(), delete_cells_menu_items(),
      cells_format_menu_items(), fill_menu_items(), clear_menu_items(), paste_menu_items(),
      sort_filter_menu_items(), find_select_menu_items(), margins_menu_items(), orientation_menu_items(),
      print_area_menu_items(), page_breaks_menu_items(), notes_menu_items(), freeze_panes_menu_items(),
      data_validation_menu_items(), what_if_menu_items(), chart_element_menu_items(),
  };
  const auto params_of = [](std::string_view text) {
    return text.empty() ? Json::object() : Json::parse(text, nullptr, false);
  };
  static constexpr MenuItem kNewRule = {"New Rule", "dialog:cfQuick",
                                        R"({"type":"expression","title":"New Formatting Rule"})"};
  std::vector<MenuItem> entries{kNewRule};
  for (std::span<const MenuItem> menu : menus) entries.insert(entries.end(), menu.begin(), menu.end());
  size_t reached = 0;
  for (const KeyTipRow& row : keytip_table()) {
    if (row.kind < 1 || row.kind > 4) continue;
    const std::string_view before = row.keys.substr(0, row.keys.size() - 1);
    for (const MenuItem& item : entries) {
      if (item.label == "-" || !keytip_aims_at(row, item.command)) continue;
      if (params_of(row.params) != params_of(item.params)) continue;
      ++reached;
      std::optional<std::string_view> badge = menu_item_keytip(before, item.command, item.params);
      ASSERT_TRUE(badge) << row.keys << " " << item.label;
      // The first of several rows for one entry is its badge; each does the same.
      std::optional<KeyTipRow> typed = keytip_lookup(*badge);
      ASSERT_TRUE(typed) << *badge;
      EXPECT_EQ(typed->target, row.target) << row.keys << " " << item.label;
      EXPECT_EQ(params_of(typed->params), params_of(item.params)) << row.keys << " " << item.label;
    }
    if (std::optional<size_t> sub = conditional_formatting_submenu(row.target)) {
      ++reached;
      EXPECT_EQ(row.kind, 4) << row.keys;
      EXPECT_EQ(conditional_formatting_submenu_keytip_for_testing(*sub, before), row.keys) << row.keys;
    }
  }
  EXPECT_GE(reached, 30u);
  for (std::string_view keys : {"HLD", "HLH", "HLT", "HLS", "HLI", "HLN", "HLCS", "HLCE"}) {
    const std::string_view before = keys.substr(0, keys.size() - 1);
    std::optional<KeyTipRow> row = keytip_lookup(keys);
    ASSERT_TRUE(row) << keys;
    const bool an_entry = conditional_formatting_submenu(row->target) ||
                          std::any_of(entries.begin(), entries.end(), [&](const MenuItem& item) {
                            return menu_item_keytip(before, item.command, item.params) == keys;
                          });
    EXPECT_TRUE(an_entry) << keys << " reaches no entry of the menu";
  }
  EXPECT_EQ(conditional_formatting_submenu_keytip_for_testing(5, "HL"), "HLC");
  EXPECT_EQ(conditional_formatting_submenu_keytip_for_testing(3, "HL"), "HLS");
  EXPECT_EQ(conditional_formatting_submenu_keytip_for_testing(4, "HL"), "HLI");
}

// The badge's shapes: background, outline and the keys still to type.
struct Badge {
  std::vector<painter::Rect> rects;
  std::string text;
};
Badge paint_badge(std::optional<std::string> typed, std::string_view keys) {
  tk::Context ctx{testing::interface_test_fonts()};
  install_visuals(ctx, false);
  Badge badge;
  tk::RawInput in;
  in.screen_rect = painter::Rect{{0, 0}, {400, 300}};
  ctx.run(in, [&](tk::Context& c) {
    paint_keytip(c, typed, keys, {100, 50});
    const tk::LayerId layer{tk::Order::Foreground, tk::Id::make("ribbon_keytips")};
    if (const auto* shapes = c.layers().find(layer))
      for (const painter::ShapeWithClip& s : *shapes) {
        if (const auto* r = std::get_if<painter::RectShape>(&s.shape.v)) badge.rects.push_back(r->rect);
        if (const auto* t = std::get_if<painter::TextShape>(&s.shape.v)) badge.text += t->galley->job->text;
      }
  });
  return badge;
}

TEST(KeyTipBadges, PaintsOnlyWhatIsLeftToType) {
  Badge c = paint_badge("HF", "HFC");
  ASSERT_EQ(c.rects.size(), 2u);
  EXPECT_EQ(c.text, "C");
  const painter::Rect& r = c.rects[0];
  EXPECT_FLOAT_EQ((r.min.x + r.max.x) / 2, 100);  // centred on the point given
  EXPECT_FLOAT_EQ((r.min.y + r.max.y) / 2, 50);
  EXPECT_GT(r.width(), 7);

  for (auto [typed, keys] : std::initializer_list<std::pair<std::optional<std::string>, std::string_view>>{
           {"HF", "HF"}, {"HF", "HB"}, {std::nullopt, "H1"}, {"HF", "H"}}) {
    Badge none = paint_badge(typed, keys);
    EXPECT_TRUE(none.rects.empty() && none.text.empty()) << keys;
  }
  EXPECT_EQ(paint_badge("", "H1").text, "H1");  // right after Alt: the whole keys
}

// Key tips driven through the frame passes, as the window delivers keys.
struct KeyTipShell {
  GuiState state = new_ui_state(engine::engine_new(), {});
  tk::Context ctx{testing::interface_test_fonts()};
  double clock = 0;

  KeyTipShell() {
    sysfonts::build_font_list_now_for_testing({});
    state.install_fonts = [](bool, const std::vector<std::string>&) {
      return testing::interface_test_fonts();
    };
    engine::create_blank_document(state.engine);
    for (int i = 0; i < 4; ++i) frame();
  }
  void frame(std::vector<tk::Event> events = {}) {
    before_frame(state, ctx, {});
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {800, 600}};
    in.time = clock += 0.1;
    in.events = std::move(events);
    ctx.begin_frame(std::move(in));
    update_frame(state, ctx);
    ctx.end_frame();
  }
  void alt_then(std::string_view keys) {
    constexpr tk::Modifiers kAlt{true, false, false, false, false};
    frame({tk::KeyEvent{tk::Key::AltLeft, std::nullopt, true, false, kAlt},
           tk::KeyEvent{tk::Key::AltLeft, std::nullopt, false, false, {}}});
    for (char c : keys) {
      tk::Key k = c >= 'A' && c <= 'Z' ? tk::Key(int(tk::Key::A) + (c - 'A'))
                                       : tk::Key(int(tk::Key::Num0) + (c - '0'));
      frame(
          {tk::KeyEvent{k, std::nullopt, true, false, {}}, tk::KeyEvent{k, std::nullopt, false, false, {}}});
    }
  }
  const model::Workbook& book() const { return *state.engine.documents[0].workbook; }
  // The keys the badges of the next frame show.
  std::multiset<std::string> badges() {
    std::multiset<std::string> shown;
    before_frame(state, ctx, {});
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {800, 600}};
    in.time = clock += 0.1;
    ctx.begin_frame(std::move(in));
    update_frame(state, ctx);
    const tk::LayerId layer{tk::Order::Foreground, tk::Id::make("ribbon_keytips")};
    if (const auto* shapes = ctx.layers().find(layer))
      for (const painter::ShapeWithClip& shape : *shapes)
        if (const auto* t = std::get_if<painter::TextShape>(&shape.shape.v)) shown.insert(t->galley->job->text);
    ctx.end_frame();
    return shown;
  }
};

TEST(KeyTipsInTheShell, RowsRunWithTheirParameters) {
  KeyTipShell shell;
  shell.alt_then("H1");
  EXPECT_FALSE(shell.state.keytips.typed);
  const model::Workbook& book = shell.book();
  EXPECT_TRUE(model::style_at(*book.styles, model::cell_style_index(*book.sheets[0], 0, 0)).font.bold);
  EXPECT_FALSE(shell.state.message_box);

  // "Clear Rules from Entire Sheet" clears rules away from the selection too.
  for (const char* range : {"C3", "E1:E5"})
    ASSERT_TRUE(engine::engine_execute_text(shell.state.engine, "home.conditionalFormat",
                                            {{"range", range}, {"rule", {{"type", "blanks"}}}}));
  ASSERT_EQ(shell.book().sheets[0]->cond_formats.size(), 2u);
  shell.alt_then("HLCS");
  EXPECT_EQ(shell.book().sheets[0]->cond_formats.size(), 2u) << "A1 has no rule";
  shell.alt_then("HLCE");
  EXPECT_EQ(shell.book().sheets[0]->cond_formats.size(), 0u);
  EXPECT_FALSE(shell.state.message_box);
}

TEST(KeyTipsInTheShell, DeleteSheetThenUndoWithCtrlZ) {
  KeyTipShell shell;
  shell.alt_then("HIS");
  ASSERT_EQ(shell.book().sheets.size(), 2u);
  const std::string kept = shell.book().sheets[0]->name;
  const std::string added = shell.book().sheets[shell.book().active_sheet]->name;
  shell.alt_then("HDS");
  ASSERT_EQ(shell.book().sheets.size(), 1u);
  EXPECT_EQ(shell.book().sheets[0]->name, kept);
  shortcut_command(shell.state, tk::Key::Z, tk::Modifiers::ctrl_only());
  ASSERT_EQ(shell.book().sheets.size(), 2u);
  EXPECT_TRUE(shell.book().sheets[0]->name == added || shell.book().sheets[1]->name == added);
  EXPECT_FALSE(shell.state.message_box);
}

TEST(KeyTipsInTheShell, ADropDownRowAsksForItsMenuForOneFrame) {
  KeyTipShell shell;
  shell.alt_then("H");
  EXPECT_EQ(shell.state.keytips.typed, "H");
  tk::Key h = tk::Key::H;
  before_frame(shell.state, shell.ctx, {});
  tk::RawInput in;
  in.screen_rect = painter::Rect{{0, 0}, {800, 600}};
  in.time = shell.clock += 0.1;
  in.events = {tk::KeyEvent{h, std::nullopt, true, false, {}}};
  shell.ctx.begin_frame(std::move(in));
  update_frame(shell.state, shell.ctx);
  shell.ctx.end_frame();
  // The Fill Color button of the Home tab took the request in the same
  // frame and opened its menu.
  EXPECT_FALSE(shell.state.dropdown_request);
  EXPECT_TRUE(shell.ctx.any_popup_open());
  EXPECT_FALSE(shell.state.keytips.typed);
  EXPECT_FALSE(shell.state.message_box) << "nothing ran without its choice";
  const model::Workbook& book = shell.book();
  EXPECT_EQ(model::cell_style_index(*book.sheets[0], 0, 0), 0u);
  // A request nobody took is gone by the next frame, so it never opens a menu later.
  shell.frame();
  EXPECT_FALSE(shell.state.dropdown_request);
}

template <class Kind>
size_t variant_index() {
  return decltype(model::CfRule::form)(Kind{}).index();
}

// Alt H L opens the Conditional Formatting menu with key tips still on, D
// opens Data Bars with its first entry under the keys, and Enter applies
// that bar to the selection.
TEST(KeyTipsInTheShell, TheMenusGroupKeysOpenItAndALetterItsSubMenu) {
  {
    KeyTipShell group;
    group.alt_then("HL");
    EXPECT_EQ(group.state.keytips.typed, "HL");
    EXPECT_TRUE(group.ctx.any_popup_open()) << "the menu whose entries show the next keys is closed";
    // Beside every entry: Highlight, Top/Bottom, Data Bars, Color Scales,
    // Icon Sets, New Rule, Clear Rules, Manage Rules.
    EXPECT_EQ(group.badges(), (std::multiset<std::string>{"C", "D", "H", "I", "N", "R", "S", "T"}));
  }
  // D, S and I open Data Bars, Color Scales and Icon Sets, Enter applying
  // the first entry under the keys.
  struct Case {
    std::string_view keys;
    size_t rule_kind;  // the index of the rule's kind among CfRule's
  } cases[] = {{"HLD", variant_index<model::CfRule::DataBar>()},
               {"HLS", variant_index<model::CfRule::ColorScale>()},
               {"HLI", variant_index<model::CfRule::IconSet>()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    KeyTipShell shell;
    shell.alt_then(c.keys);
    EXPECT_FALSE(shell.state.keytips.typed);
    EXPECT_FALSE(shell.state.dropdown_request);
    ASSERT_TRUE(shell.ctx.any_popup_open());
    shell.frame();
    shell.frame({tk::KeyEvent{tk::Key::Enter, std::nullopt, true, false, {}},
                 tk::KeyEvent{tk::Key::Enter, std::nullopt, false, false, {}}});
    shell.frame();
    const auto& rules = shell.book().sheets[0]->cond_formats;
    ASSERT_EQ(rules.size(), 1u) << "Enter applied nothing";
    EXPECT_EQ(rules[0].rule.form.index(), c.rule_kind);
    EXPECT_FALSE(shell.state.message_box);
  }
}

// The keys that lead into a menu's entries open it, each entry showing the
// key that runs it: the Borders menu after H B (one badge per preset and
// More Borders), the Insert, Delete, Clear, Merge, Fill, Find & Select,
// Sort & Filter and AutoSum menus, Freeze Panes, Breaks, Calculation
// Options, Margins, Data Validation and What-If Analysis. Keys shared with controls
// outside the menu (H F) open none.
TEST(KeyTipsInTheShell, AMenusKeysOpenItWithItsEntriesBadges) {
  using Set = std::multiset<std::string>;
  struct Case {
    std::string_view keys;
    Set badges;  // empty: no menu opens
  } cases[] = {
      {"HB", {"A", "B", "C", "D", "E", "H", "I", "L", "M", "O", "P", "R", "S", "T", "U"}},
      {"HI", {"C", "E", "R", "S"}},
      {"HD", {"C", "D", "R", "S"}},
      {"HE", {"A", "C", "F", "L", "M"}},
      // The Merge & Center entry shows C; the split button under the open menu shows none.
      {"HM", {"A", "C", "M", "U"}},
      {"HFI", {"D", "F", "L", "R", "S", "U"}},
      {"HFD", {"C", "F", "G", "R", "S"}},
      {"HS", {"C", "F", "O", "S", "U"}},
      {"HU", {"A", "C", "I", "M"}},
      {"WF", {"C", "F", "R"}},
      {"PB", {"I", "R"}},
      {"MX", {"A", "M", "P"}},
      {"PM", {"A"}},
      {"AV", {"I", "V"}},
      {"AW", {"G", "S", "T"}},
      {"HF", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    KeyTipShell shell;
    shell.alt_then(c.keys);
    ASSERT_EQ(shell.state.keytips.typed, c.keys) << "the keys ended the key tips";
    EXPECT_EQ(shell.ctx.any_popup_open(), !c.badges.empty());
    if (!c.badges.empty()) {
      EXPECT_EQ(shell.badges(), c.badges);
    }
  }
}

// Alt, H, B and a letter applies that border to the selection at once, with
// no menu left open; More Borders opens Format Cells on its Border tab.
TEST(KeyTipsInTheShell, BordersKeysApplyTheirBorder) {
  struct Case {
    std::string_view keys;
    bool top, bottom, left, right;
  } cases[] = {
      {"HBA", true, true, true, true},
      {"HBO", false, true, false, false},
      {"HBP", true, false, false, false},
      {"HBS", true, true, true, true},
      {"HBG", true, true, true, true},
      {"HBW", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    KeyTipShell shell;
    shell.alt_then(c.keys);
    EXPECT_FALSE(shell.state.keytips.typed);
    EXPECT_FALSE(shell.ctx.any_popup_open()) << "a menu opened instead";
    EXPECT_FALSE(shell.state.message_box);
    const model::Workbook& book = shell.book();
    const model::Style& style = model::style_at(*book.styles, model::cell_style_index(*book.sheets[0], 0, 0));
    EXPECT_EQ(style.borders.top.style != model::BorderStyle::None, c.top);
    EXPECT_EQ(style.borders.bottom.style != model::BorderStyle::None, c.bottom);
    EXPECT_EQ(style.borders.left.style != model::BorderStyle::None, c.left);
    EXPECT_EQ(style.borders.right.style != model::BorderStyle::None, c.right);
  }
  KeyTipShell shell;
  shell.alt_then("HBM");
  ASSERT_TRUE(shell.state.dialog);
  EXPECT_EQ(shell.state.dialog->id, "formatCells");
  EXPECT_EQ(shell.state.dialog->tab, "Border");
}

}  // namespace
}  // namespace ui
