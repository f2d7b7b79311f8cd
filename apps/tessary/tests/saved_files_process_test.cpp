// What a person's saves write, met in the window: the words a save says and
// the file it leaves, read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "model/chart.h"
#include "model/color.h"
#include "model/theme.h"
#include "model/workbook.h"
#include "package/package.h"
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

// The text of one part of a package; empty when it cannot be read.
std::string part_text(const std::string& bytes, std::string_view name) {
  auto opened = package::open_package(bytes);
  if (!opened.ok()) return {};
  auto part = package::read_part_bytes(*opened, name, package::kMaxPartBytes);
  return part.ok() && part->has_value() ? **part : std::string();
}

class SavedFilesProcessTest : public RealInputTest {
 protected:
  // The middle of the first run of `colour` painted below the run `below`
  // and at most 240 pixels right of its left edge: a palette's swatch.
  std::optional<WindowPoint> point_painted(model::Rgb colour, const Json& below) {
    std::optional<painter::PixelImage> shot = settled_screenshot("palette.png");
    if (!shot) return std::nullopt;
    const int left = int(below["rect"][0].get<double>()), top = int(below["rect"][1].get<double>() + 12);
    for (int y = std::max(top, 0); y + 4 < int(shot->height()); ++y)
      for (int x = std::max(left - 20, 0); x + 4 < std::min(left + 240, int(shot->width())); ++x) {
        auto is = [&](int px, int py) {
          const painter::PaintColor c = shot->at(size_t(px), size_t(py));
          return c.r == colour.red && c.g == colour.green && c.b == colour.blue;
        };
        if (is(x, y) && is(x + 4, y) && is(x, y + 4)) return WindowPoint(x + 2, y + 2);
      }
    return std::nullopt;
  }
};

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

