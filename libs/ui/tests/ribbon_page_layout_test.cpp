// The Page Layout tab, headless: each control's action, the sheet-option
// boxes and key tips that flip them once, the menus' parameters, and Rotate
// following the selected shape.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/execution.h"
#include "interface_fonts.h"
#include "toolkit/ui.h"
#include "ui/grid/grid_state.h"
#include "ui/keytips/keytip_badges.h"
#include "ui/panel_views.h"
#include "ui/ribbon/page_layout_tab.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/ribbon/ribbon_tabs.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// Draws the Page Layout tab and its menus in a headless context, clicks controls by position, and
// compares the commands sent and the dialogs, panes or popups opened with what is expected.
// PageFrames keeps the state and context between frames and records commands through an observer.
// page_controls() lists the expected controls in drawing order, leaving out commands this build
// lacks, so its indexes line up with the enabled clickable rectangles. Key tips take another path:
// a test sets `dropdown_request`, and the next frame has to act on it and clear it.
struct PageFrames {
  GuiState state = new_ui_state(engine::engine_new(), {});
  std::vector<std::pair<std::string, Json>> sent;
  tk::Context ctx{testing::interface_test_fonts()};
  double now = 0;

  explicit PageFrames(bool with_document = true) {
    install_visuals(ctx, false);
    if (with_document) engine::create_blank_document(state.engine);
    // Captures `this`, so the object has to stay where it was built; a copy would keep recording
    // into the original.
    state.command_observer = [this](std::string_view id, const Json& p) {
      sent.emplace_back(std::string(id), p);
    };
  }
  void frame(std::vector<tk::Event> events, const std::function<void(tk::Ui&)>& build) {
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {2000, 900}};
    in.time = now += 0.5;
    in.events = std::move(events);
    ctx.run(in, [&](tk::Context& c) {
      // The root lays its children out in a row, as the ribbon does. Menus drawn straight into it
      // are therefore wrapped in a vertical Ui by the tests.
      tk::Ui ui(c, tk::LayerId::background(), tk::Id::make("root"), c.available_rect(), c.screen_rect(),
                tk::Direction::LeftToRight);
      build(ui);
    });
  }
  static std::vector<tk::Event> click(tk::Vec2 p) {
    return {tk::PointerMovedEvent{p}, tk::PointerButtonEvent{p, tk::PointerButton::Primary, true, {}},
            tk::PointerButtonEvent{p, tk::PointerButton::Primary, false, {}}};
  }
  // Passing false returns the disabled clickable widgets instead, not both kinds.
  std::vector<painter::Rect> clickable(bool enabled = true) const {
    std::vector<painter::Rect> rects;
    for (const tk::WidgetRect& w : ctx.frame_widgets())
      if (w.sense.click && w.enabled == enabled) rects.push_back(w.rect);
    return rects;
  }
  // Puts a private copy of the workbook into the document and returns its active sheet for
  // editing. The document and the returned reference share that copy, so later writes through the
  // reference are seen by the next frame. A document is required, and another call swaps the
  // workbook and leaves the older reference behind.
  model::Sheet& edit_sheet() {
    engine::Document& doc = state.engine.documents[state.engine.active];
    auto book = std::make_shared<model::Workbook>(*doc.workbook);
    doc.workbook = book;
    return book->sheets[book->active_sheet].mut();
  }
  // Draws `build`, then clicks enabled clickable `index`.
  void click_at(size_t index, const std::function<void(tk::Ui&)>& draw) {
    std::vector<painter::Rect> rects;
    auto build = [&](tk::Ui& ui) {
      draw(ui);
      // Collected inside the frame, right after the controls are drawn, and refilled on the second
      // pass. The click position is worked out before that pass starts, so the refill does not
      // disturb it.
      rects = clickable();
    };
    frame({}, build);
    ASSERT_LT(index, rects.size());
    frame(click(rects[index].center()), build);
  }
};

