// Charts of every classic kind that the writer saves open in LibreOffice:
// converting our file to XLSX there gives back the same charts, each with
// the same plot element and grouping and the same series references.
// Skipped where LibreOffice is not installed.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/chart.h"
#include "model/sheet.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "package/xml/xml_element.h"
#include "package/xml/xml_reader.h"
#include "saved_package.h"
#include "xlsx/write_xlsx.h"

namespace chart_oracle_test {

namespace fs = std::filesystem;
using model::ChartKind;

// Owns a fresh temporary directory for the length of a test. If it can't be made, path() stays
// empty, which the test checks before using it.
class ScratchDir {
 public:
  ScratchDir() {
    // mkdtemp replaces the trailing X characters in place, so it needs a writable string, and the
    // name is taken over only on success.
    std::string pattern = (fs::temp_directory_path() / "varnell-charts-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDir() {
    // The error code overload reports a failed removal instead of throwing from the destructor. An
    // empty path is skipped, as there is nothing to remove.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Gives an empty string when the file can't be opened, which the test uses to notice that no
// converted file was made.
std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// (plot element, grouping, series references) of one chart part.
struct PlotSummary {
  std::string plot;
  std::string grouping;
  std::vector<std::string> refs;
  // Orders by plot element, then grouping, then references, so that two lists of charts can be
  // sorted alike and compared by position.
  friend bool operator<(const PlotSummary& a, const PlotSummary& b) {
    return std::tie(a.plot, a.grouping, a.refs) < std::tie(b.plot, b.grouping, b.refs);
  }
  friend bool operator==(const PlotSummary&, const PlotSummary&) = default;
};

// Walks the tree depth first and adds formula texts in document order, so the order of the
// references is part of what is compared.
void collect_refs(const package::XmlElement& e, std::vector<std::string>& refs) {
  for (const package::XmlElement& c : e.children) {
    if (c.name == "f") refs.push_back(c.text);
    collect_refs(c, refs);
  }
}

// Makes one summary for each plot element, not for each part: a chart with two plots would give
// two.
std::vector<PlotSummary> plots_of(const xlsx_test::SavedParts& parts) {
  std::vector<PlotSummary> out;
  for (const std::string& name : parts.names) {
    // The suffix keeps out relationship parts, the prefix other chart parts such as styles.
    if (!name.starts_with("xl/charts/chart") || !name.ends_with(".xml")) continue;
    auto root = package::parse_xml(parts.text(name));
    if (!root) continue;
    const package::XmlElement* area = package::child_path(*root, {"chart", "plotArea"});
    if (!area) continue;
    for (const package::XmlElement& plot : area->children) {
      // The plot area also holds the layout and the axes, which don't end in Chart.
      if (!plot.name.ends_with("Chart")) continue;
      // A plot without a grouping, such as a pie, gets an empty string.
      PlotSummary s{plot.name, std::string(package::child_val(plot, "grouping").value_or("")), {}};
      for (const package::XmlElement& ser : plot.children) {
        if (ser.name == "ser") collect_refs(ser, s.refs);
      }
      out.push_back(std::move(s));
    }
  }
  // Chart parts may be numbered otherwise after the conversion, so sorting makes the comparison
  // independent of part order.
  std::sort(out.begin(), out.end());
  return out;
}

// Fills A2:A7 with labels, B1:E1 with series names and B2:E7 with numbers, then adds one chart of
// each listed kind. With r = 5 and c = 2, cell C7 holds 10 + 5 * 2 = 20.
model::Workbook charts_workbook() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = wb.sheets[0].mut();
  sheet.name = "Data";
  for (uint32_t r = 0; r < 6; ++r) {
    model::set_cell_value(sheet, r + 1, 0, core::Value::text("R" + std::to_string(r)));
    for (uint32_t c = 1; c <= 4; ++c) model::set_cell_value(sheet, r + 1, c, core::Value::number(10 + r * c));
  }
  for (uint32_t c = 1; c <= 4; ++c)
    model::set_cell_value(sheet, 0, c, core::Value::text("S" + std::to_string(c)));
  const ChartKind kinds[] = {ChartKind::ColumnClustered,
                             ChartKind::ColumnStacked,
                             ChartKind::ColumnStacked100,
                             ChartKind::BarClustered,
                             ChartKind::BarStacked,
                             ChartKind::BarStacked100,
                             ChartKind::Line,
                             ChartKind::LineMarkers,
                             ChartKind::LineStacked,
                             ChartKind::Pie,
                             ChartKind::Doughnut,
                             ChartKind::Area,
                             ChartKind::AreaStacked,
                             ChartKind::Scatter,
                             ChartKind::ScatterLines,
                             ChartKind::Bubble,
                             ChartKind::Radar};
  // Each chart sits ten rows below the one before, and its row doubles as a unique id: 8, 18 and
  // so on up to 168.
  uint32_t row = 8;
  for (ChartKind kind : kinds) {
    model::Chart chart;
    chart.kind = kind;
    chart.id = row;
    chart.title = "Chart";
    chart.legend = model::LegendPos::Right;
    chart.anchor.cell = {row, 1};
    chart.anchor.width = 300;
    chart.anchor.height = 150;
    // Pie and doughnut charts get a single series, the other kinds two.
    const uint32_t series = kind == ChartKind::Pie || kind == ChartKind::Doughnut ? 1 : 2;
    for (uint32_t s = 0; s < series; ++s) {
      // Series 0 takes column B and series 1 column C, so the second one is named by Data!$C$1 and
      // takes its values from Data!$C$2:$C$7.
      const char column = char('B' + s);
      model::Series ser;
      ser.name = std::string("Data!$") + column + "$1";
      ser.categories = "Data!$A$2:$A$7";
      ser.values = std::string("Data!$") + column + "$2:$" + column + "$7";
      if (kind == ChartKind::Bubble) ser.bubble_sizes = "Data!$D$2:$D$7";
      chart.series.push_back(ser);
    }
    sheet.charts.push_back(chart);
    row += 10;
  }
  return wb;
}

TEST(ChartOracle, LibreOfficeGivesBackTheSamePlotsAndReferences) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "soffice is not installed";
  ScratchDir dir;
  ASSERT_FALSE(dir.path().empty());
  auto saved = xlsx::write_xlsx_package(charts_workbook(), xlsx::PackageKind::Xlsx);
  ASSERT_TRUE(saved.ok());
  const fs::path in = dir.path() / "ours.xlsx";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the converter opens it.
  std::ofstream(in, std::ios::binary) << saved->bytes;
  const fs::path out_dir = dir.path() / "out";
  fs::create_directories(out_dir);
  // A profile inside the scratch directory keeps the run apart from the user's own LibreOffice
  // profile. The timeout turns a hanging conversion into a non-zero exit code.
  const std::string command =
      "cd '" + dir.path().string() + "' && timeout 180 soffice -env:UserInstallation=file://" +
      (dir.path() / "profile").string() + " --headless --norestore --convert-to xlsx --outdir '" +
      out_dir.string() + "' '" + in.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string converted = file_text(out_dir / "ours.xlsx");
  // A zero exit code alone doesn't prove that a file was written.
  ASSERT_FALSE(converted.empty());
  const std::vector<PlotSummary> ours = plots_of(xlsx_test::unpack(saved->bytes));
  const std::vector<PlotSummary> theirs = plots_of(xlsx_test::unpack(converted));
  // One plot for each of the 17 kinds in charts_workbook; without this count, two empty lists
  // would compare as equal.
  ASSERT_EQ(ours.size(), 17u);
  EXPECT_EQ(theirs.size(), ours.size());
  // Bounded by the shorter list, since the size check above lets the test go on after a mismatch.
  for (size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i) {
    EXPECT_EQ(theirs[i].plot, ours[i].plot) << i;
    EXPECT_EQ(theirs[i].grouping, ours[i].grouping) << ours[i].plot;
    EXPECT_EQ(theirs[i].refs, ours[i].refs) << ours[i].plot;
  }
}

}  // namespace chart_oracle_test
