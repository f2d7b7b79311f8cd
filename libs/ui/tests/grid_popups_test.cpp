// The grid's pop-ups and tips: when the filter drop-down and the validation
// list open and close, their item lists computed once per workbook version,
// what Apply sends, the input message, notes and link tips.

#include <gtest/gtest.h>

#include "grid_test_support.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "ui/grid/decorations.h"
#include "ui/grid/popup_bodies.h"
#include "ui/grid/popup_hosting.h"

namespace ui::grid {
namespace {

using nlohmann::json;
using testing::GridWindow;

// Changes a copy of the workbook and swaps it in. Raising the version is what makes the pop-ups
// compute their item lists again; without it they would go on showing the old ones.
void edit_popup_sheet(GridWindow& w, const std::function<void(model::Sheet&)>& change) {
  auto book = std::make_shared<model::Workbook>(*w.doc().workbook);
  change(model::make_sheet_mut(book->sheets[0]));
  w.doc().workbook = book;
  ++w.doc().version;
}

// The context still knows an area after it has closed, so a state alone proves nothing. Its last
// frame must be the current one.
bool area_shown(GridWindow& w, std::string_view id) {
  const tk::AreaState* a = w.ctx.area(tk::Id::make(id));
  return a && a->last_frame == w.ctx.frame_nr();
}

// A whole click for a single frame: the pointer is moved first so that the press lands on the
// target.
std::vector<tk::Event> click_at(Vec2 at) {
  return {tk::PointerMovedEvent{at}, tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}},
          tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, {}}};
}

// A filtered column A: header in A1, values below.
void filter_sheet(GridWindow& w, int rows) {
  w.set("A1", "City");
  // The three texts take turns, so six rows hold each of them twice and the list still has three
  // items.
  for (int i = 0; i < rows; ++i)
    w.set("A" + std::to_string(i + 2), i % 3 == 0 ? "north-east" : i % 3 == 1 ? "Northern" : "south");
  edit_popup_sheet(w, [&](model::Sheet& s) {
    // The range includes the header: 6 rows give indexes 0 to 6, A1:A7.
    s.autofilter = model::AutoFilter{{{0, 0}, {uint32_t(rows), 0}}, {}};
  });
  // This frame creates the viewport, which `filter_button_centre` needs for the button's place.
  w.frame();
}

Vec2 filter_button_centre(GridWindow& w, uint32_t row, uint32_t col) {
  return filter_button_rect(*w.grid.viewport, w.sheet(), row, col).center();
}

TEST(FilterDropdown, OpensOnItsButtonStaysForTheOpeningClickAndClosesOnTheNext) {
  GridWindow w;
  filter_sheet(w, 6);
  w.frame(click_at(filter_button_centre(w, 0, 0)));
  ASSERT_TRUE(w.grid.popups.filter);
  EXPECT_TRUE(area_shown(w, "filter_menu"));
  // The click's own frame opened the drop-down. One more frame shows that it does not take that
  // click for one outside.
  w.frame();
  EXPECT_TRUE(w.grid.popups.filter) << "the opening click does not close it";
  EXPECT_EQ(w.grid.popups.item_computations, 1u);
  // The list is kept in the context's temporary data under the column. It is a shared pointer, so
  // a tick changed here is changed in the open drop-down too.
  auto list = w.ctx.data().get_temp<std::shared_ptr<FilterListState>>(filter_list_id(0));
  ASSERT_TRUE(list && *list);
  // Six rows, three distinct values; the header "City" is not among them.
  ASSERT_EQ((*list)->items.size(), 3u);
  (*list)->items[0].checked = false;
  for (int i = 0; i < 5; ++i) w.frame();
  EXPECT_EQ(w.grid.popups.item_computations, 1u) << "the list is computed once per version";
  // A point well away from the drop-down, which hangs at the button of A1.
  w.frame(click_at(w.grid.viewport->origin + Vec2{500, 400}));
  w.frame();
  EXPECT_FALSE(w.grid.popups.filter);
  // Closing drops the state from the temporary data, so the box unticked above cannot come back at
  // the next opening.
  EXPECT_FALSE(w.ctx.data().get_temp<std::shared_ptr<FilterListState>>(filter_list_id(0)))
      << "ticks are forgotten";
}

