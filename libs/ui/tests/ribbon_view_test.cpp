// The View and Automate tabs, headless: the show boxes following the sheet,
// Zoom to Selection's sizes, the theme, size and language boxes and their
// lists, the region lists, and the key tips that act without a menu.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "core/number_locale.h"
#include "engine/document.h"
#include "engine/execution.h"
#include "ribbon_frames.h"
#include "ui/dialogs/dialog.h"
#include "ui/grid/grid_state.h"
#include "ui/keytips/keytip_badges.h"
#include "ui/panel_views.h"
#include "ui/ribbon/automate_tab.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/ribbon/ribbon_tabs.h"
#include "ui/ribbon/view_tab.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// Draws the View and Automate tabs and their lists, clicks or raises a key-tip request, and
// compares the recorded commands and dialogs with the expected ones. Expected View controls are
// computed from the same state the tab is drawn from, so toggles and the greyed Ruler box follow
// the setup. Rectangles come from a first frame without input and a second frame brings the click,
// so a build callback has to draw the same controls both times. Helpers for sizes, texts, flags
// and fixed entries are called directly.
struct ViewFrames : testing::RibbonTestFrames {
  explicit ViewFrames(bool with_document = true) : RibbonTestFrames(with_document) {}
  // Greyed widgets still carry the click sense, so the enabled flag is what tells the two groups
  // apart.
  std::vector<tk::WidgetRect> clickable_widgets(bool enabled) const {
    std::vector<tk::WidgetRect> out;
    for (const tk::WidgetRect& w : ctx.frame_widgets())
      if (w.sense.click && w.enabled == enabled) out.push_back(w);
    return out;
  }
  // Swaps in a copy of the workbook and returns its active sheet. A further call makes another
  // copy, so edit through the newest reference; an older one belongs to the workbook that was
  // replaced.
  model::Sheet& edit_sheet() {
    engine::Document& doc = state.engine.documents[state.engine.active];
    auto book = std::make_shared<model::Workbook>(*doc.workbook);
    doc.workbook = book;
    return book->sheets[book->active_sheet].mut();
  }
  // Draws the tab, then clicks the enabled control `index` in drawing order.
  void click_view_control(size_t index) {
    std::vector<tk::WidgetRect> rects;
    auto build = [&](tk::Ui& ui) {
      view_tab(ribbon_view(state), ui);
      rects = clickable_widgets(true);
    };
    frame({}, build);
    ASSERT_LT(index, rects.size());
    frame(click(rects[index].rect.center()), build);
  }
};

// The view tab's clickable controls in drawing order with what a click sends
// ("menu": opens a drop-down and sends nothing). The Ruler box comes second
// but is greyed outside the Page Layout view.
struct ViewControl {
  std::string_view command;
  Json params;
};
// Reads the state before the click, so on is the opposite of what is set now; gridlines and
// headings expect false because the sheets used here show both. Positions match the enabled
// rectangles: with every command present view.gridlines is index 3, or 4 in page layout, where the
// Ruler box is clickable ahead of it.
std::vector<ViewControl> view_controls(const GuiState& state, bool page_layout) {
  std::vector<ViewControl> all = {
      {"view.normal", Json::object()},
      {"view.pageBreakPreview", Json::object()},
      {"view.pageLayout", Json::object()},
      {"view.ruler", {{"on", state.engine.rulers_hidden}}},
      {"view.gridlines", {{"on", false}}},
      {"view.formulaBar", {{"on", !state.engine.prefs.formula_bar}}},
      {"view.headings", {{"on", false}}},
      {"dialog:zoom", nullptr},
      {"view.zoom", {{"percent", 100}}},
      {"view.zoomToSelection", {{"viewWidth", 1200.0}, {"viewHeight", 700.0}}},
      {"menu", nullptr},
      {"menu", nullptr},
      {"view.animations", {{"on", !state.ui.animations}}},
      {"view.newWindow", Json::object()},
      {"menu", nullptr},
      {"menu", nullptr},
      {"menu", nullptr},
  };
  std::vector<ViewControl> out;
  for (const ViewControl& c : all) {
    if (c.command == "view.ruler" && !page_layout) continue;
    if (c.command != "menu" && !command_in_this_build(c.command)) continue;
    out.push_back(c);
  }
  return out;
}

