/*
 * Turns one frame's input events into ribbon actions, with the key-tip mode kept in KeyTipState
 * from frame to frame. handle_shortcuts pairs text events with the presses that typed them, walks
 * the events in order while marking what it consumes, then rebuilds the list without those. The
 * mode is on exactly while `typed` holds a value, an empty string meaning that nothing has been
 * typed yet. Keys consumed on their press are remembered in `held`, so that their repeats and
 * releases are swallowed even after an action has closed the mode.
 */
#include "ui/keytips.h"

#include <algorithm>

#include "toolkit/context.h"

namespace ui {
namespace {

// The letter or digit a key types in key-tip mode.
std::optional<char> keytip_char(tk::Key k) {
  // Both ranges rely on the enumerators being consecutive: a key two past A gives 'C'.
  if (k >= tk::Key::A && k <= tk::Key::Z) return char('A' + (int(k) - int(tk::Key::A)));
  if (k >= tk::Key::Num0 && k <= tk::Key::Num9) return char('0' + (int(k) - int(tk::Key::Num0)));
  return std::nullopt;
}

bool is_ctrl_alt_super(tk::Key k) {
  return k == tk::Key::AltLeft || k == tk::Key::AltRight || k == tk::Key::CtrlLeft ||
         k == tk::Key::CtrlRight || k == tk::Key::SuperLeft || k == tk::Key::SuperRight;
}

// Forgets the held keys and the row steps too, so the release of a key swallowed earlier passes
// through afterwards. toggle_keytip_mode and push_shortcut_action leave `held` alone, and there
// the release is still swallowed.
void end_mode(KeyTipState& s) {
  s.typed.reset();
  s.lone_alt_armed = false;
  s.held.clear();
  s.row_steps = 0;
}

// Escape takes back the last typed key, or leaves the mode with none typed.
void step_back(KeyTipState& s) {
  // Needs `typed` to be set, which both callers check. "HB" becomes "H"; an empty string becomes
  // no value, which turns the mode off.
  if (s.typed->empty())
    s.typed.reset();
  else
    s.typed->pop_back();
}

// For each text event, the index of the key event that typed it.
std::vector<std::optional<size_t>> pair_text_with_keys(const std::vector<tk::Event>& events) {
  std::vector<std::optional<size_t>> partner(events.size());
  std::vector<bool> taken(events.size(), false);
  // A press qualifies if it is a letter or digit or carries Alt, Ctrl or Command, and it goes to
  // one text event at most.
  auto fits = [&](size_t j) {
    const auto* k = std::get_if<tk::KeyEvent>(&events[j]);
    if (!k || !k->pressed || taken[j]) return false;
    return keytip_char(k->key).has_value() || k->modifiers.alt || k->modifiers.ctrl || k->modifiers.command;
  };
  // Modifier events are skipped, so the candidates are the nearest other event on each side, the
  // one before tried first. In the order key A, "a", key B, "b", each text takes the key before
  // it; with "a" ahead of key A, the key after it is used.
  for (size_t i = 0; i < events.size(); ++i) {
    if (!std::holds_alternative<tk::TextEvent>(events[i])) continue;
    std::optional<size_t> before, after;
    for (size_t j = i; j-- > 0;) {
      if (std::holds_alternative<tk::ModifiersEvent>(events[j])) continue;
      before = j;
      break;
    }
    for (size_t j = i + 1; j < events.size(); ++j) {
      if (std::holds_alternative<tk::ModifiersEvent>(events[j])) continue;
      after = j;
      break;
    }
    for (std::optional<size_t> j : {before, after}) {
      if (j && fits(*j)) {
        partner[i] = *j;
        taken[*j] = true;
        break;
      }
    }
  }
  return partner;
}

}  // namespace

std::optional<KeyTipRow> KeyTipTable::lookup(std::string_view keys) const {
  for (const KeyTipRow& r : rows_)
    if (r.keys == keys) return r;
  return std::nullopt;
}

bool KeyTipTable::has_prefix(std::string_view keys) const {
  for (const KeyTipRow& r : rows_)
    if (r.keys.size() > keys.size() && r.keys.substr(0, keys.size()) == keys) return true;
  return false;
}

void toggle_keytip_mode(KeyTipState& s) {
  if (s.typed) {
    s.typed.reset();
  } else {
    // An empty string, not an absent one: letters are read as key tips only while `typed` has a
    // value.
    s.typed = std::string();
  }
  s.lone_alt_armed = false;
}

void push_shortcut_action(KeyTipState& s, const KeyTipRow& row, std::vector<ShortcutAction>& out) {
  s.typed.reset();
  // A ribbon tab is row kind 5 but action kind 0; the other kinds keep their number.
  out.push_back({row.kind == 5 ? 0u : uint64_t(row.kind), std::string(row.target), std::string(row.params)});
}

std::vector<ShortcutAction> handle_shortcuts(KeyTipState& s, tk::Context& ctx, bool enabled,
                                             const KeyTipTable& table) {
  std::vector<ShortcutAction> actions;
  // While disabled, the events stay in the input untouched and the mode ends rather than pauses.
  if (!enabled) {
    end_mode(s);
    return actions;
  }
  // The Escape that closed a menu the keys opened (Borders, after H B)
  // goes back a key as well, to the badges that led there; kept as typed,
  // the keys of the closed menu would take the next F10 as leaving.
  if (s.typed && ctx.popup_escaped_this_frame()) step_back(s);
  std::vector<tk::Event>& events = ctx.input().events_mut();
  std::vector<std::optional<size_t>> partner = pair_text_with_keys(events);
  std::vector<bool> consumed(events.size(), false);
  // The inverse of `partner`: a consumed key finds its text here, whether that comes before or
  // after it.
  std::vector<std::optional<size_t>> text_of_key(events.size());
  for (size_t i = 0; i < events.size(); ++i)
    if (partner[i]) text_of_key[*partner[i]] = i;

  for (size_t i = 0; i < events.size(); ++i) {
    const tk::Event& ev = events[i];
    // These end the mode but are not consumed, so they remain in the input.
    if (std::holds_alternative<tk::CopyEvent>(ev) || std::holds_alternative<tk::CutEvent>(ev) ||
        std::holds_alternative<tk::PasteEvent>(ev) || std::holds_alternative<tk::ImeEvent>(ev) ||
        std::holds_alternative<tk::ScrollEvent>(ev)) {
      end_mode(s);
      continue;
    }
    if (const auto* b = std::get_if<tk::PointerButtonEvent>(&ev)) {
      if (b->pressed) end_mode(s);
      continue;
    }
    if (const auto* f = std::get_if<tk::FocusEvent>(&ev)) {
      if (!f->focused) end_mode(s);
      continue;
    }
    if (std::holds_alternative<tk::TextEvent>(ev)) {
      s.lone_alt_armed = false;
      // A text that goes with a key event follows that event's fate.
      if (s.typed && !partner[i]) consumed[i] = true;
      continue;
    }
    if (const auto* m = std::get_if<tk::ModifiersEvent>(&ev)) {
      // A change to Alt alone matches neither branch, so the modifier event that comes with an Alt
      // press does not disarm it.
      if (m->modifiers.ctrl || m->modifiers.command) {
        end_mode(s);
      } else if (m->modifiers.shift) {
        s.lone_alt_armed = false;
      }
      continue;
    }
    const auto* k = std::get_if<tk::KeyEvent>(&ev);
    if (!k) continue;
    tk::Modifiers mods = k->modifiers;

    // Only the left Alt can toggle the mode; the right one reaches the check below and ends it.
    // The first press arms, and the release toggles if nothing in between disarmed it. A repeat
    // does not arm again, so Alt held through a click stays disarmed.
    if (k->key == tk::Key::AltLeft && !mods.ctrl && !mods.command && !mods.shift) {
      if (k->pressed) {
        if (!k->repeat) s.lone_alt_armed = true;
        consumed[i] = true;
      } else if (s.lone_alt_armed) {
        toggle_keytip_mode(s);
        consumed[i] = true;
      }
      continue;
    }
    s.lone_alt_armed = false;
    if (mods.ctrl || mods.command || mods.alt || is_ctrl_alt_super(k->key)) {
      end_mode(s);
      continue;
    }

    bool consume = false;
    if (!k->pressed) {
      auto it = std::find(s.held.begin(), s.held.end(), k->key);
      // A key pressed before the mode came on is not in `held`, so its release passes through to
      // match the press that did.
      if (it != s.held.end()) {
        s.held.erase(std::remove(s.held.begin(), s.held.end(), k->key), s.held.end());
        consume = true;
      }
    } else if (k->repeat && (s.typed || std::find(s.held.begin(), s.held.end(), k->key) != s.held.end())) {
      // Holding a letter therefore types it once, and its repeats stay swallowed after its action
      // has closed the mode.
      consume = true;
    } else if (k->key == tk::Key::F10 && !mods.shift) {
      toggle_keytip_mode(s);
      consumed[i] = true;
      continue;
    } else if (k->key == tk::Key::F10 && !s.typed) {
      continue;
    } else if (k->key == tk::Key::ShiftLeft || k->key == tk::Key::ShiftRight || !s.typed) {
      // Past this branch `typed` is known to be set, which step_back and the candidate below rely
      // on.
      continue;
    } else if (k->key == tk::Key::Escape) {
      step_back(s);
      consume = true;
    } else if (k->key == tk::Key::ArrowRight || k->key == tk::Key::ArrowLeft) {
      s.row_steps += k->key == tk::Key::ArrowRight ? 1 : -1;
      consume = true;
    } else if (auto c = keytip_char(k->key)) {
      std::string candidate = *s.typed + *c;
      std::optional<KeyTipRow> row = table.lookup(candidate);
      // A tab is selected at once, and the mode stays on if longer rows continue from its keys.
      // Group prefixes only extend `typed`, while rows of kinds 1 to 4 act and leave the mode.
      if (row && row->kind == 5) {
        actions.push_back({0, std::string(row->target), {}});
        if (table.has_prefix(candidate)) {
          s.typed = candidate;
        } else {
          s.typed.reset();
        }
      } else if (row && row->kind == 6) {
        s.typed = candidate;
      } else if (row && row->kind >= 1 && row->kind <= 4) {
        push_shortcut_action(s, *row, actions);
      } else if (!row && table.has_prefix(candidate)) {
        s.typed = candidate;
      }
      // A key that leads nowhere is consumed as well and `typed` stays as it was: if no row begins
      // with "HX", X after "H" changes nothing.
      consume = true;
    } else {
      consume = true;  // no key tip is named like this key
    }
    if (consume) {
      consumed[i] = true;
      if (k->pressed && std::find(s.held.begin(), s.held.end(), k->key) == s.held.end())
        s.held.push_back(k->key);
      // Without this, the text of a swallowed key would still arrive as typing.
      if (text_of_key[i]) consumed[*text_of_key[i]] = true;
    }
  }

  // Rebuilt only after the loop, because `partner` and `text_of_key` hold indices into the
  // original list.
  std::vector<tk::Event> kept;
  kept.reserve(events.size());
  for (size_t i = 0; i < events.size(); ++i)
    if (!consumed[i]) kept.push_back(std::move(events[i]));
  events = std::move(kept);
  return actions;
}

}  // namespace ui
