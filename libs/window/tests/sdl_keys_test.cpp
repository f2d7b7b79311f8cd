#include <gtest/gtest.h>

#include "window/sdl_keys.h"

namespace window {
namespace {

TEST(SdlKeysTest, PositionsNameTheirUsKeys) {
  struct Case {
    SDL_Scancode code;
    std::optional<std::string> name;
  } cases[] = {
      {SDL_SCANCODE_A, "A"},
      {SDL_SCANCODE_Q, "Q"},
      {SDL_SCANCODE_Z, "Z"},
      {SDL_SCANCODE_1, "Num1"},
      {SDL_SCANCODE_9, "Num9"},
      {SDL_SCANCODE_0, "Num0"},
      {SDL_SCANCODE_MINUS, "Minus"},
      {SDL_SCANCODE_EQUALS, "Equals"},
      {SDL_SCANCODE_SEMICOLON, "Semicolon"},
      {SDL_SCANCODE_APOSTROPHE, "Quote"},
      {SDL_SCANCODE_GRAVE, "Backtick"},
      {SDL_SCANCODE_COMMA, "Comma"},
      {SDL_SCANCODE_PERIOD, "Period"},
      {SDL_SCANCODE_SLASH, "Slash"},
      {SDL_SCANCODE_F4, "F4"},
      {SDL_SCANCODE_LEFT, "ArrowLeft"},
      {SDL_SCANCODE_PAGEDOWN, "PageDown"},
      {SDL_SCANCODE_LALT, "AltLeft"},
      {SDL_SCANCODE_RALT, "AltRight"},
      {SDL_SCANCODE_UNKNOWN, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(key_name_from_scancode(c.code), c.name) << int(c.code);
  // A Cyrillic letter's key code has no name: the window falls back to the
  // position, so Ctrl with the key at S still saves.
  EXPECT_EQ(key_name_from_sdl(0x44B), std::nullopt);  // "ы"
  EXPECT_EQ(key_name_from_sdl(SDLK_AMPERSAND), std::nullopt);
}

}  // namespace
}  // namespace window