// The tab's controls in drawing order with no shape selected: what a click
// sends ("menu" opens a drop-down and sends nothing).
struct PageControl {
  // A command id, "dialog:" with a dialog's name, or the marker "menu", which is not a command and
  // is never looked up in the build.
  std::string_view command;
  Json params;
};
// Each box sends the opposite of its flag: with view_gridlines true, the expected parameter is
// {"on": false}.
std::vector<PageControl> page_controls(const PageLayoutFlags& flags) {
  const std::vector<PageControl> all = {
      {"menu", nullptr},
      {"menu", nullptr},
      {"menu", nullptr},
      {"menu", nullptr},
      {"menu", nullptr},
      {"menu", nullptr},
      {"dialog:pageSetup", {{"tab", "Sheet"}}},
      {"view.gridlines", {{"on", !flags.view_gridlines}}},
      {"pageLayout.printGridlines", {{"on", !flags.print_gridlines}}},
      {"view.headings", {{"on", !flags.view_headings}}},
      {"pageLayout.printHeadings", {{"on", !flags.print_headings}}},
      {"view.rightToLeft", {{"on", !flags.right_to_left}}},
  };
  std::vector<PageControl> out;
  // Dropping the commands this build lacks moves the later controls up, just as the missing
  // buttons do on screen. "menu" entries are always kept.
  for (const PageControl& c : all)
    if (c.command == "menu" || command_in_this_build(c.command)) out.push_back(c);
  return out;
}

TEST(PageLayoutTab, EachControlDoesItsOneAction) {
  for (bool with_document : {false, true}) {
    // Default flags serve both runs, since a blank sheet and a missing document show the same
    // boxes ticked.
    const std::vector<PageControl> controls = page_controls(PageLayoutFlags{});
    for (size_t i = 0; i < controls.size(); ++i) {
      const PageControl& c = controls[i];
      SCOPED_TRACE(std::string(c.command) + (with_document ? "" : " without a document"));
      // Each control gets its own state, so a popup or dialog opened by one click cannot cover the
      // next control.
      PageFrames f(with_document);
      f.click_at(i, [&](tk::Ui& ui) { page_layout_tab(ribbon_view(f.state), ui); });
      if (c.command == "menu") {
        EXPECT_TRUE(f.sent.empty());
        EXPECT_TRUE(f.ctx.any_popup_open());
      } else if (c.command == "dialog:pageSetup") {
        EXPECT_TRUE(f.sent.empty());
        ASSERT_TRUE(f.state.dialog);
        EXPECT_EQ(f.state.dialog->id, "pageSetup");
      } else {
        // Only the first command is compared; unlike the menu tests below, this one does not
        // insist on a single command.
        ASSERT_FALSE(f.sent.empty());
        EXPECT_EQ(f.sent[0].first, c.command);
        EXPECT_EQ(f.sent[0].second, c.params);
      }
    }
  }
}

TEST(PageLayoutTab, FlagsFollowTheSheet) {
  PageFrames none(false);
  PageLayoutFlags flags = page_layout_flags(none.state.engine);
  // With no document, the two view flags read as on and the other three as off.
  EXPECT_TRUE(flags.view_gridlines && flags.view_headings);
  EXPECT_FALSE(flags.print_gridlines || flags.print_headings || flags.right_to_left);

  PageFrames f;
  // The reference stays valid for the writes below because nothing replaces the workbook in
  // between.
  model::Sheet& sheet = f.edit_sheet();
  sheet.show_gridlines = false;
  // Only one flag of each view and print pair is changed, so a mix-up between the two would show.
  sheet.print.headings = true;
  sheet.right_to_left = true;
  flags = page_layout_flags(f.state.engine);
  EXPECT_FALSE(flags.view_gridlines);
  EXPECT_TRUE(flags.view_headings);
  EXPECT_FALSE(flags.print_gridlines);
  EXPECT_TRUE(flags.print_headings);
  EXPECT_TRUE(flags.right_to_left);
  // A click now sends the opposite of each flag.
  const std::vector<PageControl> controls = page_controls(flags);
  for (size_t i = 0; i < controls.size(); ++i) {
    // The two boxes clicked are the ones whose flags were just turned on, which is why both expect
    // {"on": false}. The others are skipped.
    if (controls[i].command != "view.rightToLeft" && controls[i].command != "pageLayout.printHeadings")
      continue;
    // A second state with the same edits, so each click meets an untouched sheet.
    PageFrames g;
    model::Sheet& s = g.edit_sheet();
    s.show_gridlines = false;
    s.print.headings = true;
    s.right_to_left = true;
    g.click_at(i, [&](tk::Ui& ui) { page_layout_tab(ribbon_view(g.state), ui); });
    ASSERT_FALSE(g.sent.empty());
    EXPECT_EQ(g.sent[0].first, controls[i].command);
    EXPECT_EQ(g.sent[0].second, Json({{"on", false}}));
  }
}

