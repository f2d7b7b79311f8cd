#pragma once

// SDL's key codes and modifier state in the window's own terms.

#include <SDL2/SDL_keyboard.h>

#include <optional>
#include <string>

#include "window/input_events.h"

namespace window {

std::optional<std::string> key_name_from_sdl(SDL_Keycode code);
// The key at this position on a US layout, whatever the active layout is.
std::optional<std::string> key_name_from_scancode(SDL_Scancode code);
Modifiers modifiers_from_sdl(uint16_t mod);

}  // namespace window
