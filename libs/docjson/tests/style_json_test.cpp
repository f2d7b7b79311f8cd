/*
 * Checks the conversion between model::Style and nlohmann json values in both directions, and the
 * patching of a style with a partial json object. Two helpers feed the cases: one puts a colour
 * into an otherwise valid default font, the other builds a style to compare against. Good input is
 * checked by equality with a model value, bad input by its error text or by ok() being false. The
 * last test covers json_merge, which works on plain json values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "docjson/style_json.h"

using nlohmann::json;

namespace {

// A colour as a font holds it: the default font with that colour, read back.
core::Result<model::Color> font_color(json color) {
  // The font has to be complete, because font_from_json_value refuses a record with a missing
  // field. Starting from the default font leaves the colour as the one thing that can fail. The
  // subscript refers into a temporary, so font must be a copy and not a reference.
  json font = docjson::style_to_json_value(model::style_default())["font"];
  font["color"] = std::move(color);
  auto read = docjson::font_from_json_value(std::move(font));
  if (!read) return core::fail(read.error());
  return read->color;
}

// A style with every field away from its default.
model::Style unusual_style() {
  // The border edges differ in line style, so two edges swapped on the way would break equality.
  // The numbers -250 and -45 need signed fields, and 10.1f has no exact binary form. A field added
  // to model::Style needs a value here too, or the round trip cannot notice that it gets lost.
  model::Style s;
  s.font.name = "Georgia";
  s.font.size = 10.1f;
  s.font.bold = true;
  s.font.italic = true;
  s.font.underline = model::Underline::DoubleAccounting;
  s.font.strike = true;
  s.font.color = model::Color::from_theme(4, -250);
  s.font.vert = model::VertAlign::Subscript;
  s.fill.pattern = model::PatternType::LightTrellis;
  s.fill.fg = model::Color::from_rgb(0xFF0000);
  s.fill.bg = model::Color::from_theme(11, 1000);
  s.borders.left = {model::BorderStyle::Thick, model::Color::from_rgb(0x123456)};
  s.borders.right = {model::BorderStyle::Dashed, model::Color::automatic()};
  s.borders.top = {model::BorderStyle::Hair, model::Color::from_theme(0, 0)};
  s.borders.bottom = {model::BorderStyle::Double, model::Color::from_rgb(1)};
  s.borders.diag_down = {model::BorderStyle::SlantDashDot, model::Color::from_rgb(2)};
  s.borders.diag_up = {model::BorderStyle::MediumDashDotDot, model::Color::from_rgb(3)};
  s.align.h = model::HAlign::Distributed;
  s.align.v = model::VAlign::Justify;
  s.align.wrap = true;
  s.align.shrink = true;
  s.align.indent = 250;
  s.align.rotation = -45;
  s.num_fmt = core::SharedText("0.00%");
  s.protection.locked = false;
  s.protection.hidden = true;
  return s;
}

}  // namespace

TEST(StyleJson, RoundTripsEveryField) {
  for (const model::Style& s : {model::style_default(), unusual_style()}) {
    auto back = docjson::style_from_json_value(docjson::style_to_json_value(s));
    // A failed ASSERT leaves the test, which keeps the dereference below from running on an error.
    // A failed EXPECT lets the loop go on to the second style.
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, s);
  }
}

TEST(StyleJson, ValueShapeAndKeyOrder) {
  json v = docjson::style_to_json_value(unusual_style());
  // nlohmann::json sorts object keys, so align and bold come first whatever order the converter
  // inserts them in.
  EXPECT_EQ(v.begin().key(), "align");
  EXPECT_EQ(v["font"].begin().key(), "bold");
  // The float is widened as it stands: double(10.1f) is about 10.10000038, so a comparison with
  // the double literal 10.1 would fail.
  EXPECT_EQ(v["font"]["size"].get<double>(), double(10.1f));
  EXPECT_EQ(v["font"]["color"], json::parse(R"({"Theme":[4,-250]})"));
  EXPECT_EQ(v["fill"]["fg"], json::parse(R"({"Rgb":16711680})"));
  EXPECT_EQ(v["borders"]["right"], json::parse(R"({"style":"Dashed","color":"Auto"})"));
  EXPECT_EQ(v["align"]["rotation"], -45);
  EXPECT_EQ(v["align"]["h"], "Distributed");
  EXPECT_EQ(v["num_fmt"], "0.00%");

  model::Style s;
  // A json number can hold infinity in memory, so the null comes from the conversion itself. The
  // way back refuses that null, which means a style with an infinite size does not survive this
  // round trip.
  s.font.size = std::numeric_limits<float>::infinity();
  json inf = docjson::style_to_json_value(s);
  EXPECT_TRUE(inf["font"]["size"].is_null());
  auto back = docjson::style_from_json_value(inf);
  ASSERT_FALSE(back.ok());
  EXPECT_NE(back.error().find("invalid type: null"), std::string::npos) << back.error();
}

TEST(StyleJson, ColourForms) {
  struct Case {
    const char* text;
    model::Color want;
  };
  // A colour without data may be a bare string or an object whose value is null. One with data is
  // an object with a single key. 0xFF0000 is 16711680 in decimal, and 0 must be accepted as an
  // ordinary Rgb value.
  for (const Case& c : std::initializer_list<Case>{
           {R"("Auto")", model::Color::automatic()},
           {R"({"Auto":null})", model::Color::automatic()},
           {R"({"Rgb":0})", model::Color::from_rgb(0)},
           {R"({"Rgb":16711680})", model::Color::from_rgb(0xFF0000)},
           {R"({"Theme":[4,-250]})", model::Color::from_theme(4, -250)},
       }) {
    auto r = font_color(json::parse(c.text));
    ASSERT_TRUE(r.ok()) << c.text << ": " << r.error();
    EXPECT_EQ(*r, c.want) << c.text;
  }
}

TEST(StyleJson, BadValuesGiveClearErrors) {
  struct Case {
    const char* text;
    const char* message_part;
  };
  // Rgb must fit in 32 unsigned bits, so 4294967296, which is 2 to the power 32, is one too many.
  // The first Theme number ends at 255 and the second is a signed 16-bit value, which 40000
  // exceeds. An integer out of range is an invalid value, while 1.5 is an invalid type. Both no
  // key and two keys break the single-key rule.
  for (const Case& c : std::initializer_list<Case>{
           {R"("Rgb")", "invalid type"},
           {R"("Theme")", "invalid type"},
           {R"("auto")", "unknown variant `auto`, expected one of `Auto`, `Rgb`, `Theme`"},
           {R"({})", "single key"},
           {R"({"Rgb":1,"Auto":null})", "single key"},
           {R"({"Rgb":-1})", "invalid value"},
           {R"({"Rgb":4294967296})", "invalid value"},
           {R"({"Rgb":1.5})", "invalid type"},
           {R"({"Theme":[1]})", "invalid length 1"},
           {R"({"Theme":[256,0]})", "invalid value"},
           {R"({"Theme":[1,40000]})", "invalid value"},
           {R"({"Auto":3})", "invalid type"},
           {R"(7)", "invalid type: integer `7`"},
       }) {
    auto r = font_color(json::parse(c.text));
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_NE(r.error().find(c.message_part), std::string::npos) << c.text << ": " << r.error();
  }
}

TEST(StyleJson, EnumerationNamesAreExact) {
  EXPECT_EQ(*docjson::underline_from_json_value("Single"), model::Underline::Single);
  // A name may also be the key of an object, but then its value must be null: this form is read,
  // while {"Left":1} at the end of the test is refused.
  EXPECT_EQ(*docjson::underline_from_json_value(json::parse(R"({"Single":null})")), model::Underline::Single);
  auto lower = docjson::underline_from_json_value("single");
  ASSERT_FALSE(lower.ok());
  // Names are matched with their case. The message repeats the refused name and also lists
  // accepted ones, so renaming an enumerator changes it.
  EXPECT_NE(lower.error().find("unknown variant `single`"), std::string::npos);
  EXPECT_NE(lower.error().find("`DoubleAccounting`"), std::string::npos);
  // Thick sits before Dashed and Dotted.
  EXPECT_EQ(*docjson::border_style_from_json_value("Thick"), model::BorderStyle::Thick);
  EXPECT_EQ(docjson::border_style_name(model::BorderStyle::Dashed), "Dashed");
  EXPECT_EQ(*docjson::pattern_type_from_json_value("Gray0625"), model::PatternType::Gray0625);
  EXPECT_EQ(*docjson::h_align_from_json_value("CenterAcross"), model::HAlign::CenterAcross);
  EXPECT_EQ(*docjson::v_align_from_json_value("Distributed"), model::VAlign::Distributed);
  EXPECT_EQ(*docjson::vert_align_from_json_value("Superscript"), model::VertAlign::Superscript);
  EXPECT_FALSE(docjson::h_align_from_json_value(json::parse(R"({"Left":1})")).ok());
}

TEST(StyleJson, RecordsNeedEveryFieldAndAcceptArrays) {
  // Several fields are absent here, size and italic among them. The error names the first in
  // declaration order, which is name.
  auto partial = docjson::font_from_json_value(json::parse(R"({"bold":true})"));
  ASSERT_FALSE(partial.ok());
  EXPECT_EQ(partial.error(), "missing field `name`");

  // A default style writes its empty edges too, so erasing one key leaves exactly one field
  // missing.
  json borders = docjson::style_to_json_value(model::style_default())["borders"];
  borders.erase("diag_up");
  auto b = docjson::borders_from_json_value(borders);
  ASSERT_FALSE(b.ok());
  EXPECT_EQ(b.error(), "missing field `diag_up`");

  // Array form in declaration order, and its length checks.
  json v = docjson::style_to_json_value(unusual_style());
  // Position carries the meaning in this form, so the order is that of the declaration and not the
  // sorted order of the keys in v. The six parts stay objects, which shows that the two forms can
  // be mixed between levels.
  json arr = json::array({v["font"], v["fill"], v["borders"], v["align"], v["num_fmt"], v["protection"]});
  auto from_array = docjson::style_from_json_value(arr);
  ASSERT_TRUE(from_array.ok()) << from_array.error();
  EXPECT_EQ(*from_array, unusual_style());
  json five = arr;
  // With an integer, erase works by index: 5 is the last of the six elements, protection.
  five.erase(5);
  auto short_r = docjson::style_from_json_value(five);
  ASSERT_FALSE(short_r.ok());
  EXPECT_EQ(short_r.error(),
            "invalid length 5, expected a list of the 6 values \"font\", \"fill\", \"borders\", \"align\", "
            "\"num_fmt\" and \"protection\"");
  json seven = arr;
  // The first six elements still make a full style, yet the seventh is an error. An object is more
  // lenient, as the unknown key further down shows.
  seven.push_back(1);
  auto long_r = docjson::style_from_json_value(seven);
  ASSERT_FALSE(long_r.ok());
  EXPECT_NE(long_r.error().find("fewer elements"), std::string::npos) << long_r.error();

  // Unknown keys are ignored; other types name the expected record.
  v["extra"] = json::array({1, 2});
  EXPECT_TRUE(docjson::style_from_json_value(v).ok());
  auto wrong = docjson::style_from_json_value("x");
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error(),
            "invalid type: string \"x\", expected an object with \"font\", \"fill\", \"borders\", \"align\", "
            "\"num_fmt\" and \"protection\"");
}

TEST(StyleJson, FieldReadersCheckTypesAndRanges) {
  struct Case {
    const char* patch;
    bool ok;
  };
  // A patch touches one field of the default style, so the verdict rests on that field. Indent
  // takes 255 but not 300 or -1, and rotation takes -32768 but not 32768. An integer field refuses
  // 2.0 although it is whole, while the float field size accepts the integer 12. Null does not
  // mean "use the default".
  for (const Case& c : std::initializer_list<Case>{
           {R"({"align":{"indent":255}})", true},
           {R"({"align":{"indent":300}})", false},
           {R"({"align":{"indent":-1}})", false},
           {R"({"align":{"indent":2.0}})", false},
           {R"({"align":{"rotation":-32768}})", true},
           {R"({"align":{"rotation":32768}})", false},
           {R"({"font":{"bold":1}})", false},
           {R"({"font":{"bold":"true"}})", false},
           {R"({"font":{"name":5}})", false},
           {R"({"font":{"size":12}})", true},
           {R"({"font":{"size":"12"}})", false},
           {R"({"num_fmt":null})", false},
           {R"({"protection":{"hidden":null}})", false},
           {R"({"borders":{"top":{"style":"thin"}}})", false},
       }) {
    auto r = docjson::style_with_patch(model::style_default(), json::parse(c.patch));
    EXPECT_EQ(r.ok(), c.ok) << c.patch << (r.ok() ? "" : ": " + r.error());
  }
}

TEST(StyleJson, SizeRoundsToFloatAndOverflowsToInfinity) {
  auto r = docjson::style_with_patch(model::style_default(), json::parse(R"({"font":{"size":10.1}})"));
  ASSERT_TRUE(r.ok());
  // The double 10.1 is rounded to the nearest float, which is the value of the literal 10.1f, so
  // an exact comparison holds.
  EXPECT_EQ(r->font.size, 10.1f);
  // 1e300 is a finite double but far above the largest float, about 3.4e38. The reader accepts it
  // and stores infinity.
  auto big = docjson::style_with_patch(model::style_default(), json::parse(R"({"font":{"size":1e300}})"));
  ASSERT_TRUE(big.ok());
  EXPECT_TRUE(std::isinf(big->font.size));
}

TEST(StyleJson, MergeChangesOnlyTheGivenKeys) {
  model::Style base = unusual_style();
  // The base colour is in the Theme form and the patch uses Rgb. Keeping both keys would break the
  // single-key rule for colours, so the new colour has to replace the old one whole. The left edge
  // gets a new style but keeps its colour 0x123456, since the patch does not mention it.
  auto r = docjson::style_with_patch(
      base,
      json::parse(R"({"font":{"bold":false,"color":{"Rgb":255}},"borders":{"left":{"style":"Thin"}}})"));
  ASSERT_TRUE(r.ok()) << r.error();
  model::Style want = base;
  want.font.bold = false;
  want.font.color = model::Color::from_rgb(255);
  want.borders.left.style = model::BorderStyle::Thin;
  EXPECT_EQ(*r, want);
}

TEST(JsonMerge, ObjectsMergeRecursivelyOtherValuesReplace) {
  json base = json::parse(R"({"a":{"b":1,"c":[1,2]},"d":2})");
  // Null in the patch is stored as a value and removes nothing. Arrays are replaced whole: [1,2]
  // patched with [3] gives [3].
  EXPECT_EQ(docjson::json_merge(base, json::parse(R"({"a":{"c":[3],"e":null},"f":1})")),
            json::parse(R"({"a":{"b":1,"c":[3],"e":null},"d":2,"f":1})"));
  // Merging goes deeper just where both sides are objects. If either side is something else, the
  // patch value wins outright.
  EXPECT_EQ(docjson::json_merge(base, json::parse("5")), json(5));
  EXPECT_EQ(docjson::json_merge(json(3), json::parse(R"({"x":1})")), json::parse(R"({"x":1})"));
  EXPECT_EQ(docjson::json_merge(base, json::parse(R"({"a":7})")), json::parse(R"({"a":7,"d":2})"));
}
