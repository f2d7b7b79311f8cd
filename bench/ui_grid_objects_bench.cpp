// What the grid's second layer costs per frame: opening the AutoFilter
// drop-down of a 1,000,000-row column and the frames while it stays open
// with 100,000 distinct values; 200 visible cell pictures (first frame
// decodes, later frames look up); 500 shapes and 20 charts of 10,000 points
// over the cells; a 1,000-point pen stroke being previewed.

#include <benchmark/benchmark.h>
#include <png.h>

#include "grid_bench_window.h"
#include "model/chart.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "model/workbook.h"
#include "ui/chartview/sheet_objects.h"
#include "ui/grid/cell_pictures.h"
#include "ui/grid/grid_widget.h"
#include "ui/grid/popup_bodies.h"
#include "ui/grid/viewport.h"

namespace {

using namespace ui::grid;

// Object gestures' commands succeed without doing anything.
struct ObjectsWindow : bench::GridBenchWindow {
  explicit ObjectsWindow(model::Workbook wb) : GridBenchWindow(std::move(wb), {1280, 800}) {
    // Every command gets an empty JSON object as a success, so the timings hold no engine work for
    // commands sent this way.
    dispatch = [](std::string_view, const nlohmann::json&) -> core::Result<nlohmann::json> {
      return nlohmann::json::object();
    };
  }
  // Hides the base class's `frame` and returns nothing; the meshes are handed to the benchmark
  // library so that the compiler can't drop the work behind them.
  void frame(std::vector<tk::Event> events = {}) {
    tk::FullOutput out = GridBenchWindow::frame(std::move(events));
    benchmark::DoNotOptimize(out.meshes.data());
  }
};

// Makes a header in A1 and `rows` data cells below it, so the last data row has the zero-based
// index `rows`, and the filter range ends there. Values repeat by remainder: with 100 distinct
// ones, row 99 holds "item 99" and row 100 "item 0" again.
model::Workbook filter_column(uint32_t rows, uint32_t distinct) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  model::set_cell_value(sheet, 0, 0, core::Value::text("Value"));
  for (uint32_t r = 1; r <= rows; ++r)
    model::set_cell_value(sheet, r, 0, core::Value::text("item " + std::to_string(r % distinct)));
  sheet.autofilter = model::AutoFilter{{{0, 0}, {rows, 0}}, {}};
  return wb;
}

// The frame that opens the drop-down over 1,000,000 rows (its list computed).
void BM_FilterDropdownOpen(benchmark::State& state) {
  ObjectsWindow w(filter_column(1000000, uint32_t(state.range(0))));
  w.frame();
  for (auto _ : state) {
    state.PauseTiming();
    // Both the popup state and the list kept in the context are dropped, untimed. If the list
    // stayed, a later iteration could find it ready and would not measure the computation.
    w.grid.popups = {};
    w.ctx.data().remove<std::shared_ptr<FilterListState>>(filter_list_id(0));
    w.grid.popups.filter = FilterDropdownState{0, 0, {300, 60}};
    state.ResumeTiming();
    w.frame();
  }
}
BENCHMARK(BM_FilterDropdownOpen)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

// Frames while it is open: nothing recomputed, only the visible rows laid out.
void BM_FilterDropdownOpenFrames(benchmark::State& state) {
  ObjectsWindow w(filter_column(1000000, 100000));
  w.frame();
  w.grid.popups.filter = FilterDropdownState{0, 0, {300, 60}};
  // The first frame with the drop-down open computes the list, so it has to run before the timed
  // loop.
  w.frame();
  w.frame();
  for (auto _ : state) w.frame();
  // A running total that includes the untimed frames. It should not rise with the number of
  // iterations; if it does, open frames are computing the list again.
  state.counters["computations"] = double(w.grid.popups.item_computations);
}
BENCHMARK(BM_FilterDropdownOpenFrames)->Unit(benchmark::kMillisecond);

// Encodes a picture whose four channels, alpha included, all hold `shade`. The size is widened
// before multiplying so that large sides don't overflow 32 bits.
std::vector<uint8_t> png_of(uint32_t w, uint32_t h, uint8_t shade) {
  std::vector<uint8_t> pixels(size_t(w) * h * 4, shade);
  // libpng requires the structure to be zeroed and its version set before use.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With no buffer, libpng only reports the bytes needed in `size`; the second call writes into a
  // buffer of that length. The last resize trims it to what was written.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::vector<uint8_t> out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

model::Workbook picture_grid() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t r = 0; r < 20; ++r)
    for (uint32_t c = 0; c < 10; ++c) {
      auto p = std::make_shared<model::CellPicture>();
      // Shades run from 0 to 199, so they fit a byte and no two pictures share their data. Equal
      // pictures could be decoded once and shared by a cache that compares contents.
      p->data = png_of(96, 64, uint8_t(r * 10 + c));
      model::set_cell_picture(sheet, r, c, std::move(p));
    }
  return wb;
}

