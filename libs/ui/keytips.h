#pragma once

// The keyboard shortcut pass: Alt pressed and released alone, or F10,
// shows the ribbon's key tips; typed letters and digits then walk the
// key-tip table to a tab, a group, a command, a dialog or a drop-down. The
// events the pass acts on are taken out of the frame's input.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/keys.h"

namespace tk {
class Context;
}

namespace ui {

// Kinds: 1 command, 2 dialog, 3 command shown as unavailable, 4 drop-down
// or gallery, 5 ribbon tab, 6 prefix of a group.
struct KeyTipRow {
  std::string_view keys;
  uint8_t kind = 1;
  std::string_view target;
  // The parameters kinds 1 and 3 run the command with, or kind 2 opens the
  // dialog with, as a JSON object text; empty: an empty object.
  std::string_view params = {};
};

class KeyTipTable {
 public:
  explicit KeyTipTable(std::span<const KeyTipRow> rows) : rows_(rows) {}
  std::optional<KeyTipRow> lookup(std::string_view keys) const;
  // Whether some row's keys strictly extend `keys`.
  bool has_prefix(std::string_view keys) const;

 private:
  std::span<const KeyTipRow> rows_;
};

struct KeyTipState {
  std::vector<tk::Key> held;
  std::optional<std::string> typed;  // none: the mode is off
  bool lone_alt_armed = false;
  // Groups the ribbon's row is to move by (Right +1, Left -1 in the mode),
  // so that groups a narrow window leaves out come in with their badges.
  int row_steps = 0;
};

// Kinds: 0 select a ribbon tab, then 1 to 4 as the row kinds.
struct ShortcutAction {
  uint64_t kind = 0;
  std::string target;
  std::string params;  // as the row's
  friend bool operator==(const ShortcutAction&, const ShortcutAction&) = default;
};

std::vector<ShortcutAction> handle_shortcuts(KeyTipState& state, tk::Context& ctx, bool enabled,
                                             const KeyTipTable& table);
void push_shortcut_action(KeyTipState& state, const KeyTipRow& row, std::vector<ShortcutAction>& out);
void toggle_keytip_mode(KeyTipState& state);

}  // namespace ui
