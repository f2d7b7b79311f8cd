// The ribbon's controls: menu entries, the unavailable rule, combo boxes and
// the filter list, driven frame by frame with a recording command observer.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/catalogue.h"
#include "engine/command_lookup.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "interface_fonts.h"
#include "sysfonts/system_fonts.h"
#include "toolkit/ui.h"
#include "ui/panel_views.h"
#include "ui/ribbon/combo_box.h"
#include "ui/ribbon/font_size_text.h"
#include "ui/ribbon/home_tab.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// The observer receives the id as a view and the parameters by reference, so both are copied here
// and can be read after the frame that sent them.
struct Sent {
  std::string id;
  Json params;
};

// A GUI state with one blank document whose commands are recorded, and
// frames of one build function with injected input.
struct RibbonFrames {
  // Tests read and set this directly between frames: the message box, the toast and the engine
  // inside it are all reached through it.
  GuiState state = new_ui_state(engine::engine_new(), {});
  std::vector<Sent> sent;
  tk::Context ctx{testing::interface_test_fonts()};
  // Clock given to the toolkit. It moves forward by 0.1 before each frame, so the first frame runs
  // at 0.1 and no two frames share a time.
  double now = 0;
  std::vector<tk::WidgetRect> widgets;

  // The observer is installed after the blank document exists, so nothing that creating it might
  // report can land in sent. The lambda captures this, so a RibbonFrames has to stay where it was
  // built: a copied or moved one would still record into the first object.
  RibbonFrames() {
    install_visuals(ctx, false);
    engine::create_blank_document(state.engine);
    state.command_observer = [this](std::string_view id, const Json& params) {
      sent.push_back({std::string(id), params});
    };
  }
  // Runs one whole frame with the given events and calls build on a root area covering the free
  // part of a 1000 by 700 screen. A click needs a position, and positions exist only once
  // something was laid out, which is why the tests run a frame without events first and aim the
  // next one with the rectangles it left.
  void frame(std::vector<tk::Event> events, const std::function<void(tk::Ui&)>& build) {
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {1000, 700}};
    in.time = now += 0.1;
    in.events = std::move(events);
    ctx.run(in, [&](tk::Context& c) {
      tk::Ui ui(c, tk::LayerId::background(), tk::Id::make("root"), c.available_rect(), c.screen_rect());
      build(ui);
    });
  }
  // The move comes first so that the pointer is already over the target when the press arrives.
  // Press and release share one frame, so a test needs only a single call of frame() for a
  // complete click.
  static std::vector<tk::Event> click(tk::Vec2 p) {
    return {tk::PointerMovedEvent{p}, tk::PointerButtonEvent{p, tk::PointerButton::Primary, true, {}},
            tk::PointerButtonEvent{p, tk::PointerButton::Primary, false, {}}};
  }
  static tk::Event key(tk::Key k) { return tk::KeyEvent{k, std::nullopt, true, false, {}}; }
};

// Finds the first catalogue entry whose handler is null. An empty view means that the catalogue
// has none, and a caller must check for that before using the result as a target; the tests here
// skip in that case.
std::string_view command_without_handler() {
  for (const engine::CommandSpec& spec : engine::command_catalogue())
    if (!spec.handler) return spec.id;
  return {};
}

// The fixed cases hold in any build, while the last check depends on the catalogue. "dialog:" with
// nothing after it counts as available, so the prefix decides and not whether such a dialog
// exists.
TEST(RibbonControls, OnlyCommandsWithoutAHandlerAreUnavailable) {
  struct Case {
    std::string_view target;
    bool available;
  } cases[] = {
      {"home.bold", true},
      {"dialog:formatCells", true},
      {"dialog:", true},
      {"ui.ribbonTab", true},  // interface-level, not in the catalogue
  };
  for (const Case& c : cases) EXPECT_EQ(command_in_this_build(c.target), c.available) << c.target;
  std::string_view missing = command_without_handler();
  // The skip stands after the loop so that the fixed cases are checked even where the catalogue
  // has no entry without a handler.
  if (missing.empty()) GTEST_SKIP() << "every catalogue command has a handler";
  EXPECT_FALSE(command_in_this_build(missing)) << missing;
}

