// Saving a cell's format as a named style, and drawing borders by edge.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/sheet_cells.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::error_text;
using testing_support::first_book;
using testing_support::run_ok;

// Saves cell formats with home.newCellStyle and draws borders with home.drawBorder, then checks
// the workbook model. Saved styles are name and style pairs in the workbook's cell_styles list,
// where the latest save stands last, so the tests find entries by position. The border tests run a
// second engine or command with home.borders and compare the two, so what is expected is whatever
// home.borders does, not a fixed list of lines.
std::vector<std::string> style_names(const Engine& engine) {
  std::vector<std::string> names;
  for (const model::NamedCellStyle& entry : *first_book(engine).cell_styles) names.push_back(entry.first);
  return names;
}

// `i` must be inside the list. The reference points into the current workbook, so read it before
// running another command.
const model::Style& saved_style(const Engine& engine, size_t i) {
  return (*first_book(engine).cell_styles)[i].second;
}

TEST(NewCellStyle, SavesTheEffectiveStyleOfTheSourceCell) {
  Engine engine = engine_with_blank();
  run_ok(engine, "home.bold", {{"range", "2:2"}});                             // a row style, no cell stored
  run_ok(engine, "home.italic", {{"range", "C5"}});                            // a stored cell's style
  run_ok(engine, "home.numberFormat", {{"range", "E:E"}, {"code", "0.00%"}});  // a column style
  // `active` is the source cell only when `params` has no fromCell.
  struct Case {
    json params;
    const char* active;
    bool bold, italic;
    const char* format;
  } cases[] = {
      {{{"name", "Row"}}, "D2", true, false, "General"},
      {{{"name", "Cell"}, {"fromCell", "C5"}}, "A1", false, true, "General"},
      {{{"name", "Column"}, {"fromCell", "E9"}}, "A1", false, false, "0.00%"},
      {{{"name", ""}}, "A1", false, false, "General"},  // an empty name is a name
  };
  for (const Case& c : cases) {
    // In the first case D2 is the source and takes bold from row 2 though it stores nothing. In
    // the next two fromCell wins over the selected A1, which has no format of its own.
    run_ok(engine, "selection.set", {{"range", c.active}});
    EXPECT_EQ(run_ok(engine, "home.newCellStyle", c.params), (json{{"name", c.params["name"]}}));
    // The four names differ, so nothing is replaced and the new entry is the last one.
    const model::Style& style = saved_style(engine, first_book(engine).cell_styles->size() - 1);
    EXPECT_EQ(style.font.bold, c.bold) << c.params;
    EXPECT_EQ(style.font.italic, c.italic) << c.params;
    EXPECT_EQ(style.num_fmt.view(), c.format) << c.params;
  }
  // The saved style is a workbook style that home.cellStyle can give out.
  run_ok(engine, "home.cellStyle", {{"range", "H8"}, {"name", "row"}});
  // H8 is row 7, column 7 counted from zero. Asking for `row` found the style saved as `Row`, so
  // the lookup ignores case.
  EXPECT_TRUE(model::style_at(*first_book(engine).styles,
                              model::cell_style_index(*first_book(engine).sheets[0], 7, 7))
                  .font.bold);
}

TEST(NewCellStyle, ANameInAnyCaseReplacesTheOlderEntry) {
  Engine engine = engine_with_blank();
  run_ok(engine, "home.newCellStyle", {{"name", "Totals"}});
  run_ok(engine, "home.newCellStyle", {{"name", "Other"}});
  run_ok(engine, "home.bold", {{"range", "A1"}});
  run_ok(engine, "home.newCellStyle", {{"name", "Totals"}});
  // The older Totals is dropped and the new one appended, so the list turns from Totals, Other
  // into Other, Totals.
  EXPECT_EQ(style_names(engine), (std::vector<std::string>{"Other", "Totals"}));
  // Bold was set on A1 between the two saves, so this tells the new style from the one it
  // replaced.
  EXPECT_TRUE(saved_style(engine, 1).font.bold);
  run_ok(engine, "home.newCellStyle", {{"name", "totals"}});
  // The latest spelling of the name is the one kept.
  EXPECT_EQ(style_names(engine), (std::vector<std::string>{"Other", "totals"}));
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(style_names(engine), (std::vector<std::string>{"Other", "Totals"}));
}

