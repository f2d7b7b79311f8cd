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

// Today's date in the workbook's date system, as "m/d/yyyy", from the
// clock read as UTC (milliseconds since 1970; a clock before 1970 reads as
// serial 46,302.5).
std::string today_text(const model::Workbook& book, double utc_ms);
std::string today_text(const model::Workbook& book);
// The clock as a serial day number of the 1900 date system.
double utc_serial(double utc_ms);

}  // namespace ui
