/*
 * Tests a key press against two nested sets of chords: a history chord is always a workbook chord
 * too, so a caller that leaves undo and redo to a text field has to ask is_history_chord
 * separately. Ctrl and Command count alike, and Alt rules a chord out.
 */
#include "ui/keymap/workbook_chords.h"

#include "ui/keymap/key_to_command.h"

namespace ui {

bool is_history_chord(tk::Key logical, std::optional<tk::Key> physical, tk::Modifiers m) {
  if (!(m.ctrl || m.command) || m.alt) return false;
  const tk::Key key = chord_key(logical, physical);
  // Z counts with or without Shift, Y only without it.
  return key == tk::Key::Z || (key == tk::Key::Y && !m.shift);
}

bool is_workbook_chord(tk::Key logical, std::optional<tk::Key> physical, tk::Modifiers m) {
  if (is_history_chord(logical, physical, m)) return true;
  const bool ctrl = (m.ctrl || m.command) && !m.alt;
  const bool plain = !(m.ctrl || m.command) && !m.alt;
  switch (chord_key(logical, physical)) {
    case tk::Key::S:  // save, and with Shift save as
    case tk::Key::Tab:
    case tk::Key::F6:  // the next window, with Shift the one before
      return ctrl;
    case tk::Key::P:
    case tk::Key::F:
    case tk::Key::H:
    case tk::Key::N:
    case tk::Key::O:
    case tk::Key::W:
    case tk::Key::F4:
      return ctrl && !m.shift;
    case tk::Key::F12:
      return plain && !m.shift;
    default:
      return false;
  }
}

}  // namespace ui