TEST(PageLayoutTab, KeyTipFlipsOnlyItsOwnBoxOnce) {
  const std::string_view boxes[] = {"view.gridlines", "pageLayout.printGridlines", "view.headings",
                                    "pageLayout.printHeadings"};
  for (std::string_view box : boxes) {
    if (!command_in_this_build(box)) continue;
    PageFrames f;
    // Stands in for a typed key tip: the tab finds its own command id here and acts without any
    // pointer event.
    f.state.dropdown_request = std::string(box);
    f.frame({}, [&](tk::Ui& ui) { page_layout_tab(ribbon_view(f.state), ui); });
    ASSERT_EQ(f.sent.size(), 1u) << box;
    EXPECT_EQ(f.sent[0].first, box);
    const bool view_box = box.starts_with("view.");
    // On a blank sheet the view boxes are ticked and the print boxes are not, so "view.gridlines"
    // sends false and "pageLayout.printGridlines" sends true.
    EXPECT_EQ(f.sent[0].second, Json({{"on", !view_box}})) << "the opposite of the shown flag";
    EXPECT_FALSE(f.state.dropdown_request);
    // A further frame with the request already cleared. If it were left set, the box would flip
    // again on every frame.
    f.frame({}, [&](tk::Ui& ui) { page_layout_tab(ribbon_view(f.state), ui); });
    EXPECT_EQ(f.sent.size(), 1u) << box << " acts once";
  }
}

