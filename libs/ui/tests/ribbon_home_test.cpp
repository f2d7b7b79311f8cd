// The Home tab and the quick access toolbar, headless: the state the toggles
// read, what their clicks send, the drop-downs key tips open and the Undo
// list.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "model/sheet_cells.h"
#include "ribbon_frames.h"
#include "toolkit/testing/access_nodes.h"
#include "ui/panel_views.h"
#include "ui/ribbon/home_tab.h"
#include "ui/ribbon/insert_tab.h"
#include "ui/ribbon/quick_access_toolbar.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// Adds a way to prepare the workbook. `run` goes straight to the engine, past the observer of the
// GUI state, so `sent` holds only what the controls under test send.
struct HomeFrames : testing::RibbonTestFrames {
  explicit HomeFrames(bool with_document = true) : RibbonTestFrames(with_document) {}
  void run(std::string_view id, Json params) {
    auto r = engine::engine_execute_text(state.engine, id, std::move(params));
    // A failed ASSERT returns from `run` alone; the calling test goes on with the workbook as it
    // stands.
    ASSERT_TRUE(r) << id << ": " << r.error();
  }
  // The Home tab is laid out on a narrower screen than the other tabs.
  void frame(std::vector<tk::Event> events, const std::function<void(tk::Ui&)>& build, float width = 1600) {
    // The output of the shared frame is dropped here. A test that needs it has to run the context
    // itself, as the accessibility test below does.
    RibbonTestFrames::frame(std::move(events), build, width);
  }
};

TEST(HomeTab, CellStyleComesFromTheCellThenItsRowThenItsColumn) {
  HomeFrames none(false);
  // Without a document there is no cell to read, and the style falls back to fixed defaults.
  model::Style fallback = current_cell_style(none.state.engine);
  EXPECT_EQ(fallback.font.name, "Calibri");
  EXPECT_EQ(fallback.font.size, 11);
  EXPECT_EQ(fallback.align.v, model::VAlign::Bottom);
  EXPECT_EQ(std::string_view(fallback.num_fmt), "General");

  HomeFrames f;
  // Whole row 3 and whole column E are formatted while the sheet is still empty, so C3 and E7 can
  // get their style only from the row or the column.
  f.run("selection.set", {{"range", "3:3"}});
  f.run("home.bold", Json::object());
  f.run("selection.set", {{"range", "E:E"}});
  f.run("home.italic", Json::object());
  // B2 lies outside both row 3 and column E, so strikethrough is the one attribute it should show.
  f.run("cell.set", {{"cell", "B2"}, {"input", "x"}});
  f.run("selection.set", {{"range", "B2"}});
  f.run("home.strikethrough", Json::object());
  struct Case {
    const char* cell;
    bool bold, italic, strike;
  } cases[] = {
      {"B2", false, false, true},  // the cell's own style
      {"C3", true, false, false},  // an empty cell of the bold row
      {"E7", false, true, false},  // an empty cell of the italic column
      {"A1", false, false, false},
  };
  for (const Case& c : cases) {
    // The style is read for the current selection, so the cell has to be selected before each
    // reading.
    f.run("selection.set", {{"range", c.cell}});
    model::Style s = current_cell_style(f.state.engine);
    EXPECT_EQ(s.font.bold, c.bold) << c.cell;
    EXPECT_EQ(s.font.italic, c.italic) << c.cell;
    EXPECT_EQ(s.font.strike, c.strike) << c.cell;
  }
}

TEST(HomeTab, DrawsEveryGroupWithoutADocument) {
  HomeFrames f(false);
  f.frame({}, [&](tk::Ui& ui) { home_tab(ribbon_view(f.state), ui); });
  // `clickable` leaves out disabled controls, so this also says that more than forty stay enabled
  // without a workbook. Drawing them must send no command.
  EXPECT_GT(f.clickable().size(), 40u);
  EXPECT_TRUE(f.sent.empty());
}

