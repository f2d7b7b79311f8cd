// The clear commands through command execution: targets, checkboxes, undo.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/comments.h"
#include "model/style_table.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::first_book;
using testing_support::result_or_error;
using testing_support::run_ok;

// Runs the edit.clear commands on the first sheet and checks values, formats, notes, merges and
// the undo list. Content that is awkward to build by command is put in through edit_clear_sheet,
// which adds no undo step; the commands then run on top of it. The small readers fetch the
// workbook anew on each call, so they show the state after the latest command or undo. References
// passed to them must parse, as the result is dereferenced unchecked.
core::CellRef clear_cell(std::string_view a1) { return *core::parse_cell_ref(a1); }

core::Value cleared_value(const Engine& engine, std::string_view a1) {
  return model::cell_value(*first_book(engine).sheets[0], clear_cell(a1).row, clear_cell(a1).col);
}

// Gives the number format the position shows; "General" means the checkbox format is gone.
std::string cleared_format(const Engine& engine, std::string_view a1) {
  const model::Workbook& wb = first_book(engine);
  return model::style_at(*wb.styles,
                         model::cell_style_index(*wb.sheets[0], clear_cell(a1).row, clear_cell(a1).col))
      .num_fmt.str();
}

// Edits the first sheet of the active workbook directly, as a file load would.
template <typename F>
void edit_clear_sheet(Engine& engine, F&& change) {
  Document& doc = engine.documents[0];
  // Changes a copy and then swaps it in, so anyone holding the old workbook pointer still sees the
  // old content. Nothing is recalculated here, so formulas put in this way would need their values
  // set too.
  auto wb = std::make_shared<model::Workbook>(*doc.workbook);
  change(*wb, model::make_sheet_mut(wb->sheets[0]));
  doc.workbook = std::move(wb);
}

// Clearing contents works in two stages. While a box in the range is ticked, boxes are set to
// FALSE and keep their format; once none is ticked, they are emptied and go back to General.
TEST(ClearCommands, ContentsUnticksCheckboxesThenRemovesThem) {
  Engine engine = engine_with_blank();
  edit_clear_sheet(engine, [](model::Workbook& wb, model::Sheet& s) {
    model::Style box = model::style_default();
    box.num_fmt = core::SharedText("checkbox");
    const uint32_t style = model::intern_style(wb.styles.mut(), box);
    model::sheet_set_cell(s, 0, 0, model::Cell{core::Value::boolean(true), nullptr, style});
    model::sheet_set_cell(s, 1, 0, model::Cell{core::Value::boolean(false), nullptr, style});
    model::sheet_set_cell(s, 2, 0, model::Cell{core::Value::number(5), nullptr, 0});
  });

  // A1 is ticked, so this is the first stage. A2 was FALSE already and stays a box, while the
  // plain 5 in A3 goes at once.
  run_ok(engine, "edit.clearContents", {{"range", "A1:A3"}});
  EXPECT_EQ(cleared_value(engine, "A1"), core::Value::boolean(false));
  EXPECT_EQ(cleared_value(engine, "A2"), core::Value::boolean(false));
  EXPECT_TRUE(cleared_value(engine, "A3").is_empty());
  EXPECT_EQ(cleared_format(engine, "A1"), "checkbox");

  run_ok(engine, "edit.clearContents", {{"range", "A1:A3"}});
  EXPECT_TRUE(cleared_value(engine, "A1").is_empty());
  EXPECT_EQ(cleared_format(engine, "A1"), "General");

  // Clear Formats keeps a box's value as a plain one.
  run_ok(engine, "edit.undo", {{"steps", 2}});
  run_ok(engine, "edit.clearFormats", {{"range", "A1"}});
  EXPECT_EQ(cleared_value(engine, "A1"), core::Value::boolean(true));
  EXPECT_EQ(cleared_format(engine, "A1"), "General");
}

