/*
 * Charts, images, shapes, sparklines, comments and hyperlinks are written as document text and
 * read back, and the result must equal the original. Other tests parse the written text to pin its
 * form, or feed handwritten text to pin defaults and errors. Comments and links live in maps keyed
 * by cell, which the text spells as names such as "B3", so key parsing is tested along with the
 * values.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/json_writer.h"
#include "docjson/drawing_reader.h"
#include "docjson/drawing_text.h"
#include "read_test_support.h"

namespace {

using docjson::TextReader;

using docjson::testing::read_all;
using docjson::testing::round_trip;

// A title turned off (empty) and an automatic one (absent) are two states:
// the document writes them apart ("" and null) and reads each back as it was.
TEST(DrawingReader, TitleTurnedOffStaysApartFromAnAutomaticTitle) {
  struct Case {
    std::optional<std::string> title;
    nlohmann::json written;
  };
  const Case cases[] = {{std::nullopt, nullptr}, {std::string(), ""}, {std::string("Sales"), "Sales"}};
  for (const Case& c : cases) {
    model::Chart chart;
    chart.series = {model::Series{}};
    chart.title = c.title;
    std::string text;
    core::JsonWriter w(text);
    docjson::chart_serialize(chart, w);
    // The written form is checked apart from the round trip, since a writer and reader that agreed
    // on some other spelling would pass the second check alone.
    EXPECT_EQ(nlohmann::json::parse(text)["title"], c.written) << c.written;
    EXPECT_EQ(round_trip(chart, docjson::chart_serialize, docjson::chart_deserialize).title, c.title)
        << c.written;
  }
}

TEST(DrawingReader, WrittenDrawingsReadBackEqual) {
  model::Chart chart;
  chart.id = 4;
  chart.kind = model::ChartKind::ScatterLines;
  chart.anchor = model::Anchor{{2, 3}, 1, 2, 480, 288, model::AnchorMode::MoveOnly};
  chart.title = "Sales";
  model::Series series;
  series.name = "A";
  series.values = "Sheet1!$B$2:$B$9";
  series.color = model::Color::from_rgb(0x336699);
  series.kind = model::ChartKind::Line;
  series.smooth = true;
  model::Trendline trend;
  trend.kind.form = model::TrendKind::Polynomial{3};
  trend.forward = 2.5;
  trend.display_r_squared = true;
  trend.width = 1.5f;
  trend.dash = model::DashStyle::SysDot;
  series.trendlines = {trend};
  // The vector already holds its own copy, so changing `trend` does not touch the first line. The
  // second keeps the forward distance, width and dash and differs in form and name, which covers a
  // form with a parameter and one without.
  trend.kind.form = model::TrendKind::Logarithmic{};
  trend.name = "log";
  series.trendlines.push_back(trend);
  // The default series beside the filled one checks that unset members come back unset.
  chart.series = {series, model::Series{}};
  chart.legend = model::LegendPos::Right;
  chart.style = 2;
  chart.pivot = "PivotTable1";
  chart.label_parts.category = true;
  chart.y2_title = "Right";
  EXPECT_EQ(round_trip(chart, docjson::chart_serialize, docjson::chart_deserialize), chart);

  model::Image image{7,
                     model::Anchor{{0, 0}, 0, 0, 10, 10, model::AnchorMode::Absolute},
                     {1, 2, 3, 250},
                     "image/png",
                     "dot",
                     {}};
  EXPECT_EQ(round_trip(image, docjson::image_serialize, docjson::image_deserialize), image);

  model::Shape shape;
  shape.id = 9;
  shape.kind = model::ShapeKind::TextBox;
  shape.fill = model::Color::from_theme(4, 200);
  shape.text = "Note";
  shape.format.font_size = 14;
  // Fractions such as 0.75 and 1.5 are exact in binary, so plain equality is enough after the trip
  // through decimal text.
  shape.format.text_outline = model::TextOutline{model::Color::from_rgb(1), 0.75f};
  shape.format.align = model::TextAlign::Center;
  shape.format.rotation = 45;
  shape.format.flip_v = true;
  EXPECT_EQ(round_trip(shape, docjson::shape_serialize, docjson::shape_deserialize), shape);

  model::Sparkline sparkline{
      {5, 5}, "A1:E1", model::SparklineKind::WinLoss, model::Color::from_rgb(0xFF0000), true};
  EXPECT_EQ(round_trip(sparkline, docjson::sparkline_serialize, docjson::sparkline_deserialize), sparkline);

  std::map<core::CellRef, model::Comment> comments;
  comments[{2, 1}] =
      model::Comment{"Ann", "Check", {{"Bob", "Done"}}, true, true, false, {"2024-01-02T03:04:05Z"}};
  comments[{0, 16383}] = model::Comment{"Ann", "", {}, false, false, true, {}};
  // `round_trip` passes the value first and the writer second, while the map writers take them the
  // other way round; the lambda swaps them.
  EXPECT_EQ(round_trip(
                comments, [](const auto& m, core::JsonWriter& w) { docjson::write_comment_map(w, m); },
                docjson::comment_map_deserialize),
            comments);
  std::map<core::CellRef, model::Hyperlink> links;
  links[{1048575, 0}] = model::Hyperlink{"https://example.org", "site", true};
  EXPECT_EQ(round_trip(
                links, [](const auto& m, core::JsonWriter& w) { docjson::write_hyperlink_map(w, m); },
                docjson::hyperlink_map_deserialize),
            links);
}

TEST(DrawingReader, NoteAndLinkMapsKeyedByCell) {
  auto written = [](const auto& map, auto write) {
    std::string text;
    core::JsonWriter w(text);
    write(w, map);
    return nlohmann::json::parse(text);
  };
  std::map<core::CellRef, model::Comment> comments;
  // References are row then column from zero, while names count rows from one: (9, 0) is written
  // as "A10" and (2, 1) as "B3".
  comments[core::CellRef{9, 0}] =
      model::Comment{"Bo", "later", {{"Al", "ok"}}, true, false, false, {"2024-01-02"}};
  comments[core::CellRef{2, 1}] = model::Comment{"Al", "first", {}, false, false, true, {}};
  const nlohmann::json map = written(comments, docjson::write_comment_map);
  ASSERT_EQ(map.size(), 2u);
  // The comment without dates has no `dates` member at all, whereas its empty `replies` list is
  // still written.
  EXPECT_EQ(
      map["B3"],
      nlohmann::json::parse(
          R"({"author": "Al", "replies": [], "resolved": false, "text": "first", "threaded": false, "visible": true})"));
  EXPECT_EQ(map["A10"]["replies"], nlohmann::json::parse(R"([["Al", "ok"]])"));
  EXPECT_EQ(map["A10"]["dates"], nlohmann::json::parse(R"(["2024-01-02"])"));

  std::map<core::CellRef, model::Hyperlink> links;
  links[core::CellRef{0, 0}] = model::Hyperlink{"Sheet2!A1", std::string("Go"), false};
  links[core::CellRef{1, 2}] = model::Hyperlink{"https://example.org", std::nullopt, true};
  // A link without a tooltip keeps the member and sets it to null, unlike the dates of a comment.
  EXPECT_EQ(written(links, docjson::write_hyperlink_map), nlohmann::json::parse(R"({
    "A1": {"external": false, "target": "Sheet2!A1", "tooltip": "Go"},
    "C2": {"external": true, "target": "https://example.org", "tooltip": null}})"));
}

TEST(DrawingReader, KeysAndDefaults) {
  std::map<core::CellRef, model::Hyperlink> links;
  auto read_links = [&](std::string_view text) {
    return read_all(text, [&](TextReader& r) { return docjson::hyperlink_map_deserialize(r, links); });
  };
  // Both keys name the same cell, as dollar signs and letter case do not matter. The order in the
  // text does not decide the winner: keys are taken in byte order, where `$` comes before `B`.
  ASSERT_EQ(read_links(R"({"B3": {"target": "x"}, "$b$3": {"target": "y"}})"), "ok");
  ASSERT_EQ(links.size(), 1u);
  // "B3" sorts after "$b$3", so its value wins.
  EXPECT_EQ(links.at(core::CellRef{2, 1}).target, "x");
  // In turn these have row zero, a trailing blank, a range in place of a cell, the column after
  // XFD, and the row after 1048576. The fixed words and the two backquotes take 25 characters, so
  // the cut keeps the quoted key and drops the position, which varies with its length.
  for (std::string key : {"B0", "B3 ", "A1:B2", "XFE1", "A1048577"}) {
    EXPECT_EQ(read_links("{\"" + key + "\": [\"t\", null]}").substr(0, 25 + key.size()),
              "invalid cell reference `" + key + "`")
        << key;
  }

  model::Chart chart;
  // The array form may stop early: these thirteen elements leave out the pivot and the label
  // parts, which then take their defaults. The shape below does the same with its format.
  const std::string thirteen =
      R"([1, "Pie", [[0, 0], 0, 0, 1, 1], null, [], "None", false, false, 0, null, null, null, false])";
  ASSERT_EQ(read_all(thirteen, [&](TextReader& r) { return docjson::chart_deserialize(r, chart); }), "ok");
  EXPECT_FALSE(chart.pivot);
  EXPECT_EQ(chart.label_parts, model::LabelParts{});
  model::Shape shape;
  ASSERT_EQ(read_all(R"([1, "Ellipse", [[0, 0], 0, 0, 1, 1], "Auto", "Auto", ""])",
                     [&](TextReader& r) { return docjson::shape_deserialize(r, shape); }),
            "ok");
  EXPECT_EQ(shape.format, model::ShapeFormat{});
  model::Image image;
  // Column 30 is the closing quote of "@@", so the check runs after the whole string has been
  // read.
  EXPECT_EQ(read_all(R"([1, [[0, 0], 0, 0, 1, 1], "@@", "", ""])",
                     [&](TextReader& r) { return docjson::image_deserialize(r, image); }),
            "invalid base64 at line 1 column 30");
}

}  // namespace