// The first frame with 200 pictures on screen decodes them all.
void BM_CellPicturesFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // The picture cache hangs on the window's context, so a new window is needed for each
    // iteration to decode again. Encoding the 200 pictures happens while the clock is stopped.
    ObjectsWindow w(picture_grid());
    state.ResumeTiming();
    w.frame();
    state.PauseTiming();
    state.counters["texture_MiB"] = double(cell_picture_cache(w.ctx)->total_bytes) / (1 << 20);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CellPicturesFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CellPicturesLaterFrames(benchmark::State& state) {
  ObjectsWindow w(picture_grid());
  w.frame();
  for (auto _ : state) w.frame();
  // Includes the decodes of the untimed first frame, so 200 pictures decoded once stay at the same
  // figure however many frames follow.
  state.counters["decodes"] = double(cell_picture_cache(w.ctx)->decodes);
}
BENCHMARK(BM_CellPicturesLaterFrames)->Unit(benchmark::kMillisecond);

model::Workbook objects_book(int64_t which) {  // 0 none, 1 shapes and charts, 2 shapes, 3 charts
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  // Fills AE1:AE10000, the range the charts plot. It comes before the early return so that the
  // sheet without objects holds the same cells and the difference is the objects alone.
  for (uint32_t r = 0; r < 10000; ++r) model::set_cell_value(sheet, r, 30, core::Value::number(r % 97));
  if (which == 0) return wb;
  for (uint32_t i = 0; i < (which == 3 ? 0u : 500u); ++i) {
    model::Shape s;
    s.id = i + 1;
    s.kind = model::ShapeKind(i % 4);
    // Fills columns of 40 rows: shape 85 goes to row 5, column 2, counted from zero. From shape
    // 480 on the column wraps to 0, so the last 20 share cells with the first 20.
    s.anchor.cell = {i % 40, (i / 40) % 12};
    s.anchor.width = 50;
    s.anchor.height = 30;
    s.format.rotation = float(i % 7) * 10;
    s.fill = model::Color::from_rgb(0x4472C4);
    // Shapes 0, 3, 6 and so on carry text, 167 of the 500.
    if (i % 3 == 0) s.text = "Shape " + std::to_string(i);
    sheet.shapes.push_back(std::move(s));
  }
  for (uint32_t i = 0; i < (which == 2 ? 0u : 20u); ++i) {
    model::Chart c;
    // Starts at 1000 to stay clear of the shape ids, which end at 500.
    c.id = 1000 + i;
    c.kind = i % 2 ? model::ChartKind::Line : model::ChartKind::ColumnClustered;
    // Five charts a row, 10 rows and 3 columns apart: chart 7 sits at row 10, column 6.
    c.anchor.cell = {(i / 5) * 10, (i % 5) * 3};
    c.anchor.width = 220;
    c.anchor.height = 150;
    model::Series series;
    series.values = "Sheet1!$AE$1:$AE$10000";
    c.series.push_back(series);
    sheet.charts.push_back(std::move(c));
  }
  return wb;
}

// Compare with the same sheet without objects for what they add to a frame.
void BM_ObjectsOverCells(benchmark::State& state) {
  ObjectsWindow w(objects_book(state.range(0)));
  for (int i = 0; i < 3; ++i) w.frame();
  for (auto _ : state) w.frame();
}
BENCHMARK(BM_ObjectsOverCells)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// A pen stroke of 1,000 points previewed in every frame of its drag.
void BM_InkStrokePreview(benchmark::State& state) {
  ObjectsWindow w(model::new_workbook_model());
  w.engine.ink_tool = "pen";
  w.frame();
  // Puts the stroke in directly instead of dragging 1,000 times. Points sweep x from 0 to 399 and
  // start again, while y goes up by one every four points: point 999 is (199, 249).
  for (int i = 0; i < 1000; ++i) w.grid.ink_points.push_back({float(i % 400), float(i / 4)});
  const painter::Vec2 at = w.grid.viewport->origin + painter::Vec2{300, 200};
  // The button goes down and is never released, so the drag lasts through the timed loop. The
  // position needs the viewport, which the frame above has set.
  w.frame({tk::PointerMovedEvent{at}, tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}}});
  for (auto _ : state) {
    w.frame({tk::PointerMovedEvent{at}});
    // Cuts the stroke back once it passes 1,100 points, so that points added during the drag can't
    // make later iterations dearer than early ones.
    if (w.grid.ink_points.size() > 1100) w.grid.ink_points.resize(1000);
  }
}
BENCHMARK(BM_InkStrokePreview)->Unit(benchmark::kMillisecond);

