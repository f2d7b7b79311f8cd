// Chart parts: plots, series, axes and titles read into the model; charts
// written from the model; the chart read from a file written back as it was
// while it is unchanged.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/sheet.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "package/xml/xml_reader.h"
#include "passthrough_fixture.h"
#include "saved_package.h"
#include "xlsx/chart/chart_part.h"
#include "xlsx/chart/chart_series.h"
#include "xlsx/chart/chartex_part.h"
#include "xlsx/import_xlsx.h"

namespace chart_part_test {

using model::ChartKind;
using testing::HasSubstr;
using testing::Not;

// Starts with a space and has no closing bracket, so it can be put right after an element name
// such as "<c:chartSpace". Fragments that use the c, a or r prefix need it on their root to parse.
constexpr const char* kChartNs =
    " xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// append_series adds to a string it is given; this wrapper starts from an empty one, so the result
// is the text of that series alone.
std::string series_text(size_t position, const model::Series& series, const xlsx::PlotSpec& spec,
                        const model::Workbook& workbook, size_t sheet_index) {
  std::string out;
  xlsx::append_series(out, position, series, spec, workbook, sheet_index);
  return out;
}

// Does for a numeric source what series_text does for a series.
std::string num_source_text(std::string_view element, std::string_view text, const model::Workbook& workbook,
                            size_t sheet_index) {
  std::string out;
  xlsx::append_num_source(out, element, text, workbook, sheet_index);
  return out;
}

package::XmlElement parsed(const std::string& text) {
  auto root = package::parse_xml(text);
  // A parse error is recorded with the text that caused it, and the caller gets an empty element
  // to go on with. Some tests call this just to prove that written text is well formed.
  EXPECT_TRUE(root.ok()) << text;
  return root.ok() ? std::move(root).value() : package::XmlElement{};
}

// Builds a minimal chart part around a plot area. The tail goes after the plot area inside
// c:chart, where the legend and the title mark are put, and the head goes before c:chart, where
// the style and the pivot source are put.
std::optional<model::Chart> read(const std::string& plot_area, const std::string& chart_tail = "",
                                 const std::string& root_head = "") {
  return xlsx::read_chart(parsed("<c:chartSpace" + std::string(kChartNs) + ">" + root_head +
                                 "<c:chart><c:plotArea>" + plot_area + "</c:plotArea>" + chart_tail +
                                 "</c:chart></c:chartSpace>"));
}

// Rows and columns count from 0 here, so the sheet holds Q1 and Q2 in A2:A3, North and South in
// B1:C1, 10 and 20 in B2:B3, and 15 and 25 in C2:C3. The cached values expected in later tests
// come from these cells.
model::Workbook sales_workbook() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& s = wb.sheets[0].mut();
  s.name = "Sheet1";
  model::set_cell_value(s, 1, 0, core::Value::text("Q1"));
  model::set_cell_value(s, 2, 0, core::Value::text("Q2"));
  model::set_cell_value(s, 0, 1, core::Value::text("North"));
  model::set_cell_value(s, 0, 2, core::Value::text("South"));
  model::set_cell_value(s, 1, 1, core::Value::number(10));
  model::set_cell_value(s, 2, 1, core::Value::number(20));
  model::set_cell_value(s, 1, 2, core::Value::number(15));
  model::set_cell_value(s, 2, 2, core::Value::number(25));
  return wb;
}

// Sets the categories even when they are given as "", so a test that wants a series without any
// has to reset them afterwards.
model::Series series(std::string name, std::string cats, std::string vals) {
  model::Series s;
  s.name = std::move(name);
  s.categories = std::move(cats);
  s.values = std::move(vals);
  return s;
}

// Fixes the complete text of a column chart with two series, then reads it back. Any change in
// element order, defaults or cache layout shows up here first.
TEST(ChartWriter, TheWorkedExampleByteForByte) {
  const model::Workbook wb = sales_workbook();
  model::Chart chart;
  chart.kind = ChartKind::ColumnClustered;
  chart.title = "Sales";
  chart.legend = model::LegendPos::Bottom;
  chart.gridlines = true;
  chart.style = 2;
  chart.series = {series("Sheet1!$B$1", "Sheet1!$A$2:$A$3", "Sheet1!$B$2:$B$3"),
                  series("Sheet1!$C$1", "Sheet1!$A$2:$A$3", "Sheet1!$C$2:$C$3")};
  // Both series share the labels in A2:A3, so the same category text is expected in each of them.
  const std::string cat =
      "<c:cat><c:strRef><c:f>Sheet1!$A$2:$A$3</c:f><c:strCache><c:ptCount val=\"2\"/><c:pt "
      "idx=\"0\"><c:v>Q1</c:v>"
      "</c:pt><c:pt idx=\"1\"><c:v>Q2</c:v></c:pt></c:strCache></c:strRef></c:cat>";
  // The caches repeat the cells: B2:B3 gives two points, 10 and 20. The category axis has id 1 and
  // the value axis id 2, the plot lists both, and each axis names the other in c:crossAx.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<c:chartSpace" + std::string(kChartNs) +
      "><c:roundedCorners val=\"0\"/><c:style val=\"2\"/><c:chart>"
      "<c:title><c:tx><c:rich><a:bodyPr/><a:lstStyle/><a:p><a:pPr><a:defRPr/></a:pPr><a:r><a:t>Sales</a:t></"
      "a:r>"
      "</a:p></c:rich></c:tx><c:overlay val=\"0\"/></c:title><c:autoTitleDeleted val=\"0\"/>"
      "<c:plotArea><c:layout/><c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>"
      "<c:varyColors val=\"0\"/>"
      "<c:ser><c:idx val=\"0\"/><c:order val=\"0\"/><c:tx><c:strRef><c:f>Sheet1!$B$1</c:f><c:strCache>"
      "<c:ptCount val=\"1\"/><c:pt idx=\"0\"><c:v>North</c:v></c:pt></c:strCache></c:strRef></c:tx>"
      "<c:invertIfNegative val=\"0\"/>" +
      cat +
      "<c:val><c:numRef><c:f>Sheet1!$B$2:$B$3</c:f><c:numCache><c:formatCode>General</c:formatCode>"
      "<c:ptCount val=\"2\"/><c:pt idx=\"0\"><c:v>10</c:v></c:pt><c:pt "
      "idx=\"1\"><c:v>20</c:v></c:pt></c:numCache>"
      "</c:numRef></c:val></c:ser>"
      "<c:ser><c:idx val=\"1\"/><c:order val=\"1\"/><c:tx><c:strRef><c:f>Sheet1!$C$1</c:f><c:strCache>"
      "<c:ptCount val=\"1\"/><c:pt idx=\"0\"><c:v>South</c:v></c:pt></c:strCache></c:strRef></c:tx>"
      "<c:invertIfNegative val=\"0\"/>" +
      cat +
      "<c:val><c:numRef><c:f>Sheet1!$C$2:$C$3</c:f><c:numCache><c:formatCode>General</c:formatCode>"
      "<c:ptCount val=\"2\"/><c:pt idx=\"0\"><c:v>15</c:v></c:pt><c:pt "
      "idx=\"1\"><c:v>25</c:v></c:pt></c:numCache>"
      "</c:numRef></c:val></c:ser>"
      "<c:dLbls><c:showLegendKey val=\"0\"/><c:showVal val=\"0\"/><c:showCatName val=\"0\"/>"
      "<c:showSerName val=\"0\"/><c:showPercent val=\"0\"/><c:showBubbleSize val=\"0\"/></c:dLbls>"
      "<c:gapWidth val=\"150\"/><c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>"
      "<c:catAx><c:axId val=\"1\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete "
      "val=\"0\"/>"
      "<c:axPos val=\"b\"/><c:numFmt formatCode=\"General\" sourceLinked=\"1\"/><c:majorTickMark "
      "val=\"out\"/>"
      "<c:minorTickMark val=\"none\"/><c:tickLblPos val=\"nextTo\"/><c:crossAx val=\"2\"/>"
      "<c:crosses val=\"autoZero\"/><c:auto val=\"1\"/><c:lblAlgn val=\"ctr\"/><c:lblOffset val=\"100\"/>"
      "<c:noMultiLvlLbl val=\"0\"/></c:catAx>"
      "<c:valAx><c:axId val=\"2\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete "
      "val=\"0\"/>"
      "<c:axPos val=\"l\"/><c:majorGridlines/><c:numFmt formatCode=\"General\" sourceLinked=\"1\"/>"
      "<c:majorTickMark val=\"out\"/><c:minorTickMark val=\"none\"/><c:tickLblPos val=\"nextTo\"/>"
      "<c:crossAx val=\"1\"/><c:crosses val=\"autoZero\"/><c:crossBetween "
      "val=\"between\"/></c:valAx></c:plotArea>"
      "<c:legend><c:legendPos val=\"b\"/><c:overlay val=\"0\"/></c:legend><c:plotVisOnly val=\"1\"/>"
      "<c:dispBlanksAs val=\"gap\"/></c:chart></c:chartSpace>";
  const std::string text = xlsx::write_chart(wb, 0, chart);
  EXPECT_EQ(text, expected);
  // Reading the text back shows that it also means what the model said, which the byte comparison
  // alone doesn't.
  auto back = xlsx::read_chart(parsed(text));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->kind, chart.kind);
  EXPECT_EQ(back->series, chart.series);
  EXPECT_EQ(back->title, chart.title);
  EXPECT_EQ(back->legend, chart.legend);
  EXPECT_TRUE(back->gridlines);
  EXPECT_EQ(back->style, 2u);
}

