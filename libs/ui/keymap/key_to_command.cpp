/*
 * Decides what a chord on the grid asks for and returns it as a value; nothing is carried out
 * here. The lookup first reduces the logical and physical key to the one key to match, then sorts
 * the modifiers into groups, and a switch on the key tests those groups and Shift. An empty result
 * leaves the key to the later stages, so a chord added here hides the same chord in the shortcut
 * table. No state is kept between calls.
 */
#include "ui/keymap/key_to_command.h"

namespace ui {
namespace {

using ChordKind = KeyAction::Kind;
using ChordKey = tk::Key;

// The action holds views of the id and params, not copies, so pass string literals: a view of a
// temporary string would dangle once the action is returned.
constexpr KeyAction chord_command(std::string_view id, std::string_view params = {}) {
  return {ChordKind::Command, id, params, 0};
}
constexpr KeyAction chord_dialog(std::string_view id, std::string_view params = {}) {
  return {ChordKind::Dialog, id, params, 0};
}
constexpr KeyAction chord_simple(ChordKind kind) { return {kind, {}, {}, 0}; }
constexpr KeyAction chord_zoom(int32_t step) { return {ChordKind::Zoom, {}, {}, step}; }
constexpr KeyAction chord_number_format(std::string_view params) {
  return chord_command("home.numberFormat", params);
}
constexpr KeyAction chord_border(std::string_view params) { return chord_command("home.borders", params); }

}  // namespace

// Navigation keys go by meaning, the rest by position. On a German layout the key that types Z
// sits where a US keyboard has Y, so logical Z with physical Y gives Y. An event without a
// physical key falls back to the logical one.
tk::Key chord_key(tk::Key logical, std::optional<tk::Key> physical) {
  switch (logical) {
    case ChordKey::ArrowDown:
    case ChordKey::ArrowLeft:
    case ChordKey::ArrowRight:
    case ChordKey::ArrowUp:
    case ChordKey::Insert:
    case ChordKey::Delete:
    case ChordKey::Home:
    case ChordKey::End:
    case ChordKey::PageUp:
    case ChordKey::PageDown:
      return logical;
    default:
      return physical.value_or(logical);
  }
}

std::optional<KeyAction> key_to_command(tk::Key logical, std::optional<tk::Key> physical, tk::Modifiers m) {
  // Ctrl and the command modifier are one key here.
  const bool c = m.ctrl || m.command;
  const bool a = m.alt;
  const bool s = m.shift;
  const bool plain = !a && !c;  // Shift may or may not be held
  // plain, ctrl_only and ctrl_alt exclude one another and all leave Shift open, so a case must
  // test s wherever Shift matters. Alt without Ctrl belongs to none of the three and is spelled a
  // && !c.
  const bool ctrl_only = c && !a;
  const bool ctrl_alt = c && a;

  switch (chord_key(logical, physical)) {
    case ChordKey::Space:
      // Shift selects the row, Ctrl the column and both together everything. Space alone matches
      // no test, so an ordinary typed space is not claimed.
      if (ctrl_only && s) return chord_command("edit.selectAll");
      if (plain && s) return chord_command("selection.row");
      if (ctrl_only && !s) return chord_command("selection.column");
      return std::nullopt;
    case ChordKey::ArrowDown:
      if (a && !c && !s) return chord_simple(ChordKind::CellDropdown);
      return std::nullopt;
    case ChordKey::ArrowLeft:
      if (a && !c && s) return chord_command("data.ungroup");
      return std::nullopt;
    case ChordKey::ArrowRight:
      if (a && !c && s) return chord_command("data.group");
      return std::nullopt;
    case ChordKey::Home:
      // One arm has to be wrapped in std::optional, because a KeyAction and std::nullopt have no
      // common type for the conditional operator. Ctrl+Home without Shift stays unclaimed.
      if (ctrl_only) return s ? std::optional(chord_simple(ChordKind::ExtendToSheetStart)) : std::nullopt;
      if (plain && s) return chord_simple(ChordKind::ExtendToRowStart);
      return std::nullopt;
    case ChordKey::End:
      if (ctrl_only && s) return chord_simple(ChordKind::ExtendToLastCell);
      return std::nullopt;
    case ChordKey::PageDown:
      // Shift is not tested, so Alt+Shift+PageDown gives the same action as Alt+PageDown; PageUp
      // below follows the same rule.
      if (a && !c) return chord_simple(ChordKind::ScreenRight);
      return std::nullopt;
    case ChordKey::PageUp:
      if (a && !c) return chord_simple(ChordKind::ScreenLeft);
      return std::nullopt;
    case ChordKey::Plus:
      if (ctrl_alt) return chord_zoom(10);
      return std::nullopt;
    case ChordKey::Equals:
      // On a US keyboard the plus sign is Shift on this physical key, so zooming in must match
      // Equals as well as Plus. ctrl_alt ignores Shift, so both the shifted and unshifted chord
      // give a step of 10.
      if (ctrl_alt) return chord_zoom(10);
      if (a && !c && !s) return chord_command("formulas.autoSum");
      return std::nullopt;
    case ChordKey::Minus:
      // Ctrl+Minus without Shift is left for the shortcut table, where it opens deleteCells.
      if (ctrl_only && s) return chord_border(R"({"preset":"none"})");
      if (ctrl_alt) return chord_zoom(-10);
      return std::nullopt;
    case ChordKey::Period:
      if (ctrl_only && s) return chord_command("home.increaseFontSize");
      return std::nullopt;
    case ChordKey::Comma:
      if (ctrl_only && s) return chord_command("home.decreaseFontSize");
      return std::nullopt;
    case ChordKey::Semicolon:
      // Ctrl+Semicolon alone is the shortcut table's date entry.
      if (ctrl_only && s) return chord_simple(ChordKind::InsertTime);
      return std::nullopt;
    case ChordKey::Quote:
      if (ctrl_only) return chord_simple(s ? ChordKind::ValueFromAbove : ChordKind::FormulaFromAbove);
      return std::nullopt;
    case ChordKey::Backtick:
      if (ctrl_only && s) return chord_number_format(R"({"format":"General"})");
      return std::nullopt;
    case ChordKey::Num1:
      // Ctrl+1 without Shift belongs to the shortcut table's formatCells, so only the shifted
      // chord is taken, unlike Num2 to Num5, where both are.
      if (ctrl_only && s) return chord_number_format(R"({"code":"#,##0.00"})");
      return std::nullopt;
    case ChordKey::Num2:
      if (ctrl_only) return s ? chord_number_format(R"({"code":"h:mm AM/PM"})") : chord_command("home.bold");
      return std::nullopt;
    case ChordKey::Num3:
      if (ctrl_only) return s ? chord_number_format(R"({"code":"d-mmm-yy"})") : chord_command("home.italic");
      return std::nullopt;
    case ChordKey::Num4:
      // The shifted format ends in a parenthesis followed by a quote, which would close a plain
      // raw string early; the ~ delimiter keeps that pair inside the text.
      if (ctrl_only)
        return s ? chord_number_format(R"~({"code":"$#,##0.00_);($#,##0.00)"})~")
                 : chord_command("home.underline");
      return std::nullopt;
    case ChordKey::Num5:
      if (ctrl_only) return s ? chord_number_format(R"({"code":"0%"})") : chord_command("home.strikethrough");
      return std::nullopt;
    case ChordKey::Num6:
      if (ctrl_only && s) return chord_number_format(R"({"code":"0.00E+00"})");
      return std::nullopt;
    case ChordKey::Num7:
      if (ctrl_only && s) return chord_border(R"({"preset":"outside"})");
      return std::nullopt;
    case ChordKey::Num8:
      if (ctrl_only && s) return chord_command("selection.currentRegion");
      return std::nullopt;
    case ChordKey::F:
      // The shortcut table opens the same dialog for Ctrl+1, without a tab. Ctrl+F is left for
      // that table's find dialog.
      if (ctrl_only && s) return chord_dialog("formatCells", R"({"tab":"Font"})");
      return std::nullopt;
    case ChordKey::G:
      if (ctrl_only && s) return chord_dialog("statistics");
      return std::nullopt;
    case ChordKey::L:
      if (ctrl_only) return s ? chord_command("data.filter") : chord_command("insert.table");
      return std::nullopt;
    case ChordKey::P:
      // Claiming Ctrl+P here keeps it from the shortcut table's print job; Ctrl+Shift+P is not
      // claimed and can still reach that entry.
      if (ctrl_only && !s) return chord_command("file.print");
      return std::nullopt;
    case ChordKey::V:
      if (ctrl_alt) return chord_dialog("pasteSpecial");
      return std::nullopt;
    case ChordKey::F1:
      if (a && !c) return s ? chord_command("home.insertSheet") : chord_command("insert.chart");
      if (ctrl_only && !s) return chord_command("view.collapseRibbon");
      return std::nullopt;
    case ChordKey::F2:
      if (ctrl_only) return s ? std::optional(chord_dialog("comment", R"({"threaded":true})")) : std::nullopt;
      if (plain && s) return chord_dialog("comment", R"({"threaded":false})");
      return std::nullopt;
    case ChordKey::F3:
      if (ctrl_only) return s ? chord_command("formulas.createFromSelection") : chord_dialog("nameManager");
      if (plain && s) return chord_dialog("insertFunction");
      return std::nullopt;
    case ChordKey::F4:
      // Never with `force`: a document with changes asks first.
      if (ctrl_only && !s) return chord_command("file.close");
      return std::nullopt;
    case ChordKey::F5:
      // plain is false once Alt is held, so Alt+F5 gets past this line to the refresh test below.
      if (plain) return s ? chord_dialog("find") : chord_dialog("goTo");
      // The PivotTable at the active cell, as its catalogue entry says.
      if (a && !c && !s) return chord_command("pivot.refresh");
      return std::nullopt;
    case ChordKey::F6:
    case ChordKey::Tab:
      // The next window, or with Shift the one before.
      if (ctrl_only) return chord_simple(s ? ChordKind::PreviousWindow : ChordKind::NextWindow);
      return std::nullopt;
    case ChordKey::F7:
      if (plain && !s) return chord_dialog("spelling");
      return std::nullopt;
    case ChordKey::F8:
      // The Macros tooltip names it; plain F8 is the grid's extend mode.
      if (a && !c && !s) return chord_dialog("macros");
      return std::nullopt;
    case ChordKey::F9:
      // Shift makes no difference to the Ctrl+Alt chord. F9 alone and Ctrl+F9 match neither test
      // and stay unclaimed.
      if (ctrl_alt) return chord_command("formulas.calculateNow");
      if (plain && s) return chord_command("formulas.calculateSheet");
      return std::nullopt;
    case ChordKey::F10:
      // Alt+F10 needs Shift as well to give an action. Shift+F10 cannot match here, since it lacks
      // Alt, and is picked up by the next test.
      if (a && !c) return s ? std::optional(chord_dialog("errorChecking")) : std::nullopt;
      if (plain && s) return chord_simple(ChordKind::ContextMenu);
      return std::nullopt;
    case ChordKey::F11:
      if (plain && s) return chord_command("home.insertSheet");
      return std::nullopt;
    case ChordKey::F12:
      if (plain && !s) return chord_command("file.saveAs");
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace ui
