// What a person's saves write, met in the window: the words a save says and
// the file it leaves, read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "model/chart.h"
#include "model/workbook.h"
#include "real_input_test.h"
#include "xlsx/import_xlsx.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string saved_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class SavedFilesProcessTest : public RealInputTest {};

// A chart read from a file is written afresh once its sheet is renamed or
// rows are inserted above its data; Ctrl+S then saves without a message
// about a chart "kept unchanged".
TEST_F(SavedFilesProcessTest, CtrlSAfterASheetChangeSaysNothingOfAChartWrittenAfresh) {
  ASSERT_TRUE(start());
  const std::string path = (home_.root() / "chart.xlsx").string();
  run_command(app(), "range.setValues",
              {{"range", "A1"},
               {"values", Json::array({Json::array({"Month", "Sales"}), Json::array({"Jan", 4}),
                                       Json::array({"Feb", 7})})}});
  run_command(app(), "insert.chart", {{"range", "A1:B3"}, {"type", "line"}});
  run_command(app(), "file.saveAs", {{"path", path}});
  run_command(app(), "file.close", Json::object());
  run_command(app(), "file.open", {{"path", path}});

  const Json edits[][2] = {
      {"sheet.rename", {{"sheet", 0}, {"name", "Sales"}}},
      {"home.insertRows", {{"rows", "1:1"}}},
  };
  for (const auto& edit : edits) {
    run_command(app(), edit[0].get<std::string>(), edit[1]);
    ASSERT_TRUE(wait_document([](const Json& d) { return d["dirty"] == true; })["dirty"]);
    ASSERT_TRUE(x().move(cell_point("E8")));
    ASSERT_TRUE(x().key("ctrl+s"));
    EXPECT_EQ(wait_document([](const Json& d) { return d["dirty"] == false; })["dirty"], false);
    wait_frame();
    EXPECT_TRUE(inspect_ui()["message"].is_null()) << edit[0] << ": " << inspect_ui()["message"].dump();
    EXPECT_TRUE(inspect_ui()["notice"].is_null()) << edit[0] << ": " << inspect_ui()["notice"].dump();
  }
  // The file holds the chart over the moved data of the renamed sheet.
  auto read = xlsx::import_xlsx(saved_bytes(path));
  ASSERT_TRUE(read.ok());
  const model::Sheet& sheet = *read.value().workbook.sheets[0];
  ASSERT_EQ(sheet.charts.size(), 1u);
  EXPECT_EQ(sheet.charts[0].series.at(0).values, "Sales!$B$3:$B$4");
}

}  // namespace
}  // namespace tessary::testing
