// The PivotTable field pane: reading `pivot.fields` answers (absent and
// mistyped members, "Σ Values" placement), which PivotTable the active cell
// is on, one engine query per workbook version, the check boxes, the field
// menus per area, and the pane's actions.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "model/pivot.h"
#include "model/sheet_cells.h"
#include "ribbon_frames.h"
#include "ui/panel_views.h"
#include "ui/pivot_pane/pivot_pane.h"
#include "ui/theme/palette.h"

namespace ui {
namespace pivot_pane_test {
namespace {

using Json = nlohmann::json;

TEST(PivotFieldsView, ReadsMembersAndIgnoresWrongTypes) {
  // One answer mixes good and bad members. An entry in an area may be a plain string or an object
  // that names its field through `name`, `field` or `sourceCol`; the object with only `other` and
  // the number 7 are skipped.
  const Json answer = {
      {"fields",
       {{{"name", "Region"}, {"areas", {"rows"}}, {"numeric", false}, {"samples", {"East", "West", 3}}},
        {{"name", "Sales"}, {"areas", Json::array()}, {"numeric", true}},
        {{"name", 5}, {"areas", "rows"}, {"numeric", "yes"}, {"samples", "East"}},
        "not an object"}},
      {"rows", {"Region", {{"field", "Product"}}, {{"sourceCol", "C"}}, {{"other", 1}}, 7}},
      {"columns", "Region"},
      {"filters", {{{"name", "Year"}, {"field", "ignored"}}}},
      {"values", Json::array()}};
  const PivotFieldsView v = read_pivot_fields(answer);
  // Entries in `fields` are never dropped: even the plain string yields a view, one with an empty
  // name, so indexes still match the answer.
  ASSERT_EQ(v.fields.size(), 4u);
  EXPECT_EQ(v.fields[0].name, "Region");
  EXPECT_TRUE(v.fields[0].placed);
  // Text samples are joined with a comma and a space, and the number 3 among them is left out.
  EXPECT_EQ(v.fields[0].samples, "East, West");
  EXPECT_FALSE(v.fields[1].placed);
  EXPECT_TRUE(v.fields[1].numeric);
  // Wrong types count as absent.
  EXPECT_EQ(v.fields[2].name, "");
  EXPECT_FALSE(v.fields[2].placed);
  EXPECT_FALSE(v.fields[2].numeric);
  EXPECT_EQ(v.fields[2].samples, "");
  EXPECT_EQ(v.fields[3].name, "");
  EXPECT_EQ(v.areas[size_t(PivotArea::Rows)], (std::vector<std::string>{"Region", "Product", "C"}));
  EXPECT_TRUE(v.areas[size_t(PivotArea::Columns)].empty());
  // When an entry has both `name` and `field`, `name` wins.
  EXPECT_EQ(v.areas[size_t(PivotArea::Filters)], std::vector<std::string>{"Year"});
  EXPECT_TRUE(read_pivot_fields(Json::array()).fields.empty());
  EXPECT_TRUE(read_pivot_fields(Json("text")).fields.empty());
}

TEST(PivotFieldsView, AreasFromThePivotObjectFirst) {
  // The nested `pivot` object is preferred for each area separately. It has `rows`, so "Outer" is
  // ignored, but it has no `columns`, so those come from the top level.
  const Json answer = {{"pivot", {{"rows", {"Inner"}}}}, {"rows", {"Outer"}}, {"columns", {"Col"}}};
  const PivotFieldsView v = read_pivot_fields(answer);
  EXPECT_EQ(v.areas[size_t(PivotArea::Rows)], std::vector<std::string>{"Inner"});
  EXPECT_EQ(v.areas[size_t(PivotArea::Columns)], std::vector<std::string>{"Col"});
}

TEST(PivotFieldsView, SigmaValuesPlacement) {
  const std::string sigma(kSigmaValues);
  // "Σ Values" appears only when there are at least two values. It goes on the columns unless
  // `valuesOnRows` is the boolean true, and last on its axis unless the position is an integer
  // within the list: position 1 among C1, C2 gives C1, Σ, C2. Negative, fractional and text
  // positions count as none.
  struct Case {
    Json values;
    Json on_rows;
    Json position;
    std::vector<std::string> rows, columns;
  } cases[] = {
      {{"Sum of Sales"}, false, nullptr, {"R"}, {"C1", "C2"}},
      {{"A", "B"}, false, nullptr, {"R"}, {"C1", "C2", sigma}},
      {{"A", "B"}, true, nullptr, {"R", sigma}, {"C1", "C2"}},
      {{"A", "B"}, false, 0, {"R"}, {sigma, "C1", "C2"}},
      {{"A", "B"}, false, 1, {"R"}, {"C1", sigma, "C2"}},
      {{"A", "B"}, false, 2, {"R"}, {"C1", "C2", sigma}},
      {{"A", "B"}, false, 3, {"R"}, {"C1", "C2", sigma}},  // past the end: last
      {{"A", "B"}, false, -1, {"R"}, {"C1", "C2", sigma}},
      {{"A", "B"}, false, 1.5, {"R"}, {"C1", "C2", sigma}},
      {{"A", "B"}, false, "1", {"R"}, {"C1", "C2", sigma}},
      {{"A", "B"}, "true", nullptr, {"R"}, {"C1", "C2", sigma}},
      {{"A", "B"}, true, 0, {sigma, "R"}, {"C1", "C2"}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Json answer = {{"rows", {"R"}}, {"columns", {"C1", "C2"}}, {"values", c.values}, {"valuesOnRows", c.on_rows}};
    // A null position stands for a missing member, so the key is left out instead of being sent as
    // null.
    if (!c.position.is_null()) answer["valuesPosition"] = c.position;
    const PivotFieldsView v = read_pivot_fields(answer);
    EXPECT_EQ(v.areas[size_t(PivotArea::Rows)], c.rows) << i;
    EXPECT_EQ(v.areas[size_t(PivotArea::Columns)], c.columns) << i;
  }
}

// Region, Product (text) and Sales (numbers) in A1:C5 of the first sheet.
struct PivotFrames : testing::RibbonTestFrames {
  PivotFrames() {
    // The workbook is edited as a copy: clone it, change the sheet through `mut()`, then put the
    // clone in the document. Whoever still holds the old workbook sees no change.
    engine::Document& doc = state.engine.documents[state.engine.active];
    auto book = std::make_shared<model::Workbook>(*doc.workbook);
    model::Sheet& sheet = book->sheets[0].mut();
    const char* text[5][2] = {{"Region", "Product"}, {"East", "Apple"}, {"East", "Pear"}, {"West", "Apple"},
                              {"West", "Fig"}};
    // Row 0 holds the headers, and the sales in the rows below it are 10, 20, 30 and 40. Those
    // numbers make Sales the numeric field, while the other two are text.
    for (uint32_t r = 0; r < 5; ++r) {
      model::set_cell_value(sheet, r, 0, core::Value::text(text[r][0]));
      model::set_cell_value(sheet, r, 1, core::Value::text(text[r][1]));
      model::set_cell_value(sheet, r, 2, r == 0 ? core::Value::text("Sales") : core::Value::number(r * 10.0));
    }
    doc.workbook = book;
  }
  engine::Document& doc() { return state.engine.documents[state.engine.active]; }
  // Returns the newest PivotTable on the first sheet that has one, or null. The pointer looks into
  // the current workbook, so callers copy the name before they do anything that replaces that
  // workbook.
  const model::PivotTable* insert_pivot(const Json& params) {
    core::Result<Json> r = engine::engine_execute_text(state.engine, "insert.pivotTable", params);
    // ASSERT macros need a function that returns void, so a failed insert is reported here and the
    // search goes on, to end in null if no PivotTable exists.
    EXPECT_TRUE(r) << (r ? "" : r.error());
    const model::Workbook& book = *doc().workbook;
    for (const auto& sheet : book.sheets)
      if (!sheet->pivots.empty()) return &sheet->pivots.back();
    return nullptr;
  }
  // The pivot's sheet active and its anchor the active cell.
  void stand_on(const model::PivotTable& p) {
    engine::Document& d = doc();
    auto book = std::make_shared<model::Workbook>(*d.workbook);
    // The sheet is found by the PivotTable's name, because `p` itself may belong to the workbook
    // that was copied and not to the copy.
    for (size_t s = 0; s < book->sheets.size(); ++s)
      for (const model::PivotTable& q : book->sheets[s]->pivots)
        if (q.name == p.name) book->active_sheet = s;
    // The anchor is read before the next line lets go of the old workbook, which may be what keeps
    // `p` alive.
    d.selection.active = p.anchor;
    d.workbook = book;
  }
  // The pane draws itself, on a larger screen than the ribbon's; this and
  // `clickable` below hide the harness's own.
  void frame(std::vector<tk::Event> events = {}) {
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {1400, 900}};
    in.time = now += 0.5;
    in.events = std::move(events);
    // The view is built anew from `state` in every frame, so edits to the document between frames
    // reach the pane without further steps.
    ctx.run(in, [&](tk::Context& c) { pivot_pane(pivot_pane_view(state), c); });
  }
  // The enabled controls in drawing order, less the field list's scroll bar.
  std::vector<painter::Rect> clickable() const {
    std::vector<painter::Rect> rects;
    // Reads the widgets of the latest frame, so a frame has to be drawn first and the rectangles
    // go stale once the layout changes.
    for (const tk::WidgetRect& w : ctx.frame_widgets())
      if (w.sense.click && w.enabled && w.rect.width() > 12) rects.push_back(w.rect);
    return rects;
  }
};

TEST(PivotPane, FollowsTheActiveCell) {
  PivotFrames f;
  EXPECT_EQ(current_pivot_name(pivot_pane_view(f.state)), std::nullopt);
  const model::PivotTable* p = f.insert_pivot({{"source", "A1:C5"}, {"rows", {"Region"}}, {"values", {"Sales"}}});
  ASSERT_TRUE(p);
  // Copied now, since `stand_on` swaps the workbook that `p` points into.
  const std::string name = p->name;
  f.stand_on(*p);
  EXPECT_EQ(current_pivot_name(pivot_pane_view(f.state)), name);
  f.frame();
  EXPECT_FALSE(f.clickable().empty()) << "the pane shows on the anchor";
  // Off the report, no pane.
  f.doc().selection.active = core::CellRef{500, 20};
  // The name is already gone before the next frame, as it follows from the selection and not from
  // what was last drawn.
  EXPECT_EQ(current_pivot_name(pivot_pane_view(f.state)), std::nullopt);
  f.frame();
  EXPECT_TRUE(f.clickable().empty());
}

TEST(PivotPane, AnchorWithoutAReportAndTheFirstOfTwoOverlapping) {
  PivotFrames f;
  // These PivotTables are put into the sheet by hand, without the engine, so their ranges can
  // overlap.
  engine::Document& d = f.doc();
  auto book = std::make_shared<model::Workbook>(*d.workbook);
  model::Sheet& sheet = book->sheets[0].mut();
  model::PivotTable a;
  a.name = "First";
  a.anchor = {10, 10};
  // Covers rows 10 to 20 and columns 10 to 12, with both corners included. The second PivotTable's
  // anchor at row 12, column 11 lies inside it.
  a.last_range = core::RangeRef{{10, 10}, {20, 12}};
  model::PivotTable b;
  b.name = "Second";
  b.anchor = {12, 11};
  model::PivotTable c;
  c.name = "Fresh";
  c.anchor = {40, 0};
  // The order matters: where both match, the earlier entry is chosen.
  sheet.pivots = {a, b, c};
  d.workbook = book;
  // Row 20, column 12 is the last cell of the first range and still counts, while row 9 is just
  // above it and does not. "Fresh" has no range set, so its anchor matches but the cell below it
  // does not.
  struct Case {
    core::CellRef at;
    std::optional<std::string> pivot;
  } cases[] = {{{12, 11}, "First"}, {{20, 12}, "First"}, {{40, 0}, "Fresh"}, {{41, 0}, std::nullopt},
               {{9, 10}, std::nullopt}};
  for (const Case& k : cases) {
    d.selection.active = k.at;
    EXPECT_EQ(current_pivot_name(pivot_pane_view(f.state)), k.pivot) << k.at.row << "," << k.at.col;
  }
}

TEST(PivotPane, AsksTheEngineOncePerWorkbookVersion) {
  PivotFrames f;
  const model::PivotTable* p = f.insert_pivot({{"source", "A1:C5"}, {"rows", {"Region"}}, {"values", {"Sales"}}});
  ASSERT_TRUE(p);
  f.stand_on(*p);
  for (int i = 0; i < 5; ++i) f.frame();
  // Five frames with the version unchanged share one answer, which is stored with the context.
  EXPECT_EQ(pivot_fields_queries_for_testing(f.ctx), 1u);
  // The version alone marks the stored answer as old; no cell has changed here, and still one new
  // query is made.
  f.doc().version += 1;
  for (int i = 0; i < 5; ++i) f.frame();
  EXPECT_EQ(pivot_fields_queries_for_testing(f.ctx), 2u);
  // A failed answer is remembered too: no pane and no repeated query.
  f.doc().version += 1;
  engine::Document& d = f.doc();
  // Pointing the source at a sheet that does not exist makes the query fail, after the version was
  // raised so that a new query is due.
  auto book = std::make_shared<model::Workbook>(*d.workbook);
  for (auto& s : book->sheets)
    for (model::PivotTable& q : s.mut().pivots) q.source = "NoSuchSheet!A1:B2";
  d.workbook = book;
  for (int i = 0; i < 3; ++i) f.frame();
  // Two queries were made before, so three more frames may add one at most; a query for every
  // frame would make it five.
  EXPECT_LE(pivot_fields_queries_for_testing(f.ctx), 3u);
}

TEST(PivotPane, TickingAddsNumericToValuesAndTextToRows) {
  PivotFrames f;
  // Only a source is given, so the report starts with no field placed and the three boxes
  // unticked.
  const model::PivotTable* p = f.insert_pivot({{"source", "A1:C5"}});
  ASSERT_TRUE(p);
  const std::string name = p->name;
  f.stand_on(*p);
  f.frame();
  std::optional<PivotPaneAnswer> answer = pivot_pane_answer(pivot_pane_view(f.state), f.ctx);
  ASSERT_TRUE(answer);
  // One field for each source column: Region, Product and Sales, in that order.
  ASSERT_EQ(answer->view->fields.size(), 3u);
  // The check boxes come first among the pane's controls, in field order.
  const std::vector<painter::Rect> rects = f.clickable();
  ASSERT_GE(rects.size(), 3u);
  f.frame(PivotFrames::click(rects[2].center()));  // Sales
  f.frame();
  // The positions are read again because the first tick placed a field, which may have moved or
  // added controls.
  std::vector<painter::Rect> again = f.clickable();
  f.frame(PivotFrames::click(again[1].center()));  // Product
  // `sent` records each command with its parameters. The box does not ask for an area: the numeric
  // field went to the values and the text field to the rows.
  ASSERT_EQ(f.sent.size(), 2u);
  EXPECT_EQ(f.sent[0].first, "pivot.addField");
  EXPECT_EQ(f.sent[0].second, (Json{{"pivot", name}, {"field", "Sales"}, {"area", "values"}}));
  EXPECT_EQ(f.sent[1].second, (Json{{"pivot", name}, {"field", "Product"}, {"area", "rows"}}));
  // The commands were carried out as well as recorded, so the workbook itself must show one value
  // and one row field.
  const model::PivotTable& now = f.doc().workbook->sheets[f.doc().workbook->active_sheet]->pivots[0];
  EXPECT_EQ(now.values.size(), 1u);
  EXPECT_EQ(now.rows.size(), 1u);
}

// A click on a placed field opens its menu below it, and the menu's
// entries run: a second click closes it again.
TEST(PivotPane, AClickOnAPlacedFieldOpensItsMenu) {
  PivotFrames f;
  const model::PivotTable* p = f.insert_pivot({{"source", "A1:C5"}});
  ASSERT_TRUE(p);
  const std::string name = p->name;
  f.stand_on(*p);
  f.frame();
  f.frame(PivotFrames::click(f.clickable()[2].center()));  // Sales, to Values
  f.frame();
  f.frame(PivotFrames::click(f.clickable()[0].center()));  // Region, to Rows
  f.frame();
  // The two ticks above have sent commands too; clearing them leaves only what the menu sends to
  // be counted.
  f.sent.clear();
  // After the three check boxes: the items of the Rows box, then of Values.
  const std::vector<painter::Rect> placed = f.clickable();
  // Three check boxes plus two placed items make at least five controls, so index 3 is Region in
  // Rows and index 4 is the sales item in Values.
  ASSERT_GE(placed.size(), 5u);
  const size_t before = placed.size();
  for (size_t item : {3u, 4u}) {
    SCOPED_TRACE(item);
    f.frame(PivotFrames::click(placed[item].center()));
    f.frame();
    EXPECT_TRUE(f.ctx.any_popup_open()) << "no menu opened";
    EXPECT_GT(f.clickable().size(), before) << "the menu's entries are not drawn";
    // The click goes to the same place as the one that opened the menu, so it must close that menu
    // and not open it anew.
    f.frame(PivotFrames::click(placed[item].center()));
    f.frame();
    EXPECT_FALSE(f.ctx.any_popup_open()) << "a second click closes the menu";
  }
  // Values' menu, drawn right after its button: three moves, five ways to
  // summarize, four to show, and last Remove Field.
  f.frame(PivotFrames::click(placed[4].center()));
  f.frame();
  const std::vector<painter::Rect> with_menu = f.clickable();
  // 3 + 5 + 4 + 1 = 13 entries are added to the controls counted before the menu opened.
  ASSERT_EQ(with_menu.size(), before + 13);
  // The button is at index 4 and its entries follow at 5 to 17, so 4 + 13 is the last one, Remove
  // Field.
  f.frame(PivotFrames::click(with_menu[4 + 13].center()));
  ASSERT_EQ(f.sent.size(), 1u);
  EXPECT_EQ(f.sent[0].first, "pivot.removeField");
  // A value item is named by its caption, "Sum of Sales", and not by the source field "Sales".
  EXPECT_EQ(f.sent[0].second, (Json{{"pivot", name}, {"field", "Sum of Sales"}, {"area", "values"}}));
}

TEST(PivotPane, FailedAddShowsThePivotTableMessage) {
  PivotFrames f;
  const model::PivotTable* p = f.insert_pivot({{"source", "A1:C5"}, {"rows", {"Region"}}});
  ASSERT_TRUE(p);
  f.stand_on(*p);
  engine::Document& d = f.doc();
  // This workbook stays reachable through a non-const pointer, so the test can later change it in
  // place. The version does not move, and the pane goes on showing its stored answer.
  auto book = std::make_shared<model::Workbook>(*d.workbook);
  d.workbook = book;
  f.frame();
  // The source's header changes under the pane (same workbook, same
  // version), so the field its box names is gone when it is ticked.
  for (model::SheetSlot& sheet : book->sheets)
    if (sheet->pivots.empty()) model::set_cell_value(sheet.mut(), 0, 2, core::Value::text("Renamed"));
  // Drawn before the header was renamed, so the third box still stands for Sales.
  const std::vector<painter::Rect> rects = f.clickable();
  ASSERT_GE(rects.size(), 3u);
  f.frame(PivotFrames::click(rects[2].center()));
  // The engine no longer finds that field and the add fails; the pane has to report this with a
  // message instead of ignoring the click.
  ASSERT_TRUE(f.state.message_box);
  EXPECT_EQ(f.state.message_box->first, "PivotTable");
  EXPECT_FALSE(f.state.message_box->second.empty());
}

// The menu of one placed field, drawn headless: the commands its entries send.
std::vector<std::pair<std::string, Json>> menu_commands(PivotArea area, const std::string& caption) {
  std::vector<std::pair<std::string, Json>> out;
  size_t count = 0;
  // One pass per entry, ended by a pass that finds no entry at index `i`. A menu of three entries
  // takes four passes, and the number of entries need not be known beforehand.
  for (size_t i = 0;; ++i) {
    // A new fixture each time, so no command or open state from one entry can affect the next. It
    // contains no PivotTable named "P": what counts is the command sent, not its result.
    PivotFrames f;
    std::vector<painter::Rect> rects;
    auto run = [&](std::vector<tk::Event> events) {
      tk::RawInput in;
      in.screen_rect = painter::Rect{{0, 0}, {1400, 900}};
      in.time = f.now += 0.5;
      in.events = std::move(events);
      f.ctx.run(in, [&](tk::Context& c) {
        tk::Ui ui(c, tk::LayerId::background(), tk::Id::make("root"), c.available_rect(), c.screen_rect());
        pivot_field_menu(pivot_pane_view(f.state), ui, "P", area, caption);
        rects = f.clickable();
      });
    };
    // The first frame only lays the menu out, which gives the click below its position.
    run({});
    count = rects.size();
    if (i >= count) break;
    run(PivotFrames::click(rects[i].center()));
    // One click must send one command; with none, the entry is missing from the result and the
    // caller's comparison fails as well.
    EXPECT_EQ(f.sent.size(), 1u);
    if (!f.sent.empty()) out.push_back(f.sent[0]);
  }
  return out;
}

TEST(PivotPane, FieldMenusPerArea) {
  // Adds the members that differ to the PivotTable and field names shared by the expected
  // commands.
  auto with = [](Json extra) {
    Json p = {{"pivot", "P"}, {"field", "Region"}};
    p.update(extra);
    return p;
  };
  const auto rows = menu_commands(PivotArea::Rows, "Region");
  const std::vector<std::pair<std::string, Json>> expected_rows = {
      {"pivot.moveField", with({{"from", "rows"}, {"to", "columns"}})},
      {"pivot.moveField", with({{"from", "rows"}, {"to", "filters"}})},
      {"pivot.moveField", with({{"from", "rows"}, {"to", "values"}})},
      {"pivot.sort", with({{"order", "asc"}})},
      {"pivot.sort", with({{"order", "desc"}})},
      {"pivot.group", with({{"by", "years"}})},
      {"pivot.group", with({{"by", "quarters"}})},
      {"pivot.group", with({{"by", "months"}})},
      {"pivot.group", with({{"by", "none"}})},
      {"pivot.removeField", with({{"area", "rows"}})}};
  EXPECT_EQ(rows, expected_rows);

  const auto filters = menu_commands(PivotArea::Filters, "Region");
  // Three moves, two sort orders, four groupings and the removal, the same makeup as for rows.
  ASSERT_EQ(filters.size(), 10u);
  EXPECT_EQ(filters[0].second["to"], "rows");
  EXPECT_EQ(filters[3].first, "pivot.sort");
  EXPECT_EQ(filters[5].first, "pivot.group");

  const auto values = menu_commands(PivotArea::Values, "Region");
  ASSERT_EQ(values.size(), 3u + 5u + 4u + 1u);
  // After the three moves at 0 to 2 come the five summary functions at 3 to 7 and the four ways to
  // show values at 8 to 11; the removal is at 12.
  for (size_t i = 3; i < 8; ++i) EXPECT_TRUE(values[i].second.contains("func")) << i;
  for (size_t i = 8; i < 12; ++i) EXPECT_TRUE(values[i].second.contains("showAs")) << i;
  EXPECT_EQ(values[8].second["showAs"], "normal");
  for (const auto& [id, params] : values) EXPECT_NE(id, "pivot.sort");

  // "Σ Values" moves to the other axis and offers nothing else.
  const auto sigma = menu_commands(PivotArea::Columns, std::string(kSigmaValues));
  // It is no field of the source, so there is nothing to sort, group or remove; from the columns
  // it can go only to the rows.
  ASSERT_EQ(sigma.size(), 1u);
  EXPECT_EQ(sigma[0].first, "pivot.moveField");
  EXPECT_EQ(sigma[0].second["to"], "rows");
}

TEST(PivotPane, ActionsAndLayouts) {
  PivotFrames f;
  std::vector<painter::Rect> rects;
  // Draws one of the two parts by itself and refreshes `rects`, so a frame without events has to
  // come before the click that uses them.
  auto run = [&](std::vector<tk::Event> events, bool layouts) {
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {1400, 900}};
    in.time = f.now += 0.5;
    in.events = std::move(events);
    f.ctx.run(in, [&](tk::Context& c) {
      tk::Ui ui(c, tk::LayerId::background(), tk::Id::make("root"), c.available_rect(), c.screen_rect());
      if (layouts)
        pivot_layout_items(pivot_pane_view(f.state), ui, "P");
      else
        pivot_pane_actions(pivot_pane_view(f.state), ui, "P");
      rects = f.clickable();
    });
  };
  // Only the first two controls are clicked, and `sent` must then hold their commands in drawing
  // order.
  for (size_t i = 0; i < 2; ++i) {
    run({}, false);
    run(PivotFrames::click(rects[i].center()), false);
  }
  ASSERT_EQ(f.sent.size(), 2u);
  EXPECT_EQ(f.sent[0], (std::pair<std::string, Json>{"pivot.refresh", {{"pivot", "P"}}}));
  EXPECT_EQ(f.sent[1], (std::pair<std::string, Json>{"pivot.calculatedField", {{"pivot", "P"}}}));
  const char* layouts[] = {"compact", "outline", "tabular"};
  for (size_t i = 0; i < 3; ++i) {
    run({}, true);
    run(PivotFrames::click(rects[i].center()), true);
    ASSERT_FALSE(f.sent.empty());
    // `sent` still holds the commands of the actions and earlier layouts, so only the newest one
    // is compared.
    EXPECT_EQ(f.sent.back().second, (Json{{"pivot", "P"}, {"layout", layouts[i]}}));
  }
}

}  // namespace
}  // namespace pivot_pane_test
}  // namespace ui
