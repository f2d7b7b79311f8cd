// Named cell styles and border presets, run through the command layer.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "engine/cmd/format/border_command.h"
#include "engine/cmd/format/cell_style_commands.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/protection.h"
#include "sheet_fixture.h"
#include "testsupport/testing/thread_cpu_time.h"

using namespace testcells;
using nlohmann::json;

namespace {

using engine::testing_support::engine_with;

using sheetfix::book;

// Goes from the cell to its style index and from there to the workbook's style table. The result
// is a reference, not a copy, so fetch it again after a command has run instead of holding on to
// it.
const model::Style& style_at(const engine::Engine& engine, std::string_view a1, size_t sheet = 0) {
  const core::CellRef c = at(a1);
  return model::style_at(*book(engine).styles,
                         model::cell_style_index(*book(engine).sheets[sheet], c.row, c.col));
}

using engine::testing_support::result_or_error;

// Without a colour the line gets a default Color, which is what the command tests expect when no
// usable `color` was given.
model::BorderLine line(model::BorderStyle s, model::Color c = {}) { return model::BorderLine{s, c}; }

}  // namespace

TEST(BuiltinCellStyles, AccentFormsAndTheHeadingFont) {
  const model::Theme theme = model::theme_default();
  struct Case {
    const char* name;
    uint8_t fill_slot;
    int16_t tint;
    uint8_t font_slot;
  };
  // Accent n sits in theme slot n + 3, and a leading percentage p becomes the tint (100 - p) * 10.
  // So "40% - Accent2" gives slot 5 and tint 600. The tint is held between 0 and 1000: -5% would
  // be 1050 and ends at 1000, 200% would be -1000 and ends at 0. A percentage that is no number
  // counts as no tint. The font takes slot 1 on the light fills (tint 600 and up) and slot 0 on
  // the others.
  const Case cases[] = {
      {"40% - Accent2", 5, 600, 1}, {"60% - Accent6", 9, 400, 0}, {"20% - Accent1", 4, 800, 1},
      {"Accent3", 6, 0, 0},         {"x% - Accent3", 6, 0, 0},    {"-5% - Accent+1", 4, 1000, 1},
      {"Accent04", 7, 0, 0},        {"200% - Accent5", 8, 0, 0},
  };
  for (const Case& c : cases) {
    const auto s = engine::builtin_cell_style(c.name, theme);
    ASSERT_TRUE(s) << c.name;
    EXPECT_EQ(s->fill.pattern, model::PatternType::Solid) << c.name;
    EXPECT_EQ(s->fill.fg, model::Color::from_theme(c.fill_slot, c.tint)) << c.name;
    EXPECT_EQ(s->font.color, model::Color::from_theme(c.font_slot, 0)) << c.name;
  }
  // Accent numbers outside 1 to 6, a missing number, another letter case, a trailing space and
  // trailing letters all make the name unknown. The number itself is read loosely, as "Accent04"
  // and "Accent+1" in the table above show.
  for (const char* unknown :
       {"Accent7", "20% - Accent0", "Accent", "good", "heading 1", "Accent1 ", "99999% - Accent1x"})
    EXPECT_FALSE(engine::builtin_cell_style(unknown, theme)) << unknown;

  // Only the major font differs from the default theme, so a title in Cambria proves that the name
  // is read from the theme passed in and is not fixed in the style.
  model::Theme cambria = theme;
  cambria.major_font = "Cambria";
  const auto title = engine::builtin_cell_style("Title", cambria);
  ASSERT_TRUE(title);
  EXPECT_EQ(title->font.name, "Cambria");
  EXPECT_EQ(title->font.size, 18.0f);
  EXPECT_EQ(title->font.color, model::Color::from_theme(3, 0));

  // Total takes its line colour from theme slot 4, while Check Cell below uses a fixed RGB grey.
  // The first follows a change of theme, the second does not.
  const auto total = engine::builtin_cell_style("Total", theme);
  EXPECT_TRUE(total->font.bold);
  EXPECT_EQ(total->borders.top, line(model::BorderStyle::Thin, model::Color::from_theme(4, 0)));
  EXPECT_EQ(total->borders.bottom, line(model::BorderStyle::Double, model::Color::from_theme(4, 0)));
  EXPECT_EQ(engine::builtin_cell_style("Check Cell", theme)->borders.left,
            line(model::BorderStyle::Double, model::Color::from_rgb(0x3F3F3F)));
  // A raw string, so the backslashes and quotes are part of the number format itself.
  EXPECT_EQ(engine::builtin_cell_style("Comma [0]", theme)->num_fmt,
            R"(_(* #,##0_);_(* \(#,##0\);_(* "-"_);_(@_))");
  EXPECT_EQ(engine::builtin_cell_style("Normal", theme), model::style_default());
}

