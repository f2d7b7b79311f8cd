// The pivot family's handlers, bound to their catalogue rows.

#include "engine/cmd/pivot/pivot_commands.h"

namespace engine {
namespace {}  // namespace

namespace commands {

// A field given as an object rather than by its name.
constexpr ParamDef kPivotFieldMembers[] = {
    {.name = "field", .type = ParamType::TextOnly},
    {.name = "func", .type = ParamType::TextOnly},
    {.name = "name", .type = ParamType::TextOnly},
    {.name = "group", .type = ParamType::TextOnly},
};
// The four area keys take a plain name or an array, and the array's object entries are described
// by the shared kPivotFieldMembers. A key added there is therefore accepted in all four areas at
// once, whether or not it makes sense for each: the doc text gives `group` for rows and `func` for
// values, but the table itself doesn't draw that line.
constexpr ParamDef kInsertPivotTableParams[] = {
    {.name = "source", .type = ParamType::TextOnly},
    {.name = "destination", .type = ParamType::TextOnly},
    {.name = "name", .type = ParamType::TextOnly, .required = true},
    {.name = "rows", .type = ParamType::TextOrArray, .members = kPivotFieldMembers},
    {.name = "columns", .type = ParamType::TextOrArray, .members = kPivotFieldMembers},
    {.name = "values", .type = ParamType::TextOrArray, .members = kPivotFieldMembers},
    {.name = "filters", .type = ParamType::TextOrArray, .members = kPivotFieldMembers},
    {.name = "replace", .type = ParamType::Flag},
};
// A const at namespace scope has internal linkage unless an earlier declaration says extern, so
// other files can reach this row only through such a declaration in an included header. The
// members are named in their declaration order, as C++ requires; a new one put out of order
// doesn't compile. The doc text sits in a raw string ended by `)~"`, so quotes and brackets inside
// it need no escapes.
const CommandDef kInsertPivotTable = {
    .id = "insert.pivotTable",
    .label = "PivotTable",
    .ribbon = {"Insert", "Tables"},
    .doc =
        R"~({source?: "Sheet1!$A$1:$E$200" | table name (default: the table or current region of the selection), destination?: "new" (default: new sheet before the current one, report at A3) | "Sheet1!H3", name?, rows?: [field | {field, group?: years|quarters|months|days}], columns?: [..], values?: [field | {field, func?, name?}], filters?: [field], replace?: bool} → {id, name, sheet, anchor, fields})~",
    .params = kInsertPivotTableParams,
    .journal = true,
    .undo = true,
    .handler = cmd_insert_pivot_table,
};

// `apply` selects between two uses of one command: without it the call lists suggestions, with it
// the suggestion of that index is created. It is typed Count, while the `position` and `index`
// keys elsewhere in these tables are Finite.
constexpr ParamDef kInsertRecommendedPivotTablesParams[] = {
    {.name = "source", .type = ParamType::TextOnly},
    {.name = "apply", .type = ParamType::Count},
    {.name = "destination", .type = ParamType::TextOnly},
};
// Journal and undo are set for the row as a whole, so they cover the listing call as well as the
// one that creates a PivotTable.
const CommandDef kInsertRecommendedPivotTables = {
    .id = "insert.recommendedPivotTables",
    .label = "Recommended PivotTables",
    .ribbon = {"Insert", "Tables"},
    .doc =
        R"~({source?, apply?: index, destination?} → suggestions [{index, title, rows, columns, values}]; with apply, creates that one)~",
    .params = kInsertRecommendedPivotTablesParams,
    .journal = true,
    .undo = true,
    .handler = cmd_recommended_pivot_tables,
};

// None of the keys is required. `source` is accepted here beside the two keys that the doc text
// names.
constexpr ParamDef kTableSummarizePivotParams[] = {
    {.name = "table", .type = ParamType::TextOnly},
    {.name = "destination", .type = ParamType::TextOnly},
    {.name = "source", .type = ParamType::TextOnly},
};
// Has its own handler and id rather than reusing insert.pivotTable, whose table has keys for the
// fields of each area; this one offers no way to choose them.
const CommandDef kTableSummarizePivot = {
    .id = "table.summarizePivot",
    .label = "Summarize with PivotTable",
    .ribbon = {"Table Design", "Tools"},
    .doc = R"~({table?, destination?} creates a PivotTable from the table)~",
    .params = kTableSummarizePivotParams,
    .journal = true,
    .undo = true,
    .handler = cmd_summarize_pivot,
};

// Shared by pivot.fields, pivot.fieldList and pivot.delete, so a key added here is accepted by the
// deleting command too. `pivot` takes text or a number, because a PivotTable can be given by name
// or by id.
constexpr ParamDef kPivotFieldsParams[] = {
    {.name = "pivot", .type = ParamType::TextOrNumber},
};
// Leaves out `.journal` and `.undo`, as do pivot.fieldList and pivot.list: these three rows report
// on PivotTables, while the rows that change something set both flags.
const CommandDef kPivotFields = {
    .id = "pivot.fields",
    .label = "PivotTable Fields",
    .doc = R"~({pivot?} → source fields (name, numeric, date, samples, areas) and the current layout)~",
    .params = kPivotFieldsParams,
    .handler = cmd_pivot_fields,
};

// Same handler and parameters as pivot.fields; it differs in id and label and in having a ribbon
// place. A change to cmd_pivot_fields shows up under both ids.
const CommandDef kPivotFieldList = {
    .id = "pivot.fieldList",
    .label = "Field List",
    .ribbon = {"PivotTable Analyze", "Show"},
    .doc = R"~({pivot?} (same as pivot.fields))~",
    .params = kPivotFieldsParams,
    .handler = cmd_pivot_fields,
};

// Takes no parameters, so `.params` is left at its default instead of pointing to an empty table.
const CommandDef kPivotList = {
    .id = "pivot.list",
    .label = "PivotTables",
    .doc = R"~({} → every PivotTable in the workbook)~",
    .handler = cmd_pivot_list,
};

// `area` and `func` are typed as plain text, so this table doesn't hold the words they accept.
// Those stand in the doc text, and a new word has to be added there as well as in the code that
// reads it.
constexpr ParamDef kPivotAddFieldParams[] = {
    {.name = "pivot", .type = ParamType::TextOrNumber},
    {.name = "field", .type = ParamType::TextOnly, .required = true},
    {.name = "area", .type = ParamType::TextOnly, .required = true},
    {.name = "func", .type = ParamType::TextOnly},
    {.name = "name", .type = ParamType::TextOnly},
    {.name = "position", .type = ParamType::Finite},
    {.name = "replace", .type = ParamType::Flag},
};
// For example, {field: "Sales", area: "values", func: "average"} names the two required keys and
// one optional setting; `pivot` may stay out, as in the other rows that work on one PivotTable.
const CommandDef kPivotAddField = {
    .id = "pivot.addField",
    .label = "Add Field",
    .doc =
        R"~({pivot?, field, area: rows|columns|values|filters, func?: sum|count|average|max|min|product|countNumbers|stdDev|stdDevP|var|varP, name?, position?: index, replace?})~",
    .params = kPivotAddFieldParams,
    .journal = true,
    .undo = true,
    .handler = cmd_pivot_add_field,
};

// `area` is optional here but required in pivot.addField: removal can start from the field alone,
// while adding needs a place to put it.
constexpr ParamDef kPivotRemoveFieldParams[] = {
    {.name = "pivot", .type = ParamType::TextOrNumber},
    {.name = "field", .type = ParamType::TextOnly, .required = true},
    {.name = "area", .type = ParamType::TextOnly},
    {.name = "replace", .type = ParamType::Flag},
};
// `field` may also be a value's caption, which matters when the caption differs from the source
// column's name.
const CommandDef kPivotRemoveField = {
    .id = "pivot.removeField",
    .label = "Remove Field",
    .doc = R"~({pivot?, field (or value caption), area?: rows|columns|values|filters, replace?})~",
    .params = kPivotRemoveFieldParams,
    .journal = true,
    .undo = true,
    .handler = cmd_pivot_remove_field,
};

// Both ends of the move are required, so the caller has to name the area the field leaves, unlike
// in pivot.removeField. `position` is a place within the `to` area.
constexpr ParamDef kPivotMoveFieldParams[] = {
    {.name = "pivot", .type = ParamType::TextOrNumber},
    {.name = "field", .type = ParamType::TextOnly, .required = true},
    {.name = "from", .type = ParamType::TextOnly, .required = true},
    {.name = "to", .type = ParamType::TextOnly, .required = true},
    {.name = "position", .type = ParamType::Finite},
    {.name = "replace", .type = ParamType::Flag},
};
// The doc text gives "Σ Values" a special meaning as a field name: it moves the value fields as a
// group between rows and columns. It isn't a source column, so code that looks `field` up among
// the source names has to treat it apart.
const CommandDef kPivotMoveField = {
    .id = "pivot.moveField",
    .label = "Move Field",
    .doc =
        R"~({pivot?, field ("Σ Values" moves the value fields between rows and columns; in columns it stays after the last field), from: rows|columns|values|filters, to: rows|columns|values|filters, position?: index, replace?})~",
    .params = kPivotMoveFieldParams,
    .journal = true,
    .undo = true,
    .handler = cmd_pivot_move_field,
};

// `numberFormat` has no type because it takes a format text or null, and TextOnly would describe
// just the first of these.
constexpr ParamDef kPivotValueSettingsParams[] = {
    {.name = "pivot", .type = ParamType::TextOrNumber},
    {.name = "field", .type = ParamType::TextOnly, .required = true},
    {.name = "func", .type = ParamType::TextOnly},
    {.name = "name", .type = ParamType::TextOnly},
    {.name = "showAs", .type = ParamType::TextOnly},
    {.name = "numberFormat"},
    {.name = "replace", .type = ParamType::Flag},
    {.name = "index", .type = ParamType::Finite},
};
// The `showAs` words are a closed list in the doc text, but the parameter is typed as plain text,
// so telling a wrong word apart is left to the handler.
const CommandDef kPivotValueSettings = {
    .id = "pivot.valueSettings",
    .label = "Value Field Settings",
    .ribbon = {"PivotTable Analyze", "Active Field"},
    .doc =
        R"~({pivot?, field: caption or source field | index: n, func?, name?, showAs?: normal|percentOfGrandTotal|percentOfColumnTotal|percentOfRowTotal|runningTotal|rank, numberFormat?: "#,##0" | null, replace?})~",
    .params = kPivotValueSettingsParams,
    .journal = true,
    .undo = true,
    .handler = cmd_pivot_value_settings,
};

// `formula` isn't marked required because a deletion has no use for it; cmd_pivot_calculated_field
// reports it missing when `delete` isn't true. The same handler reads `delete` as false and
// `values` as true when they are absent or not boolean.
constexpr ParamDef kPivotCalculatedFieldParams[] = {
    {.name = "pivot", .type = ParamType::TextOrNumber},
    {.name = "name", .type = ParamType::TextOnly, .required = true},
    {.name = "formula", .type = ParamType::TextOnly},
    {.name = "delete", .type = ParamType::Flag},
    {.name = "values", .type = ParamType::Flag},
    {.name = "replace", .type = ParamType::Flag},
};
// pivot_calc_command.cpp repeats this id as kCalcId for its error results. The two literals aren't
// linked, so renaming one means renaming the other.
const CommandDef kPivotCalculatedField = {
    .id = "pivot.calculatedField",
    .label = "Calculated Field",
    .ribbon = {"PivotTable Analyze", "Calculations"},
    .doc =
        R"~({pivot?, name, formula?: "=Sales*0.1" (fields bare or 'quoted'; evaluated on each cell's sums), delete?: bool, values?: bool (add a new field to Values, default true)} adds, changes or deletes a calculated field; without `name` opens the dialog → {name, formula, calculatedFields})~",
    .params = kPivotCalculatedFieldParams,
    .journal = true,
    .undo = true,
    .handler = cmd_pivot_calculated_field,
};

// `width` and `height` are checked here just as numbers; cmd_insert_pivot_chart clamps them to 10
// to 10000. `type` and `subtype` are read together to choose one chart kind, so a subtype isn't
// judged by itself.
constexpr ParamDef kInsertPivotChartParams[] = {
    {.name = "pivot", .type = ParamType::TextOrNumber},
    {.name = "type", .type = ParamType::TextOnly},
    {.name = "subtype", .type = ParamType::TextOnly},
    {.name = "title", .type = ParamType::TextOnly},
    {.name = "at", .type = ParamType::TextOnly, .required = true},
    {.name = "width", .type = ParamType::Finite},
    {.name = "height", .type = ParamType::Finite},
    {.name = "anchorMode", .type = ParamType::TextOnly},
    {.name = "mode", .type = ParamType::TextOnly},
};
// The one row here that sets `edits_objects`: its handler adds a chart to the sheet's chart list
// and leaves the PivotTable's own layout as it is.
const CommandDef kInsertPivotChart = {
    .id = "insert.pivotChart",
    .label = "PivotChart",
    .ribbon = {"Insert", "Charts"},
    .doc =
        R"~({pivot?: name | id | a cell of the report ("Sheet2!B5"; default: the PivotTable at the active cell), type?: column|bar|line|pie|area|… (default column), subtype?, title?, at?: "H2", width?, height?} adds a chart bound to the PivotTable's report: categories are the innermost row items, series the column items × value fields; it follows refreshes and layout changes → {chart, pivot, series})~",
    .params = kInsertPivotChartParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_insert_pivot_chart,
};

// `selected` is required but has no type, since the doc text allows a list of labels or null. Null
// stands for all items, so a caller who wants everything shown again sends null and doesn't leave
// the key out.
constexpr ParamDef kPivotFilterParams[] = {
    {.name = "pivot", .type = ParamType::TextOrNumber},
    {.name = "field", .type = ParamType::TextOnly, .required = true},
    {.name = "selected", .required = true},
    {.name = "replace", .type = ParamType::Flag},
};
// {field: "Region", selected: ["East"]} keeps one item of the field, and {field: "Region",
// selected: null} brings all of them back.
const CommandDef kPivotFilter = {
    .id = "pivot.filter",
    .label = "Filter Items",
    .doc = R"~({pivot?, field, selected: ["East", ..] | null (all), replace?})~",
    .params = kPivotFilterParams,
    .journal = true,
    .undo = true,
    .handler = cmd_pivot_filter,
};

// `order` is required even to drop a sort: that is the word `none`, not a missing key.
constexpr ParamDef kPivotSortParams[] = {
    {.name = "pivot", .type = ParamType::TextOrNumber},
    {.name = "field", .type = ParamType::TextOnly, .required = true},
    {.name = "order", .type = ParamType::TextOnly, .required = true},
    {.name = "replace", .type = ParamType::Flag},
};
// Sorting is set per field, so ordering two fields takes two calls, each journalled and undoable
// by itself.
const CommandDef kPivotSort = {
    .id = "pivot.sort",
    .label = "Sort Field",
    .doc = R"~({pivot?, field, order: asc|desc|none, replace?})~",
    .params = kPivotSortParams,
    .journal = true,
    .undo = true,
    .handler = cmd_pivot_sort,
};

// `by` is required, so an ungrouped field is asked for with the word `none`. The object form of a
// field in insert.pivotTable calls the same setting `group` and lists no `none`, since there the
// key can be left out.
constexpr ParamDef kPivotGroupParams[] = {
    {.name = "pivot", .type = ParamType::TextOrNumber},
    {.name = "field", .type = ParamType::TextOnly, .required = true},
    {.name = "by", .type = ParamType::TextOnly, .required = true},
    {.name = "replace", .type = ParamType::Flag},
};
// The date parts are words, one per call; the doc text offers no list for grouping by several at
// once.
const CommandDef kPivotGroup = {
    .id = "pivot.group",
    .label = "Group Field",
    .ribbon = {"PivotTable Analyze", "Group"},
    .doc = R"~({pivot?, field, by: years|quarters|months|days|none, replace?})~",
    .params = kPivotGroupParams,
    .journal = true,
    .undo = true,
    .handler = cmd_pivot_group,
};

// `collapse` gets its default here, written as text, so a call that leaves it out collapses.
// `items` has no type in the table; the doc text describes it as a list of labels.
constexpr ParamDef kPivotCollapseParams[] = {
    {.name = "pivot", .type = ParamType::TextOrNumber},
    {.name = "field", .type = ParamType::TextOnly, .required = true},
    {.name = "items"},
    {.name = "collapse", .default_value = "true"},
    {.name = "replace", .type = ParamType::Flag},
};
// One command does both directions: {field: "Region"} collapses all items, and {field: "Region",
// items: ["East"], collapse: false} expands one.
const CommandDef kPivotCollapse = {
    .id = "pivot.collapse",
    .label = "Expand/Collapse Field",
    .ribbon = {"PivotTable Analyze", "Active Field"},
    .doc = R"~({pivot?, field, items?: [labels] (default: all), collapse?: true, replace?})~",
    .params = kPivotCollapseParams,
    .journal = true,
    .undo = true,
    .handler = cmd_pivot_collapse,
};

// Every key is optional, so a call can change a single setting. The tables for pivot.grandTotals,
// pivot.subtotals, pivot.reportLayout and pivot.style repeat these eight keys; a new layout key
// has to be added to all five tables to be accepted by each command.
constexpr ParamDef kPivotLayoutParams[] = {
    {.name = "pivot", .type = ParamType::TextOrNumber},
    {.name = "layout", .type = ParamType::TextOnly},
    {.name = "grandTotalsRows", .type = ParamType::Flag},
    {.name = "grandTotalsCols", .type = ParamType::Flag},
    {.name = "subtotals"},  // true, false or a word; the handler names any other value
    {.name = "style", .type = ParamType::TextOnly},
    {.name = "showHeaders", .type = ParamType::Flag},
    {.name = "replace", .type = ParamType::Flag},
};
// cmd_pivot_layout also serves pivot.reportLayout and pivot.style directly, so a change in it
// reaches three ids.
const CommandDef kPivotLayout = {
    .id = "pivot.layout",
    .label = "PivotTable Layout",
    .ribbon = {"PivotTable Design", "Layout"},
    .doc =
        R"~({pivot?, layout?: compact|outline|tabular, grandTotalsRows?: bool, grandTotalsCols?: bool, subtotals?: bool|top|bottom|none, style?: "PivotStyleLight16", showHeaders?: bool, replace?})~",
    .params = kPivotLayoutParams,
    .journal = true,
    .undo = true,
    .handler = cmd_pivot_layout,
};

// `rows` and `cols` are this command's own keys and are distinct from grandTotalsRows and
// grandTotalsCols, which belong to the layout handler. `mode` offers the same choice as one word.
constexpr ParamDef kPivotGrandTotalsParams[] = {
    {.name = "pivot", .type = ParamType::TextOrNumber},
    {.name = "mode", .type = ParamType::TextOnly},
    {.name = "rows", .required = true},
    {.name = "cols", .type = ParamType::Flag},
    // Every other key goes on to the layout handler.
    {.name = "replace", .type = ParamType::Flag},
    {.name = "layout", .type = ParamType::TextOnly},
    {.name = "grandTotalsRows", .type = ParamType::Flag},
    {.name = "grandTotalsCols", .type = ParamType::Flag},
    {.name = "subtotals"},
    {.name = "style", .type = ParamType::TextOnly},
    {.name = "showHeaders", .type = ParamType::Flag},
};
// The doc text lists just the keys particular to this command; the ones that go on to the layout
// handler are described under pivot.layout.
const CommandDef kPivotGrandTotals = {
    .id = "pivot.grandTotals",
    .label = "Grand Totals",
    .ribbon = {"PivotTable Design", "Layout"},
    .doc = R"~({pivot?, mode?: off|on|rows|columns, rows?: bool, cols?: bool})~",
    .params = kPivotGrandTotalsParams,
    .journal = true,
    .undo = true,
    .handler = cmd_pivot_grand_totals,
};

// `mode` is required here, whereas pivot.layout leaves its `subtotals` key optional.
constexpr ParamDef kPivotSubtotalsParams[] = {
    {.name = "pivot", .type = ParamType::TextOrNumber},
    {.name = "mode", .type = ParamType::TextOnly, .required = true},
    {.name = "subtotals"},
    // Every other key goes on to the layout handler.
    {.name = "replace", .type = ParamType::Flag},
    {.name = "layout", .type = ParamType::TextOnly},
    {.name = "grandTotalsRows", .type = ParamType::Flag},
    {.name = "grandTotalsCols", .type = ParamType::Flag},
    {.name = "style", .type = ParamType::TextOnly},
    {.name = "showHeaders", .type = ParamType::Flag},
};
// `mode` takes none, top or bottom. The booleans that `subtotals` accepts in pivot.layout aren't
// among its documented values.
const CommandDef kPivotSubtotals = {
    .id = "pivot.subtotals",
    .label = "Subtotals",
    .ribbon = {"PivotTable Design", "Layout"},
    .doc = R"~({pivot?, mode: none|top|bottom})~",
    .params = kPivotSubtotalsParams,
    .journal = true,
    .undo = true,
    .handler = cmd_pivot_subtotals,
};

// The same keys as in pivot.layout, in another order, with `layout` made required because it is
// what this command is for.
constexpr ParamDef kPivotReportLayoutParams[] = {
    {.name = "pivot", .type = ParamType::TextOrNumber},
    {.name = "layout", .type = ParamType::TextOnly, .required = true},
    {.name = "replace", .type = ParamType::Flag},
    {.name = "grandTotalsCols", .type = ParamType::Flag},
    {.name = "grandTotalsRows", .type = ParamType::Flag},
    {.name = "showHeaders", .type = ParamType::Flag},
    {.name = "style", .type = ParamType::TextOnly},
    {.name = "subtotals"},
};
// Bound straight to cmd_pivot_layout with no handler of its own, so a `style` or `subtotals` sent
// along reaches the same code as under pivot.layout.
const CommandDef kPivotReportLayout = {
    .id = "pivot.reportLayout",
    .label = "Report Layout",
    .ribbon = {"PivotTable Design", "Layout"},
    .doc = R"~({pivot?, layout: compact|outline|tabular})~",
    .params = kPivotReportLayoutParams,
    .journal = true,
    .undo = true,
    .handler = cmd_pivot_layout,
};

// Again the pivot.layout keys, this time with `style` required and `layout` optional.
constexpr ParamDef kPivotStyleParams[] = {
    {.name = "pivot", .type = ParamType::TextOrNumber},
    {.name = "style", .type = ParamType::TextOnly, .required = true},
    {.name = "replace", .type = ParamType::Flag},
    {.name = "grandTotalsCols", .type = ParamType::Flag},
    {.name = "grandTotalsRows", .type = ParamType::Flag},
    {.name = "layout", .type = ParamType::TextOnly},
    {.name = "showHeaders", .type = ParamType::Flag},
    {.name = "subtotals"},
};
// Differs from pivot.reportLayout in its required key and its ribbon group; the handler is the
// same.
const CommandDef kPivotStyle = {
    .id = "pivot.style",
    .label = "PivotTable Styles",
    .ribbon = {"PivotTable Design", "PivotTable Styles"},
    .doc = R"~({pivot?, style: "PivotStyleMedium9"})~",
    .params = kPivotStyleParams,
    .journal = true,
    .undo = true,
    .handler = cmd_pivot_layout,
};

// There is nothing to set about the report itself: a refresh rebuilds it with the layout it has.
constexpr ParamDef kPivotRefreshParams[] = {
    {.name = "pivot", .type = ParamType::TextOrNumber},
    {.name = "replace", .type = ParamType::Flag},
};
// `.shortcut` stands between `.label` and `.ribbon` because the initializers have to follow the
// order in which the members are declared.
const CommandDef kPivotRefresh = {
    .id = "pivot.refresh",
    .label = "Refresh",
    .shortcut = "Alt+F5",
    .ribbon = {"PivotTable Analyze", "Data"},
    .doc = R"~({pivot?, replace?})~",
    .params = kPivotRefreshParams,
    .journal = true,
    .undo = true,
    .handler = cmd_pivot_refresh,
};

// Has no `pivot` key, since the command works on all PivotTables and not on a chosen one.
constexpr ParamDef kDataRefreshAllParams[] = {
    {.name = "replace", .type = ParamType::Flag},
};
// The reply carries `errors` beside `refreshed`, so a caller has to read both: a returned result
// doesn't by itself mean that each PivotTable was refreshed.
const CommandDef kDataRefreshAll = {
    .id = "data.refreshAll",
    .label = "Refresh All",
    .shortcut = "Cmd+Alt+F5",
    .ribbon = {"Data", "Queries & Connections"},
    .doc = R"~({replace?} refreshes every PivotTable → {refreshed, errors})~",
    .params = kDataRefreshAllParams,
    .journal = true,
    .undo = true,
    .handler = cmd_refresh_all,
};

// `source` is plain text and not a Reference because it may be a table name as well as a range.
// `range` is a separate key of the Reference type.
constexpr ParamDef kPivotChangeSourceParams[] = {
    {.name = "pivot", .type = ParamType::TextOrNumber},
    {.name = "source", .type = ParamType::TextOnly, .required = true},
    {.name = "replace", .type = ParamType::Flag},
    {.name = "range", .type = ParamType::Reference},
};
// Per the doc text this can shrink the layout, because fields that the new source lacks are
// removed.
const CommandDef kPivotChangeSource = {
    .id = "pivot.changeSource",
    .label = "Change Data Source",
    .ribbon = {"PivotTable Analyze", "Data"},
    .doc =
        R"~({pivot?, source: "Sheet1!$A$1:$E$300" | table name, replace?} (fields missing from the new source are removed))~",
    .params = kPivotChangeSourceParams,
    .journal = true,
    .undo = true,
    .handler = cmd_pivot_change_source,
};

// Reuses the one-key table of pivot.fields but, unlike the two reading commands that share it,
// sets journal and undo.
const CommandDef kPivotDelete = {
    .id = "pivot.delete",
    .label = "Delete PivotTable",
    .ribbon = {"PivotTable Analyze", "Actions"},
    .doc = R"~({pivot?} clears the report and removes the PivotTable)~",
    .params = kPivotFieldsParams,
    .journal = true,
    .undo = true,
    .handler = cmd_pivot_delete,
};

}  // namespace commands

}  // namespace engine
