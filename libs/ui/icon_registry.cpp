/*
 * Paints interface icons from the built-in glyph set and finds icons by keyword. The paint
 * functions turn the icon code into a name with icon_name, choose the light or dark theme from the
 * painter's palette, derive the colours and hand both to draw_icon. The theme is looked up again
 * on every paint, so no colours are kept between calls. A bar colour travels as one integer,
 * packed by icon_bar_option and unpacked by paint_icon_with_bar. Keyword lookup stands apart: it
 * scans a fixed table and needs no painter.
 */
#include "ui/icon_registry.h"

#include <array>

#include "ui/icons/icon_paint.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

// clang-format off
constexpr std::array<std::string_view, kIconCount> kIconNames = {
  "paste", "cut", "copy", "formatPainter", "bold", "italic", "underline", "strike", "fontGrow", "fontShrink", "borders", "fillColor", "fontColor", "alignTop", "alignMiddle", "alignBottom", "alignLeft", "alignCenter", "alignRight", "textOrientation", "indentLess", "indentMore", "wrapText", "mergeCenter", "accounting", "percent", "comma", "decimalMore", "decimalLess", "conditionalFormatting", "formatAsTable", "cellStyles", "tableStyle", "insertCells", "deleteCells", "formatCells", "autoSum", "fill", "flashFill", "clearMenu", "sortFilter", "sort", "findSelect", "search", "table", "pivotTable", "picture", "shapes", "icons", "link", "newComment", "showComments", "note", "textBox", "symbol", "checkbox", "headerFooter", "sparkLine", "slicer", "chart", "recommendedCharts", "chartColumn", "chartLine", "chartPie", "chartScatter", "chartHistogram", "chartTreemap", "chartElements", "chartType", "selectData", "switchRowColumn", "deleteObject", "chartTitle", "formatPane", "pen", "highlight", "eraser", "selectObjects", "inkToShape", "themes", "margins", "pageOrientation", "paperSize", "printArea", "pageBreaks", "printTitles", "sheetRtl", "rotate", "header", "footer", "pageNumber", "pageCount", "date", "time", "folder", "fileName", "sheetName", "insertFunction", "financial", "logical", "textFunctions", "lookup", "mathTrig", "moreFunctions", "useInFormula", "nameManager", "defineName", "createNames", "tracePrecedents", "traceDependents", "removeArrows", "showFormulas", "errorChecking", "evaluateFormula", "watchWindow", "calculationOptions", "calculateNow", "calculateSheet", "fromTextCsv", "filter", "clearFilter", "reapply", "sortAsc", "sortDesc", "textToColumns", "removeDuplicates", "dataValidation", "whatIf", "forecastSheet", "groupRows", "ungroupRows", "subtotal", "showDetail", "hideDetail", "dataAnalysis", "solver", "convertToRange", "spelling", "workbookStats", "accessibility", "deleteComment", "prevComment", "nextComment", "protectSheet", "protectWorkbook", "allowEditRanges", "viewNormal", "viewPageLayout", "viewPageBreak", "freezePanes", "zoom", "zoom100", "zoomSelection", "zoomIn", "zoomOut", "darkMode", "macros", "commandPalette", "agentControl", "actionJournal", "about", "back", "home", "new", "open", "browseFolder", "info", "save", "saveAs", "print", "export", "exportPdf", "webPage", "share", "options", "workbookFile", "undo", "redo", "more", "chevronDown", "chevronUp", "chevronLeft", "chevronRight", "close", "check", "enter", "plus", "minus", "addSheet", "sheetList", "arrowUp", "arrowDown", "sortUp", "sortDown", "bringForward", "sendBackward", "warning", "calculator"
};
// clang-format on

bool dark_mode(tk::Painter& painter) { return ui_palette(painter.ctx()).dark; }

IconTheme current_theme(tk::Painter& painter) {
  IconTheme fallback;
  return icon_theme(icon_registry(), dark_mode(painter), fallback);
}

}  // namespace

// The code's number is the index into kIconNames, so the array must keep the order of the
// enumerators: Paste is 0 and gives "paste", Cut is 1 and gives "cut". An enumerator inserted in
// the middle of the enum alone would shift the names of the icons after it. The underlying type
// can hold values up to 255, and those from kIconCount on give an empty name instead of a read
// past the array.
std::string_view icon_name(Icon icon) {
  size_t i = size_t(icon);
  return i < kIconCount ? kIconNames[i] : std::string_view();
}

