// Real workbooks with a note, a list validation, an AutoFilter, a linked
// picture with a chart, a text box, row outlines and pictures in and over
// cells: each shows its layer over the grid, what the layer sends acts on
// the workbook through the engine, and reference images at 1 and 2 pixels
// per point hold what they look like.

#include <gtest/gtest.h>

#include <filesystem>

#include "golden_images.h"
#include "grid_render_support.h"
#include "model/chart.h"
#include "model/sheet_cells.h"
#include "model/sheet_geometry.h"
#include "model/table.h"
#include "ui/chartview/sheet_objects.h"
#include "ui/grid/cell_pictures.h"
#include "ui/grid/decorations.h"
#include "ui/grid/object_handles.h"
#include "ui/grid/outline_gutter.h"
#include "ui/grid/popup_bodies.h"

namespace ui::grid {
namespace {

namespace fs = std::filesystem;
using testing::GridWindow;

// Opens a corpus file into the window; false when the corpus is absent.
bool layers_open(GridWindow& w, const char* file) {
  const fs::path path = fs::path(VARNELL_CORPUS_DIR) / file;
  if (!fs::exists(path)) return false;
  auto opened = engine::engine_execute_text(w.engine, "file.open", {{"path", path.string()}, {"password", nullptr}});
  // A missing file returns false quietly, but a file that is there and does not open also records
  // a failure. The streamed text, and with it error(), is evaluated only when the expectation
  // fails.
  EXPECT_TRUE(opened) << file << ": " << opened.error();
  // Lays out the sheet just opened. The tests read the grid's viewport straight after this to find
  // cells and buttons on screen.
  w.frame();
  return bool(opened);
}

bool layers_area_shown(GridWindow& w, tk::Id id) {
  const tk::AreaState* a = w.ctx.area(id);
  return a && a->last_frame == w.ctx.frame_nr();
}

std::vector<tk::Event> layers_click(Vec2 at) {
  return {tk::PointerMovedEvent{at}, tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}},
          tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, {}}};
}

Vec2 layers_cell_centre(GridWindow& w, uint32_t row, uint32_t col) {
  return grid_cell_rect(*w.grid.viewport, w.sheet(), row, col).center();
}

