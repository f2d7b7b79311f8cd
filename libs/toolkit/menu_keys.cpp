/*
 * Moves a highlight through a menu by keyboard, in a cycle that spans two frames. begin_frame
 * queues the menu's keys and applies them to the entries that the last layout recorded; then
 * begin_menu, the entry calls and end_menu lay the menu out again, report the outcome through
 * hovered and clicked, and swap in the new lists. There are two levels, the main column and one
 * nested menu: depth_ follows the layout, level_ follows the keys. begin_frame has to run before
 * the layout, as it clears the results of the last frame and sets those that entry and
 * submenu_entry read.
 */
#include "toolkit/menu_keys.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace tk {
namespace {

bool is_menu_key(Key k) {
  switch (k) {
    case Key::ArrowUp:
    case Key::ArrowDown:
    case Key::ArrowLeft:
    case Key::ArrowRight:
    case Key::Enter:
    case Key::Home:
    case Key::End:
    case Key::Escape:
      return true;
    default:
      return false;
  }
}

bool contains(const std::vector<Id>& ids, Id id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

void MenuKeys::begin_frame(uint64_t frame, std::vector<Event>& events, bool typing) {
  activate_ = open_submenu_ = escaped_menu_ = {};
  submenu_closed_ = picked_ = false;
  list_keys_.clear();
  // Only a menu laid out in the frame just before counts: one last shown in frame 7 is open at 8
  // and gone at 9.
  const bool was_open = !shown_.is_null() && shown_frame_ + 1 == frame;
  if (!was_open) {
    if (!shown_.is_null()) reset();
    shown_ = {};
    // Keys that waited for a menu that went (a pick closed it) belong to
    // whatever has the keyboard now.
    std::vector<Event> back;
    for (const KeyEvent& k : queue_) back.emplace_back(k);
    // They go in front because they were typed before the events of this frame.
    events.insert(events.begin(), back.begin(), back.end());
    queue_.clear();
    return;
  }
  if (mode_ == MenuKeyMode::Own) return;
  for (auto it = events.begin(); it != events.end();) {
    const auto* k = std::get_if<KeyEvent>(&*it);
    // A text field in the menu keeps its own editing keys; Escape still
    // closes a level.
    const bool take = k && k->pressed && is_menu_key(k->key) && !k->modifiers.alt && !k->modifiers.ctrl &&
                      !k->modifiers.command && (!typing || k->key == Key::Escape);
    if (take) {
      queue_.push_back(*k);
      it = events.erase(it);
    } else {
      ++it;
    }
  }
  work_off_queue();
}

void MenuKeys::work_off_queue() {
  while (!queue_.empty()) {
    const KeyEvent key = queue_.front();
    queue_.pop_front();
    // The key that returned false is already off the queue, and this frame's layout shows its
    // effect. With Down, Right, Down, where the first lands on an entry with a nested menu, the
    // last one waits until the nested entries are known.
    if (!apply(key)) break;
  }
}

bool MenuKeys::apply(const KeyEvent& key) {
  if (mode_ == MenuKeyMode::List) {
    switch (key.key) {
      case Key::ArrowUp:
        list_keys_.push_back(MenuKey::Up);
        return true;
      case Key::ArrowDown:
        list_keys_.push_back(MenuKey::Down);
        return true;
      case Key::Home:
        list_keys_.push_back(MenuKey::Home);
        return true;
      case Key::End:
        list_keys_.push_back(MenuKey::End);
        return true;
      case Key::Enter:
        list_keys_.push_back(MenuKey::Enter);
        return false;
      case Key::Escape:
        escaped_menu_ = shown_;
        return false;
      default:
        return true;
    }
  }
  Level& level = levels_[size_t(level_)];
  // The nested entries are not laid out yet, so there is nothing to highlight; enter_nested_ makes
  // entry() highlight the first one that appears.
  const auto into_nested = [&] {
    open_submenu_ = level.highlight;
    level_ = 1;
    levels_[1].highlight = {};
    enter_nested_ = true;
    return false;
  };
  // The main column keeps its highlight, so the keys go on from the entry whose nested menu was
  // left.
  const auto out_of_nested = [&] {
    level_ = 0;
    levels_[1].highlight = {};
    enter_nested_ = false;
    submenu_closed_ = true;
    return false;
  };
  switch (key.key) {
    case Key::ArrowDown:
      move(1, false);
      return true;
    case Key::ArrowUp:
      move(-1, false);
      return true;
    case Key::Home:
      move(-1, true);
      return true;
    case Key::End:
      move(1, true);
      return true;
    case Key::ArrowRight:
      if (level_ == 0 && is_submenu_entry(level.highlight)) return into_nested();
      return true;
    case Key::Enter:
      if (level_ == 0 && is_submenu_entry(level.highlight)) return into_nested();
      // With nothing highlighted Enter is used up without effect, and the keys behind it go on.
      if (level.highlight.is_null()) return true;
      activate_ = level.highlight;
      return false;
    case Key::ArrowLeft:
      if (level_ == 1) return out_of_nested();
      return true;
    case Key::Escape:
      if (level_ == 1) return out_of_nested();
      escaped_menu_ = shown_;
      return false;
    default:
      return true;
  }
}

// With no highlight the step starts from the current entry; without that either, Down takes the
// first entry and Up the last. With to_end only the sign of step counts.
void MenuKeys::move(int step, bool to_end) {
  Level& level = levels_[size_t(level_)];
  const std::vector<Id>& entries = level.entries;
  if (entries.empty()) return;
  const size_t n = entries.size();
  auto at = std::find(entries.begin(), entries.end(), level.highlight);
  if (at == entries.end() && !to_end) at = std::find(entries.begin(), entries.end(), level.current);
  // Adding n before the remainder keeps it from going negative: with 4 entries, Up from index 0
  // gives (0 + 4 - 1) % 4 = 3.
  size_t next;
  if (to_end)
    next = step > 0 ? n - 1 : 0;
  else if (at == entries.end())
    next = step > 0 ? 0 : n - 1;
  else
    next = size_t((int64_t(at - entries.begin()) + int64_t(n) + step) % int64_t(n));
  level.highlight = entries[next];
}

bool MenuKeys::is_submenu_entry(Id id) const { return !id.is_null() && contains(submenu_entries_, id); }

void MenuKeys::reset() {
  for (Level& level : levels_) level = {};
  submenu_entries_.clear();
  next_submenu_entries_.clear();
  level_ = depth_ = 0;
  enter_nested_ = false;
}

void MenuKeys::begin_menu(Id menu, MenuKeyMode mode) {
  if (building()) return;
  // The menu of the last frame keeps its highlight and level; another one starts afresh.
  if (menu != shown_) reset();
  building_ = menu;
  closing_ = body_owns_keys_ = false;
  mode_ = mode;
  depth_ = 0;
  for (Level& level : levels_) {
    level.next.clear();
    level.next_current = {};
  }
  next_submenu_entries_.clear();
}

void MenuKeys::end_submenu() { depth_ = 0; }

void MenuKeys::end_menu(uint64_t frame) {
  if (!building()) return;
  const Id menu = std::exchange(building_, {});
  // forget() was called during the layout, so the lists just built are thrown away and the next
  // frame finds no open menu.
  if (closing_) {
    closing_ = false;
    reset();
    shown_ = {};
    return;
  }
  for (Level& level : levels_) {
    level.entries.swap(level.next);
    level.next.clear();
    level.current = std::exchange(level.next_current, {});
    // An entry that was not laid out again loses the highlight, or a later Enter would wait to
    // activate something that is gone.
    if (!contains(level.entries, level.highlight)) level.highlight = {};
  }
  submenu_entries_.swap(next_submenu_entries_);
  next_submenu_entries_.clear();
  // Keys in a nested menu that no longer shows come back to the main one.
  if (level_ == 1 && levels_[1].entries.empty() && !enter_nested_) level_ = 0;
  // This governs the next begin_frame. begin_menu resets both the mode and the flag, so the body
  // has to claim the keys in each layout.
  if (body_owns_keys_) mode_ = MenuKeyMode::Own;
  shown_ = menu;
  shown_frame_ = frame;
  depth_ = 0;
}

void MenuKeys::forget(Id menu) {
  if (menu.is_null()) return;
  // Entries are still being collected at this point, so the reset is left to end_menu.
  if (building_ == menu) closing_ = true;
  if (shown_ == menu) {
    shown_ = {};
    if (!building()) reset();
  }
}

void MenuKeys::entry(Id id, bool& hovered, bool& clicked) {
  if (!building()) return;
  Level& level = levels_[size_t(depth_)];
  level.next.push_back(id);
  if (depth_ == 1 && enter_nested_) {
    level.highlight = id;
    enter_nested_ = false;
  }
  if (id == level.highlight) hovered = true;
  // activate_ comes from an Enter applied in this frame's begin_frame and is cleared by the next,
  // so the pick lasts one frame.
  if (id == activate_) clicked = picked_ = true;
}

void MenuKeys::current_entry(Id id) {
  if (building()) levels_[size_t(depth_)].next_current = id;
}

bool MenuKeys::submenu_entry(Id id) {
  if (!building()) return false;
  next_submenu_entries_.push_back(id);
  return !id.is_null() && open_submenu_ == id;
}

// Sets the same state as Right does in apply(), except open_submenu_, since the nested menu is
// already open.
void MenuKeys::enter_submenu(Id id) {
  if (!building() || depth_ != 0 || id.is_null()) return;
  levels_[0].highlight = id;
  levels_[1].highlight = {};
  level_ = 1;
  enter_nested_ = true;
}

bool MenuKeys::highlighted(Id id) const {
  if (id.is_null()) return false;
  return std::any_of(levels_.begin(), levels_.end(), [id](const Level& l) { return l.highlight == id; });
}

// The + 1 covers the part of a frame before the menu is laid out again.
bool MenuKeys::open(uint64_t frame) const {
  return building() || (!shown_.is_null() && shown_frame_ + 1 >= frame);
}

}  // namespace tk
