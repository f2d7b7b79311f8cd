#pragma once

// The keyboard of an open menu. The clickable widgets a menu lays out are
// its entries, top to bottom; a nested menu beside an entry is one level
// deeper. While a menu shows, its keys are taken out of the frame's input
// before any widget reads them, so nothing under the menu (the grid) moves:
// Up and Down move a highlight that the entry draws as its hover look,
// Home and End go to the ends, Right or Enter on an entry with a nested
// menu goes into it, Left or Escape comes back out, Enter picks, and
// Escape at the top closes the menu.
//
// Keys are worked off one at a time against the entries the last frame
// laid out; one that changes what shows (into or out of a nested menu, a
// pick) waits for the next frame with the rest behind it, so keys typed
// faster than frames still land where a person expects.

#include <array>
#include <deque>
#include <vector>

#include "toolkit/events.h"
#include "toolkit/id.h"

namespace tk {

// How a menu takes its keys: as entries the toolkit walks; as a list that
// is handed them (a long list that scrolls and lays out only its rows in
// view); or left in the input for a body that reads them itself (a colour
// grid, whose arrows go sideways too).
enum class MenuKeyMode : uint8_t { Entries, List, Own };

// A key that a list menu reads itself.
enum class MenuKey : uint8_t { Up, Down, Home, End, Enter };

class MenuKeys {
 public:
  // Start of a frame: while a menu showed in the last frame, takes its keys
  // out of `events`; with `typing` (a text field of the menu has the
  // keyboard) only Escape. A menu that has gone hands back keys still
  // waiting.
  void begin_frame(uint64_t frame, std::vector<Event>& events, bool typing);

  void begin_menu(Id menu, MenuKeyMode mode);
  void end_menu(uint64_t frame);
  void begin_submenu() { depth_ = 1; }
  void end_submenu();
  void forget(Id menu);
  // The main column of the menu being built reads its keys itself.
  void body_takes_keys() {
    if (building() && depth_ == 0) body_owns_keys_ = true;
  }

  // A clickable widget laid out in the menu being built becomes an entry;
  // the highlighted one reports hovered, the picked one clicked.
  void entry(Id id, bool& hovered, bool& clicked);
  // The entry that shows the current value: with nothing highlighted yet,
  // the arrow keys move from it rather than from an end of the menu.
  void current_entry(Id id);
  // The entry `id` opens a nested menu; true when the keys open it now.
  bool submenu_entry(Id id);
  bool highlighted(Id id) const;
  // The entry `id` of the main column opened its nested menu by other
  // means than the arrows (typed key tips): the keys go on in the nested
  // menu from its first entry, as after Right.
  void enter_submenu(Id id);
  // Enter picked an entry laid out in this frame.
  bool picked() const { return picked_; }

  bool building() const { return !building_.is_null(); }
  Id shown() const { return shown_; }
  // A menu showed in the last frame and has not closed, or shows now.
  bool open(uint64_t frame) const;
  // Escape asked the top level of `menu` to close in this frame.
  bool escaped(Id menu) const { return !escaped_menu_.is_null() && escaped_menu_ == menu; }
  // Left or Escape closed the nested menu in this frame.
  bool submenu_closed() const { return submenu_closed_; }
  // A list menu's keys of this frame, in order; taken once.
  std::vector<MenuKey> take_list_keys() { return std::move(list_keys_); }
  // Keys wait for the next frame.
  bool waiting() const { return !queue_.empty(); }

 private:
  struct Level {
    std::vector<Id> entries, next;
    Id highlight;
    Id current, next_current;
  };
  void work_off_queue();
  // False when the key must wait for a frame that shows its effect.
  bool apply(const KeyEvent& key);
  void move(int step, bool to_end);
  bool is_submenu_entry(Id id) const;
  void reset();

  Id shown_, building_;
  uint64_t shown_frame_ = 0;
  MenuKeyMode mode_ = MenuKeyMode::Entries;
  std::array<Level, 2> levels_;
  std::vector<Id> submenu_entries_, next_submenu_entries_;
  int depth_ = 0;  // the level being laid out
  int level_ = 0;  // the level the keys act on
  bool enter_nested_ = false;
  std::deque<KeyEvent> queue_;
  std::vector<MenuKey> list_keys_;
  Id activate_, open_submenu_, escaped_menu_;
  bool submenu_closed_ = false;
  bool closing_ = false;
  bool picked_ = false;
  bool body_owns_keys_ = false;  // the menu being built closed while it was laid out
};

}  // namespace tk
