// The widgets and every interface icon painted offscreen through the GPU
// renderer and compared with reference images, per channel with a small
// tolerance. Run with VARNELL_UPDATE_GOLDENS=1 to rewrite them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "golden_images.h"
#include "interface_fonts.h"
#include "model/chart.h"
#include "model/table.h"
#include "painter_gl/offscreen_context.h"
#include "painter_gl/png_image.h"
#include "painter_gl/renderer.h"
#include "sysfonts/install_fonts.h"
#include "toolkit/area.h"
#include "toolkit/scroll_area.h"
#include "toolkit/text_edit.h"
#include "ui/about/about_box.h"
#include "ui/backstage/backstage_view.h"
#include "ui/backstage/print_page.h"
#include "ui/cursor_indicator.h"
#include "ui/dialogs/window.h"
#include "ui/gui_state.h"
#include "ui/icon_registry.h"
#include "ui/icons/icon_paint.h"
#include "ui/panel_views.h"
#include "ui/print_dialog/print_dialog.h"
#include "ui/recovery_panel.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"
#include "ui/ui_effects.h"
#include "ui/widgets.h"

// LeakSanitizer looks this function up by its exact C name at run time, so neither the name nor
// the extern "C" may change. Each `leak:` line hides leaks whose stack passes through a matching
// module, here the graphics driver libraries. In a build without the sanitizer nothing calls it.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa.so\n";
}

