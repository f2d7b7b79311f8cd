// The sheet tab menu and its colour sub-menus, the name box menu and the
// message box body, headless: what each entry sends and how the body lays
// itself out.

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <set>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "interface_fonts.h"
#include "toolkit/ui.h"
#include "ui/dialogs/dialog.h"
#include "ui/frame_passes.h"
#include "ui/grid/grid_state.h"
#include "ui/panel_views.h"
#include "ui/ribbon/conditional_formatting_menu.h"
#include "ui/ribbon/message_box_body.h"
#include "ui/ribbon/name_box_menu.h"
#include "ui/ribbon/sheet_tab_menu.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// Drives menus and the message box body through a headless toolkit context and checks the
// commands, state changes and rectangles that come out. State and context live on between frames:
// one frame lays the widgets out, clickable() reads where they landed, and a second frame clicks
// there. The observer records commands in `sent`, while run() executes on the engine directly, so
// a test's setup leaves nothing in `sent`. Entries are picked by their position among the
// clickable rectangles, so TabEntry and the literal indexes have to follow the drawing order.
struct MenuFrames {
  GuiState state = new_ui_state(engine::engine_new(), {});
  std::vector<std::pair<std::string, Json>> sent;
  tk::Context ctx{testing::interface_test_fonts()};
  double now = 0;

  explicit MenuFrames(bool with_document = true) {
    install_visuals(ctx, false);
    if (with_document) engine::create_blank_document(state.engine);
    // The lambda holds `this`, so a copied or moved MenuFrames would still record into the object
    // it came from. Tests build it in place.
    state.command_observer = [this](std::string_view id, const Json& p) {
      sent.emplace_back(std::string(id), p);
    };
  }
  void run(std::string_view id, Json params) {
    auto r = engine::engine_execute_text(state.engine, id, std::move(params));
    // ASSERT in a helper returns from the helper only. A failed setup command is reported, but the
    // calling test carries on.
    ASSERT_TRUE(r) << id << ": " << r.error();
  }
  tk::FullOutput frame(std::vector<tk::Event> events, const std::function<void(tk::Ui&)>& build) {
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {1200, 800}};
    // Time moves on half a second per frame, 0.5, 1.0, 1.5, so no two frames of one context share
    // a timestamp.
    in.time = now += 0.5;
    in.events = std::move(events);
    return ctx.run(in, [&](tk::Context& c) {
      // Each frame makes a new root Ui with the same layer and id, so repeated runs of one `build`
      // start from the same root.
      tk::Ui ui(c, tk::LayerId::background(), tk::Id::make("menu_root"), c.available_rect(), c.screen_rect());
      build(ui);
    });
  }
  // Move, press and release go into one batch, so a whole click fits in a single frame.
  static std::vector<tk::Event> click(tk::Vec2 p) {
    return {tk::PointerMovedEvent{p}, tk::PointerButtonEvent{p, tk::PointerButton::Primary, true, {}},
            tk::PointerButtonEvent{p, tk::PointerButton::Primary, false, {}}};
  }
  static std::vector<tk::Event> key(tk::Key k) { return {tk::KeyEvent{k, std::nullopt, true, false, {}}}; }
  // Reads the last frame's widgets. Disabled ones are left out, so an entry that became disabled
  // would shift the index of the entries after it.
  std::vector<painter::Rect> clickable() const {
    std::vector<painter::Rect> rects;
    for (const tk::WidgetRect& w : ctx.frame_widgets())
      if (w.sense.click && w.enabled) rects.push_back(w.rect);
    return rects;
  }
  // Lays the body out, then clicks its clickable rectangle number `index`.
  void click_entry(size_t index, const std::function<void(tk::Ui&)>& build) {
    // Rectangles exist only once a frame has been laid out, so this pass carries no events.
    frame({}, build);
    std::vector<painter::Rect> rects = clickable();
    // Stops before rects[index] would read past the end when the menu draws fewer entries than
    // expected.
    ASSERT_LT(index, rects.size());
    frame(click(rects[index].center()), build);
  }
  // Dereferences the active document unchecked, so it must not be called on a MenuFrames built
  // without one.
  size_t sheet_count() const {
    return engine::active_document_or_null(state.engine)->workbook->sheets.size();
  }
};