TEST(HomeTab, KeyTipsOpenThePasteAndFormatMenus) {
  // Four typed sequences open a menu. A prefix such as H alone doesn't, nor does the empty text,
  // which means key tips are showing but nothing is typed yet. With nullopt they are off.
  struct Case {
    std::optional<std::string> typed;
    bool opens;
  } cases[] = {{"HV", true}, {"E", true}, {"HO", true},         {"OC", true},
               {"H", false}, {"", false}, {std::nullopt, false}};
  for (const Case& c : cases) {
    // New frames for each case, as a menu left open by the last one would make the next look open
    // too.
    HomeFrames f;
    f.state.keytips.typed = c.typed;
    // No event is passed in: the menu opens because the tab reads the typed text while it is
    // drawn.
    f.frame({}, [&](tk::Ui& ui) { home_tab(ribbon_view(f.state), ui); });
    EXPECT_EQ(f.ctx.any_popup_open(), c.opens) << c.typed.value_or("(off)");
    EXPECT_TRUE(f.sent.empty());
  }
}

TEST(HomeTab, PendingDropDownRequestOpensItsControlOnce) {
  for (std::string_view id : {"home.fontSize", "home.fontName", "home.fillColor", "home.fontColor",
                              "home.orientation", "home.numberFormat"}) {
    HomeFrames f;
    // The request names a control by its command id. The control that opens for it also clears it;
    // a request left standing would ask for the same menu again in the next frame.
    f.state.dropdown_request = std::string(id);
    f.frame({}, [&](tk::Ui& ui) { home_tab(ribbon_view(f.state), ui); });
    EXPECT_TRUE(f.ctx.any_popup_open()) << id;
    EXPECT_FALSE(f.state.dropdown_request) << id << " was consumed";
  }
}

TEST(HomeTab, FormatPainterToggleStartsOrStopsThePainter) {
  HomeFrames f;
  f.run("cell.set", {{"cell", "A1"}, {"input", "1"}});
  painter::Rect toggle;
  auto build = [&](tk::Ui& ui) {
    home_clipboard_group(ribbon_view(f.state), painter::PaintColor::black(), ui);
    // Asked for inside the frame, the list ends with what the group has just drawn, and the toggle
    // is its last enabled control.
    toggle = f.clickable().back();
  };
  // The first frame has no input and only finds out where the toggle is. The other tests that
  // click by position begin the same way.
  f.frame({}, build);
  f.frame(HomeFrames::click(toggle.center()), build);
  ASSERT_EQ(f.sent.size(), 1u);
  EXPECT_EQ(f.sent[0].first, "edit.formatPainter");
  EXPECT_EQ(f.sent[0].second, Json::object());
  ASSERT_TRUE(f.state.engine.format_painter) << "the painter is on";
  // Frames are 0.5 s apart, so this is a second single click, not a double click. Stopping the
  // painter changes the engine's state directly, and that is why no second command is recorded.
  f.frame(HomeFrames::click(toggle.center()), build);
  EXPECT_EQ(f.sent.size(), 1u) << "turning it off sends nothing";
  EXPECT_FALSE(f.state.engine.format_painter);
}

TEST(HomeTab, BordersMainPartAppliesTheLastPreset) {
  HomeFrames f;
  // The choices a new state starts with, which the main parts of the split buttons apply until
  // another is picked.
  EXPECT_EQ(f.state.picker_position, "bottom");
  EXPECT_EQ(f.state.picker_fill, model::Color::from_rgb(0xFFFF00));
  EXPECT_EQ(f.state.picker_font_colour, model::Color::from_rgb(0xC00000));
  const model::Style style = current_cell_style(f.state.engine);
  std::vector<painter::Rect> rects;
  auto build = [&](tk::Ui& ui) {
    home_font_group(ribbon_view(f.state), style, painter::PaintColor::black(), ui);
    rects = f.clickable();
  };
  f.frame({}, build);
  // Row 2 after the two boxes and the two size buttons: bold, italic,
  // underline (main, arrow), strike, borders (main, arrow), fill, font.
  ASSERT_GE(rects.size(), 13u);
  // Preset and colour are changed in the state without opening a menu, so the clicks show that the
  // main parts read the remembered values. Counted from 0, the boxes and size buttons are 0 to 3,
  // bold 4, italic 5, underline 6 and 7, strike 8, borders 9 and 10, and fill 11.
  f.state.picker_position = "thickOutside";
  f.frame(HomeFrames::click(rects[9].center()), build);
  ASSERT_EQ(f.sent.size(), 1u);
  EXPECT_EQ(f.sent[0].first, "home.borders");
  EXPECT_EQ(f.sent[0].second, (Json{{"preset", "thickOutside"}}));
  // A remembered theme colour is applied as the theme colour, not its RGB.
  f.state.picker_fill = model::Color::from_theme(5, 400);
  f.frame(HomeFrames::click(rects[11].center()), build);
  ASSERT_EQ(f.sent.size(), 2u);
  EXPECT_EQ(f.sent[1].first, "home.fillColor");
  // The stored tint counts in thousandths and the command takes a fraction: 400 becomes 0.4. The
  // theme index 5 goes through unchanged.
  EXPECT_EQ(f.sent[1].second, (Json{{"color", {{"theme", 5}, {"tint", 0.4}}}}));
}