namespace ui {
namespace {

using testing::compare_with_golden;

using painter::PixelImage;
using painter::Rect;
using painter::Vec2;

using testing::interface_test_fonts;

// Makes the shared OpenGL context current, or returns false when there is none. The fixture calls
// it before each test, since everything that renders below needs a current context.
bool gl_ready(std::string& error) {
  // The static is initialised once, on the first call, and serves every later test. A failed
  // creation is remembered as null and not tried again. release() gives up ownership, so the
  // context stays until the process ends and is not destroyed during static cleanup.
  static painter_gl::OffscreenContext* shared = [] {
    auto ctx = painter_gl::OffscreenContext::create();
    return ctx ? std::move(*ctx).release() : nullptr;
  }();
  if (!shared) {
    error = "no offscreen OpenGL";
    return false;
  }
  return shared->make_current();
}

// Declared ahead because render() uses it. The default fonts may be given only here; repeating
// them at the definition would not compile.
PixelImage render_panels(bool dark, float ppp, Vec2 size, const std::function<void(tk::Context&)>& frame,
                         painter::FontSetup fonts = interface_test_fonts());

// Draws plain widgets by wrapping them in a central panel. Tests that lay out their own panels,
// such as the ribbon, call render_panels directly.
PixelImage render(bool dark, float ppp, Vec2 size, const std::function<void(tk::Ui&)>& build) {
  return render_panels(dark, ppp, size,
                       [&](tk::Context& c) { tk::Panel::central().show(c, [&](tk::Ui& ui) { build(ui); }); });
}

// `frame` lays out whole panels itself, as the shell does.
PixelImage render_panels(bool dark, float ppp, Vec2 size, const std::function<void(tk::Context&)>& frame,
                         painter::FontSetup fonts) {
  // Every picture gets a new context, so open menus, focus and measured sizes cannot carry over
  // from one image to the next.
  tk::Context ctx(std::move(fonts));
  install_visuals(ctx, dark);
  tk::RawInput in;
  in.screen_rect = Rect{{0, 0}, size};
  in.native_pixels_per_point = ppp;
  // The clock is set by hand, so anything that depends on time looks the same in every run.
  in.time = 1;
  // Two frames, as the window would draw them: areas that learn their size
  // in the first are placed by it in the second.
  tk::FullOutput first = ctx.run(in, frame);
  in.time = 2;
  tk::FullOutput out = ctx.run(in, frame);
  // Only the second frame is painted, but textures uploaded in the first, such as font glyphs, are
  // not sent again. Both sets of changes are merged, first frame first, or the second frame would
  // refer to textures the new renderer never received.
  painter::texture_changes_merge(first.textures, std::move(out.textures));
  out.textures = std::move(first.textures);
  // The size is given in points and the target in pixels: 320 by 260 points at a density of 2
  // becomes 640 by 520 pixels.
  std::array<uint32_t, 2> px{uint32_t(std::lround(size.x * ppp)), uint32_t(std::lround(size.y * ppp))};
  auto renderer = painter_gl::Renderer::create();
  EXPECT_TRUE(renderer.ok());
  painter_gl::OffscreenTarget target(px[0], px[1]);
  EXPECT_TRUE(target.complete());
  // The target must be bound before painting and stay bound until the pixels are read, because
  // read_pixels is told only the size and not which target to use.
  target.bind();
  (*renderer)->apply_changes(out.textures);
  (*renderer)->paint(out.meshes, out.pixels_per_point, px, ui_palette(ctx).window_bg);
  return painter_gl::Renderer::read_pixels(px);
}

// The parameter is a pair: whether the theme is dark, and the pixels per point. Skipping in SetUp
// keeps the test body from running, so a machine without offscreen OpenGL reports skips, not
// failures.
struct Goldens : ::testing::TestWithParam<std::tuple<bool, float>> {
  void SetUp() override {
    std::string error;
    if (!gl_ready(error)) GTEST_SKIP() << error;
  }
  // Names the reference of each combination: dark at density 1 gives `_dark_1x`. Every density
  // other than 1 maps to `_2x`, so a third density would need a suffix of its own.
  std::string suffix() const {
    auto [dark, ppp] = GetParam();
    return std::string(dark ? "_dark" : "_light") + (ppp == 1 ? "_1x" : "_2x");
  }
};

TEST_P(Goldens, Widgets) {
  auto [dark, ppp] = GetParam();
  std::string text = "=SUM(A1:B2)";
  std::string notes = "Two rows\nof text";
  bool on = true, off = false;
  PixelImage img = render(dark, ppp, {320, 260}, [&](tk::Ui& ui) {
    ui.heading("Format Cells");
    ui.label("Number of decimal places");
    ui.horizontal([&](tk::Ui& row) {
      row.button("OK");
      row.button("Cancel");
      row.selectable_label(true, "Selected");
      row.selectable_label(false, "Plain");
    });
    ui.checkbox(on, "Wrap text");
    ui.checkbox(off, "Shrink to fit");
    ui.separator();
    tk::TextEdit(text).show(ui);
    tk::TextEdit(notes).multiline(true).desired_rows(2).show(ui);
    // Of the 1000 rows only the range [a, b) passed to the callback is laid out. With rows 14 high
    // in an area of at most 48, that is a handful, while the scroll bar still reflects the full
    // length.
    tk::ScrollArea::vertical().max_height(48).show_rows(ui, 14, 1000, [](tk::Ui& rows, size_t a, size_t b) {
      for (size_t i = a; i < b; ++i) rows.small("Row " + std::to_string(i + 1));
    });
  });
  compare_with_golden(img, "widgets" + suffix());
}

TEST_P(Goldens, AllInterfaceIcons) {
  auto [dark, ppp] = GetParam();
  // In code order, 18 to a row; the first row in the other states and the
  // last one with a red text colour.
  const float cell = 24, icon = 20;
  const size_t columns = 18;
  // Rounds up so that a last row that is only partly filled is still drawn: 37 icons would give
  // (37 + 17) / 18 = 3 rows.
  size_t rows = (kIconCount + columns - 1) / columns;
  // The cache outlives a single picture while each render makes a new context, so it is emptied to
  // have every icon drawn afresh at this density.
  icon_cache_clear_for_testing();
  PixelImage img = render(dark, ppp, {columns * cell, float(rows) * cell}, [&](tk::Ui& ui) {
    tk::Painter& p = ui.painter();
    for (size_t i = 0; i < kIconCount; ++i) {
      // Centres each 20 point icon in its 24 point cell, leaving 2 on each side. Icon 19 falls in
      // column 1 of row 1 and starts at (26, 26).
      Vec2 at{float(i % columns) * cell + (cell - icon) / 2, float(i / columns) * cell + (cell - icon) / 2};
      Rect r = Rect::from_min_size(at, {icon, icon});
      // Icons 0 to 2 are drawn in state 2 and icons 3 to 5 in state 3; the last six take the red
      // colour and all others state 0. The picture follows the icon numbers, so inserting an icon
      // moves every later one and the references must be redrawn.
      if (i < 6) {
        paint_icon_with_state(p, r, Icon(i), i < 3 ? 2 : 3);
      } else if (i >= kIconCount - 6) {
        paint_theme_icon(p, r, Icon(i), PaintColor::from_rgb(200, 0, 0));
      } else {
        paint_icon_with_state(p, r, Icon(i), 0);
      }
    }
  });
  compare_with_golden(img, "icons" + suffix());
}

TEST_P(Goldens, RecoveryPanel) {
  auto [dark, ppp] = GetParam();
  // Times in the future read "just now", whenever the test runs.
  std::vector<desktop::RecoveredDocument> docs = {
      {"Budget 2027.xlsx", "", "", "", "/home/ana/Budget 2027.xlsx", UINT64_MAX},
      {"Book1", "", "", "", std::nullopt, UINT64_MAX}};
  PixelImage img = render(dark, ppp, {560, 340}, [&](tk::Ui& ui) {
    // The translation callback returns its input, so the panel shows the untranslated texts. One
    // document has a path and the other has none, which covers both forms of a row.
    recovery_panel(ui.ctx(), docs, [](std::string_view s) { return std::string(s); });
  });
  compare_with_golden(img, "recovery" + suffix());
}

TEST_P(Goldens, SharedWidgets) {
  auto [dark, ppp] = GetParam();
  std::array<uint32_t, 12> theme = {0xFFFFFF, 0x000000, 0xE7E6E6, 0x44546A, 0x4472C4, 0xED7D31,
                                    0xA5A5A5, 0xFFC000, 0x5B9BD5, 0x70AD47, 0x0563C1, 0x954F72};
  // The frame function runs twice on the same toast and message box. Both must still be set in the
  // second run, as only that one is painted.
  std::optional<std::pair<std::string, double>> toast = std::make_pair("Saved to Budget.xlsx", 0.0);
  std::optional<std::pair<std::string, std::string>> box =
      std::make_pair("Varnell", "The file is locked by another program.");
  PixelImage img = render(dark, ppp, {520, 420}, [&](tk::Ui& ui) {
    Palette pal = ui_palette(ui.ctx());
    ui.horizontal([&](tk::Ui& row) {
      large_button(row, Icon::Paste, 0, "Paste", "", true);
      large_button(row, Icon::ConditionalFormatting, 0, "Conditional\nFormatting", "", true);
      // The colour travels in the argument where the buttons above pass a plain 0.
      large_button(row, Icon::FillColor, icon_bar_option(PaintColor::from_rgb(255, 192, 0)), "Fill", "",
                   false);
      row.vertical([&](tk::Ui& col) {
        col.horizontal([&](tk::Ui& r) {
          small_button(r, Icon::Cut, pal.text, "Cut", 24, 22);
          toggle_icon_button(r, Icon::Bold, true, "Bold");
          toggle_icon_button(r, Icon::Italic, false, "Italic");
          split_button(r, Icon::FontColor, icon_bar_option(PaintColor::from_rgb(192, 0, 0)), "Font Color");
          split_button(r, Icon::Borders, icon_bar_option(PaintColor::from_rgb(0, 112, 192)), "Borders");
        });
        gallery_button(col, Icon::Table, "Format as Table", "", true);
        gallery_button(col, Icon::Sort, "", "", false);
      });
      tile_mark(row);
    });
    color_palette(ui, theme, "Automatic");
    // Toast and message box take the context, not the `ui`, so they are placed on the screen and
    // not in the flow of the widgets above.
    toast_step(ui.ctx(), toast, 1000, ui.ctx().screen_rect());
    message_box_step(ui.ctx(), box);
  });
  compare_with_golden(img, "shared_widgets" + suffix());
}

TEST_P(Goldens, Dialogs) {
  auto [dark, ppp] = GetParam();
  // Each dialog gets its own engine and state, so no values pass from one to the next.
  for (const char* id : {"zoom", "dataValidation", "protectSheet"}) {
    GuiState state = new_ui_state(engine::engine_new(), {});
    engine::create_blank_document(state.engine);
    open_dialog(state, id, nlohmann::json::object());
    // The code below dereferences the dialog, so an id that opens nothing has to stop the test
    // here.
    ASSERT_TRUE(state.dialog) << id;
    // Fields are filled before rendering, so both frames see the same values and the picture shows
    // a dialog in use.
    if (state.dialog->id == "zoom") set_dialog_field(*state.dialog, "preset", "75");
    if (state.dialog->id == "protectSheet") state.dialog->values["password"] = "secret";
    PixelImage img = render(dark, ppp, {560, 560}, [&](tk::Ui& ui) { show_dialog_window(state, ui.ctx()); });
    compare_with_golden(img, std::string("dialog_") + id + suffix());
  }
}

// The title bar and the ribbon of each built tab, then the key-tip badges
// after Alt and after Alt, H.
TEST_P(Goldens, RibbonTabs) {
  auto [dark, ppp] = GetParam();
  struct Case {
    const char* tab;
    // Without a value no badges are drawn. An empty string is the state just after Alt, and `H` is
    // the state after Alt, H.
    std::optional<std::string> typed;
    const char* name;
  };
  const Case cases[] = {
      {"Home", std::nullopt, "ribbon_home"},
      {"Insert", std::nullopt, "ribbon_insert"},
      {"Draw", std::nullopt, "ribbon_draw"},
      {"Formulas", std::nullopt, "ribbon_formulas"},
      {"Home", std::string(), "ribbon_badges_alt"},
      {"Home", std::string("H"), "ribbon_badges_alt_h"},
      {"Data", std::nullopt, "ribbon_data"},
      {"Data", std::string("A"), "ribbon_badges_alt_a"},
      {"Review", std::nullopt, "ribbon_review"},
      {"Review", std::string("R"), "ribbon_badges_alt_r"},
      {"View", std::nullopt, "ribbon_view"},
      {"View", std::string("W"), "ribbon_badges_alt_w"},
      {"Automate", std::nullopt, "ribbon_automate"},
      {"Page Layout", std::nullopt, "ribbon_page_layout"},
      {"Page Layout", std::string("P"), "ribbon_badges_alt_p"},
  };
  for (const Case& c : cases) {
    GuiState state = new_ui_state(engine::engine_new(), {});
    engine::create_blank_document(state.engine);
    // Tab and typed letters are set directly, without sending key events. Nothing here switches
    // the tab for a typed letter, so each case has to pair the letters with the tab they belong
    // to.
    state.ui.ribbon_tab = c.tab;
    state.keytips.typed = c.typed;
    // The picture is exactly as high as the title bar and the ribbon together, so a change to
    // either height constant changes the image size and fails the size check first.
    PixelImage img = render_panels(dark, ppp, {1280, kTitleBarHeight + kRibbonHeight}, [&](tk::Context& ctx) {
      title_bar(ribbon_view(state), ctx);
      ribbon(ribbon_view(state), ctx);
    });
    compare_with_golden(img, c.name + suffix());
  }
}

// The contextual Table Design tab while the active cell lies in a table whose
// header row has no filter buttons: the Header Row box reads unticked.
TEST_P(Goldens, RibbonTableDesign) {
  auto [dark, ppp] = GetParam();
  GuiState state = new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  engine::Document& doc = state.engine.documents[state.engine.active];
  // The document holds its workbook through a shared pointer, so the test edits a copy and then
  // puts the copy in place. Sheets are changed through mut(), not directly.
  auto book = std::make_shared<model::Workbook>(*doc.workbook);
  model::Table table;
  table.name = "Sales";
  table.range = core::RangeRef{{0, 0}, {9, 3}};
  table.header_row = true;
  table.banded_rows = true;
  table.last_col = true;
  book->sheets[0].mut().tables.push_back(table);
  doc.workbook = book;
  // Cell {2, 1} lies within the table's range of {0, 0} to {9, 3}. The tab belongs to the table
  // under the active cell, so moving either one has to keep this true.
  doc.selection.active = core::CellRef{2, 1};
  state.ui.ribbon_tab = "Table Design";
  PixelImage img = render_panels(dark, ppp, {1280, kTitleBarHeight + kRibbonHeight}, [&](tk::Context& ctx) {
    title_bar(ribbon_view(state), ctx);
    ribbon(ribbon_view(state), ctx);
  });
  compare_with_golden(img, "ribbon_table_design" + suffix());
}

// The contextual Chart Design tab of a selected chart.
TEST_P(Goldens, RibbonChartDesign) {
  auto [dark, ppp] = GetParam();
  GuiState state = new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  engine::Document& doc = state.engine.documents[state.engine.active];
  auto book = std::make_shared<model::Workbook>(*doc.workbook);
  model::Chart chart;
  // The number itself is arbitrary, but it must equal `selected_chart` below, which is how the
  // selection finds the chart.
  chart.id = 4;
  book->sheets[0].mut().charts.push_back(chart);
  doc.workbook = book;
  state.selected_chart = 4;
  state.ui.ribbon_tab = "Chart Design";
  PixelImage img = render_panels(dark, ppp, {1280, kTitleBarHeight + kRibbonHeight}, [&](tk::Context& ctx) {
    title_bar(ribbon_view(state), ctx);
    ribbon(ribbon_view(state), ctx);
  });
  compare_with_golden(img, "ribbon_chart_design" + suffix());
}

// The Home tab in four interface languages, light, at one pixel a point.
// Japanese needs the installed fonts' script fallbacks, which the
// embedded test faces lack.
TEST_P(Goldens, RibbonHomeTranslated) {
  auto [dark, ppp] = GetParam();
  // Of the four theme and density combinations one remains, so each language has a single
  // reference and the other three runs are reported as skipped.
  if (dark || ppp != 1) GTEST_SKIP() << "drawn light at 1x only";
  for (Language l : {Language::de, Language::ja, Language::ru, Language::pt}) {
    GuiState state = new_ui_state(engine::engine_new(), {});
    engine::create_blank_document(state.engine);
    state.ui.language = l;
    PixelImage img = render_panels(
        dark, ppp, {1280, kTitleBarHeight + kRibbonHeight},
        [&](tk::Context& ctx) {
          // The language is set in the state and also in the context. The context is new for every
          // picture, so this happens inside the frame, before the bars look up their texts.
          set_current_language(ctx, l);
          title_bar(ribbon_view(state), ctx);
          ribbon(ribbon_view(state), ctx);
        },
        l == Language::ja ? sysfonts::install_fonts(true, {}) : interface_test_fonts());
    compare_with_golden(img, "ribbon_home_" + std::string(desktop::language_code(l)) + suffix());
  }
}

// Drop-downs of the Home and Insert tabs, opened as their key tips open
// them: the Borders menu, both style galleries and the icon picker.
TEST_P(Goldens, RibbonMenus) {
  auto [dark, ppp] = GetParam();
  struct Case {
    const char* tab;
    const char* dropdown;
    const char* name;
  };
  // The drop-down must sit on the tab named beside it, because only the controls of the tab being
  // drawn can take the request.
  const Case cases[] = {
      {"Home", "home.borders", "ribbon_menu_borders"},
      {"Home", "table.style", "ribbon_menu_table_styles"},
      {"Home", "home.newCellStyle", "ribbon_menu_cell_styles"},
      {"Insert", "insert.icons", "ribbon_menu_icons"},
  };
  for (const Case& c : cases) {
    GuiState state = new_ui_state(engine::engine_new(), {});
    engine::create_blank_document(state.engine);
    state.ui.ribbon_tab = c.tab;
    // 620 points leave room below the ribbon for the open menu, which would otherwise be cut off
    // or moved.
    PixelImage img = render_panels(dark, ppp, {1280, 620}, [&](tk::Context& ctx) {
      // Asked again each frame: the first frame's request is taken by the
      // control, and the second must find its menu open.
      if (!ctx.any_popup_open()) state.dropdown_request = c.dropdown;
      title_bar(ribbon_view(state), ctx);
      ribbon(ribbon_view(state), ctx);
    });
    compare_with_golden(img, c.name + suffix());
  }
}

TEST_P(Goldens, PrintDialogAboutAndPointer) {
  auto [dark, ppp] = GetParam();
  PrintState print;
  // Discovery is marked as started and the printers are filled in by hand, so the picture does not
  // depend on the printers of the machine. The second name is long enough to test how the picker
  // fits it.
  print.discovery_started = true;
  print.printers = {{"Reception", true}, {"Plotter on the second floor with a very long name", false}};
  print.printer = "Reception";
  print.copies = 2;
  print.duplex = 1;
  print.grayscale = true;
  PrinterDiscovery no_discovery;
  // Returns each text unchanged, so the about box appears in its source language.
  Translate english = [](std::string_view t) { return std::string(t); };
  PixelImage img = render(dark, ppp, {460, 300}, [&](tk::Ui& ui) {
    printer_picker(print, ui, tk::Id::make("tessary_print_settings"), no_discovery, PrintDialogTexts{});
    ui.add_space(12);
    ui.vertical([&](tk::Ui& footer) { show_about(footer, program_about_info(), english); });
    tk::Painter& painter = ui.painter();
    const std::pair<tk::CursorIcon, float> pointers[] = {
        {tk::CursorIcon::Text, 300}, {tk::CursorIcon::VerticalText, 340}, {tk::CursorIcon::Crosshair, 390}};
    // The pointers are painted last and so lie over the widgets. The half point offsets put their
    // centres in the middle of a pixel at density 1, where thin lines come out sharp.
    for (auto [shape, x] : pointers)
      for (painter::Shape& s : cursor_shapes(shape, x + 0.5f, 40.5f, 0xFF2050E0u)) painter.add(std::move(s));
  });
  compare_with_golden(img, "printing" + suffix());
}

// The Print page of the sales sample: settings beside the first page's
// preview, its cells in miniature within the margins.
TEST_P(Goldens, PrintPageOfTheSalesSample) {
  auto [dark, ppp] = GetParam();
  GuiState state = new_ui_state(engine::engine_new(), {});
  // Later steps need pages to preview, so a sample that cannot be opened ends the test here.
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "file.new", nlohmann::json{{"sample", "sales"}}));
  // Discovery has run and found one printer: the panel shows it, idle.
  state.host.printer_discovery = [] {
    // Only the receiving end is returned. The sending end is dropped at once, so no answer can
    // arrive and replace the printer list set below.
    return desktop::make_one_shot<std::vector<desktop::PrinterEntry>>().second;
  };
  state.print.discovery_started = true;
  state.print.printers = {{"Office", true}};
  state.print.printer = "Office";
  Backstage backstage = new_backstage(BackstagePage::Print);
  // The same arguments go to the preview and to the page, so the settings shown match the pages
  // drawn beside them.
  const nlohmann::json args = {{"sheets", "active"}, {"fit", "pageSetup"}};
  const FileScreenView screen = file_screen_view(state);
  const nlohmann::json& pages = print_preview_pages(screen, backstage, args);
  // Without pages the picture would lack the preview it is meant to check.
  ASSERT_FALSE(pages.empty());
  bool close = false;
  PixelImage img = render(dark, ppp, {760, 640}, [&](tk::Ui& ui) {
    PrintPage page{screen, backstage, desktop::Language::en, args, pages, close};
    print_page_columns(ui, page);
  });
  compare_with_golden(img, "print_page" + suffix());
}

// Two themes times two densities run each test four times, and suffix() keeps their references
// apart. Adding a value here calls for new reference images for every test above.
INSTANTIATE_TEST_SUITE_P(ThemesAndDensities, Goldens,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(1.0f, 2.0f)));

}  // namespace
}  // namespace ui
