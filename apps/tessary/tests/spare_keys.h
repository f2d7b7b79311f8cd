#pragma once

// Characters the display's keyboard layout has no key for, put on keys of
// their own for as long as the layout stays: xdotool would otherwise bind
// each to a spare key only while it presses it, and a window that reads the
// key after the binding is gone reads nothing.

#include <string>
#include <string_view>

namespace tessary::testing {

// Binds every character of `text` (UTF-8) that no key of the display's
// layout gives to a key that gives nothing; false when the display cannot
// be reached or too few keys are free. A new layout (setxkbmap) drops them.
bool bind_missing_characters(const std::string& display, std::string_view text);

}  // namespace tessary::testing
