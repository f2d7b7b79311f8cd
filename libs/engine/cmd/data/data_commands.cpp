/*
 * Defines the commands of the Data tab as constants that tie an id to its label, parameter list,
 * journal and undo settings, and the handler that does the work. No sheet is read or changed here:
 * the handlers come from the included command headers, and only flash fill has a local one, which
 * forwards. The constants are visible to other files because data_commands.h declares them extern
 * first; a const at namespace scope is otherwise private to its file. Designated initializers must
 * follow the members' declaration order, so a new field goes in its place and not at the end. Some
 * commands share one parameter list.
 */
#include "engine/cmd/data/data_commands.h"

#include "engine/cmd/data/data_tool_commands.h"
#include "engine/cmd/data/filter_commands.h"
#include "engine/cmd/data/outline_commands.h"
#include "engine/cmd/data/sort_commands.h"
#include "engine/cmd/data/validation_commands.h"
#include "engine/cmd/edit/flash_fill_command.h"

namespace engine {
namespace {

// The Data tab's entry runs the editing command itself, as one command.
CommandResult cmd_data_flash_fill(Engine& engine, const nlohmann::json& params) {
  // Result and errors pass through unchanged, so both entries answer alike.
  return cmd_edit_flash_fill(engine, params);
}

}  // namespace

namespace commands {

// The sorts, the filter, Remove Duplicates and Subtotal act on `range` or on
// the region around the active cell; none takes a `cell`, which would be
// accepted and ignored while another region changed.
constexpr ParamDef kDataSortAscendingParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "column", .type = ParamType::TextOrNumber},
};
// Neither parameter is required, so a bare call is valid and leaves the choice of block and column
// to the handler.
const CommandDef kDataSortAscending = {
    .id = "data.sortAscending",
    .label = "Sort A to Z",
    .ribbon = {"Data", "Sort & Filter"},
    .doc = R"~({range?, column?: "B"})~",
    .params = kDataSortAscendingParams,
    .journal = true,
    .undo = true,
    .handler = cmd_data_sort_ascending,
};

// Shares the parameter list of data.sortAscending; a parameter added there is accepted here as
// well and needs support in both handlers.
const CommandDef kDataSortDescending = {
    .id = "data.sortDescending",
    .label = "Sort Z to A",
    .ribbon = {"Data", "Sort & Filter"},
    .doc = R"~({range?, column?})~",
    .params = kDataSortAscendingParams,
    .journal = true,
    .undo = true,
    .handler = cmd_data_sort_descending,
};

// One sort level: the column (or, sorting columns, the row) and how.
constexpr ParamDef kSortKeyMembers[] = {
    // The handler names a column or row it cannot sort by.
    {.name = "column"},
    {.name = "row"},
    {.name = "order", .type = ParamType::TextOnly},
    {.name = "by", .type = ParamType::TextOnly},
    {.name = "customList", .type = ParamType::Array},
};
// `keys` is the only required entry, as without a level there is nothing to sort by. Its `members`
// describe the objects inside the array, not the array itself.
constexpr ParamDef kDataSortParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "header", .type = ParamType::Flag},
    {.name = "keys", .type = ParamType::Array, .required = true, .members = kSortKeyMembers},
    {.name = "orientation", .type = ParamType::TextOnly},
    {.name = "matchCase", .type = ParamType::Flag},
};
// The order of the levels is part of the call: keys for B and then C name B as the first level and
// C as the second.
const CommandDef kDataSort = {
    .id = "data.sort",
    .label = "Sort…",
    .ribbon = {"Data", "Sort & Filter"},
    .doc =
        R"~({range?, header?: bool, keys: [{column: "B", order: asc|desc, by?: values|cellColor|fontColor, customList?: [..]}], orientation?: rows|columns, matchCase?})~",
    .params = kDataSortParams,
    .journal = true,
    .undo = true,
    .handler = cmd_data_sort,
};

// `range` only counts when a new filter is made. With the active cell in a table, or a filter
// already on the sheet, the handler switches what is there and does not look at it.
constexpr ParamDef kDataFilterParams[] = {
    {.name = "range", .type = ParamType::Reference},
};
// Each call flips the state, so running it twice or from another starting state gives the opposite
// result.
const CommandDef kDataFilter = {
    .id = "data.filter",
    .label = "Filter",
    .shortcut = "Ctrl+Shift+L",
    .ribbon = {"Data", "Sort & Filter"},
    .doc = R"~({range?} toggles AutoFilter on the current region)~",
    .params = kDataFilterParams,
    .journal = true,
    .undo = true,
    .handler = cmd_data_filter,
};

