// The title bar and the ribbon, headless: layout plus draw list of each
// built tab (also with key tips on and "H" typed), a combo list of 10,000
// items opening and refiltering, and a name menu of 100,000 names. Targets:
// under 1 ms a tab frame, under 5 ms to open a long list, under 2 ms a
// refilter keystroke, a gallery of 100 swatches opening under 5 ms and
// redrawing under 1 ms.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "interface_fonts.h"
#include "model/pivot.h"
#include "model/sheet_cells.h"
#include "ui/backstage/backstage_lists.h"
#include "ui/panel_views.h"
#include "ui/pivot_pane/pivot_pane.h"
#include "ui/ribbon/filter_list.h"
#include "ui/ribbon/formulas_tab.h"
#include "ui/ribbon/name_box_menu.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/ribbon/table_style_swatch.h"
#include "ui/theme/palette.h"
#include "ui/widgets/dialog_lists.h"

namespace {

struct RibbonBench {
  ui::GuiState state = ui::new_ui_state(engine::engine_new(), {});
  tk::Context ctx{ui::testing::interface_test_fonts()};
  double t = 0;
  RibbonBench() {
    ui::install_visuals(ctx, false);
    engine::create_blank_document(state.engine);
  }
  size_t frame(const std::function<void(tk::Context&)>& draw) {
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {1600, 900}};
    in.time = t += 1.0 / 60;
    ctx.begin_frame(std::move(in));
    draw(ctx);
    return ctx.end_frame().shape_count;
  }
  // Times the frames of `draw` once three have settled the caches.
  void time_frames(benchmark::State& bench, const std::function<void(tk::Context&)>& draw) {
    for (int i = 0; i < 3; ++i) frame(draw);
    for (auto _ : bench) benchmark::DoNotOptimize(frame(draw));
  }
};

void BM_RibbonTab(benchmark::State& bench, const char* tab, const char* typed,
                  desktop::Language language = desktop::Language::en) {
  RibbonBench b;
  b.state.ui.ribbon_tab = tab;
  b.state.ui.language = language;
  // Contextual tabs draw their body only for a selected chart or a table.
  b.state.selected_chart = 1;
  if (typed) b.state.keytips.typed = typed;
  auto draw = [&](tk::Context& c) {
    ui::title_bar(ui::ribbon_view(b.state), c);
    ui::ribbon(ui::ribbon_view(b.state), c);
  };
  b.time_frames(bench, draw);
}
BENCHMARK_CAPTURE(BM_RibbonTab, home, "Home", nullptr)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RibbonTab, home_keytips_h, "Home", "H")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RibbonTab, insert, "Insert", nullptr)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RibbonTab, draw, "Draw", nullptr)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RibbonTab, formulas, "Formulas", nullptr)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RibbonTab, home_pt, "Home", nullptr, desktop::Language::pt)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RibbonTab, page_layout, "Page Layout", nullptr)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RibbonTab, page_layout_pt, "Page Layout", nullptr, desktop::Language::pt)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RibbonTab, data, "Data", nullptr)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RibbonTab, data_pt, "Data", nullptr, desktop::Language::pt)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RibbonTab, review, "Review", nullptr)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RibbonTab, review_pt, "Review", nullptr, desktop::Language::pt)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RibbonTab, view, "View", nullptr)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RibbonTab, view_pt, "View", nullptr, desktop::Language::pt)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RibbonTab, automate, "Automate", nullptr)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RibbonTab, automate_pt, "Automate", nullptr, desktop::Language::pt)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RibbonTab, chart_design, "Chart Design", nullptr)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RibbonTab, chart_design_pt, "Chart Design", nullptr, desktop::Language::pt)
    ->Unit(benchmark::kMicrosecond);

std::vector<ui::ComboItem> many_items(size_t n) {
  std::vector<ui::ComboItem> items;
  items.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    std::string name = "Sheet " + std::to_string(i) + " \xC3\x84rger";
    items.push_back({name, name});
  }
  return items;
}

// Opening: every display text lower-cased once, all rows matching.
void BM_FilterListOpen(benchmark::State& bench) {
  std::vector<ui::ComboItem> items = many_items(10000);
  for (auto _ : bench) {
    ui::FilterListMemory memory;
    benchmark::DoNotOptimize(ui::filter_list_rows_matching(memory, items, "").size());
  }
}
BENCHMARK(BM_FilterListOpen)->Unit(benchmark::kMillisecond);

