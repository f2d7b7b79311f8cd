// The name box's text and what the formula bar shows, and the selection
// commands of clicks.

#include <gtest/gtest.h>

#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "grid_test_support.h"
#include "ui/grid/formula_bar.h"
#include "ui/grid/selection.h"
#include "ui/ribbon/name_box_menu.h"

namespace ui::grid {
namespace {

using testing::GridWindow;

// Checks the name box, the formula bar's text and the selection commands, mostly on a bare engine
// with one blank document. Commands change the document, and the functions under test then read
// its selection, names and cells. The tests that look at painted texts or shapes use a GridWindow
// instead, since these exist only once a frame has run.
struct Doc {
  engine::Engine engine = engine::engine_new();
  Doc() { engine::create_blank_document(engine); }
  engine::Document& doc() { return engine.documents[0]; }
  void run(std::string_view id, nlohmann::json p) {
    auto r = engine::engine_execute_text(engine, id, std::move(p));
    ASSERT_TRUE(r) << id << ": " << r.error();
  }
};

TEST(GridNameBox, ShowsANameACountOrTheActiveCell) {
  Doc d;
  d.run("selection.set", {{"range", "B2:C4"}, {"active", "B2"}});
  EXPECT_EQ(name_box_text_uncached(d.doc(), false), "B2");
  // The flag asks for the size of the selection instead of the active cell: rows 2 to 4 and
  // columns B to C make 3R x 2C.
  EXPECT_EQ(name_box_text_uncached(d.doc(), true), "3R x 2C");
  // The document's workbook is replaced by a changed copy, not edited in place, and the version
  // goes up with it, as anything kept per version would otherwise look current.
  auto book = std::make_shared<model::Workbook>(*d.doc().workbook);
  // This name covers exactly the selected cells, written with quotes and dollar signs, and so wins
  // over the size. "Elsewhere" has the same cells on another sheet and must not match.
  book->names.mut().push_back({"Totals", std::nullopt, "'Sheet1'!$B$2:$C$4", "", false});
  book->names.mut().push_back({"Hidden", std::nullopt, "Sheet1!$A$1", "", true});
  book->names.mut().push_back({"Elsewhere", std::nullopt, "Other!$B$2:$C$4", "", false});
  d.doc().workbook = book;
  ++d.doc().version;
  EXPECT_EQ(name_box_text_uncached(d.doc(), true), "Totals");
  // The name box menu lists the visible names only.
  EXPECT_EQ(visible_name_indexes(*book->names), (std::vector<uint32_t>{0, 2}));
}

TEST(GridNameBox, TheTextIsKeptUntilTheVersionOrSelectionChanges) {
  Doc d;
  GridState gs;
  EXPECT_EQ(name_box_text(gs, d.engine), "A1");
  ASSERT_TRUE(gs.name_box_memo);
  gs.name_box_memo->text = "kept";  // a second frame with nothing changed reads the memo
  EXPECT_EQ(name_box_text(gs, d.engine), "kept");
  d.run("selection.set", {{"cell", "D4"}});
  EXPECT_EQ(name_box_text(gs, d.engine), "D4");
  gs.name_box_memo->text = "kept";
  // The edit is to A1 while D4 stays selected, so only the version has changed. That alone must
  // discard the planted text.
  d.run("cell.set", {{"cell", "A1"}, {"input", "1"}});
  EXPECT_EQ(name_box_text(gs, d.engine), "D4");
}

TEST(GridFormulaBar, ShowsTheEntryOfTheActiveCell) {
  Doc d;
  d.run("cell.set", {{"cell", "A1"}, {"input", "=1+2"}});
  d.run("cell.set", {{"cell", "A2"}, {"input", "hello"}});
  d.run("selection.set", {{"cell", "A1"}});
  // The bar shows the formula as entered, not its result 3.
  EXPECT_EQ(active_cell_bar_text(d.doc(), U'.', false), "=1+2");
  d.run("selection.set", {{"cell", "A2"}});
  EXPECT_EQ(active_cell_bar_text(d.doc(), U'.', false), "hello");
}

// The characters of every text the formula bar painted in one frame.
std::vector<std::string> formula_bar_painted_texts(GridWindow& w) {
  tk::RawInput in;
  in.screen_rect = painter::Rect{{0, 0}, w.size};
  // Time moves on by a sixtieth of a second per call, so repeated calls look like successive
  // frames.
  in.time = w.time;
  w.time += 1.0 / 60;
  // Recording has to be on before the frame runs, or there is nothing to read afterwards.
  w.ctx.set_recording_drawn_texts(true);
  (void)w.ctx.run(in, [&](tk::Context& c) {
    GridHost host{w.engine};
    formula_bar(w.grid, host, c);
  });
  std::vector<std::string> texts;
  for (const painter::DrawnText& t : w.ctx.drawn_texts()) texts.push_back(t.visible);
  return texts;
}

TEST(GridFormulaBar, PaintsTheActiveCellsEntryWhateverItsLength) {
  // Short texts live inside the string object, longer ones on the heap: both
  // must reach the screen intact, frame after frame.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"short", "short"},
      {"Sales Dashboard 2026", "Sales Dashboard 2026"},
      {"=G10/SUM(G5:G10)", "=G10/SUM(G5:G10)"},
      {"1234567890.125", "1234567890.125"},
  };
  for (const auto& [input, shown] : cases) {
    GridWindow w;
    w.set("B2", input);
    w.run("selection.set", {{"cell", "B2"}});
    for (int frame = 0; frame < 2; ++frame) {
      const std::vector<std::string> texts = formula_bar_painted_texts(w);
      // The name box is painted in the same frame, so both the address and the entry are expected
      // among the texts.
      EXPECT_NE(std::find(texts.begin(), texts.end(), "B2"), texts.end()) << input;
      EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end())
          << input << " painted as: " << ::testing::PrintToString(texts);
    }
  }
}

