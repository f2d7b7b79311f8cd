/*
 * Spells the document format's words as compile-time string tables and offers three look-ups: a
 * key to its position, a variant name to its index, and an enumeration value back to its name.
 * Only position ties a word to its meaning, so inserting or moving an entry changes what the later
 * indexes stand for. A miss differs by look-up: field_index returns the table's size,
 * variant_index an error, and variant_name the first name. Each array states its size: one name
 * too many does not compile, one too few leaves an empty name at the end.
 */
#pragma once

// The member names of every record of the document format, in declaration
// order, and the variant names of every enumeration, in index order. The
// writers write exactly these names in exactly this order, and the readers
// match keys and variant names against the same tables, so the two sides
// cannot drift apart. A record's array form takes its values in this order.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "core/result.h"

namespace docjson {

using NameTable = std::span<const std::string_view>;

// ---- Records ----------------------------------------------------------------------
inline constexpr std::array<std::string_view, 14> kWorkbookFields = {"sheets",
                                                                     "names",
                                                                     "styles",
                                                                     "theme",
                                                                     "date_system",
                                                                     "calc",
                                                                     "active_sheet",
                                                                     "props",
                                                                     "protected_structure",
                                                                     "structure_password",
                                                                     "custom_lists",
                                                                     "cell_styles",
                                                                     "vba_project",
                                                                     "csv_delimiter"};
// kWorkbookFields has a "styles" member as well, at position 2. The two do not clash, because a
// key is looked up only in the table passed in.
inline constexpr std::array<std::string_view, 1> kStyleTableFields = {"styles"};
// The fonts are positions 2 and 3, major before minor; exchanging them would swap the two fonts of
// a theme given in array form.
inline constexpr std::array<std::string_view, 4> kThemeFields = {"name", "colors", "major_font",
                                                                 "minor_font"};
// "mode" is position 0 here and position 5 in kAnchorFields, so a position says nothing without
// its table.
inline constexpr std::array<std::string_view, 5> kCalcSettingsFields = {
    "mode", "iterative", "max_iterations", "max_change", "precision_as_displayed"};
inline constexpr std::array<std::string_view, 5> kDefinedNameFields = {"name", "scope", "formula", "comment",
                                                                       "hidden"};
inline constexpr std::array<std::string_view, 6> kDocPropsFields = {"title",   "subject",  "author",
                                                                    "company", "keywords", "description"};

inline constexpr std::array<std::string_view, 6> kStyleFields = {"font",  "fill",    "borders",
                                                                 "align", "num_fmt", "protection"};
inline constexpr std::array<std::string_view, 8> kFontFields = {"name",      "size",   "bold",  "italic",
                                                                "underline", "strike", "color", "vert"};
inline constexpr std::array<std::string_view, 3> kFillFields = {"pattern", "fg", "bg"};
// The sides run left, right, top, bottom, not clockwise, and then the diagonals: in array form the
// third value is the top line.
inline constexpr std::array<std::string_view, 6> kBordersFields = {"left",   "right",     "top",
                                                                   "bottom", "diag_down", "diag_up"};
inline constexpr std::array<std::string_view, 2> kBorderLineFields = {"style", "color"};
inline constexpr std::array<std::string_view, 6> kAlignmentFields = {"h",      "v",      "wrap",
                                                                     "shrink", "indent", "rotation"};
// The two flags of a cell style; protection of a whole sheet has its own table,
// kSheetProtectionFields.
inline constexpr std::array<std::string_view, 2> kProtectionFields = {"locked", "hidden"};

// Row comes before column, the reverse of A1 text, where the column letters lead. An array form
// must follow the order here.
inline constexpr std::array<std::string_view, 2> kCellRefFields = {"row", "col"};
// In array form the first value is the start and the second the end.
inline constexpr std::array<std::string_view, 2> kRangeRefFields = {"start", "end"};
inline constexpr std::array<std::string_view, 2> kCellStoreFields = {"bands", "len"};
inline constexpr std::array<std::string_view, 1> kBandFields = {"rows"};
inline constexpr std::array<std::string_view, 3> kCellFields = {"value", "formula", "style"};
inline constexpr std::array<std::string_view, 2> kFormulaFields = {"text", "array"};
// kImageFields has these three names too, in the same order but behind "id" and "anchor": "data"
// is position 0 here and 2 there.
inline constexpr std::array<std::string_view, 3> kCellPictureFields = {"data", "mime", "alt"};

// field_index(kSheetFields, "comments") passes over 21 names and returns 21. "Comments" matches
// nothing and returns 35, the value that means an unknown key. Note that "cols" stands before
// "rows" here, while a cell reference has its row first.
inline constexpr std::array<std::string_view, 35> kSheetFields = {"name",
                                                                  "cells",
                                                                  "cell_pictures",
                                                                  "cols",
                                                                  "rows",
                                                                  "default_col_width",
                                                                  "default_row_height",
                                                                  "merges",
                                                                  "freeze",
                                                                  "tab_color",
                                                                  "visibility",
                                                                  "show_gridlines",
                                                                  "show_headings",
                                                                  "show_formulas",
                                                                  "show_zeros",
                                                                  "right_to_left",
                                                                  "zoom",
                                                                  "cond_formats",
                                                                  "validations",
                                                                  "tables",
                                                                  "autofilter",
                                                                  "comments",
                                                                  "hyperlinks",
                                                                  "charts",
                                                                  "images",
                                                                  "shapes",
                                                                  "sparklines",
                                                                  "slicers",
                                                                  "pivots",
                                                                  "protection",
                                                                  "edit_ranges",
                                                                  "print",
                                                                  "view_active",
                                                                  "view_top_left",
                                                                  "view"};
inline constexpr std::array<std::string_view, 6> kLineInfoFields = {"size",      "hidden", "outline",
                                                                    "collapsed", "style",  "custom"};
// "header" and "footer" have variants for first and even pages only; there is no odd-page pair.
// Here the row members come before their column counterparts, as in "title_rows", "title_cols" and
// "row_breaks", "col_breaks".
inline constexpr std::array<std::string_view, 24> kPrintSettingsFields = {"orientation",
                                                                          "paper",
                                                                          "margins",
                                                                          "print_area",
                                                                          "title_rows",
                                                                          "title_cols",
                                                                          "scale",
                                                                          "fit_to",
                                                                          "gridlines",
                                                                          "headings",
                                                                          "center_h",
                                                                          "center_v",
                                                                          "header",
                                                                          "footer",
                                                                          "row_breaks",
                                                                          "col_breaks",
                                                                          "different_first",
                                                                          "different_odd_even",
                                                                          "first_header",
                                                                          "first_footer",
                                                                          "even_header",
                                                                          "even_footer",
                                                                          "hf_scale_with_doc",
                                                                          "hf_align_with_margins"};
// The model keeps four more permissions than workbook files of old did; they
// follow the eleven common ones so that no setting is lost on a round trip.
inline constexpr std::array<std::string_view, 17> kSheetProtectionFields = {
    "password",    "password_hash",     "select_locked", "select_unlocked", "format_cells",  "format_columns",
    "format_rows", "insert_columns",    "insert_rows",   "delete_columns",  "delete_rows",   "sort",
    "autofilter",  "insert_hyperlinks", "pivot_tables",  "edit_objects",    "edit_scenarios"};
inline constexpr std::array<std::string_view, 4> kIteratedHashFields = {"algorithm", "hash", "salt",
                                                                        "spin_count"};
// The member is "ranges", in the plural, as in conditional formats and validations; tables and
// autofilters have a single "range".
inline constexpr std::array<std::string_view, 4> kEditRangeFields = {"title", "ranges", "password",
                                                                     "security_descriptor"};

// "filter_button" at 11 begins with the whole of "filter" at 12. Look-up compares lengths as well
// as text, so the key "filter" passes over 11 and returns 12.
inline constexpr std::array<std::string_view, 17> kTableFields = {
    "id",     "name",        "range",         "header_row",   "totals_row", "columns",
    "style",  "banded_rows", "banded_cols",   "first_col",    "last_col",   "filter_button",
    "filter", "table_type",  "connection_id", "header_style", "data_style"};
// "data_style" is position 7 for a column and 16 for the table itself; the two records must each
// be read with their own table.
inline constexpr std::array<std::string_view, 9> kTableColumnFields = {
    "name",           "totals",     "totals_label",        "formula", "unique_name", "xml",
    "query_field_id", "data_style", "filter_button_hidden"};
inline constexpr std::array<std::string_view, 4> kXmlColumnPrFields = {"map_id", "xpath", "data_type",
                                                                       "denormalized"};
inline constexpr std::array<std::string_view, 2> kAutoFilterFields = {"range", "criteria"};
// "column" at 2 and "columns" at 6 differ by one letter and are separate members. A misspelling of
// one as the other would still be a known key and raise no error in the look-up.
inline constexpr std::array<std::string_view, 7> kSlicerFields = {"id",     "table",    "column", "caption",
                                                                  "anchor", "selected", "columns"};
inline constexpr std::array<std::string_view, 2> kValuesCriterionFields = {"values", "blanks"};
// "and" is an operator token in C++, so it can be a key in the text but not the identifier of a
// struct member.
inline constexpr std::array<std::string_view, 3> kCustomCriterionFields = {"a", "b", "and"};
// The number of items is the member "count", so the ten in the table's name fixes nothing.
inline constexpr std::array<std::string_view, 3> kTop10CriterionFields = {"bottom", "percent", "count"};
inline constexpr std::array<std::string_view, 2> kIconCriterionFields = {"set", "id"};

// "priority" and "stop_if_true" stand beside the rule, not inside it, so they are spelled the same
// way whatever the rule's kind.
inline constexpr std::array<std::string_view, 4> kCondFormatFields = {"ranges", "rule", "priority",
                                                                      "stop_if_true"};
inline constexpr std::array<std::string_view, 2> kDataBarExtFields = {"attrs", "colors"};
// The two message groups are not laid out alike: the input group is title, message, show, and the
// error group has "error_style" before "show_error".
inline constexpr std::array<std::string_view, 14> kValidationFields = {"ranges",
                                                                       "kind",
                                                                       "op",
                                                                       "f1",
                                                                       "f2",
                                                                       "allow_blank",
                                                                       "in_cell_dropdown",
                                                                       "input_title",
                                                                       "input_message",
                                                                       "show_input",
                                                                       "error_title",
                                                                       "error_message",
                                                                       "error_style",
                                                                       "show_error"};

// The order anchor_serialize writes. The cell comes first, and the mode, one of kAnchorModeNames,
// comes last.
inline constexpr std::array<std::string_view, 6> kAnchorFields = {"cell",  "dx",     "dy",
                                                                  "width", "height", "mode"};
// "y2_title" stands at the end and not beside "y_title". Moved to position 11, it would push
// "source", "by_rows", "pivot" and "label_parts" one place along in the array form.
inline constexpr std::array<std::string_view, 16> kChartFields = {
    "id",    "kind",    "anchor",  "title",  "series",  "legend", "data_labels", "gridlines",
    "style", "x_title", "y_title", "source", "by_rows", "pivot",  "label_parts", "y2_title"};
// "series" is a flag here, the one for showing the series name in a label, while in kChartFields
// it is the list of series.
inline constexpr std::array<std::string_view, 3> kLabelPartsFields = {"percent", "category", "series"};
// "kind" at 6 is optional and takes its name from kChartKindNames, the table used for the chart as
// a whole.
inline constexpr std::array<std::string_view, 9> kSeriesFields = {
    "name", "categories", "values", "bubble_sizes", "color", "secondary", "kind", "smooth", "trendlines"};
// "kind" is not always a plain name: trend_kind_serialize gives an object for the two kinds that
// carry a number.
inline constexpr std::array<std::string_view, 10> kTrendlineFields = {
    "kind",  "name",  "forward", "backward", "intercept", "display_equation", "display_r_squared",
    "color", "width", "dash"};
// "data" is base64 text in the document, as image_serialize writes it; "mime" stands apart from it
// as a member of its own.
inline constexpr std::array<std::string_view, 6> kImageFields = {"id",   "anchor", "data",
                                                                 "mime", "alt",    "link"};
// "line" is the color of the outline, not a shape kind; "Line" with a capital is an entry of
// kShapeKindNames.
inline constexpr std::array<std::string_view, 8> kShapeFields = {"id",   "kind", "anchor", "fill",
                                                                 "line", "text", "format", "link"};
// The first two names of kHyperlinkFields, without "external".
inline constexpr std::array<std::string_view, 2> kObjectLinkFields = {"target", "tooltip"};
// "anchor" is the vertical place of the text, a name from kTextAnchorNames, not the position
// record that kShapeFields has under the same key. Likewise "align" takes a name from
// kTextAlignNames.
inline constexpr std::array<std::string_view, 12> kShapeFormatFields = {
    "no_line",      "font_size", "bold",   "italic",   "font",   "text_color",
    "text_outline", "align",     "anchor", "rotation", "flip_h", "flip_v"};
inline constexpr std::array<std::string_view, 5> kSparklineFields = {"cell", "source", "kind", "color",
                                                                     "markers"};
// "dates" must stay last: comment_serialize leaves it out when empty, so the members before it
// keep their places either way.
inline constexpr std::array<std::string_view, 7> kCommentFields = {
    "author", "text", "replies", "threaded", "resolved", "visible", "dates"};
inline constexpr std::array<std::string_view, 3> kHyperlinkFields = {"target", "tooltip", "external"};

// Columns are written out in full here. The key "cols", right for a sheet, would return 19 and
// count as unknown, though "grand_totals_cols" is shortened.
inline constexpr std::array<std::string_view, 19> kPivotTableFields = {"id",
                                                                       "name",
                                                                       "source",
                                                                       "anchor",
                                                                       "rows",
                                                                       "columns",
                                                                       "values",
                                                                       "filters",
                                                                       "layout",
                                                                       "grand_totals_rows",
                                                                       "grand_totals_cols",
                                                                       "subtotals",
                                                                       "subtotals_top",
                                                                       "style",
                                                                       "show_headers",
                                                                       "last_range",
                                                                       "calculated_fields",
                                                                       "values_on_rows",
                                                                       "values_position"};
// Pivot fields, values and filters all begin with the source column; a calculated field has a name
// and a formula and no source column.
inline constexpr std::array<std::string_view, 4> kPivotFieldFields = {"source_col", "sort", "date_group",
                                                                      "collapsed_items"};
inline constexpr std::array<std::string_view, 5> kPivotValueFields = {"source_col", "func", "name", "show_as",
                                                                      "number_format"};
inline constexpr std::array<std::string_view, 2> kPivotFilterFields = {"source_col", "selected"};
inline constexpr std::array<std::string_view, 2> kPivotCalcFieldFields = {"name", "formula"};

inline constexpr std::array<std::string_view, 5> kScenarioFields = {"name", "sheet", "changing", "values",
                                                                    "comment"};

// ---- Enumerations -------------------------------------------------------------------
inline constexpr std::array<std::string_view, 6> kValueKindNames = {"Empty", "Number", "Text",
                                                                    "Bool",  "Error",  "Array"};
// These are identifiers, not the text a cell shows: #DIV/0! is "Div0" and #N/A is "NA".
inline constexpr std::array<std::string_view, 11> kCellErrorNames = {
    "Null", "Div0", "Value", "Ref", "Name", "Num", "NA", "GettingData", "Spill", "Calc", "Circ"};
// These are member names of a record, as are those of kArrayFields below, although both stand
// among the enumerations.
inline constexpr std::array<std::string_view, 2> kValueFields = {"t", "v"};
inline constexpr std::array<std::string_view, 3> kArrayFields = {"rows", "cols", "data"};
// The same date serial falls 1,462 days later under D1904 than under D1900, so a wrong name here
// would shift dates by four years and a day.
inline constexpr std::array<std::string_view, 2> kDateSystemNames = {"D1900", "D1904"};
inline constexpr std::array<std::string_view, 3> kCalcModeNames = {"Automatic", "AutomaticExceptTables",
                                                                   "Manual"};
// A value outside the enumeration would be written as "Auto", the first entry; that entry is the
// fallback in every table given to variant_name.
inline constexpr std::array<std::string_view, 3> kColorNames = {"Auto", "Rgb", "Theme"};
inline constexpr std::array<std::string_view, 5> kUnderlineNames = {"None", "Single", "Double",
                                                                    "SingleAccounting", "DoubleAccounting"};
inline constexpr std::array<std::string_view, 3> kVertAlignNames = {"Baseline", "Superscript", "Subscript"};
// The grays are not in order of density: Gray50 is 2, Gray75 is 3 and Gray25 is 4. Gray125 and
// Gray0625 mean 12.5 and 6.25 percent, the decimal point being dropped.
inline constexpr std::array<std::string_view, 19> kPatternTypeNames = {
    "None",      "Solid",    "Gray50",         "Gray75",          "Gray25",
    "Gray125",   "Gray0625", "DarkHorizontal", "DarkVertical",    "DarkDown",
    "DarkUp",    "DarkGrid", "DarkTrellis",    "LightHorizontal", "LightVertical",
    "LightDown", "LightUp",  "LightGrid",      "LightTrellis"};
// The index is no measure of weight: Hair is 7, after Thick at 3 and Double at 6. Comparing
// indexes does not tell which line is heavier.
inline constexpr std::array<std::string_view, 14> kBorderStyleNames = {
    "None", "Thin",         "Medium",  "Thick",         "Dashed",     "Dotted",           "Double",
    "Hair", "MediumDashed", "DashDot", "MediumDashDot", "DashDotDot", "MediumDashDotDot", "SlantDashDot"};
inline constexpr std::array<std::string_view, 8> kHAlignNames = {
    "General", "Left", "Center", "Right", "Fill", "Justify", "CenterAcross", "Distributed"};
// Center, Justify and Distributed are also horizontal alignments, but with other indexes: Center
// is 1 here and 2 in kHAlignNames.
inline constexpr std::array<std::string_view, 5> kVAlignNames = {"Top", "Center", "Bottom", "Justify",
                                                                 "Distributed"};

// These names begin in lower case, unlike those of the other enumerations. Matching is exact, so
// "Normal" is an unknown variant here though it is the first name of kShowAsNames.
inline constexpr std::array<std::string_view, 3> kSheetViewNames = {"normal", "pageLayout",
                                                                    "pageBreakPreview"};
// There are two hidden states, so visibility does not fit a bool: Hidden is 1 and VeryHidden is 2.
inline constexpr std::array<std::string_view, 3> kVisibilityNames = {"Visible", "Hidden", "VeryHidden"};
inline constexpr std::array<std::string_view, 2> kOrientationNames = {"Portrait", "Landscape"};
inline constexpr std::array<std::string_view, 2> kPasswordHashNames = {"Legacy", "Iterated"};
// Values, Custom, Top10 and Icon have field tables above; AboveAverage and the two colors have
// none.
inline constexpr std::array<std::string_view, 7> kFilterCriterionNames = {
    "Values", "Custom", "Top10", "AboveAverage", "FillColor", "FontColor", "Icon"};
// Not interchangeable with kAggFuncNames: Sum is 6 here and 0 there, and counting numbers is
// "CountNums" here but "CountNumbers" there.
inline constexpr std::array<std::string_view, 10> kTotalsFunctionNames = {
    "None", "Average", "Count", "CountNums", "Max", "Min", "Sum", "StdDev", "Var", "Custom"};
// The first two operators need two bounds; the six from Equal on compare with one value.
inline constexpr std::array<std::string_view, 8> kCompareOpNames = {
    "Between", "NotBetween", "Equal", "NotEqual", "Greater", "Less", "GreaterOrEqual", "LessOrEqual"};
// Percent and Percentile are easily confused. For the values 0, 1 and 100, 50 percent is 50,
// halfway between the ends, while the 50th percentile is 1, the middle value.
inline constexpr std::array<std::string_view, 6> kCfValueKindNames = {"Min",     "Max",        "Number",
                                                                      "Percent", "Percentile", "Formula"};
// Top10 and AboveAverage are filter criteria as well, at 2 and 3 in kFilterCriterionNames; here
// they are 12 and 13.
inline constexpr std::array<std::string_view, 18> kCfRuleNames = {
    "CellIs", "Expression",   "ContainsText", "NotContainsText", "BeginsWith", "EndsWith",
    "Blanks", "NoBlanks",     "Errors",       "NoErrors",        "Duplicate",  "Unique",
    "Top10",  "AboveAverage", "TimePeriod",   "ColorScale",      "DataBar",    "IconSet"};
inline constexpr std::array<std::string_view, 8> kValidationKindNames = {
    "Any", "Whole", "Decimal", "List", "Date", "Time", "TextLength", "Custom"};
inline constexpr std::array<std::string_view, 3> kErrorStyleNames = {"Stop", "Warning", "Information"};
// Chart and series kinds both use this table. A new kind is best added at the end, in step with
// the enumeration, because an entry put in the middle would rename the kinds after it.
inline constexpr std::array<std::string_view, 25> kChartKindNames = {
    "ColumnClustered", "ColumnStacked", "ColumnStacked100", "BarClustered", "BarStacked",
    "BarStacked100",   "Line",          "LineMarkers",      "LineStacked",  "Pie",
    "Doughnut",        "Area",          "AreaStacked",      "Scatter",      "ScatterLines",
    "Bubble",          "Radar",         "Histogram",        "Waterfall",    "Funnel",
    "Treemap",         "Sunburst",      "BoxWhisker",       "Stock",        "Combo"};
// The absence of a legend is a variant of its own, None at 0, and not a null.
inline constexpr std::array<std::string_view, 5> kLegendPosNames = {"None", "Bottom", "Top", "Left", "Right"};
// Indexed by the active alternative of TrendKind::form, not by an enumeration value. Polynomial
// and MovingAverage appear as the key of an object, the others as a plain string.
inline constexpr std::array<std::string_view, 6> kTrendKindNames = {
    "Linear", "Exponential", "Logarithmic", "Polynomial", "Power", "MovingAverage"};
// Dash styles of drawn lines, separate from the cell borders: DashDot is 4 here and 9 in
// kBorderStyleNames. The Sys names are entries of their own, so "Dot" and "SysDot" do not stand in
// for each other.
inline constexpr std::array<std::string_view, 11> kDashStyleNames = {
    "Solid",        "Dot",     "Dash",   "LgDash",     "DashDot",      "LgDashDot",
    "LgDashDotDot", "SysDash", "SysDot", "SysDashDot", "SysDashDotDot"};
// "Line" also names a chart kind and a sparkline kind; its index is 4 here, 6 among charts and 0
// among sparklines.
inline constexpr std::array<std::string_view, 9> kShapeKindNames = {
    "Rectangle", "RoundedRectangle", "Ellipse", "Triangle", "Line", "Arrow", "TextBox", "Icon", "Ink"};
inline constexpr std::array<std::string_view, 3> kTextAlignNames = {"Left", "Center", "Right"};
// The middle place is "Middle" here but "Center" in kVAlignNames. variant_index would answer
// "Center" with an error.
inline constexpr std::array<std::string_view, 3> kTextAnchorNames = {"Top", "Middle", "Bottom"};
inline constexpr std::array<std::string_view, 3> kSparklineKindNames = {"Line", "Column", "WinLoss"};
// The first name, MoveAndSize, is what variant_name gives for a mode out of range.
inline constexpr std::array<std::string_view, 3> kAnchorModeNames = {"MoveAndSize", "MoveOnly", "Absolute"};
inline constexpr std::array<std::string_view, 3> kPivotLayoutNames = {"Compact", "Outline", "Tabular"};
// None comes last, not first, so an index of 0 means ascending and not unsorted.
inline constexpr std::array<std::string_view, 3> kSortOrderNames = {"Asc", "Desc", "None"};
inline constexpr std::array<std::string_view, 5> kDateGroupNames = {"None", "Years", "Quarters", "Months",
                                                                    "Days"};
// The names ending in P treat the values as the whole population and divide by n, not n - 1: for 2
// and 4, StdDevP is 1 and StdDev about 1.41.
inline constexpr std::array<std::string_view, 11> kAggFuncNames = {
    "Sum", "Count", "Average", "Max", "Min", "Product", "CountNumbers", "StdDev", "StdDevP", "Var", "VarP"};
// The percentages differ in their divisor. A value of 20 in a column totalling 50, a row totalling
// 80 and a grand total of 200 is 40, 25 or 10 percent.
inline constexpr std::array<std::string_view, 6> kShowAsNames = {
    "Normal", "PercentOfGrandTotal", "PercentOfColumnTotal", "PercentOfRowTotal", "RunningTotal", "Rank"};

// ---- Look-ups ------------------------------------------------------------------------
// The position of `key` among the fields, or fields.size() for any other key
// (its value is then skipped). Exact and case-sensitive.
size_t field_index(NameTable fields, std::string_view key);

// The index of the variant, or the unknown-variant error naming `name` and
// listing every variant in order.
core::Result<size_t> variant_index(NameTable variants, std::string_view name);

// The name of an enumeration value whose underlying value is its index.
template <typename E, size_t N>
constexpr std::string_view variant_name(const std::array<std::string_view, N>& names, E value) {
  // A negative value turns into a very large size_t, so the one comparison below catches both ends
  // of the range.
  const size_t i = static_cast<size_t>(value);
  // For a table of five names, index 4 gives the last name and 5 gives names[0]. The fallback
  // needs a table of at least one name, and it hides a table that has fallen behind its
  // enumeration.
  return i < N ? names[i] : names[0];
}

}  // namespace docjson