// The Fill Color and Font Color palettes (Alt H H, Alt H F C) and the Tab
// Color menu (Alt H O T), walked with the arrow keys as a person does: a
// theme swatch is kept as the theme colour and tint it shows, so that it
// follows a theme change, and it is saved that way.
TEST_F(SavedFilesProcessTest, ThemeSwatchesOfThePalettesAreSavedAsThemeColours) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(x().click(cell_point("B2")));
  // The first Right puts the cursor on column 1; four more reach column 5
  // (Accent 2); three Downs reach the row lightened by 40%.
  const std::string walk = "Right Right Right Right Right Down Down Down Return";
  // The palettes share their keyboard place: once placed, Enter alone picks
  // the same swatch in the next one.
  for (const char* keys : {"h h", "h f c"}) {
    ASSERT_TRUE(x().key("alt"));
    ASSERT_TRUE(x().key(keys));
    ASSERT_TRUE(painted_containing(settled_texts(), "Theme Colors")) << keys << ": no palette";
    ASSERT_TRUE(x().key(std::string_view(keys) == "h h" ? walk : "Return"));
    wait_frame();
  }
  // The sheet tab's menu: Tab Color opens the palette beside it, and a
  // click on the swatch picks it.
  ASSERT_TRUE(x().click(centre_of(wait_settled("Sheet1")), 3));
  ASSERT_TRUE(x().move(centre_of(wait_settled("Tab Color"))));
  const Json heading = wait_settled("Theme Colors");
  ASSERT_FALSE(heading.is_null()) << "no tab colour palette";
  const model::Rgb swatch = model::apply_tint(model::Rgb::from_packed(model::theme_default().colors[5]), 0.4);
  const std::optional<WindowPoint> at = point_painted(swatch, heading);
  ASSERT_TRUE(at) << "no swatch of the colour below the heading";
  ASSERT_TRUE(x().click(*at));
  wait_frame();
  const Json style =
      wait_cell("B2", [](const Json& v) { return v["style"]["font"]["color"] != "Auto"; })["style"];
  const Json accent2_lighter = {{"Theme", {5, 400}}};
  EXPECT_EQ(style["fill"]["fg"], accent2_lighter) << style.dump();
  EXPECT_EQ(style["font"]["color"], accent2_lighter) << style.dump();

  // B2 is painted in the theme's colour, and a new theme recolours it: the
  // colour is the theme's, not a copy of it.
  ASSERT_TRUE(x().click(cell_point("D5")));
  const WindowPoint b2 = cell_point("B2");
  auto painted_at_b2 = [&](const std::string& name) {
    std::optional<painter::PixelImage> shot = settled_screenshot(name);
    return shot ? shot->at(size_t(b2.x), size_t(b2.y)) : painter::PaintColor{};
  };
  auto near = [](painter::PaintColor painted, model::Rgb want) {
    return std::abs(int(painted.r) - want.red) <= 2 && std::abs(int(painted.g) - want.green) <= 2 &&
           std::abs(int(painted.b) - want.blue) <= 2;
  };
  model::Theme theme = model::theme_default();
  const painter::PaintColor before = painted_at_b2("theme-before.png");
  EXPECT_TRUE(near(before, model::apply_tint(model::Rgb::from_packed(theme.colors[5]), 0.4)))
      << int(before.r) << "," << int(before.g) << "," << int(before.b);
  Json colours = Json::array();
  theme.colors[5] = 0x00FF00;
  for (uint32_t c : theme.colors) colours.push_back(fmt::format("#{:06X}", c));
  run_command(app(), "pageLayout.themeColors", {{"colors", colours}});
  const painter::PaintColor after = painted_at_b2("theme-after.png");
  EXPECT_TRUE(near(after, model::apply_tint(model::Rgb::from_packed(0x00FF00), 0.4)))
      << int(after.r) << "," << int(after.g) << "," << int(after.b);
  run_command(app(), "edit.undo", Json::object());

  const std::string path = (home_.root() / "theme.xlsx").string();
  run_command(app(), "file.saveAs", {{"path", path}});
  ASSERT_EQ(wait_document([](const Json& d) { return d["dirty"] == false; })["dirty"], false);
  const char* python = "/usr/bin/python3";
  if (!fs::exists(python) ||
      std::system((std::string(python) + " -c 'import openpyxl' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "openpyxl is not installed";
  const std::string read = output_on_display(
      display(),
      std::string(python) +
          " -c \"import openpyxl,sys; ws = openpyxl.load_workbook(sys.argv[1]).active; c = ws['B2']; "
          "t = ws.sheet_properties.tabColor; "
          "print(c.fill.fgColor.type, c.fill.fgColor.theme, round(c.fill.fgColor.tint, 3), "
          "c.font.color.type, c.font.color.theme, round(c.font.color.tint, 3), "
          "t.type, t.theme, round(t.tint, 3))\" '" +
          path + "'");
  EXPECT_EQ(read, "theme 5 0.4 theme 5 0.4 theme 5 0.4\n");
}

// A bubble chart is painted the same before a save and once the file is
// read back: the bubbles are sized by the one rule the file is written with.
TEST_F(SavedFilesProcessTest, ABubbleChartIsPaintedAlikeBeforeASaveAndAfterTheFileIsReadBack) {
  ASSERT_TRUE(start());
  run_command(app(), "range.setValues",
              {{"range", "A1"},
               {"values", Json::array({Json::array({"x", "y"}), Json::array({1, 10}), Json::array({2, 40}),
                                       Json::array({3, 90})})}});
  run_command(app(), "insert.chart", {{"range", "A1:B4"}, {"type", "bubble"}, {"at", "D2"}});
  // A click on a cell lets the inserted chart go, so both pictures show it unselected.
  ASSERT_TRUE(x().click(cell_point("A8")));
  const std::array<int, 4> grid = grid_rect();
  auto grid_of = [&](const std::string& name) {
    std::optional<painter::PixelImage> shot = settled_screenshot(name);
    std::vector<painter::PaintColor> pixels;
    if (!shot) return pixels;
    for (int y = grid[1]; y < grid[1] + grid[3]; ++y)
      for (int x = grid[0]; x < grid[0] + grid[2]; ++x) pixels.push_back(shot->at(size_t(x), size_t(y)));
    return pixels;
  };
  const std::vector<painter::PaintColor> before = grid_of("bubbles-before.png");
  ASSERT_FALSE(before.empty());
  const std::string path = (home_.root() / "bubbles.xlsx").string();
  run_command(app(), "file.saveAs", {{"path", path}});
  ASSERT_EQ(wait_document([](const Json& d) { return d["dirty"] == false; })["dirty"], false);
  run_command(app(), "file.close", Json::object());
  run_command(app(), "file.open", {{"path", path}});
  ASSERT_TRUE(x().click(cell_point("A8")));
  const std::vector<painter::PaintColor> after = grid_of("bubbles-after.png");
  ASSERT_EQ(after.size(), before.size());
  size_t differing = 0;
  for (size_t i = 0; i < before.size(); ++i) differing += !(before[i] == after[i]);
  EXPECT_EQ(differing, 0u) << "the chart is painted otherwise after the file is read back";
}

// Options changed on File > Options reach the preference files at once: a
// program killed right after keeps them at the next start.
TEST_F(SavedFilesProcessTest, OptionsChangedOnTheOptionsPageSurviveAKill) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(x().click(centre_of(wait_settled("File"))));
  ASSERT_TRUE(x().click(centre_of(wait_settled("Options"))));
  // AutoRecover off, the formula bar hidden, the interface in German.
  ASSERT_TRUE(x().click(centre_of(wait_settled("Save AutoRecover information every"))));
  ASSERT_TRUE(x().click(centre_of(wait_settled("Show formula bar"))));
  ASSERT_TRUE(x().click(centre_of(wait_settled("English"))));
  ASSERT_TRUE(x().click(centre_of(wait_settled("Deutsch"))));
  const Json set = result_until(app(), "ui.set", Json::object(), [](const Json& r) {
    return r["language"] == "de" && r["autorecoverMinutes"] == 0 && r["formulaBar"] == false;
  });
  ASSERT_EQ(set["language"], "de") << set.dump();
  ASSERT_EQ(set["autorecoverMinutes"], 0) << set.dump();
  ASSERT_EQ(set["formulaBar"], false) << set.dump();
  wait_frame();
  ASSERT_EQ(::kill(app().pid(), SIGKILL), 0);
  app().wait_exit();

  auto read = [&](const char* name) {
    Json record = Json::parse(saved_bytes(home_.data_folder() / name), nullptr, false);
    EXPECT_TRUE(record.is_object()) << name << " was not written before the kill";
    return record.is_object() ? record : Json::object();
  };
  const Json ui = read("ui.json"), prefs = read("prefs.json");
  EXPECT_EQ(ui.value("language", ""), "de") << ui.dump();
  EXPECT_EQ(ui.value("autorecoverMinutes", -1), 0) << ui.dump();
  EXPECT_EQ(prefs.value("formulaBar", true), false) << prefs.dump();
  // No temporary file is left beside them.
  for (const auto& entry : fs::directory_iterator(home_.data_folder()))
    EXPECT_NE(entry.path().extension(), ".qvtmp") << entry.path();

  // The next start shows them.
  ASSERT_TRUE(start());
  const Json again = app().call("ui.set")["result"];
  EXPECT_EQ(again["language"], "de") << again.dump();
  EXPECT_EQ(again["autorecoverMinutes"], 0) << again.dump();
  EXPECT_EQ(again["formulaBar"], false) << again.dump();
}

// In the Polish region a person types a date and a number as Polish has
// them, and File > Export > CSV writes them by the rules the CSV reader reads
// by: opening that file gives the same date and number back.
TEST_F(SavedFilesProcessTest, TheProgramsOwnCsvReadsBackAsTheSameValuesInThePolishRegion) {
  const fs::path bin = home_.root() / "bin";
  const fs::path exported = home_.root() / "region.csv";
  fs::create_directories(bin);
  // A file picker that answers with the file at once.
  std::ofstream(bin / "zenity") << "#!/bin/sh\necho '" << exported.string() << "'\n";
  fs::permissions(bin / "zenity", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  ASSERT_TRUE(start({}, {{"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")}}));
  run_command(app(), "app.region.set", {{"region", "pl-PL"}});
  ASSERT_TRUE(x().click(cell_point("A1")));
  ASSERT_TRUE(x().type("2.12.2026"));
  ASSERT_TRUE(x().key("Tab"));
  ASSERT_TRUE(x().type("-1234,56"));
  ASSERT_TRUE(x().key("Return"));
  const Json date = wait_cell("A1", [](const Json& c) { return c["value"].is_number(); });
  const Json amount = wait_cell("B1", [](const Json& c) { return c["value"].is_number(); });
  ASSERT_TRUE(date["value"].is_number()) << date.dump();
  ASSERT_EQ(amount["value"], -1234.56) << amount.dump();
  run_command(app(), "home.numberFormat", {{"range", "B1"}, {"code", "#,##0.00"}});

  ASSERT_EQ(app().call("ui.backstage", {{"page", "export"}})["result"], Json({{"page", "export"}}));
  ASSERT_TRUE(x().click(centre_of(wait_settled("CSV (Comma delimited)"))));
  for (int i = 0; i < 250 && !fs::exists(exported); ++i) wait_frame();
  ASSERT_TRUE(fs::exists(exported)) << "nothing was exported";
  EXPECT_EQ(saved_bytes(exported), "12/2/2026,-1234.56\r\n");

  run_command(app(), "file.open", {{"path", exported.string()}});
  EXPECT_EQ(cell("A1")["value"], date["value"]);
  EXPECT_EQ(cell("B1")["value"], -1234.56);
}

// A received file's conditional formats that only its 2010 extension holds
// are saved back after an edit; once rows are inserted under them Ctrl+S
// says, once, that they were dropped, and the file holds none.
TEST_F(SavedFilesProcessTest, KeptConditionalFormatsAreSavedOrTheSaveSaysTheyWereDropped) {
  const fs::path source = corpus_root() / "poi" / "xlsx" / "NewStyleConditionalFormattings.xlsx";
  if (!fs::exists(source)) GTEST_SKIP() << "corpus file absent";
  const fs::path path = home_.root() / "formats.xlsx";
  fs::copy_file(source, path);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);  // the corpus is read-only
  ASSERT_TRUE(start({path.string()}));
  ASSERT_TRUE(x().click(cell_point("D20")));
  ASSERT_TRUE(x().type("edited"));
  ASSERT_TRUE(x().key("Return"));
  ASSERT_TRUE(wait_document([](const Json& d) { return d["dirty"] == true; })["dirty"]);
  ASSERT_TRUE(x().key("ctrl+s"));
  ASSERT_EQ(wait_document([](const Json& d) { return d["dirty"] == false; })["dirty"], false)
      << inspect_ui()["dialog"].dump() << inspect_ui()["message"].dump() << inspect_ui()["toast"].dump();
  wait_frame();
  EXPECT_TRUE(inspect_ui()["message"].is_null()) << inspect_ui()["message"].dump();
  EXPECT_NE(part_text(saved_bytes(path), "xl/worksheets/sheet1.xml").find("iconSet=\"3Stars\""),
            std::string::npos);

  run_command(app(), "home.insertRows", {{"rows", "3:3"}});
  ASSERT_TRUE(wait_document([](const Json& d) { return d["dirty"] == true; })["dirty"]);
  ASSERT_TRUE(x().key("ctrl+s"));
  const Json shown =
      wait_ui([](const Json& a) { return a["result"]["message"].is_object(); })["result"]["message"];
  const std::string text = shown.value("text", "");
  const std::string notice =
      "conditional formats the model does not hold (icon sets such as 3Stars) were dropped";
  EXPECT_NE(text.find(notice), std::string::npos) << text;
  EXPECT_EQ(text.find(notice), text.rfind(notice)) << "said more than once: " << text;
}

}  // namespace
}  // namespace tessary::testing