// Writes a chart of each listed kind with as many options as that kind carries here and expects
// the same model back. Combo isn't in the list, since its series have kinds of their own; the
// tests below cover it.
TEST(ChartWriter, EveryClassicKindReadsBack) {
  const model::Workbook wb = sales_workbook();
  for (ChartKind kind : {ChartKind::ColumnClustered, ChartKind::ColumnStacked, ChartKind::ColumnStacked100,
                         ChartKind::BarClustered, ChartKind::BarStacked, ChartKind::BarStacked100,
                         ChartKind::Line, ChartKind::LineMarkers, ChartKind::LineStacked, ChartKind::Pie,
                         ChartKind::Doughnut, ChartKind::Area, ChartKind::AreaStacked, ChartKind::Scatter,
                         ChartKind::ScatterLines, ChartKind::Bubble, ChartKind::Radar, ChartKind::Stock}) {
    model::Chart chart;
    chart.kind = kind;
    // The line break has to survive the trip through the rich text of the title.
    chart.title = "A\nB";
    chart.legend = model::LegendPos::Left;
    chart.style = 7;
    chart.data_labels = true;
    chart.label_parts.category = true;
    // Pies and doughnuts have no axes. Their axis titles and gridlines stay at the defaults, so
    // the comparisons further down still hold for them.
    const bool axes = kind != ChartKind::Pie && kind != ChartKind::Doughnut;
    if (axes) {
      chart.x_title = "Across";
      chart.y_title = "Up";
      chart.gridlines = true;
    }
    // Four series make a real stock plot; with five, as the next test shows, the writer falls back
    // to a line chart.
    const size_t count = kind == ChartKind::Stock ? 4 : 2;
    for (size_t i = 0; i < count; ++i) {
      model::Series s = series("Sheet1!$B$1", "Sheet1!$A$2:$A$3", "Sheet1!$B$2:$B$3");
      // Gives each series its own colour: 0x102030, then 0x204060 and so on. Even the fourth,
      // 0x4080C0, stays within one byte per channel.
      s.color = model::Color::from_rgb(0x102030 * uint32_t(i + 1));
      if (kind == ChartKind::Bubble) s.bubble_sizes = "Sheet1!$C$2:$C$3";
      // Adds a trendline to plain lines and scatters, one kind with a category axis and one
      // without.
      if (kind == ChartKind::Line || kind == ChartKind::Scatter) {
        model::Trendline t;
        t.kind.form = model::TrendKind::Polynomial{3};
        t.forward = 2;
        t.backward = 0;
        t.display_equation = true;
        t.color = model::Color::from_rgb(0xFF0000);
        // DrawingML stores line widths in EMU, 12,700 to the point. 1.5 points is 19,050, a whole
        // number, so the width reads back exactly.
        t.width = 1.5f;
        t.dash = model::DashStyle::LgDash;
        s.trendlines.push_back(t);
      }
      chart.series.push_back(s);
    }
    auto back = xlsx::read_chart(parsed(xlsx::write_chart(wb, 0, chart)));
    ASSERT_TRUE(back) << int(kind);
    EXPECT_EQ(back->kind, kind) << int(kind);
    // Compares the series as a whole, so the colours, bubble sizes and trendlines set above are
    // part of the check.
    EXPECT_EQ(back->series, chart.series) << int(kind);
    EXPECT_EQ(back->title, chart.title) << int(kind);
    EXPECT_EQ(back->x_title, chart.x_title) << int(kind);
    EXPECT_EQ(back->y_title, chart.y_title) << int(kind);
    EXPECT_EQ(back->gridlines, chart.gridlines) << int(kind);
    EXPECT_EQ(back->legend, chart.legend) << int(kind);
    EXPECT_EQ(back->style, chart.style) << int(kind);
    EXPECT_TRUE(back->data_labels) << int(kind);
    EXPECT_EQ(back->label_parts, chart.label_parts) << int(kind);
  }
}

// Covers how series without a kind are placed in a combo, when a stock chart is possible, and
// which styles and titles are written.
TEST(ChartWriter, CombosStockAndStyles) {
  const model::Workbook wb = sales_workbook();
  model::Chart combo;
  combo.kind = ChartKind::Combo;
  combo.y2_title = "Right";
  // The first two series have no kind of their own; the third gets one below, together with the
  // secondary axis.
  combo.series = {series("a", "", "Sheet1!$B$2:$B$3"), series("b", "", "Sheet1!$C$2:$C$3"),
                  series("c", "", "Sheet1!$C$2:$C$3")};
  // The helper stored an empty string as the categories; removing it leaves series that have none
  // at all.
  for (auto& s : combo.series) s.categories.reset();
  combo.series[2].secondary = true;
  combo.series[2].kind = ChartKind::Line;
  std::string text = xlsx::write_chart(wb, 0, combo);
  EXPECT_THAT(text, HasSubstr("<c:barChart>"));
  EXPECT_THAT(text, HasSubstr("<c:lineChart>"));
  // The primary axes have ids 1 and 2, the secondary ones 3 and 4. Matching up to the closing tag
  // ties the second pair to the line plot.
  EXPECT_THAT(text, HasSubstr("<c:axId val=\"3\"/><c:axId val=\"4\"/></c:lineChart>"));
  auto back = xlsx::read_chart(parsed(text));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->kind, ChartKind::Combo);
  ASSERT_EQ(back->series.size(), 3u);
  // In a combo the first series without a kind is written as columns and the next one as a line.
  EXPECT_EQ(back->series[0].kind, ChartKind::ColumnClustered);
  EXPECT_EQ(back->series[1].kind, ChartKind::Line);
  // The second series is a line as well, but on the primary axes, so lines on different axes are
  // kept apart in separate plots.
  EXPECT_FALSE(back->series[1].secondary);
  EXPECT_TRUE(back->series[2].secondary);
  EXPECT_EQ(back->y2_title, "Right");

  // Only secondary series: the primary axes are written all the same.
  model::Chart secondary_only = combo;
  for (auto& s : secondary_only.series) s.secondary = true;
  text = xlsx::write_chart(wb, 0, secondary_only);
  // The first series has no kind and was a column on the primary axes; on the secondary ones it no
  // longer makes a bar plot.
  EXPECT_THAT(text, Not(HasSubstr("<c:barChart>")));
  EXPECT_THAT(text, HasSubstr("<c:catAx><c:axId val=\"1\"/>"));
  EXPECT_THAT(text, HasSubstr("<c:valAx><c:axId val=\"4\"/>"));

  model::Chart stock;
  stock.kind = ChartKind::Stock;
  // Five series are one too many for a stock plot, so the chart is written as lines; cut down to
  // four below, it gets its high-low lines.
  stock.series.assign(5, series("x", "Sheet1!$A$2:$A$3", "Sheet1!$B$2:$B$3"));
  EXPECT_THAT(xlsx::write_chart(wb, 0, stock), HasSubstr("<c:lineChart>"));
  stock.series.resize(4);
  EXPECT_THAT(xlsx::write_chart(wb, 0, stock), HasSubstr("<c:hiLowLines/>"));

  model::Chart plain;
  // An empty title means that the title was taken off, which is saved as the autoTitleDeleted
  // mark.
  plain.title = "";
  // 0 and 49 lie just outside the range 1 to 48 that c:style can hold, so the element is left out.
  for (uint32_t style : {0u, 49u}) {
    plain.style = style;
    text = xlsx::write_chart(wb, 0, plain);
    EXPECT_THAT(text, Not(HasSubstr("c:style")));
    EXPECT_THAT(text, HasSubstr("<c:autoTitleDeleted val=\"1\"/>"));
  }
  // An axis title that is set but empty is still written, as a title with an empty run. There is
  // no such mark for axes to take its place.
  plain.x_title = "";
  EXPECT_THAT(
      xlsx::write_chart(wb, 0, plain),
      HasSubstr(
          "<c:title><c:tx><c:rich><a:bodyPr/><a:lstStyle/><a:p><a:pPr><a:defRPr/></a:pPr><a:r><a:t></a:t>"));
}