// Room for two comparisons. The handler reads a missing `op` as = and a missing `and` as true, but
// refuses an `op2` without its `value2`.
constexpr ParamDef kCustomFilterMembers[] = {
    {.name = "op", .type = ParamType::TextOnly},  {.name = "value", .type = ParamType::Scalar},
    {.name = "op2", .type = ParamType::TextOnly}, {.name = "value2", .type = ParamType::Scalar},
    {.name = "and", .type = ParamType::Flag},
};
// Each member may be left out: an empty object means the top 10 items, since the handler starts
// from a count of 10 with `bottom` and `percent` false.
constexpr ParamDef kTopFilterMembers[] = {
    {.name = "count"},  // the handler names a count it cannot take
    {.name = "bottom", .type = ParamType::Flag},
    {.name = "percent", .type = ParamType::Flag},
};
// The list requires only `column`. That a criterion is present is checked in the handler, because
// any of five members can supply it. `blanks` is read together with `values` and is no criterion
// alone.
constexpr ParamDef kDataFilterByParams[] = {
    {.name = "column", .type = ParamType::TextOrNumber, .required = true},
    {.name = "values", .type = ParamType::Array},
    {.name = "blanks", .type = ParamType::Flag},
    {.name = "custom", .type = ParamType::Object, .members = kCustomFilterMembers},
    {.name = "top", .members = kTopFilterMembers},
    {.name = "aboveAverage", .type = ParamType::Flag},
    {.name = "clear", .type = ParamType::Flag},
};
// When several criteria are given, the first in the handler's order wins: `clear`, `values`,
// `custom`, `top`, `aboveAverage`. A numeric column counts from the filter range: over C1:F20, 1
// and "D" name the same column.
const CommandDef kDataFilterBy = {
    .id = "data.filterBy",
    .label = "Filter Column",
    .doc =
        R"~({column: "B" (or 0-based offset), values?: [..], blanks?: bool, custom?: {op: ">", value: "10", op2?, value2?, and?}, top?: {count, bottom?, percent?}, aboveAverage?: bool, clear?: bool})~",
    .params = kDataFilterByParams,
    .journal = true,
    .undo = true,
    .handler = cmd_data_filter_by,
};

// Drops the criteria while the sheet's filter itself stays, unlike data.filter, which removes the
// filter.
const CommandDef kDataClearFilter = {
    .id = "data.clearFilter",
    .label = "Clear",
    .ribbon = {"Data", "Sort & Filter"},
    .doc = R"~({})~",
    .journal = true,
    .undo = true,
    .handler = cmd_data_clear_filter,
};

// Evaluates the stored criteria again and changes none of them, for use after cell values have
// changed.
const CommandDef kDataReapply = {
    .id = "data.reapply",
    .label = "Reapply",
    .ribbon = {"Data", "Sort & Filter"},
    .doc = R"~({})~",
    .journal = true,
    .undo = true,
    .handler = cmd_data_reapply,
};

// Without `columns` all columns of the block are compared. Without `header` the handler detects
// one, so leaving it out is not the same as false.
constexpr ParamDef kDataRemoveDuplicatesParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "columns", .type = ParamType::Array},
    {.name = "header", .type = ParamType::Flag},
    // What table.removeDuplicates hands on.
    {.name = "table", .type = ParamType::TextOnly},
};
// Answers with the counts `removed` and `remaining`, which cover the data rows and not the header.
const CommandDef kDataRemoveDuplicates = {
    .id = "data.removeDuplicates",
    .label = "Remove Duplicates",
    .ribbon = {"Data", "Data Tools"},
    .doc = R"~({range?, columns?: ["A","C"], header?: bool})~",
    .params = kDataRemoveDuplicatesParams,
    .journal = true,
    .undo = true,
    .handler = cmd_data_remove_duplicates,
};

