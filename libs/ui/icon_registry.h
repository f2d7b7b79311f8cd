#pragma once

// The interface's icons by code: names in the order of the built-in icon
// set, lookups, and painting in colours derived from a text colour, a
// widget state or a colour bar.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "toolkit/paint.h"
#include "ui/icons/icon_lookup.h"

namespace ui {

inline constexpr size_t kIconCount = 198;

// clang-format off
enum class Icon : uint8_t {
  Paste, Cut, Copy, FormatPainter, Bold, Italic, Underline, Strike, FontGrow, FontShrink, Borders, FillColor, FontColor, AlignTop, AlignMiddle, AlignBottom, AlignLeft, AlignCenter, AlignRight, TextOrientation, IndentLess, IndentMore, WrapText, MergeCenter, Accounting, Percent, Comma, DecimalMore, DecimalLess, ConditionalFormatting, FormatAsTable, CellStyles, TableStyle, InsertCells, DeleteCells, FormatCells, AutoSum, Fill, FlashFill, ClearMenu, SortFilter, Sort, FindSelect, Search, Table, PivotTable, Picture, Shapes, Icons, Link, NewComment, ShowComments, Note, TextBox, Symbol, Checkbox, HeaderFooter, SparkLine, Slicer, Chart, RecommendedCharts, ChartColumn, ChartLine, ChartPie, ChartScatter, ChartHistogram, ChartTreemap, ChartElements, ChartType, SelectData, SwitchRowColumn, DeleteObject, ChartTitle, FormatPane, Pen, Highlight, Eraser, SelectObjects, InkToShape, Themes, Margins, PageOrientation, PaperSize, PrintArea, PageBreaks, PrintTitles, SheetRtl, Rotate, Header, Footer, PageNumber, PageCount, Date, Time, Folder, FileName, SheetName, InsertFunction, Financial, Logical, TextFunctions, Lookup, MathTrig, MoreFunctions, UseInFormula, NameManager, DefineName, CreateNames, TracePrecedents, TraceDependents, RemoveArrows, ShowFormulas, ErrorChecking, EvaluateFormula, WatchWindow, CalculationOptions, CalculateNow, CalculateSheet, FromTextCsv, Filter, ClearFilter, Reapply, SortAsc, SortDesc, TextToColumns, RemoveDuplicates, DataValidation, WhatIf, ForecastSheet, GroupRows, UngroupRows, Subtotal, ShowDetail, HideDetail, DataAnalysis, Solver, ConvertToRange, Spelling, WorkbookStats, Accessibility, DeleteComment, PrevComment, NextComment, ProtectSheet, ProtectWorkbook, AllowEditRanges, ViewNormal, ViewPageLayout, ViewPageBreak, FreezePanes, Zoom, Zoom100, ZoomSelection, ZoomIn, ZoomOut, DarkMode, Macros, CommandPalette, AgentControl, ActionJournal, About, Back, Home, New, Open, BrowseFolder, Info, Save, SaveAs, Print, Export, ExportPdf, WebPage, Share, Options, WorkbookFile, Undo, Redo, More, ChevronDown, ChevronUp, ChevronLeft, ChevronRight, Close, Check, Enter, Plus, Minus, AddSheet, SheetList, ArrowUp, ArrowDown, SortUp, SortDown, BringForward, SendBackward, Warning, Calculator
};
// clang-format on

std::string_view icon_name(Icon icon);
// The built-in icon set on the shared library (built on first use).
const GlyphLibrary& icon_registry();
bool icon_available(Icon icon);

// Colours from a text colour: the palette's text, secondary and disabled
// text pick the theme's normal, muted and disabled colours; any other
// colour paints the icon in that colour.
void paint_theme_icon(tk::Painter& painter, const painter::Rect& rect, Icon icon, PaintColor text_colour);
// State 2 is active, 3 disabled, anything else normal.
void paint_icon_with_state(tk::Painter& painter, const painter::Rect& rect, Icon icon, int state);
// Bit 0 set: the colour in bits 32 to 63 (red lowest, alpha highest)
// replaces the accent in the bar slot.
void paint_icon_with_bar(tk::Painter& painter, const painter::Rect& rect, Icon icon, uint64_t bar_option);
uint64_t icon_bar_option(std::optional<PaintColor> bar);

// The icon library's 34 keywords in order: the icon picker shows them, and
// a keyword names its icon.
struct IconKeyword {
  std::string_view keyword;  // shown on hover and sent as `name` by the picker
  Icon icon;
};
std::span<const IconKeyword> icon_keywords();
// Without regard to ASCII case; the first match wins.
std::optional<Icon> icon_for_keyword(std::string_view keyword);

}  // namespace ui
