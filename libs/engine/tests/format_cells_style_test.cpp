/*
 * Checks how a partial JSON style is laid over a complete model::Style. The first test goes
 * through format_cells, which hands the callback the style of each target cell, and the others
 * call the patch functions directly on one style. apply_style_patch reports nothing and leaves the
 * style alone when it can't read the patch, while style_with_patch returns a result that carries
 * the error.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "docjson/style_json.h"
#include "engine/cmd/cells/format_cells_style.h"
#include "engine/cmd/cells/format_transaction.h"

using namespace testcells;
using nlohmann::json;

TEST(FormatCellsStyle, PatchMergesIntoEachCellsOwnStyle) {
  model::Workbook wb = model::new_workbook_model();
  model::Style italic_red = model::style_default();
  italic_red.font.italic = true;
  italic_red.font.color = model::Color::from_rgb(0xFF0000);
  put(wb, 0, "A1", number(1, intern(wb, italic_red)));
  // B1 gets no style of its own, so the patch has to merge into the default there.
  put(wb, 0, "B1", number(2));
  Edit e(std::move(wb));

  const json patch = json::parse(R"({"font":{"bold":true},"align":{"indent":3}})");
  auto change = [&](model::Style& s) { engine::apply_style_patch(s, patch); };
  std::vector<core::RangeRef> ranges{rr("A1:B1")};
  ASSERT_TRUE(engine::format_cells(e.ctx, 0, ranges, change).ok());

  model::Style want_a = italic_red;
  want_a.font.bold = true;
  want_a.align.indent = 3;
  EXPECT_EQ(e.style_of("A1"), want_a);
  model::Style want_b = model::style_default();
  want_b.font.bold = true;
  want_b.align.indent = 3;
  EXPECT_EQ(e.style_of("B1"), want_b);
}

TEST(FormatCellsStyle, UnreadablePatchLeavesTheStyle) {
  model::Style s = model::style_default();
  // Bold is set first so that a reset to the default would show up as a difference.
  s.font.bold = true;
  const model::Style before = s;
  for (const char* text : {R"({"align":{"indent":300}})", R"({"font":{"underline":"single"}})",
                           R"({"font":[1,2]})", R"("not a style")"}) {
    engine::apply_style_patch(s, json::parse(text));
    EXPECT_EQ(s, before) << text;
  }
}

TEST(FormatCellsStyle, PatchedColourReplacesTheOldVariantWhole) {
  model::Style themed = model::style_default();
  themed.font.color = model::Color::from_theme(4, -250);
  themed.borders.top = {model::BorderStyle::Thin, model::Color::from_rgb(7)};
  struct Case {
    const char* patch;
    model::Color font, top;
  };
  // A colour is written as an object with its variant as the key. Merging {"Rgb":255} into
  // {"Theme":[4,-250]} key by key would leave both keys, so the patch has to replace the colour
  // whole. The border case shows the limit of this: `top` itself is still merged, and its Thin
  // style survives a patch that names just the colour.
  for (const Case& c : std::initializer_list<Case>{
           {R"({"font":{"color":{"Rgb":255}}})", model::Color::from_rgb(255), model::Color::from_rgb(7)},
           {R"({"font":{"color":"Auto"}})", model::Color::automatic(), model::Color::from_rgb(7)},
           {R"({"borders":{"top":{"color":{"Theme":[1,0]}}}})", model::Color::from_theme(4, -250),
            model::Color::from_theme(1, 0)},
       }) {
    auto r = docjson::style_with_patch(themed, json::parse(c.patch));
    ASSERT_TRUE(r.ok()) << c.patch << ": " << r.error();
    EXPECT_EQ(r->font.color, c.font) << c.patch;
    EXPECT_EQ(r->borders.top.color, c.top) << c.patch;
    EXPECT_EQ(r->borders.top.style, model::BorderStyle::Thin) << c.patch;
  }
  // The generic merge still merges objects key by key.
  EXPECT_EQ(docjson::json_merge(json::parse(R"({"c":{"Theme":[1,0]}})"), json::parse(R"({"c":{"Rgb":1}})")),
            json::parse(R"({"c":{"Theme":[1,0],"Rgb":1}})"));
}