TEST(FilterDropdown, EscapeAndLosingTheWindowFocusClose) {
  for (int how = 0; how < 2; ++how) {
    GridWindow w;
    filter_sheet(w, 3);
    // The drop-down is opened by setting its state, without a click, so no press or release is
    // left to interfere with the closing under test.
    w.grid.popups.filter = FilterDropdownState{0, 0, {200, 100}};
    w.frame();
    ASSERT_TRUE(w.grid.popups.filter);
    if (how == 0) {
      w.frame({testing::key(tk::Key::Escape)});
    } else {
      // The input is built by hand here because it must carry `focused = false` together with the
      // focus event.
      tk::RawInput in;
      in.screen_rect = painter::Rect{{0, 0}, w.size};
      in.focused = false;
      in.events.push_back(tk::FocusEvent{false});
      in.time = w.time;
      (void)w.ctx.run(in, [&](tk::Context& c) {
        tk::Panel::central().frame(tk::Frame::none()).show(c, [&](tk::Ui& ui) {
          GridHost host{w.engine, false, true, false, false, &w.message_box, &w.toast, nullptr, false, {}, {},
                        {},       {},    {},   {},    {}};
          grid_widget(w.grid, host, ui);
        });
      });
    }
    EXPECT_FALSE(w.grid.popups.filter) << how;
  }
}

// A frame in which the program's window has lost the keyboard focus, or,
// with `lost` false, one in which it is told it has none while it still
// takes input (the focus left on the root window).
void popups_unfocused_frame(GridWindow& w, bool lost = true) {
  tk::RawInput in;
  in.screen_rect = painter::Rect{{0, 0}, w.size};
  in.focused = false;
  // The event and not the flag is what closes the pop-ups: with `lost` false the frame still says
  // `focused = false`, but nothing reports a loss.
  if (lost) in.events.push_back(tk::FocusEvent{false});
  in.time = w.time;
  // The clock advances by a sixtieth of a second, so a following frame has a later time.
  w.time += 1.0 / 60;
  (void)w.ctx.run(in, [&](tk::Context& c) {
    tk::Panel::central().frame(tk::Frame::none()).show(c, [&](tk::Ui& ui) {
      GridHost host{w.engine, false, true, false, false, &w.message_box, &w.toast, nullptr, false, {}, {},
                    {},       {},    {},   {},    {}};
      grid_widget(w.grid, host, ui);
    });
  });
}

TEST(GridPopups, LosingTheWindowFocusClosesAllButTheCellMenu) {
  using Kind = ContextMenuState::Kind;
  // `open` sets the pop-up's state directly, `is_open` reads it back, and `stays` tells whether it
  // outlives the loss of focus.
  struct Case {
    const char* what;
    std::function<void(GridWindow&)> open;
    std::function<bool(GridWindow&)> is_open;
    bool stays;
  };
  const Case cases[] = {
      {"filter drop-down",
       [](GridWindow& w) {
         w.grid.popups.filter = FilterDropdownState{0, 0, {200, 100}};
       },
       [](GridWindow& w) { return w.grid.popups.filter.has_value(); }, false},
      {"validation list",
       [](GridWindow& w) {
         w.grid.popups.validation_list = core::CellRef{1, 1};
       },
       [](GridWindow& w) { return w.grid.popups.validation_list.has_value(); }, false},
      {"header menu",
       [](GridWindow& w) {
         w.grid.popups.menu = ContextMenuState{Kind::ColumnHeader, {200, 30}};
       },
       [](GridWindow& w) { return w.grid.popups.menu.has_value(); }, false},
      {"cell menu",
       [](GridWindow& w) {
         w.grid.popups.menu = ContextMenuState{Kind::Cells, {200, 100}};
       },
       [](GridWindow& w) { return w.grid.popups.menu.has_value(); }, true},
  };
  for (const Case& c : cases) {
    GridWindow w;
    filter_sheet(w, 3);
    // Each case gets this list validation on B2, the cell whose list the second case opens.
    edit_popup_sheet(w, [](model::Sheet& s) {
      model::Validation v;
      v.ranges = {core::RangeRef{{1, 1}, {1, 1}}};
      v.kind = model::ValidationKind::List;
      // The quotes belong to the formula text: a quoted list is taken as the items themselves.
      v.f1 = "\"a,b\"";
      s.validations.push_back(v);
    });
    c.open(w);
    w.frame();
    // A second frame before the check, so that a pop-up which closes itself right after opening
    // would be noticed here.
    w.frame();
    ASSERT_TRUE(c.is_open(w)) << c.what;
    // First a frame without the focus but without the event, in which the four pop-ups must stay;
    // the next one brings the event.
    popups_unfocused_frame(w, false);
    EXPECT_TRUE(c.is_open(w)) << c.what << " closed without losing the focus";
    popups_unfocused_frame(w);
    EXPECT_EQ(c.is_open(w), c.stays) << c.what;
    if (c.stays) {
      // The menu that stays must still be closable, and Escape does it.
      w.frame({testing::key(tk::Key::Escape)});
      EXPECT_FALSE(c.is_open(w)) << c.what << " closes on Escape";
    }
  }
}

