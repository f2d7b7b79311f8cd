/*
 * Turns one tool call into engine requests and the outcome into a single text answer. call_tool
 * settles what the arguments are and hands them to dispatch, which either finds a plain mapping in
 * kSimpleTools or picks a branch, often a handler that checks and reshapes the arguments first.
 * Requests go out through Backend::request, mostly wrapped by run_engine_command, and failures
 * come back up as core::Result values. call_tool then adds a pending notice, makes the text and
 * holds it to kMaxToolAnswerBytes. Nothing is remembered here between calls; what a call changes,
 * such as the selection, lives behind the backend.
 */
#include "mcp/tool_calls.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <sstream>

#include "calc/eval_formula.h"
#include "core/cell_ref.h"
#include "core/quoted_argument.h"
#include "engine/cmd/inspect/read_block.h"
#include "mcp/tool_answers.h"

namespace mcp {
namespace {

using Json = nlohmann::json;
using Outcome = core::Result<Json>;

// A null member counts as not given, and arguments outside `names` are dropped. With the names
// range and header, {"range": "A1:B5", "header": null} becomes {"range": "A1:B5"}.
Json pick_arguments(const Json& arguments, std::initializer_list<std::string_view> names) {
  Json params = Json::object();
  for (std::string_view name : names) {
    auto member = arguments.find(name);
    if (member != arguments.end() && !member->is_null()) params[std::string(name)] = *member;
  }
  return params;
}

core::Result<std::string> required_string_argument(const Json& arguments, std::string_view name) {
  auto member = arguments.find(name);
  if (member == arguments.end() || !member->is_string())
    return core::fail(fmt::format("missing string argument `{}`", name));
  return member->get<std::string>();
}

Outcome tool_execute_command(Backend& backend, const Json& arguments) {
  auto id = required_string_argument(arguments, "command");
  if (!id) return id.failure();
  Json params = Json::object();
  if (auto given = arguments.find("params"); given != arguments.end() && !given->is_null()) {
    if (!given->is_object()) return core::fail("`params` must be an object");
    params = *given;
  }
  return run_engine_command(backend, *id, std::move(params));
}

Outcome tool_evaluate_formula(Backend& backend, const Json& arguments) {
  auto text = required_string_argument(arguments, "formula");
  if (!text) return text.failure();
  // The leading = is optional for the caller: SUM(A1:A3) is evaluated as =SUM(A1:A3), and the
  // answer echoes that form.
  std::string formula = text->starts_with('=') ? *text : "=" + *text;
  // A formula that does not parse is answered as a failed call, not as a
  // #NAME? result the model could take for the formula's value.
  if (std::optional<std::string> syntax = calc::formula_text_syntax_error(formula))
    return core::fail(*syntax);
  Json params = pick_arguments(arguments, {"cell"});
  params["formula"] = formula;
  auto result = run_engine_command(backend, "formulas.evaluate", std::move(params));
  if (!result) return result;
  return Json{{"formula", formula}, {"result", std::move(*result)}};
}

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Brings both forms of a sort level to {column, order}: "B desc" becomes {"column": "B", "order":
// "desc"}, and plain "B" gets "asc". The first bad key fails the whole call, so the engine is not
// asked to sort by part of the list.
core::Result<Json> parse_sort_keys(const Json& keys) {
  if (!keys.is_array()) return core::fail("`keys` must be an array");
  if (keys.empty()) return core::fail("`keys` needs at least one sort level");
  Json parsed = Json::array();
  for (const Json& key : keys) {
    if (key.is_string()) {
      std::istringstream words(key.get<std::string>());
      std::string column, order, extra;
      // Extraction leaves a word empty once the text runs out. An empty `order` thus means none
      // was given, and a filled `extra` means too many words, as in "B desc x".
      words >> column >> order >> extra;
      order = lower_ascii(order);
      // A word the sort does not know would sort ascending and answer success.
      const bool descending = order == "desc" || order == "descending";
      if (!extra.empty() || (!descending && !order.empty() && order != "asc" && order != "ascending"))
        return core::fail(fmt::format("sort key `{}` must be a column and asc or desc, such as \"B desc\"",
                                      core::quoted_argument(key.get_ref<const std::string&>())));
      parsed.push_back({{"column", column}, {"order", descending ? "desc" : "asc"}});
    } else if (key.is_object()) {
      Json copy = key;
      if (!copy.contains("order")) copy["order"] = "asc";
      parsed.push_back(std::move(copy));
    } else {
      return core::fail("each sort key is a column letter or {column, order}");
    }
  }
  return parsed;
}

Outcome tool_sort_range(Backend& backend, const Json& arguments) {
  auto keys = parse_sort_keys(arguments.contains("keys") ? arguments["keys"] : Json());
  if (!keys) return keys.failure();
  Json params = pick_arguments(arguments, {"range", "header"});
  params["keys"] = std::move(*keys);
  return run_engine_command(backend, "data.sort", std::move(params));
}

Outcome tool_filter(Backend& backend, const Json& arguments) {
  // data.filterBy is sent no range, so a given range is made the selection first. If that fails,
  // no filter is touched; if the filter fails afterwards, nothing here puts the old selection
  // back.
  if (auto range = arguments.find("range"); range != arguments.end() && range->is_string()) {
    auto selected = run_engine_command(backend, "selection.set", Json{{"range", *range}});
    if (!selected) return selected;
  }
  return run_engine_command(
      backend, "data.filterBy",
      pick_arguments(arguments, {"column", "values", "custom", "top", "blanks", "clear"}));
}

// One command a format_range argument runs: the argument as the caller
// wrote it, and the command's key that carries its value.
struct FormatStep {
  std::string command;
  Json params;
  // Views, not copies: tool_format_range fills this and `key` with literals and static table
  // entries, which outlive the steps. Text built at run time would dangle.
  std::string_view argument;
  std::string_view key;
};

// A step's failure in the caller's words: the tool's argument named where the
// command named its own key (`fontColor`, not `color`), without the command's
// id, which the caller never gave.
std::string step_failure(const FormatStep& step, std::string error) {
  const std::string prefix = fmt::format("invalid parameters for `{}`: ", step.command);
  if (!error.starts_with(prefix)) return fmt::format("`{}`: {}", step.argument, error);
  error.erase(0, prefix.size());
  // For fontColor, the text "`color` is not valid" becomes "`fontColor` is not valid". The
  // backquotes are part of the search, so the bare word color elsewhere in the error stays as it
  // is.
  const std::string inner = fmt::format("`{}`", step.key);
  const std::string outer = fmt::format("`{}`", step.argument);
  // The search goes on behind the text just put in. For borders given as an object, key and
  // argument are the same word, and searching again from `at` would find it forever.
  for (size_t at = error.find(inner); at != std::string::npos; at = error.find(inner, at + outer.size()))
    error.replace(at, inner.size(), outer);
  if (error.find(outer) == std::string::npos) return fmt::format("{}: {}", outer, error);
  return error;
}

// Works in two phases: the arguments are turned into steps, and then the steps are run. The
// refusals for horizontalAlign and borders therefore come before anything has changed. The order
// of the blocks is the order in which the commands run.
Outcome tool_format_range(Backend& backend, const Json& arguments) {
  auto range_text = required_string_argument(arguments, "range");
  if (!range_text) return range_text.failure();
  const std::string& range = *range_text;
  std::vector<FormatStep> steps;
  auto add = [&](std::string command, std::string_view argument, std::string_view key, Json extra) {
    // Set last, so a `range` member inside a borders object cannot replace the range of the call.
    extra["range"] = range;
    steps.push_back({std::move(command), std::move(extra), argument, key});
  };
  auto member = [&](std::string_view name) -> const Json* {
    auto it = arguments.find(name);
    return it == arguments.end() ? nullptr : &*it;
  };
  // First: a format the engine cannot read is refused before anything else
  // is applied, so the call changes nothing.
  if (const Json* v = member("numberFormat"); v && v->is_string())
    add("home.numberFormat", "numberFormat", "format", {{"format", *v}});
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kToggles = {
      {{"bold", "home.bold"}, {"italic", "home.italic"}, {"underline", "home.underline"}}};
  for (auto [name, command] : kToggles)
    if (const Json* v = member(name); v && v->is_boolean())
      add(std::string(command), name, "on", {{"on", *v}});
  if (const Json* v = member("fontName"); v && v->is_string())
    add("home.fontName", "fontName", "name", {{"name", *v}});
  if (const Json* v = member("fontSize"); v && v->is_number())
    add("home.fontSize", "fontSize", "size", {{"size", v->get<double>()}});
  if (const Json* v = member("fontColor"); v && v->is_string())
    add("home.fontColor", "fontColor", "color", {{"color", *v}});
  if (const Json* v = member("fillColor"); v && v->is_string())
    add("home.fillColor", "fillColor", "color", {{"color", *v}});
  if (const Json* v = member("horizontalAlign"); v && v->is_string()) {
    const std::string& align = v->get_ref<const std::string&>();
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kAligns = {
        {{"left", "home.alignLeft"},
         {"center", "home.alignCenter"},
         {"right", "home.alignRight"},
         {"justify", "home.justify"}}};
    // The match is exact, so "Center" is refused. The choice lies in the command itself, so the
    // step's params hold just the range.
    auto found = std::find_if(kAligns.begin(), kAligns.end(), [&](auto& a) { return a.first == align; });
    if (found == kAligns.end())
      return core::fail(fmt::format("horizontalAlign `{}` must be left, center, right or justify",
                                    core::quoted_argument(align)));
    add(std::string(found->second), "horizontalAlign", "on", Json::object());
  }
  if (const Json* v = member("wrapText"); v && v->is_boolean())
    add("home.wrapText", "wrapText", "on", {{"on", *v}});
  if (const Json* v = member("borders"); v && !v->is_null()) {
    if (v->is_string())
      add("home.borders", "borders", "preset", {{"preset", *v}});
    else if (v->is_object())
      add("home.borders", "borders", "borders", *v);
    else
      return core::fail("`borders` must be a preset name or {preset, style?, color?}");
  }
  // Also reached when the arguments given have the wrong type, since the blocks above skip those:
  // {"range": "A1", "bold": "yes"} yields no step.
  if (steps.empty())
    return core::fail(
        "nothing to apply: give at least one of bold, italic, underline, fontName, fontSize, fontColor, "
        "fillColor, "
        "numberFormat, horizontalAlign, wrapText, borders");
  Json applied = Json::array();
  // The steps are separate commands with no rollback here: a failure at the third leaves the first
  // two applied, which is why the error lists them. The params are moved away before the outcome
  // is known; step_failure does not need them.
  for (FormatStep& step : steps) {
    auto outcome = run_engine_command(backend, step.command, std::move(step.params));
    if (!outcome) {
      std::string list = "[";
      for (size_t i = 0; i < applied.size(); ++i) list += (i ? ", " : "") + applied[i].dump();
      list += "]";
      return core::fail(
          fmt::format("{} (applied before the failure: {})", step_failure(step, outcome.error()), list));
    }
    applied.push_back(step.command);
  }
  return Json{{"range", range}, {"applied", std::move(applied)}};
}

Outcome tool_save_workbook(Backend& backend, const Json& arguments) {
  const Json params = pick_arguments(arguments, {"path", "overwrite"});
  if (auto path = arguments.find("path"); path != arguments.end() && path->is_string())
    return run_engine_command(backend, "file.save", params);
  auto inspected = backend.request("document.inspect", Json::object());
  if (!inspected) return inspected;
  if (inspected->is_object() && inspected->contains("path") && !(*inspected)["path"].is_null())
    return run_engine_command(backend, "file.save", params);
  return core::fail("this workbook has never been saved: pass `path` (e.g. \"/tmp/book.xlsx\")");
}

// An encrypted workbook is opened again with its password; the engine's
// text speaks to a person at a password box. Only that text asks for one:
// encrypted files that no password opens say so in their own words.
Outcome tool_open_workbook(Backend& backend, const Json& arguments) {
  static constexpr std::string_view kPasswordWanted = "Enter its password to open it.";
  Json params = pick_arguments(arguments, {"path", "password"});
  // Read before `params` is moved away. A null password was dropped by pick_arguments and counts
  // as none.
  const bool with_password = params.contains("password");
  auto opened = run_engine_command(backend, "file.open", std::move(params));
  if (!opened && !with_password && opened.error().find(kPasswordWanted) != std::string::npos)
    return core::fail(opened.error() + " Call open_workbook again with its `password` argument.");
  return opened;
}

Outcome tool_screenshot(Backend& backend, const Json& arguments) {
  if (!backend.has_ui()) return core::fail(std::string(kNoUiText));
  auto path = required_string_argument(arguments, "path");
  if (!path) return path.failure();
  return backend.request("ui.screenshot", Json{{"path", *path}});
}

// A block of `range` text: the sheet prefix ("Sheet2!", "'My sheet'!") and
// the rows and columns.
struct BoundedBlock {
  std::string prefix;
  core::RangeRef area;
};

// Rows and columns count from 0: B:B covers row 0 to kLastRow, and 3:5 covers column 0 to
// kLastCol.
bool spans_whole_lines(const core::RangeRef& area) {
  return (area.start.row == 0 && area.end.row == core::kLastRow) ||
         (area.start.col == 0 && area.end.col == core::kLastCol);
}

// The used range of the sheet a read names: the read of its first cell says
// which sheet that is, so the engine alone decides what `sheet` and a prefix
// mean.
std::optional<core::RangeRef> used_range_of_read_sheet(Backend& backend, const Json& params,
                                                       const std::string& prefix) {
  Json first_cell = pick_arguments(params, {"sheet"});
  first_cell["range"] = prefix + "A1";
  auto read = backend.request("sheet.read", first_cell);
  if (!read || !read->is_object() || !read->contains("sheet")) return std::nullopt;
  auto inspected = backend.request("document.inspect", Json::object());
  if (!inspected || !inspected->is_object()) return std::nullopt;
  const Json& sheet = (*read)["sheet"];
  for (const Json& summary : inspected->value("sheets", Json::array()))
    if (summary.is_object() && summary.value("name", Json()) == sheet) {
      const Json used = summary.value("usedRange", Json());
      return used.is_string() ? core::parse_range_ref(used.get_ref<const std::string&>()) : std::nullopt;
    }
  return std::nullopt;
}

// The block a read covers. Whole columns, whole rows and a read with no range
// are cut to the used range here as the engine would cut them, so that their
// pages too read only their own rows.
std::optional<BoundedBlock> bounded_block(Backend& backend, const Json& params) {
  // nullopt means that the block could not be worked out, not that the read is wrong:
  // tool_read_range then sends the params unchanged, and the engine gives the answer or the error.
  std::string text;
  if (auto range = params.find("range"); range != params.end()) {
    if (!range->is_string()) return std::nullopt;
    text = range->get_ref<const std::string&>();
  }
  // The last ! ends the sheet name, since a quoted name may hold one itself: in 'A!B'!C3 the
  // prefix is 'A!B'! and the rest is C3. Without a ! the prefix is empty and parsing starts at 0.
  const size_t bang = text.rfind('!');
  const size_t at = bang == std::string::npos ? 0 : bang + 1;
  BoundedBlock block{text.substr(0, at), {}};
  std::optional<core::RangeRef> area;
  if (!text.empty()) {
    area = core::parse_range_ref(std::string_view(text).substr(at));
    if (!area) return std::nullopt;
    if (!spans_whole_lines(*area)) {
      block.area = *area;
      return block;
    }
  }
  const std::optional<core::RangeRef> used = used_range_of_read_sheet(backend, params, block.prefix);
  if (!used) return std::nullopt;
  block.area = area ? engine::clip_whole_lines_for_read(*area, used) : *used;
  return block;
}

std::string block_range_text(const BoundedBlock& block, uint32_t first_row, uint32_t last_row) {
  return block.prefix + core::range_ref_text(core::range_from_corners(first_row, block.area.start.col,
                                                                      last_row, block.area.end.col));
}

// Rows read to learn how big a row of the block is.
constexpr uint32_t kProbeRows = 64;

// A big block is read only as far as one answer reaches: a few rows tell the
// size of a row, and the rows that fit (with some room, since rows differ)
// are read. Each page then costs its own size, not the whole rest.
Outcome tool_read_range(Backend& backend, const Json& arguments) {
  Json params = pick_arguments(arguments, {"range", "sheet", "formulas", "formatted"});
  const std::optional<BoundedBlock> block = bounded_block(backend, params);
  // Up to 64 rows are read in one go, as a probe would cover the same rows. fit_read_answer still
  // cuts the answer if they are very wide.
  if (!block || block->area.rows() <= kProbeRows) {
    auto read = backend.request("sheet.read", params);
    if (!read) return read;
    return fit_read_answer(std::move(*read), params);
  }
  const core::RangeRef& area = block->area;
  Json probe_params = params;
  // The last row is included, hence the - 1: from row 0 the probe covers rows 0 to 63. The block
  // is longer than that here, so the probe stays inside it.
  probe_params["range"] = block_range_text(*block, area.start.row, area.start.row + kProbeRows - 1);
  auto probe = backend.request("sheet.read", probe_params);
  if (!probe) return probe;
  size_t probe_bytes = 1;
  if (auto values = probe->find("values"); values != probe->end() && values->is_array())
    for (const Json& row : *values) probe_bytes += answer_text(row).size() + 1;
  // The floor of 1 keeps the next line from dividing by zero when the average rounds down to 0, as
  // it does for a reply without `values`.
  const uint64_t per_row = std::max<uint64_t>(1, probe_bytes / kProbeRows);
  // For rows of 100 bytes: 1,000,000 / 100 is 10,000, a quarter more is 12,500, and 64 on top
  // makes 12,564 rows. The extra covers later rows that are smaller than the probed ones.
  const uint64_t wanted = kMaxToolAnswerBytes / per_row * 5 / 4 + kProbeRows;
  // Worked out in 64 bits, so the start plus `wanted` cannot wrap. The minimum is at most
  // area.end.row, so it fits 32 bits again.
  const uint32_t last_row = uint32_t(std::min<uint64_t>(area.end.row, area.start.row + wanted - 1));
  Json slice_params = params;
  slice_params["range"] = block_range_text(*block, area.start.row, last_row);
  auto read = backend.request("sheet.read", slice_params);
  if (!read) return read;
  // Given the caller's params and the true last row instead of the slice's, so that `next` reaches
  // the end of the block although less of it was read.
  return fit_read_answer(std::move(*read), params, kMaxToolAnswerBytes, area.end.row);
}

// Tools that run one engine command with some of their arguments.
struct SimpleTool {
  std::string_view name;
  std::string_view command;
  // The arrays behind these lists live as long as kSimpleTools because it is brace-initialised in
  // place at namespace scope. An entry assigned later from a temporary list would point to a dead
  // array.
  std::initializer_list<std::string_view> names;
};

const SimpleTool kSimpleTools[] = {
    {"write_range", "range.setValues", {"range", "values"}},
    {"set_cell", "cell.set", {"cell", "input"}},
    {"get_cell", "cell.get", {"cell"}},
    {"select", "selection.set", {"range", "active"}},
    {"insert_chart", "insert.chart", {"range", "type", "subtype", "title", "at"}},
    {"create_table", "insert.table", {"range", "style", "header", "name"}},
    {"new_workbook", "file.new", {"sample"}},
    {"undo", "edit.undo", {"steps"}},
    {"redo", "edit.redo", {"steps"}},
    {"list_functions", "formulas.functions", {"search", "category"}},
};

core::Result<Json> dispatch(Backend& backend, std::string_view name, const Json& arguments) {
  // A name in this table wins over the branches below. A new tool needs an entry in one of the two
  // places and, to be listed and validated, one in the catalogue under the same name.
  for (const SimpleTool& tool : kSimpleTools)
    if (tool.name == name)
      return run_engine_command(backend, tool.command, pick_arguments(arguments, tool.names));
  if (name == "execute_command") return tool_execute_command(backend, arguments);
  if (name == "list_commands")
    return backend.request("engine.commands", pick_arguments(arguments, {"search"}));
  if (name == "inspect_workbook") {
    auto inspected = backend.request("document.inspect", Json::object());
    if (!inspected) return inspected;
    return fit_inspect_answer(std::move(*inspected));
  }
  if (name == "read_range") return tool_read_range(backend, arguments);
  if (name == "evaluate_formula") return tool_evaluate_formula(backend, arguments);
  if (name == "format_range") return tool_format_range(backend, arguments);
  if (name == "sort_range") return tool_sort_range(backend, arguments);
  if (name == "filter") return tool_filter(backend, arguments);
  if (name == "save_workbook") return tool_save_workbook(backend, arguments);
  if (name == "open_workbook") return tool_open_workbook(backend, arguments);
  if (name == "screenshot") return tool_screenshot(backend, arguments);
  return core::fail(fmt::format("unknown tool `{}`", core::quoted_argument(name)));
}

}  // namespace

core::Result<Json> run_engine_command(Backend& backend, std::string_view id, Json params) {
  return backend.request("engine.execute", Json{{"command", id}, {"params", std::move(params)}});
}

ToolResult call_tool(Backend& backend, std::string_view name, const Json& given) {
  if (!given.is_null() && !given.is_object()) return {"tool arguments must be a JSON object", true};
  static const Json kNoArguments = Json::object();
  const Json& arguments = given.is_null() ? kNoArguments : given;
  auto outcome = dispatch(backend, name, arguments);
  // Taken before the outcome is looked at, so that a notice goes out with a failure as well as
  // with a success.
  const std::optional<std::string> notice = backend.take_notice();
  if (!outcome) {
    // Whatever an error quotes of what was sent, it stays one short line.
    std::string text = fmt::format("{}: {}", name, core::quoted_argument(outcome.error(), kMaxErrorChars));
    if (notice) text += " (" + *notice + ")";
    return {std::move(text), true};
  }
  if (notice) {
    // A notice needs an object to sit in: an answer of [1, 2] becomes {"result": [1, 2], "notice":
    // ...}. Without a notice the answer keeps its shape.
    if (!outcome->is_object()) *outcome = Json{{"result", std::move(*outcome)}};
    (*outcome)["notice"] = *notice;
  }
  std::string text = answer_text(*outcome);
  // Measured with the notice included. Reads and inspections have been through their own cutting
  // before; for the other tools, an oversized answer turns into a failure here.
  if (text.size() > kMaxToolAnswerBytes)
    return {
        fmt::format("{}: {}", name, oversized_answer_text(name, text.size(), kMaxToolAnswerBytes, arguments)),
        true};
  return {std::move(text), false};
}

Json call_tool_result_json(const ToolResult& result) {
  return {{"content", Json::array({{{"type", "text"}, {"text", result.text}}})},
          {"isError", result.is_error}};
}

}  // namespace mcp