TEST(CellStyleCommand, AppliesWholeStylesOrOnlyTheirNumberFormat) {
  model::Workbook wb = model::new_workbook_model();
  model::Style dressed = model::style_default();
  dressed.font.bold = true;
  dressed.fill = model::Fill{model::PatternType::Solid, model::Color::from_rgb(0x00FF00), {}};
  dressed.num_fmt = core::SharedText("0.00%");
  // Both cells share this one style entry. A2 is still bold and filled after A1 has been reset,
  // which shows that restyling a cell gives it another entry and leaves the shared one alone.
  const uint32_t index = intern(wb, dressed);
  put(wb, 0, "A1", number(0.5, index));
  put(wb, 0, "A2", number(0.5, index));
  engine::Engine engine = engine_with(std::move(wb));

  // No name: Normal, which resets everything but the number format.
  EXPECT_EQ(result_or_error(engine, "home.cellStyle", {{"range", "A1"}}), json());
  // The default font and fill replace the old ones, yet 0.00% survives because Normal's own format
  // is "General", which means keeping what the cell has.
  EXPECT_FALSE(style_at(engine, "A1").font.bold);
  EXPECT_EQ(style_at(engine, "A1").fill, model::Fill{});
  EXPECT_EQ(style_at(engine, "A1").num_fmt, "0.00%");

  // Percent is number-format-only: bold and fill stay.
  EXPECT_EQ(result_or_error(engine, "home.cellStyle", {{"range", "A2"}, {"name", "Percent"}}), json());
  EXPECT_TRUE(style_at(engine, "A2").font.bold);
  EXPECT_EQ(style_at(engine, "A2").fill.fg, model::Color::from_rgb(0x00FF00));
  EXPECT_EQ(style_at(engine, "A2").num_fmt, "0%");

  // The built-in is called "Good", and built-in names must match in letter case. The same
  // lower-case name does work in the next test, where the workbook brings its own style.
  EXPECT_EQ(result_or_error(engine, "home.cellStyle", {{"range", "A1"}, {"name", "good"}}),
            (json{{"error", "invalid parameters for `home.cellStyle`: unknown cell style `good`"}}));
  // A `name` of the wrong type is refused and does not count as left out; otherwise the 5 would
  // quietly apply Normal.
  EXPECT_EQ(result_or_error(engine, "home.cellStyle", {{"range", "A1"}, {"name", 5}}),
            (json{{"error", "invalid parameters for `home.cellStyle`: `name` must be a text"}}));
}

TEST(CellStyleCommand, WorkbookStylesComeFirstInAnyCase) {
  model::Workbook wb = model::new_workbook_model();
  model::Style own = model::style_default();
  own.font.italic = true;
  // This entry hides the built-in Title. The request for "Title" below must come out italic at
  // size 11, where the built-in would give size 18.
  wb.cell_styles.mut().emplace_back("TITLE", own);
  model::Style good = model::style_default();
  good.font.strike = true;
  // Good keeps the default number format, so applying it to C2 must leave 0.00% in place. Lower
  // carries a format that is not exactly "General" and therefore overwrites the one on C1.
  wb.cell_styles.mut().emplace_back("Good", good);
  model::Style lower = model::style_default();
  lower.num_fmt = core::SharedText("general");  // only the exact "General" keeps a cell's format
  wb.cell_styles.mut().emplace_back("Lower", lower);
  put(wb, 0, "C1", number(0.5, format_style(wb, "0.00%")));
  put(wb, 0, "C2", number(0.5, format_style(wb, "0.00%")));
  engine::Engine engine = engine_with(std::move(wb));
  EXPECT_EQ(result_or_error(engine, "home.cellStyle", {{"range", "C1"}, {"name", "lower"}}), json());
  EXPECT_EQ(style_at(engine, "C1").num_fmt, "general");
  EXPECT_EQ(result_or_error(engine, "home.cellStyle", {{"range", "C2"}, {"name", "Good"}}), json());
  EXPECT_EQ(style_at(engine, "C2").num_fmt, "0.00%");
  EXPECT_EQ(result_or_error(engine, "home.cellStyle", {{"range", "B2"}, {"name", "Title"}}), json());
  EXPECT_TRUE(style_at(engine, "B2").font.italic);
  EXPECT_EQ(style_at(engine, "B2").font.size, 11.0f);
  // The workbook's "Good" is found under "good", a name that the built-in lookup alone rejects.
  EXPECT_EQ(result_or_error(engine, "home.cellStyle", {{"range", "B3"}, {"name", "good"}}), json());
  EXPECT_TRUE(style_at(engine, "B3").font.strike);
}