// The clickable entries of the sheet tab menu, top to bottom.
enum TabEntry : size_t {
  // The values double as click indexes: this is 0, kSelectAll is 9, and kTabEntryCount is
  // therefore 10. A new menu entry needs its enumerator at the same position.
  kInsertSheet,
  kDelete,
  kRename,
  kMoveOrCopy,
  kDuplicate,
  kTabColor,
  kHide,
  kUnhide,
  kProtect,
  kSelectAll,
  kTabEntryCount
};

TEST(SheetTabMenu, EachEntrySendsItsCommandForTheClickedTab) {
  struct Case {
    TabEntry entry;
    // Zero-based index of the tab the menu is opened on, which need not be the active sheet.
    size_t sheet;
    const char* command;
    Json params;
  };
  // Three sheets; the menu opened on the tab given.
  const Case cases[] = {
      {kInsertSheet, 1, "home.insertSheet", {{"before", 1}}},  // the tab's own index, not the next
      {kDelete, 2, "home.deleteSheet", {{"sheet", 2}}},
      {kDuplicate, 0, "sheet.move", {{"sheet", 0}, {"to", 1}, {"copy", true}}},
      {kDuplicate, 2, "sheet.move", {{"sheet", 2}, {"to", 3}, {"copy", true}}},  // one past the last
      {kHide, 1, "sheet.hide", {{"sheet", 1}}},
      {kUnhide, 1, "sheet.unhide", Json::object()},  // no sheet
  };
  for (const Case& c : cases) {
    // A fresh state per case, since a delete or a duplicate would change the sheet count the next
    // case relies on.
    MenuFrames f;
    // The blank document brings one sheet and these two inserts make three, so index 2 is the last
    // tab.
    f.run("home.insertSheet", Json::object());
    f.run("home.insertSheet", Json::object());
    ASSERT_EQ(f.sheet_count(), 3u);
    f.click_entry(c.entry,
                  [&](tk::Ui& ui) { sheet_tab_menu(sheet_tabs_view(f.state), c.sheet, "Sheet", ui); });
    // Exactly one command may be sent, and the check has to come before sent[0] is read.
    ASSERT_EQ(f.sent.size(), 1u) << c.command;
    EXPECT_EQ(f.sent[0].first, c.command);
    EXPECT_EQ(f.sent[0].second, c.params) << c.command;
  }
}

TEST(SheetTabMenu, DuplicateOnTheLastTabCopiesItToTheEnd) {
  MenuFrames f;
  f.run("home.insertSheet", Json::object());
  // With two sheets, index 1 is the last tab and the copy's target is 2, one past the end. The
  // count of three below shows that the engine carried the command out, not just that it was sent.
  f.click_entry(kDuplicate, [&](tk::Ui& ui) { sheet_tab_menu(sheet_tabs_view(f.state), 1, "Sheet2", ui); });
  EXPECT_EQ(f.sheet_count(), 3u);
  // The streamed text is evaluated only when the check fails, so message_box is dereferenced only
  // when it holds something.
  EXPECT_FALSE(f.state.message_box) << f.state.message_box->second;
}

TEST(SheetTabMenu, EntriesThatSendNoCommand) {
  MenuFrames f;
  // One builder and one state serve all three clicks, so `sent` has to stay empty across the whole
  // sequence.
  auto build = [&](tk::Ui& ui) { sheet_tab_menu(sheet_tabs_view(f.state), 0, "Budget 2024", ui); };
  f.click_entry(kRename, build);
  // Comparing with an engaged optional tells "renaming sheet 0" apart from "not renaming".
  EXPECT_EQ(f.state.renaming_sheet, std::optional<size_t>(0));
  EXPECT_EQ(f.state.rename_text, "Budget 2024");
  f.click_entry(kSelectAll, build);
  f.click_entry(kMoveOrCopy, build);
  EXPECT_TRUE(f.sent.empty());
  // Either outcome passes: a dialog, whose id is then checked, or a message box. Doing nothing at
  // all fails.
  ASSERT_TRUE(f.state.dialog || f.state.message_box);
  if (f.state.dialog) {
    EXPECT_EQ(f.state.dialog->id, "moveSheet");
  }
}