TEST(PageLayoutTab, MenusSendTheirParameters) {
  struct Case {
    std::function<void(PageFrames&, tk::Ui&)> menu;
    // Position among the menu's enabled clickable entries, counted from 0: in the paper size menu
    // 0 is Letter and 6 is A5.
    size_t entry;
    std::string command;
    Json params;
  } cases[] = {
      {[](PageFrames& f, tk::Ui& ui) { margins_menu(ribbon_view(f.state), ui); },
       0,
       "pageLayout.margins",
       {{"preset", "normal"}}},
      {[](PageFrames& f, tk::Ui& ui) { margins_menu(ribbon_view(f.state), ui); },
       2,
       "pageLayout.margins",
       {{"preset", "narrow"}}},
      {[](PageFrames& f, tk::Ui& ui) { orientation_menu(ribbon_view(f.state), ui); },
       1,
       "pageLayout.orientation",
       {{"orientation", "landscape"}}},
      {[](PageFrames& f, tk::Ui& ui) { paper_size_menu(ribbon_view(f.state), ui); },
       0,
       "pageLayout.size",
       {{"paper", "Letter"}}},
      {[](PageFrames& f, tk::Ui& ui) { paper_size_menu(ribbon_view(f.state), ui); },
       6,
       "pageLayout.size",
       {{"paper", "A5"}}},
      {[](PageFrames& f, tk::Ui& ui) { print_area_menu(ribbon_view(f.state), ui); }, 0,
       "pageLayout.printArea", Json::object()},
      {[](PageFrames& f, tk::Ui& ui) { print_area_menu(ribbon_view(f.state), ui); },
       1,
       "pageLayout.printArea",
       {{"clear", true}}},
      {[](PageFrames& f, tk::Ui& ui) { page_breaks_menu(ribbon_view(f.state), ui); },
       2,
       "pageLayout.breaks",
       {{"reset", true}}},
      {[](PageFrames& f, tk::Ui& ui) { rotate_menu(ribbon_view(f.state), ui, 7); },
       0,
       "arrange.rotate",
       {{"kind", "shape"}, {"id", 7}, {"by", 90}}},
      {[](PageFrames& f, tk::Ui& ui) { rotate_menu(ribbon_view(f.state), ui, 7); },
       1,
       "arrange.rotate",
       {{"kind", "shape"}, {"id", 7}, {"by", -90}}},
      {[](PageFrames& f, tk::Ui& ui) { rotate_menu(ribbon_view(f.state), ui, 4294967295u); },
       3,
       "arrange.rotate",
       {{"kind", "shape"}, {"id", 4294967295u}, {"flip", "horizontal"}}},
      {[](PageFrames& f, tk::Ui& ui) { page_theme_menu(ribbon_view(f.state), ui); },
       0,
       "pageLayout.theme",
       {{"name", engine::page_theme_presets()[0].name}}},
  };
  for (const Case& c : cases) {
    if (!command_in_this_build(c.command)) continue;
    SCOPED_TRACE(c.command + " " + c.params.dump());
    PageFrames f;
    // The column stacks the entries from top to bottom, as a drop-down would, so the index counts
    // downwards.
    f.click_at(c.entry, [&](tk::Ui& ui) { ui.vertical([&](tk::Ui& col) { c.menu(f, col); }); });
    ASSERT_EQ(f.sent.size(), 1u);
    EXPECT_EQ(f.sent[0].first, c.command);
    // The rotate case with id 4294967295 checks that the largest 32-bit id arrives unsigned; had
    // it turned into -1, the comparison would fail.
    EXPECT_EQ(f.sent[0].second, c.params);
    if (c.command == "arrange.rotate" && c.params.contains("by")) {
      // Json equality treats 90 and 90.0 as equal, so the integer type needs a check of its own.
      EXPECT_TRUE(f.sent[0].second["by"].is_number_integer());
    }
  }
}

TEST(PageLayoutTab, MoreRotationOptionsOpensTheShapePane) {
  PageFrames f;
  // Starts with a different pane open, so the click has to replace it and not merely fill an empty
  // slot.
  f.state.task_pane = "watch";
  // Four rotate and flip entries come first when the command is in the build. Without them the
  // options entry moves up to 0.
  const size_t items = command_in_this_build("arrange.rotate") ? 4 : 0;
  f.click_at(items, [&](tk::Ui& ui) {
    ui.vertical([&](tk::Ui& col) { rotate_menu(ribbon_view(f.state), col, 3); });
  });
  EXPECT_TRUE(f.sent.empty());
  EXPECT_EQ(f.state.task_pane, "formatShape");
}

TEST(PageLayoutTab, CustomMarginsOpensPageSetup) {
  PageFrames f;
  // The three margin presets precede the custom entry, and they disappear along with their
  // command.
  const size_t index = command_in_this_build("pageLayout.margins") ? 3 : 0;
  f.click_at(index,
             [&](tk::Ui& ui) { ui.vertical([&](tk::Ui& col) { margins_menu(ribbon_view(f.state), col); }); });
  EXPECT_TRUE(f.sent.empty());
  ASSERT_TRUE(f.state.dialog);
  EXPECT_EQ(f.state.dialog->id, "pageSetup");
}

