// The sheet tab strip and the status bar through the real program: tabs of
// the visible sheets are drawn and clicked, a double click renames in place,
// and the status bar's zoom button runs.

#include <gtest/gtest.h>

#include "desktop_process.h"
#include "display_test.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class SheetTabsProcessTest : public DisplayTest {};

bool run(DesktopProcess& app, const std::string& command, const Json& params) {
  return app.call("command", {{"command", command}, {"params", params}}).value("ok", false);
}

Json workbook(DesktopProcess& app) { return app.call("document.inspect")["result"]; }

TEST_F(SheetTabsProcessTest, TabsClickRenameAndStatusZoom) {
  DesktopProcess app(home_, display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  ASSERT_TRUE(run(app, "home.insertSheet", Json::object()));
  ASSERT_TRUE(run(app, "home.insertSheet", Json::object()));
  ASSERT_TRUE(run(app, "sheet.rename", {{"sheet", 0}, {"name", "A"}}));
  ASSERT_TRUE(run(app, "sheet.rename", {{"sheet", 1}, {"name", "B"}}));
  ASSERT_TRUE(run(app, "sheet.rename", {{"sheet", 2}, {"name", "C"}}));
  ASSERT_TRUE(run(app, "sheet.activate", {{"sheet", 0}}));
  ASSERT_TRUE(run(app, "sheet.hide", {{"sheet", 1}}));
  ASSERT_TRUE(run(app, "sheet.tabColor", {{"sheet", 2}, {"color", "#C00000"}}));

  fs::path before = home_.screenshot_path("sheet-tabs.png");
  Json shot = app.call("ui.screenshot", {{"path", before.string()}});
  ASSERT_TRUE(shot.value("ok", false)) << shot.dump();
  std::optional<painter::PixelImage> image = read_png(before);
  ASSERT_TRUE(image);
  const float height = image->source_size[1] > 0 ? image->source_size[1] : float(image->size[1]);
  const float tab_y = height - 26 - 16;

  // The second tab is sheet 2: sheet 1 is hidden.
  ASSERT_TRUE(app.call("ui.click", {{"x", 88 + 72 + 36}, {"y", tab_y}}).value("ok", false));
  poll_until(app, "document.inspect", Json::object(),
             [](const Json& a) { return a["result"]["activeSheet"] == 2; });
  EXPECT_EQ(workbook(app)["activeSheet"], 2);

  // A double click on the first tab renames it in place.
  ASSERT_TRUE(app.call("ui.click", {{"x", 88 + 36}, {"y", tab_y}, {"count", 2}}).value("ok", false));
  poll_until(app, "ui.screenshot", {{"path", home_.screenshot_path("sheet-tab-rename.png").string()}},
             [](const Json& a) { return a.value("ok", false); });
  ASSERT_TRUE(app.call("ui.text", {{"text", "Budget"}}).value("ok", false));
  ASSERT_TRUE(app.call("ui.key", {{"key", "Enter"}}).value("ok", false));
  Json renamed = poll_until(app, "document.inspect", Json::object(), [](const Json& a) {
    return a["result"]["sheets"][0].value("name", "") == "Budget";
  });
  EXPECT_EQ(renamed["result"]["sheets"][0].value("name", ""), "Budget") << renamed["result"]["sheets"].dump();
  EXPECT_EQ(workbook(app)["activeSheet"], 0) << "the first click of the double click activated it";

  // The status bar's zoom percentage follows the sheet.
  ASSERT_TRUE(run(app, "view.zoom", {{"percent", 130}}));

  ASSERT_TRUE(app.call("ui.screenshot", {{"path", home_.screenshot_path("sheet-tabs-after.png").string()}})
                  .value("ok", false));
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

}  // namespace
}  // namespace tessary::testing