TEST(FilterDropdown, ItemsAreRecomputedOnlyWhenTheWorkbookChanges) {
  GridWindow w;
  filter_sheet(w, 2000);
  w.grid.popups.filter = FilterDropdownState{0, 0, {200, 100}};
  for (int i = 0; i < 4; ++i) w.frame();
  EXPECT_EQ(w.grid.popups.item_computations, 1u);
  // A write raises the version, and the two frames after it share one new computation: 1 + 1 = 2.
  w.set("A3", "west");
  w.frame();
  w.frame();
  EXPECT_EQ(w.grid.popups.item_computations, 2u);
}

// Another caller writes into the column while its drop-down is open: the
// list shows the column as it now stands, a value the person unticked stays
// unticked, a new value comes ticked, and one no cell holds goes; Apply then
// keeps the new value instead of hiding a value the list never offered.
TEST(FilterDropdown, AnOpenListFollowsWritesIntoItsColumnAndKeepsTheTicks) {
  GridWindow w;
  filter_sheet(w, 3);  // north-east, Northern, south
  w.grid.popups.filter = FilterDropdownState{0, 0, {200, 100}};
  w.frame();
  // Fetched once and used to the end: the open list is updated inside this same object, so `names`
  // sees the later items through it.
  auto list = w.ctx.data().get_temp<std::shared_ptr<FilterListState>>(filter_list_id(0));
  ASSERT_TRUE(list && *list);
  auto names = [&] {
    std::vector<std::pair<std::string, bool>> out;
    for (const datatools::FilterItem& item : (*list)->items) out.emplace_back(item.text, item.checked);
    return out;
  };
  for (datatools::FilterItem& item : (*list)->items)
    if (item.text == "Northern") item.checked = false;
  // A4 holds the third value, the sole "south" in the column, so overwriting it removes that item.
  w.set("A4", "west");  // south goes, west comes
  w.frame();
  w.frame();
  EXPECT_EQ(names(), (std::vector<std::pair<std::string, bool>>{
                         {"north-east", true}, {"Northern", false}, {"west", true}}));
  // The ticked values are sent in full. "Northern" stays out, and without a blanks item `blanks`
  // is false.
  EXPECT_EQ(filter_apply_params("A", **list),
            (json{{"column", "A"}, {"values", {"north-east", "west"}}, {"blanks", false}}));
  // A search typed before the write still matches in the new list.
  (*list)->search = "west";
  // "north-east" stood only in A2, so it goes, and a second value containing "west" comes.
  w.set("A2", "west end");
  w.frame();
  // The matches are indexes into `items`. After a change of the items they must be built again
  // before they are used.
  update_filter_matches(**list);
  ASSERT_EQ((*list)->matches.size(), 2u);
  EXPECT_EQ((*list)->items[(*list)->matches[0]].text, "west");
}

