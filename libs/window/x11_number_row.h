#pragma once

// The characters the layout puts on the number row. SDL names those keys
// by their digits whatever the layout types with them (AZERTY's "&", "é",
// "-" without Shift), so a chord by the character a person sees on the key,
// Ctrl with AZERTY's "-" among them, needs the key's own character from the
// X event SDL read the key from.

#include <SDL2/SDL_scancode.h>

#include <optional>
#include <string>

struct SDL_SysWMmsg;

namespace window {

// A key event as the X server reports it: the characters of its first two
// levels (without and with Shift) in the event's group, empty where the
// level types none.
struct X11KeyLevels {
  bool pressed = true;
  std::string plain, shifted;
};

// The key event an SDL system event carries; none for any other event.
std::optional<X11KeyLevels> x11_key_levels(const SDL_SysWMmsg* msg);

// Pairs SDL's key events with the X key events they came from. SDL queues
// the system event of each X event just before the events it makes of it;
// a key the input method took (a dead key) comes without one.
class NumberRowCharacters {
 public:
  // Every system event, in queue order.
  void system_event(std::optional<X11KeyLevels> event);
  // The unshifted character the layout puts on the number row's key
  // `scancode` going down or up, when the X event before it was that key:
  // one of its levels types SDL's digit. None for other keys, and when the
  // layout's character is the digit itself.
  std::optional<std::string> take(SDL_Scancode scancode, bool pressed);

 private:
  std::optional<X11KeyLevels> last_;
};

}  // namespace window