// A series that keeps a kind of its own is written in a plot of that kind on any chart: the
// bound lines of a forecast's column chart, the price series of a volume stock chart.
TEST(ChartWriter, SeriesKeepTheirOwnKindsOnEveryChart) {
  const model::Workbook wb = sales_workbook();
  model::Chart columns;
  // The chart's own kind is ColumnClustered and not Combo, so the line plot must come from the
  // kinds of the single series.
  columns.kind = ChartKind::ColumnClustered;
  columns.series.assign(4, series("v", "", "Sheet1!$B$2:$B$3"));
  columns.series[2].kind = ChartKind::Line;
  columns.series[3].kind = ChartKind::Line;
  const std::string text = xlsx::write_chart(wb, 0, columns);
  ASSERT_THAT(text, HasSubstr("<c:lineChart>"));
  // Cuts out the bar plot alone. The line plot holds c:idx elements too, and searching the whole
  // text would find those.
  const std::string bars =
      text.substr(text.find("<c:barChart>"), text.find("</c:barChart>") - text.find("<c:barChart>"));
  EXPECT_THAT(bars, HasSubstr("<c:idx val=\"1\"/>"));
  EXPECT_THAT(bars, Not(HasSubstr("<c:idx val=\"2\"/>")));
  auto back = xlsx::read_chart(parsed(text));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->series.size(), 4u);
  std::vector<ChartKind> kinds;
  // Combo stands in for a missing kind. No series is expected to have it, so an unset kind fails
  // the comparison below.
  for (const model::Series& s : back->series) kinds.push_back(s.kind.value_or(ChartKind::Combo));
  EXPECT_EQ(kinds, (std::vector<ChartKind>{ChartKind::ColumnClustered, ChartKind::ColumnClustered,
                                           ChartKind::Line, ChartKind::Line}));

  // Volume columns on the primary axes with three price series on the secondary ones. The kind is
  // set on the series, and three of them are enough for a stock plot.
  model::Chart volume;
  volume.kind = ChartKind::Combo;
  volume.series.assign(4, series("p", "", "Sheet1!$B$2:$B$3"));
  volume.series[0].kind = ChartKind::ColumnClustered;
  for (size_t i = 1; i < 4; ++i) {
    volume.series[i].kind = ChartKind::Stock;
    volume.series[i].secondary = true;
  }
  const std::string stock = xlsx::write_chart(wb, 0, volume);
  EXPECT_THAT(stock, HasSubstr("<c:barChart>"));
  EXPECT_THAT(stock, HasSubstr("<c:stockChart>"));
  // The stock plot is not replaced by the line fallback that a stock chart of five series gets.
  EXPECT_THAT(stock, Not(HasSubstr("<c:lineChart>")));
  back = xlsx::read_chart(parsed(stock));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->series.size(), 4u);
  EXPECT_EQ(back->series[3].kind, ChartKind::Stock);
}

// Maps plot elements to chart kinds in a table of small plot areas, each tagged with a name that
// shows up in the failure message.
TEST(ChartReader, PlotsAndTheirRules) {
  struct Case {
    const char* name;
    std::string plot_area;
    // Empty when the reader is expected to give no chart at all.
    std::optional<ChartKind> kind;
  };
  // Two plots that list the same axis ids share those axes.
  const std::string ax = "<c:axId val=\"1\"/><c:axId val=\"2\"/>";
  // A series that switches its own marker off, whatever the flag on the plot says.
  const std::string ser_none = "<c:ser><c:marker><c:symbol val=\"none\"/></c:marker></c:ser>";
  // The 3D forms read as the flat kinds. A line chart has markers unless its flag is off or its
  // series hide them, so an empty one counts as LineMarkers. A scatter has lines unless its style
  // is "marker" or its series' lines have no fill. Stacked and percent-stacked lines share one
  // kind, and two plots together make a combo.
  const std::vector<Case> cases = {
      {"surface only", "<c:surfaceChart/>", std::nullopt},
      {"bar direction",
       "<c:barChart><c:barDir val=\"bar\"/><c:grouping val=\"percentStacked\"/></c:barChart>",
       ChartKind::BarStacked100},
      {"unknown direction is columns",
       "<c:bar3DChart><c:barDir val=\"x\"/><c:grouping val=\"stacked\"/></c:bar3DChart>",
       ChartKind::ColumnStacked},
      {"line markers, every series hidden",
       "<c:lineChart><c:marker val=\"1\"/>" + ser_none + "</c:lineChart>", ChartKind::Line},
      {"line markers, a series without marker",
       "<c:lineChart><c:marker val=\"1\"/>" + ser_none + "<c:ser/></c:lineChart>", ChartKind::LineMarkers},
      {"empty line chart", "<c:lineChart/>", ChartKind::LineMarkers},
      {"line flag off", "<c:lineChart><c:marker val=\"0\"/><c:ser/></c:lineChart>", ChartKind::Line},
      {"stacked line", "<c:lineChart><c:grouping val=\"percentStacked\"/></c:lineChart>",
       ChartKind::LineStacked},
      {"scatter with a line", "<c:scatterChart><c:scatterStyle val=\"lineMarker\"/><c:ser/></c:scatterChart>",
       ChartKind::ScatterLines},
      {"scatter without lines",
       "<c:scatterChart><c:scatterStyle "
       "val=\"lineMarker\"/><c:ser><c:spPr><a:ln><a:noFill/></a:ln></c:spPr></c:ser>"
       "</c:scatterChart>",
       ChartKind::Scatter},
      {"scatter marker style", "<c:scatterChart><c:scatterStyle val=\"marker\"/><c:ser/></c:scatterChart>",
       ChartKind::Scatter},
      {"empty scatter", "<c:scatterChart/>", ChartKind::ScatterLines},
      {"of-pie", "<c:ofPieChart/>", ChartKind::Pie},
      {"stacked area", "<c:area3DChart><c:grouping val=\"stacked\"/></c:area3DChart>",
       ChartKind::AreaStacked},
      {"two plots", "<c:barChart>" + ax + "</c:barChart><c:lineChart>" + ax + "</c:lineChart>",
       ChartKind::Combo},
  };
  for (const Case& c : cases) {
    auto chart = read(c.plot_area);
    // Stops the test when just one side has a value, so that the kind below isn't taken from an
    // empty optional.
    ASSERT_EQ(chart.has_value(), c.kind.has_value()) << c.name;
    if (chart) {
      EXPECT_EQ(chart->kind, *c.kind) << c.name;
    }
  }
  // Without a plot area there is nothing to read, and the result is empty.
  EXPECT_FALSE(
      xlsx::read_chart(parsed("<c:chartSpace" + std::string(kChartNs) + "><c:chart/></c:chartSpace>")));
}

// In a chart of several plots every series keeps the kind of its own plot, the
// first plot's too: a line chart with a secondary axis stays two lines, and a
// second column series stays a column, when drawn and when saved again.
TEST(ChartReader, TheSeriesOfTheFirstPlotKeepItsKind) {
  const model::Workbook wb = sales_workbook();
  // The smallest series with a value reference; several copies of it fill the plots below.
  const std::string ser = "<c:ser><c:val><c:numRef><c:f>Sheet1!$B$2:$B$3</c:f></c:numRef></c:val></c:ser>";
  struct Case {
    const char* name;
    std::string plot_area;
    std::vector<ChartKind> kinds;
    const char* written;      // a plot element the saved chart holds
    const char* not_written;  // and one it must not, if any
  };
  // The first case has two plots of the same element on two pairs of axes, the second two
  // different elements on one pair.
  const Case cases[] = {
      {"line on two axes",
       "<c:lineChart><c:marker val=\"0\"/>" + ser +
           "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>"
           "<c:lineChart><c:marker val=\"0\"/>" +
           ser + "<c:axId val=\"3\"/><c:axId val=\"4\"/></c:lineChart>",
       {ChartKind::Line, ChartKind::Line},
       "<c:lineChart>",
       "<c:barChart>"},
      {"two columns and a line",
       "<c:barChart><c:barDir val=\"col\"/>" + ser + ser +
           "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>"
           "<c:lineChart><c:marker val=\"0\"/>" +
           ser + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>",
       {ChartKind::ColumnClustered, ChartKind::ColumnClustered, ChartKind::Line},
       "<c:barChart>",
       nullptr},
  };
  for (const Case& c : cases) {
    auto chart = read(c.plot_area);
    ASSERT_TRUE(chart) << c.name;
    // Two plots give a combo even when both are line charts; what they are is kept on the series.
    EXPECT_EQ(chart->kind, ChartKind::Combo) << c.name;
    std::vector<ChartKind> kinds;
    // Combo marks a series without a kind, as it is none of the expected values.
    for (const model::Series& s : chart->series) kinds.push_back(s.kind.value_or(ChartKind::Combo));
    EXPECT_EQ(kinds, c.kinds) << c.name;
    const std::string text = xlsx::write_chart(wb, 0, *chart);
    EXPECT_THAT(text, HasSubstr(c.written)) << c.name;
    // Skipped when the case names no element that must be absent.
    if (c.not_written) EXPECT_THAT(text, Not(HasSubstr(c.not_written))) << c.name;
    auto back = xlsx::read_chart(parsed(text));
    ASSERT_TRUE(back) << c.name;
    // Checks the kinds once more after a write and a second read, so that a kind lost on the way
    // out is noticed too.
    kinds.clear();
    for (const model::Series& s : back->series) kinds.push_back(s.kind.value_or(ChartKind::Combo));
    EXPECT_EQ(kinds, c.kinds) << c.name << " after a save";
  }
}

