/*
 * Runs key_from_name over a table of inputs, each of which gives either one key name or nothing.
 */
#include <gtest/gtest.h>

#include "window/key_names.h"

namespace window {
namespace {

TEST(KeyNamesTest, NamesAndSingleCharacters) {
  struct Case {
    const char* name;
    std::optional<std::string> key;
  };
  // Case counts for names but not for single letters: "enter" gives nothing, while "a" gives "A".
  // A digit's key is Num7, never a bare "7".
  const Case cases[] = {
      {"Enter", "Enter"},
      {"ArrowUp", "ArrowUp"},
      {"Up", "ArrowUp"},
      {"F1", "F1"},
      {"F35", "F35"},
      {"F36", std::nullopt},
      {"F0", std::nullopt},
      {"F01", std::nullopt},
      {"a", "A"},
      {"Z", "Z"},
      {"7", "Num7"},
      {"Num0", "Num0"},
      {"+", "Plus"},
      {" ", "Space"},
      {",", "Comma"},
      {"BrowserBack", "BrowserBack"},
      {"enter", std::nullopt},
      {"Return", std::nullopt},
      {"", std::nullopt},
      {"Ctrl+S", std::nullopt},
      {"\xc3\xa9", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(key_from_name(c.name), c.key) << c.name;
}

}  // namespace
}  // namespace window
