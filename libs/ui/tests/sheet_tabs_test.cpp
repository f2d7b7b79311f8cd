/*
 * Checks the sheet tab strip and the status bar of a workbook window at two levels. The first
 * tests call the pure functions and SheetTabLayout directly with hand-built workbooks and tables
 * of cases, so the arithmetic is pinned without drawing. The later tests go through StripFrames,
 * which owns an engine, a UI context and a clock: run() prepares the document by command, frame()
 * feeds input events and draws, and an observer records the commands the UI sends in reply. A test
 * there draws one frame to lay things out, clears the record, plays a gesture, then compares the
 * recorded commands and the document. Positions of tabs are computed from fixed metrics, so those
 * tests keep names short enough for minimum-width tabs.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "interface_fonts.h"
#include "model/workbook.h"
#include "ui/panel_views.h"
#include "ui/tabs/sheet_tab_layout.h"
#include "ui/tabs/sheet_tab_list.h"
#include "ui/tabs/sheet_tabs.h"
#include "ui/tabs/status_texts.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// Drops the sheets a new workbook model comes with, so that indexes match the order of names. The
// active sheet is left as the model sets it, and the layout test below counts on that being the
// first one.
model::Workbook workbook_with(std::initializer_list<const char*> names) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.clear();
  for (const char* name : names) {
    model::Sheet sheet;
    sheet.name = name;
    wb.sheets.emplace_back(std::move(sheet));
  }
  return wb;
}

// The tabs `layout` holds once brought up to `wb`.
std::vector<SheetTab> layout_tabs(SheetTabLayout& layout, const model::Workbook& wb) {
  static const int fonts = 0;
  layout.update(std::make_shared<const model::Workbook>(wb), &fonts, 1,
                [](std::string_view name, bool) { return 10.0f * float(name.size()); });
  return layout.tabs();
}

TEST(SheetTabList, SkipsHiddenSheetsAndKeepsWorkbookIndexes) {
  const model::Workbook shown = workbook_with({"One", "Two", "Three", "Four"});
  // Edited as a copy because the unhidden version is needed again below for the incremental
  // update.
  model::Workbook wb = shown;
  model::sheet_mut(wb, 1)->visibility = model::Visibility::Hidden;
  model::sheet_mut(wb, 3)->visibility = model::Visibility::VeryHidden;
  wb.active_sheet = 2;
  // The second field is the index in the workbook, not the place in the strip: "Three" is drawn
  // second but carries 2, since hidden "Two" still counts.
  const std::vector<SheetTab> want = {{"One", 0, std::nullopt, false}, {"Three", 2, std::nullopt, true}};
  SheetTabLayout fresh;
  EXPECT_EQ(layout_tabs(fresh, wb), want);
  // Brought up from the version that showed every sheet, reading only the
  // sheets that changed, it holds the same tabs.
  SheetTabLayout updated;
  ASSERT_EQ(layout_tabs(updated, shown).size(), 4u);
  EXPECT_EQ(layout_tabs(updated, wb), want);
}

TEST(SheetTabList, ResolvesTabColours) {
  model::Theme theme = model::theme_default();
  // The second argument of from_theme is a tint in thousandths: 500 is compared with apply_tint at
  // 0.5 and -250 with -0.25. Theme index 200 is past the theme as well, so it starts from black
  // and is still tinted. No colour and the automatic colour both give an empty result, which
  // differs from black.
  struct Case {
    std::optional<model::Color> color;
    std::optional<uint32_t> shown;
  } cases[] = {
      {std::nullopt, std::nullopt},
      {model::Color::automatic(), std::nullopt},
      {model::Color::from_rgb(0x123456), 0x123456},
      {model::Color::from_theme(4, 0), theme.colors[4]},
      {model::Color::from_theme(1, 0), 0x000000},
      {model::Color::from_theme(12, 0), 0x000000},  // past the theme: black
      {model::Color::from_theme(200, 500), model::apply_tint(model::Rgb::from_packed(0), 0.5).packed()},
      {model::Color::from_theme(5, -250),
       model::apply_tint(model::Rgb::from_packed(theme.colors[5]), -0.25).packed()},
  };
  for (const Case& c : cases) EXPECT_EQ(tab_display_color(theme, c.color), c.shown);
  // The table computes its expected values with apply_tint itself, so it would also pass if that
  // function changed nothing. This line rules that out.
  EXPECT_NE(*tab_display_color(theme, model::Color::from_theme(5, -250)), theme.colors[5]) << "tint applied";
}

TEST(SheetTabList, WidthHasAMinimumAndFixedPadding) {
  // The width is the text plus 32 points, but at least 72: 40 + 32 just reaches the minimum, 41
  // gives 73 and 200 gives 232.
  EXPECT_EQ(sheet_tab_width(0), 72);
  EXPECT_EQ(sheet_tab_width(40), 72);
  EXPECT_EQ(sheet_tab_width(41), 73);
  EXPECT_EQ(sheet_tab_width(200), 232);
}

TEST(SheetTabList, DropTargetsCountTabWidthsFromTheCentre) {
  // The shift is (pointer - centre) / width, rounded to whole tabs and added to the sheet index.
  // From sheet 2, a pointer at 136 is 36 / 72 = 0.5, which rounds to 1 and gives 3; at 135 it
  // rounds to 0 and there is no target. What yields no target is a zero shift, not an unchanged
  // result: sheet 0 dragged far left still answers 0 after clamping. A NaN pointer or a zero width
  // gives no target either.
  struct Case {
    size_t sheet;
    float pointer, centre, width;
    std::optional<size_t> to;
  } cases[] = {
      {2, 100, 100, 72, std::nullopt},  // dropped on itself
      {2, 135, 100, 72, std::nullopt},  // less than half a width
      {2, 136, 100, 72, 3},             // exactly half: away from zero
      {2, 64, 100, 72, 1},              // half to the left
      {2, 28, 100, 72, 1},              // one width left: among hidden sheets too
      {0, -5000, 100, 72, 0},           // never below the first position
      {1, 100 + 72 * 5, 100, 72, 6},    // no upper bound here
      {3, 1e30f, 0, 72, 3 + size_t(std::numeric_limits<int64_t>::max())},  // saturates
      {3, std::nanf(""), 0, 72, std::nullopt},
      {3, 10, 0, 0, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tab_drop_target(c.sheet, c.pointer, c.centre, c.width), c.to) << c.sheet << " " << c.pointer;
}

TEST(SheetTabList, NavigatorKeysAreUnsignedDecimals) {
  // The whole key has to be digits after at most one plus sign. An empty key, a lone sign, a
  // space, trailing letters or a number too large for the index type give no sheet rather than a
  // partial value.
  struct Case {
    const char* key;
    std::optional<size_t> sheet;
  } cases[] = {{"0", 0},
               {"12", 12},
               {"+3", 3},
               {"", std::nullopt},
               {"+", std::nullopt},
               {"-1", std::nullopt},
               {"1x", std::nullopt},
               {" 1", std::nullopt},
               {"99999999999999999999999", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(navigator_key_sheet(c.key), c.sheet) << c.key;
}

TEST(SheetTabList, RenameCommitsOnlyAChangedNameOfTheSameSheet) {
  model::Workbook wb = workbook_with({"Alpha", "Beta", "Gamma"});
  // The rename carries the index and the name the sheet had when editing began, and both must
  // still match the workbook. With {1, "Alpha"} index 1 now holds "Beta", so nothing is committed.
  // An empty text does pass, because it differs from the old name and validity is left to the
  // rename command.
  struct Case {
    TabRename rename;
    const char* text;
    bool escaped;
    std::optional<size_t> sheet;
  } cases[] = {
      {{1, "Beta"}, "Budget", false, 1},
      {{1, "Beta"}, "Beta", false, std::nullopt},     // unchanged
      {{1, "Beta"}, "Budget", true, std::nullopt},    // Escape
      {{1, "Beta"}, "beta", false, 1},                // byte for byte
      {{1, "Alpha"}, "Budget", false, std::nullopt},  // another sheet now sits at the index
      {{5, "Beta"}, "Budget", false, std::nullopt},   // the sheet is gone
      {{2, "Gamma"}, "", false, 2},                   // the command decides what is valid
  };
  for (const Case& c : cases) EXPECT_EQ(rename_to_commit(wb, c.rename, c.text, c.escaped), c.sheet) << c.text;
}

TEST(SheetTabList, RevealSignatureFollowsWhatMovesTheActiveTab) {
  std::vector<SheetTab> tabs{{"A", 0, std::nullopt, true}, {"B", 1, std::nullopt, false}};
  const uint64_t base = tab_reveal_signature(7, 0, 400, tabs);
  // Equal input has to give an equal signature, otherwise an unchanged strip would look changed on
  // each frame.
  EXPECT_EQ(base, tab_reveal_signature(7, 0, 400, tabs));
  EXPECT_NE(base, tab_reveal_signature(8, 0, 400, tabs));
  EXPECT_NE(base, tab_reveal_signature(7, 1, 400, tabs));
  EXPECT_NE(base, tab_reveal_signature(7, 0, 401, tabs));
  // The changed tab is the inactive one, so the signature has to cover the whole list and not just
  // the active tab.
  auto renamed = tabs;
  renamed[1].name = "C";
  EXPECT_NE(base, tab_reveal_signature(7, 0, 400, renamed));
  auto coloured = tabs;
  // Colour 0 is black, which must not count the same as having no colour.
  coloured[1].color = 0;
  EXPECT_NE(base, tab_reveal_signature(7, 0, 400, coloured));
}

TEST(StatusTexts, ZoomSteps) {
  // The buttons go to the next multiple of ten in their direction, so 105 gives 110 or 100, and
  // 399 gives 400 or 390. Zooming in stops at 400 and zooming out at 10. Zooming out has no upper
  // limit of its own: 65535 gives 65530.
  struct Case {
    uint32_t zoom, in, out;
  } cases[] = {{100, 110, 90}, {105, 110, 100},     {400, 400, 390}, {10, 20, 10}, {15, 20, 10},
               {0, 10, 10},    {65535, 400, 65530}, {399, 400, 390}, {11, 20, 10}};
  for (const Case& c : cases) {
    EXPECT_EQ(zoom_in_percent(c.zoom), c.in) << c.zoom;
    EXPECT_EQ(zoom_out_percent(c.zoom), c.out) << c.zoom;
  }
  // The slider value is rounded to a whole percent and held between 10 and 400, so 123.5 sends 124
  // and 3 sends 10. NaN falls back to 100.
  struct Slide {
    double value;
    uint32_t sent;
  } slides[] = {{123.4, 123}, {123.5, 124}, {10, 10}, {400, 400}, {3, 10}, {1e9, 400}, {NAN, 100}};
  for (const Slide& s : slides) EXPECT_EQ(slider_zoom_percent(s.value), s.sent) << s.value;
}

TEST(StatusTexts, NoticesInOrderUnderTheirConditions) {
  model::Workbook wb = workbook_with({"Data", "My Sheet"});
  auto texts = [](const std::vector<StatusNotice>& items) {
    std::vector<std::string> t;
    for (const StatusNotice& n : items) t.push_back(n.text);
    return t;
  };
  EXPECT_EQ(texts(status_notices(grid::EditMode::Ready, &wb, {}, false, false, false)),
            std::vector<std::string>{"Ready"});
  // Both flags that could add a notice are true here, so the missing workbook alone is what
  // suppresses them.
  EXPECT_EQ(texts(status_notices(grid::EditMode::Point, nullptr, {}, true, true, false)),
            std::vector<std::string>{"Point"})
      << "without a document only the mode";

  wb.vba_project = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{1});
  // Manual mode is enough for the "Calculate" notice, as the flag for a stopped calculation is
  // false in the next call.
  wb.calc.mode = model::CalcMode::Manual;
  // A key is sheet, row and column, counted from zero: {1, 4, 2} is column C, row 5 of "My Sheet".
  // Of several circular cells the first in the list is the one named, so {0, 0, 0} does not appear
  // in the text.
  std::vector<model::CellKey> circular{{1, 4, 2}, {0, 0, 0}};
  std::vector<StatusNotice> all = status_notices(grid::EditMode::Edit, &wb, circular, false, true, false);
  EXPECT_EQ(texts(all), (std::vector<std::string>{"Edit", "Macros preserved (not executed)", "Calculate",
                                                  "Circular References: My Sheet!C5",
                                                  "Select destination and press Enter or choose Paste"}));
  EXPECT_TRUE(all[1].warning);
  EXPECT_FALSE(all[1].translate);
  EXPECT_TRUE(all[2].translate);
  EXPECT_TRUE(all[3].warning);
  EXPECT_FALSE(all[3].translate);

  // The copy prompt hides while a cell is edited; a circular cell on a
  // sheet that no longer exists has an empty name.
  std::vector<model::CellKey> stale{{9, 0, 0}};
  wb.vba_project.reset();
  // This mode, unlike Manual, does not by itself bring up "Calculate".
  wb.calc.mode = model::CalcMode::AutomaticExceptTables;
  EXPECT_EQ(texts(status_notices(grid::EditMode::Enter, &wb, stale, false, true, true)),
            (std::vector<std::string>{"Enter", "Circular References: !A1"}));
  // A calculation the person stopped left cells to recalculate, whatever the mode.
  EXPECT_EQ(texts(status_notices(grid::EditMode::Ready, &wb, {}, true, false, false)),
            (std::vector<std::string>{"Ready", "Calculate"}));
}

// The strip and the bar in a headless context with an injected clock.
struct StripFrames {
  GuiState state = new_ui_state(engine::engine_new(), {});
  // Commands the UI sent, in order, with their parameters. It grows until a test clears it.
  std::vector<std::pair<std::string, Json>> sent;
  tk::Context ctx{testing::interface_test_fonts()};
  double now = 0;
  static constexpr float kWidth = 900, kHeight = 300;
  // Centre line of the tab strip (above the 26-point status bar).
  static constexpr float kTabY = kHeight - 26 - 16;
  // Tabs start after the navigator: 8 + 3 × 24 + 8.
  static constexpr float kFirstTabX = 88;

  explicit StripFrames(bool with_document = true) {
    install_visuals(ctx, false);
    if (with_document) engine::create_blank_document(state.engine);
    // The lambda keeps a pointer to this object, so a StripFrames must stay where it was built;
    // copying or moving one would leave the observer writing to the old object.
    state.command_observer = [this](std::string_view id, const Json& p) {
      sent.emplace_back(std::string(id), p);
    };
  }
  // Prepares the document by handing the command straight to the engine, without a gesture. A
  // failed ASSERT leaves this helper but not the test that called it.
  void run(std::string_view id, Json params) {
    auto r = engine::engine_execute_text(state.engine, id, std::move(params));
    ASSERT_TRUE(r) << id << ": " << r.error();
  }
  // Draws one frame with the given events. The step is how far the clock moves on first: the
  // rename test passes 0.1 to bring two clicks close enough for a double click, while the default
  // of half a second spaces frames out.
  void frame(std::vector<tk::Event> events = {}, double step = 0.5) {
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {kWidth, kHeight}};
    in.time = now += step;
    in.events = std::move(events);
    access = ctx.run(in,
                     [&](tk::Context& c) {
                       // The bar is drawn before the strip and takes the bottom edge; kTabY counts
                       // on the strip lying directly above it.
                       status_bar(sheet_tabs_view(state), c);
                       sheet_tabs(sheet_tabs_view(state), c);
                     })
                 .platform.access_nodes;
  }
  // The names of the tabs the last frame drew.
  std::vector<std::string> drawn_tabs() const {
    std::vector<std::string> names;
    for (const tk::AccessNode& node : access)
      if (node.role == tk::AccessRole::ListItem) names.push_back(node.name);
    return names;
  }
  // Replaced by each frame(), so a pointer or reference to a node must not be used after the next
  // call.
  std::vector<tk::AccessNode> access;
  // Move, press and release arrive together in one frame, with the move first so that the pointer
  // is already over its target when the button goes down.
  static std::vector<tk::Event> click(tk::Vec2 p) {
    return {tk::PointerMovedEvent{p}, tk::PointerButtonEvent{p, tk::PointerButton::Primary, true, {}},
            tk::PointerButtonEvent{p, tk::PointerButton::Primary, false, {}}};
  }
  static std::vector<tk::Event> key(tk::Key k) { return {tk::KeyEvent{k, std::nullopt, true, false, {}}}; }
  // Centre of the n-th tab when every tab is 72 points wide.
  static tk::Vec2 tab(size_t n) { return {kFirstTabX + 72 * float(n) + 36, kTabY}; }
  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (const auto& [id, p] : sent) out.push_back(id);
    return out;
  }
};

TEST(SheetTabStrip, ClickActivatesTheTabsSheetCountingHiddenOnes) {
  StripFrames f;
  f.run("home.insertSheet", Json::object());
  f.run("home.insertSheet", Json::object());
  const engine::Document* doc = engine::active_document_or_null(f.state.engine);
  ASSERT_EQ(doc->workbook->sheets.size(), 3u);
  // One-letter names keep the tabs at the minimum width that StripFrames::tab() assumes.
  for (size_t i = 0; i < 3; ++i)
    f.run("sheet.rename", {{"sheet", i}, {"name", std::string(1, char('A' + i))}});
  // The first sheet is made active so that the click below has something to change.
  f.run("sheet.activate", {{"sheet", 0}});
  f.run("sheet.hide", {{"sheet", 1}});
  f.frame();
  f.sent.clear();
  f.frame(StripFrames::click(StripFrames::tab(1)));
  ASSERT_EQ(f.sent.size(), 1u);
  EXPECT_EQ(f.sent[0].first, "sheet.activate");
  EXPECT_EQ(f.sent[0].second, (Json{{"sheet", 2}})) << "the second tab is sheet 2: sheet 1 is hidden";
  // The recorded command shows what the strip sent; this shows that it also took effect on the
  // document.
  EXPECT_EQ(engine::active_document_or_null(f.state.engine)->workbook->active_sheet, 2u);
}

TEST(SheetTabStrip, DraggingATabMovesItsSheetByTabWidths) {
  StripFrames f;
  f.run("home.insertSheet", Json::object());
  f.run("home.insertSheet", Json::object());
  for (size_t i = 0; i < 3; ++i)
    f.run("sheet.rename", {{"sheet", i}, {"name", std::string(1, char('A' + i))}});
  f.frame();
  // With tabs 72 points wide, dragging sheet 2 by -30 is less than half a tab and moves nothing,
  // -80 rounds to one tab left, and -500 is seven tabs left and stops at 0. Dragging by 75 asks
  // for position 3, one past the last index, and the strip sends it as it is.
  struct Case {
    float dx;
    std::optional<int> to;
  } cases[] = {{-30, std::nullopt}, {-80, 1}, {-500, 0}, {75, 3}};
  for (const Case& c : cases) {
    f.sent.clear();
    tk::Vec2 start = StripFrames::tab(2);
    tk::Vec2 end{start.x + c.dx, start.y};
    tk::Vec2 mid{start.x + c.dx / 2, start.y};
    // Press, two moves and release each get their own frame, so the drag is carried from frame to
    // frame as it would be by hand.
    f.frame(
        {tk::PointerMovedEvent{start}, tk::PointerButtonEvent{start, tk::PointerButton::Primary, true, {}}});
    f.frame({tk::PointerMovedEvent{mid}});
    f.frame({tk::PointerMovedEvent{end}});
    f.frame({tk::PointerButtonEvent{end, tk::PointerButton::Primary, false, {}}});
    std::vector<std::pair<std::string, Json>> moves;
    // Other commands sent during the gesture are ignored; the test is about moves alone.
    for (const auto& s : f.sent)
      if (s.first == "sheet.move") moves.push_back(s);
    if (!c.to) {
      EXPECT_TRUE(moves.empty()) << c.dx;
      continue;
    }
    ASSERT_EQ(moves.size(), 1u) << c.dx;
    EXPECT_EQ(moves[0].second, (Json{{"sheet", 2}, {"to", *c.to}})) << c.dx;
    // Put the sheet back for the next case.
    const auto& wb = *engine::active_document_or_null(f.state.engine)->workbook;
    // Looked up by name because the index depends on the case just run. The next case again starts
    // its drag from the third tab, so C has to be back there and a frame drawn with it.
    size_t at = *model::sheet_index_by_name(wb, "C");
    if (at != 2) f.run("sheet.move", {{"sheet", at}, {"to", 2}});
    f.frame();
  }
}

TEST(SheetTabStrip, ThousandsOfSheetsDrawOnlyTheTabsInView) {
  StripFrames f;
  // drawn_tabs() reads accessibility nodes, so they are turned on before the first frame.
  f.ctx.set_accessibility_enabled(true);
  engine::Document& doc = f.state.engine.documents[0];
  // The document holds its workbook as shared and const, so the test changes a copy and swaps it
  // in whole. This also avoids running thousands of insert commands.
  model::Workbook book = *doc.workbook;
  book.sheets.clear();
  for (int i = 1; i <= 3000; ++i) book.sheets.emplace_back(model::sheet_new("S" + std::to_string(i)));
  doc.workbook = std::make_shared<const model::Workbook>(std::move(book));
  f.frame();
  std::vector<std::string> drawn = f.drawn_tabs();
  ASSERT_FALSE(drawn.empty());
  // The 900-point frame has room for about a dozen tabs of 72 points; 20 leaves slack for partly
  // visible ones and is still far below 3000.
  EXPECT_LT(drawn.size(), 20u);
  EXPECT_EQ(drawn.front(), "S1");
  // The last sheet made active is scrolled into view, with its neighbours.
  f.run("sheet.activate", {{"sheet", 2999}});
  f.frame();
  drawn = f.drawn_tabs();
  ASSERT_FALSE(drawn.empty());
  EXPECT_LT(drawn.size(), 20u);
  EXPECT_EQ(drawn.back(), "S3000");
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "S2999"), drawn.end());
  // Those tabs answer clicks as before: the one left of the active tab.
  const tk::AccessNode* left = nullptr;
  for (const tk::AccessNode& node : f.access)
    if (node.role == tk::AccessRole::ListItem && node.name == "S2999") left = &node;
  ASSERT_NE(left, nullptr);
  // Copied out now because the next frame replaces the list that left points into.
  const tk::Vec2 centre = left->rect.center();
  f.sent.clear();
  f.frame(StripFrames::click(centre));
  ASSERT_EQ(f.sent.size(), 1u);
  // Names count from 1 and indexes from 0, so "S2999" is sheet 2998.
  EXPECT_EQ(f.sent[0].second, (Json{{"sheet", 2998}}));
}

TEST(SheetTabLayout, MeasuresOnlyNamesNotSeenBefore) {
  // Logs each call to the measure function, with the name and whether it was bold, so the test can
  // tell cached widths from fresh ones.
  std::vector<std::pair<std::string, bool>> measured;
  const SheetTabLayout::MeasureText measure = [&](std::string_view name, bool bold) {
    measured.emplace_back(std::string(name), bold);
    return 10.0f * float(name.size());
  };
  auto book = std::make_shared<const model::Workbook>(workbook_with({"One", "Two", "Three"}));
  SheetTabLayout layout;
  int fonts = 0;
  layout.update(book, &fonts, 1, measure);
  EXPECT_EQ(measured.size(), 3u);
  EXPECT_EQ(layout.tabs().size(), 3u);
  // "One" is active and bold; each tab is at least its minimum width.
  EXPECT_EQ(measured[0], (std::pair<std::string, bool>{"One", true}));
  // "One" and "Two" measure 30, and 30 + 32 is under the minimum, so both are 72 wide; "Three"
  // measures 50 and is 82. The total is 226.
  EXPECT_EQ(layout.left(1), sheet_tab_width(30));
  EXPECT_EQ(layout.total_width(), sheet_tab_width(30) + sheet_tab_width(30) + sheet_tab_width(50));
  EXPECT_EQ(layout.first_ending_after(0), 0u);
  // The comparison is strict: the first tab ends exactly at 72, so it no longer counts and the
  // answer is 1. Past the last tab the result is the number of tabs, 3, which is not a valid
  // index.
  EXPECT_EQ(layout.first_ending_after(sheet_tab_width(30)), 1u);
  EXPECT_EQ(layout.first_ending_after(layout.total_width()), 3u);

  measured.clear();
  const uint64_t before = layout.signature();
  layout.update(book, &fonts, 1, measure);
  EXPECT_TRUE(measured.empty()) << "the same workbook again";
  // A new version whose tabs look the same (a cell edited) measures nothing
  // and keeps the signature, so the strip's scrolling is left alone.
  model::Workbook edited = *book;
  // Writing the same name through sheet_mut gives a sheet that was touched but whose tab is
  // unchanged.
  model::sheet_mut(edited, 1)->name = "Two";
  layout.update(std::make_shared<const model::Workbook>(edited), &fonts, 1, measure);
  EXPECT_TRUE(measured.empty());
  EXPECT_EQ(layout.signature(), before);
  model::Workbook next = *book;
  // Widths are kept per name and boldness together. "Two" and "Three" were measured plain before
  // and are reused at their new indexes, whereas "One" was known only in bold.
  next.sheets.insert(next.sheets.begin() + 1, model::SheetSlot(model::sheet_new("Four")));
  next.active_sheet = 1;
  layout.update(std::make_shared<const model::Workbook>(next), &fonts, 1, measure);
  // Only the new name (bold, active) and "One" now plain.
  EXPECT_EQ(measured.size(), 2u);
  EXPECT_NE(layout.signature(), before);
  EXPECT_EQ(layout.tabs()[1].name, "Four");
  measured.clear();
  // The font pointer is unchanged and only the number beside it differs, which is enough to
  // discard the widths.
  layout.update(std::make_shared<const model::Workbook>(next), &fonts, 2, measure);
  EXPECT_EQ(measured.size(), 4u) << "other fonts measure every name again";
}

TEST(SheetTabStrip, RenameByDoubleClickEnterAndEscape) {
  StripFrames f;
  f.run("sheet.rename", {{"sheet", 0}, {"name", "A"}});
  f.frame();
  auto double_click = [&] {
    std::vector<tk::Event> events = StripFrames::click(StripFrames::tab(0));
    // The first click comes half a second after the previous frame, which separates it from
    // earlier clicks, and the second follows after 0.1.
    f.frame(events, 0.5);
    f.frame(StripFrames::click(StripFrames::tab(0)), 0.1);
    // A failed ASSERT ends the lambda only; the test itself goes on.
    ASSERT_EQ(f.state.renaming_sheet, std::optional<size_t>(0));
    EXPECT_EQ(f.state.rename_text, "A");
    f.frame({}, 0.1);  // the box takes the keyboard
  };

  // Enter with nothing typed runs nothing.
  double_click();
  f.sent.clear();
  f.frame(StripFrames::key(tk::Key::Enter), 0.1);
  f.frame({}, 0.1);
  EXPECT_FALSE(f.state.renaming_sheet);
  EXPECT_TRUE(f.sent.empty());

  // Escape after typing runs nothing either.
  double_click();
  f.sent.clear();
  f.frame({tk::TextEvent{"xyz"}}, 0.1);
  f.frame(StripFrames::key(tk::Key::Escape), 0.1);
  f.frame({}, 0.1);
  EXPECT_FALSE(f.state.renaming_sheet);
  EXPECT_TRUE(f.sent.empty());
  EXPECT_EQ(engine::active_document_or_null(f.state.engine)->workbook->sheets[0]->name, "A");

  // The name opens selected: typing replaces it, Enter renames.
  double_click();
  f.sent.clear();
  // The text comes in two frames on purpose. The first part replaces the selected "A" and the
  // second has to be appended; if the name were selected again on each frame, the result would be
  // "dget".
  f.frame({tk::TextEvent{"Bu"}}, 0.1);
  f.frame({tk::TextEvent{"dget"}}, 0.1);
  f.frame(StripFrames::key(tk::Key::Enter), 0.1);
  f.frame({}, 0.1);
  EXPECT_FALSE(f.state.renaming_sheet);
  // Compares the full list, so the rename must be sent exactly once and with nothing beside it.
  ASSERT_EQ(f.ids(), std::vector<std::string>{"sheet.rename"});
  EXPECT_EQ(f.sent[0].second, (Json{{"sheet", 0}, {"name", "Budget"}}));
  EXPECT_EQ(engine::active_document_or_null(f.state.engine)->workbook->sheets[0]->name, "Budget");
}

TEST(SheetTabStrip, RenameDropsWhenAnotherSheetTookTheIndex) {
  StripFrames f;
  f.run("home.insertSheet", Json::object());
  f.run("sheet.rename", {{"sheet", 0}, {"name", "A"}});
  f.run("sheet.rename", {{"sheet", 1}, {"name", "B"}});
  f.frame();
  // Opens the rename box through the state instead of a double click. The original name is set
  // too, since the commit compares it with the sheet found at the index.
  f.state.renaming_sheet = 1;
  f.state.rename_text = "B";
  f.state.rename_original = "B";
  f.frame({}, 0.1);
  // Makes the text differ from the original, so that an unchanged name cannot be the reason
  // nothing is sent.
  f.frame({tk::TextEvent{"2"}}, 0.1);
  // An agent moves the sheet away while the box is open.
  f.run("sheet.move", {{"sheet", 1}, {"to", 0}});
  f.sent.clear();
  f.frame(StripFrames::key(tk::Key::Enter), 0.1);
  f.frame({}, 0.1);
  EXPECT_TRUE(f.sent.empty());
  const auto& wb = *engine::active_document_or_null(f.state.engine)->workbook;
  EXPECT_EQ(wb.sheets[0]->name, "B");
  EXPECT_EQ(wb.sheets[1]->name, "A");
}

TEST(SheetTabStrip, WithoutADocumentDrawsButtonsAndNoTabs) {
  StripFrames f(false);
  f.frame();
  // Clicks where the first tab would be, which also shows that both views can be drawn and clicked
  // with no document open.
  f.frame(StripFrames::click(StripFrames::tab(0)));
  EXPECT_TRUE(f.sent.empty()) << "no tab to click";
}

TEST(StatusBar, ZoomButtonsSendTheNextStep) {
  StripFrames f;
  struct Case {
    uint32_t zoom, in, out;
  } cases[] = {{100, 110, 90}, {105, 110, 100}, {400, 400, 390}, {10, 20, 10}};
  for (const Case& c : cases) {
    f.run("view.zoom", {{"percent", c.zoom}});
    f.frame();
    // From the right: 12 margin, "100%" text, 4 space, Zoom In (18), slider,
    // Zoom Out (18). Find the buttons by their tooltips' positions instead of
    // sizes: the two 18-point click targets of the bar.
    std::vector<painter::Rect> buttons;
    for (const tk::WidgetRect& w : f.ctx.frame_widgets())
      if (w.sense.click && std::abs(w.rect.width() - 18) < 0.5f && std::abs(w.rect.height() - 18) < 0.5f)
        buttons.push_back(w.rect);
    // Guards the size-based search: if another widget of that size joined the bar, the indexes
    // below could mean the wrong button.
    ASSERT_EQ(buttons.size(), 2u);
    std::sort(buttons.begin(), buttons.end(), [](auto& a, auto& b) { return a.min.x < b.min.x; });
    f.sent.clear();
    f.frame(StripFrames::click(buttons[1].center()));  // Zoom In is the right one
    // This rectangle was found before Zoom In ran. It still serves because the percent text keeps
    // its number of digits in these cases, as from 100 to 110.
    f.frame(StripFrames::click(buttons[0].center()));
    std::vector<Json> zooms;
    for (const auto& s : f.sent)
      if (s.first == "view.zoom") zooms.push_back(s.second);
    // Two commands are expected even at the limit: at 400, Zoom In still sends 400, and Zoom Out
    // then sends 390.
    ASSERT_EQ(zooms.size(), 2u) << c.zoom;
    EXPECT_EQ(zooms[0], (Json{{"percent", c.in}})) << c.zoom;
    // Zoom Out runs on the zoom Zoom In left behind.
    EXPECT_EQ(zooms[1], (Json{{"percent", zoom_out_percent(c.in)}})) << c.zoom;
  }
}

TEST(StatusBar, ASliderDragLeavesOneUndoEntry) {
  StripFrames f;
  f.frame();
  painter::Rect slider;
  // The slider is recognised as the draggable widget 100 points wide; the check below stops the
  // test if there is none.
  for (const tk::WidgetRect& w : f.ctx.frame_widgets())
    if (w.sense.drag && std::abs(w.rect.width() - 100) < 0.5f) slider = w.rect;
  ASSERT_GT(slider.width(), 0);
  const size_t undo_before = engine::active_document_or_null(f.state.engine)->undo.size();
  const float y = slider.center().y;
  tk::Vec2 start{slider.min.x + 10, y};
  f.frame(
      {tk::PointerMovedEvent{start}, tk::PointerButtonEvent{start, tk::PointerButton::Primary, true, {}}});
  // Eight moves, ten points apart and one per frame, take the zoom through many values. If they
  // were separate edits, the undo count checked below would grow with them.
  for (float x = slider.min.x + 20; x < slider.max.x - 5; x += 10) f.frame({tk::PointerMovedEvent{{x, y}}});
  tk::Vec2 end{slider.max.x - 5, y};
  f.frame({tk::PointerMovedEvent{end}, tk::PointerButtonEvent{end, tk::PointerButton::Primary, false, {}}});
  const engine::Document& doc = *engine::active_document_or_null(f.state.engine);
  // The bound is loose because the pointer stops five points short of the right end, so the zoom
  // need not reach 400.
  EXPECT_GT(doc.workbook->sheets[0]->zoom, 350);
  EXPECT_EQ(doc.undo.size(), undo_before + 1) << "one gesture, one undo entry";
  ASSERT_TRUE(engine::engine_execute_text(f.state.engine, "edit.undo", Json::object()));
  // A single undo has to return to the zoom from before the press, not to a value passed on the
  // way.
  EXPECT_EQ(engine::active_document_or_null(f.state.engine)->workbook->sheets[0]->zoom, 100);
}

}  // namespace
}  // namespace ui