TEST(QuickAccessToolbar, TitleMarksUnsavedChanges) {
  HomeFrames none(false);
  // Without a document the title is an empty text, not a default book name.
  EXPECT_EQ(document_title_text(none.state.engine), "");
  HomeFrames f;
  EXPECT_EQ(document_title_text(f.state.engine), "Book1");
  f.run("cell.set", {{"cell", "A1"}, {"input", "1"}});
  // After an edit the title gains a space and a bullet, written here as its three UTF-8 bytes.
  EXPECT_EQ(document_title_text(f.state.engine), "Book1 \xE2\x80\xA2");
}

TEST(QuickAccessToolbar, UndoListShowsTwentyNewestAndUndoesThatMany) {
  HomeFrames f;
  EXPECT_TRUE(undo_history_labels(f.state.engine).empty());
  // Twenty-five edits, A1 to A25, each a step of its own in the history. That is five more than
  // the list shows, so the limit is really reached.
  for (int i = 1; i <= 25; ++i)
    f.run("cell.set", {{"cell", "A" + std::to_string(i)}, {"input", std::to_string(i)}});
  std::vector<std::string> labels = undo_history_labels(f.state.engine);
  ASSERT_EQ(labels.size(), 20u);

  std::vector<painter::Rect> rects;
  auto build = [&](tk::Ui& ui) {
    ui.vertical([&](tk::Ui& col) { undo_history_menu(ribbon_view(f.state), col); });
    rects = f.clickable();
  };
  f.frame({}, build);
  ASSERT_EQ(rects.size(), 20u);
  // The newest step comes first, so entry 2, counted from 0, is the third newest. Clicking it
  // undoes that step and the two newer ones, which makes `steps` 3.
  f.frame(HomeFrames::click(rects[2].center()), build);
  ASSERT_EQ(f.sent.size(), 1u);
  EXPECT_EQ(f.sent[0].first, "edit.undo");
  EXPECT_EQ(f.sent[0].second, (Json{{"steps", 3}}));
  const engine::Document& doc = *engine::active_document_or_null(f.state.engine);
  const model::Sheet& sheet = *doc.workbook->sheets[0];
  // Rows count from 0. The edits to A25, A24 and A23 are undone, so row 21, which is A22, still
  // holds 22, while rows 22 and 24 are empty again.
  EXPECT_EQ(model::cell_value(sheet, 21, 0), core::Value::number(22));
  EXPECT_EQ(model::cell_value(sheet, 22, 0), core::Value());
  EXPECT_EQ(model::cell_value(sheet, 24, 0), core::Value());
}

TEST(QuickAccessToolbar, EmptyHistoryOffersNothingToUndo) {
  HomeFrames f;
  f.frame({}, [&](tk::Ui& ui) {
    ui.vertical([&](tk::Ui& col) { undo_history_menu(ribbon_view(f.state), col); });
  });
  // With no history the menu has no entry that could be clicked, so it can't send an undo of zero
  // steps.
  EXPECT_TRUE(f.clickable().empty());
  painter::Rect undo;
  auto build = [&](tk::Ui& ui) {
    quick_access_toolbar(ribbon_view(f.state), ui, ui.max_rect());
    undo = f.clickable()[3];  // switch, Home, Save, Undo
  };
  f.frame({}, build);
  f.frame(HomeFrames::click(undo.center()), build);
  EXPECT_TRUE(f.sent.empty());
}