// `cell` and `sheet` are listed here, unlike for the sorts, because the handler resolves its
// source range and sheet from the parameters instead of taking the region around the active cell.
constexpr ParamDef kDataTextToColumnsParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "delimiters", .type = ParamType::Array},
    {.name = "other", .type = ParamType::TextOnly},
    {.name = "fixedWidths", .type = ParamType::Array},
    {.name = "treatConsecutive", .type = ParamType::Flag},
    {.name = "textQualifier", .type = ParamType::TextOnly},
    {.name = "destination", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
};
// `fixedWidths` holds cut positions: [5, 10] reaches the splitter as 5 and 10, not added up to 5
// and 15. The doc text is a raw string, so its "\t" stays a backslash and a t, the JSON spelling
// of a tab.
const CommandDef kDataTextToColumns = {
    .id = "data.textToColumns",
    .label = "Text to Columns",
    .ribbon = {"Data", "Data Tools"},
    .doc =
        R"~({range?, delimiters?: [",", "\t", " ", ";"], other?: "|", fixedWidths?: [5, 10], treatConsecutive?: bool, textQualifier?: "\"", destination?: "B1"})~",
    .params = kDataTextToColumnsParams,
    .journal = true,
    .undo = true,
    .handler = cmd_data_text_to_columns,
};

// `formula2` is optional because only operators with two bounds, such as between, have a use for
// it.
constexpr ParamDef kDataValidationParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "type", .type = ParamType::TextOnly, .required = true},
    {.name = "operator", .type = ParamType::TextOnly},
    {.name = "formula1", .type = ParamType::TextOnly, .required = true},
    {.name = "formula2", .type = ParamType::TextOnly},
    {.name = "ignoreBlank", .type = ParamType::Flag},
    {.name = "dropdown", .type = ParamType::Flag},
    {.name = "inputTitle", .type = ParamType::TextOnly},
    {.name = "inputMessage", .type = ParamType::TextOnly},
    {.name = "errorStyle", .type = ParamType::TextOnly},
    {.name = "errorTitle", .type = ParamType::TextOnly},
    {.name = "errorMessage", .type = ParamType::TextOnly},
    {.name = "clear", .type = ParamType::Flag},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
};
// The doc string spells out the words for `type`, `operator` and `errorStyle`, since the parameter
// list says no more than that they are text.
const CommandDef kDataValidation = {
    .id = "data.validation",
    .label = "Data Validation…",
    .ribbon = {"Data", "Data Tools"},
    .doc =
        R"~({range?, type: any|whole|decimal|list|date|time|textLength|custom, operator?: between|notBetween|equal|notEqual|greater|less|greaterOrEqual|lessOrEqual, formula1, formula2?, ignoreBlank?, dropdown?, inputTitle?, inputMessage?, errorStyle?: stop|warning|information, errorTitle?, errorMessage?, clear?: bool})~",
    .params = kDataValidationParams,
    .journal = true,
    .undo = true,
    .handler = cmd_data_validation,
};

// `input` is typed as text, so a number to check is passed as "5" rather than 5.
constexpr ParamDef kDataValidateParams[] = {
    {.name = "cell", .type = ParamType::Reference},
    {.name = "input", .type = ParamType::TextOnly, .required = true},
};
// Sets neither `journal` nor `undo`: it answers a question about a value instead of storing one.
const CommandDef kDataValidate = {
    .id = "data.validate",
    .label = "Check Value Against Validation",
    .doc = R"~({cell?, input} → {ok, message?})~",
    .params = kDataValidateParams,
    .handler = cmd_data_validate,
};

// Has `journal` but not `undo`, which sets it apart from the editing commands around it.
const CommandDef kDataCircleInvalid = {
    .id = "data.circleInvalid",
    .label = "Circle Invalid Data",
    .ribbon = {"Data", "Data Tools", "Data Validation"},
    .doc = R"~({} → invalid cells)~",
    .journal = true,
    .handler = cmd_data_circle_invalid,
};

// Shared by group and ungroup. `rows` or `cols` names the lines outright, while `by` only picks
// the direction and takes the lines from the selection.
constexpr ParamDef kDataGroupParams[] = {
    {.name = "rows", .type = ParamType::Reference},
    {.name = "by", .type = ParamType::TextOnly},
    {.name = "cols", .type = ParamType::Reference},
};
// A reference to whole lines settles the direction: "2:5" can only be rows and "B:C" only columns.
// A block of cells would fit both and falls to rows.
const CommandDef kDataGroup = {
    .id = "data.group",
    .label = "Group",
    .shortcut = "Alt+Shift+Right",
    .ribbon = {"Data", "Outline"},
    .doc =
        R"~({rows?: "2:5" | cols?: "B:C" | by?: rows|cols (the selection's rows or columns; a block of cells groups rows by default)})~",
    .params = kDataGroupParams,
    .journal = true,
    .undo = true,
    .handler = cmd_data_group,
};