TEST(CellStyleCommand, SampleStepsUndoAndProtection) {
  engine::Engine engine = engine_with(model::new_workbook_model());
  // Keeps the shared pointer, not a copy of the content. The comparison after the undos then asks
  // for the very same workbook object.
  const auto before = engine.documents[0].workbook;
  EXPECT_EQ(result_or_error(engine, "home.cellStyle", {{"range", "B4:F4"}, {"name", "Heading 3"}}), json());
  EXPECT_EQ(style_at(engine, "D4").borders.bottom,
            line(model::BorderStyle::Medium, model::Color::from_theme(4, 400)));
  EXPECT_EQ(result_or_error(engine, "home.cellStyle", {{"range", "B15:F15"}, {"name", "Total"}}), json());
  EXPECT_EQ(result_or_error(engine, "home.cellStyle", {{"range", "B3"}, {"name", "Explanatory Text"}}),
            json());
  EXPECT_TRUE(style_at(engine, "B3").font.italic);

  // Three commands ran, so three undos are needed, and each takes back a whole command even where
  // it styled five cells.
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(result_or_error(engine, "edit.undo", json::object()), (json{{"undone", "Cell Styles"}}));
  EXPECT_EQ(engine.documents[0].workbook, before);
  // Redo goes forward from the oldest step, which is Heading 3 on B4:F4, so F4 at the end of that
  // range has its medium bottom line again.
  ASSERT_EQ(result_or_error(engine, "edit.redo", json::object()), (json{{"redone", "Cell Styles"}}));
  EXPECT_EQ(style_at(engine, "F4").borders.bottom.style, model::BorderStyle::Medium);

  // Protection is set on a copy that is then made current, so workbook objects held elsewhere are
  // not altered. The same pointer serves below to show that the refused command did not swap in
  // another workbook.
  auto wb = std::make_shared<model::Workbook>(book(engine));
  model::make_sheet_mut(wb->sheets[0]).protection = model::SheetProtection{};
  engine.documents[0].workbook = wb;
  EXPECT_EQ(result_or_error(engine, "home.cellStyle", {{"range", "A1"}, {"name", "Good"}}),
            (json{{"error", "The cell or chart you're trying to change is on a protected sheet."}}));
  EXPECT_EQ(engine.documents[0].workbook, wb);
}

TEST(BorderStyleParam, ExactNamesElseThin) {
  using model::BorderStyle;
  // Only the exact spelling of a known name counts. Capitals, a number and the unlisted
  // mediumDashDotDot all fall back to Thin instead of failing. "none" is a real value and must not
  // be confused with a missing one.
  const std::pair<json, BorderStyle> cases[] = {
      {"thin", BorderStyle::Thin},
      {"dashDot", BorderStyle::DashDot},
      {"none", BorderStyle::None},
      {"slantDashDot", BorderStyle::SlantDashDot},
      {"mediumDashDotDot", BorderStyle::Thin},
      {"Thin", BorderStyle::Thin},
      {"Medium", BorderStyle::Thin},
      {3, BorderStyle::Thin},
  };
  for (const auto& [value, style] : cases) EXPECT_EQ(engine::border_style_param(&value), style) << value;
  // A null pointer stands for a parameter that was not sent.
  EXPECT_EQ(engine::border_style_param(nullptr), BorderStyle::Thin);
}

