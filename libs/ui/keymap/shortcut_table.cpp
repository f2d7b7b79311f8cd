/*
 * Looks up the entry for a logical key and Shift, and separately writes a clock's date as text in
 * the workbook's date system. The lookup carries nothing out; its date entry leads the caller to
 * today_text for the text the cell editor opens with.
 */
#include "ui/keymap/shortcut_table.h"

#include <cmath>

#include "core/local_clock.h"
#include "core/value.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_value.h"

namespace ui {
namespace {

using EntryKind = ShortcutEntry::Kind;
using TableKey = tk::Key;

constexpr ShortcutEntry table_command(std::string_view id) { return {EntryKind::Command, id, {}}; }
constexpr ShortcutEntry table_dialog(std::string_view id, std::string_view params = {}) {
  return {EntryKind::Dialog, id, params};
}

// Days by which a serial in the 1900 system exceeds the 1904 serial of the same date: 45,000 there
// is 43,538 here.
constexpr double k1904Offset = 1'462.0;

}  // namespace

// Ctrl is not a parameter, so the caller must have checked it; otherwise a bare B would answer
// home.bold.
std::optional<ShortcutEntry> shortcut_entry(tk::Key logical, bool shift) {
  switch (logical) {
    case TableKey::Plus:
    case TableKey::Equals:
      // Both keys need Shift, while Minus below ignores it.
      if (shift) return table_dialog("insertCells");
      return std::nullopt;
    case TableKey::Minus:
      return table_dialog("deleteCells");
    case TableKey::Backtick:
      return table_command("formulas.showFormulas");
    case TableKey::Semicolon:
      return ShortcutEntry{EntryKind::DateEntry, {}, {}};
    case TableKey::Num0:
      return table_command(shift ? "home.unhideColumns" : "home.hideColumns");
    case TableKey::Num1:
      return table_dialog("formatCells");
    case TableKey::Num9:
      return table_command(shift ? "home.unhideRows" : "home.hideRows");
    case TableKey::A:
      return table_command("edit.selectAll");
    case TableKey::B:
      return table_command("home.bold");
    case TableKey::D:
      return table_command("edit.fillDown");
    case TableKey::E:
      return table_command("edit.flashFill");
    case TableKey::F:
      // The chord table takes Ctrl+Shift+F first when the physical key is F. On a layout with F
      // elsewhere, the chord passes that table by position and can get here.
      return shift ? table_command("data.filter") : table_dialog("find");
    case TableKey::G:
      return table_dialog("goTo");
    case TableKey::H:
      return table_dialog("find", R"({"replace":true})");
    case TableKey::I:
      return table_command("home.italic");
    case TableKey::K:
      return table_dialog("insertLink");
    case TableKey::N:
      return table_command("file.new");
    case TableKey::O:
      return table_command("file.open");
    case TableKey::P:
      return ShortcutEntry{EntryKind::PrintJob, {}, {}};
    case TableKey::R:
      return table_command("edit.fillRight");
    case TableKey::S:
      return table_command(shift ? "file.saveAs" : "file.save");
    case TableKey::T:
      return table_command(shift ? "formulas.autoSum" : "insert.table");
    case TableKey::U:
      return table_command("home.underline");
    case TableKey::W:
      // Never with `force`: a document with changes asks first.
      return table_command("file.close");
    case TableKey::Y:
      return table_command("edit.redo");
    case TableKey::Z:
      return table_command(shift ? "edit.redo" : "edit.undo");
    default:
      return std::nullopt;
  }
}

std::string today_text(const model::Workbook& book, double clock_ms) {
  const bool date1904 = book.date_system == core::DateSystem::D1904;
  double serial = core::clock_ms_serial(clock_ms);
  if (date1904) serial -= k1904Offset;
  // Compiled on the first call and shared by later ones.
  static const numfmt::SharedFormat kDate = numfmt::compiled_format("m/d/yyyy");
  // The floor drops the time of day, so 45,000.75 becomes 45,000. The formatter must get the same
  // date1904 flag that chose the offset, or the date would be 1,462 days off.
  return numfmt::format_value(core::Value::number(std::floor(serial)), kDate, date1904).text;
}

std::string today_text(const model::Workbook& book) { return today_text(book, core::local_wall_clock_ms()); }

}  // namespace ui