// A chart of one series names it in its title unless the title was taken
// off: the automatic, the removed and a written title each come back from
// a save as they were shown.
TEST(ChartWriter, TheTitleStateSurvivesASaveAndReopen) {
  const model::Workbook wb = sales_workbook();
  // The three states differ in the model: no value is the automatic title, an empty string a title
  // taken off, and any other text a title of its own.
  const std::optional<std::string> titles[] = {std::nullopt, std::string(), std::string("Sales")};
  for (const std::optional<std::string>& title : titles) {
    model::Chart chart;
    chart.title = title;
    // One series, as that is the case in which the chart takes the series name for its automatic
    // title.
    chart.series.push_back(series("Sheet1!$B$1", "Sheet1!$A$2:$A$3", "Sheet1!$B$2:$B$3"));
    auto back = xlsx::read_chart(parsed(xlsx::write_chart(wb, 0, chart)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title, title) << title.value_or("(automatic)");
  }
}

// Covers the spellings of the mark that takes a title off. With no mark at all, the title is
// automatic and has no value.
TEST(ChartReader, ATitleTakenOffReadsAsTheEmptyTitle) {
  struct Case {
    const char* chart_tail;
    std::optional<std::string> title;
  };
  const std::string rich_title =
      "<c:title><c:tx><c:rich><a:p><a:r><a:t>Sales</a:t></a:r></a:p></c:rich></c:tx></c:title>";
  // A mark without a val attribute counts as set, so the bare element gives the empty title just
  // as 1 and true do.
  const Case cases[] = {
      {"", std::nullopt},
      {"<c:autoTitleDeleted val=\"0\"/>", std::nullopt},
      {"<c:autoTitleDeleted val=\"false\"/>", std::nullopt},
      {"<c:autoTitleDeleted val=\"1\"/>", std::string()},
      {"<c:autoTitleDeleted val=\"true\"/>", std::string()},
      {"<c:autoTitleDeleted/>", std::string()},
  };
  for (const Case& c : cases) {
    auto chart = read("<c:barChart><c:ser/></c:barChart>", c.chart_tail);
    ASSERT_TRUE(chart) << c.chart_tail;
    EXPECT_EQ(chart->title, c.title) << c.chart_tail;
  }
  // A title the chart holds is shown whatever the mark says.
  auto titled = read("<c:barChart><c:ser/></c:barChart>", rich_title + "<c:autoTitleDeleted val=\"1\"/>");
  // The chart holds both a title and the mark that removes it, and the title wins.
  ASSERT_TRUE(titled);
  EXPECT_EQ(titled->title, "Sales");
}

// One chart with two pairs of axes carries the remaining options: axis titles, legend place,
// style, pivot source and data labels.
TEST(ChartReader, SecondaryAxesTitlesLegendStyleAndLabels) {
  // The secondary value axis stands before its category axis here, and the ids are not the
  // writer's own 1 to 4, so the reader has to match axes by id.
  const std::string axes =
      "<c:catAx><c:axId val=\"10\"/><c:title><c:tx><c:rich><a:p><a:r><a:t>X</a:t></a:r></a:p></c:rich></c:tx>"
      "</c:title></c:catAx><c:valAx><c:axId "
      "val=\"20\"/><c:majorGridlines/><c:title><c:tx><c:strRef><c:f>S!$A$1</c:f>"
      "</c:strRef></c:tx></c:title></c:valAx><c:valAx><c:axId val=\"40\"/><c:title><c:tx><c:rich><a:p><a:r>"
      "<a:t>Y2</a:t></a:r></a:p></c:rich></c:tx></c:title></c:valAx><c:catAx><c:axId val=\"30\"/></c:catAx>";
  // The bar plot refers to axes 10 and 20, which makes them the primary pair; the line plot's 30
  // and 40 become the secondary pair.
  auto chart = read(
      "<c:barChart><c:ser/><c:dLbls><c:delete val=\"1\"/><c:showVal val=\"1\"/></c:dLbls><c:axId val=\"10\"/>"
      "<c:axId val=\"20\"/></c:barChart><c:lineChart><c:ser><c:dLbls><c:showPercent/></c:dLbls></c:ser>"
      "<c:axId val=\"30\"/><c:axId val=\"40\"/></c:lineChart>" +
          axes,
      "<c:legend><c:legendPos val=\"tr\"/></c:legend>",
      "<c:style val=\"+5\"/><c:pivotSource><c:name> [b.xlsx]P!T "
      "</c:name></c:pivotSource>");
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->kind, ChartKind::Combo);
  ASSERT_EQ(chart->series.size(), 2u);
  EXPECT_TRUE(chart->series[1].secondary);
  EXPECT_EQ(chart->x_title, "X");
  // A title linked to a cell that has no cached text falls back to the reference itself.
  EXPECT_EQ(chart->y_title, "S!$A$1");
  EXPECT_EQ(chart->y2_title, "Y2");
  EXPECT_TRUE(chart->gridlines);
  // The model gets Right for the top right position.
  EXPECT_EQ(chart->legend, model::LegendPos::Right);
  // The value is written as "+5", so a leading plus sign is accepted.
  EXPECT_EQ(chart->style, 5u);
  // The spaces around the pivot name are trimmed.
  EXPECT_EQ(chart->pivot, "[b.xlsx]P!T");
  EXPECT_FALSE(chart->data_labels);  // the plot's labels are deleted
  // The element has no val attribute, which counts as true. It comes from the labels of a single
  // series in the second plot.
  EXPECT_TRUE(chart->label_parts.percent);
  // A negative number, plain text, a lone sign and a number too large to hold each give the
  // default style 2.
  for (const char* style : {"-1", "x", "+", "99999999999"})
    EXPECT_EQ(read("<c:pieChart/>", "", std::string("<c:style val=\"") + style + "\"/>")->style, 2u) << style;
}

// Feeds the series reader untidy but readable input, to fix what it normalizes: equals signs,
// spaces, literals, missing val attributes and values out of range.
TEST(ChartSeries, ReadingNamesSourcesAndTrendlines) {
  auto s = xlsx::read_series(
      parsed("<c:ser" + std::string(kChartNs) +
             "><c:tx><c:strRef><c:f>=Sheet1!$A$1</c:f></c:strRef></"
             "c:tx><c:spPr><a:ln><a:solidFill><a:schemeClr val=\"accent2\"/>"
             "</a:solidFill></a:ln></c:spPr><c:trendline><c:trendlineType val=\"poly\"/><c:order "
             "val=\"9\"/><c:forward "
             "val=\"-2\"/><c:intercept val=\"1.5\"/><c:dispEq/><c:spPr><a:ln w=\"25400\"><a:prstDash "
             "val=\"sysDot\"/></a:ln>"
             "</c:spPr></c:trendline><c:trendline><c:trendlineType val=\"weird\"/></c:trendline><c:trendline>"
             "<c:trendlineType val=\"movingAvg\"/><c:period val=\"1\"/><c:name>avg</c:name></c:trendline>"
             "<c:cat><c:strLit><c:pt idx=\"0\"><c:v>a\"q</c:v></c:pt><c:pt "
             "idx=\"1\"><c:v>b</c:v></c:pt></c:strLit></c:cat>"
             "<c:val><c:numRef><c:f> Sheet1!$B$1:$B$2 </c:f></c:numRef></c:val><c:smooth/></c:ser>"));
  // The equals sign in front of the formula is dropped.
  EXPECT_EQ(s.name, "Sheet1!$A$1");
  // The fill of the line gives the colour when there is no fill on the shape itself; accent2 is
  // theme index 5.
  EXPECT_EQ(s.color, model::Color::from_theme(5, 0));
  // Literal points turn into an array constant, with a quote inside a text doubled: a"q becomes
  // "a""q".
  EXPECT_EQ(s.categories, "{\"a\"\"q\",\"b\"}");
  EXPECT_EQ(s.values, "Sheet1!$B$1:$B$2");
  EXPECT_TRUE(s.smooth);
  // Three trendlines go in and two come out: the one of an unknown type is dropped.
  ASSERT_EQ(s.trendlines.size(), 2u);
  // Index 3 is the place of the polynomial form in the variant, so reordering its alternatives
  // breaks this check.
  EXPECT_EQ(s.trendlines[0].kind.form.index(), 3u);
  // An order of 9 is cut to 6.
  EXPECT_EQ(std::get<model::TrendKind::Polynomial>(s.trendlines[0].kind.form).order, 6);
  // A forecast of -2 periods reads as none.
  EXPECT_EQ(s.trendlines[0].forward, 0.0);
  EXPECT_EQ(s.trendlines[0].intercept, 1.5);
  EXPECT_TRUE(s.trendlines[0].display_equation);
  EXPECT_FALSE(s.trendlines[0].display_r_squared);
  // 25,400 EMU at 12,700 to the point is 2 points.
  EXPECT_FLOAT_EQ(s.trendlines[0].width, 2.0f);
  EXPECT_EQ(s.trendlines[0].dash, model::DashStyle::SysDot);
  // A moving average needs at least two points, so a period of 1 is raised to 2.
  EXPECT_EQ(std::get<model::TrendKind::MovingAverage>(s.trendlines[1].kind.form).period, 2u);
  EXPECT_EQ(s.trendlines[1].name, "avg");

  // The name is plain text here and not a reference, and the values are a literal with a hole at
  // index 1.
  auto named =
      xlsx::read_series(parsed("<c:ser" + std::string(kChartNs) +
                               "><c:tx><c:v>Total</c:v></c:tx><c:val><c:numLit><c:pt idx=\"0\"><c:v> 1 </c:v>"
                               "</c:pt><c:pt idx=\"2\"><c:v>3</c:v></c:pt></c:numLit></c:val></c:ser>"));
  EXPECT_EQ(named.name, "Total");
  // The points that exist are listed one after the other, so the hole is closed: indexes 0 and 2
  // give {1,3}.
  EXPECT_EQ(named.values, "{1,3}");
}

