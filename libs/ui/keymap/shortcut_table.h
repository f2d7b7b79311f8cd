#pragma once

// The Ctrl shortcut table: the last stage of the grid's keys, for a chord
// with Ctrl that neither the chord table nor the grid took. It matches the
// logical key, the character the layout puts there, and looks only at Shift.

#include <optional>
#include <string>

#include "model/workbook.h"
#include "toolkit/keys.h"

namespace ui {

struct ShortcutEntry {
  enum class Kind : uint8_t { Command, Dialog, PrintJob, DateEntry };
  Kind kind = Kind::Command;
  std::string_view id;
  std::string_view params;  // a JSON object text; empty: an empty object
  friend bool operator==(const ShortcutEntry&, const ShortcutEntry&) = default;
};

std::optional<ShortcutEntry> shortcut_entry(tk::Key logical, bool shift);

// The date of a wall clock in the workbook's date system, as "m/d/yyyy"
// (milliseconds since 1970-01-01 00:00 of that clock; a clock before 1970
// reads as serial 46,302.5); without a clock, today on the machine's.
std::string today_text(const model::Workbook& book, double clock_ms);
std::string today_text(const model::Workbook& book);

}  // namespace ui
