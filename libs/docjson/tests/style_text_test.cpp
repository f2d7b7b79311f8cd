/*
 * Checks the text that the style and colour writers send through core::JsonWriter into a string.
 * Exact pieces of text are compared where layout, field order or number form matter. The last test
 * parses the written text with nlohmann::json and turns it back into a style, which ties this
 * writer to the value reader.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "core/json_writer.h"
#include "docjson/style_json.h"
#include "docjson/style_text.h"

namespace {

std::string style_text(const model::Style& s) {
  std::string out;
  core::JsonWriter writer(out);
  docjson::style_serialize(s, writer);
  return out;
}

std::string color_text(const model::Color& c) {
  std::string out;
  core::JsonWriter writer(out);
  docjson::color_serialize(c, writer);
  return out;
}

// Italic, strike and four of the six border edges keep their defaults, so the round trip mixes set
// and unset fields.
model::Style unusual() {
  model::Style s;
  s.font.name = "Georgia";
  s.font.size = 10.1f;
  s.font.bold = true;
  s.font.underline = model::Underline::SingleAccounting;
  s.font.color = model::Color::from_theme(4, -250);
  s.font.vert = model::VertAlign::Superscript;
  s.fill = {model::PatternType::Gray125, model::Color::from_rgb(0xFF0000),
            model::Color::from_theme(11, 1000)};
  s.borders.top = {model::BorderStyle::Thick, model::Color::from_rgb(0x123456)};
  s.borders.diag_up = {model::BorderStyle::SlantDashDot, model::Color::automatic()};
  s.align = {model::HAlign::CenterAcross, model::VAlign::Top, true, false, 250, -45};
  // The quotes in the format must come out escaped, or the parse in the last test fails.
  s.num_fmt = core::SharedText("0.00%;[Red]\"neg\"");
  s.protection = {false, true};
  return s;
}

}  // namespace

TEST(StyleText, ColourForms) {
  EXPECT_EQ(color_text(model::Color::automatic()), "\"Auto\"");
  EXPECT_EQ(color_text(model::Color::from_rgb(0xFF0000)), "{\n  \"Rgb\": 16711680\n}");
  EXPECT_EQ(color_text(model::Color::from_theme(4, -250)), "{\n  \"Theme\": [\n    4,\n    -250\n  ]\n}");
}

TEST(StyleText, DeclarationOrderSizesAndSignedRotation) {
  const std::string text = style_text(unusual());
  // With start position 0, rfind can match nowhere but at the beginning, so this is a prefix test.
  // The size appears as 10.1 and not as the widened 10.10000038.
  EXPECT_EQ(text.rfind("{\n  \"font\": {\n    \"name\": \"Georgia\",\n    \"size\": 10.1,", 0), 0u) << text;
  EXPECT_NE(text.find("\"rotation\": -45"), std::string::npos) << text;
  EXPECT_NE(text.find("\"indent\": 250"), std::string::npos) << text;
  const std::string plain = style_text(model::style_default());
  // A whole size keeps its ".0" in the text.
  EXPECT_NE(plain.find("\"size\": 11.0,"), std::string::npos) << plain;
  // The text follows declaration order, unlike an nlohmann::json object, whose keys are sorted.
  const size_t font = plain.find("\"font\""), fill = plain.find("\"fill\""),
               borders = plain.find("\"borders\""), align = plain.find("\"align\""),
               num_fmt = plain.find("\"num_fmt\""), protection = plain.find("\"protection\"");
  EXPECT_LT(font, fill);
  EXPECT_LT(fill, borders);
  EXPECT_LT(borders, align);
  EXPECT_LT(align, num_fmt);
  EXPECT_LT(num_fmt, protection);

  model::Style endless;
  endless.font.size = std::numeric_limits<float>::infinity();
  EXPECT_NE(style_text(endless).find("\"size\": null"), std::string::npos);
}

TEST(StyleText, WrittenTextReadsBackEqual) {
  for (const model::Style& s : {model::style_default(), unusual()}) {
    auto back = docjson::style_from_json_value(nlohmann::json::parse(style_text(s)));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, s);
  }
}
