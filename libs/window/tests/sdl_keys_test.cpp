#include <gtest/gtest.h>

#include <cstring>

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

// What a layout puts on a key, as its code says: the character for keys
// that type one, in UTF-8, and nothing for the others.
TEST(SdlKeysTest, AKeysCharacterIsItsCodePoint) {
  struct Case {
    SDL_Keycode code;
    const char* character;
  } cases[] = {
      {SDLK_MINUS, "-"},       {SDLK_RIGHTPAREN, ")"}, {SDLK_a, "a"},   {SDL_Keycode(0xDF), "\xC3\x9F"},
      {SDL_Keycode(0x20AC), "\xE2\x82\xAC"},          {SDLK_RETURN, ""}, {SDLK_DELETE, ""},
      {SDLK_ESCAPE, ""},       {SDLK_F1, ""},          {SDLK_LEFT, ""}, {SDLK_KP_MINUS, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(key_character_from_sdl(c.code), c.character) << c.code;
}

TEST(SdlKeysTest, TheKeypadWithoutNumLockNamesItsNavigationKeys) {
  struct Case {
    SDL_Keycode code;
    std::optional<std::string> name;
  } cases[] = {
      {SDLK_KP_0, "Insert"},     {SDLK_KP_1, "End"},         {SDLK_KP_2, "ArrowDown"},
      {SDLK_KP_3, "PageDown"},   {SDLK_KP_4, "ArrowLeft"},   {SDLK_KP_5, std::nullopt},
      {SDLK_KP_6, "ArrowRight"}, {SDLK_KP_7, "Home"},        {SDLK_KP_8, "ArrowUp"},
      {SDLK_KP_9, "PageUp"},     {SDLK_KP_PERIOD, "Delete"}, {SDLK_KP_ENTER, std::nullopt},
      {SDLK_2, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(keypad_navigation_name(c.code), c.name) << int(c.code);
}

// The toolkit moves content by the delta: a notch towards the user (SDL's
// negative y) lifts the content, showing rows further down, and a notch to the
// right (SDL's positive x) pushes it left, showing columns further right.
TEST(SdlKeysTest, TheWheelMovesTheContentTheWayItTurns) {
  struct Case {
    float x, y;
    float dx, dy;
  } cases[] = {
      {0, -1, 0, -kPointsPerWheelNotch},
      {0, 1, 0, kPointsPerWheelNotch},
      {1, 0, -kPointsPerWheelNotch, 0},
      {-1, 0, kPointsPerWheelNotch, 0},
      {0, -0.25f, 0, -0.25f * kPointsPerWheelNotch},
  };
  for (const Case& c : cases) {
    ScrollEvent e = scroll_from_wheel(c.x, c.y, {});
    EXPECT_FLOAT_EQ(e.dx, c.dx) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(e.dy, c.dy) << c.x << "," << c.y;
  }
  Modifiers shift;
  shift.shift = true;
  EXPECT_TRUE(scroll_from_wheel(0, 1, shift).modifiers.shift);
}

}  // namespace
}  // namespace window

namespace window {
namespace {

// An input method's composition reaches the window whole, long or short,
// with its caret: fifteen kana are 45 bytes, more than one SDL_TEXTEDITING
// holds.
TEST(SdlKeysTest, ACompositionComesWholeWithItsCaret) {
  const std::string long_text = "きょうはいいてんきですね、すね";
  ASSERT_GT(long_text.size(), 40u);
  SDL_Event ext{};
  ext.type = SDL_TEXTEDITING_EXT;
  ext.editExt.text = SDL_strdup(long_text.c_str());
  ext.editExt.start = 4;
  std::optional<CompositionEvent> whole = composition_from_sdl(ext);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->text, long_text);
  EXPECT_EQ(whole->caret, 4u);
  EXPECT_EQ(ext.editExt.text, nullptr) << "the heap copy is freed";

  SDL_Event edit{};
  edit.type = SDL_TEXTEDITING;
  std::strcpy(edit.edit.text, "にほん");
  edit.edit.start = 3;
  EXPECT_EQ(composition_from_sdl(edit), (CompositionEvent{"にほん", 3}));

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  EXPECT_EQ(composition_from_sdl(key), std::nullopt);
}

// An Alt chord's character is no typing; AltGr's characters are, though SDL
// reports AltGr as the right Alt.
TEST(SdlKeysTest, TextOfAnAltChordIsNoTyping) {
  struct Case {
    uint16_t mod;
    const char* text;
    const char* key;
    bool chord;
  } cases[] = {
      {KMOD_LALT, "q", "q", true},
      {KMOD_LALT | KMOD_LSHIFT, "Q", "q", true},
      {KMOD_LALT | KMOD_LSHIFT, "!", "1", true},
      {KMOD_LALT, " ", "", true},
      {KMOD_RALT, "q", "q", true},  // a right Alt that is Alt, not AltGr
      {KMOD_RALT | KMOD_LSHIFT, "Q", "q", true},
      {KMOD_RALT, " ", "", true},
      {KMOD_RALT, "@", "q", false},         // German AltGr+Q
      {KMOD_RALT, "\xC4\x99", "e", false},  // Polish AltGr+E: ę
      {KMOD_RALT | KMOD_LSHIFT, "\xC4\x98", "e", false},
      {KMOD_RALT, "\xC2\xA0", "", false},  // AltGr+Space: a no-break space
      {KMOD_MODE | KMOD_LALT, "@", "q", false},
      {KMOD_NONE, "q", "q", false},
      {KMOD_LSHIFT, "Q", "q", false},
      {KMOD_LCTRL, "1", "1", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text_of_alt_chord(c.mod, c.text, c.key), c.chord) << c.mod << " " << c.text;
}

}  // namespace
}  // namespace window