// Tips, notes and menus over a sheet: 40 notes shown, one of them 32,767
// characters, a validated active cell with its input message, a hovered
// hyperlink and the open cell menu. Arg 0 is the same sheet without them.
model::Workbook tips_book(bool with_tips) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t r = 0; r < 40; ++r)
    for (uint32_t c = 0; c < 12; ++c) model::set_cell_value(sheet, r, c, core::Value::number(r * 12 + c));
  // The cells are already written, so both arguments measure the same grid.
  if (!with_tips) return wb;
  for (uint32_t i = 0; i < 40; ++i) {
    model::Comment note;
    note.author = "Reviewer";
    note.text = i == 0 ? std::string(32767, 'n') : "Note number " + std::to_string(i);
    note.visible = true;
    // One note per row, with the column stepping by five and wrapping at 12: note 3 goes to column
    // 3, note 5 to column 1. The hyperlink in row 5, column 3 thus has no note on it.
    sheet.comments[{i, (i * 5) % 12}] = note;
  }
  model::Validation v;
  v.ranges = {core::RangeRef{{0, 0}, {0, 0}}};
  v.kind = model::ValidationKind::List;
  v.f1 = "\"a,b,c\"";
  v.in_cell_dropdown = true;
  v.show_input = true;
  v.input_title = "Pick";
  v.input_message = "One of the three letters";
  sheet.validations.push_back(v);
  model::Hyperlink link;
  link.target = "https://example.org/a/long/address";
  sheet.hyperlinks[{5, 3}] = link;
  return wb;
}

void BM_TipsNotesAndMenus(benchmark::State& state) {
  const bool with = state.range(0) != 0;
  ObjectsWindow w(tips_book(with));
  w.frame();
  if (with) w.grid.popups.menu = ContextMenuState{ContextMenuState::Kind::Cells, {600, 300}};
  // Needs the frame above, which sets the viewport. The same cell is hovered in both variants,
  // though only one has a hyperlink there.
  const painter::Vec2 hover =
      ui::grid::grid_cell_rect(*w.grid.viewport, *w.engine.documents[0].workbook->sheets[0], 5, 3).center();
  for (int i = 0; i < 3; ++i) w.frame({tk::PointerMovedEvent{hover}});
  for (auto _ : state) w.frame({tk::PointerMovedEvent{hover}});
}
BENCHMARK(BM_TipsNotesAndMenus)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A validation list of 100,000 distinct items scrolled by the wheel, a notch a frame.
void BM_ValidationListScroll(benchmark::State& state) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t r = 0; r < 100000; ++r)
    model::set_cell_value(sheet, r, 25, core::Value::text("choice " + std::to_string(r)));
  model::Validation v;
  v.ranges = {core::RangeRef{{1, 1}, {1, 1}}};
  v.kind = model::ValidationKind::List;
  // Column index 25 is Z, so this names exactly the 100,000 cells written above.
  v.f1 = "$Z$1:$Z$100000";
  v.in_cell_dropdown = true;
  sheet.validations.push_back(v);
  ObjectsWindow w(std::move(wb));
  w.frame();
  w.grid.popups.validation_list = core::CellRef{1, 1};
  w.frame();
  w.frame();
  // The list's area can be looked up only after it has been shown, hence the frames before. If it
  // isn't found, a fixed position is used, and the wheel may then miss the list.
  const tk::AreaState* list = w.ctx.area(tk::Id::make("dv_list"));
  const painter::Vec2 over = list ? list->pos + painter::Vec2{30, 60} : painter::Vec2{100, 100};
  int frames = 0;
  for (auto _ : state) {
    // Turns round every 1,000 frames, so the list doesn't sit at its end for the rest of a long
    // run: frames 1 to 999 scroll by -50, frames 1000 to 1999 by +50.
    const float dy = (++frames % 2000) < 1000 ? -50.0f : 50.0f;
    w.frame({tk::PointerMovedEvent{over}, tk::ScrollEvent{{0, dy}, {}}});
  }
  // Zero here shows that no list was built, and the timings are then of the bare grid.
  state.counters["items"] = w.grid.popups.list_items ? double(w.grid.popups.list_items->items.size()) : 0;
  state.counters["computations"] = double(w.grid.popups.item_computations);
}
BENCHMARK(BM_ValidationListScroll)->Unit(benchmark::kMillisecond);

}  // namespace