// The writing side of the test above: array constants, quoted names, colours, trendlines and text
// caches. B1:B4 has four cells, but the cache counts three points, as the used rows of the sheet
// end at row 3.
TEST(ChartSeries, WritingLiteralsNamesColoursAndCaches) {
  const model::Workbook wb = sales_workbook();
  // The x is not a number. It keeps its place in the count of 3 but gets no point, so the 3 stays
  // at index 2.
  EXPECT_EQ(num_source_text("val", "{1,x,3}", wb, 0),
            "<c:val><c:numLit><c:formatCode>General</c:formatCode><c:ptCount val=\"3\"/><c:pt "
            "idx=\"0\"><c:v>1</c:v>"
            "</c:pt><c:pt idx=\"2\"><c:v>3</c:v></c:pt></c:numLit></c:val>");
  // A blank source becomes an empty literal, without a number format.
  EXPECT_EQ(num_source_text("val", " ", wb, 0), "<c:val><c:numLit><c:ptCount val=\"0\"/></c:numLit></c:val>");
  // Doubled quotes are undone, spaces around the items are dropped, and an item without quotes is
  // taken as text.
  EXPECT_EQ(xlsx::write_str_source("cat", "{\"a\"\"q\", \"b\" ,c}", wb, 0),
            "<c:cat><c:strLit><c:ptCount val=\"3\"/><c:pt idx=\"0\"><c:v>a\"q</c:v></c:pt><c:pt "
            "idx=\"1\"><c:v>b</c:v>"
            "</c:pt><c:pt idx=\"2\"><c:v>c</c:v></c:pt></c:strLit></c:cat>");
  // Numbers in a text cache in their General text; empty cells keep their place.
  EXPECT_EQ(
      xlsx::write_str_source("cat", "Sheet1!$B$1:$B$4", wb, 0),
      "<c:cat><c:strRef><c:f>Sheet1!$B$1:$B$4</c:f><c:strCache><c:ptCount val=\"3\"/><c:pt "
      "idx=\"0\"><c:v>North"
      "</c:v></c:pt><c:pt idx=\"1\"><c:v>10</c:v></c:pt><c:pt idx=\"2\"><c:v>20</c:v></c:pt></c:strCache>"
      "</c:strRef></c:cat>");

  model::Series s;
  // A name in quotes is a literal text and is written without them, not as a reference.
  s.name = "\"Quoted\"";
  s.values = "{1}";
  // The theme has twelve colours, 0 to 11. Index 12 is past the end and is written as plain black.
  s.color = model::Color::from_theme(12, 0);
  const std::string text = series_text(0, s, {xlsx::PlotFamily::Bar}, wb, 0);
  EXPECT_THAT(text, HasSubstr("<c:tx><c:v>Quoted</c:v></c:tx>"));
  EXPECT_THAT(text, HasSubstr("<a:srgbClr val=\"000000\"/>"));
  // An automatic colour leaves the shape properties out altogether, so the application picks its
  // own.
  s.color = model::Color::automatic();
  EXPECT_THAT(series_text(0, s, {xlsx::PlotFamily::Bar}, wb, 0), Not(HasSubstr("c:spPr")));

  // The writer applies the same lower limit of 2 as the reader, so a period of 1 is not saved as
  // such.
  model::Trendline t;
  t.kind.form = model::TrendKind::MovingAverage{1};
  t.forward = 0;
  s.trendlines = {t};
  const std::string line = series_text(0, s, {xlsx::PlotFamily::Line}, wb, 0);
  EXPECT_THAT(line, HasSubstr("<c:period val=\"2\"/>"));
  // A forecast of 0 periods is the same as none and is left out.
  EXPECT_THAT(line, Not(HasSubstr("c:forward")));
  // The trendline is still in the series but is not written, as a pie has no axes to draw it on.
  EXPECT_THAT(series_text(0, s, {xlsx::PlotFamily::Pie}, wb, 0), Not(HasSubstr("c:trendline")));
}

// A series with no values and no categories: readers refuse an empty
// formula, so the optional sources are left out and the values are an
// empty literal.
TEST(ChartSeries, AnEmptySeriesWritesNoEmptyFormula) {
  const model::Workbook wb = sales_workbook();
  // The category source is optional, so a blank one gives no text at all, not even an empty
  // element.
  EXPECT_EQ(xlsx::write_str_source("cat", " ", wb, 0), "");
  model::Series s;
  // Both sources are set to empty strings, which is not the same as unset categories, and neither
  // may reach the file as a formula.
  s.values = "";
  s.categories = "";
  for (xlsx::PlotFamily family : {xlsx::PlotFamily::Bar, xlsx::PlotFamily::Line, xlsx::PlotFamily::Scatter,
                                  xlsx::PlotFamily::Bubble, xlsx::PlotFamily::Pie}) {
    const std::string text = series_text(0, s, {family}, wb, 0);
    EXPECT_THAT(text, Not(HasSubstr("<c:f>"))) << text;
    EXPECT_THAT(text, Not(HasSubstr("<c:cat>"))) << text;
    // Scatter and bubble plots call their categories xVal, so that element must be absent as well.
    EXPECT_THAT(text, Not(HasSubstr("<c:xVal>"))) << text;
    EXPECT_THAT(text, HasSubstr("<c:numLit><c:ptCount val=\"0\"/></c:numLit>")) << text;
    // The text has no namespaces of its own, so it gets a root that declares them; parsed() then
    // fails the test if it isn't well formed.
    parsed("<c:root" + std::string(kChartNs) + ">" + text + "</c:root>");
  }
}

// The point index counts from the first cell of the reference, wherever the used cells begin. For
// B2:B100 with data in B5 and B6, B5 has index 5 - 2 = 3 and the count ends at 5.
TEST(ChartSeries, CachesCountFromTheFirstCellOfTheReference) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = wb.sheets[0].mut();
  sheet.name = "Data";
  model::set_cell_value(sheet, 4, 1, core::Value::number(5));  // B5
  model::set_cell_value(sheet, 5, 1, core::Value::number(6));  // B6
  // The reference starts above the used range: B5 is its fourth point.
  EXPECT_EQ(num_source_text("val", "Data!$B$2:$B$100", wb, 0),
            "<c:val><c:numRef><c:f>Data!$B$2:$B$100</c:f><c:numCache><c:formatCode>General</c:formatCode>"
            "<c:ptCount val=\"5\"/><c:pt idx=\"3\"><c:v>5</c:v></c:pt><c:pt idx=\"4\"><c:v>6</c:v></c:pt>"
            "</c:numCache></c:numRef></c:val>");
  // Whole columns cost only the used rows; wholly outside gives no cache.
  auto cache = xlsx::series_cache_values(wb, 0, "data!$B:$B");
  // Also shows that the sheet name is matched without regard to case: data! finds the sheet Data.
  ASSERT_TRUE(cache);
  // The whole column is cut to the used rows, so the cache runs from row 1 to row 6.
  EXPECT_EQ(cache->size(), 6u);
  // Column D lies outside the used cells. The lines after it cover an unknown sheet, a list of two
  // references, another workbook, and a sheet index past the end; none of them has a cache.
  EXPECT_FALSE(xlsx::series_cache_values(wb, 0, "Data!$D$1:$D$3"));
  EXPECT_FALSE(xlsx::series_cache_values(wb, 0, "Other!$B$1"));
  EXPECT_FALSE(xlsx::series_cache_values(wb, 0, "Data!$B$1,Data!$B$2"));
  EXPECT_FALSE(xlsx::series_cache_values(wb, 0, "[1]Data!$B$1"));
  EXPECT_FALSE(xlsx::series_cache_values(wb, 5, "$B$1"));
  // An empty sheet: the reference's cells, none of them numbers.
  model::Workbook empty = model::new_workbook_model();
  // Three cells are few enough to list even though the sheet is empty.
  EXPECT_EQ(xlsx::series_cache_values(empty, 0, "A1:A3")->size(), 3u);
  // The range covers 2 x 60,000 = 120,000 cells, and with nothing in the sheet to cut it down to,
  // no cache is made.
  EXPECT_FALSE(xlsx::series_cache_values(empty, 0, "A1:B60000"));
}

