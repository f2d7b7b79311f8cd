// The page setup command: parameters, the change and its undo.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/cmd/page_setup/page_setup.h"
#include "engine_test_support.h"

using engine::testing_support::error_text;
using engine::testing_support::run_ok;
using nlohmann::json;

namespace {

// Runs `pageLayout.pageSetup` on blank workbooks and compares the first sheet's print settings,
// the answer or the error text with what the parameters should give. A call either goes through,
// with its values clamped, rounded, trimmed or sorted as needed, and counts as one undo step, or
// is refused and leaves the sheet as it was.
const model::PrintSettings& active_print_settings(engine::Engine& engine) {
  return model::sheet_at(*engine::active_document_or_null(engine)->workbook, 0)->print;
}

TEST(PageSetup, FitAndScaleCombinations) {
  // Each row starts at scale 100. A scale alone drops an earlier fit, while a scale with
  // `fitWidth` sets both. A width alone brings height 1, but an explicit height of 0 stays 0, and
  // `fitToPage` true turns a width of 2 into {1, 1}. Scale is rounded, 80.5 to 81, and held
  // between 10 and 400.
  struct Case {
    std::optional<std::pair<uint16_t, uint16_t>> before;
    json params;
    std::optional<std::pair<uint16_t, uint16_t>> fit;
    uint16_t scale;
  } cases[] = {
      {{{1, 1}}, {{"scale", 80}}, std::nullopt, 80},
      {std::nullopt, {{"fitWidth", 1}}, {{1, 1}}, 100},
      {std::nullopt, {{"fitWidth", 1}, {"fitHeight", 0}}, {{1, 0}}, 100},
      {std::nullopt, {{"fitWidth", 2}, {"fitToPage", true}}, {{1, 1}}, 100},
      {{{3, 4}}, {{"fitToPage", false}}, std::nullopt, 100},
      {std::nullopt, {{"scale", 55}, {"fitWidth", 2}}, {{2, 1}}, 55},
      {std::nullopt, {{"scale", 5000}}, std::nullopt, 400},
      {std::nullopt, {{"scale", 0}}, std::nullopt, 10},
      {std::nullopt, {{"scale", 80.5}}, std::nullopt, 81},
      {std::nullopt, {{"fitWidth", 99999}, {"fitHeight", 0}}, {{32767, 0}}, 100},
  };
  engine::Engine refused = engine::testing_support::engine_with_blank();
  engine::testing_support::expect_type_refused(refused, "pageLayout.pageSetup", {{"fitHeight", "x"}},
                                               "fitHeight");
  engine::testing_support::expect_type_refused(refused, "pageLayout.pageSetup", {{"fitWidth", -1}},
                                               "fitWidth");
  for (const auto& c : cases) {
    engine::Engine engine = engine::testing_support::engine_with_blank();
    // The earlier fit is set through the same command, with both sides named so that no default
    // fills one in.
    if (c.before)
      run_ok(engine, "pageLayout.pageSetup",
             {{"fitWidth", c.before->first}, {"fitHeight", c.before->second}});
    run_ok(engine, "pageLayout.pageSetup", c.params);
    EXPECT_EQ(active_print_settings(engine).fit_to, c.fit) << c.params;
    EXPECT_EQ(active_print_settings(engine).scale, c.scale) << c.params;
  }
}

TEST(PageSetup, SettingsAndAnswer) {
  engine::Engine engine = engine::testing_support::engine_with_blank();
  json r = run_ok(engine, "pageLayout.pageSetup",
                  {{"orientation", "landscape"},
                   {"paper", " a4 "},
                   {"margins", {{"left", 1}, {"top", "x"}}},
                   {"top", 2},
                   {"header", 0.5},
                   {"footer", "&CPage &P"},
                   {"gridlines", true},
                   {"printArea", "Sheet1!A1:F50"},
                   {"titleRows", "A1:C2"},
                   {"titleCols", "$B:$B"},
                   {"rowBreaks", {46, "91", "+5", 1, 2000000, "x", 46}},
                   {"colBreaks", {"K", "$c", 1, "AAAA", 3}}});
  engine::testing_support::expect_type_refused(engine, "pageLayout.pageSetup", {{"headings", "yes"}},
                                               "headings");
  const model::PrintSettings& s = active_print_settings(engine);
  EXPECT_EQ(s.orientation, model::Orientation::Landscape);
  EXPECT_EQ(s.paper, "a4");
  EXPECT_FLOAT_EQ(s.margins.left, 1);
  // The `top` given outside `margins` counts here; the text `x` given inside it is passed over.
  EXPECT_FLOAT_EQ(s.margins.top, 2);
  // `header` was the number 0.5 and becomes a margin, whereas `footer` was text and becomes the
  // footer itself.
  EXPECT_FLOAT_EQ(s.margins.header, 0.5f);
  EXPECT_EQ(s.footer, "&CPage &P");
  EXPECT_TRUE(s.gridlines);
  EXPECT_FALSE(s.headings);
  EXPECT_EQ(s.print_area, core::parse_range_ref("A1:F50"));
  EXPECT_EQ(s.title_rows, (std::pair<uint32_t, uint32_t>{0, 1}));
  EXPECT_EQ(s.title_cols, (std::pair<uint32_t, uint32_t>{1, 1}));
  // Breaks are given as the one-based row that starts a page and stored zero-based, sorted and
  // without duplicates: 46, "91" and "+5" give 45, 90 and 4. Row 1 has no break before it, 2000000
  // is past the last row and `x` is no number, so these are dropped.
  EXPECT_EQ(s.row_breaks, (std::vector<uint32_t>{4, 45, 90}));
  // Letters and numbers may be mixed: K is 10, while `$c` and 3 are both 2 and are kept once.
  EXPECT_EQ(s.col_breaks, (std::vector<uint32_t>{2, 10}));
  EXPECT_EQ(r["orientation"], "Landscape");
  EXPECT_EQ(r["paper"], "a4");
  run_ok(engine, "pageLayout.pageSetup",
         {{"printArea", ""}, {"titleRows", nullptr}, {"rowBreaks", json::array()}});
  EXPECT_FALSE(active_print_settings(engine).print_area);
  EXPECT_FALSE(active_print_settings(engine).title_rows);
  EXPECT_TRUE(active_print_settings(engine).row_breaks.empty());
  // One undo step restores every setting.
  run_ok(engine, "edit.undo", json::object());
  EXPECT_TRUE(active_print_settings(engine).print_area);
  // The refused `headings` call left no step, so this second undo already takes back the first
  // page setup.
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(active_print_settings(engine).orientation, model::Orientation::Portrait);
  EXPECT_EQ(active_print_settings(engine).paper, "Letter");
}

TEST(PageSetup, ParameterErrorsChangeNothing) {
  engine::Engine engine = engine::testing_support::engine_with_blank();
  // Two rows hold more than the reported problem: a bad orientation is named before the bad paper
  // beside it, and the good scale of 50 next to a bad print area must not be stored.
  const std::pair<json, std::string> cases[] = {
      {{{"orientation", "Portrait"}, {"paper", "Foolscap"}},
       "orientation must be portrait or landscape, not `Portrait`"},
      {{{"paper", "Foolscap"}}, "unknown paper size `Foolscap`"},
      {{{"margins", {{"bottom", -1}}}}, "margin `bottom` must be a non-negative number of inches"},
      {{{"titleRows", 3}}, "`titleRows` must be text like \"1:2\""},
      {{{"titleCols", "A:"}}, "`titleCols` is not a column range: `A:`"},
      {{{"printArea", true}}, "`printArea` must be a range like \"A1:F50\""},
      {{{"printArea", "nope!"}, {"scale", 50}}, "`printArea` is not a range: `nope!`"},
  };
  for (const auto& [params, message] : cases) {
    EXPECT_EQ(error_text(engine::engine_execute(engine, "pageLayout.pageSetup", params)),
              "invalid parameters for `pageLayout.pageSetup`: " + message)
        << params;
  }
  // All the rows ran on this one engine, so a setting leaked by one of them shows up here.
  EXPECT_EQ(active_print_settings(engine), model::print_settings_default());
}

}  // namespace