const GlyphLibrary& icon_registry() { return interface_icons(); }

bool icon_available(Icon icon) { return resolve_icon_name(icon_registry(), icon_name(icon)).has_value(); }

void paint_theme_icon(tk::Painter& painter, const painter::Rect& rect, Icon icon, PaintColor text_colour) {
  IconColors colours = colors_for_text_colour(current_theme(painter), dark_mode(painter), text_colour);
  draw_icon(icon_registry(), painter, rect, icon_name(icon), colours);
}

void paint_icon_with_state(tk::Painter& painter, const painter::Rect& rect, Icon icon, int state) {
  IconState s = state == 2 ? IconState::Active : state == 3 ? IconState::Disabled : IconState::Normal;
  draw_icon(icon_registry(), painter, rect, icon_name(icon), colors_for_state(current_theme(painter), s));
}

// Bit 0 tells "no bar" from a bar whose channels are all zero: the first packs to 0, the second to
// 1. Opaque red (255, 0, 0, 255) packs to 0xFF0000FF00000001. The layout must match the shifts in
// paint_icon_with_bar.
uint64_t icon_bar_option(std::optional<PaintColor> bar) {
  if (!bar) return 0;
  // Each channel is widened before its shift, since a uint8_t would be promoted to int, which is
  // too narrow to shift by 32 or more.
  return 1 | uint64_t(bar->r) << 32 | uint64_t(bar->g) << 40 | uint64_t(bar->b) << 48 |
         uint64_t(bar->a) << 56;
}

void paint_icon_with_bar(tk::Painter& painter, const painter::Rect& rect, Icon icon, uint64_t bar_option) {
  std::optional<PaintColor> bar;
  // Only bit 0 decides whether there is a bar; without it the upper bits are ignored and `bar`
  // stays empty. The casts to uint8_t cut off the channels above the one being read.
  if (bar_option & 1)
    bar = PaintColor{uint8_t(bar_option >> 32), uint8_t(bar_option >> 40), uint8_t(bar_option >> 48),
                     uint8_t(bar_option >> 56)};
  draw_icon(icon_registry(), painter, rect, icon_name(icon),
            colors_for_state(current_theme(painter), IconState::Normal, bar));
}

namespace {

// The words must be in lower case, because icon_for_keyword lowers only its argument and a capital
// here would never match. Order matters too, both for display and because the scan stops at the
// first hit.
constexpr IconKeyword kIconKeywords[] = {
    {"check", Icon::Check},
    {"close", Icon::Close},
    {"plus", Icon::Plus},
    {"minus", Icon::Minus},
    {"chart", Icon::Chart},
    {"line chart", Icon::ChartLine},
    {"pie chart", Icon::ChartPie},
    {"scatter", Icon::ChartScatter},
    {"table", Icon::Table},
    {"sum", Icon::AutoSum},
    {"filter", Icon::Filter},
    {"lock", Icon::ProtectSheet},
    {"comment", Icon::NewComment},
    {"note", Icon::Note},
    {"picture", Icon::Picture},
    {"book", Icon::WorkbookFile},
    {"folder", Icon::Folder},
    {"search", Icon::Search},
    {"calculator", Icon::Calculator},
    {"link", Icon::Link},
    {"pen", Icon::Pen},
    {"share", Icon::Share},
    {"settings", Icon::Options},
    {"home", Icon::Home},
    {"save", Icon::Save},
    {"theme", Icon::Themes},
    {"shapes", Icon::Shapes},
    {"text", Icon::TextBox},
    {"trace", Icon::TracePrecedents},
    {"validation", Icon::DataValidation},
    {"warning", Icon::Warning},
    {"calendar", Icon::Date},
    {"clock", Icon::Time},
    {"print", Icon::Print},
};

}  // namespace

std::span<const IconKeyword> icon_keywords() { return kIconKeywords; }

// Matches whole words only: "Line Chart" finds ChartLine, while "line" finds nothing. An empty
// keyword has no entry of its length and gives nullopt.
std::optional<Icon> icon_for_keyword(std::string_view keyword) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (const auto& [word, icon] : kIconKeywords) {
    // Equal lengths are also what keeps keyword[i] within bounds in the loop below.
    if (word.size() != keyword.size()) continue;
    bool same = true;
    for (size_t i = 0; i < word.size() && same; ++i) same = lower(keyword[i]) == word[i];
    if (same) return icon;
  }
  return std::nullopt;
}

}  // namespace ui