TEST(ChartReader, CachesAreNotKeptButATitlesCachedTextIs) {
  // Two series of 700,000 cached points each: more nodes than one tree may
  // hold, read all the same.
  std::string points;
  // Each point is two elements, c:pt and c:v, so the two series together bring 2.8 million of
  // them.
  for (int i = 0; i < 700'000; ++i)
    points += "<c:pt idx=\"" + std::to_string(i) + "\"><c:v>" + std::to_string(i) + "</c:v></c:pt>";
  std::string ser =
      "<c:ser><c:val><c:numRef><c:f>S!$A$1:$A$700000</c:f><c:numCache><c:ptCount val=\"700000\"/>" + points +
      "</c:numCache></c:numRef></c:val></c:ser>";
  // The title has a cache too. It must not be dropped along with those of the series, as the
  // reader takes the text from it.
  const std::string title =
      "<c:title><c:tx><c:strRef><c:f>S!$B$1</c:f><c:strCache><c:pt "
      "idx=\"0\"><c:v>Cached</c:v></c:pt></c:strCache>"
      "</c:strRef></c:tx></c:title>";
  const std::string part = "<c:chartSpace" + std::string(kChartNs) + "><c:chart>" + title +
                           "<c:plotArea><c:barChart>" + ser + ser +
                           "</c:barChart></c:plotArea></c:chart></c:chartSpace>";
  // Goes through parse_chart_part and not through parsed(), since a plain parse would build a node
  // for every cached point.
  auto root = xlsx::parse_chart_part(part);
  ASSERT_TRUE(root.ok());
  auto chart = xlsx::read_chart(*root);
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->series.size(), 2u);
  // Checks the second series, the one behind the first large cache, to show that nothing after it
  // was cut off.
  EXPECT_EQ(chart->series[1].values, "S!$A$1:$A$700000");
  // With a cached text the title shows that text, and not the reference S!$B$1.
  EXPECT_EQ(chart->title, "Cached");
}

// Namespaces for extended charts, to be put after an element name in the way kChartNs is.
constexpr const char* kChartexNs =
    " xmlns:cx=\"http://schemas.microsoft.com/office/drawing/2014/chartex\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"";

// Wraps the series in an extended chart with two data blocks: 0 has categories and values behind
// _xlchart names, 1 has sizes as a direct reference. Series choose a block through cx:dataId. The
// title, the title of axis 0 and the gridlines of axis 1 are fixed, so tests can rely on them.
std::optional<model::Chart> read_ex(const std::string& series, const std::string& chart_tail = "") {
  return xlsx::read_chartex(parsed(
      "<cx:chartSpace" + std::string(kChartexNs) +
      "><cx:chartData><cx:data id=\"0\"><cx:strDim type=\"cat\"><cx:f>_xlchart.v1.0</cx:f></cx:strDim>"
      "<cx:numDim type=\"val\"><cx:f>=_xlchart.v1.1</cx:f></cx:numDim></cx:data><cx:data id=\"1\"><cx:numDim "
      "type=\"size\"><cx:f>Sheet1!$B$2:$B$9</cx:f></cx:numDim></cx:data></"
      "cx:chartData><cx:chart><cx:title><cx:tx>"
      "<cx:txData><cx:v>Bins</cx:v></cx:txData></cx:tx></cx:title><cx:plotArea><cx:plotAreaRegion>" +
      series +
      "</cx:plotAreaRegion><cx:axis id=\"0\"><cx:title><cx:tx><cx:rich><a:p><a:r><a:t>X</a:t></a:r></a:p>"
      "</cx:rich></cx:tx></cx:title></cx:axis><cx:axis "
      "id=\"1\"><cx:majorGridlines/></cx:axis></cx:plotArea>" +
      chart_tail + "</cx:chart></cx:chartSpace>"));
}

// Four series go in: columns, a Pareto line, a treemap and a funnel whose data id doesn't exist.
TEST(ChartexReader, KindsSeriesAndColours) {
  auto chart = read_ex(
      "<cx:series "
      "layoutId=\"clusteredColumn\"><cx:tx><cx:txData><cx:f>Sheet1!$A$1</cx:f><cx:v>H</cx:v></cx:txData>"
      "</cx:tx><cx:spPr><a:solidFill><a:schemeClr val=\"accent1\"/></a:solidFill></cx:spPr><cx:dataLabels>"
      "<cx:visibility value=\"1\"/></cx:dataLabels><cx:dataId val=\"0\"/></cx:series>"
      "<cx:series layoutId=\"paretoLine\"><cx:dataId val=\"0\"/></cx:series>"
      "<cx:series layoutId=\"treemap\"><cx:spPr><a:solidFill><a:schemeClr val=\"accent1\"/></a:solidFill>"
      "</cx:spPr><cx:dataId val=\"1\"/></cx:series><cx:series layoutId=\"funnel\"><cx:dataId val=\"7\"/>"
      "</cx:series>",
      "<cx:legend/>");
  ASSERT_TRUE(chart);
  // The first series decides the kind, and clusteredColumn reads as a histogram.
  EXPECT_EQ(chart->kind, ChartKind::Histogram);
  // The Pareto line is not counted as a series, so the treemap moves up to index 1.
  ASSERT_EQ(chart->series.size(), 3u);
  EXPECT_EQ(chart->series[0].name, "Sheet1!$A$1");
  EXPECT_EQ(chart->series[0].categories, "_xlchart.v1.0");
  // The equals sign in the value formula is dropped, as it is for classic series.
  EXPECT_EQ(chart->series[0].values, "_xlchart.v1.1");
  EXPECT_EQ(chart->series[0].color, std::nullopt);  // accent1 is the first series' own
  // Data block 1 has sizes in place of values, and they are read as the values.
  EXPECT_EQ(chart->series[1].values, "Sheet1!$B$2:$B$9");
  EXPECT_EQ(chart->series[1].color, model::Color::from_theme(4, 0));  // not the second series' default
  // No data block has the id 7, so the series is kept with empty values.
  EXPECT_EQ(chart->series[2].values, "");
  EXPECT_TRUE(chart->data_labels);
  EXPECT_TRUE(chart->gridlines);
  EXPECT_EQ(chart->title, "Bins");
  EXPECT_EQ(chart->x_title, "X");
  // The legend element names no position and gets the right side.
  EXPECT_EQ(chart->legend, model::LegendPos::Right);
  EXPECT_EQ(chart->style, 2u);
  // An unsupported layout gives no chart, and neither does a chart without any series.
  EXPECT_FALSE(read_ex("<cx:series layoutId=\"regionMap\"/>"));
  EXPECT_FALSE(read_ex(""));
}

// ---- Whole files ----

const std::string kDrawingNs =
    " xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// Places a chart frame from column 1 to 6 and from the given row to ten rows below, counted from
// 0. The rid must exist in the drawing's relationships for the chart part to be found.
std::string chart_anchor(int row, const std::string& rid) {
  return "<xdr:twoCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" +
         std::to_string(row) +
         "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>6</xdr:col>"
         "<xdr:colOff>0</xdr:colOff><xdr:row>" +
         std::to_string(row + 10) +
         "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr>"
         "<xdr:cNvPr id=\"2\" name=\"Chart 1\"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm/>"
         "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart "
         "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"" +
         rid + "\"/></a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/></xdr:twoCellAnchor>";
}

// Holds things the writer doesn't produce in the worked example, such as a text rotation in
// c:txPr. If the part comes out of a save with the same text, it was kept and not generated.
const std::string kChartPart =
    "<?xml version=\"1.0\"?>\n<c:chartSpace" + std::string(kChartNs) +
    "><c:chart><c:plotArea><c:lineChart><c:grouping val=\"standard\"/><c:ser><c:tx><c:v>Kept</c:v></c:tx>"
    "<c:val><c:numRef><c:f>Data!$B$1:$B$3</c:f></c:numRef></c:val></c:ser><c:marker val=\"0\"/></c:lineChart>"
    "</c:plotArea></c:chart><c:txPr><a:bodyPr rot=\"-60000000\"/></c:txPr></c:chartSpace>";