TEST(GridSelectionCommands, CtrlClickAddsAndRemovesRanges) {
  Doc d;
  d.run("selection.set", {{"range", "A1:B2"}});
  ASSERT_TRUE(select_range(d.engine, {{3, 3}, {3, 3}}, true, {3, 3}));
  ASSERT_EQ(d.doc().selection.ranges.size(), 2u);
  // Adding a range that is already selected takes it out again, which leaves the first range
  // alone.
  ASSERT_TRUE(select_range(d.engine, {{3, 3}, {3, 3}}, true, {3, 3}));  // already there: removed
  ASSERT_EQ(d.doc().selection.ranges.size(), 1u);
  EXPECT_EQ(d.doc().selection.ranges[0], (core::RangeRef{{0, 0}, {1, 1}}));
  ASSERT_TRUE(select_range(d.engine, {{0, 0}, {1, 1}}, true, {0, 0}));  // the only range stays
  EXPECT_EQ(d.doc().selection.ranges.size(), 1u);
  ASSERT_TRUE(select_range(d.engine, {{5, 5}, {5, 5}}, false, {5, 5}));
  EXPECT_EQ(d.doc().selection.ranges, (std::vector<core::RangeRef>{{{5, 5}, {5, 5}}}));
}

TEST(GridSelectionOverlay, TintSparesTheActiveCell) {
  testing::GridWindow w;
  w.run("selection.set", {{"range", "A1:C3"}, {"active", "B2"}});
  // The first frame creates the viewport that the cell rectangle below is computed from.
  w.frame();
  const painter::PaintColor tint = ui_palette(w.ctx).selection_fill;
  float tinted = 0;
  Rect b2 = grid_cell_rect(*w.grid.viewport, w.sheet(), 1, 1);
  bool b2_tinted = false;
  // The shapes are read inside the frame, from the layer the grid was painted on.
  w.frame({}, [&](tk::Ui& ui) {
    for (const painter::ShapeWithClip& s : ui.ctx().layers().list(ui.layer()))
      if (auto* r = std::get_if<painter::RectShape>(&s.shape.v); r && r->fill == tint) {
        tinted += r->rect.width() * r->rect.height();
        // Shrinking by half a point keeps a rectangle whose edge only touches the centre from
        // counting as cover.
        if (r->rect.expand(-0.5f).contains(b2.center())) b2_tinted = true;
      }
  });
  // A1:C3 has nine cells and the active one is left out, so eight cells of 64 by 20 points remain,
  // 10240 in all. The sum does not depend on how the tint is cut into rectangles, but overlapping
  // ones would make it too large.
  EXPECT_FLOAT_EQ(tinted, 8 * 64 * 20);
  EXPECT_FALSE(b2_tinted);
}

}  // namespace
}  // namespace ui::grid
