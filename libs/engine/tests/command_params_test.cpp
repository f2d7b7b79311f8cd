#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/cmd/command_params.h"
#include "model/rules.h"
#include "model/sheet.h"
#include "model/sheet_cells.h"

namespace engine {
namespace {

using nlohmann::json;

TEST(CommandParams, ParamNonnegativeInt) {
  struct Case {
    const char* json_text;
    std::optional<uint64_t> want;
  };
  const Case cases[] = {
      {"3", 3},
      {"0", 0},
      {"18446744073709551615", UINT64_MAX},
      {"3.0", std::nullopt},
      {"3e0", std::nullopt},
      {"1.5", std::nullopt},
      {"-3", std::nullopt},
      {"\"3\"", std::nullopt},
      {"true", std::nullopt},
      {"null", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(param_nonnegative_int(json::parse(c.json_text)), c.want) << c.json_text;
}

TEST(CommandParams, TextCharAndColour) {
  EXPECT_EQ(param_text(json("a b")), "a b");
  EXPECT_EQ(param_text(json("")), "");
  EXPECT_EQ(param_text(json(5)), std::nullopt);

  EXPECT_EQ(param_first_char(json(";;")), U';');
  EXPECT_EQ(param_first_char(json("\xC3\xA9t\xC3\xA9")), U'\u00e9');
  EXPECT_EQ(param_first_char(json("")), std::nullopt);
  EXPECT_EQ(param_first_char(json(59)), std::nullopt);

  EXPECT_EQ(param_hex_color(json("#1F4E79")), 0x1F4E79u);
  EXPECT_EQ(param_hex_color(json("FF1F4E79")), 0x1F4E79u);
  EXPECT_EQ(param_hex_color(json("#12345")), std::nullopt);
  EXPECT_EQ(param_hex_color(json("GG0000")), std::nullopt);
  EXPECT_EQ(param_hex_color(json(0x1F4E79)), std::nullopt);
}

TEST(CommandParams, ColumnKeyIndex) {
  const uint32_t kC = 2;
  struct Case {
    json entry;
    std::optional<uint32_t> want;
  };
  const Case cases[] = {
      {"B", 1},
      {"$b", 1},
      {"$$a", 0},
      {"XFD", 16383},
      {"xfd", 16383},
      {"XFE", std::nullopt},
      {"ABCD", std::nullopt},
      {"A1", std::nullopt},
      {"", std::nullopt},
      {"$", std::nullopt},
      {" B", std::nullopt},
      {2, 4},  // counted from the range's first column C
      {0, 2},
      {-1, std::nullopt},
      {1.5, std::nullopt},
      {2.0, std::nullopt},
      {4294967293u, UINT32_MAX},
      {4294967294u, std::nullopt},  // C plus this no longer fits
      {uint64_t(1) << 32, std::nullopt},
      {true, std::nullopt},
      {json::array({1}), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(column_key_index(c.entry, kC), c.want) << c.entry.dump();
}

TEST(CommandParams, NamesAndRecordableCommands) {
  EXPECT_EQ(error_style_name(model::ErrorStyle::Stop), "Stop");
  EXPECT_EQ(error_style_name(model::ErrorStyle::Warning), "Warning");
  EXPECT_EQ(error_style_name(model::ErrorStyle::Information), "Information");

  EXPECT_FALSE(is_recordable_command("automate.runScript"));
  EXPECT_FALSE(is_recordable_command("automate.recordActions"));
  EXPECT_TRUE(is_recordable_command("automate"));
  EXPECT_TRUE(is_recordable_command("automated.x"));
  EXPECT_TRUE(is_recordable_command("home.bold"));
}

TEST(CommandParams, RectIntersection) {
  auto r = [](const char* text) { return *core::parse_range_ref(text); };
  EXPECT_EQ(rect_intersection(r("A1:B2"), r("B2:C3")), r("B2:B2"));
  EXPECT_EQ(rect_intersection(r("A1:B2"), r("C3:D4")), std::nullopt);
  EXPECT_EQ(rect_intersection(r("A1:D4"), r("B2:C3")), r("B2:C3"));
  EXPECT_EQ(rect_intersection(r("A1:A10"), r("A10:C10")), r("A10"));
  EXPECT_EQ(rect_intersection(std::nullopt, r("A1:B2")), std::nullopt);
}

TEST(CommandParams, CellNumberValue) {
  model::Sheet sheet = model::sheet_new("S");
  model::set_cell_value(sheet, 0, 0, core::Value::number(4.5));
  model::set_cell_value(sheet, 0, 1, core::Value::text("4.5"));
  model::set_cell_value(sheet, 0, 2, core::Value::boolean(true));
  sheet.spilled_values.mut()[core::CellRef{3, 0}] = core::Value::number(7);

  EXPECT_EQ(cell_number_value(sheet, 0, 0), 4.5);
  EXPECT_EQ(cell_number_value(sheet, 3, 0), 7.0);  // spilled there
  EXPECT_EQ(cell_number_value(sheet, 0, 1), std::nullopt);
  EXPECT_EQ(cell_number_value(sheet, 0, 2), std::nullopt);
  EXPECT_EQ(cell_number_value(sheet, 9, 9), std::nullopt);
}

}  // namespace
}  // namespace engine
