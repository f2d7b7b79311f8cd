#pragma once

// What the message box window shows: a warning badge with the title and the
// wrapped message beside it, and an OK button at the right edge below. The
// box keeps nothing between frames; its texts belong to the shell.

#include <string_view>

namespace tk {
class Ui;
}  // namespace tk

namespace ui {

inline constexpr float kMessageBoxWidth = 380;

// The whole body, exactly kMessageBoxWidth wide from the edge the area
// aligns to (the left, or the right in a right-to-left area). Sets `dismiss`
// on OK, Enter or Escape.
void message_box_body(tk::Ui& ui, std::string_view title, std::string_view message, bool& dismiss);
// The badge and the two texts: its first row.
void message_badge(tk::Ui& ui, std::string_view title, std::string_view message);
void message_ok_button(tk::Ui& ui, bool& dismiss);
// The title, strong, over the message, wrapped at the width left.
void message_texts(tk::Ui& ui, std::string_view title, std::string_view message);

}  // namespace ui