TEST(NewCellStyle, Errors) {
  Engine engine = engine_with_blank();
  // A second sheet is added and the first made active again, so the Sheet2!A1 case below points
  // away from the active sheet.
  run_ok(engine, "home.insertSheet", json::object());
  run_ok(engine, "sheet.activate", {{"sheet", 0}});
  // An array is reported as a missing name, just like an empty object.
  for (json params : {json::object(), json::array()})
    EXPECT_EQ(error_text(engine_execute(engine, "home.newCellStyle", params)),
              "invalid parameters for `home.newCellStyle`: missing `name`")
        << params;
  EXPECT_EQ(error_text(engine_execute(engine, "home.newCellStyle", {{"name", 5}})),
            "invalid parameters for `home.newCellStyle`: `name` must be a text");
  for (json params :
       {json{{"name", "X"}, {"fromCell", "Sheet2!A1"}}, json{{"name", "X"}, {"fromCell", "nope"}}})
    EXPECT_FALSE(engine_execute(engine, "home.newCellStyle", params).ok()) << params;
  // None of the refused calls left an entry behind.
  EXPECT_TRUE(style_names(engine).empty());
  Engine none = engine_new();
  EXPECT_FALSE(engine_execute(none, "home.newCellStyle", {{"name", "X"}}).ok());
}

// Lists the borders row by row, including cells that store nothing, so two results can be compared
// directly when the range is the same.
std::vector<model::Borders> borders_of(const Engine& engine, const char* range) {
  const core::RangeRef r = *core::parse_range_ref(range);
  const model::Workbook& book = first_book(engine);
  std::vector<model::Borders> out;
  for (uint32_t row = r.start.row; row <= r.end.row; ++row)
    for (uint32_t col = r.start.col; col <= r.end.col; ++col)
      out.push_back(
          model::style_at(*book.styles, model::cell_style_index(*book.sheets[0], row, col)).borders);
  return out;
}

TEST(DrawBorder, EachEdgeDrawsTheBorderPresetItNames) {
  // Edge names are case-sensitive: `Top` is as unknown as `inside`, and unknown or absent edges
  // draw the `all` preset.
  struct Case {
    json edge;  // null: absent
    const char* preset;
  } cases[] = {
      {"top", "top"},  {"bottom", "bottom"}, {"left", "left"},  {"right", "right"}, {"outline", "outside"},
      {"grid", "all"}, {"Top", "all"},       {"inside", "all"}, {nullptr, "all"},
  };
  for (const Case& c : cases) {
    Engine drawn = engine_with_blank();
    // The caller's own preset `none` must have no effect, since the edge decides what is drawn.
    json params{{"range", "B2:D4"}, {"style", "thick"}, {"preset", "none"}};
    if (!c.edge.is_null()) params["edge"] = c.edge;
    run_ok(drawn, "home.drawBorder", params);
    Engine direct = engine_with_blank();
    run_ok(direct, "home.borders", {{"range", "B2:D4"}, {"style", "thick"}, {"preset", c.preset}});
    // A1:E5 is one cell wider than B2:D4 on each side, so lines put on neighbouring cells are
    // compared too.
    EXPECT_EQ(borders_of(drawn, "A1:E5"), borders_of(direct, "A1:E5")) << c.edge;
    // Keeps the comparison above from passing when both commands draw nothing.
    EXPECT_NE(borders_of(drawn, "B2:D4"), borders_of(engine_with_blank(), "B2:D4")) << c.edge;
  }
  Engine drawn = engine_with_blank();
  // An edge of the wrong type is an error; it does not fall back to `all` as an unknown text does.
  testing_support::expect_type_refused(drawn, "home.drawBorder", {{"range", "B2:D4"}, {"edge", 7}}, "edge");
}

TEST(DrawBorder, ErrorsAreThoseOfBorders) {
  Engine engine = engine_with_blank();
  for (json params : {json{{"range", "not a range"}}, json{{"range", "Nope!A1"}}}) {
    const std::string drawn = error_text(engine_execute(engine, "home.drawBorder", params));
    // error_text gives "(ok)" for a success, so this makes sure two real errors are compared
    // below.
    EXPECT_NE(drawn, "(ok)") << params;
    // home.borders gets the preset that drawBorder uses when no edge is given.
    params["preset"] = "all";
    EXPECT_EQ(drawn, error_text(engine_execute(engine, "home.borders", params)));
  }
}

}  // namespace
}  // namespace engine
