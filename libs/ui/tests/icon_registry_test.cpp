/*
 * Checks the icon table and the code that paints from it: icon codes against the order of the
 * embedded JSON, keyword lookup, and the colours that reach the painter. The colour checks go
 * through first_stroke, which runs one frame in a fresh context and hands back the stroke of the
 * first shape on the background layer, so each expectation stands on its own.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "toolkit/context.h"
#include "ui/icon_registry.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

TEST(IconRegistry, CodesFollowTheBuiltInOrder) {
  struct Case {
    size_t code;
    const char* name;
  } cases[] = {{0, "paste"},         {36, "autoSum"},    {97, "insertFunction"}, {166, "info"},
               {179, "chevronDown"}, {180, "chevronUp"}, {183, "close"},         {184, "check"},
               {185, "enter"},       {196, "warning"},   {197, "calculator"}};
  for (const Case& c : cases) EXPECT_EQ(icon_name(Icon(c.code)), c.name) << c.code;
  // ordered_json keeps the keys in file order; the default json type sorts them, and counting
  // positions would then no longer give the codes.
  auto doc = nlohmann::ordered_json::parse(embedded_icons_json());
  size_t code = 0;
  for (auto& [name, value] : doc["icons"].items()) {
    EXPECT_EQ(icon_name(Icon(code)), name) << code;
    EXPECT_TRUE(icon_available(Icon(code))) << name;
    ++code;
  }
  EXPECT_EQ(code, kIconCount);
  EXPECT_EQ(doc["map"], nlohmann::ordered_json::object());
}

TEST(IconRegistry, Keywords) {
  // The whole word has to match apart from letter case: "PiE ChArT" is found, while "pie",
  // "linechart" and "trace " with its trailing space give nullopt.
  struct Case {
    const char* word;
    std::optional<Icon> icon;
  } cases[] = {{"pie chart", Icon::ChartPie}, {"PiE ChArT", Icon::ChartPie},
               {"pie", std::nullopt},         {"settings", Icon::Options},
               {"calendar", Icon::Date},      {"clock", Icon::Time},
               {"BOOK", Icon::WorkbookFile},  {"", std::nullopt},
               {"trace ", std::nullopt},      {"LINE Chart", Icon::ChartLine},
               {"linechart", std::nullopt},   {"print", Icon::Print}};
  for (const Case& c : cases) EXPECT_EQ(icon_for_keyword(c.word), c.icon) << c.word;
}

// The colour of the first shape an icon painting adds.
PaintColor first_stroke(bool dark, const std::function<void(tk::Painter&)>& paint) {
  tk::Context ctx;
  install_visuals(ctx, dark);
  tk::RawInput in;
  in.time = 1;
  PaintColor c;
  ctx.run(in, [&](tk::Context& cx) {
    tk::Painter p(cx, tk::LayerId::background(), painter::Rect::everything());
    paint(p);
    auto shapes = cx.layer_shapes_since_for_testing(tk::LayerId::background(), 0);
    // at(0) throws if paint added nothing; a first shape that is no polyline yields a default
    // colour instead.
    const auto* poly = std::get_if<painter::PolylineShape>(&shapes.at(0).shape.v);
    c = poly ? poly->stroke.color.solid : PaintColor{};
  });
  return c;
}

TEST(IconRegistry, ThemeColourFromTheTextColour) {
  const GlyphLibrary& lib = icon_registry();
  painter::Rect r{{0, 0}, {20, 20}};
  // chevronDown is one open path in the main colour.
  EXPECT_EQ(
      first_stroke(true,
                   [&](tk::Painter& p) { paint_theme_icon(p, r, Icon::ChevronDown, dark_palette().text); }),
      lib.dark->main);
  EXPECT_EQ(
      first_stroke(false,
                   [&](tk::Painter& p) { paint_theme_icon(p, r, Icon::ChevronDown, light_palette().text); }),
      lib.light->main);
  EXPECT_EQ(first_stroke(false,
                         [&](tk::Painter& p) {
                           paint_theme_icon(p, r, Icon::ChevronDown, light_palette().text_muted);
                         }),
            lib.light->muted);
  // A colour that is none of the palette's text colours is used as it is.
  PaintColor red = PaintColor::from_rgb(255, 0, 0);
  EXPECT_EQ(first_stroke(false, [&](tk::Painter& p) { paint_theme_icon(p, r, Icon::ChevronDown, red); }),
            red);
  EXPECT_EQ(first_stroke(false, [&](tk::Painter& p) { paint_icon_with_state(p, r, Icon::ChevronDown, 3); }),
            (PaintColor{12, 44, 84, 102}));
  EXPECT_EQ(first_stroke(false, [&](tk::Painter& p) { paint_icon_with_state(p, r, Icon::ChevronDown, 7); }),
            lib.light->main);
  EXPECT_EQ(icon_bar_option(std::nullopt), 0u);
  // The low 32 bits hold 1 for a colour that is present, and the bytes r, g, b, a follow from bit
  // 32 upwards: 1, 2, 3, 4 give 0x04030201 in the high half.
  EXPECT_EQ(icon_bar_option(PaintColor{1, 2, 3, 4}), 0x0403020100000001ULL);
}

}  // namespace
}  // namespace ui
