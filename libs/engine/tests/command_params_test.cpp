/*
 * Checks the helpers that read a whole number or text from a JSON parameter, and the rule for
 * which command ids can be recorded.
 */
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
    // Kept as text so that the parser picks the number type: 3 arrives as an integer, 3.0 and 3e0
    // as floating point, and all must give 3. The value 1e300 is whole but beyond 64 bits, so it
    // is refused.
    const char* json_text;
    std::optional<uint64_t> want;
  };
  const Case cases[] = {
      {"3", 3},
      {"0", 0},
      {"18446744073709551615", UINT64_MAX},
      {"3.0", 3},
      {"3e0", 3},
      {"-0.0", 0},
      {"-3.0", std::nullopt},
      {"1e300", std::nullopt},
      {"1.5", std::nullopt},
      {"-3", std::nullopt},
      {"\"3\"", std::nullopt},
      {"true", std::nullopt},
      {"null", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(param_nonnegative_int(json::parse(c.json_text)), c.want) << c.json_text;
}

TEST(CommandParams, Text) {
  EXPECT_EQ(param_text(json("a b")), "a b");
  EXPECT_EQ(param_text(json("")), "");
  EXPECT_EQ(param_text(json(5)), std::nullopt);
}

TEST(CommandParams, RecordableCommands) {
  EXPECT_FALSE(is_recordable_command("automate.runScript"));
  EXPECT_FALSE(is_recordable_command("automate.recordActions"));
  // The dot matters: this id and automated.x share the letters of the refused ones but not the
  // automate. prefix.
  EXPECT_TRUE(is_recordable_command("automate"));
  EXPECT_TRUE(is_recordable_command("automated.x"));
  EXPECT_TRUE(is_recordable_command("home.bold"));
}

}  // namespace
}  // namespace engine
