#include "window/x11_number_row.h"

#include <gtest/gtest.h>

#include <vector>

namespace window {
namespace {

// A number row key of SDL's takes the layout's own character from the X
// key event right before it, only when that event is the same key: Shift
// on it types SDL's digit.
TEST(NumberRowCharactersTest, ANumberRowKeyTakesTheCharacterOfTheXEventBeforeIt) {
  struct Case {
    const char* what;
    std::optional<X11KeyLevels> before;
    SDL_Scancode scancode;
    bool pressed;
    std::optional<std::string> character;
  };
  const std::vector<Case> cases = {
      {"AZERTY's 6", X11KeyLevels{true, "-", "6"}, SDL_SCANCODE_6, true, "-"},
      {"AZERTY's 2 going up", X11KeyLevels{false, "é", "2"}, SDL_SCANCODE_2, false, "é"},
      {"AZERTY's 0", X11KeyLevels{true, "à", "0"}, SDL_SCANCODE_0, true, "à"},
      {"a digit of its own", X11KeyLevels{true, "6", "^"}, SDL_SCANCODE_6, true, std::nullopt},
      {"another key before it", X11KeyLevels{true, "a", "A"}, SDL_SCANCODE_6, true, std::nullopt},
      {"a release before a press", X11KeyLevels{false, "-", "6"}, SDL_SCANCODE_6, true, std::nullopt},
      {"no X event before it", std::nullopt, SDL_SCANCODE_6, true, std::nullopt},
      {"not the number row", X11KeyLevels{true, ")", "°"}, SDL_SCANCODE_MINUS, true, std::nullopt},
  };
  for (const Case& c : cases) {
    NumberRowCharacters row;
    row.system_event(c.before);
    EXPECT_EQ(row.take(c.scancode, c.pressed), c.character) << c.what;
    EXPECT_EQ(row.take(c.scancode, c.pressed), std::nullopt) << c.what << ": taken once";
  }
}

}  // namespace
}  // namespace window
