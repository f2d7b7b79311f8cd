/*
 * Writes model records with the document serializers and checks the JSON they produce. Many tests
 * parse the text back as ordered_json and compare its keys with the field tables, so a missing,
 * extra or misplaced member fails. Where the spelling of a number or the indentation matters,
 * which parsing would lose, the raw text is compared or searched instead. Filled records come from
 * the shared fixtures, and default ones show what an absent value looks like.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "docjson/cell_text.h"
#include "docjson/drawing_text.h"
#include "docjson/pivot_text.h"
#include "docjson/rule_text.h"
#include "docjson/sheet_text.h"
#include "docjson/table_text.h"
#include "model/cell_store.h"
#include "record_fixtures.h"

namespace {

using docjson_test::keys_of;
using docjson_test::names_of;
using docjson_test::written;
using ojson = nlohmann::ordered_json;

// sheet_serialize can fail, so its result is checked here. EXPECT is used because ASSERT needs a
// function that returns void, and this one returns a string.
std::string sheet_text(const model::Sheet& sheet) {
  std::string out;
  core::JsonWriter w(out);
  EXPECT_TRUE(docjson::sheet_serialize(sheet, w).ok());
  return out;
}

// `text` with two more blanks at the start of every line but the first.
std::string indented(std::string text) {
  // The search resumes one past the line break just handled; the inserted blanks hold no break, so
  // each one is indented once.
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    text.insert(at + 1, "  ");
  return text;
}

}  // namespace

TEST(CellStoreText, NumberAndFormulaExample) {
  model::CellStore store;
  model::cell_store_set(store, 0, 0, model::Cell{core::Value::number(2), nullptr, 0});
  model::cell_store_set(store, 0, 1,
                        model::Cell{core::Value::number(3.141592653589793),
                                    model::make_formula(model::Formula{"PI()", {}, {}}), 0});
  std::string out;
  core::JsonWriter w(out);
  // The serializer writes a named member, which needs an open object around it.
  w.begin_object();
  ASSERT_TRUE(docjson::cell_store_serialize(w, "cells", store).ok());
  w.end_object();
  // The `j` delimiter is needed because the formula text puts `)"` inside the literal, which would
  // end a plain raw string.
  const std::string member = R"j("cells": {
  "bands": {
    "0": {
      "rows": {
        "0": {
          "0": {
            "value": {
              "t": "Number",
              "v": 2.0
            },
            "formula": null,
            "style": 0
          },
          "1": {
            "value": {
              "t": "Number",
              "v": 3.141592653589793
            },
            "formula": {
              "text": "PI()",
              "array": null
            },
            "style": 0
          }
        }
      }
    }
  },
  "len": 2
})j";
  // The member is laid out as if at the outer level; inside the enclosing object it sits two
  // blanks deeper.
  EXPECT_EQ(out, "{\n  " + indented(member) + "\n}");
}

TEST(CellStoreText, BandsRowsAndColumnsAreNumericKeys) {
  model::CellStore store;
  model::cell_store_set(store, 4, 2, model::Cell{core::Value::text("C5"), nullptr, 3});
  model::cell_store_set(store, 64, 0, model::Cell{core::Value::number(1), nullptr, 0});
  // 640 / 64 is band 10. It is added before band 2 and would sort ahead of it as text, so the
  // expected order "0", "1", "2", "10" shows that keys are ordered as numbers.
  model::cell_store_set(store, 640, 0, model::Cell{core::Value::number(1), nullptr, 0});
  model::cell_store_set(store, 128, 0, model::Cell{core::Value::number(1), nullptr, 0});
  model::cell_store_set(
      store, 7, 0,
      model::Cell{core::Value(),
                  model::make_formula(model::Formula{"A1:B2", core::RangeRef{{7, 0}, {8, 1}}, {}}), 0});
  std::string out;
  core::JsonWriter w(out);
  w.begin_object();
  ASSERT_TRUE(docjson::cell_store_serialize(w, "cells", store).ok());
  w.end_object();
  const ojson doc = ojson::parse(out);
  const ojson& bands = doc["cells"]["bands"];
  EXPECT_EQ(keys_of(bands), (std::vector<std::string>{"0", "1", "2", "10"}));
  EXPECT_EQ(bands["0"]["rows"]["4"]["2"]["value"], ojson::parse(R"({"t": "Text", "v": "C5"})"));
  EXPECT_EQ(bands["0"]["rows"]["4"]["2"]["style"], 3);
  // The row key is the sheet row, 64, not the offset 0 within its band.
  EXPECT_TRUE(bands["1"]["rows"].contains("64"));
  // Every stored cell has all three members, an Empty value included.
  const ojson& array_cell = bands["0"]["rows"]["7"]["0"];
  EXPECT_EQ(keys_of(array_cell), names_of(docjson::kCellFields));
  EXPECT_EQ(array_cell["value"], ojson::parse(R"({"t": "Empty"})"));
  EXPECT_EQ(array_cell["formula"]["array"],
            ojson::parse(R"({"start": {"row": 7, "col": 0}, "end": {"row": 8, "col": 1}})"));
  // `len` counts cells over the bands together: two in band 0 and one each in bands 1, 2 and 10.
  EXPECT_EQ(doc["cells"]["len"], 5);
}

TEST(CellStoreText, ArrayValuesKeepTheirRowsColumnsAndData) {
  core::Array array;
  array.rows = 1;
  array.cols = 2;
  // 1 row * 2 columns gives the two values in `data`.
  array.data = {core::Value::number(1e-6), core::Value::text("x")};
  model::CellStore store;
  model::cell_store_set(store, 0, 0, model::Cell{core::Value::array(array), nullptr, 0});
  std::string out;
  core::JsonWriter w(out);
  w.begin_object();
  ASSERT_TRUE(docjson::cell_store_serialize(w, "cells", store).ok());
  w.end_object();
  const ojson value = ojson::parse(out)["cells"]["bands"]["0"]["rows"]["0"]["0"]["value"];
  EXPECT_EQ(value,
            ojson::parse(R"({"t": "Array", "v": {"rows": 1, "cols": 2, "data": [{"t": "Number", "v": 1e-6},
                                    {"t": "Text", "v": "x"}]}})"));
  // Searched in the text because a parsed number no longer tells 1e-6 from 0.000001.
  EXPECT_NE(out.find("\"v\": 1e-6\n"), std::string::npos) << out;
}

TEST(CellStoreText, EmptyStoreAndPictures) {
  model::CellStore empty;
  std::string out;
  core::JsonWriter w(out);
  w.begin_object();
  ASSERT_TRUE(docjson::cell_store_serialize(w, "cells", empty).ok());
  w.end_object();
  // Empty containers are written closed on the same line.
  EXPECT_EQ(out, "{\n  \"cells\": {\n    \"bands\": {},\n    \"len\": 0\n  }\n}");

  model::CellPictureMap pictures;
  // Added first, yet listed second below: the pictures come out by row, then column.
  pictures[{2, 1}] = std::make_shared<const model::CellPicture>(model::CellPicture{{}, "image/png", ""});
  pictures[{0, 5}] =
      std::make_shared<const model::CellPicture>(model::CellPicture{{0xFF}, "image/gif", "dot"});
  const ojson list = ojson::parse(written(pictures, docjson::serialize_cell_picture_list));
  // ASSERT, because the lines below index both entries.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0][0], ojson::parse(R"({"row": 0, "col": 5})"));
  // One byte is four characters ending in two "="; no bytes is the empty string.
  EXPECT_EQ(list[0][1], ojson::parse(R"({"data": "/w==", "mime": "image/gif", "alt": "dot"})"));
  EXPECT_EQ(list[1][1]["data"], "");
}

TEST(CellStoreText, StopsOncePastTheSizeLimit) {
  model::CellStore store;
  // Rows 0 to 199 fill bands 0 to 3, the last with 8 rows, as 3 * 64 is 192.
  for (uint32_t row = 0; row < 200; ++row)
    model::cell_store_set(store, row, 0, model::Cell{core::Value::number(row), nullptr, 0});
  // The text written without a limit argument serves as the measure; its outer object is never
  // closed, since only the length matters.
  std::string whole;
  core::JsonWriter all(whole);
  all.begin_object();
  ASSERT_TRUE(docjson::cell_store_serialize(all, "cells", store).ok());
  std::string out;
  core::JsonWriter w(out);
  w.begin_object();
  // The last argument lowers the size limit to 1000. The message still speaks of 2 GB, so its
  // wording does not follow the argument.
  core::Result<void> result = docjson::cell_store_serialize(w, "cells", store, 1000);
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().find("2 GB"), std::string::npos);
  EXPECT_NE(result.error().find(".xlsx"), std::string::npos);
  // It stopped after the first of the four bands, not at the end.
  EXPECT_LT(out.size(), whole.size() / 2);
}

TEST(SheetText, NewSheetAlone) {
  const std::string text = sheet_text(model::sheet_new("Sheet1"));
  const ojson sheet = ojson::parse(text);
  // The two members erased below are left out of the text when empty; the other names must appear,
  // in table order.
  std::vector<std::string> expected = names_of(docjson::kSheetFields);
  std::erase(expected, "cell_pictures");
  std::erase(expected, "edit_ranges");
  // Checked ahead of the lookups: on a const object `[]` requires the key to exist and does not
  // add a null for it.
  EXPECT_EQ(keys_of(sheet), expected);
  EXPECT_EQ(sheet["cols"], ojson::object());
  EXPECT_EQ(sheet["rows"], ojson::object());
  for (const char* absent : {"freeze", "tab_color", "autofilter", "protection"})
    EXPECT_TRUE(sheet[absent].is_null());
  EXPECT_EQ(sheet["zoom"], 100);
  EXPECT_EQ(sheet["visibility"], "Visible");
  EXPECT_EQ(sheet["view"], "normal");
  EXPECT_EQ(sheet["print"]["paper"], "Letter");
  EXPECT_EQ(sheet["print"]["orientation"], "Portrait");
  EXPECT_EQ(sheet["print"]["scale"], 100);
  EXPECT_EQ(keys_of(sheet["print"]), names_of(docjson::kPrintSettingsFields));
  // These lines pin the spelling: 64.0 keeps its fraction, and 0.7 is printed in the shortest
  // digits of a float rather than as the longer double value.
  for (const char* line : {"  \"default_col_width\": 64.0,\n", "  \"default_row_height\": 20.0,\n",
                           "  \"merges\": [],\n", "  \"comments\": {},\n",
                           "    \"margins\": [\n      0.7,\n      0.7,\n      0.75,\n      0.75,\n      "
                           "0.3,\n      0.3\n    ],\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(text.front(), '{');
  // The text ends at the brace, without a line break after it.
  EXPECT_EQ(text.substr(text.size() - 2), "\n}");
}

TEST(SheetText, PicturesAndEditRangesTakeTheirPlaces) {
  model::Sheet sheet = model::sheet_new("S");
  sheet.cell_pictures.mut()[{2, 1}] =
      std::make_shared<const model::CellPicture>(model::CellPicture{{1}, "image/png", ""});
  sheet.edit_ranges = {model::EditRange{"In", {core::RangeRef{{0, 0}, {1, 1}}}, std::nullopt, std::nullopt}};
  const ojson doc = ojson::parse(sheet_text(sheet));
  // With both members filled the keys equal the whole table, so this also fixes where the two are
  // placed.
  EXPECT_EQ(keys_of(doc), names_of(docjson::kSheetFields));
  // No password is null; no security descriptor leaves the key out.
  EXPECT_EQ(keys_of(doc["edit_ranges"][0]), (std::vector<std::string>{"title", "ranges", "password"}));
  EXPECT_TRUE(doc["edit_ranges"][0]["password"].is_null());
}

TEST(SheetText, FreezeMarginsAndCellMaps) {
  model::Sheet sheet = model::sheet_new("S");
  sheet.freeze = std::pair{3u, 2u};
  // JSON has no spelling for infinity, so it is written as null. The top margin is the third of
  // the six numbers.
  sheet.print.margins.top = std::numeric_limits<float>::infinity();
  sheet.print.fit_to = std::pair<uint16_t, uint16_t>{1, 0};
  // Row 0, column 1 becomes the key "B1"; the map's keys are written as cell names.
  sheet.comments[{0, 1}] = model::Comment{"Ann", "note", {}, false, false, true, {}};
  sheet.hyperlinks[{1, 0}] = model::Hyperlink{"https://a.example", std::nullopt, true};
  sheet.hyperlinks[{0, 2}] = model::Hyperlink{"#B2", "tip", false};
  const ojson doc = ojson::parse(sheet_text(sheet));
  EXPECT_EQ(doc["freeze"], ojson::parse("[3, 2]"));
  EXPECT_EQ(doc["print"]["margins"], ojson::parse("[0.7, 0.7, null, 0.75, 0.3, 0.3]"));
  EXPECT_EQ(doc["print"]["fit_to"], ojson::parse("[1, 0]"));
  EXPECT_EQ(keys_of(doc["comments"]), (std::vector<std::string>{"B1"}));
  // Cell order: by row, then column, so C1 comes before A2.
  EXPECT_EQ(keys_of(doc["hyperlinks"]), (std::vector<std::string>{"C1", "A2"}));
  EXPECT_TRUE(doc["hyperlinks"]["A2"]["tooltip"].is_null());
  // A note without dates has no "dates" key.
  EXPECT_FALSE(doc["comments"]["B1"].contains("dates"));
}

TEST(SheetText, ProtectionWithAndWithoutPassword) {
  model::SheetProtection open;
  open.sort = true;
  const ojson plain = ojson::parse(written(open, docjson::sheet_protection_serialize));
  std::vector<std::string> flags = names_of(docjson::kSheetProtectionFields);
  // Drops the two password names at the front, which are left out of the text when unset; what
  // remains are the keys of the flags.
  flags.erase(flags.begin(), flags.begin() + 2);
  EXPECT_EQ(keys_of(plain), flags);
  EXPECT_EQ(plain["sort"], true);

  model::SheetProtection legacy = open;
  legacy.password = model::PasswordHash{model::PasswordHash::Legacy{0xCC3D}};
  const ojson with_legacy = ojson::parse(written(legacy, docjson::sheet_protection_serialize));
  EXPECT_EQ(keys_of(with_legacy).front(), "password");
  // 0xCC3D is 52285 in decimal. The form's name wraps the value, which tells a legacy hash from an
  // iterated one.
  EXPECT_EQ(with_legacy["password"], ojson::parse(R"({"Legacy": 52285})"));
  EXPECT_FALSE(with_legacy.contains("password_hash"));

  model::SheetProtection both = legacy;
  // With both password members set, the keys match the whole table.
  both.password_hash = 1234;
  both.password = model::PasswordHash{model::PasswordHash::Iterated{"SHA-512", "aA==", "cw==", 100000}};
  const std::string text = written(both, docjson::sheet_protection_serialize);
  EXPECT_EQ(keys_of(ojson::parse(text)), names_of(docjson::kSheetProtectionFields));
  // rfind with position 0 tests a prefix: it looks at the start alone, and 0 is the result when
  // the text begins with the literal.
  EXPECT_EQ(
      text.rfind(
          "{\n  \"password\": {\n    \"Iterated\": {\n      \"algorithm\": \"SHA-512\",\n      \"hash\": "
          "\"aA==\",\n      \"salt\": \"cw==\",\n      \"spin_count\": 100000\n    }\n  },\n  "
          "\"password_hash\": 1234,\n",
          0),
      0u)
      << text;
}

TEST(TableText, AutoFilterExamples) {
  // No criteria still gives an empty list, not null.
  model::AutoFilter none{core::RangeRef{{0, 0}, {9, 3}}, {}};
  EXPECT_EQ(written(none, docjson::auto_filter_serialize),
            "{\n  \"range\": {\n    \"start\": {\n      \"row\": 0,\n      \"col\": 0\n    },\n    \"end\": "
            "{\n      "
            "\"row\": 9,\n      \"col\": 3\n    }\n  },\n  \"criteria\": []\n}");
  // A criterion is stored with its column, and the pair is written as a two-element list, the 2
  // first and the criterion after it.
  model::AutoFilter values{
      core::RangeRef{{0, 0}, {20, 4}},
      {{2, model::FilterCriterion{model::FilterCriterion::Values{{"East", "West"}, false}}}}};
  EXPECT_EQ(written(values, docjson::auto_filter_serialize), R"({
  "range": {
    "start": {
      "row": 0,
      "col": 0
    },
    "end": {
      "row": 20,
      "col": 4
    }
  },
  "criteria": [
    [
      2,
      {
        "Values": {
          "values": [
            "East",
            "West"
          ],
          "blanks": false
        }
      }
    ]
  ]
})");
}

TEST(TableText, CriterionForms) {
  using C = model::FilterCriterion;
  struct Case {
    C criterion;
    const char* json;
  } cases[] = {
      {C{C::Custom{{">", "5"}, C::Comparison{"<", "1"}, false}},
       R"({"Custom": {"a": [">", "5"], "b": ["<", "1"], "and": false}})"},
      {C{C::Custom{{"=", "x*"}, std::nullopt, true}},
       R"({"Custom": {"a": ["=", "x*"], "b": null, "and": true}})"},
      {C{C::Top10{true, true, 10}}, R"({"Top10": {"bottom": true, "percent": true, "count": 10}})"},
      {C{C::AboveAverage{false}}, R"({"AboveAverage": false})"},
      {C{C::FillColor{model::Color::from_rgb(255)}}, R"({"FillColor": {"Rgb": 255}})"},
      {C{C::FontColor{model::Color::automatic()}}, R"({"FontColor": "Auto"})"},
      {C{C::Icon{"3Arrows", std::nullopt}}, R"({"Icon": {"set": "3Arrows", "id": null}})"},
  };
  for (const Case& c : cases) {
    const std::string text = written(c.criterion, docjson::filter_criterion_serialize);
    EXPECT_EQ(ojson::parse(text), ojson::parse(c.json)) << text;
    // The text is an object with one member named after the form, so front() is that member's
    // value.
    const ojson payload = ojson::parse(text).front();
    // AboveAverage holds a plain false and FontColor a string; keys_of is for objects, as key()
    // throws on the iterators of other values.
    if (payload.is_object()) {
      EXPECT_EQ(keys_of(payload), keys_of(ojson::parse(c.json).front())) << text;
    }
  }
}

TEST(TableText, TableColumnAndSlicerKeys) {
  const model::Table table = docjson_test::full_table();
  const ojson doc = ojson::parse(written(table, docjson::table_serialize));
  EXPECT_EQ(keys_of(doc), names_of(docjson::kTableFields));
  // Column 0 is the one with a mapping, so its `xml` is an object whose keys can be compared.
  EXPECT_EQ(keys_of(doc["columns"][0]), names_of(docjson::kTableColumnFields));
  EXPECT_EQ(keys_of(doc["columns"][0]["xml"]), names_of(docjson::kXmlColumnPrFields));
  // A column without label, formula, unique name or mapping: four nulls.
  for (const char* key : {"totals_label", "formula", "unique_name", "xml"})
    EXPECT_TRUE(doc["columns"][1][key].is_null());
  EXPECT_EQ(doc["columns"][1]["totals"], "None");
  EXPECT_EQ(doc["filter"][0][0], 0);

  model::Slicer slicer{1, "Sales", "Region", "Region", docjson_test::full_anchor(), std::nullopt, 1};
  const ojson none = ojson::parse(written(slicer, docjson::slicer_serialize));
  EXPECT_EQ(keys_of(none), names_of(docjson::kSlicerFields));
  EXPECT_TRUE(none["selected"].is_null());
  // An empty selection is written as [], an absent one as null; the two must stay distinct.
  slicer.selected = std::vector<std::string>{};
  EXPECT_EQ(ojson::parse(written(slicer, docjson::slicer_serialize))["selected"], ojson::array());
}

TEST(RuleText, RuleAndThresholdForms) {
  using R = model::CfRule;
  using K = model::CfValueKind;
  const model::Style plain = model::style_default();
  // The second operand is empty, as Greater needs one value; it is written as null rather than
  // left out.
  const ojson greater = ojson::parse(
      written(R{R::CellIs{model::CompareOp::Greater, "5", {}, plain}}, docjson::cf_rule_serialize));
  EXPECT_EQ(keys_of(greater["CellIs"]), (std::vector<std::string>{"op", "a", "b", "style"}));
  EXPECT_TRUE(greater["CellIs"]["b"].is_null());
  EXPECT_EQ(keys_of(greater["CellIs"]["style"]), names_of(docjson::kStyleFields));

  // Min and Max carry no number and become bare names, while Percentile wraps its 50. Colors turn
  // into decimal: 0xFF0000 is 16711680.
  const R scale{R::ColorScale{{{K{K::Min{}}, model::Color::from_rgb(0xFF0000)},
                               {K{K::Percentile{50}}, model::Color::from_rgb(0xFFFF00)},
                               {K{K::Max{}}, model::Color::from_rgb(0x00FF00)}}}};
  const std::string scale_text = written(scale, docjson::cf_rule_serialize);
  EXPECT_EQ(
      ojson::parse(scale_text)["ColorScale"]["stops"],
      ojson::parse(
          R"([["Min", {"Rgb": 16711680}], [{"Percentile": 50.0}, {"Rgb": 16776960}], ["Max", {"Rgb": 65280}]])"));
  // Parsed, 50 and 50.0 compare equal, so the fraction is looked for in the text.
  EXPECT_NE(scale_text.find("\"Percentile\": 50.0"), std::string::npos);

  // NaN has no JSON spelling either.
  EXPECT_EQ(written(K{K::Number{std::numeric_limits<double>::quiet_NaN()}}, docjson::cf_value_kind_serialize),
            "{\n  \"Number\": null\n}");
  EXPECT_EQ(written(K{K::Formula{"$A$1"}}, docjson::cf_value_kind_serialize),
            "{\n  \"Formula\": \"$A$1\"\n}");

  const ojson below =
      ojson::parse(written(R{R::AboveAverage{true, false, 2, plain}}, docjson::cf_rule_serialize));
  EXPECT_EQ(below["AboveAverage"]["below"], true);
  EXPECT_EQ(below["AboveAverage"]["std_dev"], 2);

  R bar{R::DataBar{K{K::Min{}}, K{K::Max{}}, model::Color::from_rgb(0x638EC6), true, true, std::nullopt}};
  EXPECT_TRUE(ojson::parse(written(bar, docjson::cf_rule_serialize))["DataBar"]["ext"].is_null());
  // std::get needs `bar.form` to hold a DataBar, as it has since the line that built it; the
  // extension is then set in place.
  std::get<R::DataBar>(bar.form).ext =
      model::DataBarExt{{{"minLength", "0"}}, {{"fillColor", {{"rgb", "FF638EC6"}}}}};
  const ojson with_ext = ojson::parse(written(bar, docjson::cf_rule_serialize))["DataBar"];
  EXPECT_EQ(keys_of(with_ext),
            (std::vector<std::string>{"min", "max", "color", "gradient", "show_value", "ext"}));
  // Attributes are written as lists of [name, value] pairs, and a color as its name followed by
  // such a list.
  EXPECT_EQ(
      with_ext["ext"],
      ojson::parse(R"({"attrs": [["minLength", "0"]], "colors": [["fillColor", [["rgb", "FF638EC6"]]]]})"));

  const ojson icons =
      ojson::parse(written(R{R::IconSet{"3Arrows", {K{K::Percent{0}}, K{K::Percent{33}}}, true, false}},
                           docjson::cf_rule_serialize));
  EXPECT_EQ(icons["IconSet"]["thresholds"], ojson::parse(R"([{"Percent": 0.0}, {"Percent": 33.0}])"));

  // f2 is not set, so its key holds null.
  model::Validation list;
  list.kind = model::ValidationKind::List;
  list.f1 = "$A$1:$A$3";
  const ojson validation = ojson::parse(written(list, docjson::validation_serialize));
  EXPECT_EQ(keys_of(validation), names_of(docjson::kValidationFields));
  EXPECT_TRUE(validation["f2"].is_null());
  EXPECT_EQ(validation["kind"], "List");
}

TEST(DrawingText, ChartSeriesTrendlineKeysAndForms) {
  const ojson chart = ojson::parse(written(docjson_test::full_chart(), docjson::chart_serialize));
  EXPECT_EQ(keys_of(chart), names_of(docjson::kChartFields));
  EXPECT_EQ(keys_of(chart["anchor"]), names_of(docjson::kAnchorFields));
  EXPECT_EQ(keys_of(chart["series"][0]), names_of(docjson::kSeriesFields));
  EXPECT_EQ(keys_of(chart["series"][0]["trendlines"][0]), names_of(docjson::kTrendlineFields));
  EXPECT_EQ(chart["series"][0]["trendlines"][0]["kind"], ojson::parse(R"({"Polynomial": 3})"));
  EXPECT_EQ(chart["series"][0]["kind"], "Line");

  // Defaults apart from the series and its trendline, to show the form of unset members.
  model::Chart bare;
  bare.series = {model::Series{}};
  bare.series[0].trendlines = {model::Trendline{}};
  bare.series[0].trendlines[0].kind.form = model::TrendKind::MovingAverage{4};
  const std::string text = written(bare, docjson::chart_serialize);
  const ojson plain = ojson::parse(text);
  for (const char* key : {"title", "x_title", "y_title", "source", "pivot", "y2_title"})
    EXPECT_TRUE(plain[key].is_null());
  EXPECT_EQ(plain["label_parts"], ojson::parse(R"({"percent": false, "category": false, "series": false})"));
  const ojson& trend = plain["series"][0]["trendlines"][0];
  EXPECT_EQ(trend["kind"], ojson::parse(R"({"MovingAverage": 4})"));
  // The model's plain width is written as it is; absent periods are null.
  EXPECT_EQ(trend["width"], 0.0);
  EXPECT_TRUE(trend["forward"].is_null());
  // The object sits six levels deep: chart, series list, series, trendline list, trendline and
  // kind. At two blanks a level, that is the 12 blanks before the name.
  EXPECT_NE(text.find("\"kind\": {\n            \"MovingAverage\": 4\n          }"), std::string::npos)
      << text;
  // The default form carries no payload, so it is a bare name.
  model::Trendline linear;
  EXPECT_EQ(ojson::parse(written(linear, docjson::trendline_serialize))["kind"], "Linear");
}

TEST(DrawingText, ShapesImagesSparklinesAndNotes) {
  const ojson shape = ojson::parse(written(docjson_test::full_shape(), docjson::shape_serialize));
  EXPECT_EQ(keys_of(shape), names_of(docjson::kShapeFields));
  EXPECT_EQ(keys_of(shape["format"]), names_of(docjson::kShapeFormatFields));
  // The outline is a pair of color and width; 0.75 is exact in binary and compares equal.
  EXPECT_EQ(shape["format"]["text_outline"], ojson::parse(R"([{"Theme": [1, 0]}, 0.75])"));
  EXPECT_EQ(shape["format"]["align"], "Center");
  EXPECT_EQ(shape["format"]["font_size"], 14.0);

  const std::string plain_text = written(model::Shape{}, docjson::shape_serialize);
  const ojson plain = ojson::parse(plain_text);
  for (const char* key : {"font_size", "font", "text_color", "text_outline", "align", "anchor"})
    EXPECT_TRUE(plain["format"][key].is_null());
  // Rotation is a plain number with a default, so it is 0.0 where the optional members are null.
  EXPECT_NE(plain_text.find("\"rotation\": 0.0"), std::string::npos);

  const model::Image image{11, docjson_test::full_anchor(), {0x89, 'P', 'N', 'G'}, "image/png", "logo", {}};
  const ojson image_json = ojson::parse(written(image, docjson::image_serialize));
  EXPECT_EQ(keys_of(image_json), names_of(docjson::kImageFields));
  // Four bytes make eight base64 characters: three bytes fill the first four, and the last byte
  // gives two and the padding "==".
  EXPECT_EQ(image_json["data"], "iVBORw==");
  EXPECT_EQ(image_json["anchor"]["height"], 200.25);

  const model::Sparkline spark{
      {0, 7}, "A1:F1", model::SparklineKind::WinLoss, model::Color::automatic(), true};
  const ojson spark_json = ojson::parse(written(spark, docjson::sparkline_serialize));
  EXPECT_EQ(keys_of(spark_json), names_of(docjson::kSparklineFields));
  EXPECT_EQ(spark_json["kind"], "WinLoss");

  const ojson comment = ojson::parse(written(docjson_test::threaded_comment(), docjson::comment_serialize));
  EXPECT_EQ(keys_of(comment), names_of(docjson::kCommentFields));
  EXPECT_EQ(comment["replies"], ojson::parse(R"([["Bob", "Done"], ["Ann", "Thanks"]])"));
  EXPECT_EQ(comment["dates"].size(), 3u);
  // Even a default hyperlink writes the full set of keys.
  EXPECT_EQ(keys_of(ojson::parse(written(model::Hyperlink{}, docjson::hyperlink_serialize))),
            names_of(docjson::kHyperlinkFields));
}

TEST(PivotText, ValueExampleAndKeys) {
  const model::PivotValue sum{"Sales", model::AggFunc::Sum, "Sum of Sales", model::ShowAs::Normal,
                              std::nullopt};
  // The whole text is compared, which fixes the order, the indentation and the null of the absent
  // number format.
  EXPECT_EQ(written(sum, docjson::pivot_value_serialize), R"({
  "source_col": "Sales",
  "func": "Sum",
  "name": "Sum of Sales",
  "show_as": "Normal",
  "number_format": null
})");
  const ojson pivot = ojson::parse(written(docjson_test::full_pivot(), docjson::pivot_table_serialize));
  EXPECT_EQ(keys_of(pivot), names_of(docjson::kPivotTableFields));
  EXPECT_EQ(keys_of(pivot["rows"][0]), names_of(docjson::kPivotFieldFields));
  EXPECT_EQ(pivot["rows"][0]["date_group"], "Months");
  EXPECT_EQ(keys_of(pivot["filters"][0]), names_of(docjson::kPivotFilterFields));
  EXPECT_EQ(keys_of(pivot["calculated_fields"][0]), names_of(docjson::kPivotCalcFieldFields));

  // A default pivot: lists without entries become [], optional values without content become null.
  const ojson rows_only = ojson::parse(written(model::pivot_table_default(), docjson::pivot_table_serialize));
  for (const char* key : {"columns", "values", "filters", "calculated_fields"})
    EXPECT_EQ(rows_only[key], ojson::array());
  EXPECT_TRUE(rows_only["last_range"].is_null());
  EXPECT_TRUE(rows_only["values_position"].is_null());
  EXPECT_EQ(rows_only["name"], "PivotTable1");
}