TEST(PageLayoutTab, RotateNeedsASelectedShapeOfTheActiveSheet) {
  struct Case {
    bool document;
    // The grid's selected object id, set whether or not a shape with that id exists on the sheet.
    std::optional<uint32_t> selected;
    std::vector<uint32_t> shapes;
    bool enabled;
  } cases[] = {
      {false, 5u, {}, false},
      {true, std::nullopt, {5}, false},
      {true, 6u, {5}, false},  // a selection left over from another sheet
      {true, 5u, {4, 5}, true},
  };
  for (const Case& c : cases) {
    PageFrames f(c.document);
    f.state.grid.selected_object = c.selected;
    if (c.document) {
      model::Sheet& sheet = f.edit_sheet();
      for (uint32_t id : c.shapes) {
        // Nothing but the id is filled in, so being found by id is enough to make a shape
        // rotatable.
        model::Shape shape;
        shape.id = id;
        sheet.shapes.push_back(shape);
      }
    }
    // The selected id has to match a shape on the active sheet: 6 against {5} gives nothing, while
    // 5 against {4, 5} gives a shape.
    EXPECT_EQ(rotatable_shape(ribbon_view(f.state)).has_value(), c.enabled);
    f.frame({}, [&](tk::Ui& ui) { page_layout_tab(ribbon_view(f.state), ui); });
    // With the shape selected, Rotate, Bring Forward and Send Backward take clicks.
    EXPECT_EQ(f.clickable().size(), page_controls(PageLayoutFlags{}).size() + (c.enabled ? 3 : 0));
  }
}

TEST(PageLayoutTab, FixedListsAndTexts) {
  const std::vector<std::string_view> papers(paper_size_entries().begin(), paper_size_entries().end());
  EXPECT_EQ(papers,
            (std::vector<std::string_view>{"Letter", "Legal", "Tabloid", "Executive", "A3", "A4", "A5"}));
  // The part before the bar tells apart equal words in different places; the English text is only
  // what follows it.
  EXPECT_EQ(tr(desktop::Language::en, "Page Layout|Orientation"), "Orientation");
  EXPECT_EQ(tr(desktop::Language::en, "Sheet Options|View"), "View");
  // Asserted before item [1] is read, so a shorter list fails cleanly instead of reading past its
  // end.
  ASSERT_EQ(page_breaks_menu_items().size(), 3u);
  // Compared as text, not as parsed Json, so even an added space would fail.
  EXPECT_EQ(page_breaks_menu_items()[1].params, R"({"remove":true})");
}

TEST(PageLayoutTab, KeyTipBadges) {
  constexpr std::string_view kMargins[] = {"pageLayout.margins", "dialog:pageSetup"};
  constexpr std::string_view kBreaks[] = {"pageLayout.breaks"};
  // One label for each command of the group, in the order given, each starting with the tab's key:
  // "P" and then "M" or "S".
  EXPECT_EQ(keytip_group_prefixes("P", kMargins), (std::vector<std::string>{"PM", "PS"}));
  EXPECT_EQ(keytip_group_prefixes("P", kBreaks), std::vector<std::string>{"PB"});
  EXPECT_EQ(keytip_label("P", "pageLayout.printTitles"), std::optional<std::string>("PI"));
  // Rotate has no key tip on this tab, and that is reported as an empty optional rather than an
  // empty label.
  EXPECT_EQ(keytip_label("P", "arrange.rotate"), std::nullopt);
}

TEST(PageLayoutTab, KeyTipOpensItsMenu) {
  for (std::string_view id :
       {"pageLayout.margins", "pageLayout.orientation", "pageLayout.size", "pageLayout.theme"}) {
    PageFrames f;
    f.state.dropdown_request = std::string(id);
    f.frame({}, [&](tk::Ui& ui) { page_layout_tab(ribbon_view(f.state), ui); });
    EXPECT_TRUE(f.ctx.any_popup_open()) << id;
    // The request has to be used up by the frame that opens the menu, or the next frame would ask
    // for it again.
    EXPECT_FALSE(f.state.dropdown_request) << id;
    EXPECT_TRUE(f.sent.empty()) << id;
  }
}

TEST(PageLayoutTab, RibbonBodyDrawsThePageLayoutTab) {
  PageFrames f;
  f.state.ui.ribbon_tab = "Page Layout";
  f.frame({}, [&](tk::Ui& ui) { ribbon_tab_body(ribbon_view(f.state), ui); });
  // Goes through the general tab switch instead of calling page_layout_tab directly. No shape is
  // selected, so the count has none of the three arrange buttons.
  EXPECT_EQ(f.clickable().size(), page_controls(PageLayoutFlags{}).size());
}

}  // namespace
}  // namespace ui
