/*
 * Keeps the fixed table of tooltip shortcuts and builds a tooltip's full text by looking its
 * wording up there.
 */
#include "ui/keymap/shown_shortcuts.h"

namespace ui {
namespace {

// A hex escape swallows every hex digit after it, so a key name starting with B, C, E or F needs
// its own string literal; V or X can follow directly. Keep the split when adding such a row.
constexpr ShownShortcut kShown[] = {
    {"Paste", "\xE2\x8C\x98V", "edit.paste"},
    {"Cut", "\xE2\x8C\x98X", "edit.cut"},
    {"Copy",
     "\xE2\x8C\x98"
     "C",
     "edit.copy"},
    {"Bold",
     "\xE2\x8C\x98"
     "B",
     "home.bold"},
    {"Italic", "\xE2\x8C\x98I", "home.italic"},
    {"Underline", "\xE2\x8C\x98U", "home.underline"},
    {"Save", "\xE2\x8C\x98S", "file.save"},
    {"Undo", "\xE2\x8C\x98Z", "edit.undo"},
    {"Redo", "\xE2\x8C\x98Y", "edit.redo"},
    {"Spelling", "F7", "dialog:spelling"},
    // Ctrl+Shift+F is the keyboard map's Format Cells on its Font tab.
    {"Filter", "\xE2\x8C\x98\xE2\x87\xA7L", "data.filter"},
    {"Flash Fill",
     "\xE2\x8C\x98"
     "E",
     "edit.flashFill"},
    {"Table", "\xE2\x8C\x98T", "insert.table"},
    {"Insert Link", "\xE2\x8C\x98K", "dialog:insertLink"},
    {"Insert Function",
     "\xE2\x87\xA7"
     "F3",
     "dialog:insertFunction"},
    {"AutoSum", "\xE2\x8C\x98\xE2\x87\xA7T", "formulas.autoSum"},
    {"Show Formulas", "\xE2\x8C\x83`", "formulas.showFormulas"},
    {"Calculate Now", "F9", "formulas.calculateNow"},
    {"Calculate Sheet",
     "\xE2\x87\xA7"
     "F9",
     "formulas.calculateSheet"},
    {"New sheet",
     "\xE2\x87\xA7"
     "F11",
     "home.insertSheet"},
    {"Macros and scripts in this workbook", "Alt+F8", "dialog:macros"},
};

}  // namespace

// The span views a static table, so it stays valid for the whole program.
std::span<const ShownShortcut> shown_shortcut_entries() { return kShown; }

// The match is exact, including case: "Spelling" becomes "Spelling (F7)", while "spelling" comes
// back unchanged.
std::string tip_with_shortcut(std::string_view tip) {
  for (const ShownShortcut& row : kShown)
    if (row.tip == tip) return std::string(tip) + " (" + std::string(row.keys) + ")";
  return std::string(tip);
}

}  // namespace ui