TEST(BordersCommand, DefaultsToAThinBottomOnTheSelection) {
  engine::Engine engine = engine_with(model::new_workbook_model());
  // The selection is set directly because the command is sent without a range and then has to fall
  // back on it.
  engine.documents[0].selection.ranges = {rr("A1:C3")};
  EXPECT_EQ(result_or_error(engine, "home.borders", json::object()), json());
  // The bottom edge belongs to the range as a whole, so only its last row, row 3, gets a line; C2
  // has none although it lies in the selection.
  for (const char* a1 : {"A3", "B3", "C3"})
    EXPECT_EQ(style_at(engine, a1).borders.bottom, line(model::BorderStyle::Thin)) << a1;
  for (const char* a1 : {"A1", "B2", "C2"}) EXPECT_EQ(style_at(engine, a1).borders, model::Borders{}) << a1;
  EXPECT_EQ(style_at(engine, "A3").borders.top, line(model::BorderStyle::None));
  // Only the three bottom cells were stored.
  EXPECT_EQ(model::used_range(*book(engine).sheets[0]), rr("A3:C3"));
}

TEST(BordersCommand, PresetsByPlaceInTheRange) {
  using model::BorderStyle;
  const model::BorderLine none{};
  const model::BorderLine thin = line(BorderStyle::Thin);
  const model::BorderLine dotted = line(BorderStyle::Dotted);
  const model::BorderLine thick = line(BorderStyle::Thick);
  const model::BorderLine dbl = line(BorderStyle::Double);
  // One row holds the four edges expected at a single cell after the preset was drawn. Under
  // "inside", B2 is the top left corner and has range neighbours only to its right and below, so
  // just those two edges are set, while C3 in the middle gets all four. Presets with a weight in
  // their name ignore the style for that edge: topThickBottom with "dotted" draws a dotted top and
  // a thick bottom.
  struct Case {
    const char* preset;
    const char* style;
    const char* cell;
    model::BorderLine left, right, top, bottom;
  };
  // Every case draws on B2:D4.
  const Case cases[] = {
      {"outside", "thin", "B2", thin, none, thin, none},
      {"outside", "thin", "C3", none, none, none, none},
      {"outside", "thin", "D4", none, thin, none, thin},
      {"inside", "thin", "B2", none, thin, none, thin},
      {"inside", "thin", "C3", thin, thin, thin, thin},
      {"insideHorizontal", "thin", "C3", none, none, thin, thin},
      {"insideVertical", "thin", "B3", none, thin, none, none},
      {"all", "dotted", "C3", dotted, dotted, dotted, dotted},
      {"thickOutside", "dotted", "D2", none, thick, thick, none},
      {"thickBottom", "dotted", "C4", none, none, none, thick},
      {"doubleBottom", "thin", "C4", none, none, none, dbl},
      {"topThickBottom", "dotted", "C2", none, none, dotted, none},
      {"topThickBottom", "dotted", "C4", none, none, none, thick},
      {"topDoubleBottom", "dotted", "B4", none, none, none, dbl},
      {"topBottom", "thin", "C3", none, none, none, none},
      {"left", "thin", "B3", thin, none, none, none},
      {"right", "thin", "C3", none, none, none, none},
      {"top", "thin", "D2", none, none, thin, none},
      {"diagonalDown", "thin", "C3", none, none, none, none},
  };
  for (const Case& c : cases) {
    // A new engine for each case, since borders left by an earlier preset would show up in the
    // edges read here.
    engine::Engine engine = engine_with(model::new_workbook_model());
    EXPECT_EQ(result_or_error(engine, "home.borders",
                              {{"range", "B2:D4"}, {"preset", c.preset}, {"style", c.style}}),
              json());
    const model::Borders& b = style_at(engine, c.cell).borders;
    EXPECT_EQ(b.left, c.left) << c.preset << " " << c.cell;
    EXPECT_EQ(b.right, c.right) << c.preset << " " << c.cell;
    EXPECT_EQ(b.top, c.top) << c.preset << " " << c.cell;
    EXPECT_EQ(b.bottom, c.bottom) << c.preset << " " << c.cell;
    EXPECT_EQ(style_at(engine, "A1").borders, model::Borders{});  // outside the range
  }
  // The table compares only the four sides, where a diagonal preset must leave nothing. The
  // diagonal itself is read here.
  engine::Engine diag = engine_with(model::new_workbook_model());
  EXPECT_EQ(result_or_error(diag, "home.borders",
                            {{"range", "B2"}, {"preset", "diagonalUp"}, {"color", "#FF0000"}}),
            json());
  EXPECT_EQ(style_at(diag, "B2").borders.diag_up, line(BorderStyle::Thin, model::Color::from_rgb(0xFF0000)));
  // "red" is not in the #RRGGBB form. The command still succeeds and draws the line, only without
  // that colour.
  EXPECT_EQ(result_or_error(diag, "home.borders", {{"range", "C3"}, {"preset", "outside"}, {"color", "red"}}),
            json());
  EXPECT_EQ(style_at(diag, "C3").borders.left, line(BorderStyle::Thin));  // a bad colour is automatic
  EXPECT_EQ(style_at(diag, "C3").borders.right, line(BorderStyle::Thin));
  // A single cell has no edge between two cells of the range, so "inside" succeeds and draws
  // nothing.
  EXPECT_EQ(result_or_error(diag, "home.borders", {{"range", "E5"}, {"preset", "inside"}}), json());
  EXPECT_EQ(style_at(diag, "E5").borders, model::Borders{});
}