TEST(QuickAccessToolbar, AutoSaveSwitchFlips) {
  HomeFrames f;
  painter::Rect sw;
  auto build = [&](tk::Ui& ui) {
    quick_access_toolbar(ribbon_view(f.state), ui, ui.max_rect());
    sw = f.clickable()[0];
  };
  f.frame({}, build);
  EXPECT_EQ(sw.width(), 30);
  EXPECT_EQ(sw.height(), 16);
  // The starting value is read, not assumed, so the test holds whichever way the switch is set by
  // default. Two clicks must bring it back.
  const bool before = f.state.ui.autosave;
  f.frame(HomeFrames::click(sw.center()), build);
  EXPECT_NE(f.state.ui.autosave, before);
  f.frame(HomeFrames::click(sw.center()), build);
  EXPECT_EQ(f.state.ui.autosave, before);
}

}  // namespace
}  // namespace ui

#include "ui/ribbon/title_menus.h"

namespace ui {
namespace {

TEST(TitleMenus, ThemeMenuMarksTheCurrentChoiceAndSetsIt) {
  // Following the system wins over the dark flag: with `system` set the choice is "system"
  // whatever `dark` says. The flag decides only when `system` is off.
  struct Case {
    bool system, dark;
    std::string_view current;
  } cases[] = {
      {true, true, "system"}, {true, false, "system"}, {false, true, "dark"}, {false, false, "light"}};
  for (const Case& c : cases) {
    HomeFrames f;
    f.state.ui.system_theme = c.system;
    f.state.ui.dark = c.dark;
    EXPECT_EQ(current_theme_choice(f.state.ui), c.current);
  }
  for (size_t entry = 0; entry < 3; ++entry) {
    HomeFrames f;
    std::vector<painter::Rect> rects;
    auto build = [&](tk::Ui& ui) {
      ui.vertical([&](tk::Ui& col) { theme_menu(ribbon_view(f.state), col); });
      rects = f.clickable();
    };
    f.frame({}, build);
    ASSERT_EQ(rects.size(), 3u);
    f.frame(HomeFrames::click(rects[entry].center()), build);
    ASSERT_EQ(f.sent.size(), 1u);
    EXPECT_EQ(f.sent[0].first, "view.theme");
    // In the order of the menu from top to bottom, so `entry` indexes both the rectangles and the
    // modes.
    const char* modes[] = {"system", "light", "dark"};
    EXPECT_EQ(f.sent[0].second, (Json{{"mode", modes[entry]}}));
    // Beyond what was sent, this checks that the command has already changed the state by the end
    // of the frame with the click.
    EXPECT_EQ(current_theme_choice(f.state.ui), modes[entry]);
  }
}

TEST(TitleMenus, ShareExportsPdfThroughItsCommand) {
  HomeFrames f;
  std::vector<painter::Rect> rects;
  auto build = [&](tk::Ui& ui) {
    ui.vertical([&](tk::Ui& col) { share_menu(col, CommandRunner(f.state)); });
    rects = f.clickable();
  };
  f.frame({}, build);
  ASSERT_EQ(rects.size(), 4u);
  // The PDF entry is the first of the four. Only the first command recorded is looked at, so the
  // click may lead to more.
  f.frame(HomeFrames::click(rects[0].center()), build);
  ASSERT_FALSE(f.sent.empty());
  EXPECT_EQ(f.sent[0].first, "file.exportPdf");
  EXPECT_FALSE(f.sent[0].second.contains("path")) << "the interface's PDF route picks the place";
}

}  // namespace
}  // namespace ui

#include "model/theme.h"
#include "tables/table_style_format.h"
#include "ui/ribbon/table_style_swatch.h"