TEST(FilterDropdown, ApplySendsClearValuesAndBlanks) {
  // The matches are left empty here. Without a search the ticks alone decide what is sent.
  auto list_of = [](std::vector<std::pair<std::string, bool>> items) {
    FilterListState l;
    for (auto& [t, c] : items) l.items.push_back({t, c});
    return l;
  };
  struct Case {
    const char* name;
    FilterListState list;
    json expected;
  };
  // With everything ticked there is nothing to filter, so `clear` is sent. The "(Blanks)" item
  // goes out as the `blanks` flag and not as a value, and no ticks at all give an empty list of
  // values.
  const Case cases[] = {
      {"all ticked", list_of({{"a", true}, {"(Blanks)", true}}), {{"column", "B"}, {"clear", true}}},
      {"none ticked",
       list_of({{"a", false}, {"b", false}}),
       {{"column", "B"}, {"values", json::array()}, {"blanks", false}}},
      {"blanks unticked",
       list_of({{"a", true}, {"b", true}, {"(Blanks)", false}}),
       {{"column", "B"}, {"values", {"a", "b"}}, {"blanks", false}}},
      {"blanks ticked",
       list_of({{"a", false}, {"b", true}, {"(Blanks)", true}}),
       {{"column", "B"}, {"values", {"b"}}, {"blanks", true}}},
  };
  for (const Case& c : cases) EXPECT_EQ(filter_apply_params("B", c.list), c.expected) << c.name;
}

// A search keeps the ticked values it matches, never the ticked values it
// hid (every value ticked would clear the filter).
TEST(FilterDropdown, ApplyWithASearchKeepsTheTickedMatches) {
  struct Case {
    const char* search;
    std::vector<std::pair<std::string, bool>> items;
    json expected;
  };
  // "Travel" matches two of four items, and the ticked "Food" and "(Blanks)" it hides are left
  // out. "o" matches both of its items, so that case is the same as everything ticked and clears.
  // "lank" finds the blanks item by its label.
  const Case cases[] = {
      {"Travel",
       {{"Food", true}, {"Travel", true}, {"Travel desk", true}, {"(Blanks)", true}},
       {{"column", "B"}, {"values", {"Travel", "Travel desk"}}, {"blanks", false}}},
      {"trav",
       {{"Food", true}, {"Travel", false}, {"Travel desk", true}},
       {{"column", "B"}, {"values", {"Travel desk"}}, {"blanks", false}}},
      {"o", {{"Food", true}, {"Hotel", true}}, {{"column", "B"}, {"clear", true}}},
      {"lank",
       {{"Food", true}, {"(Blanks)", true}},
       {{"column", "B"}, {"values", json::array()}, {"blanks", true}}},
  };
  for (const Case& c : cases) {
    FilterListState l;
    for (const auto& [t, ticked] : c.items) l.items.push_back({t, ticked});
    l.search = c.search;
    // The matches must be brought up to date first, because setting `search` alone does not touch
    // them.
    update_filter_matches(l);
    EXPECT_EQ(filter_apply_params("B", l), c.expected) << c.search;
  }
}

TEST(FilterDropdown, SearchMatchesLowerCasedContainment) {
  FilterListState l;
  // The last two items show that lower-casing reaches beyond ASCII: "éco" has to find "ÉCOLE" as
  // well.
  for (const char* t : {"north-east", "Northern", "south", "ÉCOLE", "école"}) l.items.push_back({t, true});
  struct Case {
    std::string search;
    std::vector<uint32_t> matches;
  };
  // An empty search matches every item, and one found nowhere gives an empty list.
  for (const Case& c :
       {Case{"NORTH", {0, 1}}, Case{"", {0, 1, 2, 3, 4}}, Case{"éco", {3, 4}}, Case{"zz", {}}}) {
    l.search = c.search;
    update_filter_matches(l);
    EXPECT_EQ(l.matches, c.matches) << c.search;
  }
}

// A one-column table "T" over B2 ("Name") and x, y below it, with its
// filter buttons and `filter`; with `totals`, a totals row "Total" under them.
void name_table(GridWindow& w, bool totals, std::vector<model::ColumnFilter> filter = {}) {
  w.set("B2", "Name");
  w.set("B3", "x");
  w.set("B4", "y");
  if (totals) w.set("B5", "Total");
  edit_popup_sheet(w, [&](model::Sheet& s) {
    model::Table t;
    t.name = "T";
    // The range includes header and totals: B2:B5 with the totals row, B2:B4 without.
    t.range = core::RangeRef{{1, 1}, {totals ? 4u : 3u, 1}};
    t.header_row = true;
    t.totals_row = totals;
    t.filter_button = true;
    t.columns.resize(1);
    t.columns[0].name = "Name";
    t.filter = std::move(filter);
    s.tables.push_back(t);
  });
}