// One keystroke: the filter grows by a character and narrows the rows.
void BM_FilterListKeystroke(benchmark::State& bench) {
  std::vector<ui::ComboItem> items = many_items(10000);
  ui::FilterListMemory memory;
  ui::filter_list_rows_matching(memory, items, "");
  bool flip = false;
  for (auto _ : bench) {
    // Alternating filters that are not extensions of each other walk every item.
    flip = !flip;
    benchmark::DoNotOptimize(
        ui::filter_list_rows_matching(memory, items, flip ? "sheet 1" : "\xC3\xA4rger").size());
  }
}
BENCHMARK(BM_FilterListKeystroke)->Unit(benchmark::kMillisecond);

// A frame of the open list: only the rows in view are laid out.
void BM_FilterListFrame(benchmark::State& bench) {
  std::vector<ui::ComboItem> items = many_items(10000);
  RibbonBench b;
  ui::FilterListMemory memory;
  std::string filter;
  int32_t highlight = 0;
  auto draw = [&](tk::Context& c) {
    tk::Ui ui(c, tk::LayerId::background(), tk::Id::make("list"), c.available_rect(), c.screen_rect());
    ui::filter_list_popup(ui, tk::Id::make("filter"), filter, highlight, true, items, memory);
  };
  b.time_frames(bench, draw);
}
BENCHMARK(BM_FilterListFrame)->Unit(benchmark::kMicrosecond);

// Use in Formula with 100,000 defined names: the menu's frame.
void BM_UseInFormulaMenu(benchmark::State& bench) {
  RibbonBench b;
  engine::Document& doc = b.state.engine.documents[b.state.engine.active];
  auto book = std::make_shared<model::Workbook>(*doc.workbook);
  for (size_t i = 0; i < 100000; ++i) {
    model::DefinedName name;
    name.name = "Name" + std::to_string(i);
    name.formula = "=Sheet1!$A$1";
    book->names.mut().push_back(std::move(name));
  }
  doc.workbook = book;
  auto draw = [&](tk::Context& c) {
    tk::Ui ui(c, tk::LayerId::background(), tk::Id::make("names"), c.available_rect(), c.screen_rect());
    ui::use_in_formula_menu(ui::ribbon_view(b.state), ui);
  };
  b.time_frames(bench, draw);
}
BENCHMARK(BM_UseInFormulaMenu)->Unit(benchmark::kMicrosecond);

// The name box's menu over 100,000 names, as the formula bar opens it: the
// visible names' places, then the rows in view.
void BM_NameBoxMenu(benchmark::State& bench) {
  RibbonBench b;
  std::vector<model::DefinedName> names(100000);
  for (size_t i = 0; i < names.size(); ++i) {
    names[i].name = "Name" + std::to_string(i);
    names[i].hidden = i % 10 == 0;
  }
  auto draw = [&](tk::Context& c) {
    tk::Ui ui(c, tk::LayerId::background(), tk::Id::make("name_box"), c.available_rect(), c.screen_rect());
    const std::vector<uint32_t> shown = ui::visible_name_indexes(names);
    benchmark::DoNotOptimize(ui::name_box_menu_rows(
        shown.size(), [&](size_t i) { return std::string_view(names[shown[i]].name); }, ui));
  };
  b.time_frames(bench, draw);
}
BENCHMARK(BM_NameBoxMenu)->Unit(benchmark::kMicrosecond);

// The two style galleries of the Home tab together (60 table styles and the
// cell styles, over 100 swatches): the first frame that shows them, in a
// context that has drawn only the ribbon, then a redraw.
void draw_style_galleries(ui::GuiState& state, tk::Context& c) {
  tk::Ui ui(c, tk::LayerId::background(), tk::Id::make("galleries"), c.available_rect(), c.screen_rect());
  ui.horizontal([&](tk::Ui& row) {
    row.vertical([&](tk::Ui& col) { ui::table_style_gallery(ui::ribbon_view(state), col, "home.formatAsTable"); });
    row.vertical([&](tk::Ui& col) { ui::cell_style_gallery(ui::ribbon_view(state), col); });
  });
}