TEST(SheetTabMenu, ProtectionEntryFollowsTheActiveSheetNotTheClickedOne) {
  struct Case {
    const char* what;
    bool document;
    // Empty leaves every sheet unprotected; otherwise it is a zero-based index, independent of
    // `clicked`.
    std::optional<size_t> protect;  // which sheet gets protection
    size_t clicked;
    bool unprotect_shown;
  };
  const Case cases[] = {
      {"no document", false, std::nullopt, 0, false},
      {"nothing protected", true, std::nullopt, 0, false},
      {"active protected", true, 0, 1, true},
      {"only the clicked tab protected", true, 1, 1, false},
  };
  for (const Case& c : cases) {
    MenuFrames f(c.document);
    if (c.document) {
      f.run("home.insertSheet", Json::object());
      // Pins the active sheet to 0 after the insert, so a clicked tab 1 is sure to be a different
      // sheet.
      f.run("sheet.activate", {{"sheet", 0}});
      if (c.protect) {
        engine::Document& doc = f.state.engine.documents[f.state.engine.active];
        // The workbook is copied, edited and then swapped in, so whoever still shares the old
        // pointer sees no change.
        auto wb = std::make_shared<model::Workbook>(*doc.workbook);
        // A default-constructed protection is enough for the sheet to count as protected.
        model::make_sheet_mut(wb->sheets[*c.protect]).protection = model::SheetProtection{};
        doc.workbook = wb;
      }
    }
    // In the last case sheet 1 is both protected and clicked but sheet 0 is active, so the answer
    // is false and the entry must open "protectSheet".
    EXPECT_EQ(active_sheet_protected(f.state.engine), c.unprotect_shown) << c.what;
    f.click_entry(kProtect,
                  [&](tk::Ui& ui) { sheet_tab_menu(sheet_tabs_view(f.state), c.clicked, "Sheet", ui); });
    const std::string expected = c.unprotect_shown ? "unprotectSheet" : "protectSheet";
    if (f.state.dialog)
      EXPECT_EQ(f.state.dialog->id, expected) << c.what;
    else
      EXPECT_TRUE(f.state.message_box) << c.what;
  }
}

TEST(SheetTabMenu, NothingIsDisabledAndTheMenuIsAtLeast180Wide) {
  MenuFrames f;
  painter::Rect used;
  f.frame({}, [&](tk::Ui& ui) {
    sheet_tab_menu(sheet_tabs_view(f.state), 0, "Sheet1", ui);
    // Read inside the callback, because the Ui is gone once the frame ends.
    used = ui.min_rect();
  });
  EXPECT_EQ(f.clickable().size(), size_t(kTabEntryCount));
  // Goes over all widgets, not just the clickable ones, because clickable() has already dropped
  // whatever is disabled.
  for (const tk::WidgetRect& w : f.ctx.frame_widgets()) EXPECT_TRUE(w.enabled);
  EXPECT_GE(used.width(), kSheetTabMenuWidth);
}