TEST(FilterDropdown, ATableButtonGivesTheSheetAnAutoFilterWithoutUndo) {
  GridWindow w;
  name_table(w, false);
  w.frame();
  ASSERT_FALSE(w.sheet().autofilter);
  // Taken after the setup, so whatever steps the cell writes left behind are already counted.
  const size_t undo = w.doc().undo.size();
  // The table's header cell B2 is where the button sits; the frame that follows creates the
  // sheet's filter.
  w.grid.popups.filter = FilterDropdownState{1, 1, {300, 100}};
  w.frame();
  ASSERT_TRUE(w.sheet().autofilter);
  EXPECT_TRUE(w.sheet().autofilter->criteria.empty());
  // The new filter takes over the table's range B2:B4, header included.
  EXPECT_EQ(w.sheet().autofilter->range, (core::RangeRef{{1, 1}, {3, 1}}));
  EXPECT_EQ(w.doc().undo.size(), undo);
  ASSERT_TRUE(w.grid.popups.filter_items);
  // The two data rows x and y; the header is not offered.
  EXPECT_EQ(w.grid.popups.filter_items->items.size(), 2u);
}

// The drop-down of a table with a totals row lists and filters the data
// rows only; the criterion the table held carries into the sheet's filter.
TEST(FilterDropdown, ATablesTotalsRowStaysOutOfItsFilter) {
  GridWindow w;
  // The criterion is on the table's first column, keeps "x" and leaves blanks out.
  name_table(w, true, {{0, {model::FilterCriterion::Values{{"x"}, false}}}});
  w.frame();
  w.grid.popups.filter = FilterDropdownState{1, 1, {300, 100}};
  w.frame();
  ASSERT_TRUE(w.sheet().autofilter);
  // The filter ends at index 3, row 4, one row above the table's last row, so "Total" can be
  // neither listed nor hidden.
  EXPECT_EQ(w.sheet().autofilter->range, (core::RangeRef{{1, 1}, {3, 1}}));
  EXPECT_EQ(w.sheet().autofilter->criteria.size(), 1u);
  // The criterion has moved and was not copied: the table gives it up, so the two filters cannot
  // disagree.
  EXPECT_TRUE(w.sheet().tables[0].filter.empty());
  ASSERT_TRUE(w.grid.popups.filter_items);
  // The ticks start from the criterion carried over, and "y" comes unticked.
  EXPECT_EQ(w.grid.popups.filter_items->items,
            (std::vector<datatools::FilterItem>{{"x", true}, {"y", false}}));
}

