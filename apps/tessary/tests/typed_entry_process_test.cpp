// Numbers typed into a cell with the keyboard reach the engine with the
// number format their typing implies, General when it implies none.

#include <gtest/gtest.h>

#include <string>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class TypedEntryProcessTest : public RealInputTest {
 protected:
  // The parameters of the last cell.set the journal holds for `cell`.
  Json last_entry(const std::string& cell) {
    const Json journal = app().call("engine.journal")["result"];
    for (auto it = journal.rbegin(); it != journal.rend(); ++it)
      if ((*it)["command"] == "cell.set" && (*it)["params"].value("cell", "") == cell) return (*it)["params"];
    return Json();
  }
};

TEST_F(TypedEntryProcessTest, ATypedNumberSendsItsFormat) {
  ASSERT_TRUE(start());
  const struct {
    const char* cell;
    const char* keys;
    Json format;
    Json value;
  } cases[] = {
      {"B2", "4 2", "General", 42},
      {"B3", "1 2 percent", "0%", 0.12},
      {"B4", "1 comma 2 3 4 period 5", "#,##0.00", 1234.5},
      {"B5", "a b c", nullptr, "abc"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(x().click(cell_point(c.cell)));
    ASSERT_TRUE(x().key(c.keys));
    ASSERT_TRUE(x().key("Return"));
    const Json stored = wait_cell(c.cell, [&](const Json& v) { return v["value"] == c.value; });
    EXPECT_EQ(stored["value"], c.value) << c.cell;
    const Json params = last_entry(c.cell);
    ASSERT_TRUE(params.is_object()) << c.cell;
    EXPECT_EQ(params.contains("format") ? params["format"] : Json(), c.format) << params.dump();
  }
}

}  // namespace
}  // namespace tessary::testing