// Reuses the parameters of data.group, so the `rows` or `cols` that made a group can be given
// again to take it away.
const CommandDef kDataUngroup = {
    .id = "data.ungroup",
    .label = "Ungroup",
    .shortcut = "Alt+Shift+Left",
    .ribbon = {"Data", "Outline"},
    .doc = R"~({rows? | cols? | by?: rows|cols})~",
    .params = kDataGroupParams,
    .journal = true,
    .undo = true,
    .handler = cmd_data_ungroup,
};

// The parameters of data.group plus `level`, kept as a separate list so that group and ungroup do
// not accept a level.
constexpr ParamDef kDataHideDetailParams[] = {
    {.name = "rows", .type = ParamType::Reference},
    {.name = "level", .type = ParamType::Count},
    {.name = "by", .type = ParamType::TextOnly},
    {.name = "cols", .type = ParamType::Reference},
};
// With rows 2:10 grouped at level 1 and rows 4:6 inside them at level 2, a call for row 5 means
// 4:6, and the same call with `level` 1 means 2:10.
const CommandDef kDataHideDetail = {
    .id = "data.hideDetail",
    .label = "Hide Detail",
    .ribbon = {"Data", "Outline"},
    .doc =
        R"~({rows? | cols? | by?, level?: 1-7} (the innermost group, or the one at `level`, holding the lines or summarised by them))~",
    .params = kDataHideDetailParams,
    .journal = true,
    .undo = true,
    .handler = cmd_data_hide_detail,
};

// Takes the same parameters as data.hideDetail, so a call is turned into its opposite by changing
// the id alone.
const CommandDef kDataShowDetail = {
    .id = "data.showDetail",
    .label = "Show Detail",
    .ribbon = {"Data", "Outline"},
    .doc = R"~({rows? | cols? | by?, level?: 1-7})~",
    .params = kDataHideDetailParams,
    .journal = true,
    .undo = true,
    .handler = cmd_data_show_detail,
};

// Here `rows` and `cols` are level numbers, whereas in data.group the same names hold references,
// so the two lists cannot be merged.
constexpr ParamDef kDataShowLevelsParams[] = {
    {.name = "rows", .type = ParamType::Count},
    {.name = "cols", .type = ParamType::Count},
};
// Runs to 8 where `level` stops at 7: with seven nested levels, 8 is needed to show the innermost
// detail too.
const CommandDef kDataShowLevels = {
    .id = "data.showLevels",
    .label = "Show Outline Levels",
    .doc =
        R"~({rows?: 1-8, cols?: 1-8} (1 shows only the top-level summaries, as the outline's level buttons))~",
    .params = kDataShowLevelsParams,
    .journal = true,
    .undo = true,
    .handler = cmd_data_show_levels,
};

// `groupBy` and `columns` are required here although the handler has fallbacks of its own, the
// block's first and last column.
constexpr ParamDef kDataSubtotalParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "groupBy", .type = ParamType::TextOrNumber, .required = true},
    {.name = "function", .type = ParamType::TextOnly},
    {.name = "columns", .type = ParamType::Array, .required = true},
    {.name = "header", .type = ParamType::Flag, .default_value = "true"},
};
// Numbers in `groupBy` and `columns` count from the block's first column: for a block starting at
// C, 0 is C and 2 is E. Letters name sheet columns.
const CommandDef kDataSubtotal = {
    .id = "data.subtotal",
    .label = "Subtotal",
    .ribbon = {"Data", "Outline"},
    .doc =
        R"~({range?, groupBy: "A", function?: sum|count|average|max|min|product, columns: ["C"], header?: true})~",
    .params = kDataSubtotalParams,
    .journal = true,
    .undo = true,
    .handler = cmd_data_subtotal,
};

// The parameters go to the edit command as they came, so this list has to offer what that command
// is meant to receive.
constexpr ParamDef kDataFlashFillParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
};
// Gives the Data tab its own id, label and ribbon place while the filling itself stays in one
// handler.
const CommandDef kDataFlashFill = {
    .id = "data.flashFill",
    .label = "Flash Fill",
    .ribbon = {"Data", "Data Tools"},
    .doc = R"~({range?})~",
    .params = kDataFlashFillParams,
    .journal = true,
    .undo = true,
    .handler = cmd_data_flash_fill,
};

}  // namespace commands

}  // namespace engine