// The colour grids' cells come after the palette's top entry.
TEST(SheetTabMenu, TabColourAndChartFillPassTheirPicks) {
  struct Case {
    const char* what;
    // Picks which menu is built: the chart fill menu for chart 7, series 2, or the tab colour menu
    // for sheet 1.
    bool chart;
    bool top_entry;  // else the first theme colour cell
    const char* command;
    Json params;
  };
  const Case cases[] = {
      {"No Color", false, true, "sheet.tabColor", {{"sheet", 1}, {"color", "none"}}},
      {"a theme colour",
       false,
       false,
       "sheet.tabColor",
       {{"sheet", 1}, {"color", {{"theme", 0}, {"tint", 0}}}}},
      {"Automatic", true, true, "chart.formatSelection", {{"chart", 7}, {"series", 2}, {"color", nullptr}}},
      {"a chart theme colour",
       true,
       false,
       "chart.formatSelection",
       {{"chart", 7}, {"series", 2}, {"color", {{"theme", 0}, {"tint", 0}}}}},
  };
  for (const Case& c : cases) {
    MenuFrames f;
    f.run("home.insertSheet", Json::object());
    // Only the chart menu is handed this array; the tab colour menu gets nothing but the tabs view
    // and a sheet index.
    std::array<uint32_t, 12> theme{};
    theme[0] = 0x123456;
    auto build = [&](tk::Ui& ui) {
      if (c.chart)
        chart_fill_color_menu(theme, CommandRunner(f.state), 7, 2, ui);
      else
        tab_color_menu(sheet_tabs_view(f.state), 1, ui);
    };
    // Index 0 is the top entry, "No Color" or "Automatic", and index 1 is the first cell of the
    // grid.
    f.click_entry(c.top_entry ? 0 : 1, build);
    // A theme swatch passes its theme slot, so the colour follows the theme.
    const Json& expected = c.params;
    ASSERT_EQ(f.sent.size(), 1u) << c.what;
    EXPECT_EQ(f.sent[0].first, c.command) << c.what;
    // Json equality also notices missing keys, so Automatic has to send `color` as an explicit
    // null rather than leave it out.
    EXPECT_EQ(f.sent[0].second, expected) << c.what;
  }
}

TEST(SheetTabMenu, TabColourTakesTheWorkbookThemeOrZeros) {
  MenuFrames none(false);
  // Without a document there is no theme to read, and the result is twelve zeros rather than a
  // failure.
  EXPECT_EQ(tab_menu_theme_colours(none.state.engine), (std::array<uint32_t, 12>{}));
  MenuFrames with;
  const engine::Document& doc = *engine::active_document_or_null(with.state.engine);
  std::array<uint32_t, 12> colours = tab_menu_theme_colours(with.state.engine);
  // The mask keeps the low 24 bits, so a theme value of 0xFF123456 would be expected as 0x123456.
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(colours[i], doc.workbook->theme->colors[i] & 0xFFFFFF) << i;
}

// Conditional Formatting's main menu shows its sub-menu names in English
// whatever the interface's language.
TEST(ConditionalFormattingMenu, MainMenuEntriesStayEnglishInSpanish) {
  MenuFrames f;
  std::set<std::string> texts;
  auto build = [&](tk::Ui& ui) {
    // Set before the menu is built, so its texts are looked up with Spanish already current.
    set_current_language(ui.ctx(), Language::es);
    conditional_formatting_menu(ribbon_view(f.state), ui);
    // Cleared on each run, so after two frames the set holds the second frame's texts only.
    texts.clear();
    // Walks the layer's shapes while the frame is still open and takes the source string of each
    // laid-out text. The pointer checks skip shapes that carry no layout.
    for (const painter::ShapeWithClip& s : ui.ctx().layers().list(tk::LayerId::background()))
      if (auto* t = std::get_if<painter::TextShape>(&s.shape.v); t && t->galley && t->galley->job)
        texts.insert(t->galley->job->text);
  };
  f.frame({}, build);
  f.frame({}, build);
  // The lookup wants a text shape's whole string, so a label merged with other text would not be
  // found.
  for (const char* english :
       {"Highlight Cells Rules", "Top/Bottom Rules", "Data Bars", "Color Scales", "Icon Sets", "Clear Rules"})
    EXPECT_TRUE(texts.contains(english)) << english;
  for (const char* spanish : {"Barras de datos", "Escalas de color", "Conjuntos de iconos"})
    EXPECT_FALSE(texts.contains(spanish)) << spanish;
}

// The name box's drop-down as the formula bar opens it.
void name_box_menu_of(MenuFrames& f, tk::Ui& ui) {
  // The host is a local built anew on each call, and it lives until the menu function has
  // returned.
  grid::GridHost host = grid_host(f.state);
  name_box_menu(f.state.grid, host, ui);
}

