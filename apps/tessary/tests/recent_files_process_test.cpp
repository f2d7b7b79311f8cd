// The recent files of the File screen, as a person meets them: a workbook
// opened and one saved under a new name are both listed, the newest first.

#include <gtest/gtest.h>

#include <string>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class RecentFilesProcessTest : public RealInputTest {};

TEST_F(RecentFilesProcessTest, SaveAsListsTheWorkbookAmongTheRecentFiles) {
  ASSERT_TRUE(start());
  const std::string opened = (home_.root() / "Opened.xlsx").string();
  const std::string saved = (home_.root() / "Renamed.xlsx").string();
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "1"}});
  run_command(app(), "file.saveAs", {{"path", opened}});
  run_command(app(), "file.close", Json::object());
  ASSERT_EQ(app().call("app.open", {{"path", opened}})["ok"], true);
  // The name is what Save As asks the picker for.
  run_command(app(), "file.saveAs", {{"path", saved}});
  const Json recent = wait_ui([&](const Json& a) {
    const Json r = a["result"]["ui"].value("recent", Json::array());
    return !r.empty() && r[0] == saved;
  })["result"]["ui"]["recent"];
  ASSERT_EQ(recent, Json::array({saved, opened}));

  // File > Open shows both, the saved one first.
  ASSERT_TRUE(x().click(centre_of(wait_settled("File"))));
  ASSERT_TRUE(x().click(centre_of(wait_settled("Open"))));
  const Json renamed_run = wait_settled("Renamed.xlsx");
  const Json opened_run = wait_settled("Opened.xlsx");
  ASSERT_FALSE(renamed_run.is_null()) << painted_texts().dump();
  ASSERT_FALSE(opened_run.is_null()) << painted_texts().dump();
  EXPECT_LT(renamed_run["rect"][1].get<double>(), opened_run["rect"][1].get<double>());
}

}  // namespace
}  // namespace tessary::testing
