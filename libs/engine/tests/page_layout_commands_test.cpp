// The Page Layout ribbon's commands, the header and footer command, and the
// view toggles and zoom.

#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "engine_test_support.h"

using engine::testing_support::error_text;
using engine::testing_support::run_ok;
using nlohmann::json;

namespace {

// Runs ribbon and view commands by id and checks what they leave on the first sheet, in the theme,
// in the answer or in the list of dialogs asked for. `run_ok` is used where a command must
// succeed, `engine_execute` with `error_text` where it must be refused. The rows of a table share
// one engine, so the expected values build on the rows before them and their order matters.
const model::Sheet& layout_sheet(engine::Engine& engine) {
  return *model::sheet_at(*engine::active_document_or_null(engine)->workbook, 0);
}
// Looks the settings up from the active document at each call. The tests call it again after a
// command instead of keeping the reference, because a command may give the document another
// workbook.
const model::PrintSettings& layout_print_settings(engine::Engine& engine) {
  return layout_sheet(engine).print;
}

TEST(PageLayoutCommands, PrintAreaAndTitles) {
  engine::Engine engine = engine::testing_support::engine_with_blank();
  // Of two areas only the first is kept: `B2:D10,F1:F5` is stored as B2:D10, and the second causes
  // no refusal.
  run_ok(engine, "pageLayout.printArea", {{"range", "B2:D10,F1:F5"}});
  EXPECT_EQ(layout_print_settings(engine).print_area, core::parse_range_ref("B2:D10"));
  run_ok(engine, "pageLayout.printArea", {{"clear", true}});
  EXPECT_FALSE(layout_print_settings(engine).print_area);
  run_ok(engine, "pageLayout.printArea", json::object());  // the selection: A1
  EXPECT_EQ(layout_print_settings(engine).print_area, core::parse_range_ref("A1"));
  EXPECT_NE(error_text(engine::engine_execute(engine, "pageLayout.printArea", {{"range", "nope:"}})), "(ok)");

}

// Each kind of title changes only when it is named: a kind left out keeps
// its titles, null or an empty text clears them, a text that is no range is
// refused and changes nothing, and naming neither opens Page Setup on its
// Sheet tab with every title kept.
TEST(PageLayoutCommands, PrintTitlesChangeOnlyWhatIsNamed) {
  using Span = std::optional<std::pair<uint32_t, uint32_t>>;
  engine::Engine engine = engine::testing_support::engine_with_blank();
  // `rows` and `cols` are the titles expected after the step, as zero-based first and last index:
  // `1:2` gives {0, 1} and `$3:$3` gives {2, 2}. After the two refused steps both still hold the
  // {2, 2} that the third step set.
  struct Step {
    json params;
    bool ok;
    Span rows, cols;
  } steps[] = {
      {{{"cols", "A:B"}}, true, std::nullopt, std::pair{0u, 1u}},
      {{{"rows", "1:2"}}, true, std::pair{0u, 1u}, std::pair{0u, 1u}},
      {{{"rows", "$3:$3"}, {"cols", "C:C"}}, true, std::pair{2u, 2u}, std::pair{2u, 2u}},
      {{{"rows", "bad"}}, false, std::pair{2u, 2u}, std::pair{2u, 2u}},
      {{{"rows", 7}}, false, std::pair{2u, 2u}, std::pair{2u, 2u}},
      {json::object(), true, std::pair{2u, 2u}, std::pair{2u, 2u}},
      {{{"rows", ""}}, true, std::nullopt, std::pair{2u, 2u}},
      {{{"cols", nullptr}}, true, std::nullopt, std::nullopt},
  };
  for (const Step& step : steps) {
    engine.ui_effects.clear();
    const std::string outcome = error_text(engine::engine_execute(engine, "pageLayout.printTitles", step.params));
    EXPECT_EQ(outcome == "(ok)", step.ok) << step.params << ": " << outcome;
    EXPECT_EQ(layout_print_settings(engine).title_rows, step.rows) << step.params;
    EXPECT_EQ(layout_print_settings(engine).title_cols, step.cols) << step.params;
    const bool asks = step.params.empty();
    ASSERT_EQ(engine.ui_effects.size(), asks ? 1u : 0u) << step.params;
    if (asks) {
      EXPECT_EQ(engine.ui_effects[0].dialog, "pageSetup");
      EXPECT_EQ(engine.ui_effects[0].params, (json{{"tab", "Sheet"}}));
    }
  }
}

// A refusal names the command and the keys the caller sent, not the Page
// Setup command the titles are handed to.
TEST(PageLayoutCommands, PrintTitlesRefusalsNameItsOwnKeys) {
  engine::Engine engine = engine::testing_support::engine_with_blank();
  const std::string prefix = "invalid parameters for `pageLayout.printTitles`: ";
  const std::pair<json, std::string> cases[] = {
      {{{"rows", "zz"}}, prefix + "`rows` is not a row range: `zz`"},
      {{{"cols", "A1:"}}, prefix + "`cols` is not a column range: `A1:`"},
      {{{"rows", "1:1"}, {"cols", "nope"}}, prefix + "`cols` is not a column range: `nope`"},
  };
  for (const auto& [params, error] : cases)
    EXPECT_EQ(error_text(engine::engine_execute(engine, "pageLayout.printTitles", params)), error) << params;
  // The last case pairs a good `rows` of `1:1` with bad `cols`. No row titles here shows that a
  // refusal leaves nothing half applied.
  EXPECT_FALSE(layout_print_settings(engine).title_rows);
}

TEST(PageLayoutCommands, OrientationSizeMarginsAndScale) {
  engine::Engine engine = engine::testing_support::engine_with_blank();
  // A word of neither choice (case counts) is refused, not read as portrait.
  EXPECT_FALSE(engine::engine_execute(engine, "pageLayout.orientation", {{"orientation", "Landscape"}}));
  EXPECT_EQ(layout_print_settings(engine).orientation, model::Orientation::Portrait);
  run_ok(engine, "pageLayout.orientation", {{"orientation", "landscape"}});
  EXPECT_EQ(layout_print_settings(engine).orientation, model::Orientation::Landscape);
  run_ok(engine, "pageLayout.size", {{"paper", "Foolscap"}});
  EXPECT_EQ(layout_print_settings(engine).paper, "Foolscap");
  run_ok(engine, "pageLayout.size", json::object());
  EXPECT_EQ(layout_print_settings(engine).paper, "Letter");

  // The side named beside the preset wins: left becomes 2 while the other values are those of
  // `wide`.
  run_ok(engine, "pageLayout.margins", {{"preset", "wide"}, {"left", 2}});
  EXPECT_EQ(layout_print_settings(engine).margins, (model::Margins{2, 1, 1, 1, 0.5f, 0.5f}));
  EXPECT_FALSE(engine::engine_execute(engine, "pageLayout.margins", {{"preset", "Narrow"}, {"top", 3}}));
  EXPECT_EQ(layout_print_settings(engine).margins, (model::Margins{2, 1, 1, 1, 0.5f, 0.5f}));
  // Sides out of range are clamped and not refused: -1 becomes 0 and 99 becomes 20. Left keeps the
  // 2 set earlier, since a call without a preset touches only the sides it names.
  run_ok(engine, "pageLayout.margins", {{"top", -1}, {"bottom", 99}});
  EXPECT_EQ(layout_print_settings(engine).margins, (model::Margins{2, 1, 0, 20, 0.5f, 0.5f}));

  // `fit` is width then height in pages, with 0 for a side not named, so `height` 2 gives {0, 2}
  // and the next row's `width` 0 drops that 2. A scale of 5 rises to 10, 150.9 is cut to 150, and
  // 150 then persists through the rows that name no scale. A width of 100000 is capped at 32767.
  struct Case {
    json params;
    uint16_t scale;
    std::optional<std::pair<uint16_t, uint16_t>> fit;
  } cases[] = {{{{"scale", 5}}, 10, std::nullopt},       {{{"scale", 150.9}}, 150, std::nullopt},
               {{{"height", 2}}, 150, {{0, 2}}},         {{{"width", 0}}, 150, {{0, 0}}},
               {{{"width", 100000}}, 150, {{32767, 0}}}, {{{"scale", 80}, {"width", 1}}, 80, {{1, 0}}}};
  for (const auto& c : cases) {
    run_ok(engine, "pageLayout.scaleToFit", c.params);
    EXPECT_EQ(layout_print_settings(engine).scale, c.scale) << c.params;
    EXPECT_EQ(layout_print_settings(engine).fit_to, c.fit) << c.params;
  }
  engine::testing_support::expect_type_refused(engine, "pageLayout.scaleToFit", {{"width", -3}}, "width");
}

TEST(PageLayoutCommands, BreaksAtTheCell) {
  engine::Engine engine = engine::testing_support::engine_with_blank();
  // Breaks are zero-based and lie before the named cell: C5 gives row 4 and column 2. Column A and
  // row 1 have nothing before them, so A9 adds only row 8 and A1 adds nothing. A second C5 makes
  // no duplicates, removal at B5 takes row 4 alone, and with `remove` and `insert` together at C1
  // column 2 stays.
  struct Step {
    json params;
    std::vector<uint32_t> rows, cols;
  } steps[] = {
      {{{"cell", "C5"}}, {4}, {2}},
      {{{"cell", "A9"}, {"insert", true}}, {4, 8}, {2}},
      {{{"cell", "A1"}}, {4, 8}, {2}},
      {{{"cell", "C5"}}, {4, 8}, {2}},
      {{{"cell", "B5"}, {"remove", true}}, {8}, {2}},
      {{{"cell", "C1"}, {"remove", true}, {"insert", true}}, {8}, {2}},
      {{{"reset", true}}, {}, {}},
  };
  for (const auto& s : steps) {
    run_ok(engine, "pageLayout.breaks", s.params);
    EXPECT_EQ(layout_print_settings(engine).row_breaks, s.rows) << s.params;
    EXPECT_EQ(layout_print_settings(engine).col_breaks, s.cols) << s.params;
  }
}

TEST(PageLayoutCommands, TogglesAndUndoLabels) {
  engine::Engine engine = engine::testing_support::engine_with_blank();
  struct Case {
    const char* id;
    std::function<bool(const model::Sheet&)> read;
  } cases[] = {
      {"view.gridlines", [](const model::Sheet& s) { return s.show_gridlines; }},
      {"view.headings", [](const model::Sheet& s) { return s.show_headings; }},
      {"view.showZeros", [](const model::Sheet& s) { return s.show_zeros; }},
      {"view.rightToLeft", [](const model::Sheet& s) { return s.right_to_left; }},
      {"pageLayout.printGridlines", [](const model::Sheet& s) { return s.print.gridlines; }},
      {"pageLayout.printHeadings", [](const model::Sheet& s) { return s.print.headings; }},
  };
  for (const auto& c : cases) {
    const bool before = c.read(layout_sheet(engine));
    engine::testing_support::expect_type_refused(engine, c.id, {{"on", 1}}, "on");
    EXPECT_EQ(c.read(layout_sheet(engine)), before) << c.id;
    // Without `on` the command flips the flag, and with `on` it sets the given value whatever the
    // flag was. The answer carries the new value in both cases.
    EXPECT_EQ(run_ok(engine, c.id, json::object()), (json{{"on", !before}})) << c.id;
    EXPECT_EQ(run_ok(engine, c.id, {{"on", true}}), (json{{"on", true}})) << c.id;
    EXPECT_TRUE(c.read(layout_sheet(engine))) << c.id;
  }
  EXPECT_EQ(run_ok(engine, "view.formulaBar", json::object()), (json{{"on", false}}));
  engine::Engine none = engine::engine_new();
  EXPECT_EQ(run_ok(none, "view.formulaBar", {{"on", true}}), (json{{"on", true}}));
}

TEST(ViewZoom, ClampsAndKeepsACleanDocumentClean) {
  engine::Engine engine = engine::testing_support::engine_with_blank();
  engine::Document& doc = *engine::active_document(engine).value();
  // Marks the document as saved in its present state, so that `dirty()` below depends only on what
  // the zoom commands do.
  doc.saved = doc.workbook;
  EXPECT_EQ(run_ok(engine, "view.zoom", {{"percent", 1000}}), (json{{"zoom", 400}}));
  EXPECT_EQ(run_ok(engine, "view.zoom", {{"percent", 75.9}}), (json{{"zoom", 75}}));
  EXPECT_FALSE(engine::active_document_or_null(engine)->dirty());
  EXPECT_EQ(error_text(engine::engine_execute(engine, "view.zoom", {{"percent", "80"}})),
            "invalid parameters for `view.zoom`: `percent` must be a number");
  EXPECT_EQ(run_ok(engine, "view.zoom100", json::object()), (json{{"zoom", 100}}));
  // A1 is 64 by 20 pixels: 1200/64 = 18.75, 700/20 = 35 -> 400 % at most.
  EXPECT_EQ(run_ok(engine, "view.zoomToSelection", json::object()), (json{{"zoom", 400}}));
  run_ok(engine, "selection.set", {{"range", "A1:Z100"}});
  // The selection is 26 columns of 64 pixels by 100 rows of 20, so 1664 by 2000. The width allows
  // 1664/1664 = 1 and the height 4000/2000 = 2, and the smaller ratio decides: 100 %.
  EXPECT_EQ(run_ok(engine, "view.zoomToSelection", {{"viewWidth", 1664}, {"viewHeight", 4000}}),
            (json{{"zoom", 100}}));
}

TEST(HeaderFooterCommand, WholeTextsAndSections) {
  engine::Engine engine = engine::testing_support::engine_with_blank();
  json r = run_ok(engine, "pageLayout.headerFooter", {{"header", "&LLeft"}, {"differentFirst", true}});
  EXPECT_EQ(r["header"], "&LLeft");
  EXPECT_EQ(r["differentFirst"], true);
  // With no `part` or `page` the text goes to the ordinary header. Only the named section is set,
  // so `&LLeft` survives, and `&[Page]` and `&[Pages]` are stored as the codes `&P` and `&N`.
  r = run_ok(engine, "pageLayout.headerFooter", {{"section", "right"}, {"text", "Page &[Page] of &[Pages]"}});
  EXPECT_EQ(r["header"], "&LLeft&RPage &P of &N");
  // No section means the center one, hence the `&C` before the code for `&[Tab]`.
  r = run_ok(engine, "pageLayout.headerFooter", {{"part", "footer"}, {"page", "first"}, {"text", "&[Tab]"}});
  EXPECT_EQ(r["firstFooter"], "&C&A");
  EXPECT_EQ(run_ok(engine, "pageLayout.headerFooter", {{"footer", std::string(300, 'x')}})["footer"]
                .get<std::string>()
                .size(),
            255u);
  // The first row breaks two rules and its message names `part`, so `part` is checked before
  // `section`.
  const std::pair<json, std::string> bad[] = {
      {{{"part", "Header"}, {"section", "middle"}}, "`part` must be header or footer, not `Header`"},
      {{{"section", "middle"}}, "`section` must be left, center or right, not `middle`"},
      {{{"part", "header"}, {"page", "last"}}, "`page` must be odd, even or first, not `last`"},
  };
  for (const auto& [params, message] : bad)
    EXPECT_EQ(error_text(engine::engine_execute(engine, "pageLayout.headerFooter", params)),
              "invalid parameters for `pageLayout.headerFooter`: " + message);
}

TEST(PageTheme, PresetsColoursAndErrors) {
  engine::Engine engine = engine::testing_support::engine_with_blank();
  auto theme = [&] { return *engine::active_document_or_null(engine)->workbook->theme; };
  run_ok(engine, "pageLayout.theme", {{"name", "ocean"}, {"majorFont", "Georgia"}});
  EXPECT_EQ(theme().name, "ocean");
  EXPECT_EQ(theme().colors[4], 0x1F78B4u);
  EXPECT_EQ(theme().major_font, "Georgia");
  json colors = json::array();
  // Entry 0 has a doubled `#` and eight digits, of which the last six are kept. Entry 1 is the
  // short `+abc`, read as the number 0xABC and not widened to six digits. The two entries added
  // after the loop do not make the command fail.
  for (int i = 0; i < 12; ++i) colors.push_back(i == 0 ? "##FF112233" : i == 1 ? "+abc" : "#000001");
  colors.push_back(5);      // not text: skipped
  colors.push_back("#zz");  // unreadable: skipped
  run_ok(engine, "pageLayout.theme", {{"name", "Mine"}, {"colors", colors}});
  EXPECT_EQ(theme().name, "Mine");
  EXPECT_EQ(theme().colors[0], 0x112233u);  // an alpha byte is not kept
  EXPECT_EQ(theme().colors[1], 0xABCu);
  // A name that is no known theme needs colors to go with it: `Mine` came with twelve readable
  // ones and was taken, `Nope` brings a single one and is refused.
  EXPECT_EQ(error_text(engine::engine_execute(engine, "pageLayout.theme",
                                              {{"name", "Nope"}, {"colors", {"#000000"}}})),
            "invalid parameters for `pageLayout.theme`: unknown theme `Nope`");
  EXPECT_EQ(theme().name, "Mine");
  run_ok(engine, "pageLayout.theme", json::object());
  EXPECT_EQ(theme().name, "Quorlin");
}

}  // namespace