TEST(NameBoxMenu, NoNamesSaysSoAndOffersNothing) {
  // A blank document and no document at all must look alike: one label and nothing to click.
  for (bool with_document : {true, false}) {
    SCOPED_TRACE(with_document);
    MenuFrames f(with_document);
    size_t texts = 0;
    f.frame({}, [&](tk::Ui& ui) {
      name_box_menu_of(f, ui);
      for (const painter::ShapeWithClip& s :
           ui.ctx().layer_shapes_since_for_testing(tk::LayerId::background(), 0))
        texts += std::holds_alternative<painter::TextShape>(s.shape.v);
    });
    EXPECT_TRUE(f.clickable().empty());
    EXPECT_EQ(texts, 1u) << "only the label";
  }
}

TEST(NameBoxMenu, ChoosingANameGoesThereAndRevealsTheCell) {
  struct Case {
    const char* name;
    // Zero-based index of the sheet that should be active after the choice.
    int sheet;
    const char* active;
  };
  const Case cases[] = {
      {"Far", 0, "Z900"},
      // Local to Sheet2, which the active sheet does not know: the jump
      // names its sheet and goes there.
      {"Local", 1, "C3"},
      {"Nowhere", 0, "A1"},  // no range to go to: the selection stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFrames f;
    f.run("home.insertSheet", Json::object());
    f.run("formulas.defineName", {{"name", "Far"}, {"refersTo", "=Sheet1!$Z$900"}});
    f.run("formulas.defineName", {{"name", "Local"}, {"refersTo", "=Sheet2!$C$3"}, {"scope", "Sheet2"}});
    f.run("formulas.defineName", {{"name", "Nowhere"}, {"refersTo", "=1+1"}});
    // Starts from Sheet1, so choosing "Local" has to switch sheets to reach C3.
    f.run("sheet.activate", {{"sheet", 0}});
    auto build = [&](tk::Ui& ui) { name_box_menu_of(f, ui); };
    f.frame({}, build);
    // The rows, in the workbook's order, not the scroll bar.
    std::vector<painter::Rect> rows;
    // Rows are told from other clickable widgets by their exact height of 22, so a change of row
    // height has to be made here too.
    for (const painter::Rect& r : f.clickable())
      if (r.height() == 22) rows.push_back(r);
    ASSERT_EQ(rows.size(), 3u);
    // `c` is a reference into the array, so the subtraction gives the case's index: 0 for "Far", 2
    // for "Nowhere". The cases must therefore stay in the order in which the rows list the names.
    f.frame(MenuFrames::click(rows[size_t(&c - cases)].center()), build);
    // Holds for "Nowhere" as well, where the selection stays at A1.
    EXPECT_TRUE(f.state.grid.scroll_into_view);
    EXPECT_FALSE(f.state.message_box) << "no message either way";
    const engine::Document& doc = *engine::active_document_or_null(f.state.engine);
    EXPECT_EQ(doc.workbook->active_sheet, uint32_t(c.sheet));
    EXPECT_EQ(core::cell_ref_text(doc.selection.active), c.active);
  }
}

TEST(NameBoxMenu, HugeListsLayOutOnlyTheRowsInView) {
  MenuFrames f;
  std::vector<std::string> names;
  for (size_t i = 0; i < 50000; ++i) names.push_back("Name" + std::to_string(i));
  // The callback returns views into `names`, which has to outlive the frame that reads them.
  f.frame({}, [&](tk::Ui& ui) {
    name_box_menu_rows(
        names.size(), [&](size_t i) { return std::string_view(names[i]); }, ui);
  });
  size_t rows = 0;
  for (const painter::Rect& r : f.clickable()) rows += r.height() == 22;
  EXPECT_GT(rows, 5u);
  // The screen is 800 high and a row is 22, so about 36 rows fit. Laying out all 50,000 would
  // overshoot this bound at once.
  EXPECT_LT(rows, 40u);
}