// Calls the runner directly, with no frame and no widget, so the refusal has to come from
// run_ribbon_target itself and not from a greyed control that swallowed the click.
TEST(RibbonControls, UnavailableTargetShowsWhyAndRunsNothing) {
  std::string_view missing = command_without_handler();
  if (missing.empty()) GTEST_SKIP() << "every catalogue command has a handler";
  RibbonFrames f;
  run_ribbon_target(ribbon_view(f.state), missing, Json::object());
  EXPECT_TRUE(f.sent.empty());
  // The explanation may arrive as a message box or as a toast, and either is accepted. Each
  // optional is tested before its text is read.
  const bool explained = (f.state.message_box && f.state.message_box->second.find(
                                                     "not available in this build") != std::string::npos) ||
                         (f.state.toast && f.state.toast->first.find("not available") != std::string::npos);
  EXPECT_TRUE(explained);
}

// The test has two halves with the same button and the same way of aiming. The second half, with
// "home.bold", shows that a click at the centre of the area does reach the button, so the missing
// click in the first half comes from the unavailable target and not from a bad aim.
TEST(RibbonControls, UnavailableControlIgnoresClicks) {
  std::string_view missing = command_without_handler();
  if (missing.empty()) GTEST_SKIP() << "every catalogue command has a handler";
  RibbonFrames f;
  tk::Response area;
  bool clicked = false;
  auto build = [&](tk::Ui& ui) {
    area = ribbon_control(ribbon_view(f.state), ui, missing, [&](tk::Ui& row) {
      if (row.button("Go").clicked) clicked = true;
    });
  };
  f.frame({}, build);
  f.frame(RibbonFrames::click(area.rect.center()), build);
  EXPECT_FALSE(clicked);
  clicked = false;
  // This frame only lays the available control out and refreshes area. The click in the next frame
  // must use the new rectangle, since the previous one belongs to the other control.
  f.frame({}, [&](tk::Ui& ui) {
    area = ribbon_control(ribbon_view(f.state), ui, "home.bold", [&](tk::Ui& row) {
      if (row.button("Go").clicked) clicked = true;
    });
  });
  f.frame(RibbonFrames::click(area.rect.center()), [&](tk::Ui& ui) {
    ribbon_control(ribbon_view(f.state), ui, "home.bold", [&](tk::Ui& row) {
      if (row.button("Go").clicked) clicked = true;
    });
  });
  EXPECT_TRUE(clicked);
}

// Clicks the n-th clickable widget that a menu body drew.
struct MenuRun {
  std::vector<Sent> sent;
  // Counted in the first frame, before the click, so a click that changes what is drawn cannot
  // alter it.
  size_t clickable = 0;
  std::optional<std::pair<std::string, std::string>> message;
};

// Draws the menu body once, collects the widgets that sense clicks in the order the context lists
// them, then clicks one in a second frame. The index counts those widgets and not the items: with
// a separator as second item, entry 1 is the third item.
MenuRun click_menu_entry(std::span<const MenuItem> items, size_t entry) {
  RibbonFrames f;
  auto build = [&](tk::Ui& ui) { command_menu_items(ribbon_view(f.state), ui, items); };
  f.frame({}, build);
  std::vector<tk::WidgetRect> rects;
  for (const tk::WidgetRect& w : f.ctx.frame_widgets())
    if (w.sense.click) rects.push_back(w);
  MenuRun run;
  run.clickable = rects.size();
  // An entry past the end makes no click, so the run comes back with whatever the layout frame
  // alone recorded. A test that expects a command therefore fails on its count of sent commands,
  // not on a bad index.
  if (entry < rects.size()) f.frame(RibbonFrames::click(rects[entry].rect.center()), build);
  // The results are copied out because the state and its recorder end with this function.
  run.sent = f.sent;
  run.message = f.state.message_box;
  return run;
}

