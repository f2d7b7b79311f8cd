/*
 * Checks the reading of colours, styles and style tables from JSON text through a TextReader.
 * read_all runs a reading callback over a text and returns "ok" or an error message with its
 * position, so one string comparison covers both the outcome and the place. The callbacks fill a
 * target they hold by reference. Part of the texts come from style_serialize, the rest are written
 * by hand to reach array forms and errors.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/json_writer.h"
#include "docjson/style_reader.h"
#include "docjson/style_text.h"
#include "read_test_support.h"

namespace {

using docjson::TextReader;

using docjson::testing::read_all;

std::string color_text(std::string_view text, model::Color* out = nullptr) {
  // The start value is a colour that no case expects, so a reader that reports success without
  // storing anything is caught. The colour is handed out after a failure too, so a caller has to
  // look at the returned text first.
  model::Color color = model::Color::from_rgb(0x123456);
  const std::string result =
      read_all(text, [&](TextReader& r) { return docjson::color_deserialize(r, color); });
  if (out) *out = color;
  return result;
}

TEST(StyleReader, ColoursInBothVariantForms) {
  const struct {
    std::string text;
    model::Color color;
  } good[] = {
      {R"("Auto")", model::Color::automatic()},
      {R"({"Auto": null})", model::Color::automatic()},
      {R"( { "Auto" : null } )", model::Color::automatic()},
      {R"({"Rgb": 16711680})", model::Color::from_rgb(0xFF0000)},
      {R"({"Theme": [4, -250]})", model::Color::from_theme(4, -250)},
  };
  for (const auto& c : good) {
    model::Color color;
    ASSERT_EQ(color_text(c.text, &color), "ok") << c.text;
    EXPECT_EQ(color, c.color) << c.text;
  }
  // Columns count from 1. A bad integer is reported at its last digit, so 256 gives column 14. A
  // list that is too short fails at its closing bracket, and one that is too long at the first
  // byte of the extra element, column 18 for the third number. The map case stops at column 10,
  // the blank before the brace.
  const struct {
    std::string text;
    std::string error;
  } bad[] = {
      {R"({"Auto": 0})", "invalid type: integer `0`, expected unit at line 1 column 10"},
      {R"("Rgb")", "invalid type: unit variant, expected newtype variant at line 1 column 5"},
      {R"("Theme")", "invalid type: unit variant, expected tuple variant at line 1 column 7"},
      {R"({"Rgb": -1})", "invalid value: integer `-1`, expected u32 at line 1 column 10"},
      {R"({"Theme": [4]})",
       "invalid length 1, expected tuple variant Color::Theme with 2 elements at line 1 column 13"},
      {R"({"Theme": []})",
       "invalid length 0, expected tuple variant Color::Theme with 2 elements at line 1 column 12"},
      {R"({"Theme": [4, 0, 0]})", "trailing characters at line 1 column 18"},
      {R"({"Theme": {"index": 4}})",
       "invalid type: map, expected tuple variant Color::Theme at line 1 column 10"},
      {R"({"Theme": [256, 0]})", "invalid value: integer `256`, expected u8 at line 1 column 14"},
      {R"({"Theme": [1, 40000]})", "invalid value: integer `40000`, expected i16 at line 1 column 19"},
      {R"("auto")", "unknown variant `auto`, expected one of `Auto`, `Rgb`, `Theme` at line 1 column 6"},
  };
  for (const auto& c : bad) EXPECT_EQ(color_text(c.text), c.error) << c.text;
}

TEST(StyleReader, WrittenStylesReadBackEqual) {
  model::Style plain;
  model::Style rich;
  // The quotes inside the name have to be escaped by the writer and restored by the reader.
  rich.font.name = "Noto \"Sans\"";
  rich.font.size = 10.5f;
  rich.font.bold = true;
  rich.font.underline = model::Underline::DoubleAccounting;
  rich.font.color = model::Color::from_theme(3, 400);
  rich.font.vert = model::VertAlign::Subscript;
  rich.fill.pattern = model::PatternType::LightTrellis;
  rich.fill.fg = model::Color::from_rgb(0xABCDEF);
  rich.borders.diag_up = {model::BorderStyle::SlantDashDot, model::Color::from_rgb(0x00FF00)};
  rich.borders.left = {model::BorderStyle::Thin, model::Color::automatic()};
  rich.align = {model::HAlign::CenterAcross, model::VAlign::Distributed, true, true, 15, -90};
  rich.num_fmt = core::SharedText("#,##0.00;[Red]-#,##0.00");
  rich.protection = {false, true};
  for (const model::Style& style : {plain, rich}) {
    std::string text;
    core::JsonWriter w(text);
    docjson::style_serialize(style, w);
    model::Style back;
    // Neither style has the size 99, so equality shows that the size was really read from the
    // text.
    back.font.size = 99;
    ASSERT_EQ(read_all(text, [&](TextReader& r) { return docjson::style_deserialize(r, back); }), "ok")
        << text;
    EXPECT_EQ(back, style) << text;
  }
}

TEST(StyleReader, StyleTableAndItsErrors) {
  model::StyleTable table;
  auto read = [&](std::string_view text) {
    return read_all(text, [&](TextReader& r) { return docjson::style_table_deserialize(r, table); });
  };
  ASSERT_EQ(read(R"({"styles": []})"), "ok");
  // An empty list still gives one default style, so index 0 exists after this read.
  ASSERT_EQ(table.styles.size(), 1u);
  EXPECT_EQ(table.styles[0], model::Style{});

  // A font as eight values in declaration order, with null in the place of the size.
  const std::string font = R"(["Arial", null, false, false, "None", false, "Auto", "Baseline"])";
  const std::string line = R"(["None", "Auto"])";
  // The line text appears six times, once for each border edge.
  const std::string style = "[" + font + R"(, ["Solid", {"Rgb": 255}, "Auto"], [)" + line + "," + line + "," +
                            line + "," + line + "," + line + "," + line +
                            R"(], ["General", "Bottom", false, false, 0, 0], "0.00", [true, false]])";
  // The outer bracket is the table itself in array form, the next one is its list of styles. A
  // count of two and not three shows that the default style from the read before was replaced.
  ASSERT_EQ(read("[[" + style + "," + style + "]]"), "ok");
  ASSERT_EQ(table.styles.size(), 2u);
  // A size that was not finite when written reads as the usual size.
  EXPECT_EQ(table.styles[1].font.size, 11.0f);
  EXPECT_EQ(table.styles[1].fill.fg, model::Color::from_rgb(255));
  EXPECT_EQ(table.styles[1].num_fmt.view(), "0.00");

  // The empty font fails at its closing brace, column 15, before the wrong values behind it are
  // looked at.
  EXPECT_EQ(read(R"({"styles": [[{}, 1, 2, 3, "x"]]})"), "missing field `name` at line 1 column 15");
  // Three brackets, the 64 bytes of font, a comma and a blank put the 1 at column 70. Editing the
  // font text moves this number.
  EXPECT_EQ(read("[[[" + font + ", 1, 2, 3, \"x\"]]]"),
            "invalid type: integer `1`, expected struct Fill at line 1 column 70");
  EXPECT_EQ(read(R"({"styles": [{"font": 1}]})"),
            "invalid type: integer `1`, expected struct Font at line 1 column 22");
  EXPECT_EQ(read(R"({"styles": [[]]})"),
            "invalid length 0, expected struct Style with 6 elements at line 1 column 14");
  EXPECT_EQ(read(R"({})"), "missing field `styles` at line 1 column 2");
  // The bad value is reported as soon as it is met, although other fields are missing as well.
  EXPECT_EQ(read(R"({"styles": [{"num_fmt": null}]})"),
            "invalid type: null, expected a string at line 1 column 28");
}

}  // namespace