namespace ui {
namespace {

// Paints one swatch of 48 x 32 in a context of its own and returns the rectangles found on the
// background layer. Nothing else is drawn there by the callback, so the fills and strokes tested
// below are the swatch's.
std::vector<painter::RectShape> swatch_rects(const model::Theme& theme, std::string_view name) {
  tk::Context ctx{testing::interface_test_fonts()};
  install_visuals(ctx, false);
  tk::RawInput in;
  in.screen_rect = painter::Rect{{0, 0}, {400, 200}};
  std::vector<painter::RectShape> rects;
  ctx.run(in, [&](tk::Context& c) {
    tk::Painter p(c, tk::LayerId::background(), c.screen_rect());
    table_style_swatch(p, painter::Rect{{10, 10}, {58, 42}}, theme, name);
    for (const painter::ShapeWithClip& s : c.layers().list(tk::LayerId::background()))
      if (const auto* r = std::get_if<painter::RectShape>(&s.shape.v)) rects.push_back(*r);
  });
  return rects;
}

TEST(TableStyleSwatch, HeaderFillFollowsTheWorkbookTheme) {
  model::Theme theme = model::theme_default();
  auto has_fill = [](const std::vector<painter::RectShape>& rects, painter::PaintColor c) {
    return std::any_of(rects.begin(), rects.end(), [&](const painter::RectShape& r) { return r.fill == c; });
  };
  const tables::TableStyleScheme scheme = tables::table_style_scheme("TableStyleMedium2");
  ASSERT_TRUE(scheme.header_fill);
  // Resolves the header colour of the style against the given theme, so the test needs no fixed
  // RGB value. The packed colour is 0xRRGGBB: 0x123456 splits into 0x12, 0x34 and 0x56.
  auto expected = [&](const model::Theme& t) {
    uint32_t p = model::resolve_color(*scheme.header_fill, t)->packed();
    return painter::PaintColor::from_rgb(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
  };
  std::vector<painter::RectShape> rects = swatch_rects(theme, "TableStyleMedium2");
  EXPECT_TRUE(has_fill(rects, painter::PaintColor::white())) << "the background";
  EXPECT_TRUE(has_fill(rects, expected(theme)));
  // Kept before the theme is overwritten, since `expected` gives the new colour from then on.
  const painter::PaintColor before = expected(theme);
  // All slots get the same colour, so the header changes whichever slot it refers to.
  for (uint32_t& c : theme.colors) c = 0x123456;
  // Guards the checks below. If the header didn't depend on the theme, both colours would be equal
  // and finding the new one would prove nothing.
  ASSERT_NE(expected(theme), before);
  rects = swatch_rects(theme, "TableStyleMedium2");
  EXPECT_TRUE(has_fill(rects, expected(theme))) << "the new theme recolours the header";
  EXPECT_FALSE(has_fill(rects, before));
  // The outline, 1 px inside the edge.
  EXPECT_TRUE(std::any_of(rects.begin(), rects.end(), [](const painter::RectShape& r) {
    return r.stroke.color == painter::PaintColor::from_rgb(0xD2, 0xD2, 0xD2);
  }));
}

TEST(TableStyleSwatch, GalleryTileRunsTheCommandWithItsStyle) {
  HomeFrames f;
  std::vector<painter::Rect> rects;
  auto build = [&](tk::Ui& ui) {
    ui.vertical([&](tk::Ui& col) { table_style_gallery(ribbon_view(f.state), col, "home.formatAsTable"); });
    rects = f.clickable();
  };
  f.frame({}, build);
  ASSERT_EQ(rects.size(), 60u);
  // Counted from 0, the Light styles are tiles 0 to 20, so tile 21 is the first Medium style and
  // tile 22 the second. The command id is the one given to the gallery.
  f.frame(HomeFrames::click(rects[22].center()), build);  // Light has 21: the second Medium
  ASSERT_EQ(f.sent.size(), 1u);
  EXPECT_EQ(f.sent[0].first, "home.formatAsTable");
  EXPECT_EQ(f.sent[0].second, (Json{{"style", "TableStyleMedium2"}}));

  HomeFrames none(false);
  none.frame({}, [&](tk::Ui& ui) {
    ui.vertical([&](tk::Ui& col) { table_style_gallery(ribbon_view(none.state), col, "x"); });
  });
  EXPECT_TRUE(none.clickable().empty()) << "without a workbook the gallery is empty";
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST(TableStyleSwatch, CellStyleTilesApplyTheirNames) {
  HomeFrames f;
  std::vector<painter::Rect> rects;
  auto build = [&](tk::Ui& ui) {
    ui.vertical([&](tk::Ui& col) { cell_style_gallery(ribbon_view(f.state), col); });
    rects = f.clickable();
  };
  f.frame({}, build);
  // The sum follows the groups of the gallery, 47 tiles in all. They start at tiles 0, 4, 12, 18
  // and 42, so the cases below take the first tile of the third and fourth groups and the last
  // tile of the gallery.
  ASSERT_EQ(rects.size(), 4u + 8u + 6u + 24u + 5u);
  struct Case {
    size_t tile;
    const char* name;
  } cases[] = {{0, "Normal"}, {2, "Good"}, {12, "Heading 1"}, {18, "20% - Accent1"}, {46, "Percent"}};
  for (const Case& c : cases) {
    // Earlier cases have sent commands too; clearing makes the count that of this click alone.
    f.sent.clear();
    f.frame({}, build);
    f.frame(HomeFrames::click(rects[c.tile].center()), build);
    ASSERT_EQ(f.sent.size(), 1u) << c.name;
    EXPECT_EQ(f.sent[0].first, "home.cellStyle");
    EXPECT_EQ(f.sent[0].second, (Json{{"name", c.name}}));
  }
}

TEST(RibbonAccessibility, OwnerDrawnControlsReportFixedEnglishNames) {
  HomeFrames f;
  // The interface runs in German here, yet the names looked up are English, so a name taken from
  // the translated caption wouldn't be found.
  f.state.ui.language = desktop::Language::de;
  f.ctx.set_accessibility_enabled(true);
  tk::FullOutput out;
  // Like `frame`, but it keeps the output, which carries the accessibility nodes. It advances the
  // shared clock as well, so time never runs backwards between the frames. Each call replaces
  // `out`, so nodes have to be looked up again afterwards.
  auto frame_of = [&](const std::function<void(tk::Ui&)>& build) {
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {2000, 700}};
    in.time = f.now += 0.5;
    out = f.ctx.run(in, [&](tk::Context& c) {
      tk::Ui ui(c, tk::LayerId::background(), tk::Id::make("root"), c.available_rect(), c.screen_rect(),
                tk::Direction::LeftToRight);
      build(ui);
    });
  };
  frame_of([&](tk::Ui& ui) { home_tab(ribbon_view(f.state), ui); });
  for (const char* name : {"Paste", "Border presets"}) {
    const tk::AccessNode* node = tk::access_node_by_name(out.platform.access_nodes, name);
    ASSERT_NE(node, nullptr) << name;
    EXPECT_EQ(node->role, tk::AccessRole::Button);
    EXPECT_TRUE(node->enabled) << name;
    // No value at all, instead of false, marks a plain button as opposed to a toggle that is off.
    EXPECT_FALSE(node->selected.has_value()) << name;
  }
  // The Borders menu's entries are named by their labels.
  f.state.dropdown_request = "home.borders";
  // The request is taken in the first frame, and the second draws the menu already open, so its
  // entries are sure to be among the nodes.
  frame_of([&](tk::Ui& ui) { home_tab(ribbon_view(f.state), ui); });
  frame_of([&](tk::Ui& ui) { home_tab(ribbon_view(f.state), ui); });
  for (const BorderPreset& preset : border_presets())
    EXPECT_NE(tk::access_node_by_name(out.platform.access_nodes, preset.label), nullptr) << preset.label;

  frame_of([&](tk::Ui& ui) { insert_tab(ribbon_view(f.state), ui); });
  const tk::AccessNode* pictures = tk::access_node_by_name(out.platform.access_nodes, "Pictures");
  ASSERT_NE(pictures, nullptr);
  EXPECT_EQ(pictures->role, tk::AccessRole::Button);

  // Drawn in a disabled area (a modal dialog over the ribbon), it says so.
  frame_of([&](tk::Ui& ui) {
    ui.horizontal([&](tk::Ui& off) {
      // Set on the enclosing area before the tab is drawn, so the controls inherit it. The button
      // must still be reported, only as disabled.
      off.set_enabled(false);
      home_tab(ribbon_view(f.state), off);
    });
  });
  const tk::AccessNode* paste = tk::access_node_by_name(out.platform.access_nodes, "Paste");
  ASSERT_NE(paste, nullptr);
  EXPECT_FALSE(paste->enabled);
}

}  // namespace
}  // namespace ui
