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
// The same keys handed to `visit` one by one, without building a list.
template <class Visit>
void visit_keytips_for_target(std::string_view target, Visit&& visit);
// The first row with these keys is a group prefix, or no row has them and
// longer rows begin with them.
bool is_keytip_group_prefix(std::string_view keys);

inline bool keytip_aims_at(const KeyTipRow& row, std::string_view target) {
  switch (row.kind) {
    case 1:
    case 3:
    case 4:
      return row.target == target;
    case 2: {
      constexpr std::string_view kDialog = "dialog:";
      return target.starts_with(kDialog) && target.substr(kDialog.size()) == row.target;
    }
    default:
      return false;
  }
}

template <class Visit>
void visit_keytips_for_target(std::string_view target, Visit&& visit) {
  for (const KeyTipRow& row : keytip_table())
    if (keytip_aims_at(row, target)) visit(row.keys);
}

}  // namespace ui