// The list and its scroll bar are as wide as the names' rows, not as the
// room the pop-up is given.
TEST(NameBoxMenu, TheListIsAsWideAsItsRows) {
  MenuFrames f;
  std::vector<std::string> names;
  for (size_t i = 0; i < 100; ++i) names.push_back("Name" + std::to_string(i));
  f.frame({}, [&](tk::Ui& ui) {
    name_box_menu_rows(
        names.size(), [&](size_t i) { return std::string_view(names[i]); }, ui);
  });
  // Starting from the infinities means that a frame with no clickable widget leaves left above
  // right, and the assertion below fails instead of accepting a meaningless width.
  float left = INFINITY, right = -INFINITY;
  for (const painter::Rect& r : f.clickable()) {
    left = std::min(left, r.min.x);
    right = std::max(right, r.max.x);
  }
  ASSERT_LT(left, right);
  // A list stretched over the 1200-wide screen would go far past this limit.
  EXPECT_LE(right - left, 260.0f);
}

TEST(NameBoxMenu, VisibleIndexesSkipHiddenNames) {
  std::vector<model::DefinedName> names(4);
  names[0].name = "A";
  names[1].name = "_hidden";
  names[1].hidden = true;
  names[2].name = "B";
  names[3].name = "C";
  // The results index the full list, so the names after the hidden one keep 2 and 3 instead of
  // being renumbered to 1 and 2.
  EXPECT_EQ(visible_name_indexes(names), (std::vector<uint32_t>{0, 2, 3}));
}

// What box_frame measures over two frames: `ok` comes from the first, `used` from the second, and
// `dismissed` is handed to the body in both.
struct BoxLayout {
  painter::Rect used;
  painter::Rect ok;
  bool dismissed = false;
};

// Draws the body once without events to find OK, then again with the caller's events. Both passes
// use the same child rectangle and id, so the positions found first still hold for the second.
BoxLayout box_frame(MenuFrames& f, std::string_view title, std::string_view message,
                    std::vector<tk::Event> events, tk::Direction dir = tk::Direction::TopDown) {
  BoxLayout out;
  f.frame({}, [&](tk::Ui& root) {
    tk::Ui ui = root.child(painter::Rect{{100, 50}, {1100, 750}}, dir, "box");
    message_box_body(ui, title, message, out.dismissed);
  });
  std::vector<painter::Rect> rects = f.clickable();
  // Takes the last clickable rectangle to be OK. If nothing is clickable, `ok` stays a default
  // rectangle.
  if (!rects.empty()) out.ok = rects.back();
  f.frame(std::move(events), [&](tk::Ui& root) {
    tk::Ui ui = root.child(painter::Rect{{100, 50}, {1100, 750}}, dir, "box");
    message_box_body(ui, title, message, out.dismissed);
    out.used = ui.min_rect();
  });
  return out;
}

TEST(MessageBoxBody, IsExactly380WideWithOkAtTheRightEdge) {
  struct Case {
    tk::Direction dir;
    float left;
  };
  // The box hugs the side where reading starts. With a width of 380, right to left puts its left
  // edge at 1100 - 380 = 720.
  const Case cases[] = {{tk::Direction::TopDown, 100}, {tk::Direction::RightToLeft, 1100 - kMessageBoxWidth}};
  std::string long_message;
  // Sixty times 14 characters gives 840, far more than one line of the box can hold.
  for (int i = 0; i < 60; ++i) long_message += "wrapped words ";
  for (const Case& c : cases) {
    MenuFrames f;
    BoxLayout b = box_frame(f, "Varnell", long_message, {}, c.dir);
    EXPECT_FLOAT_EQ(b.used.min.x, c.left);
    EXPECT_FLOAT_EQ(b.used.width(), kMessageBoxWidth);
    // OK stays on the right in both directions: at 480 from top down and at 1100 from right to
    // left.
    EXPECT_FLOAT_EQ(b.ok.max.x, c.left + kMessageBoxWidth) << "OK sits at the right edge";
    // The 50 is the top of the child rectangle box_frame uses, so OK has to start below 94.
    EXPECT_GT(b.ok.min.y, 50 + 36 + 8) << "below the badge row";
    EXPECT_GT(b.used.height(), 100) << "the long message wraps onto many lines";
    EXPECT_FALSE(b.dismissed);
  }
}