void BM_StyleGalleriesOpen(benchmark::State& bench) {
  for (auto _ : bench) {
    bench.PauseTiming();
    auto b = std::make_unique<RibbonBench>();
    auto ribbon = [&](tk::Context& c) { ui::ribbon(ui::ribbon_view(b->state), c); };
    for (int i = 0; i < 3; ++i) b->frame(ribbon);
    bench.ResumeTiming();
    benchmark::DoNotOptimize(b->frame([&](tk::Context& c) { draw_style_galleries(b->state, c); }));
    bench.PauseTiming();
    b.reset();
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_StyleGalleriesOpen)->Unit(benchmark::kMillisecond);

void BM_StyleGalleriesRedraw(benchmark::State& bench) {
  RibbonBench b;
  auto draw = [&](tk::Context& c) { draw_style_galleries(b.state, c); };
  b.time_frames(bench, draw);
}
BENCHMARK(BM_StyleGalleriesRedraw)->Unit(benchmark::kMicrosecond);

// The PivotTable field pane over a 1,000,000-row source: a frame after the
// first reuses the field list asked for once per workbook version.
void BM_PivotPaneMillionRows(benchmark::State& bench) {
  RibbonBench b;
  engine::Document& doc = b.state.engine.documents[b.state.engine.active];
  auto book = std::make_shared<model::Workbook>(*doc.workbook);
  model::Sheet& sheet = book->sheets[0].mut();
  model::set_cell_value(sheet, 0, 0, core::Value::text("Region"));
  model::set_cell_value(sheet, 0, 1, core::Value::text("Amount"));
  const char* regions[] = {"East", "West", "North", "South"};
  for (uint32_t r = 1; r <= 1'000'000; ++r) {
    model::set_cell_value(sheet, r, 0, core::Value::text(regions[r % 4]));
    model::set_cell_value(sheet, r, 1, core::Value::number(double(r % 977)));
  }
  doc.workbook = book;
  (void)engine::engine_execute_text(b.state.engine, "insert.pivotTable",
                                    {{"source", "Sheet1!A1:B1000001"}, {"rows", {"Region"}}, {"values", {"Amount"}}});
  engine::Document& now = b.state.engine.documents[b.state.engine.active];
  for (const auto& s : now.workbook->sheets)
    if (!s->pivots.empty()) now.selection.active = s->pivots[0].anchor;
  auto draw = [&](tk::Context& c) { ui::pivot_pane(ui::pivot_pane_view(b.state), c); };
  b.time_frames(bench, draw);
  bench.counters["queries"] = double(ui::pivot_fields_queries_for_testing(b.ctx));
}
BENCHMARK(BM_PivotPaneMillionRows)->Unit(benchmark::kMicrosecond);

// The font lists of the Options page and of Format Cells over 10,000
// families: a frame that opens one (scrolled to the chosen name) and a
// frame of the open list.
std::vector<std::string> many_families() {
  std::vector<std::string> names;
  for (int i = 0; i < 10000; ++i) names.push_back("Family " + std::to_string(100000 + i));
  return names;
}

void font_list(tk::Context& c, ui::GuiState& state, std::span<const std::string> names, bool dialog) {
  tk::Ui ui(c, tk::LayerId::background(), tk::Id::make("fonts"), c.available_rect(), c.screen_rect());
  std::string chosen = "Family 107500";
  if (dialog)
    ui::dialog_font_list(ui, chosen, names);
  else
    ui::standard_font_list(ui, ui::file_screen_view(state), chosen, names);
}

void BM_FontListOpen(benchmark::State& bench, bool dialog) {
  const std::vector<std::string> names = many_families();
  RibbonBench b;
  bool shown = true;
  auto draw = [&](tk::Context& c) {
    if (shown) font_list(c, b.state, names, dialog);
  };
  for (auto _ : bench) {
    // A frame without the list, then the frame that opens it.
    bench.PauseTiming();
    shown = false;
    b.frame(draw);
    shown = true;
    bench.ResumeTiming();
    benchmark::DoNotOptimize(b.frame(draw));
  }
}
BENCHMARK_CAPTURE(BM_FontListOpen, options, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FontListOpen, format_cells, true)->Unit(benchmark::kMicrosecond);

void BM_FontListFrame(benchmark::State& bench, bool dialog) {
  const std::vector<std::string> names = many_families();
  RibbonBench b;
  auto draw = [&](tk::Context& c) { font_list(c, b.state, names, dialog); };
  b.time_frames(bench, draw);
}
BENCHMARK_CAPTURE(BM_FontListFrame, options, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FontListFrame, format_cells, true)->Unit(benchmark::kMicrosecond);

}  // namespace
