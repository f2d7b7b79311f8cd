// Table headers with real keys. A formula typed into a table's header cell
// on the sales sample names the column by its result: the cell shows the
// result as text, the column takes it as its name, and the chart whose
// legend reads the header follows. Ctrl+T on numbers without a header row
// moves them down under a new one, and formulas reading them follow.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

size_t painted_count(const Json& texts, const std::string& text) {
  size_t n = 0;
  for (const Json& t : texts) n += t.value("text", "") == text;
  return n;
}

// Whether a painted run of exactly `text` covers the point.
bool painted_at(const Json& texts, const std::string& text, WindowPoint at) {
  for (const Json& t : texts) {
    if (t.value("text", "") != text) continue;
    const Json& r = t["rect"];
    if (r[0].get<double>() <= at.x + 60 && at.x - 60 <= r[2].get<double>() && r[1].get<double>() <= at.y &&
        at.y <= r[3].get<double>())
      return true;
  }
  return false;
}

// How many pixels of the rectangle differ between two screenshots.
size_t changed_pixels(const painter::PixelImage& a, const painter::PixelImage& b, WindowPoint from,
                      WindowPoint to) {
  if (a.size != b.size) return 0;
  size_t n = 0;
  for (size_t y = size_t(std::max(0, from.y)); y < std::min(size_t(std::max(0, to.y)), a.height()); ++y)
    for (size_t x = size_t(std::max(0, from.x)); x < std::min(size_t(std::max(0, to.x)), a.width()); ++x)
      n += !(a.at(x, y) == b.at(x, y));
  return n;
}

class TableHeaderProcessTest : public RealInputTest {};

TEST_F(TableHeaderProcessTest, AFormulaTypedIntoAHeaderNamesTheColumnByItsResult) {
  ASSERT_TRUE(start({"--sample", "sales"}, {{"TESSARY_NO_PREFS", "1"}}));
  ASSERT_EQ(wait_cell("C4", [](const Json& c) { return c["value"] == "Q1"; })["value"], "Q1");
  ASSERT_FALSE(wait_painted("Q1", [](const Json&) { return true; }).is_null()) << "the header is not painted";
  const WindowPoint c4 = cell_point("C4");
  // The column chart's lower band, from row 14 to row 17 of columns K to Q,
  // holds its category labels and its legend; only the legend names Q1.
  const WindowPoint band_from = cell_point("K14"), band_to = cell_point("Q17");
  const std::optional<painter::PixelImage> before = screenshot("table-header-before.png");
  ASSERT_TRUE(before);

  ASSERT_TRUE(x().click(c4));
  poll_until(app(), "document.inspect", Json::object(),
             [](const Json& a) { return a["result"]["selection"] == "C4"; });
  ASSERT_TRUE(x().type("=1+1"));
  ASSERT_TRUE(x().key("Return"));
  const Json cell = wait_cell("C4", [](const Json& c) { return c["value"] == "2"; });
  EXPECT_EQ(cell["value"], "2") << "the header took no name from its formula: " << cell.dump();
  EXPECT_TRUE(!cell["formula"].is_string() || cell["formula"].get<std::string>().empty()) << cell.dump();

  const Json sheet = saved_sheet();
  ASSERT_TRUE(sheet["tables"].is_array() && !sheet["tables"].empty()) << sheet.dump().substr(0, 400);
  const Json& columns = sheet["tables"][0]["columns"];
  ASSERT_GE(columns.size(), 2u);
  EXPECT_EQ(columns[1]["name"], "2") << columns.dump();

  // A frame drew the edit: the header cell shows the result.
  Json texts;
  result_until(app(), "ui.drawnTexts", Json::object(), [&](const Json& result) {
    texts = result["texts"];
    return painted_count(texts, "Q1") == 0;
  });
  EXPECT_EQ(painted_count(texts, "Q1"), 0u) << "the old name is still painted";
  EXPECT_TRUE(painted_at(texts, "2", c4)) << "the header cell does not show 2";
  EXPECT_EQ(painted_count(texts, "Column2"), 0u);
  // The legend, which reads the header, was painted anew.
  const std::optional<painter::PixelImage> after = screenshot("table-header-after.png");
  ASSERT_TRUE(after);
  EXPECT_GT(changed_pixels(*before, *after, band_from, band_to), 0u) << "the chart legend did not follow";
}

TEST_F(TableHeaderProcessTest, CtrlTOnABlockWithoutHeadersKeepsFormulasOnTheirData) {
  ASSERT_TRUE(start({}, {{"TESSARY_NO_PREFS", "1"}}));
  for (const auto& [ref, input] : {std::pair{"A1", "1"}, {"A2", "2"}, {"A3", "3"}, {"C1", "=SUM(A1:A3)"}})
    ASSERT_EQ(app().call("cell.set", {{"cell", ref}, {"input", input}})["ok"], true) << ref;
  ASSERT_EQ(wait_cell("C1", [](const Json& c) { return c["value"] == 6; })["value"], 6);
  ASSERT_TRUE(x().click(cell_point("A2")));
  poll_until(app(), "document.inspect", Json::object(),
             [](const Json& a) { return a["result"]["selection"] == "A2"; });
  ASSERT_TRUE(x().key("ctrl+t"));
  const Json header = wait_cell("A1", [](const Json& c) { return c["value"] == "Column1"; });
  ASSERT_EQ(header["value"], "Column1") << "Ctrl+T made no table without headers: " << header.dump();
  EXPECT_EQ(cell("A4")["value"], 3);
  const Json sum = cell("C1");
  EXPECT_EQ(sum["value"], 6) << sum.dump();
  EXPECT_EQ(sum["formula"], "=SUM(A2:A4)") << sum.dump();
  // What the grid paints for C1 after a frame.
  inspect_ui();
  EXPECT_TRUE(painted_at(painted_texts(), "6", cell_point("C1"))) << "C1 does not show 6";
}

}  // namespace
}  // namespace tessary::testing