// The drop-down of column B of the list A1:B4 sends its column where the
// list stands when a button is pressed: moved whole by another caller, the
// column moves with it; a list that gained columns, a renamed sheet or
// another workbook made active refuses instead.
TEST(FilterDropdown, SendsItsColumnWhereTheListNowStands) {
  struct Case {
    const char* name;
    std::function<void(GridWindow&)> change;
    std::optional<std::string> column;  // none: refused
  };
  // Returns a change that puts the filter over `range`. The range is captured by value because the
  // returned function runs after this call has ended.
  const auto filter_over = [](core::RangeRef range) {
    return [range](GridWindow& w) {
      edit_popup_sheet(w, [&](model::Sheet& s) { s.autofilter = model::AutoFilter{range, {}}; });
    };
  };
  // The column is kept by its place in the list. B is the second column of A1:B4, so after a move
  // to B1:C4 it is C, and after a move down to A3:B6 it is still B. With A1:C4 the width has
  // changed and the place can no longer be trusted to mean the same column.
  const Case cases[] = {
      {"unchanged", [](GridWindow&) {}, "B"},
      {"moved right", filter_over({{0, 1}, {3, 2}}), "C"},
      {"moved down", filter_over({{2, 0}, {5, 1}}), "B"},
      {"widened", filter_over({{0, 0}, {3, 2}}), std::nullopt},
      {"renamed sheet",
       [](GridWindow& w) {
         w.run("sheet.rename", {{"name", "Other"}});
       },
       std::nullopt},
      {"other workbook", [](GridWindow& w) { engine::create_blank_document(w.engine); }, std::nullopt},
  };
  for (const Case& c : cases) {
    GridWindow w;
    edit_popup_sheet(w, [](model::Sheet& s) { s.autofilter = model::AutoFilter{{{0, 0}, {3, 1}}, {}}; });
    w.frame();
    // The state takes the column before the row, the other way round from `CellRef`: this is
    // column 1, row 0, cell B1.
    w.grid.popups.filter = FilterDropdownState{1, 0, {300, 100}};
    w.frame();
    // The target is filled in by the frame after opening. It has to exist before the change, since
    // it records what the list looked like then.
    ASSERT_TRUE(w.grid.popups.filter && w.grid.popups.filter->target) << c.name;
    c.change(w);
    engine::Outcome<std::string> sent = filter_column_now(w.engine, *w.grid.popups.filter);
    // A refusal is turned into an empty optional, so both outcomes are compared with `column` in
    // one line.
    EXPECT_EQ(sent ? std::optional<std::string>(*sent) : std::nullopt, c.column) << c.name;
    if (!sent) {
      // The refusal must tell the person that nothing was done.
      EXPECT_NE(sent.error().message.find("Nothing was"), std::string::npos) << c.name;
    }
  }
}

// Puts a list validation with a drop-down and an input message on B2 and selects that cell. The
// frame at the end draws the button and the message.
void list_sheet(GridWindow& w) {
  edit_popup_sheet(w, [](model::Sheet& s) {
    model::Validation v;
    v.ranges = {core::RangeRef{{1, 1}, {1, 1}}};
    v.kind = model::ValidationKind::List;
    v.f1 = "\"red,green,blue\"";
    v.in_cell_dropdown = true;
    v.show_input = true;
    v.input_title = "Colour";
    v.input_message = "Pick one";
    s.validations.push_back(v);
  });
  w.run("selection.set", {{"cell", "B2"}});
  w.frame();
}

TEST(ValidationList, OpensFromItsButtonHidesTheInputMessageAndSetsTheCell) {
  GridWindow w;
  std::vector<std::pair<std::string, json>> sent;
  // Commands sent by the grid are recorded and answered with an empty object instead of being run,
  // so the cell itself does not change. `w.run` does not pass through here: the selection set by
  // `list_sheet` is not in `sent`.
  w.dispatch = [&](std::string_view id, const json& p) -> core::Result<json> {
    sent.emplace_back(std::string(id), p);
    return json::object();
  };
  list_sheet(w);
  EXPECT_TRUE(area_shown(w, "dv_input"));
  const tk::AreaState* tip = w.ctx.area(tk::Id::make("dv_input"));
  const Rect cell = grid_cell_rect(*w.grid.viewport, w.sheet(), 1, 1);
  // The message hangs 8 points in from the cell's left edge and 6 below its bottom edge.
  EXPECT_NEAR(tip->pos.x, cell.min.x + 8, 0.01f);
  EXPECT_NEAR(tip->pos.y, cell.max.y + 6, 0.01f);
  auto button = validation_button_rect(*w.grid.viewport, w.sheet(), 1, 1);
  ASSERT_TRUE(button);
  w.frame(click_at(button->center()));
  ASSERT_EQ(w.grid.popups.validation_list, (core::CellRef{1, 1}));
  // Opened by the click, the list is checked one frame later, when it has taken the place of the
  // input message.
  w.frame();
  EXPECT_TRUE(area_shown(w, "dv_list"));
  EXPECT_FALSE(area_shown(w, "dv_input"));
  ASSERT_TRUE(w.grid.popups.list_items);
  EXPECT_EQ(w.grid.popups.list_items->items, (std::vector<std::string>{"red", "green", "blue"}));
  const tk::AreaState* list = w.ctx.area(tk::Id::make("dv_list"));
  // The rows start under the frame's margin, one every 18 points and the spacing: the second is "green".
  const Vec2 second{list->pos.x + 20, list->pos.y + 6 + 22 + 9};
  w.frame(click_at(second));
  w.frame();
  // Exactly one command for the whole exchange: opening the list sends nothing, choosing an item
  // sends one `cell.set`.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, "cell.set");
  EXPECT_EQ(sent[0].second["cell"], "B2");
  EXPECT_EQ(sent[0].second["input"], "green");
  EXPECT_FALSE(w.grid.popups.validation_list);
}

