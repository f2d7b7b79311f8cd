// A chart changed by the chart design and format commands, saved through the
// XLSX writer and read back.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "chart/layout.h"
#include "chart/primitive.h"
#include "chart/series_data.h"
#include "engine_test_support.h"
#include "model/chart.h"
#include "sheet_fixture.h"
#include "testsupport/testing/peer_programs.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/tests/saved_package.h"
#include "xlsx/write_xlsx.h"

namespace engine {
namespace {

using namespace sheetfix;
using model::Color;

// The checks here are EXPECT and not ASSERT because a fatal gtest assertion returns void and will
// not compile in a function that returns a workbook. The workbook is moved out of the local import
// result, so the caller owns it.
model::Workbook saved_and_read(const model::Workbook& wb) {
  auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
  EXPECT_TRUE(saved.ok());
  auto read = xlsx::import_xlsx(saved.value().bytes);
  EXPECT_TRUE(read.ok());
  return std::move(read.value().workbook);
}

// North holds 10 + r * r, which is 11, 14, 19, 26 for January to April, and South holds 30 - r,
// which is 29, 28, 27, 26. Report stays empty, so a chart found on it can only have been moved
// there.
model::Workbook months_book() {
  model::Workbook wb = sheets_named({"Data", "Report"});
  const char* heads[] = {"Month", "North", "South"};
  // Cell references are zero-based row and column pairs, so {0, c} gives A1, B1 and C1.
  for (uint32_t c = 0; c < 3; ++c) put(wb, 0, core::cell_ref_text({0, c}), testcells::text(heads[c]));
  const char* months[] = {"Jan", "Feb", "Mar", "Apr"};
  for (uint32_t r = 1; r <= 4; ++r) {
    put(wb, 0, core::cell_ref_text({r, 0}), testcells::text(months[r - 1]));
    put(wb, 0, core::cell_ref_text({r, 1}), number(10 + r * r));
    put(wb, 0, core::cell_ref_text({r, 2}), number(30 - r));
  }
  return wb;
}

// A line chart over Data!A1:C5 edited by every chart command, then moved to
// Report!D5.
void make_edited_chart(Engine& engine) {
  // A fatal assertion leaves only this function, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  ASSERT_TRUE(run(engine, "insert.chart", {{"range", "A1:C5"}, {"type", "line"}}));
  // The order matters. changeColors gives the two series C00000 and 00B050, then formatSelection
  // replaces the second with 5B9BD5, so the tests expect C00000 and 5B9BD5. The move comes last
  // because no earlier step names a sheet or a chart.
  const json steps[][2] = {
      {"chart.quickLayout", {{"layout", 6}}},
      {"chart.addElement", {{"element", "title"}}},
      {"chart.addElement", {{"element", "legend"}, {"position", "top"}}},
      {"chart.addElement", {{"element", "smooth"}}},
      {"chart.addElement", {{"element", "dataLabels"}}},
      {"chart.addElement", {{"element", "trendline"}, {"series", 0}, {"type", "polynomial"}, {"order", 3}}},
      {"chart.changeColors", {{"colors", {"#C00000", "#00B050"}}}},
      {"chart.formatSelection", {{"series", 1}, {"color", "#5B9BD5"}}},
      {"chart.selectData", {{"categories", "Data!A2:A3"}}},
      {"chart.move", {{"sheet", "Report"}, {"at", "D5"}}},
  };
  // Each step is a pair of JSON values, the command's name and its parameters. The first failure
  // ends the loop, since later steps build on the chart the earlier ones left.
  for (const auto& step : steps) {
    CommandResult r = run(engine, step[0].get<std::string>(), step[1]);
    ASSERT_TRUE(r) << step[0] << testing_support::error_or_empty(r);
  }
}

TEST(ChartEditsXlsx, EditsSurviveASave) {
  Engine engine = open(months_book());
  ASSERT_NO_FATAL_FAILURE(make_edited_chart(engine));
  ASSERT_EQ(book(engine).sheets[1]->charts.size(), 1u);
  // This refers to the chart inside the engine's own workbook, which serves as the expected side
  // where no fixed value is spelled out below.
  const model::Chart& made = book(engine).sheets[1]->charts[0];
  model::Workbook back = saved_and_read(book(engine));
  // The move has to take the chart away from Data and not leave a copy behind.
  EXPECT_TRUE(back.sheets[0]->charts.empty());
  ASSERT_EQ(back.sheets[1]->charts.size(), 1u);
  const model::Chart& chart = back.sheets[1]->charts[0];
  EXPECT_EQ(chart.anchor.cell, at("D5"));
  EXPECT_EQ(chart.title, "Chart Title");
  EXPECT_EQ(chart.legend, model::LegendPos::Top);
  // The gridlines are compared with the chart before the save, so this checks the round trip and
  // not which gridlines the layout picks.
  EXPECT_EQ(chart.gridlines, made.gridlines);
  EXPECT_TRUE(chart.data_labels);
  EXPECT_EQ(chart.x_title, "Axis Title");
  EXPECT_EQ(chart.y_title, "Axis Title");
  ASSERT_EQ(chart.series.size(), 2u);
  EXPECT_EQ(chart.series[0].color, Color::from_rgb(0xC00000));
  EXPECT_EQ(chart.series[1].color, Color::from_rgb(0x5B9BD5));
  // selectData named only categories and no series, so both series get the same reference. It was
  // given as Data!A2:A3 and is stored with absolute marks.
  for (const model::Series& s : chart.series) EXPECT_EQ(s.categories, "Data!$A$2:$A$3");
  ASSERT_EQ(chart.series[0].trendlines.size(), 1u);
  EXPECT_EQ(chart.series[0].trendlines[0].kind, (model::TrendKind{model::TrendKind::Polynomial{3}}));
  // The trendline step named series 0, so the second series must have none, while the smooth step
  // named no series and reaches both.
  EXPECT_TRUE(chart.series[1].trendlines.empty());
  for (const model::Series& s : chart.series) EXPECT_TRUE(s.smooth);
}

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string and no error, so a caller has to check for emptiness.
std::string bytes_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A chart read from a file and then changed with its sheet (the sheet
// renamed, rows inserted above its data) is written afresh from the model:
// the save names no kept chart, and the written chart follows the change.
TEST(ChartEditsXlsx, AChartWrittenAfreshAfterASheetChangeIsNotReportedAsKept) {
  Engine maker = open(months_book());
  ASSERT_TRUE(run(maker, "insert.chart", {{"range", "A1:C5"}, {"type", "line"}}));
  // The package is written once and imported again for every case, so each command starts from the
  // same unchanged file and no case sees another's edit.
  auto first = xlsx::write_xlsx_package(book(maker), xlsx::PackageKind::Xlsx);
  ASSERT_TRUE(first.ok());
  struct Case {
    const char* command;
    json params;
    const char* written_ref;
  };
  // North's values start at Data!$B$2:$B$5. The rename changes only the sheet part, two rows
  // inserted at the top push rows 2 to 5 down to 4 to 7, and a column inserted at A pushes B to C.
  const Case cases[] = {
      {"sheet.rename", {{"sheet", 0}, {"name", "Sales"}}, "Sales!$B$2:$B$5"},
      {"home.insertRows", {{"rows", "1:2"}, {"sheet", "Data"}}, "Data!$B$4:$B$7"},
      {"home.insertColumns", {{"cols", "A:A"}, {"sheet", "Data"}}, "Data!$C$2:$C$5"},
  };
  for (const Case& c : cases) {
    auto read = xlsx::import_xlsx(first.value().bytes);
    ASSERT_TRUE(read.ok());
    Engine engine = open(std::move(read.value().workbook));
    ASSERT_TRUE(run(engine, c.command, c.params)) << c.command;
    auto saved = xlsx::write_xlsx_package(book(engine), xlsx::PackageKind::Xlsx);
    ASSERT_TRUE(saved.ok());
    // The notices are searched for the one phrase that reports a kept chart. Other notices are
    // allowed, and an empty list passes.
    for (const std::string& notice : saved.value().notices)
      EXPECT_EQ(notice.find("was kept unchanged"), std::string::npos) << c.command << ": " << notice;
    auto back = xlsx::import_xlsx(saved.value().bytes);
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back.value().workbook.sheets[0]->charts.size(), 1u) << c.command;
    // The reference is read from the second import and not from the engine, so it shows what the
    // written chart part says.
    EXPECT_EQ(back.value().workbook.sheets[0]->charts[0].series[0].values, c.written_ref) << c.command;
  }
}

// A PivotChart names its series after the value field; a quote in the
// field's name is one quote in the legend, in the saved file and in the
// legend of the file read back, in either chart part.
TEST(ChartEditsXlsx, AQuoteInAPivotChartSeriesNameIsSavedOnce) {
  // The same steps run for both types because a column chart and a funnel chart are stored in
  // different kinds of chart part, each with its own way to write a series name.
  for (const char* type : {"column", "funnel"}) {
    model::Workbook wb = sheets_named({"Data"});
    const char* heads[] = {"Region", "Sa\"les"};
    for (uint32_t c = 0; c < 2; ++c) put(wb, 0, core::cell_ref_text({0, c}), testcells::text(heads[c]));
    const char* regions[] = {"East", "West"};
    for (uint32_t r = 1; r <= 2; ++r) {
      put(wb, 0, core::cell_ref_text({r, 0}), testcells::text(regions[r - 1]));
      put(wb, 0, core::cell_ref_text({r, 1}), number(r * 10));
    }
    Engine engine = open(std::move(wb));
    // The pivot table finds its fields by header text, so the value field has to be given with the
    // same single quote as the header in B1. Its destination E3 lies clear of the source columns A
    // and B.
    ASSERT_TRUE(run(engine, "insert.pivotTable",
                    {{"source", "Data!A1:B3"},
                     {"destination", "Data!E3"},
                     {"rows", {"Region"}},
                     {"values", {"Sa\"les"}}}));
    ASSERT_TRUE(run(engine, "insert.pivotChart", {{"pivot", "Data!E3"}, {"type", type}})) << type;
    const model::Chart& made = book(engine).sheets[0]->charts.at(0);
    // The legend name is the pivot's label for the summed field, \"Sum of \" followed by the
    // header. It is checked before the save, so a failure further down points at the writer or the
    // reader.
    EXPECT_EQ(chart::collect_series_data(book(engine), 0, made).series.at(0).name, "Sum of Sa\"les") << type;

    const xlsx_test::SavedParts saved = xlsx_test::save(book(engine));
    bool named = false;
    // names and texts run in parallel, so index i is the path and the content of one part. Parts
    // outside xl/charts/ are skipped, because the quote may be written by other rules there.
    for (size_t i = 0; i < saved.names.size(); ++i) {
      if (!saved.names[i].starts_with("xl/charts/")) continue;
      // A doubled quote is how a formula spells a quote inside a string literal. That form must
      // not leak into any chart part.
      EXPECT_EQ(saved.texts[i].find("Sa\"\"les"), std::string::npos) << type << ": " << saved.names[i];
      // The flag gathers over all chart parts, since it is enough that one of them carries the
      // full name.
      named = named || saved.texts[i].find("Sum of Sa\"les") != std::string::npos;
    }
    EXPECT_TRUE(named) << type;
    auto back = xlsx::import_xlsx(saved.bytes);
    ASSERT_TRUE(back.ok());
    const model::Sheet& sheet = *back.value().workbook.sheets[0];
    ASSERT_EQ(sheet.charts.size(), 1u) << type;
    EXPECT_EQ(chart::collect_series_data(back.value().workbook, 0, sheet.charts[0]).series.at(0).name,
              "Sum of Sa\"les")
        << type;
  }
}

// A series coloured with a theme colour (the chart pane's palette gives
// one) is saved as that theme colour and tint and reads back as it.
TEST(ChartEditsXlsx, AThemeSeriesColourIsSavedAsTheThemeColour) {
  Engine engine = open(months_book());
  ASSERT_TRUE(run(engine, "insert.chart", {{"range", "A1:C5"}, {"type", "column"}}));
  ASSERT_TRUE(
      run(engine, "chart.formatSelection", {{"series", 1}, {"color", {{"theme", 5}, {"tint", -0.25}}}}));
  // The tint is held in thousandths, so -0.25 becomes -250. This is checked first so that the
  // comparison after the read starts from a known colour.
  ASSERT_EQ(book(engine).sheets[0]->charts.at(0).series.at(1).color, Color::from_theme(5, -250));
  const xlsx_test::SavedParts saved = xlsx_test::save(book(engine));
  // Theme index 5 is accent2 in the order that cells use, where accent1 is 4. A tint of -0.25
  // leaves 75% of the luminance, and DrawingML counts in thousandths of a percent, hence 75000.
  EXPECT_NE(saved.text("xl/charts/chart1.xml").find("<a:schemeClr val=\"accent2\"><a:lumMod val=\"75000\"/>"),
            std::string::npos);
  auto back = xlsx::import_xlsx(saved.bytes);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value().workbook.sheets[0]->charts.at(0).series.at(1).color, Color::from_theme(5, -250));
}

// The radii of the bubbles a chart is drawn with (filled see-through, unlike
// the legend's keys).
std::vector<float> bubble_radii(const model::Workbook& wb, size_t sheet, const model::Chart& c) {
  auto measure = [](std::string_view text, float size, bool) { return float(text.size()) * size * 0.5f; };
  const chart::PrimitiveList drawn =
      chart::layout_chart(c, chart::collect_series_data(wb, sheet, c), 480, 288, measure);
  std::vector<float> radii;
  for (const chart::ChartPrimitive& p : drawn)
    if (const auto* circle = std::get_if<chart::CirclePrim>(&p);
        circle && circle->fill && circle->fill->a == 192)
      radii.push_back(circle->r);
  return radii;
}

// A bubble series without sizes of its own is sized by its values, as the
// saved file says (its bubble sizes are the values' cells), so the window
// draws the same bubbles before a save and after the file is read back.
TEST(ChartEditsXlsx, ABubbleChartWithoutSizesIsDrawnAlikeAfterASave) {
  model::Workbook wb = sheets_named({"Data"});
  // With areas in proportion to the values, 10, 40 and 90 give radii of one third, two thirds and
  // the whole of the largest.
  const double points[][2] = {{1, 10}, {2, 40}, {3, 90}};
  put(wb, 0, "A1", testcells::text("x"));
  put(wb, 0, "B1", testcells::text("y"));
  for (uint32_t r = 0; r < 3; ++r) {
    put(wb, 0, core::cell_ref_text({r + 1, 0}), number(points[r][0]));
    put(wb, 0, core::cell_ref_text({r + 1, 1}), number(points[r][1]));
  }
  Engine engine = open(std::move(wb));
  ASSERT_TRUE(run(engine, "insert.chart", {{"range", "A1:B4"}, {"type", "bubble"}}));
  const model::Chart& made = book(engine).sheets[0]->charts.at(0);
  // The test has a point only while the series carries no sizes of its own, so this is checked
  // before anything is drawn.
  ASSERT_FALSE(made.series.at(1).bubble_sizes);
  const std::vector<float> before = bubble_radii(book(engine), 0, made);
  // Six bubbles are three points for each of two series, as column A is plotted as a series too.
  // Both largest bubbles have the same radius although one stands for 3 and the other for 90, so
  // each series is scaled by its own maximum.
  ASSERT_EQ(before.size(), 6u);
  // Largest first: 90 is drawn at the full radius, 10 at a third of it.
  EXPECT_FLOAT_EQ(before[0], before[3]);
  EXPECT_NEAR(before[5] / before[0], std::sqrt(10.0 / 90.0), 1e-4);

  const xlsx_test::SavedParts saved = xlsx_test::save(book(engine));
  EXPECT_NE(saved.text("xl/charts/chart1.xml").find("<c:bubbleSize><c:numRef><c:f>Data!$B$2:$B$4</c:f>"),
            std::string::npos);
  auto back = xlsx::import_xlsx(saved.bytes);
  ASSERT_TRUE(back.ok());
  const model::Workbook& reopened = back.value().workbook;
  ASSERT_EQ(reopened.sheets[0]->charts.size(), 1u);
  // The radii are compared exactly. The same values laid out at the same size have to give the
  // same floats in the same drawing order.
  EXPECT_EQ(bubble_radii(reopened, 0, reopened.sheets[0]->charts[0]), before);
}

// Our file converted to XLSX by LibreOffice keeps the edits a peer knows:
// the place, titles, legend, series colours and references, trendlines.
TEST(ChartEditsXlsx, PeerKeepsTheEdits) {
  // The shell returns non-zero when soffice is not on the path, and the test is then skipped, not
  // failed.
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "soffice is not installed";
  namespace fs = std::filesystem;
  const testsupport::TempDir scratch("varnell-chart-edits");
  ASSERT_FALSE(scratch.path().empty());
  // dir refers to the path held by scratch, so scratch has to stay alive to the end of the test.
  const fs::path& dir = scratch.path();

  Engine engine = open(months_book());
  ASSERT_NO_FATAL_FAILURE(make_edited_chart(engine));
  auto saved = xlsx::write_xlsx_package(book(engine), xlsx::PackageKind::Xlsx);
  ASSERT_TRUE(saved.ok());
  // The converter keeps the file's name, so it writes to a directory of its own, where the result
  // is again ours.xlsx and can't be mistaken for the input.
  const fs::path in = dir / "ours.xlsx", out = dir / "out";
  {
    // The inner scope closes the stream, so all bytes are on disk before the converter opens the
    // file.
    std::ofstream file(in, std::ios::binary);
    file << saved.value().bytes;
  }
  // A profile inside the scratch directory keeps the run apart from the user's own LibreOffice
  // session and settings. The timeout of 180 seconds turns a hang into a non-zero exit, which
  // fails the next check.
  const std::string command =
      "cd '" + dir.string() + "' && timeout 180 soffice -env:UserInstallation=file://" +
      (dir / "profile").string() + " --headless --norestore --convert-to xlsx --outdir '" + out.string() +
      "' '" + in.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string converted = bytes_of(out / "ours.xlsx");
  ASSERT_FALSE(converted.empty());
  auto read = xlsx::import_xlsx(converted);
  ASSERT_TRUE(read.ok());
  const model::Workbook& back = read.value().workbook;
  ASSERT_EQ(back.sheets.size(), 2u);
  ASSERT_EQ(back.sheets[1]->charts.size(), 1u);
  const model::Chart& chart = back.sheets[1]->charts[0];
  EXPECT_EQ(chart.anchor.cell, at("D5"));
  EXPECT_EQ(chart.title, "Chart Title");
  EXPECT_EQ(chart.legend, model::LegendPos::Top);
  EXPECT_EQ(chart.y_title, "Axis Title");
  ASSERT_EQ(chart.series.size(), 2u);
  EXPECT_EQ(chart.series[0].color, Color::from_rgb(0xC00000));
  EXPECT_EQ(chart.series[1].color, Color::from_rgb(0x5B9BD5));
  // The values still cover all four months although the categories were cut to A2:A3, so the two
  // references must survive independently.
  EXPECT_EQ(chart.series[1].values, "Data!$C$2:$C$5");
  for (const model::Series& s : chart.series) EXPECT_EQ(s.categories, "Data!$A$2:$A$3");
  ASSERT_EQ(chart.series[0].trendlines.size(), 1u);
  EXPECT_EQ(chart.series[0].trendlines[0].kind, (model::TrendKind{model::TrendKind::Polynomial{3}}));
}

}  // namespace
}  // namespace engine