// A preset that is not one of the names would draw nothing and still count
// as a change: it is refused, naming the presets, and the workbook stays
// as it was.
TEST(BordersCommand, UnknownPresetIsRefusedNamingThePresets) {
  // "bottomDouble" has the words of a real preset in the wrong order and "Outside" has the wrong
  // case: names are neither guessed nor case-folded.
  for (const char* preset : {"bogus", "bottomDouble", "Outside", ""}) {
    engine::Engine engine = engine_with(model::new_workbook_model());
    // A reference, so the checks after the command see the document's new state. The workbook
    // pointer and the undo count are copied beforehand for comparison.
    const engine::Document& doc = engine.documents[engine.active];
    const auto before = doc.workbook;
    const size_t undo_before = doc.undo.size();
    const json answer = result_or_error(engine, "home.borders", {{"range", "B2:D4"}, {"preset", preset}});
    ASSERT_TRUE(answer.contains("error")) << preset << ": " << answer.dump();
    const std::string message = answer["error"].get<std::string>();
    EXPECT_NE(message.find(std::string("unknown `preset`: ") + preset + " ("), std::string::npos) << message;
    // A sample of the names, not the full list, so adding a preset does not break this check.
    for (const char* named : {"doubleBottom", "outside", "diagonalUp", "none"})
      EXPECT_NE(message.find(named), std::string::npos) << message;
    EXPECT_EQ(doc.workbook, before) << preset;
    EXPECT_FALSE(doc.dirty()) << preset;
    EXPECT_EQ(doc.undo.size(), undo_before) << preset;
  }
}

TEST(BordersCommand, NoneClearsTheFacingEdgesOutside) {
  model::Workbook wb = model::new_workbook_model();
  model::Style boxed = model::style_default();
  boxed.borders.left = boxed.borders.right = boxed.borders.top = boxed.borders.bottom =
      line(model::BorderStyle::Medium);
  const uint32_t box = intern(wb, boxed);
  // B2 and C3 lie in the cleared range B2:C3. A2, B1, D3 and C4 each share one edge with it, and
  // A1 touches it only at a corner. All start with a medium line on four sides.
  for (const char* a1 : {"A2", "B1", "B2", "C3", "D3", "C4", "A1"}) put(wb, 0, a1, number(1, box));
  engine::Engine engine = engine_with(std::move(wb));
  // The style "thick" has no effect here, as "none" only removes lines.
  EXPECT_EQ(
      result_or_error(engine, "home.borders", {{"range", "B2:C3"}, {"preset", "none"}, {"style", "thick"}}),
      json());
  EXPECT_EQ(style_at(engine, "B2").borders, model::Borders{});
  EXPECT_EQ(style_at(engine, "C3").borders, model::Borders{});
  // A2's right, B1's bottom, D3's left and C4's top faced the range.
  EXPECT_EQ(style_at(engine, "A2").borders.right, model::BorderLine{});
  // Only the edge facing the range is removed from a neighbour; its other sides keep the medium
  // line.
  EXPECT_EQ(style_at(engine, "A2").borders.left.style, model::BorderStyle::Medium);
  EXPECT_EQ(style_at(engine, "B1").borders.bottom, model::BorderLine{});
  EXPECT_EQ(style_at(engine, "B1").borders.top.style, model::BorderStyle::Medium);
  EXPECT_EQ(style_at(engine, "D3").borders.left, model::BorderLine{});
  EXPECT_EQ(style_at(engine, "C4").borders.top, model::BorderLine{});
  EXPECT_EQ(style_at(engine, "A1").borders, boxed.borders);  // diagonal neighbour untouched
  // Row and column count from 0, so 1, 1 is B2, a cell whose borders were just cleared.
  EXPECT_EQ(model::cell_value(*book(engine).sheets[0], 1, 1), core::Value::number(1));  // values stay

  // A1 has no neighbour above or to the left, and XFD1048576, the last cell of the sheet, has none
  // below or to the right. Clearing facing edges must stop at the sheet's limits and still
  // succeed.
  engine::Engine corner = engine_with(model::new_workbook_model());
  EXPECT_EQ(result_or_error(corner, "home.borders", {{"range", "A1"}, {"preset", "none"}}), json());
  EXPECT_EQ(result_or_error(corner, "home.borders", {{"range", "XFD1048576"}, {"preset", "none"}}), json());
}

