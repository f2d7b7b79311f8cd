#pragma once

// The ribbon's key-tip table and the lookups on it. Keys are upper-case
// letters and digits compared byte for byte; where several rows match, the
// first in table order wins.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/keytips.h"

namespace ui {

std::span<const KeyTipRow> keytip_table();

// The first row whose keys equal `typed`.
std::optional<KeyTipRow> keytip_lookup(std::string_view typed);
// Whether some row's keys are strictly longer than `typed` and begin with it.
bool keytip_has_prefix(std::string_view typed);
// The keys of every row, in table order, aimed at `target`: kinds 1, 3 and 4
// by their target, kind 2 as "dialog:" followed by its target.
std::vector<std::string_view> keytips_for_target(std::string_view target);
// The first row with these keys is a group prefix, or no row has them and
// longer rows begin with them.
bool is_keytip_group_prefix(std::string_view keys);

}  // namespace ui
