/*
 * Holds the list of tools offered to clients and checks call arguments against that same list.
 * build_catalogue puts the entries together from small helpers that make pieces of JSON Schema,
 * and tool_catalogue shares the finished list. validate_tool_arguments finds a tool's entry and
 * walks its inputSchema with refusal_at, which descends through object_refusal and one_of_refusal
 * and returns the first fault as text, or nullopt when there is none. A schema is thus both what
 * clients are told and what calls are held to, as far as refusal_at reads its keywords: oneOf,
 * type, enum, required, properties and items.
 */
#include "mcp/tool_catalogue.h"
#include "core/quoted_argument.h"

#include <fmt/format.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "core/quoted_argument.h"

namespace mcp {
namespace {

using Json = nlohmann::json;

// Shared by several tools, so a change here changes what each of them tells its clients.
constexpr std::string_view kRangeText = "A1-style range, e.g. \"A1:D10\", \"B:B\", \"Sheet2!A1:C3\"";
constexpr std::string_view kCellText = "Cell, e.g. \"B7\" or \"Sheet2!C3\"";

Json string_property(std::string_view description) {
  return {{"type", "string"}, {"description", description}};
}
Json boolean_property(std::string_view description) {
  return {{"type", "boolean"}, {"description", description}};
}
// Carries "type" next to "enum", so a number is refused for its type, and a wrong word gets the
// list of allowed words.
Json enum_property(std::string_view description, std::initializer_list<std::string_view> values) {
  Json list = Json::array();
  for (std::string_view v : values) list.push_back(v);
  return {{"type", "string"}, {"enum", std::move(list)}, {"description", description}};
}
Json steps_property() {
  // The default is told here but not filled in: an absent `steps` is simply left out of the
  // command's params. refusal_at does not read `minimum`, which is information for the client.
  return {{"type", "integer"}, {"minimum", 0}, {"description", "Number of steps (default 1)"}};
}

// `properties` has to be a JSON object even for a tool without arguments, since object_refusal
// lets all names pass when it is null. additionalProperties tells clients what object_refusal does
// by itself: it refuses unknown names without reading this flag.
Json object_schema(Json properties, std::initializer_list<std::string_view> required = {}) {
  Json schema = {{"type", "object"}, {"properties", std::move(properties)}, {"additionalProperties", false}};
  if (required.size() != 0) {
    Json list = Json::array();
    for (std::string_view name : required) list.push_back(name);
    schema["required"] = std::move(list);
  }
  return schema;
}

// Clients decide from the hints which calls to confirm, so every tool that
// changes a workbook or writes a file says so.
Json tool(std::string_view name, std::string_view title, bool read_only, bool destructive,
          std::string_view description, Json schema) {
  // The two flags are neighbouring bools, read_only first; swapped, they still compile and mislead
  // clients. The title goes out twice, on the tool and in its annotations.
  return {{"name", name},
          {"title", title},
          {"description", description},
          {"inputSchema", std::move(schema)},
          {"annotations",
           {{"title", title},
            {"readOnlyHint", read_only},
            {"destructiveHint", destructive},
            {"openWorldHint", false}}}};
}

// Used for the plain string form of `borders` and for `preset` inside its object form, so both
// take the same words.
Json border_preset() {
  return enum_property("Border preset",
                       {"bottom", "top", "left", "right", "none", "all", "outside", "thickOutside",
                        "thickBottom", "doubleBottom", "topBottom", "topThickBottom", "topDoubleBottom",
                        "insideHorizontal", "insideVertical", "inside", "diagonalDown", "diagonalUp"});
}

// The order of the entries is the order in which clients see them. An entry's name must match one
// that dispatch knows, and its property names must match what the handler picks:
// validate_tool_arguments refuses a name missing here, and pick_arguments drops one missing there.
Json build_catalogue() {
  Json tools = Json::array();
  // `params` is an object with no `properties` listed, which makes object_refusal accept whatever
  // it holds. Checking a command's parameters is left to the engine.
  tools.push_back(tool(
      "execute_command", "Execute command", false, true,
      "Run ANY Varnell command by id with JSON params \u2014 every ribbon/menu action is a command. Find ids "
      "and "
      "parameter docs with list_commands. Examples: "
      "{\"command\":\"cell.set\",\"params\":{\"cell\":\"B2\",\"input\":\"=SUM(A1:A9)\"}}; "
      "{\"command\":\"home.bold\",\"params\":{\"range\":\"A1:C1\"}}; {\"command\":\"home.insertSheet\"}; "
      "{\"command\":\"data.removeDuplicates\",\"params\":{\"range\":\"A1:C20\"}}. Most commands act on the "
      "current "
      "selection when `range` is omitted. Programmatic calls never open dialogs: missing required params "
      "give an "
      "error.",
      object_schema(
          {{"command",
            string_property("Command id, e.g. \"cell.set\", \"home.fillColor\", \"insert.chart\"")},
           {"params",
            {{"type", "object"},
             {"description",
              "Command parameters (see the `params` field of list_commands); omit or {} for defaults"}}}},
          {"command"})));
  tools.push_back(
      tool("list_commands", "List commands", true, false,
           "List Varnell commands: id, label, ribbon path, shortcut, a parameter description (`params`) "
           "and whether it can run right now. Use it to discover what execute_command can do (e.g. search "
           "\"sort\", \"border\", \"chart\", \"sheet\").",
           object_schema({{"search", string_property("Case-insensitive substring matched against id, "
                                                     "label and ribbon path")}})));
  // The empty object, as opposed to null, is what gets an argument sent to this tool refused with
  // "it takes none".
  tools.push_back(
      tool("inspect_workbook", "Inspect workbook", true, false,
           "Summary of the active workbook: title, path, dirty flag, sheets (name, used range, cell "
           "count, tables, charts, merges, filters, freeze panes), defined names, current selection and "
           "active cell, calculation mode and undo/redo history.",
           object_schema(Json::object())));
  // Nothing is required: without a range, tool_read_range works from the used range. A cut answer
  // carries `next` with arguments for this same tool, so those have to stay within the properties
  // given here.
  tools.push_back(tool(
      "read_range", "Read range", true, false,
      "Read cell values from a range as rows (2-D array). Numbers/booleans/strings are returned as JSON "
      "values, empty "
      "cells as null, errors as {\"error\":\"#DIV/0!\"}. Without `range`, reads the sheet's used range. "
      "formulas:true returns formula text (\"=SUM(B2:B4)\") for formula cells; formatted:true returns the "
      "displayed "
      "text (\"$1,234.00\", \"12%\").",
      object_schema(
          {{"range", string_property(kRangeText)},
           {"sheet", string_property("Sheet name (default: the active sheet)")},
           {"formulas", boolean_property("Return formulas instead of computed values for formula cells")},
           {"formatted", boolean_property("Return display text with number formats applied")}})));
  // The nested `items` carry the check down to the cell: for "values": [["Item", {}]] the fault is
  // reported at `values[0][1]`. "null" has to be in the type list because array elements get no
  // exemption for null, and null is how a cell is cleared.
  tools.push_back(tool(
      "write_range", "Write range", false, true,
      "Write a 2-D array of values starting at the top-left cell of `range` (rows of cells). Numbers, "
      "booleans, null "
      "(clears) and strings are accepted; strings starting with = are formulas (\"=SUM(B2:B4)\"), other "
      "strings are "
      "parsed like typed input (\"12%\", \"1/2/2024\", \"$5\"). One undo step. Example: "
      "{\"range\":\"A1\",\"values\":[[\"Item\",\"Cost\"],[\"Rent\",1200]]}.",
      object_schema({{"range", string_property("Top-left cell or range, e.g. \"A1\" or \"Sheet2!B3\"")},
                     {"values",
                      {{"type", "array"},
                       {"description", "Rows of cell values"},
                       {"items",
                        {{"type", "array"},
                         {"items", {{"type", Json::array({"string", "number", "boolean", "null"})}}}}}}}},
                    {"range", "values"})));
  // Unlike a cell in write_range, `input` does not take null: as it is required, a null is
  // reported as a missing argument.
  tools.push_back(tool(
      "set_cell", "Set cell", false, true,
      "Enter one cell exactly as if typed: a number, text, or a formula starting with = "
      "(\"=AVERAGE(B2:B9)\"). "
      "Dependent cells recalculate. Returns the command result; use get_cell to read the computed value.",
      object_schema({{"cell", string_property(kCellText)},
                     {"input",
                      {{"type", Json::array({"string", "number", "boolean"})},
                       {"description", "Typed input: number, text or =formula"}}}},
                    {"cell", "input"})));
  tools.push_back(
      tool("get_cell", "Get cell", true, false,
           "Details of one cell: computed value and type, formula, display text, raw input, spill range, "
           "style, merge, comment and hyperlink.",
           object_schema({{"cell", string_property(kCellText)}}, {"cell"})));
  tools.push_back(
      tool("evaluate_formula", "Evaluate formula", true, false,
           "Evaluate a formula against the active sheet WITHOUT changing any cell, e.g. "
           "\"=SUM(B2:B10)/COUNT(B2:B10)\" or \"=VLOOKUP(\\\"x\\\",A:B,2,FALSE)\". `cell` sets the formula's "
           "position "
           "for relative references and ROW()/COLUMN().",
           object_schema({{"formula", string_property("Formula text, with or without the leading =")},
                          {"cell", string_property("Evaluate as if in this cell (default: active cell)")}},
                         {"formula"})));
  // Neither read-only nor destructive: it moves the selection that later commands fall back on,
  // without writing to cells.
  tools.push_back(
      tool("select", "Select", false, false,
           "Set the selection (what commands without a `range` param act on). Multiple areas with "
           "commas: \"A1:B2,D4\". A \"Sheet2!A1\" prefix switches sheets.",
           object_schema({{"range", string_property(kRangeText)},
                          {"active", string_property("Active cell inside the selection (default: top-left "
                                                     "of the last area)")}},
                         {"range"})));
  // These properties and the blocks in tool_format_range have to be kept in step; one listed just
  // here would be accepted and then ignored. For `borders`, "thick" is answered with the list of
  // presets, {"style": "thin"} with "missing required argument `borders.preset`", and 5 with the
  // two types allowed.
  tools.push_back(tool(
      "format_range", "Format range", false, true,
      "Apply several formats to a range in one call: bold, italic, underline, font name/size, font color, "
      "fill "
      "color, number format, horizontal alignment, wrap, borders. Colors are \"#RRGGBB\" (fontColor also "
      "\"auto\", "
      "fillColor also \"none\"). numberFormat is a name (General, Number, Currency, Accounting, Comma, "
      "Percentage, "
      "Short Date, Long Date, Time, Fraction, Scientific, Text) or a format code (\"#,##0.00\", \"0%\", "
      "\"yyyy-mm-dd\"). Each property runs one command; the result lists them.",
      object_schema(
          {{"range", string_property(kRangeText)},
           {"bold", boolean_property("Bold on/off")},
           {"italic", boolean_property("Italic on/off")},
           {"underline", boolean_property("Single underline on/off")},
           {"fontName", string_property("Font family, e.g. \"Calibri\"")},
           {"fontSize",
            {{"type", "number"}, {"minimum", 1}, {"maximum", 409}, {"description", "Font size in points"}}},
           {"fontColor", string_property("Text color \"#RRGGBB\" or \"auto\"")},
           {"fillColor", string_property("Background color \"#RRGGBB\" or \"none\"")},
           {"numberFormat", string_property("Number format name or code")},
           {"horizontalAlign", enum_property("Horizontal alignment", {"left", "center", "right", "justify"})},
           {"wrapText", boolean_property("Wrap text on/off")},
           {"borders",
            {{"description", "A border preset name, or {preset, style?, color?}"},
             {"oneOf",
              Json::array({border_preset(),
                           object_schema({{"preset", border_preset()},
                                          {"style", string_property("thin|medium|thick|dashed|dotted|double|"
                                                                    "hair\u2026")},
                                          {"color", string_property("Border color \"#RRGGBB\"")}},
                                         {"preset"})})}}}},
          {"range"})));
  // Adds a chart and replaces nothing, hence not destructive. `type` and `subtype` are checked one
  // by one; whether a variant suits a chart type is not expressed here.
  tools.push_back(tool(
      "insert_chart", "Insert chart", false, false,
      "Insert a chart from a data range (first row/column used as series names and categories). Returns the "
      "chart "
      "id.",
      object_schema({{"range", string_property("Source data range including headers, e.g. \"A1:C6\"")},
                     {"type", enum_property("Chart type",
                                            {"column", "bar", "line", "pie", "doughnut", "area", "scatter",
                                             "bubble", "radar", "combo", "histogram", "waterfall", "funnel",
                                             "treemap", "sunburst", "boxWhisker", "stock"})},
                     {"subtype",
                      enum_property("Variant (optional)", {"clustered", "stacked", "stacked100", "markers"})},
                     {"title", string_property("Chart title")},
                     {"at", string_property("Top-left anchor cell (default: right of the data)")}},
                    {"range", "type"})));
  tools.push_back(
      tool("create_table", "Create table", false, false,
           "Format a range as an Doded table (structured references, banded rows, filter buttons). The first "
           "row is the "
           "header by default.",
           object_schema(
               {{"range", string_property("Range including the header row, e.g. \"A1:D20\"")},
                {"style",
                 string_property("Table style, e.g. \"TableStyleMedium2\" (default), \"TableStyleLight9\"")},
                {"header", boolean_property("First row holds headers (default true)")},
                {"name", string_property("Table name (default Table1, Table2\u2026)")}},
               {"range"})));
  // A string key is checked here for its type alone; parse_sort_keys then splits it and also takes
  // an order after the column, as in "B desc". In an object key the order must be exactly asc or
  // desc. An empty list passes this schema walk, which does not read minItems, and is refused by
  // parse_sort_keys.
  tools.push_back(tool(
      "sort_range", "Sort range", false, true,
      "Sort a range by one or more columns. keys: [{\"column\":\"B\",\"order\":\"desc\"}, \u2026] or just "
      "[\"B\"]. "
      "Without `range` the current region around the selection is sorted; header detection unless `header` "
      "is "
      "given.",
      object_schema(
          {{"range", string_property(kRangeText)},
           {"keys",
            {{"type", "array"},
             {"minItems", 1},
             {"description", "Sort levels, most significant first"},
             {"items",
              {{"oneOf", Json::array({string_property("Column letter, e.g. \"B\" (ascending)"),
                                      object_schema({{"column", string_property("Column letter, e.g. \"B\"")},
                                                     {"order", enum_property("Sort order", {"asc", "desc"})}},
                                                    {"column"})})}}}}},
           {"header", boolean_property("The first row is a header (kept in place)")}},
          {"keys"})));
  // `custom` and `top` list no properties, so their members reach the command unchecked. Just
  // `column` is required; which of the other arguments go together is not expressed here.
  tools.push_back(tool(
      "filter", "Filter", false, true,
      "Filter rows by a column (turns on AutoFilter on the current region, or `range`, when needed). Give "
      "`values` "
      "(keep rows whose cell text is one of them), `custom` ({op:\">\", value:\"10\", op2?, value2?, and?}), "
      "`top` "
      "({count, bottom?, percent?}), or clear:true to remove this column's filter.",
      object_schema(
          {{"column", string_property("Column letter, e.g. \"C\"")},
           {"range", string_property("Data range to filter (default: the current region of the selection)")},
           {"values",
            {{"type", "array"},
             {"items", {{"type", Json::array({"string", "number", "boolean"})}}},
             {"description", "Values to keep"}}},
           {"custom",
            {{"type", "object"},
             {"description",
              "Custom criteria: {op: \"=\"|\"<>\"|\">\"|\">=\"|\"<\"|\"<=\"|\"beginsWith\"|"
              "\"contains\"\u2026, value, op2?, value2?, and?: bool}"}}},
           {"top",
            {{"type", "object"}, {"description", "Top/bottom N: {count, bottom?: bool, percent?: bool}"}}},
           {"blanks", boolean_property("Also keep blank cells")},
           {"clear", boolean_property("Clear this column's filter")}},
          {"column"})));
  // `password` is optional because a caller may not know that the file is encrypted. The error
  // from tool_open_workbook then names this argument, so the two names must stay the same.
  tools.push_back(
      tool("open_workbook", "Open workbook", false, false,
           "Open a workbook file (.xlsx, .xlsm, .xls, .xlsb, .ods, .csv, .tsv, .txt, .json) and make it "
           "active. Doded 97-2003 .xls imports values, formulas and number formats; XLSB and ODS import "
           "worksheet data and cached formula values only; check the returned warnings.",
           object_schema({{"path", string_property("File path")},
                          {"password", string_property("Password of an encrypted workbook")}},
                         {"path"})));
  // Destructive because it can replace a file. `path` is optional here, yet tool_save_workbook
  // refuses a workbook that has no file until one is given.
  tools.push_back(tool(
      "save_workbook", "Save workbook", false, true,
      "Save the active workbook. The format follows the extension (.xlsx default; .csv/.tsv save the "
      "active sheet; .json; .html). Without `path` saves to the workbook's current file.",
      object_schema({{"path", string_property("Destination path")},
                     {"overwrite", boolean_property("Replace the workbook's own file even when another "
                                                    "program changed it since it was opened or saved")}})));
  tools.push_back(
      tool("new_workbook", "New workbook", false, false,
           "Create a new workbook and make it active: blank, or a built-in sample (\"budget\", \"sales\", "
           "\"grades\").",
           object_schema({{"sample", enum_property("Sample workbook", {"budget", "sales", "grades"})}})));
  tools.push_back(tool("undo", "Undo", false, true, "Undo the last change(s) to the active workbook.",
                       object_schema({{"steps", steps_property()}})));
  tools.push_back(tool("redo", "Redo", false, true, "Redo the last undone change(s).",
                       object_schema({{"steps", steps_property()}})));
  // Leaves the workbook alone but writes a file, so it is not marked read-only. tool_screenshot
  // refuses the call when the backend has no UI.
  tools.push_back(
      tool("screenshot", "Screenshot", false, true,
           "Save a PNG screenshot of the Varnell window to `path`. Desktop app only (`tessary-cli mcp "
           "--connect auto`).",
           object_schema({{"path", string_property("Output PNG path")}}, {"path"})));
  tools.push_back(
      tool("list_functions", "List functions", true, false,
           "List worksheet functions: name, category, signature and description. Filter with `search` "
           "(name or description) or `category`.",
           object_schema({{"search", string_property("Substring of the name or description")},
                          {"category", string_property("Category, e.g. \"Math & Trig\", \"Lookup & "
                                                       "Reference\"")}})));
  return tools;
}

// A client may send 3 as 3.0, so both count as whole, while 2.5 does not. The finite test is
// needed because infinity equals its own truncation and would pass.
bool is_whole_number(const Json& value) {
  if (value.is_number_integer() || value.is_number_unsigned()) return true;
  return value.is_number_float() && std::isfinite(value.get<double>()) &&
         std::trunc(value.get<double>()) == value.get<double>();
}

// Compares as JSON values, so case counts: "Desc" is not "desc".
bool in_enum(const Json& list, const Json& value) {
  for (const Json& entry : list)
    if (entry == value) return true;
  return false;
}

}  // namespace

// The reference stays valid until the program ends; catalogued_tool relies on that when it hands
// out pointers to entries.
const Json& tool_catalogue() {
  // The texts never change, so the list is built once and shared.
  static const Json catalogue = build_catalogue();
  return catalogue;
}

// A type name not known here accepts every value, so a slip in the spelling of a catalogue type
// switches its check off without a message. "number" takes whole numbers too.
bool type_matches(std::string_view type, const Json& value) {
  if (type == "string") return value.is_string();
  if (type == "number") return value.is_number();
  if (type == "integer") return is_whole_number(value);
  if (type == "boolean") return value.is_boolean();
  if (type == "object") return value.is_object();
  if (type == "array") return value.is_array();
  if (type == "null") return value.is_null();
  return true;
}

namespace {

// The schema's "type" as a message names it: "string", or ["string","number"].
std::string type_words(const Json& type) { return type.dump(); }

// A type that is neither text nor a list sets no limit. With a list one match is enough: true
// passes against ["string","number","boolean"] on the third entry.
bool type_listed(const Json& type, const Json& value) {
  if (type.is_string()) return type_matches(type.get_ref<const std::string&>(), value);
  if (!type.is_array()) return true;
  for (const Json& t : type)
    if (t.is_string() && type_matches(t.get_ref<const std::string&>(), value)) return true;
  return false;
}

// Builds the place as a caller would write it: an empty path and "keys" give keys, and "keys[0]"
// and "order" give keys[0].order.
std::string member_path(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// A path can end in a name the caller made up, so it goes through the same quoting as other text
// taken from a call.
std::string quoted_path(const std::string& path) { return core::quoted_argument(path); }

// Declared ahead because refusal_at and the two functions below call each other. Each round goes
// one step down the schema as well, so the depth is bounded by the catalogue, however deeply the
// arguments are nested.
std::optional<std::string> refusal_at(const Json& schema, const Json& value, const std::string& path);

// A value offered several forms is held to the form of its own JSON type, so
// that the fault named is the one in the form the caller meant.
std::optional<std::string> one_of_refusal(const Json& choices, const Json& value, const std::string& path) {
  std::optional<std::string> first_fault;
  Json types = Json::array();
  for (const Json& choice : choices) {
    const auto type = choice.find("type");
    if (type != choice.end()) types.push_back(*type);
    // Keeps faults of an unrelated form out of the answer: for {"column": "B", "order": "up"} the
    // string form is passed over, and the message is about `order`, not about wanting a string.
    if (type != choice.end() && !type_listed(*type, value)) continue;
    std::optional<std::string> fault = refusal_at(choice, value, path);
    // One form that accepts the value is enough, and the rest are not tried, so forms may overlap.
    if (!fault) return std::nullopt;
    if (!first_fault) first_fault = std::move(fault);
  }
  if (first_fault) return first_fault;
  // Reached when no form had the value's type. A single type is named bare, as "string"; several
  // are named as a list, as ["string","object"].
  return fmt::format("argument `{}` must be of type {}", quoted_path(path),
                     types.size() == 1 ? type_words(types[0]) : type_words(types));
}

// Required members are looked at first, so a misspelt required name is reported as missing:
// {"formul": "=1"} sent to evaluate_formula gives "missing required argument `formula`", not an
// unknown argument.
std::optional<std::string> object_refusal(const Json& schema, const Json& value, const std::string& path) {
  if (auto required = schema.find("required"); required != schema.end() && required->is_array())
    for (const Json& name : *required) {
      if (!name.is_string()) continue;
      auto member = value.find(name.get_ref<const std::string&>());
      if (member == value.end() || member->is_null())
        return fmt::format("missing required argument `{}`",
                           member_path(path, name.get_ref<const std::string&>()));
    }
  const auto properties = schema.find("properties");
  // Without a properties object there is nothing to hold the members to, and they all pass.
  // `params` of execute_command and `custom` and `top` of filter depend on this.
  if (properties == schema.end() || !properties->is_object()) return std::nullopt;
  for (const auto& [key, member] : value.items()) {  // objects iterate in key order
    auto property = properties->find(key);
    if (property == properties->end()) {
      if (properties->empty())
        return fmt::format("unknown argument `{}`; it takes none", quoted_path(member_path(path, key)));
      std::vector<std::string> names;
      for (const auto& [name, unused] : properties->items()) names.push_back(name);
      return fmt::format("unknown argument `{}`; expected one of: {}", quoted_path(member_path(path, key)),
                         fmt::join(names, ", "));
    }
    // A null member inside an argument is an absent one; a tool's own
    // argument given as null is refused by its type.
    if (member.is_null() && !path.empty()) continue;
    // The path grows by the key, so a fault further down still names its full place. The first
    // fault ends the walk: with both `bold` and `wrapText` wrong, `bold` is reported.
    if (std::optional<std::string> fault = refusal_at(*property, member, member_path(path, key)))
      return fault;
  }
  return std::nullopt;
}

// The first fault of `value` against `schema`, naming where it lies from the
// tool's own argument (`keys[0].order`) and, for a word, the words allowed.
std::optional<std::string> refusal_at(const Json& schema, const Json& value, const std::string& path) {
  if (!schema.is_object()) return std::nullopt;
  // An accepted oneOf does not end the check: keywords standing next to it in the same schema
  // still apply below.
  if (auto choices = schema.find("oneOf"); choices != schema.end() && choices->is_array())
    if (std::optional<std::string> fault = one_of_refusal(*choices, value, path)) return fault;
  // Comes before the enum test, so that an `order` of 5 is told to be of type "string" instead of
  // being shown the allowed words. A schema without "type" skips this step.
  if (auto type = schema.find("type"); type != schema.end() && !type_listed(*type, value))
    return fmt::format("argument `{}` must be of type {}", quoted_path(path), type_words(*type));
  if (auto list = schema.find("enum"); list != schema.end() && list->is_array() && !in_enum(*list, value))
    return fmt::format("`{}` must be one of {}", quoted_path(path), list->dump());
  if (value.is_object()) return object_refusal(schema, value, path);
  // Elements are checked in order and named by a 0-based index: the keys ["B", {"column": "C",
  // "order": "up"}] give "`keys[1].order` must be one of ["asc","desc"]". Without `items` the
  // elements are not looked at.
  if (value.is_array())
    if (auto items = schema.find("items"); items != schema.end())
      for (size_t i = 0; i < value.size(); ++i)
        if (std::optional<std::string> fault = refusal_at(*items, value[i], fmt::format("{}[{}]", path, i)))
          return fault;
  return std::nullopt;
}

// The pointer leads into the shared catalogue, so the caller does not own it; nullptr means that
// no tool has exactly this name.
const Json* catalogued_tool(std::string_view name) {
  for (const Json& entry : tool_catalogue())
    if (entry["name"].get_ref<const std::string&>() == name) return &entry;
  return nullptr;
}

}  // namespace

bool tool_in_catalogue(std::string_view name) { return catalogued_tool(name) != nullptr; }

std::optional<std::string> validate_tool_arguments(std::string_view name, const Json& arguments) {
  const Json* found = catalogued_tool(name);
  if (!found) return fmt::format("unknown tool `{}`", core::quoted_argument(name));
  // Null is refused here, while call_tool takes it as no arguments; to pass this check, a call
  // without arguments needs an empty object.
  if (!arguments.is_object()) return std::string("tool arguments must be an object");
  // The empty path stands for the tool's own arguments. It keeps a leading dot out of the messages
  // and makes a null at this level a fault instead of an absent member.
  if (std::optional<std::string> fault = refusal_at((*found)["inputSchema"], arguments, ""))
    return fmt::format("{}: {}", name, *fault);
  return std::nullopt;
}

}  // namespace mcp