TEST(BordersCommand, LimitsUndoAndProtection) {
  engine::Engine engine = engine_with(model::new_workbook_model());
  const auto before = engine.documents[0].workbook;
  EXPECT_EQ(result_or_error(engine, "home.borders",
                            {{"range", "A1:BXY1000"}, {"preset", "all"}}),  // 1000 x 2001 cells
            (json{{"error", "invalid parameters for `home.borders`: selection too large"}}));
  // Two whole columns are 2 x 1,048,576 = 2,097,152 cells. The size of the later area is enough to
  // refuse the whole command, including the single cell A1.
  EXPECT_EQ(result_or_error(engine, "home.borders", {{"range", "A1,C:D"}, {"preset", "all"}}),
            (json{{"error", "invalid parameters for `home.borders`: selection too large"}}));
  EXPECT_EQ(engine.documents[0].workbook, before);  // A1 was drawn in the dropped copy only

  // A whole column passes, and a bottom edge stores one cell.
  const double start = testsupport::thread_cpu_seconds();
  EXPECT_EQ(result_or_error(engine, "home.borders", {{"range", "B:B"}}), json());
  // Measures the CPU time of this thread, so a busy machine does not fail the test. The wide limit
  // is there to catch a bottom edge that costs far more work than the one row it changes.
  EXPECT_LT(testsupport::thread_cpu_seconds() - start, 20.0);
  EXPECT_EQ(model::used_range(*book(engine).sheets[0]), rr("B1048576"));

  EXPECT_EQ(result_or_error(engine, "home.borders", {{"range", "B14:C17"}, {"preset", "outside"}}), json());
  EXPECT_EQ(style_at(engine, "C17").borders.right, line(model::BorderStyle::Thin));
  ASSERT_EQ(result_or_error(engine, "edit.undo", json::object()), (json{{"undone", "Borders"}}));
  EXPECT_EQ(style_at(engine, "C17").borders, model::Borders{});
  ASSERT_EQ(result_or_error(engine, "edit.redo", json::object()), (json{{"redone", "Borders"}}));
  EXPECT_EQ(style_at(engine, "B14").borders.top, line(model::BorderStyle::Thin));

  // The sheet is protected in both rounds and only the format_cells permission differs: without it
  // the borders are refused, with it they are drawn.
  for (bool allowed : {false, true}) {
    auto wb = std::make_shared<model::Workbook>(book(engine));
    model::SheetProtection protection;
    protection.format_cells = allowed;
    model::make_sheet_mut(wb->sheets[0]).protection = protection;
    engine.documents[0].workbook = wb;
    const json r = result_or_error(engine, "home.borders", {{"range", "H8"}, {"preset", "all"}});
    if (allowed) {
      EXPECT_EQ(r, json());
    } else {
      EXPECT_EQ(r, (json{{"error", "The cell or chart you're trying to change is on a protected sheet."}}));
      // The refusal must leave the same workbook object in place, not an equal copy.
      EXPECT_EQ(engine.documents[0].workbook, wb);
    }
  }
}