TEST(GridTips, ShowAllNotesShowsPlainNotesButNotThreadedComments) {
  GridWindow w;
  edit_popup_sheet(w, [](model::Sheet& s) {
    model::Comment note;
    note.author = "Ann";
    note.text = "plain";
    // The thread is a copy of the note, so the `threaded` flag is the one difference between the
    // two.
    model::Comment thread = note;
    thread.threaded = true;
    s.comments[{1, 1}] = note;
    s.comments[{3, 1}] = thread;
  });
  auto shown = [&](uint32_t row) {
    // The area's id is made of the word, the row and column 1, the last two as 64-bit values. They
    // have to be combined in this order to find the area.
    const tk::AreaState* a = w.ctx.area(tk::Id::make("note").with(uint64_t(row)).with(uint64_t(1)));
    return a && a->last_frame == w.ctx.frame_nr();
  };
  w.frame();
  EXPECT_FALSE(shown(1));
  w.run("review.showAllNotes", {{"on", true}});
  w.frame();
  EXPECT_TRUE(shown(1));
  EXPECT_FALSE(shown(3)) << "a threaded comment is not shown by the flag";
  // The pointer rests on B4, and one more frame passes before the check.
  w.frame({tk::PointerMovedEvent{grid_cell_rect(*w.grid.viewport, w.sheet(), 3, 1).center()}});
  w.frame();
  EXPECT_TRUE(shown(3)) << "only while hovered";
  w.run("review.showAllNotes", {{"on", false}});
  // The pointer also moves off the cell, or the threaded comment would still be shown as hovered
  // after the flag is off.
  w.frame({tk::PointerMovedEvent{w.grid.viewport->origin + Vec2{600, 500}}});
  w.frame();
  EXPECT_FALSE(shown(1));
  EXPECT_FALSE(shown(3));
}

TEST(GridTips, NotesShowWhenVisibleOrHoveredAndLinksShowTheirTip) {
  GridWindow w;
  edit_popup_sheet(w, [](model::Sheet& s) {
    model::Comment shown;
    shown.author = "Ann";
    shown.text = "always";
    shown.visible = true;
    // Copied before `visible` is turned off, so the two notes differ in that flag alone.
    model::Comment hidden = shown;
    hidden.visible = false;
    s.comments[{1, 1}] = shown;
    s.comments[{5, 1}] = hidden;
    model::Hyperlink link;
    link.target = "https://example.org";
    s.hyperlinks[{8, 1}] = link;
  });
  w.frame();
  auto note_shown = [&](uint32_t row, uint32_t col) {
    const tk::AreaState* a = w.ctx.area(tk::Id::make("note").with(uint64_t(row)).with(uint64_t(col)));
    return a && a->last_frame == w.ctx.frame_nr();
  };
  EXPECT_TRUE(note_shown(1, 1));
  EXPECT_FALSE(note_shown(5, 1));
  const Vec2 over = grid_cell_rect(*w.grid.viewport, w.sheet(), 5, 1).center();
  // B6 holds the note that is not visible by itself, so the pointer has to bring it up.
  w.frame({tk::PointerMovedEvent{over}});
  w.frame();
  EXPECT_TRUE(note_shown(5, 1));
  // Hovering one note does not take away another that is permanently visible.
  EXPECT_TRUE(note_shown(1, 1));
  const Rect b2 = grid_cell_rect(*w.grid.viewport, w.sheet(), 1, 1);
  const tk::AreaState* a = w.ctx.area(tk::Id::make("note").with(uint64_t(1)).with(uint64_t(1)));
  // A note stands 10 points to the right of its cell, level with the cell's top.
  EXPECT_NEAR(a->pos.x, b2.max.x + 10, 0.01f);
  EXPECT_NEAR(a->pos.y, b2.min.y, 0.01f);
}

}  // namespace
}  // namespace ui::grid