// Covers three forms of parameters: a text value, a number and none. The number has to arrive as
// the number 0, and an item without parameters has to send an empty object, not null.
TEST(RibbonControls, MenuEntriesRunTheirCommandsWithTheirParameters) {
  static constexpr MenuItem kItems[] = {
      {"Angle Clockwise", "home.orientation", R"({"angle":"clockwise"})"},
      {"-"},
      {"Horizontal", "home.orientation", R"({"angle":0})"},
      {"Clear Comments and Notes", "edit.clearComments"},
  };
  struct Case {
    size_t entry;
    std::string id;
    Json params;
  } cases[] = {
      {0, "home.orientation", {{"angle", "clockwise"}}},
      {1, "home.orientation", {{"angle", 0}}},  // the separator is not clickable
      {2, "edit.clearComments", Json::object()},
  };
  for (const Case& c : cases) {
    MenuRun run = click_menu_entry(kItems, c.entry);
    EXPECT_EQ(run.clickable, 3u) << "a separator is never a button";
    // Stops the test when the count is wrong, because the next two lines read element 0.
    ASSERT_EQ(run.sent.size(), 1u) << c.entry;
    EXPECT_EQ(run.sent[0].id, c.id);
    EXPECT_EQ(run.sent[0].params, c.params);
  }
}

// Two targets that are not plain commands. The dialog entry may cause other records, but none with
// the dialog's name or a "home." id; the paste entry does send "edit.paste", though without the
// parameters written in its item.
TEST(RibbonControls, DialogAndPasteEntriesTakeTheirOwnRoads) {
  static constexpr MenuItem kItems[] = {
      {"Format Cells", "dialog:formatCells", R"({"tab":"Border"})"},
      {"Paste", "edit.paste", R"({"ignored":true})"},
  };
  MenuRun dialog = click_menu_entry(kItems, 0);
  for (const Sent& s : dialog.sent) EXPECT_NE(s.id, "formatCells");
  EXPECT_TRUE(std::none_of(dialog.sent.begin(), dialog.sent.end(), [](const Sent& s) {
    return s.id.starts_with("home.") || s.id == "dialog:formatCells";
  }));
  MenuRun paste = click_menu_entry(kItems, 1);
  ASSERT_EQ(paste.sent.size(), 1u);
  EXPECT_EQ(paste.sent[0].id, "edit.paste");
  EXPECT_FALSE(paste.sent[0].params.contains("ignored")) << "paste goes through the clipboard path";
}

// Checks the tables without drawing them. An entry is any item whose label is not "-", so the
// first row, 16 and 3, stands for a table of 19 items. Adding or removing a menu item means
// changing its row here.
TEST(RibbonControls, HomeMenusAreWellFormed) {
  struct Case {
    std::span<const MenuItem> items;
    size_t entries, separators;
  } cases[] = {
      {cells_format_menu_items(), 16, 3},
      {insert_cells_menu_items(), 4, 0},
      {delete_cells_menu_items(), 4, 0},
      {fill_menu_items(), 6, 0},
      {clear_menu_items(), 5, 0},
      {paste_menu_items(), 7, 1},
      {sort_filter_menu_items(), 6, 1},
      {find_select_menu_items(), 9, 1},
      {text_orientation_menu_items(), 7, 1},
      {merge_menu_items(), 4, 0},
      {accounting_format_menu_items(), 6, 1},
      {underline_menu_items(), 2, 0},
  };
  for (const Case& c : cases) {
    size_t entries = 0, separators = 0;
    for (const MenuItem& item : c.items) {
      if (item.label == "-") {
        ++separators;
        continue;
      }
      ++entries;
      // With exceptions turned off, broken JSON gives a discarded value, which is not an object.
      // The expectation then fails and prints the label, and the loop goes on to the other items.
      Json params = item.params.empty() ? Json::object() : Json::parse(item.params, nullptr, false);
      EXPECT_TRUE(params.is_object()) << item.label << ": " << item.params;
      // Dialog targets are not looked up in the catalogue. Other ids must be found there, but a
      // handler is not required, since an entry without one is shown as unavailable.
      if (!item.command.starts_with("dialog:")) {
        EXPECT_NE(engine::find_command(item.command), nullptr) << item.command;
      }
    }
    EXPECT_EQ(entries, c.entries) << c.items.front().label;
    EXPECT_EQ(separators, c.separators) << c.items.front().label;
  }
}

