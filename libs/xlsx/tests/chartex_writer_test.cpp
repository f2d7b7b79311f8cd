// Extended charts written as chartex parts with their style and colour
// parts, read back from the saved package, and opened by LibreOffice (which
// shows their fallback) and openpyxl where they are installed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/sheet.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "package/xml/xml_reader.h"
#include "saved_package.h"
#include "xlsx/chart/chartex_part.h"
#include "xlsx/chart/chartex_writer.h"
#include "xlsx/import_xlsx.h"

#include "testsupport/testing/peer_programs.h"

namespace chartex_writer_test {

using model::ChartKind;
using testing::HasSubstr;
using testing::Not;

// Data: names in A2:A5, values 5, -3, 0, -1 in B2:B5, headers in B1:D1.
model::Workbook steps_workbook() {
  // The sheet must be called Data because the references set in chart_of name it; under another
  // name they would not resolve. Headers start at column 1, so A1 stays empty, and columns C and D
  // hold nothing below their headers.
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& s = wb.sheets[0].mut();
  s.name = "Data";
  const char* headers[] = {"Step", "Other", "Last"};
  for (uint32_t c = 0; c < 3; ++c) model::set_cell_value(s, 0, c + 1, core::Value::text(headers[c]));
  // The negative values sit at point indexes 1 and 3 and the zero at index 2, which lets the
  // waterfall test tell a fall from a step of zero. A change here also changes the CSV text and
  // the B2 value that the tests with other programs expect.
  const double values[] = {5, -3, 0, -1};
  for (uint32_t r = 0; r < 4; ++r) {
    model::set_cell_value(s, r + 1, 0, core::Value::text("S" + std::to_string(r)));
    model::set_cell_value(s, r + 1, 1, core::Value::number(values[r]));
  }
  return wb;
}

// Gives the chart one series whose categories, values and name are all references, and leaves
// title, legend, gridlines, axis titles and labels at the model's defaults. Tests that look for
// absent elements, such as a treemap without cx:legend, depend on those defaults.
model::Chart chart_of(ChartKind kind, uint32_t id = 1) {
  model::Chart chart;
  chart.id = id;
  chart.kind = kind;
  model::Series series;
  series.name = "Data!$B$1";
  series.categories = "Data!$A$2:$A$5";
  series.values = "Data!$B$2:$B$5";
  chart.series.push_back(series);
  // Counted from zero, row 7 and column 1 is B8, below the data in A1:D5.
  chart.anchor.cell = {7, 1};
  chart.anchor.width = 300;
  chart.anchor.height = 200;
  return chart;
}

// Returns the XML of the part and collects in refs the references that the XML replaces by names:
// the index in refs is the number at the end of the _xlchart.v1 name. The 0 is the index of the
// sheet the chart is on; a reference without a sheet name is looked up there.
std::string write(const model::Workbook& wb, const model::Chart& chart, std::vector<std::string>& refs) {
  return xlsx::write_chartex(wb, 0, chart, refs);
}

// Compares the whole part, so a changed order of elements or attributes fails here even if a
// reader would accept it. Title, legend, gridlines and value axis title are set because each adds
// its own element to the expected text.
TEST(ChartexWriter, AWaterfallPartByteForByte) {
  const model::Workbook wb = steps_workbook();
  model::Chart chart = chart_of(ChartKind::Waterfall);
  chart.title = "Steps & more";
  chart.legend = model::LegendPos::Bottom;
  chart.gridlines = true;
  chart.y_title = "Amount";
  std::vector<std::string> refs;
  const std::string grey =
      "<a:schemeClr val=\"tx1\"><a:lumMod val=\"25000\"/><a:lumOff val=\"75000\"/></a:schemeClr>";
  // Points 1 and 3 hold -3 and -1 and get their own cx:dataPt in accent2, while 5 and 0 keep the
  // series fill accent1. The cached series name Step is the text of B1; categories and values are
  // written as names without cached data.
  EXPECT_EQ(
      write(wb, chart, refs),
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<cx:chartSpace xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
      "xmlns:cx=\"http://schemas.microsoft.com/office/drawing/2014/chartex\"><cx:chartData><cx:data id=\"0\">"
      "<cx:strDim type=\"cat\"><cx:f>_xlchart.v1.0</cx:f></cx:strDim><cx:numDim "
      "type=\"val\"><cx:f>_xlchart.v1.1</cx:f></cx:numDim></cx:data></cx:chartData><cx:chart>"
      "<cx:title pos=\"t\" align=\"ctr\" overlay=\"0\"><cx:tx><cx:txData><cx:v>Steps &amp; "
      "more</cx:v></cx:txData></cx:tx></cx:title><cx:plotArea><cx:plotAreaRegion>"
      "<cx:series layoutId=\"waterfall\" "
      "uniqueId=\"{00000000-0000-0000-0000-000000010000}\"><cx:tx><cx:txData>"
      "<cx:f>_xlchart.v1.2</cx:f><cx:v>Step</cx:v></cx:txData></cx:tx><cx:spPr><a:solidFill><a:schemeClr "
      "val=\"accent1\"/></a:solidFill></cx:spPr>"
      "<cx:dataPt idx=\"1\"><cx:spPr><a:solidFill><a:schemeClr "
      "val=\"accent2\"/></a:solidFill></cx:spPr></cx:dataPt>"
      "<cx:dataPt idx=\"3\"><cx:spPr><a:solidFill><a:schemeClr "
      "val=\"accent2\"/></a:solidFill></cx:spPr></cx:dataPt>"
      "<cx:dataId val=\"0\"/></cx:series></cx:plotAreaRegion><cx:axis id=\"0\"><cx:catScaling "
      "gapWidth=\"0.5\"/><cx:tickLabels/></cx:axis><cx:axis "
      "id=\"1\"><cx:valScaling/><cx:title><cx:tx><cx:txData>"
      "<cx:v>Amount</cx:v></cx:txData></cx:tx></cx:title><cx:majorGridlines><cx:spPr><a:ln "
      "w=\"9525\"><a:solidFill>" +
          grey +
          "</a:solidFill></a:ln></cx:spPr></cx:majorGridlines><cx:tickLabels/></cx:axis></cx:plotArea>"
          "<cx:legend pos=\"b\" align=\"ctr\" overlay=\"0\"/></cx:chart><cx:spPr><a:solidFill><a:schemeClr "
          "val=\"bg1\"/></a:solidFill><a:ln w=\"9525\"><a:solidFill>" +
          grey + "</a:solidFill></a:ln></cx:spPr></cx:chartSpace>");
  // The order of refs fixes the numbers in the XML: categories are 0, values 1 and the series name
  // 2, because the data block is written before the series that carries the name.
  EXPECT_EQ(refs, (std::vector<std::string>{"Data!$A$2:$A$5", "Data!$B$2:$B$5", "Data!$B$1"}));
}

// Checks per kind which fragments must appear and which must not, instead of whole parts, so one
// table covers the layout id, axes, point colours and layout properties.
TEST(ChartexWriter, KindRules) {
  const model::Workbook wb = steps_workbook();
  struct Case {
    ChartKind kind;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  // A histogram has no categories, so its values take number 0 where other kinds use 1. Treemap
  // points cycle through the accents from the first, so index 3 is accent4. A funnel keeps the
  // category axis and drops axis 1; treemap and sunburst have no axis at all.
  const Case cases[] = {
      {ChartKind::Histogram,
       {"layoutId=\"clusteredColumn\"", "<cx:numDim type=\"val\"><cx:f>_xlchart.v1.0</cx:f>",
        "<cx:layoutPr><cx:binning intervalClosed=\"r\"/></cx:layoutPr>", "gapWidth=\"0\"",
        "<cx:axis id=\"1\">"},
       {"cx:strDim", "cx:dataPt"}},
      {ChartKind::Funnel,
       {"layoutId=\"funnel\"", "gapWidth=\"0.06\"", "<cx:strDim type=\"cat\">"},
       {"<cx:axis id=\"1\">", "cx:dataPt"}},
      {ChartKind::Treemap,
       {"layoutId=\"treemap\"", "<cx:numDim type=\"size\">",
        "<cx:dataPt idx=\"3\"><cx:spPr><a:solidFill><a:schemeClr val=\"accent4\"/>",
        "<cx:layoutPr><cx:parentLabelLayout val=\"overlapping\"/></cx:layoutPr>"},
       {"<cx:axis", "cx:legend"}},
      {ChartKind::Sunburst, {"layoutId=\"sunburst\"", "<cx:dataPt idx=\"0\">"}, {"<cx:axis", "cx:layoutPr"}},
      {ChartKind::BoxWhisker,
       {"layoutId=\"boxWhisker\"", "gapWidth=\"1\"",
        "<a:ln w=\"9525\"><a:solidFill><a:schemeClr val=\"accent1\"/></a:solidFill></a:ln></cx:spPr>",
        "<cx:statistics quartileMethod=\"exclusive\"/>"},
       {"cx:dataPt"}},
  };
  for (const Case& c : cases) {
    // A new list for each kind makes the numbering start at 0 again, which the histogram's
    // expected v1.0 relies on.
    std::vector<std::string> refs;
    const std::string xml = write(wb, chart_of(c.kind), refs);
    for (const std::string& p : c.present) EXPECT_THAT(xml, HasSubstr(p)) << int(c.kind);
    for (const std::string& a : c.absent) EXPECT_THAT(xml, Not(HasSubstr(a))) << int(c.kind);
  }
  // A treemap series with its own colour gets no point colours.
  model::Chart coloured = chart_of(ChartKind::Treemap);
  // The colour moves to the fill of the series itself, and the labels switched on below show the
  // value but neither the series nor the category name.
  coloured.series[0].color = model::Color::from_rgb(0x123456);
  coloured.data_labels = true;
  std::vector<std::string> refs;
  const std::string xml = write(wb, coloured, refs);
  EXPECT_THAT(xml, Not(HasSubstr("cx:dataPt")));
  EXPECT_THAT(xml, HasSubstr("<cx:spPr><a:solidFill><a:srgbClr val=\"123456\"/></a:solidFill></cx:spPr>"));
  EXPECT_THAT(xml,
              HasSubstr("<cx:dataLabels><cx:visibility seriesName=\"0\" categoryName=\"0\" value=\"1\"/>"));
}

// Shows how the text of a series name decides between a reference with cached text and plain text.
TEST(ChartexWriter, SeriesNames) {
  const model::Workbook wb = steps_workbook();
  struct Case {
    std::string name;
    std::string tx;
  };
  // The name is numbered 2, after categories 0 and values 1. A range along a row gets dir="row"
  // and caches its first cell, B1. Quotes around a literal are dropped, and a reference to a sheet
  // that does not exist is kept as plain text. $C$7 has no sheet name, so it resolves on the
  // chart's own sheet, where the empty cell gives an empty cached name.
  const Case cases[] = {
      {"Data!$B$1:$D$1",
       "<cx:tx><cx:txData><cx:f dir=\"row\">_xlchart.v1.2</cx:f><cx:v>Step</cx:v></cx:txData></cx:tx>"},
      {"\"Total\"", "<cx:tx><cx:txData><cx:v>Total</cx:v></cx:txData></cx:tx>"},
      {"Total", "<cx:tx><cx:txData><cx:v>Total</cx:v></cx:txData></cx:tx>"},
      {"Gone!A1", "<cx:tx><cx:txData><cx:v>Gone!A1</cx:v></cx:txData></cx:tx>"},
      {"$C$7", "<cx:tx><cx:txData><cx:f>_xlchart.v1.2</cx:f><cx:v></cx:v></cx:txData></cx:tx>"},
  };
  for (const Case& c : cases) {
    model::Chart chart = chart_of(ChartKind::Funnel);
    chart.series[0].name = c.name;
    std::vector<std::string> refs;
    EXPECT_THAT(write(wb, chart, refs), HasSubstr(c.tx)) << c.name;
  }
}

TEST(ChartexWriter, ReferencesResolve) {
  const model::Workbook wb = steps_workbook();
  // Formats a result as sheet:row,column-row,column with all numbers counted from zero, so B2 on
  // the first sheet reads 0:1,1-1,1. An unresolved reference becomes "none", which keeps each
  // check below to one comparison.
  auto area = [&](std::string_view text) -> std::string {
    auto ref = xlsx::resolve_chart_reference(wb, 0, text);
    if (!ref) return "none";
    return std::to_string(ref->sheet) + ":" + std::to_string(ref->area.start.row) + "," +
           std::to_string(ref->area.start.col) + "-" + std::to_string(ref->area.end.row) + "," +
           std::to_string(ref->area.end.col);
  };
  // Sheet names match without regard to case.
  EXPECT_EQ(area("data!B2"), "0:1,1-1,1");
  // Corners given in reverse are put in order: C5 and A1 become start 0,0 and end 4,2.
  EXPECT_EQ(area("Data!$C$5:$A$1"), "0:0,0-4,2");
  // Whole rows run over all 16,384 columns, and the whole column in the next check over all
  // 1,048,576 rows, so the last indexes are 16383 and 1048575.
  EXPECT_EQ(area("Data!2:3"), "0:1,0-2,16383");
  EXPECT_EQ(area("B:B"), "0:0,1-1048575,1");
  EXPECT_EQ(area("Missing!A1"), "none");
  // A formula is not a reference, even when it contains one.
  EXPECT_EQ(area("SUM(A1)"), "none");
}

TEST(ChartexWriter, StyleAndColourParts) {
  const std::string style = xlsx::write_chart_style();
  // The style part is parsed as well as searched, which proves it well-formed and lets the number
  // and the order of its entries be checked. The ASSERT has to come before root is dereferenced.
  auto root = package::parse_xml(style);
  ASSERT_TRUE(root.ok());
  EXPECT_EQ(root->children.size(), 31u);
  EXPECT_EQ(root->children.front().name, "axisTitle");
  EXPECT_EQ(root->children.back().name, "wall");
  EXPECT_THAT(style, HasSubstr("<cs:dataPointMarkerLayout symbol=\"circle\" size=\"5\"/>"));
  EXPECT_THAT(style,
              HasSubstr("<cs:wall><cs:lnRef idx=\"0\"/><cs:fillRef idx=\"0\"/><cs:effectRef idx=\"0\"/>"
                        "<cs:fontRef idx=\"minor\"><a:schemeClr val=\"tx1\"/></cs:fontRef></cs:wall>"));
  // The colour part is short enough to compare whole: the six accents in order, then one
  // cs:variation.
  EXPECT_EQ(xlsx::write_chart_colors(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<cs:colorStyle "
            "xmlns:cs=\"http://schemas.microsoft.com/office/drawing/2012/chartStyle\" "
            "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" meth=\"cycle\" id=\"10\">"
            "<a:schemeClr val=\"accent1\"/><a:schemeClr val=\"accent2\"/><a:schemeClr "
            "val=\"accent3\"/><a:schemeClr "
            "val=\"accent4\"/><a:schemeClr val=\"accent5\"/><a:schemeClr val=\"accent6\"/><cs:variation/>"
            "</cs:colorStyle>");
}

// One chart of every extended kind, each with two series.
model::Workbook every_kind_workbook() {
  model::Workbook wb = steps_workbook();
  const ChartKind kinds[] = {ChartKind::Histogram, ChartKind::Waterfall, ChartKind::Funnel,
                             ChartKind::Treemap,   ChartKind::Sunburst,  ChartKind::BoxWhisker};
  uint32_t id = 1;
  for (ChartKind kind : kinds) {
    // id++ hands over the old id, and the lines below use the raised one. The first chart has id
    // 1, title "Chart 2" and anchor row 7 + 2 * 12 = 31; the sixth has id 6, title "Chart 7" and
    // row 91. The 12 rows between charts give each its own anchor.
    model::Chart chart = chart_of(kind, id++);
    chart.title = "Chart " + std::to_string(id);
    chart.legend = model::LegendPos::Left;
    chart.data_labels = true;
    // Treemap and sunburst are written without axes and a funnel without a value axis, so
    // gridlines and axis titles stay unset for them; otherwise the comparison after reading back
    // would expect what the part does not hold.
    if (kind != ChartKind::Treemap && kind != ChartKind::Sunburst && kind != ChartKind::Funnel) {
      chart.gridlines = true;
      chart.x_title = "X";
      chart.y_title = "Y";
    }
    // The copy keeps the categories of the first series but gets a quoted literal name, a colour
    // of its own and a shorter range of values, so the two series can be told apart after reading.
    model::Series second = chart.series[0];
    second.name = "\"Second\"";
    second.color = model::Color::from_rgb(0xAA0000);
    second.values = "Data!$B$2:$B$3";
    chart.series.push_back(second);
    chart.anchor.cell.row += id * 12;
    wb.sheets[0].mut().charts.push_back(chart);
  }
  return wb;
}

// Saves one chart of each kind, checks the parts and defined names in the package, imports the
// bytes and compares the charts, then saves the import again and expects the same chart parts.
TEST(ChartexPackage, EveryExtendedKindSavesAndReadsBack) {
  const model::Workbook wb = every_kind_workbook();
  const xlsx_test::SavedParts saved = xlsx_test::save(wb);
  for (int n = 1; n <= 6; ++n) {
    const std::string number = std::to_string(n);
    EXPECT_NE(saved.find("xl/charts/chartEx" + number + ".xml"), nullptr) << n;
    EXPECT_EQ(saved.text("xl/charts/style" + number + ".xml"), xlsx::write_chart_style());
    EXPECT_EQ(saved.text("xl/charts/colors" + number + ".xml"), xlsx::write_chart_colors());
    // Each chart part must point to the style and colour parts of its own number. The pattern also
    // fixes their order, style before colours.
    EXPECT_THAT(saved.text("xl/charts/_rels/chartEx" + number + ".xml.rels"),
                testing::ContainsRegex("chartStyle\" Target=\"style" + number +
                                       ".xml\".*chartColorStyle\" "
                                       "Target=\"colors" +
                                       number + ".xml\""));
  }
  // References are numbered on across the charts (a histogram has no
  // categories); the workbook defines each.
  const std::string workbook = saved.text("xl/workbook.xml");
  EXPECT_THAT(workbook,
              HasSubstr("<definedName name=\"_xlchart.v1.0\" hidden=\"1\">Data!$B$2:$B$5</definedName>"));
  // Chart 1 uses three names: 0 and 1 for the values of its two series and 2 for the first name,
  // as "Second" is a literal. The closing < keeps v1.3 from also matching a longer number such as
  // v1.30.
  EXPECT_THAT(saved.text("xl/charts/chartEx1.xml"), Not(HasSubstr("_xlchart.v1.3<")));
  // Chart 2 goes on at 3: categories and values of its first series are 3 and 4, so 5 is the
  // categories of the second. Data!$A$2:$A$5 thus has two names, as equal references are not
  // merged.
  EXPECT_THAT(saved.text("xl/charts/chartEx2.xml"), HasSubstr("<cx:f>_xlchart.v1.5</cx:f>"));
  EXPECT_THAT(workbook,
              HasSubstr("<definedName name=\"_xlchart.v1.5\" hidden=\"1\">Data!$A$2:$A$5</definedName>"));

  auto back = xlsx::import_xlsx(saved.bytes);
  ASSERT_TRUE(back.ok());
  const std::vector<model::Chart>& read = back->workbook.sheets[0]->charts;
  const std::vector<model::Chart>& written = wb.sheets[0]->charts;
  ASSERT_EQ(read.size(), written.size());
  for (size_t i = 0; i < read.size(); ++i) {
    const model::Chart& a = read[i];
    const model::Chart& b = written[i];
    EXPECT_EQ(a.kind, b.kind) << i;
    EXPECT_EQ(a.title, b.title) << i;
    EXPECT_EQ(a.legend, b.legend) << i;
    EXPECT_EQ(a.data_labels, b.data_labels) << i;
    EXPECT_EQ(a.gridlines, b.gridlines) << i;
    EXPECT_EQ(a.x_title, b.x_title) << i;
    EXPECT_EQ(a.y_title, b.y_title) << i;
    EXPECT_EQ(a.anchor.cell, b.anchor.cell) << i;
    // An ASSERT, because the loop and the name checks below index two series.
    ASSERT_EQ(a.series.size(), 2u) << i;
    for (size_t s = 0; s < 2; ++s) {
      EXPECT_EQ(a.series[s].values, b.series[s].values) << i;
      EXPECT_EQ(a.series[s].color, b.series[s].color) << i;
      // The histogram part never held the categories that the model had, so they read back as
      // absent; for the other kinds they must survive.
      const std::optional<std::string> categories =
          b.kind == ChartKind::Histogram ? std::nullopt : b.series[s].categories;
      EXPECT_EQ(a.series[s].categories, categories) << i;
    }
    // A name that is a reference comes back as the reference, not as its cached text, while a
    // quoted literal comes back without its quotes.
    EXPECT_EQ(a.series[0].name, b.series[0].name) << i;
    EXPECT_EQ(a.series[1].name, "Second") << i;
  }
  // Saving what was read gives the same chart parts.
  const xlsx_test::SavedParts again = xlsx_test::save(back->workbook);
  for (int n = 1; n <= 6; ++n) {
    const std::string part = "xl/charts/chartEx" + std::to_string(n) + ".xml";
    EXPECT_EQ(again.text(part), saved.text(part)) << part;
  }
}

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::run;
using testsupport::TempDir;

// The shell's command -v exits with 0 when it finds the program; its output is discarded, as just
// the status counts.
bool on_path(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The stream is a temporary that is destroyed at the end of its statement, so the file is flushed
// and closed before another program opens it.
fs::path save_every_kind(const TempDir& dir) {
  const fs::path file = dir.path() / "kinds.xlsx";
  std::ofstream(file, std::ios::binary) << xlsx_test::save(every_kind_workbook()).bytes;
  return file;
}

TEST(ChartexOracle, LibreOfficeOpensTheExtendedCharts) {
  if (!on_path("soffice")) GTEST_SKIP() << "soffice is not installed";
  TempDir dir("varnell-chartex");
  ASSERT_FALSE(dir.path().empty());
  const fs::path file = save_every_kind(dir);
  // A profile inside the temporary directory keeps the run apart from the user's own settings and
  // from a running instance, and the timeout ends a conversion that hangs after 180 seconds.
  const std::string command =
      "cd '" + dir.path().string() + "' && timeout 180 soffice -env:UserInstallation=file://" +
      (dir.path() / "profile").string() + " --headless --norestore --convert-to csv --outdir '" +
      dir.path().string() + "' '" + file.string() + "' >/dev/null 2>&1";
  ASSERT_TRUE(run(command)) << command;
  // The first comma stands for the empty A1. Columns C and D have headers but no values, so each
  // data row ends in two commas, as in S1,-3,,.
  EXPECT_EQ(read_file(dir.path() / "kinds.csv"), ",Step,Other,Last\nS0,5,,\nS1,-3,,\nS2,0,,\nS3,-1,,\n");
}

TEST(ChartexOracle, OpenpyxlLoadsTheWorkbook) {
  // Prefers the system's Python and falls back to the one on the PATH; the same interpreter then
  // serves both the import check and the load.
  const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  if (!run(std::string(python) + " -c 'import openpyxl' 2>/dev/null"))
    GTEST_SKIP() << "openpyxl is not installed";
  TempDir dir("varnell-chartex");
  ASSERT_FALSE(dir.path().empty());
  const fs::path file = save_every_kind(dir);
  // With -W error a warning raised while openpyxl loads the file becomes an exception, so the
  // command fails instead of passing with a complaint.
  const auto out = run(std::string(python) +
                       " -W error -c 'import sys, openpyxl; b = openpyxl.load_workbook(sys.argv[1]); "
                       "print(b.sheetnames, b.active[\"B2\"].value)' '" +
                       file.string() + "' 2>&1");
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, "['Data'] 5\n");
}

}  // namespace chartex_writer_test