// Builds a file in which each part leads to the next: sheet1, drawing1, chart1, style1. A link
// missing from one of the .rels parts would cut off whatever lies behind it. Tests replace single
// parts by calling set again with the same name.
xlsx_test::TypedPackage chart_package() {
  xlsx_test::TypedPackage pkg;
  pkg.set(
      "xl/worksheets/sheet1.xml",
      std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs +
          "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheetData>"
          "<row r=\"1\"><c r=\"B1\"><v>1</v></c></row><row r=\"2\"><c r=\"B2\"><v>2</v></c></row></sheetData>"
          "<drawing r:id=\"rId1\"/></worksheet>",
      xlsx_test::kWorksheetType);
  pkg.set("xl/worksheets/_rels/sheet1.xml.rels",
          xlsx_test::rels_of({{"rId1", "drawing", "../drawings/drawing1.xml"}}));
  pkg.set("xl/drawings/drawing1.xml",
          "<xdr:wsDr" + kDrawingNs + ">" + chart_anchor(3, "rId1") + "</xdr:wsDr>", xlsx_test::kDrawingType);
  pkg.set("xl/drawings/_rels/drawing1.xml.rels",
          xlsx_test::rels_of({{"rId1", "chart", "../charts/chart1.xml"}}));
  pkg.set("xl/charts/chart1.xml", kChartPart, xlsx_test::kChartType);
  // The link to a style part gives the import something that hangs on the chart, so tests can
  // follow what becomes of it on a save.
  pkg.set("xl/charts/_rels/chart1.xml.rels",
          xlsx_test::rels_of(
              {{"rId1", "http://schemas.microsoft.com/office/2011/relationships/chartStyle", "style1.xml"}}));
  pkg.set("xl/charts/style1.xml", "<cs:chartStyle xmlns:cs=\"urn:cs\" id=\"201\"/>",
          "application/vnd.ms-office.chartstyle+xml");
  return pkg;
}

package::ImportResult open(const std::string& zip) {
  auto r = xlsx::import_xlsx(zip);
  // The error is read only when there is one. An empty result is returned on failure, and the
  // failure is already recorded.
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().text);
  return r.ok() ? std::move(r).value() : package::ImportResult{};
}

// Follows one imported chart through four saves: untouched, moved, changed and deleted. Each edit
// is made on a copy, so r.workbook stays as imported and chart remains a valid reference for
// comparing.
TEST(ChartImport, ReadUnchangedMovedAndChanged) {
  package::ImportResult r = open(chart_package().zip());
  const model::Sheet& sheet = *r.workbook.sheets[0];
  ASSERT_EQ(sheet.charts.size(), 1u);
  const model::Chart& chart = sheet.charts[0];
  EXPECT_EQ(chart.kind, ChartKind::Line);
  EXPECT_EQ(chart.series[0].name, "Kept");
  EXPECT_EQ(chart.series[0].values, "Data!$B$1:$B$3");
  // The anchor starts at row 3 and column 1, counted from 0, as chart_anchor(3, ...) wrote it.
  EXPECT_EQ(chart.anchor.cell, (core::CellRef{3, 1}));
  // Not the id 2 that the frame has in the drawing.
  EXPECT_EQ(chart.id, 1u);
  // What the importer keeps of the original part; the writer needs it to give the chart back as it
  // was.
  ASSERT_TRUE(chart.kept_source);

  // Unchanged: the drawing, the chart and its style part come back as they were.
  const xlsx_test::SavedParts same = xlsx_test::save(r.workbook);
  // The package is built afresh from the same constants and unpacked, to compare the saved parts
  // with the input.
  const xlsx_test::SavedParts input = xlsx_test::unpack(chart_package().zip());
  for (const char* part : {"xl/drawings/drawing1.xml", "xl/charts/chart1.xml", "xl/charts/style1.xml"})
    EXPECT_EQ(same.text(part), input.text(part)) << part;

  // Moved: the anchor leaves the kept drawing, the chart part keeps its text,
  // and the package holds no unused copy of it.
  model::Workbook moved = r.workbook;
  // Changes nothing but the place, so the chart itself still counts as unchanged.
  moved.sheets[0].mut().charts[0].anchor.cell.row = 20;
  const xlsx_test::SavedParts m = xlsx_test::save(moved);
  const std::string drawing = m.text("xl/drawings/drawing1.xml");
  EXPECT_THAT(drawing, HasSubstr("<xdr:row>20</xdr:row>"));
  EXPECT_EQ(parsed(drawing).children.size(), 1u);
  std::vector<std::string> chart_parts;
  // The moved chart may get another part name, so the parts are searched by prefix and not by the
  // old name.
  for (const std::string& name : m.names)
    if (name.starts_with("xl/charts/chart") && name.ends_with(".xml")) chart_parts.push_back(name);
  ASSERT_EQ(chart_parts.size(), 1u);
  EXPECT_EQ(m.text(chart_parts[0]), kChartPart);
  // Dropping the leading "xl/" leaves charts/ and the file name, which is how a relative target in
  // the drawing's relationships ends.
  EXPECT_THAT(m.text("xl/drawings/_rels/drawing1.xml.rels"), HasSubstr(chart_parts[0].substr(3)));

  // Changed: written from the model with the new title; it reads back the same.
  model::Workbook changed = r.workbook;
  // The title is part of the chart's content, so the kept text no longer fits and the part is
  // generated.
  changed.sheets[0].mut().charts[0].title = "New";
  const xlsx_test::SavedParts changed_parts = xlsx_test::save(changed);
  // The style part the kept chart linked to does not go with the new part: it is named.
  EXPECT_THAT(
      changed_parts.notices,
      testing::Contains("sheet \"Data\": chart xl/charts/chart1.xml was changed and saved without the "
                        "parts it linked to (chartStyle)"));
  // The old part and its style part are not left behind unused.
  size_t changed_chart_parts = 0;
  for (const std::string& name : changed_parts.names) {
    // Adds 1 for a name that is a chart part and 0 for any other.
    changed_chart_parts += name.starts_with("xl/charts/chart") && name.ends_with(".xml");
    EXPECT_FALSE(name.starts_with("xl/charts/style")) << name;
  }
  EXPECT_EQ(changed_chart_parts, 1u);
  package::ImportResult again = open(changed_parts.bytes);
  ASSERT_EQ(again.workbook.sheets[0]->charts.size(), 1u);
  const model::Chart& back = again.workbook.sheets[0]->charts[0];
  EXPECT_EQ(back.title, "New");
  EXPECT_EQ(back.kind, ChartKind::Line);
  // The title was the only edit, so the series must equal those of the first import.
  EXPECT_EQ(back.series, chart.series);

  // Deleted: it is gone from the saved drawing, its parts with it.
  model::Workbook deleted = r.workbook;
  deleted.sheets[0].mut().charts.clear();
  const xlsx_test::SavedParts deleted_parts = xlsx_test::save(deleted);
  EXPECT_TRUE(open(deleted_parts.bytes).workbook.sheets[0]->charts.empty());
  // The prefix covers the chart and its style part alike.
  for (const std::string& name : deleted_parts.names) EXPECT_FALSE(name.starts_with("xl/charts/")) << name;
}

// Two variations of the base package: a chart that refers to a further part, and one with a plot
// the model has no kind for.
TEST(ChartImport, APartThatLinksElsewhereKeepsNoSourceAndUnsupportedPlotsAreNamed) {
  xlsx_test::TypedPackage pkg = chart_package();
  std::string linked = kChartPart;
  // Puts a reference with a relationship id inside the chart's own text. Such a chart is still
  // read, but no source is kept for it.
  linked.insert(linked.find("</c:chartSpace>"), "<c:userShapes r:id=\"rId9\"/>");
  pkg.set("xl/charts/chart1.xml", linked, xlsx_test::kChartType);
  EXPECT_FALSE(open(pkg.zip()).workbook.sheets[0]->charts[0].kept_source);

  pkg.set("xl/charts/chart1.xml",
          "<c:chartSpace" + std::string(kChartNs) +
              "><c:chart><c:plotArea><c:surfaceChart/></c:plotArea></c:chart>"
              "</c:chartSpace>",
          xlsx_test::kChartType);
  package::ImportResult r = open(pkg.zip());
  // The chart is missing from the model, and the notice tells the user which part was passed over.
  EXPECT_TRUE(r.workbook.sheets[0]->charts.empty());
  EXPECT_THAT(r.notices,
              testing::Contains("chart xl/charts/chart1.xml has no supported plot and was skipped"));
  // The surface chart stays in the saved file all the same.
  EXPECT_THAT(xlsx_test::save(r.workbook).text("xl/charts/chart1.xml"), HasSubstr("surfaceChart"));
}