TEST(ViewTab, EachControlSendsItsCommand) {
  for (bool page_layout : {false, true}) {
    // The number of controls depends on the build and the view, so a throwaway fixture supplies it
    // before the loop.
    const size_t count = [&] {
      ViewFrames f;
      if (page_layout) f.edit_sheet().view = model::SheetView::PageLayout;
      return view_controls(f.state, page_layout).size();
    }();
    for (size_t i = 0; i < count; ++i) {
      ViewFrames f;
      if (page_layout) f.edit_sheet().view = model::SheetView::PageLayout;
      // Copied, since the list is a temporary that is gone after this statement, and taken before
      // the click, which may flip the flags it is built from.
      const ViewControl c = view_controls(f.state, page_layout)[i];
      SCOPED_TRACE(std::string(c.command) + (page_layout ? " in page layout" : ""));
      f.click_view_control(i);
      if (c.command == "menu") {
        EXPECT_TRUE(f.sent.empty());
        EXPECT_TRUE(f.ctx.any_popup_open());
      } else if (c.command == "dialog:zoom") {
        EXPECT_TRUE(f.sent.empty());
        ASSERT_TRUE(f.state.dialog);
        EXPECT_EQ(f.state.dialog->id, "zoom");
      } else {
        ASSERT_FALSE(f.sent.empty());
        EXPECT_EQ(f.sent[0].first, c.command);
        EXPECT_EQ(f.sent[0].second, c.params);
      }
    }
  }
}

TEST(ViewTab, ShowFlagsWithoutADocumentOrWithABadSheetIndex) {
  // With no document the flags fall back to gridlines and headings on, page layout off.
  ViewFrames none(false);
  SheetViewFlags flags = active_sheet_view_flags(none.state.engine);
  EXPECT_TRUE(flags.gridlines);
  EXPECT_TRUE(flags.headings);
  EXPECT_FALSE(flags.page_layout);

  ViewFrames f;
  model::Sheet& sheet = f.edit_sheet();
  sheet.show_gridlines = false;
  sheet.show_headings = false;
  sheet.view = model::SheetView::PageLayout;
  flags = active_sheet_view_flags(f.state.engine);
  EXPECT_FALSE(flags.gridlines);
  EXPECT_FALSE(flags.headings);
  EXPECT_TRUE(flags.page_layout);

  // The copy still holds the edited sheet with its gridlines off, so gridlines = true proves that
  // index 99 gives the defaults and not the values of a sheet that exists.
  engine::Document& doc = f.state.engine.documents[f.state.engine.active];
  auto book = std::make_shared<model::Workbook>(*doc.workbook);
  book->active_sheet = 99;
  doc.workbook = book;
  flags = active_sheet_view_flags(f.state.engine);
  EXPECT_TRUE(flags.gridlines);
  EXPECT_FALSE(flags.page_layout);
}

TEST(ViewTab, NoDocumentStillTogglesGridlinesAndGreysTheRuler) {
  ViewFrames f(false);
  std::vector<tk::WidgetRect> enabled, greyed;
  auto build = [&](tk::Ui& ui) {
    view_tab(ribbon_view(f.state), ui);
    enabled = f.clickable_widgets(true);
    greyed = f.clickable_widgets(false);
  };
  f.frame({}, build);
  EXPECT_FALSE(greyed.empty()) << "the ruler box is greyed";
  // The expected list leaves out the Ruler box and the enabled list does too, so one index fits
  // both even though a greyed box is drawn among the enabled ones.
  const std::vector<ViewControl> controls = view_controls(f.state, false);
  size_t index = 0;
  while (index < controls.size() && controls[index].command != "view.gridlines") ++index;
  if (index == controls.size()) GTEST_SKIP() << "view.gridlines has no handler";
  f.frame(ViewFrames::click(enabled[index].rect.center()), build);
  ASSERT_FALSE(f.sent.empty());
  EXPECT_EQ(f.sent[0].first, "view.gridlines");
  EXPECT_EQ(f.sent[0].second, Json({{"on", false}}));
}

