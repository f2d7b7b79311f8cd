#pragma once

// Which key-tip badge a ribbon control shows while key tips are on, and the
// badge itself. `typed` is what has been typed since key tips came on (empty
// right after, and whenever they are off: then no control shows a badge).

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/context.h"
#include "ui/keytips.h"

namespace ui {

// The keys a control aimed at one target shows: the single continuation, or
// the common prefix of several when it is longer than what was typed.
std::optional<std::string> keytip_label(std::string_view typed, std::string_view target);
// The keys a control standing for several targets shows: of the next keys
// one longer than `typed`, the one most of its continuations begin with.
std::optional<std::string> keytip_label_for_targets(std::string_view typed,
                                                    std::span<const std::string_view> targets);
// The distinct group prefixes one key longer than `typed` that lead to the
// targets, for badges on group-level controls.
std::vector<std::string> keytip_group_prefixes(std::string_view typed,
                                               std::span<const std::string_view> targets);

// The badge of a menu entry running `command` with `params` (a JSON text,
// empty for none): the first of its keys exactly one longer than `typed`
// that extends it, from a row that does what the entry does. A row runs its
// own parameters, so entries sharing a command each show the row of their
// own choice, and one without a row shows none.
std::optional<std::string_view> menu_item_keytip(std::string_view typed, std::string_view command,
                                                 std::string_view params = {});

// Whether `row` does what a menu entry running `command` with `params`
// (a JSON text, empty for none) does.
bool keytip_row_runs(const KeyTipRow& row, std::string_view command, std::string_view params = {});

// Whether `typed` are a menu's own keys: a group prefix of two keys or
// more under which most of the rows that act are the menu's entries, as
// `is_entry` tells. Typed there, the menu opens so that its entries'
// badges show what goes on from there.
bool keytips_lead_into_menu(std::string_view typed, const std::function<bool(const KeyTipRow&)>& is_entry);

// Paints the rest of `keys` as a badge centred on `centre` when key tips are
// on (`typed` set) and `keys` extends what was typed.
void paint_keytip(tk::Context& ctx, const std::optional<std::string>& typed, std::string_view keys,
                  painter::Vec2 centre);

}  // namespace ui