TEST(ClearCommands, EveryAreaInOneStepAndNotesPastTheLastCell) {
  Engine engine = engine_with_blank();
  edit_clear_sheet(engine, [](model::Workbook&, model::Sheet& s) {
    // Values equal the zero-based row, so C3 holds 2, which the check after undo relies on.
    for (uint32_t r = 0; r < 3; ++r) {
      model::sheet_set_cell(s, r, 0, model::Cell{core::Value::number(r), nullptr, 0});
      model::sheet_set_cell(s, r, 2, model::Cell{core::Value::number(r), nullptr, 0});
    }
    model::Comment note;
    note.text = "far below";
    // Row 50 is far below the last stored cell in row 3, so a clear that stopped at the stored
    // cells would miss this note.
    s.comments[clear_cell("C50")] = note;
    s.merges = {core::RangeRef{clear_cell("E60"), clear_cell("F61")}};
  });
  const size_t undo_before = engine.documents[0].undo.size();
  run_ok(engine, "edit.clearAll", {{"range", "A1:A3,C1:C99"}});
  EXPECT_TRUE(cleared_value(engine, "A2").is_empty());
  EXPECT_TRUE(cleared_value(engine, "C3").is_empty());
  EXPECT_TRUE(first_book(engine).sheets[0]->comments.empty());
  EXPECT_EQ(first_book(engine).sheets[0]->merges.size(), 1u);  // outside both areas
  // Both areas must land in a single undo step, so that one undo restores them together.
  EXPECT_EQ(engine.documents[0].undo.size(), undo_before + 1);
  EXPECT_EQ(engine.documents[0].undo.back().label, "Clear All");

  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(cleared_value(engine, "C3"), core::Value::number(2));
  EXPECT_EQ(first_book(engine).sheets[0]->comments.size(), 1u);

  // An empty merged area past every stored cell goes with Clear Formats.
  run_ok(engine, "edit.clearFormats", {{"range", "D50:G70"}});
  EXPECT_TRUE(first_book(engine).sheets[0]->merges.empty());
}

// Cells of a legacy array other than its anchor have no content of their
// own: clearing some of them is refused with the words typing there gets,
// and adds no undo step. The whole array, or its anchor, clears.
TEST(ClearCommands, PartOfAnArrayIsRefused) {
  // The array fills A1:A3 from its anchor A1. A1:A2 holds the anchor and is still refused because
  // it leaves out A3, while A1 alone stands for the whole array. Clearing formats on A2 is
  // allowed, as it leaves the content alone.
  const struct {
    const char* range;
    const char* kind;
    bool refused;
  } cases[] = {
      {"A2", "edit.clearContents", true},   {"A2:A3", "edit.clearAll", true},
      {"A1:A2", "edit.clearContents", true}, {"A2", "edit.clearFormats", false},
      {"A1:A3", "edit.clearContents", false}, {"A1", "edit.clearContents", false},
      {"A1:B5", "edit.clearAll", false},     {"B2", "edit.clearContents", false},
  };
  for (const auto& c : cases) {
    Engine engine = engine_with_blank();
    // The selection gives the array its area, because the cell.set below names no cell.
    run_ok(engine, "selection.set", {{"range", "A1:A3"}});
    run_ok(engine, "cell.set", {{"input", "=ROW(1:3)"}, {"array", true}});
    // Holds the workbook pointer so that a refusal can be checked by identity: not even an equal
    // copy may be put in its place.
    const WorkbookPtr before = engine.documents[0].workbook;
    const size_t steps = engine.documents[0].undo.size();
    const json answer = result_or_error(engine, c.kind, {{"range", c.range}});
    EXPECT_EQ(answer.contains("error"), c.refused) << c.range << " " << c.kind << ": " << answer;
    // For allowed clears, only the lack of an error is checked.
    if (!c.refused) continue;
    EXPECT_EQ(answer["error"], "You can't change part of an array.") << c.range;
    EXPECT_EQ(engine.documents[0].workbook, before) << c.range;
    EXPECT_EQ(engine.documents[0].undo.size(), steps) << c.range;
  }
}

TEST(ClearCommands, Errors) {
  Engine engine = engine_with_blank();
  EXPECT_TRUE(result_or_error(engine, "edit.clearAll", {{"range", "A1:"}}).contains("error"));
  EXPECT_TRUE(result_or_error(engine, "edit.clearContents", {{"sheet", "Nowhere"}}).contains("error"));
  Engine none = engine_new();
  // Only part of the message is matched, so its wording around "no workbook open" may change.
  EXPECT_EQ(result_or_error(none, "edit.clearContents", json::object())["error"].get<std::string>().find(
                "no workbook open") != std::string::npos,
            true);
}

}  // namespace
}  // namespace engine
