/*
 * Holds the fixed contents of the Home tab's menus and the border presets, and hands them out as
 * spans. An entry is a label, a target and, where needed, JSON parameters as text; targets
 * starting with "dialog:" stand beside plain command names. The button code passes the same span
 * to the menu drawing and to the key tips, so one table feeds both. Table order is menu order, and
 * an entry labelled "-" is a separator.
 */
#include "ui/ribbon/home_tab.h"

namespace ui {

namespace {

// Both entries run one command and differ just in their parameters, so the target alone does not
// identify an entry.
constexpr MenuItem kUnderlineMenu[] = {
    {"Underline", "home.underline", R"({"style":"single"})"},
    {"Double Underline", "home.underline", R"({"style":"double"})"},
};

// "angle" is a word for the turned directions but the number 0 for Horizontal, so whatever reads
// it has to accept both JSON types.
constexpr MenuItem kTextOrientationMenu[] = {
    {"Angle Counterclockwise", "home.orientation", R"({"angle":"counterclockwise"})"},
    {"Angle Clockwise", "home.orientation", R"({"angle":"clockwise"})"},
    {"Vertical Text", "home.orientation", R"({"angle":"vertical"})"},
    {"Rotate Text Up", "home.orientation", R"({"angle":"up"})"},
    {"Rotate Text Down", "home.orientation", R"({"angle":"down"})"},
    {"Horizontal", "home.orientation", R"({"angle":0})"},
    {"-"},
    {"Format Cell Alignment\xE2\x80\xA6", "dialog:formatCells", R"({"tab":"Alignment"})"},
};

// These entries give no parameters; each choice has a command of its own.
constexpr MenuItem kMergeMenu[] = {
    {"Merge & Center", "home.mergeCenter"},
    {"Merge Across", "home.mergeAcross"},
    {"Merge Cells", "home.mergeCells"},
    {"Unmerge Cells", "home.unmergeCells"},
};

// The dollar code's backslashes are characters of the code itself.
constexpr MenuItem kAccountingMenu[] = {
    {"\xE2\x82\xAB Vietnamese", "home.accounting", R"j({"symbol":"\u20ab Vietnamese"})j"},
    {"$ English (United States)", "home.numberFormat",
     R"j({"code":"_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)"})j"},
    {"\xC2\xA3 English (United Kingdom)", "home.numberFormat",
     R"j({"code":"_-[$\u00a3-809]* #,##0.00_-;-[$\u00a3-809]* #,##0.00_-;_-[$\u00a3-809]* \"-\"??_-;_-@_-"})j"},
    {"\xE2\x82\xAC Euro", "home.numberFormat",
     R"j({"code":"_-[$\u20ac-x-euro2] * #,##0.00_-;-[$\u20ac-x-euro2] * #,##0.00_-;_-[$\u20ac-x-euro2] * \"-\"??_-;_-@_-"})j"},
    {"\xC2\xA5 Japanese", "home.numberFormat",
     R"j({"code":"_-[$\u00a5-411]* #,##0_-;-[$\u00a5-411]* #,##0_-;_-[$\u00a5-411]* \"-\"_-;_-@_-"})j"},
    {"-"},
    {"More Accounting Formats\xE2\x80\xA6", "dialog:formatCells", R"j({"tab":"Number"})j"},
};

// The ellipsis is written as its three UTF-8 bytes. A hex escape takes in any hex digits that
// follow it, so text placed directly after one must not begin with 0-9 or a-f in either case.
constexpr MenuItem kInsertCellsMenu[] = {
    {"Insert Cells\xE2\x80\xA6", "dialog:insertCells"},
    {"Insert Sheet Rows", "home.insertRows"},
    {"Insert Sheet Columns", "home.insertColumns"},
    {"Insert Sheet", "home.insertSheet"},
};

constexpr MenuItem kDeleteCellsMenu[] = {
    {"Delete Cells\xE2\x80\xA6", "dialog:deleteCells"},
    {"Delete Sheet Rows", "home.deleteRows"},
    {"Delete Sheet Columns", "home.deleteColumns"},
    {"Delete Sheet", "home.deleteSheet"},
};

// Rows and columns come first, then visibility, sheet naming and order, and protection. The
// separators mark these blocks, so a new entry belongs inside its block rather than at the end.
constexpr MenuItem kCellsFormatMenu[] = {
    {"Row Height\xE2\x80\xA6", "dialog:rowHeight"},
    {"AutoFit Row Height", "home.autofitRowHeight"},
    {"Column Width\xE2\x80\xA6", "dialog:columnWidth"},
    {"AutoFit Column Width", "home.autofitColumnWidth"},
    {"Default Width\xE2\x80\xA6", "dialog:defaultWidth"},
    {"-"},
    {"Hide Rows", "home.hideRows"},
    {"Hide Columns", "home.hideColumns"},
    {"Unhide Rows", "home.unhideRows"},
    {"Unhide Columns", "home.unhideColumns"},
    {"Hide Sheet", "sheet.hide"},
    {"Unhide Sheet\xE2\x80\xA6", "sheet.unhide"},
    {"-"},
    {"Rename Sheet", "dialog:renameSheet"},
    {"Move or Copy Sheet\xE2\x80\xA6", "dialog:moveSheet"},
    {"-"},
    {"Protect Sheet\xE2\x80\xA6", "dialog:protectSheet"},
    {"Lock Cell", "home.lockCell"},
    {"Format Cells\xE2\x80\xA6", "dialog:formatCells"},
};

// Unlike the other entries here, Series opens a dialog instead of running an edit command.
constexpr MenuItem kFillMenu[] = {
    {"Down", "edit.fillDown"},
    {"Right", "edit.fillRight"},
    {"Up", "edit.fillUp"},
    {"Left", "edit.fillLeft"},
    {"Series\xE2\x80\xA6", "dialog:series"},
    {"Flash Fill", "edit.flashFill"},
};

constexpr MenuItem kClearMenu[] = {
    {"Clear All", "edit.clearAll"},
    {"Clear Formats", "edit.clearFormats"},
    {"Clear Contents", "edit.clearContents"},
    {"Clear Comments and Notes", "edit.clearComments"},
    {"Clear Hyperlinks", "edit.clearHyperlinks"},
};

// Five entries share "edit.pasteSpecial" and are told apart by their parameters. paste_button
// keeps its own short list of this menu's targets for key tips, so a new target here has to be
// added there too.
constexpr MenuItem kPasteMenu[] = {
    {"Paste", "edit.paste"},
    {"Paste Values", "edit.pasteSpecial", R"({"what":"values"})"},
    {"Paste Formulas", "edit.pasteSpecial", R"({"what":"formulas"})"},
    {"Paste Formatting", "edit.pasteSpecial", R"({"what":"formats"})"},
    {"Transpose", "edit.pasteSpecial", R"({"what":"all","transpose":true})"},
    {"Paste Link", "edit.pasteSpecial", R"({"what":"all","link":true})"},
    {"-"},
    {"Paste Special\xE2\x80\xA6", "dialog:pasteSpecial"},
};

// Sorting and filtering sit in one menu; the separator divides the sort entries from the filter
// ones.
constexpr MenuItem kSortFilterMenu[] = {
    {"Sort A to Z", "data.sortAscending"},
    {"Sort Z to A", "data.sortDescending"},
    {"Custom Sort\xE2\x80\xA6", "dialog:sort"},
    {"-"},
    {"Filter", "data.filter"},
    {"Clear", "data.clearFilter"},
    {"Reapply", "data.reapply"},
};

// Find and Replace open the same dialog, and "replace" in the parameters selects between them. The
// entries below the separator run one command with a different "kind" each.
constexpr MenuItem kFindSelectMenu[] = {
    {"Find\xE2\x80\xA6", "dialog:find"},
    {"Replace\xE2\x80\xA6", "dialog:find", R"({"replace":true})"},
    {"Go To\xE2\x80\xA6", "dialog:goTo"},
    {"Go To Special\xE2\x80\xA6", "dialog:goToSpecial"},
    {"-"},
    {"Formulas", "edit.goToSpecial", R"({"kind":"formulas"})"},
    {"Notes", "edit.goToSpecial", R"({"kind":"notes"})"},
    {"Conditional Formatting", "edit.goToSpecial", R"({"kind":"conditionalFormats"})"},
    {"Constants", "edit.goToSpecial", R"({"kind":"constants"})"},
    {"Data Validation", "edit.goToSpecial", R"({"kind":"dataValidation"})"},
};

using BS = model::BorderStyle;
// Short names keep the six styles of a preset on one row, so the table below can be read by
// column.
constexpr BS kN = BS::None, kThin = BS::Thin, kThick = BS::Thick, kDouble = BS::Double;
// Columns are top, bottom, left, right, inner horizontal, inner vertical. "topThickBottom" is
// therefore thin in the first, thick in the second and None in the rest. The middle string is sent
// as the "preset" parameter, stored as the remembered choice and matched by key tips, so renaming
// one affects all three uses.
constexpr BorderPreset kBorderPresets[] = {
    {"Bottom Border", "bottom", {kN, kThin, kN, kN, kN, kN}},
    {"Top Border", "top", {kThin, kN, kN, kN, kN, kN}},
    {"Left Border", "left", {kN, kN, kThin, kN, kN, kN}},
    {"Right Border", "right", {kN, kN, kN, kThin, kN, kN}},
    {"No Border", "none", {kN, kN, kN, kN, kN, kN}},
    {"All Borders", "all", {kThin, kThin, kThin, kThin, kThin, kThin}},
    {"Outside Borders", "outside", {kThin, kThin, kThin, kThin, kN, kN}},
    {"Thick Outside Borders", "thickOutside", {kThick, kThick, kThick, kThick, kN, kN}},
    {"Bottom Double Border", "doubleBottom", {kN, kDouble, kN, kN, kN, kN}},
    {"Thick Bottom Border", "thickBottom", {kN, kThick, kN, kN, kN, kN}},
    {"Top and Bottom Border", "topBottom", {kThin, kThin, kN, kN, kN, kN}},
    {"Top and Thick Bottom Border", "topThickBottom", {kThin, kThick, kN, kN, kN, kN}},
    {"Top and Double Bottom Border", "topDoubleBottom", {kThin, kDouble, kN, kN, kN, kN}},
    {"Inside Borders", "inside", {kN, kN, kN, kN, kThin, kThin}},
};

}  // namespace

// The tables have static storage, so these spans stay valid for the whole run. Their length is
// taken from the array, and adding an entry needs no count to be updated.
std::span<const MenuItem> underline_menu_items() { return kUnderlineMenu; }
std::span<const MenuItem> text_orientation_menu_items() { return kTextOrientationMenu; }
std::span<const MenuItem> merge_menu_items() { return kMergeMenu; }
std::span<const MenuItem> accounting_format_menu_items() { return kAccountingMenu; }
std::span<const MenuItem> insert_cells_menu_items() { return kInsertCellsMenu; }
std::span<const MenuItem> delete_cells_menu_items() { return kDeleteCellsMenu; }
std::span<const MenuItem> cells_format_menu_items() { return kCellsFormatMenu; }
std::span<const MenuItem> fill_menu_items() { return kFillMenu; }
std::span<const MenuItem> clear_menu_items() { return kClearMenu; }
std::span<const MenuItem> paste_menu_items() { return kPasteMenu; }
std::span<const MenuItem> sort_filter_menu_items() { return kSortFilterMenu; }
std::span<const MenuItem> find_select_menu_items() { return kFindSelectMenu; }
// Read both to draw the borders menu and to decide whether a key tip row belongs to it, so a new
// preset reaches both from the table.
std::span<const BorderPreset> border_presets() { return kBorderPresets; }

// Keeps repeated targets: the paste menu would give "edit.pasteSpecial" five times. The cells
// format menu has 19 rows, 3 of them separators, and gives 16 targets. The result holds views of
// the commands, not copies of their text.
std::vector<std::string_view> menu_targets(std::span<const MenuItem> items) {
  std::vector<std::string_view> targets;
  // A separator has just a label, so keeping it would add a target that names nothing.
  for (const MenuItem& item : items)
    if (item.label != "-") targets.push_back(item.command);
  return targets;
}

}  // namespace ui