// An extended chart refers to its data through hidden defined names. The import replaces them by
// the references behind them, and the save makes such names again.
TEST(ChartImport, ExtendedChartsReadWithTheirHiddenNamesAndAreWrittenFromTheModel) {
  xlsx_test::TypedPackage pkg = chart_package();
  // Replaces the workbook's list of sheets so that a hidden name can be defined along with it.
  pkg.sheets("<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>",
             {{"rId1", "worksheet", "worksheets/sheet1.xml"}},
             "<definedNames><definedName name=\"_xlchart.v1.0\" hidden=\"1\">Data!$B$1:$B$2</definedName>"
             "</definedNames>");
  // Extended charts sit in alternate content: a chart frame for readers that know it and a plain
  // shape for the others.
  const std::string frame =
      "<mc:AlternateContent "
      "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"><mc:Choice "
      "xmlns:cx1=\"http://schemas.microsoft.com/office/drawing/2015/9/8/chartex\" Requires=\"cx1\">"
      "<xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"2\" "
      "name=\"C\"/><xdr:cNvGraphicFramePr/>"
      "</xdr:nvGraphicFramePr><xdr:xfrm/><a:graphic><a:graphicData "
      "uri=\"http://schemas.microsoft.com/office/drawing/2014/chartex\"><cx:chart "
      "xmlns:cx=\"http://schemas.microsoft.com/office/drawing/2014/chartex\" r:id=\"rId2\"/></a:graphicData>"
      "</a:graphic></xdr:graphicFrame></mc:Choice><mc:Fallback><xdr:sp macro=\"\" textlink=\"\"><xdr:spPr/>"
      "</xdr:sp></mc:Fallback></mc:AlternateContent>";
  // Keeps the classic chart as the first anchor, so the extended one is the second chart of the
  // sheet at index 1.
  std::string drawing = "<xdr:wsDr" + kDrawingNs + ">" + chart_anchor(3, "rId1");
  drawing.insert(drawing.size(),
                 "<xdr:twoCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:row>20</xdr:row></xdr:from>"
                 "<xdr:to><xdr:col>4</xdr:col><xdr:row>30</xdr:row></xdr:to>" +
                     frame + "<xdr:clientData/></xdr:twoCellAnchor></xdr:wsDr>");
  pkg.set("xl/drawings/drawing1.xml", drawing, xlsx_test::kDrawingType);
  // The relationships are replaced as a whole, so the classic chart's link has to be repeated next
  // to the new one.
  pkg.set("xl/drawings/_rels/drawing1.xml.rels",
          xlsx_test::rels_of({{"rId1", "chart", "../charts/chart1.xml"},
                              {"rId2", "http://schemas.microsoft.com/office/2014/relationships/chartEx",
                               "../charts/chartEx1.xml"}}));
  const std::string chartex =
      "<cx:chartSpace" + std::string(kChartexNs) +
      "><cx:chartData><cx:data id=\"0\"><cx:numDim "
      "type=\"val\"><cx:f>_xlchart.v1.0</cx:f></cx:numDim></cx:data>"
      "</cx:chartData><cx:chart><cx:plotArea><cx:plotAreaRegion><cx:series layoutId=\"waterfall\"><cx:dataId "
      "val=\"0\"/></cx:series></cx:plotAreaRegion></cx:plotArea></cx:chart></cx:chartSpace>";
  // The part is set with its own content type, unlike the classic chart part.
  pkg.set("xl/charts/chartEx1.xml", chartex, "application/vnd.ms-office.chartex+xml");
  package::ImportResult r = open(pkg.zip());
  const model::Sheet& sheet = *r.workbook.sheets[0];
  ASSERT_EQ(sheet.charts.size(), 2u);
  EXPECT_EQ(sheet.charts[1].kind, ChartKind::Waterfall);
  // The model holds the cells and not the hidden name _xlchart.v1.0.
  EXPECT_EQ(sheet.charts[1].series[0].values, "Data!$B$1:$B$2");
  EXPECT_TRUE(sheet.shapes.empty());  // the fallback is not read when the choice is a chart

  // The extended chart is written from the model, edit included, with its
  // reference under a hidden name of the saved workbook.
  model::Workbook edited = r.workbook;
  // Editing only the title must not lose the kind or the reference, which are checked again after
  // the reopen.
  edited.sheets[0].mut().charts[1].title = "Steps";
  const xlsx_test::SavedParts saved = xlsx_test::save(edited);
  EXPECT_THAT(saved.text("xl/drawings/drawing1.xml"), HasSubstr("cx:chart"));
  EXPECT_THAT(saved.text("xl/workbook.xml"),
              HasSubstr("<definedName name=\"_xlchart.v1.0\" hidden=\"1\">Data!$B$1:$B$2</definedName>"));
  package::ImportResult again = open(saved.bytes);
  ASSERT_EQ(again.workbook.sheets[0]->charts.size(), 2u);
  EXPECT_EQ(again.workbook.sheets[0]->charts[1].kind, ChartKind::Waterfall);
  EXPECT_EQ(again.workbook.sheets[0]->charts[1].title, "Steps");
  EXPECT_EQ(again.workbook.sheets[0]->charts[1].series[0].values, "Data!$B$1:$B$2");
}

namespace fs = std::filesystem;

// Reads a file in binary mode; one that can't be opened gives an empty string.
std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What a corpus chart must keep through a save: its kind, its references and its title. Formatting
// is left out of the comparison.
struct ChartSummary {
  ChartKind kind;
  std::vector<std::string> refs;
  std::optional<std::string> title;
  friend bool operator==(const ChartSummary&, const ChartSummary&) = default;
};

// Lists the charts by sheet and then by their order in the sheet, and the comparison depends on
// that order.
std::vector<ChartSummary> summaries(const model::Workbook& wb) {
  std::vector<ChartSummary> out;
  for (const auto& sheet : wb.sheets) {
    for (const model::Chart& c : sheet->charts) {
      ChartSummary s{c.kind, {}, c.title};
      for (const model::Series& ser : c.series) {
        s.refs.push_back(ser.values);
        // Missing categories add an empty entry, so each series takes two places and the lists
        // stay aligned.
        s.refs.push_back(ser.categories.value_or(""));
      }
      out.push_back(std::move(s));
    }
  }
  return out;
}

// Every corpus chart reads back the same from our saved file, both when it
// is written back as read and when it is written from the model.
TEST(ChartCorpus, ChartsSurviveASaveAsReadAndFromTheModel) {
  // The environment variable, when set, wins over the directory compiled in.
  const fs::path root =
      std::getenv("VARNELL_CORPUS") ? fs::path(std::getenv("VARNELL_CORPUS")) : fs::path(VARNELL_CORPUS_DIR);
  if (!fs::exists(root)) GTEST_SKIP() << "corpus not found at " << root;
  size_t charts = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // 8u << 20 is 8 MiB; larger files are passed over.
    if (!entry.is_regular_file() || entry.file_size() > (8u << 20)) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".xlsx" && ext != ".xlsm") continue;
    const std::string bytes = file_bytes(entry.path());
    // Part names stand uncompressed in a zip file, so a search in the raw bytes finds files with
    // charts without unpacking them.
    if (bytes.find("xl/charts/chart") == std::string::npos) continue;
    auto opened = xlsx::import_xlsx(bytes);
    // A file the importer refuses is no failure here, as this test is about charts that can be
    // read.
    if (!opened.ok()) continue;
    const std::vector<ChartSummary> before = summaries(opened->workbook);
    if (before.empty()) continue;
    charts += before.size();
    const std::string file = fs::relative(entry.path(), root).string();
    // First pass: the kept sources are still there, so unchanged charts can be written back as
    // they were read.
    auto saved = xlsx::write_xlsx_package(opened->workbook, xlsx::PackageKind::Xlsx);
    ASSERT_TRUE(saved.ok()) << file;
    auto again = xlsx::import_xlsx(saved->bytes);
    ASSERT_TRUE(again.ok()) << file;
    EXPECT_EQ(summaries(again->workbook), before) << file;

    // Dropping every kept source makes the writer generate each chart.
    model::Workbook generated = opened->workbook;
    for (auto& slot : generated.sheets) {
      // Works on a copy of the workbook, through mut(), so the imported one keeps its sources.
      for (model::Chart& c : slot.mut().charts) c.kept_source.reset();
    }
    auto written = xlsx::write_xlsx_package(generated, xlsx::PackageKind::Xlsx);
    ASSERT_TRUE(written.ok()) << file;
    auto reread = xlsx::import_xlsx(written->bytes);
    ASSERT_TRUE(reread.ok()) << file;
    // The second save is held to the same list as the first, which is the one made right after the
    // import.
    EXPECT_EQ(summaries(reread->workbook), before) << file;
  }
  // Files are skipped for several reasons above. This lower limit keeps the test from passing when
  // hardly any chart was compared.
  EXPECT_GT(charts, 50u);
}

}  // namespace chart_part_test