// Of the six entries in this menu, only those that run "home.numberFormat" carry a code, and there
// must be four. The first code is compared in full and the others by length. The lengths are
// bytes, so a character outside ASCII counts more than once.
TEST(RibbonControls, AccountingCodesAreExact) {
  std::vector<std::string> codes;
  for (const MenuItem& item : accounting_format_menu_items())
    if (item.command == "home.numberFormat")
      codes.push_back(Json::parse(item.params)["code"].get<std::string>());
  ASSERT_EQ(codes.size(), 4u);
  EXPECT_EQ(codes[0], R"(_("$"* #,##0.00_);_("$"* \(#,##0.00\);_("$"* "-"??_);_(@_))");
  const size_t lengths[] = {58, 73, 91, 65};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(codes[i].size(), lengths[i]) << codes[i];
}

// One memory serves all cases in turn, so each new filter has to replace the rows kept for the one
// before. Rows are indices into items: "AR" gives 0 and 3 because it occurs in Arial and inside
// Garamond, while ÄRGER stays out because Ä is not A. The "är" case shows that case is ignored
// outside ASCII too.
TEST(FilterList, MatchesIgnoringCaseAndRefiltersOnlyOnChange) {
  std::vector<ComboItem> items = {
      {"a", "Arial"}, {"b", "Times New Roman"}, {"c", "ÄRGER"}, {"d", "Garamond"}};
  FilterListMemory memory;
  using Rows = std::vector<uint32_t>;
  struct Case {
    std::string filter;
    Rows rows;
  } cases[] = {
      {"", {0, 1, 2, 3}}, {"AR", {0, 3}}, {"ari", {0}},     {"är", {2}},
      {"ÄR", {2}},        {"zzz", {}},    {"a", {0, 1, 3}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(filter_list_rows_matching(memory, items, c.filter), c.rows) << c.filter;
  // The same filter again returns the kept rows without walking the items.
  const std::vector<uint32_t>* kept = &filter_list_rows_matching(memory, items, "a");
  EXPECT_EQ(kept, &filter_list_rows_matching(memory, items, "A"));
}

// Opens a combo box, types keys into it and reports the value chosen.
std::optional<std::string> drive_combo(std::span<const ComboItem> items, std::string_view current,
                                       std::vector<tk::Event> keys, int32_t* highlight_after_open = nullptr) {
  RibbonFrames f;
  std::optional<std::string> chosen;
  tk::Response owner;
  auto build = [&](tk::Ui& ui) {
    owner = ui.button("box");
    if (auto v = combo_box(ui, owner, "t", current, items, false)) chosen = v;
  };
  f.frame({}, build);
  f.frame(RibbonFrames::click(owner.rect.center()), build);
  f.frame({}, build);
  if (highlight_after_open) {
    // The state is found by an id built from the button's id, the name passed to combo_box and a
    // fixed suffix, so all three must agree with what combo_box uses. It is read before any key is
    // sent, so it shows where the list opened.
    auto st = f.ctx.data().get_temp_mut_or_default<ComboState>(owner.id.with("t").with("__combo_state"));
    *highlight_after_open = st.highlight;
  }
  for (tk::Event& e : keys) f.frame({e}, build);
  return chosen;
}

// The list starts with Aptos and ends with Verdana, which the two wrapping cases rely on: up from
// the first row gives the last, and down from the last gives the first. Opening the list without a
// key chooses nothing.
TEST(ComboBox, OpensOnTheCurrentValueAndWalksWithArrows) {
  // The built-in names alone: the installed ones would follow them once the
  // font scan has finished.
  std::vector<ComboItem> fonts;
  for (const std::string& name : sysfonts::font_name_choices(nullptr)) fonts.push_back({name, name});
  int32_t highlight = -1;
  drive_combo(fonts, "Georgia", {}, &highlight);
  // Rows count from zero, so Georgia is the tenth built-in name. A change to the order of the
  // built-in names changes this number.
  EXPECT_EQ(highlight, 9);
  drive_combo(fonts, "No Such Font", {}, &highlight);
  EXPECT_EQ(highlight, 0) << "a current name not in the list highlights the first row";

  struct Case {
    std::string current;
    std::vector<tk::Key> keys;
    std::optional<std::string> chosen;
  } cases[] = {
      {"Arial", {tk::Key::Enter}, "Arial"},
      {"Arial", {tk::Key::ArrowDown, tk::Key::Enter}, "Calibri"},
      {"Aptos", {tk::Key::ArrowUp, tk::Key::Enter}, "Verdana"},  // wraps to the last row
      {"Verdana", {tk::Key::ArrowDown, tk::Key::Enter}, "Aptos"},
      {"Arial", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<tk::Event> events;
    for (tk::Key k : c.keys) events.push_back(RibbonFrames::key(k));
    EXPECT_EQ(drive_combo(fonts, c.current, events), c.chosen) << c.current;
  }
}

// The ribbon's font box lists what Format Cells lists: the built-in names,
// then the installed families, so typing part of one finds it.
TEST(ComboBox, FontNamesOfferTheInstalledFamilies) {
  // Builds the list here and now, so the result does not depend on how far a scan in the
  // background has come. It has to run before font_name_items() is asked for its rows.
  sysfonts::build_font_list_now_for_testing(sysfonts::system_font_folders());
  std::span<const ComboItem> fonts = font_name_items();
  const std::vector<std::string> builtin = sysfonts::font_name_choices(nullptr);
  // Besides proving that installed families were added, this keeps the index in the next loop
  // inside fonts. It needs a machine with at least one installed family beyond the built-in names.
  ASSERT_GT(fonts.size(), builtin.size());
  for (size_t i = 0; i < builtin.size(); ++i) EXPECT_EQ(fonts[i].value, builtin[i]);
  std::vector<std::string> shown;
  for (const ComboItem& item : fonts) shown.push_back(item.display);
  EXPECT_EQ(shown, sysfonts::font_name_choices());
  // The checks above hold on any machine with extra fonts, so only the search for this one family
  // is skipped when it is missing.
  if (sysfonts::faces_of_family("DejaVu Sans").empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
  FilterListMemory memory;
  std::vector<std::string> found;
  for (uint32_t row : filter_list_rows_matching(memory, fonts, "deja")) found.push_back(fonts[row].value);
  EXPECT_THAT(found, ::testing::Contains("DejaVu Sans"));
}

// "3" chooses 36, the first size that contains it. " 13 " finds no row to prefer and comes back as
// typed but without its spaces. Spaces alone choose nothing, and Enter does not fall back to the
// current 11 either.
TEST(ComboBox, TypedFilterPicksTheFirstMatchOrTheTypedText) {
  std::span<const ComboItem> sizes = font_size_items();
  auto typed = [](std::string text) -> tk::Event { return tk::TextEvent{std::move(text)}; };
  EXPECT_EQ(drive_combo(sizes, "11", {typed("3"), RibbonFrames::key(tk::Key::Enter)}), "36");
  EXPECT_EQ(drive_combo(sizes, "11", {typed(" 13 "), RibbonFrames::key(tk::Key::Enter)}), "13");
  EXPECT_EQ(drive_combo(sizes, "11", {typed("   "), RibbonFrames::key(tk::Key::Enter)}), std::nullopt);
}

// Opens the list, types a filter, leaves with Escape and opens it again. The second opening must
// start from an empty filter and put the highlight back on the current value.
TEST(ComboBox, ReopeningClearsTheFilter) {
  RibbonFrames f;
  tk::Response owner;
  auto build = [&](tk::Ui& ui) {
    owner = ui.button("box");
    combo_box(ui, owner, "t", "11", font_size_items(), false);
  };
  f.frame({}, build);
  f.frame(RibbonFrames::click(owner.rect.center()), build);
  f.frame({}, build);
  f.frame({tk::TextEvent{"4"}}, build);
  ComboState* st =
      &f.ctx.data().get_temp_mut_or_default<ComboState>(owner.id.with("t").with("__combo_state"));
  EXPECT_EQ(st->filter, "4");
  f.frame({tk::KeyEvent{tk::Key::Escape, std::nullopt, true, false, {}}}, build);
  f.frame(RibbonFrames::click(owner.rect.center()), build);
  f.frame({}, build);
  // Looked up again instead of reusing the pointer, because several frames have run since and the
  // store may have moved or replaced the entry.
  st = &f.ctx.data().get_temp_mut_or_default<ComboState>(owner.id.with("t").with("__combo_state"));
  EXPECT_EQ(st->filter, "");
  EXPECT_EQ(st->highlight, 3) << "11 is the fourth size";
}

// "nan" is refused although number parsers commonly accept it, and "1e400" because it is beyond
// the range of a double. Each case has its own state, so the count of sent commands starts at
// zero.
TEST(FontBoxes, SizesAreSentOnlyWhenTheyAreNumbers) {
  struct Case {
    std::string text;
    std::optional<double> sent;
  } cases[] = {{"14", 14},         {"10.5", 10.5},        {"abc", std::nullopt},
               {"", std::nullopt}, {"nan", std::nullopt}, {"1e400", std::nullopt}};
  for (const Case& c : cases) {
    RibbonFrames f;
    apply_font_size(CommandRunner(f.state), c.text);
    if (!c.sent) {
      EXPECT_TRUE(f.sent.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(f.sent.size(), 1u) << c.text;
    EXPECT_EQ(f.sent[0].id, "home.fontSize");
    // Read as a double, so 14 compares equal whether the parameter was stored as an integer or as
    // a fraction.
    EXPECT_EQ(f.sent[0].params["size"].get<double>(), *c.sent);
  }
}

}  // namespace
}  // namespace ui

#include "ui/ribbon/conditional_formatting_menu.h"

namespace ui {
namespace {

// The sub-menu's entries follow the eight of the main column in the widget list, which gives index
// 8 + 2 for its third entry. The click moves the pointer from the main column to that entry within
// one frame, and the sub-menu must still be there to take it.
TEST(ConditionalFormattingMenu, HoveringAnEntryShowsItsSubMenuBeside) {
  RibbonFrames f;
  std::vector<painter::Rect> rects;
  auto build = [&](tk::Ui& ui) {
    conditional_formatting_menu(ribbon_view(f.state), ui);
    // Refilled in each frame, after the menu was drawn, so the rectangles belong to the latest
    // layout and entries of an earlier one do not pile up.
    rects.clear();
    for (const tk::WidgetRect& w : f.ctx.frame_widgets())
      if (w.sense.click && w.enabled) rects.push_back(w.rect);
  };
  f.frame({}, build);
  // Five sub-menu entries, New Rule, Clear Rules, Manage Rules.
  ASSERT_EQ(rects.size(), 8u);
  const painter::Rect data_bars = rects[2];
  f.frame({tk::PointerMovedEvent{data_bars.center()}}, build);
  // The hover of the previous frame is known only after it was drawn, so one more frame without
  // events lets the sub-menu appear before it is measured.
  f.frame({}, build);
  ASSERT_EQ(rects.size(), 8u + data_bars_items().size());
  // The sub-menu stands to the right of the main column; its third entry is Red.
  const painter::Rect red = rects[8 + 2];
  EXPECT_GT(red.min.x, data_bars.max.x);
  f.frame(RibbonFrames::click(red.center()), build);
  ASSERT_EQ(f.sent.size(), 1u);
  EXPECT_EQ(f.sent[0].id, "home.conditionalFormat");
  EXPECT_EQ(f.sent[0].params, (Json{{"rule", {{"type", "dataBar"}, {"color", "#F8696B"}}}}));
}

TEST(ConditionalFormattingMenu, SubMenusAreComplete) {
  struct Case {
    std::span<const MenuItem> items;
    size_t size;
  } cases[] = {{highlight_cells_rules_items(), 7}, {top_bottom_rules_items(), 6}, {data_bars_items(), 6},
               {color_scales_items(), 6},          {icon_sets_items(), 6},        {clear_rules_items(), 2}};
  // Empty parameters stand for an empty object, so they are replaced by "{}" before parsing; an
  // empty text would not parse as JSON.
  for (const Case& c : cases) {
    EXPECT_EQ(c.items.size(), c.size);
    for (const MenuItem& item : c.items)
      EXPECT_TRUE(Json::parse(item.params.empty() ? "{}" : item.params, nullptr, false).is_object())
          << item.label;
  }
  Json greater = Json::parse(highlight_cells_rules_items()[0].params);
  EXPECT_EQ(greater["title"], "Greater Than\xE2\x80\xA6") << "the first four pass their label as the title";
  Json contains = Json::parse(highlight_cells_rules_items()[4].params);
  EXPECT_EQ(contains["title"], "Text that Contains");
  EXPECT_EQ(Json::parse(clear_rules_items()[1].params), (Json{{"sheet", true}}));
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// Runs once for each closing key. The first half opens the list by a click with nothing focused
// and expects no focus afterwards; the second half focuses another widget first, opens the list
// from code and expects the focus to return to that widget.
TEST(ComboBox, ClosingTheListGivesTheKeyboardBack) {
  for (tk::Key closing : {tk::Key::Enter, tk::Key::Escape}) {
    RibbonFrames f;
    tk::Response owner;
    auto build = [&](tk::Ui& ui) {
      owner = ui.button("box");
      combo_box(ui, owner, "t", "11", font_size_items(), false);
    };
    f.frame({}, build);
    f.frame(RibbonFrames::click(owner.rect.center()), build);
    f.frame({}, build);
    EXPECT_FALSE(f.ctx.focused().is_null()) << "the filter field takes the keys while open";
    f.frame({RibbonFrames::key(closing)}, build);
    // Focus is looked at two frames after the key, which leaves the closing list time to give it
    // up.
    f.frame({}, build);
    f.frame({}, build);
    EXPECT_FALSE(f.ctx.any_popup_open());
    EXPECT_TRUE(f.ctx.focused().is_null()) << "shortcuts work again after the list closed";

    // What had the keyboard before a key tip opened the list gets it back.
    tk::Id grid;
    // Asks combo_box to open. The exchange in with_grid passes true for a single frame and then
    // false, so the list is not opened again after the closing key.
    bool open_now = false;
    auto with_grid = [&](tk::Ui& ui) {
      grid = ui.allocate_response({100, 20}, tk::Sense::click_only()).id;
      owner = ui.button("box");
      combo_box(ui, owner, "t", "11", font_size_items(), std::exchange(open_now, false));
    };
    f.frame({}, with_grid);
    // Requested between frames, after a frame has drawn the widget and given grid its id. The
    // frame that follows runs with this focus before the list opens, so there is something to give
    // back.
    f.ctx.request_focus(grid);
    f.frame({}, with_grid);
    open_now = true;
    f.frame({}, with_grid);
    f.frame({}, with_grid);
    EXPECT_TRUE(f.ctx.any_popup_open());
    EXPECT_NE(f.ctx.focused(), grid);
    f.frame({RibbonFrames::key(closing)}, with_grid);
    f.frame({}, with_grid);
    f.frame({}, with_grid);
    EXPECT_EQ(f.ctx.focused(), grid);
  }
}

}  // namespace
}  // namespace ui