// The rectangle a widget had in the last frame.
std::optional<Rect> layers_widget_rect(GridWindow& w, tk::Id id) {
  // The current frame's list is searched first, and the previous frame's only if the id is not in
  // it.
  for (const auto* list : {&w.ctx.frame_widgets(), &w.ctx.prev_widgets()})
    for (const tk::WidgetRect& r : *list)
      if (r.id == id) return r.rect;
  return std::nullopt;
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in. Inside a
// helper it would leave only the helper, and the test would run on without a workbook.
#define LAYERS_OPEN_OR_SKIP(w, file) \
  if (!layers_open(w, file)) GTEST_SKIP() << "corpus not present"

TEST(CorpusLayers, ANoteShowsWhileItsCellIsHovered) {
  GridWindow w;
  LAYERS_OPEN_OR_SKIP(w, "xlsxwriter/comment12.xlsx");
  // The id must be built just as the grid builds it. With a wrong one the check that the note is
  // hidden would pass for no reason; the last expectation, that the note shows, rules this out.
  const tk::Id note = tk::Id::make("note").with(uint64_t(0)).with(uint64_t(0));
  ASSERT_EQ(w.sheet().comments.size(), 1u);
  EXPECT_EQ(w.sheet().comments.begin()->second.author, "John");
  w.frame();
  EXPECT_FALSE(layers_area_shown(w, note)) << "a hidden note waits for the pointer";
  w.frame({tk::PointerMovedEvent{layers_cell_centre(w, 0, 0)}});
  w.frame();
  EXPECT_TRUE(layers_area_shown(w, note));
}

TEST(CorpusLayers, TheListValidationOffersItsItemsAndSetsTheCell) {
  GridWindow w;
  LAYERS_OPEN_OR_SKIP(w, "xlsxwriter/data_validation01.xlsx");
  // C2 is row 1, column 2 in the zero-based indexes used below.
  w.run("selection.set", {{"cell", "C2"}});
  w.frame();
  auto button = validation_button_rect(*w.grid.viewport, w.sheet(), 1, 2);
  ASSERT_TRUE(button);
  // The file asks for the input message but gives it neither title nor text.
  EXPECT_FALSE(layers_area_shown(w, tk::Id::make("dv_input")));
  w.frame(layers_click(button->center()));
  w.frame();
  ASSERT_TRUE(w.grid.popups.list_items);
  EXPECT_EQ(w.grid.popups.list_items->items, (std::vector<std::string>{"Foo", "Bar", "Baz"}));
  const tk::AreaState* list = w.ctx.area(tk::Id::make("dv_list"));
  ASSERT_TRUE(list);
  // The second row, "Bar": rows of 18 points and the toolkit's spacing under the frame's margin.
  w.frame(layers_click({list->pos.x + 20, list->pos.y + 6 + 22 + 9}));
  w.frame();
  EXPECT_FALSE(w.grid.popups.validation_list);
  // Read from the model and not from the popup, so this proves that the choice reached the
  // workbook.
  EXPECT_EQ(model::cell_value(w.sheet(), 1, 2).as_text(), "Bar");
}

TEST(CorpusLayers, TheFilterDropDownListsTheColumnAndClearsItsCriterion) {
  GridWindow w;
  LAYERS_OPEN_OR_SKIP(w, "xlsxwriter/autofilter04.xlsx");
  ASSERT_TRUE(w.sheet().autofilter);
  // Row 0, column 0 is the filter button in A1.
  w.frame(layers_click(filter_button_rect(*w.grid.viewport, w.sheet(), 0, 0).center()));
  w.frame();
  ASSERT_TRUE(w.grid.popups.filter);
  ASSERT_TRUE(w.grid.popups.filter_items);
  // A reference into the open drop-down's state, so it is read before the click that closes the
  // drop-down.
  const std::vector<datatools::FilterItem>& items = w.grid.popups.filter_items->items;
  std::vector<std::string> ticked, all;
  for (const datatools::FilterItem& i : items) {
    all.push_back(i.text);
    if (i.checked) ticked.push_back(i.text);
  }
  // Values the filter hides are still listed; only their ticks differ.
  EXPECT_EQ(all, (std::vector<std::string>{"East", "North", "South", "West"}));
  EXPECT_EQ(ticked, std::vector<std::string>{"East"}) << "the file filters the column to East";
  // The drop-down leaves the ids of its four buttons in the context's temporary data. The one at
  // index 2 clears the column's criterion, so a change in the order of the buttons breaks this
  // test.
  auto buttons = w.ctx.data().get_temp<std::vector<tk::Id>>(filter_buttons_id(0));
  ASSERT_TRUE(buttons && buttons->size() == 4);
  auto clear = layers_widget_rect(w, (*buttons)[2]);
  ASSERT_TRUE(clear);
  const size_t criteria = w.sheet().autofilter->criteria.size();
  w.frame(layers_click(clear->center()));
  w.frame();
  EXPECT_FALSE(w.grid.popups.filter);
  ASSERT_TRUE(w.sheet().autofilter);
  // One is added on the left because subtracting from an unsigned count of zero would wrap around.
  EXPECT_EQ(w.sheet().autofilter->criteria.size() + 1, criteria) << "column A's criterion is gone";
  // The key of a criterion is its column index, and 0 is column A.
  for (const auto& c : w.sheet().autofilter->criteria) EXPECT_NE(c.first, 0u);
}

TEST(CorpusLayers, ALinkedPictureAndAChartShow) {
  GridWindow w;
  LAYERS_OPEN_OR_SKIP(w, "xlsxwriter/hyperlink36.xlsx");
  w.frame();
  ASSERT_EQ(w.sheet().images.size(), 1u);
  ASSERT_EQ(w.sheet().charts.size(), 1u);
  // Opening the file drew one frame and the test drew another, yet the counts are expected to be
  // 1. The picture is decoded and the chart laid out once, then both are reused; a count of 2
  // would mean work repeated per frame.
  const chartview::SheetObjectCacheStats stats = chartview::sheet_object_cache_stats_for_testing(w.ctx);
  EXPECT_EQ(stats.picture_decodes, 1u);
  EXPECT_GT(stats.picture_bytes, 0u);
  EXPECT_EQ(stats.chart_layouts, 1u);
}

TEST(CorpusLayers, TheTextBoxIsEditedInPlaceAndItsTextSet) {
  GridWindow w;
  LAYERS_OPEN_OR_SKIP(w, "xlsxwriter/textbox19.xlsx");
  ASSERT_EQ(w.sheet().shapes.size(), 1u);
  // A copy, so the id and anchor stay usable whatever the edit does to the sheet's list of shapes.
  const model::Shape box = w.sheet().shapes[0];
  ASSERT_EQ(box.kind, model::ShapeKind::TextBox);
  EXPECT_EQ(box.text, "This is some text");
  const Vec2 centre = object_screen_box(*w.grid.viewport, box.anchor).center();
  w.frame(layers_click(centre));
  w.frame();
  EXPECT_EQ(w.grid.selected_object, box.id);
  // Two full clicks at one spot within a single frame make a double click. The single click above
  // only selects the box; this one opens the editor in it.
  std::vector<tk::Event> twice = layers_click(centre);
  for (const tk::Event& e : layers_click(centre)) twice.push_back(e);
  w.frame(twice);
  w.frame();
  ASSERT_TRUE(w.grid.text_box_edit);
  // End moves the caret behind the last character first, since the double click may have left it
  // elsewhere and the typed text would land there.
  w.frame({tk::KeyEvent{tk::Key::End, tk::Key::End, true, false, {}}, tk::TextEvent{", edited"}});
  w.frame();
  EXPECT_EQ(w.grid.text_box_edit->text, "This is some text, edited");
  // Taken after the typing and before the commit, so the difference of one below is the step that
  // the commit adds.
  const size_t undo = w.doc().undo.size();
  // A click on A2, away from the box, ends the edit and writes the text to the shape.
  w.frame(layers_click(layers_cell_centre(w, 1, 0)));
  w.frame();
  EXPECT_FALSE(w.grid.text_box_edit);
  ASSERT_EQ(w.sheet().shapes.size(), 1u);
  EXPECT_EQ(w.sheet().shapes[0].text, "This is some text, edited");
  EXPECT_EQ(w.doc().undo.size(), undo + 1);
  // A single undo brings back the whole old text, not just the last keystroke.
  w.run("edit.undo", nlohmann::json::object());
  EXPECT_EQ(w.sheet().shapes[0].text, "This is some text");
}

TEST(CorpusLayers, TheOutlineGutterShowsTheLevelsAndItsButtonsHideRows) {
  GridWindow w;
  LAYERS_OPEN_OR_SKIP(w, "xlsxwriter/outline06.xlsx");
  const GridViewport& vp = *w.grid.viewport;
  EXPECT_GT(vp.row_gutter_width, 0);
  const OutlineLayout layout = outline_layout(vp, w.sheet());
  std::vector<uint32_t> levels;
  for (const OutlineButton& b : layout.buttons)
    if (b.kind == OutlineButton::Kind::Level) levels.push_back(b.level_number);
  EXPECT_EQ(levels, (std::vector<uint32_t>{1, 2, 3}));
  // Row 1 has to be visible beforehand, or finding it hidden after the click would prove nothing.
  EXPECT_FALSE(model::is_row_hidden(w.sheet(), 1));
  // Relies on the layout listing the level 1 button ahead of the buttons of every kind.
  const OutlineButton& level1 = layout.buttons[0];
  w.frame(layers_click(level1.square.center()));
  w.frame();
  EXPECT_TRUE(model::is_row_hidden(w.sheet(), 1)) << "level 1 hides the detail rows";
  EXPECT_FALSE(model::is_row_hidden(w.sheet(), 0));
}

// What each file looks like with its layer showing.
struct CorpusLayerGoldens : ::testing::TestWithParam<float> {
  // A skip in SetUp also keeps the test body from running, so nothing is rendered without a GL
  // context.
  void SetUp() override {
    if (!testing::grid_gl_ready()) GTEST_SKIP() << "no offscreen OpenGL";
  }
  // Gives names such as "grid_layer_note_1x". Any scale other than 1 gets "_2x", so a third scale
  // would share the images of scale 2 unless it has a suffix of its own.
  std::string suffix() const { return GetParam() == 1 ? "_1x" : "_2x"; }
};

TEST_P(CorpusLayerGoldens, EachFileWithItsLayer) {
  struct Case {
    const char* file;
    const char* golden;
    // Returns the events that bring the layer up, and the loop sends them in one frame. It may run
    // commands and frames of its own first, as the validation case does to select C2 before it
    // looks for the button.
    std::function<std::vector<tk::Event>(GridWindow&)> show;
  };
  const Case cases[] = {
      {"xlsxwriter/comment12.xlsx", "grid_layer_note",
       [](GridWindow& w) { return std::vector<tk::Event>{tk::PointerMovedEvent{layers_cell_centre(w, 0, 0)}}; }},
      {"xlsxwriter/data_validation01.xlsx", "grid_layer_validation_list",
       [](GridWindow& w) {
         w.run("selection.set", {{"cell", "C2"}});
         w.frame();
         return layers_click(validation_button_rect(*w.grid.viewport, w.sheet(), 1, 2)->center());
       }},
      {"xlsxwriter/autofilter04.xlsx", "grid_layer_filter_dropdown",
       [](GridWindow& w) { return layers_click(filter_button_rect(*w.grid.viewport, w.sheet(), 0, 0).center()); }},
      {"xlsxwriter/hyperlink36.xlsx", "grid_layer_picture_chart",
       [](GridWindow&) { return std::vector<tk::Event>{}; }},
      {"xlsxwriter/textbox19.xlsx", "grid_layer_text_box",
       [](GridWindow& w) {
         // One click only, so the image holds the box selected and not in editing.
         return layers_click(object_screen_box(*w.grid.viewport, w.sheet().shapes.at(0).anchor).center());
       }},
      {"xlsxwriter/outline06.xlsx", "grid_layer_outline", [](GridWindow&) { return std::vector<tk::Event>{}; }},
      {"xlsxwriter/embed_image06.xlsx", "grid_layer_cell_picture",
       [](GridWindow&) { return std::vector<tk::Event>{}; }},
      {"calamine/pictures_in_cell_and_over_cell.xlsx", "grid_layer_pictures",
       [](GridWindow&) { return std::vector<tk::Event>{}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    GridWindow w;
    // The settings come before layers_open, which already draws a frame.
    w.keep_textures = true;
    w.size = {560, 360};
    w.ppp = GetParam();
    // This leaves the whole test, so one absent file also skips the cases after it.
    if (!layers_open(w, c.file)) GTEST_SKIP() << "corpus not present";
    std::vector<tk::Event> events = c.show(w);
    // The input gets a frame of its own, and the window is rendered for the comparison afterwards.
    w.frame(std::move(events));
    ui::testing::compare_with_golden(testing::render_grid_window(w), c.golden + suffix());
  }
}

// Each scale is one test that goes through all eight files, and SCOPED_TRACE names the file in a
// failure.
INSTANTIATE_TEST_SUITE_P(Scales, CorpusLayerGoldens, ::testing::Values(1.0f, 2.0f));

}  // namespace
}  // namespace ui::grid