// The size is the extent of the grid rectangle: {10, 20} to {810, 620} gives 800 by 600, and with
// no rectangle 1200 by 700 is used. Width and height are judged separately, so an infinite or NaN
// edge turns its own side into null and leaves the other, as in null by 300.
TEST(ViewTab, ZoomToSelectionSizes) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::optional<painter::Rect> grid;
    Json width, height;
  } cases[] = {
      {std::nullopt, 1200.0, 700.0},
      {painter::Rect{{10, 20}, {810, 620}}, 800.0, 600.0},
      {painter::Rect{{0, 0}, {kInf, 300}}, nullptr, 300.0},
      {painter::Rect{{0, kNan}, {500, 300}}, 500.0, nullptr},
  };
  for (const Case& c : cases) {
    ViewFrames f;
    f.state.grid.grid_rect = c.grid;
    const Json p = zoom_to_selection_params(ribbon_view(f.state));
    // p is const, and [] on a const Json needs the key to exist, so null has to be stored under
    // it; leaving the key out is not enough.
    EXPECT_EQ(p["viewWidth"], c.width);
    EXPECT_EQ(p["viewHeight"], c.height);
  }
}

TEST(ViewTab, KeyTipRequestsActOnceWithoutAMenu) {
  struct Case {
    std::string request;
    std::string command;
    Json params;
  } cases[] = {
      {"view.zoom", "view.zoom", {{"percent", 100}}},
      {"view.formulaBar", "view.formulaBar", {{"on", false}}},
  };
  for (const Case& c : cases) {
    if (!command_in_this_build(c.command)) continue;
    ViewFrames f;
    // A request stands for a key tip that was typed. Drawing the tab acts on it without any click
    // and clears it, which is why the second frame below adds nothing to sent.
    f.state.dropdown_request = c.request;
    f.frame({}, [&](tk::Ui& ui) { view_tab(ribbon_view(f.state), ui); });
    ASSERT_EQ(f.sent.size(), 1u) << c.request;
    EXPECT_EQ(f.sent[0].first, c.command);
    EXPECT_EQ(f.sent[0].second, c.params);
    EXPECT_FALSE(f.state.dropdown_request);
    f.frame({}, [&](tk::Ui& ui) { view_tab(ribbon_view(f.state), ui); });
    EXPECT_EQ(f.sent.size(), 1u) << "acts once";
  }
}

// The system setting outranks dark, which then makes no difference. Scale 100 reads "Auto"; the
// other values tested are the number with a percent sign, up to 65535, the largest uint16_t.
TEST(ViewTab, ThemeAndScaleTexts) {
  struct ThemeCase {
    bool system, dark;
    std::string_view mode;
  } themes[] = {
      {true, true, "system"}, {true, false, "system"}, {false, true, "dark"}, {false, false, "light"}};
  for (const ThemeCase& c : themes) {
    desktop::UiState s;
    s.system_theme = c.system;
    s.dark = c.dark;
    EXPECT_EQ(current_theme_mode(s), c.mode);
  }
  struct ScaleCase {
    uint16_t percent;
    std::string_view text;
  } scales[] = {{100, "Auto"}, {90, "90%"}, {80, "80%"}, {200, "200%"}, {65535, "65535%"}};
  for (const ScaleCase& c : scales) EXPECT_EQ(interface_scale_text(c.percent), c.text);
}