TEST(MessageBoxBody, OkEnterAndEscapeDismiss) {
  struct Case {
    const char* what;
    // A function rather than a fixed list, because the click needs a position that is known only
    // after a layout.
    std::function<std::vector<tk::Event>(const painter::Rect& ok)> events;
    bool dismissed;
  };
  const Case cases[] = {
      {"nothing", [](const painter::Rect&) { return std::vector<tk::Event>{}; }, false},
      {"OK", [](const painter::Rect& ok) { return MenuFrames::click(ok.center()); }, true},
      {"Enter", [](const painter::Rect&) { return MenuFrames::key(tk::Key::Enter); }, true},
      {"Escape", [](const painter::Rect&) { return MenuFrames::key(tk::Key::Escape); }, true},
      {"another key", [](const painter::Rect&) { return MenuFrames::key(tk::Key::A); }, false},
  };
  for (const Case& c : cases) {
    MenuFrames f;
    // Run just to learn where OK lies. The second call uses the same context and passes the events
    // made from that rectangle.
    BoxLayout first = box_frame(f, "Varnell", "Something failed.", {});
    BoxLayout b = box_frame(f, "Varnell", "Something failed.", c.events(first.ok));
    EXPECT_EQ(b.dismissed, c.dismissed) << c.what;
  }
}

TEST(MessageBoxBody, EmptyTitleStillDrawsBadgeAndMessage) {
  MenuFrames f;
  size_t circles = 0, texts = 0;
  bool dismissed = false;
  f.frame({}, [&](tk::Ui& ui) {
    message_box_body(ui, "", "Only the message.", dismissed);
    for (const painter::ShapeWithClip& s :
         ui.ctx().layer_shapes_since_for_testing(tk::LayerId::background(), 0)) {
      circles += std::holds_alternative<painter::CircleShape>(s.shape.v);
      texts += std::holds_alternative<painter::TextShape>(s.shape.v);
    }
  });
  EXPECT_EQ(circles, 1u);
  // A lower bound, so splitting the message into several text shapes would still pass.
  EXPECT_GE(texts, 3u) << "the \"!\", the message and OK";
}

}  // namespace
}  // namespace ui

#include "ui/ribbon/ribbon_tabs.h"

namespace ui {
namespace {

// Right after Alt only the tab strip shows keys: a tab's body draws exactly
// what it draws with key tips off. After Alt, H it shows more.
TEST(KeyTipBadgesOnTabs, AltAloneAddsNothingToTheBody) {
  struct Case {
    const char* tab;
    const char* prefix;  // the tab's key; none when its tools have no key tips
  };
  const Case cases[] = {{"Home", "H"}, {"Insert", "N"}, {"Draw", nullptr}, {"Formulas", "M"}};
  for (const Case& c : cases) {
    MenuFrames f;
    f.state.ui.ribbon_tab = c.tab;
    // Three states are compared: nullopt is key tips off, an empty string is just after Alt, and
    // "H" is after Alt, H.
    auto shapes = [&](std::optional<std::string> typed) {
      f.state.keytips.typed = std::move(typed);
      // The first frame's count is thrown away, so every count compared comes from a second frame
      // in the same key tip state.
      f.frame({}, [&](tk::Ui& ui) { ribbon_tab_body(ribbon_view(f.state), ui); });
      return f.frame({}, [&](tk::Ui& ui) { ribbon_tab_body(ribbon_view(f.state), ui); }).shape_count;
    };
    const size_t off = shapes(std::nullopt);
    // An empty std::string still makes an engaged optional, which is what sets "Alt pressed" apart
    // from "off".
    EXPECT_EQ(shapes(std::string()), off) << c.tab;
    if (c.prefix) {
      EXPECT_GT(shapes(c.prefix), off) << c.tab;
    }
  }
}

}  // namespace
}  // namespace ui