// Draws a list body, then clicks entry `index`; returns the selected flags
// the entries were drawn with (read from the toolkit's widget list order).
template <class Body>
void click_entry(ViewFrames& f, size_t index, Body body) {
  std::vector<tk::WidgetRect> rects;
  auto build = [&](tk::Ui& ui) {
    ui.vertical([&](tk::Ui& col) { body(col); });
    rects = f.clickable_widgets(true);
  };
  f.frame({}, build);
  // If this fails, only the helper ends; the caller then fails as well, because nothing was sent.
  ASSERT_LT(index, rects.size());
  f.frame(ViewFrames::click(rects[index].rect.center()), build);
}

TEST(ViewTab, ListsSendTheirValues) {
  struct Case {
    std::function<void(ViewFrames&, tk::Ui&)> body;
    // Counts enabled entries from zero. In the region list "auto" and "system" come first, so the
    // presets start at entry 2 with vi-VN. The scale list begins 100, 75, 90, which puts 90 at
    // entry 2.
    size_t entry;
    std::string command;
    Json params;
  } cases[] = {
      {[](ViewFrames& f, tk::Ui& ui) {
         theme_mode_menu("light", desktop::Language::en, CommandRunner(f.state), ui);
       },
       0,
       "view.theme",
       {{"mode", "system"}}},
      {[](ViewFrames& f, tk::Ui& ui) {
         theme_mode_menu("light", desktop::Language::en, CommandRunner(f.state), ui);
       },
       2,
       "view.theme",
       {{"mode", "dark"}}},
      {[](ViewFrames& f, tk::Ui& ui) {
         interface_scale_menu(80, desktop::Language::en, CommandRunner(f.state), ui);
       },
       0,
       "view.interfaceScale",
       {{"percent", 100}}},
      {[](ViewFrames& f, tk::Ui& ui) {
         interface_scale_menu(80, desktop::Language::en, CommandRunner(f.state), ui);
       },
       2,
       "view.interfaceScale",
       {{"percent", 90}}},
      {[](ViewFrames& f, tk::Ui& ui) {
         interface_language_menu(desktop::Language::ja, CommandRunner(f.state), ui);
       },
       6,
       "app.language.set",
       {{"language", "pt"}}},
      {[](ViewFrames& f, tk::Ui& ui) {
         interface_language_menu(desktop::Language::ja, CommandRunner(f.state), ui);
       },
       10,
       "app.language.set",
       {{"language", "sr"}}},
      {[](ViewFrames& f, tk::Ui& ui) { freeze_panes_menu(ribbon_view(f.state), ui); }, 3,
       "view.unfreezePanes", Json::object()},
      {[](ViewFrames& f, tk::Ui& ui) {
         region_menu("de-DE", "Automatic", "System", CommandRunner(f.state), ui);
       },
       0,
       "app.region.set",
       {{"region", "auto"}}},
      {[](ViewFrames& f, tk::Ui& ui) {
         region_menu("de-DE", "Automatic", "System", CommandRunner(f.state), ui);
       },
       1,
       "app.region.set",
       {{"region", "system"}}},
      {[](ViewFrames& f, tk::Ui& ui) {
         region_menu("de-DE", "Automatic", "System", CommandRunner(f.state), ui);
       },
       2,
       "app.region.set",
       {{"region", "vi-VN"}}},
  };
  for (const Case& c : cases) {
    if (!command_in_this_build(c.command)) continue;
    ViewFrames f;
    click_entry(f, c.entry, [&](tk::Ui& ui) { c.body(f, ui); });
    ASSERT_EQ(f.sent.size(), 1u) << c.command << " " << c.params.dump();
    EXPECT_EQ(f.sent[0].first, c.command);
    EXPECT_EQ(f.sent[0].second, c.params);
  }
}

TEST(ViewTab, ListsholdTheirFixedEntries) {
  // begin() and end() come from two calls, which works as long as both refer to the same stored
  // list.
  const std::vector<uint16_t> scales(interface_scale_entries().begin(), interface_scale_entries().end());
  EXPECT_EQ(scales, (std::vector<uint16_t>{100, 75, 90, 110, 125, 150, 175, 200}));
  ASSERT_EQ(interface_languages().size(), 11u);
  // The position in the list must equal the Language value: i is cast to the enum and its code
  // compared, so reordering one without the other fails.
  for (size_t i = 0; i < interface_languages().size(); ++i)
    EXPECT_EQ(interface_languages()[i].first, desktop::language_code(desktop::Language(i))) << i;
  // Names are compared as UTF-8 bytes, and the escapes keep that independent of the encoding
  // assumed for the source.
  EXPECT_EQ(interface_languages()[3].second, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
  EXPECT_EQ(interface_languages()[6].second, "Portugu\xC3\xAAs (Brasil)");
  ASSERT_EQ(core::locale_presets().size(), 17u);
  // A label joins the English name and the region's own name with a dash; preset 0 is the one that
  // entry 2 of the region list sends as vi-VN.
  EXPECT_EQ(region_preset_label(0),
            "Vietnamese (Vietnam) \xE2\x80\x94 Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t (Vi\xE1\xBB\x87t Nam)");
  EXPECT_EQ(region_preset_label(8),
            "Russian (Russia) \xE2\x80\x94 \xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9 "
            "(\xD0\xA0\xD0\xBE\xD1\x81\xD1\x81\xD0\xB8\xD1\x8F)");
  ASSERT_EQ(freeze_panes_menu_items().size(), 4u);
  EXPECT_EQ(freeze_panes_menu_items()[3].command, "view.unfreezePanes");
}

TEST(ViewTab, FreezeBadgesOnePerPrefix) {
  constexpr std::string_view kFreeze[] = {"view.freezePanes", "view.freezeTopRow", "view.freezeFirstColumn"};
  // The three commands share the prefix WF, so the group yields it once instead of three equal
  // badges.
  EXPECT_EQ(keytip_group_prefixes("W", kFreeze), std::vector<std::string>{"WF"});
  EXPECT_EQ(keytip_label("W", "view.zoomToSelection"), std::optional<std::string>("WG"));
}

TEST(ViewTab, RibbonBodyDrawsTheViewTab) {
  ViewFrames f;
  f.state.ui.ribbon_tab = "View";
  f.frame({}, [&](tk::Ui& ui) { ribbon_tab_body(ribbon_view(f.state), ui); });
  // The greyed Ruler box is on neither side of the comparison: the sheet is not in page layout,
  // and disabled widgets are not counted.
  EXPECT_EQ(f.clickable_widgets(true).size(), view_controls(f.state, false).size());
}

TEST(AutomateTab, EveryButtonOpensItsDialogEvenWithoutADocument) {
  // The order is that of the buttons, since dialog i is checked against clicked rectangle i.
  static constexpr std::string_view kDialogs[] = {"macros", "commandSearch", "agents", "journal", "about"};
  const size_t count = std::size(kDialogs);
  ASSERT_EQ(automate_button_entries().size(), count);
  for (bool with_document : {false, true}) {
    for (size_t i = 0; i < count; ++i) {
      ViewFrames f(with_document);
      std::vector<tk::WidgetRect> rects;
      auto build = [&](tk::Ui& ui) {
        automate_tab(ribbon_view(f.state), ui);
        rects = f.clickable_widgets(true);
      };
      f.frame({}, build);
      // An exact count, with and without a document, shows that no button is greyed for want of
      // one, and makes rects[i] valid.
      ASSERT_EQ(rects.size(), count);
      f.frame(ViewFrames::click(rects[i].rect.center()), build);
      const std::string_view id = kDialogs[i];
      SCOPED_TRACE(std::string(id));
      // A dialog this build has no form for says so in a message box.
      if (f.state.dialog)
        EXPECT_EQ(f.state.dialog->id, id);
      else
        EXPECT_TRUE(f.state.message_box) << "the click reached no dialog";
    }
  }
  // None of the four targets has a key-tip row; Macros looks none up.
  for (const AutomateButton& b : automate_button_entries())
    EXPECT_EQ(keytip_label("", b.keytip), std::nullopt) << b.dialog;
  EXPECT_TRUE(automate_button_entries()[0].keytip.empty());
}

}  // namespace
}  // namespace ui
