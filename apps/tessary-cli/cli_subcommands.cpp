/*
 * Turns parsed command-line words into engine calls and prints the replies as text or JSON. The
 * subcommands share one path: parse the options, check the operands, obtain an engine (from a
 * workbook path, or one without a file), query it and format the answer. Replies are JSON, read
 * through small tolerant accessors, so an absent or mistyped member shows a fallback instead of
 * throwing. Each failure return comes before the first write to stdout, so a failed command leaves
 * no partial listing there. Closing counts go to stderr.
 */
#include "cli_subcommands.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "calc/eval_formula.h"
#include "cli_args.h"
#include "cli_output.h"
#include "cli_runner.h"
#include "cli_text.h"
#include "core/ascii.h"
#include "core/json_numbers.h"
#include "core/reply_text.h"

namespace cli {

namespace {

// The usage text follows only a missing operand; a surplus one is answered with the offending word
// alone.
core::Failure missing(std::string_view operand) {
  return core::fail(fmt::format("missing {}\n{}", operand, usage_text()));
}
core::Failure unexpected(std::string_view operand) {
  return core::fail(fmt::format("unexpected argument `{}`", operand));
}

// Falls back when the object is not an object, the key is absent or the value is not a string. A
// number under the key therefore gives the fallback and not its digits.
std::string text_or(const nlohmann::json& object, const char* key, std::string_view fallback) {
  if (object.is_object()) {
    const auto it = object.find(key);
    if (it != object.end() && it->is_string()) return it->get<std::string>();
  }
  return std::string(fallback);
}

// A count member that is a non-negative integer.
std::optional<uint64_t> count_member(const nlohmann::json& object, const char* key) {
  // The type test comes first because find() on a value that is not an object gives end(), which
  // cannot be told from an absent key by a reader of this code; all such cases end as nullopt.
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  return core::json_nonnegative_whole(*it);
}

// Returns a reference, either into the caller's document or to the static empty array. The
// document must outlive its use, and loops over the result need no test for an absent member.
const nlohmann::json& array_member(const nlohmann::json& object, const char* key) {
  static const nlohmann::json kEmpty = nlohmann::json::array();
  if (!object.is_object()) return kEmpty;
  const auto it = object.find(key);
  return it != object.end() && it->is_array() ? *it : kEmpty;
}

void write_line(std::string line) {
  line += '\n';
  write_stdout(line);
}

constexpr std::string_view kJson[] = {"json"};

// Expects the reply of document.inspect. Indented lines for tables, charts and the filter follow
// the sheet they belong to, and the workbook's names come last.
void print_inspection(const nlohmann::json& doc, std::string_view file) {
  write_line(escape_control_characters(text_or(doc, "title", file)));
  // An absent active sheet stays nullopt, which equals no index, so then no sheet gets the star.
  const std::optional<uint64_t> active = count_member(doc, "activeSheet");
  const nlohmann::json& sheets = array_member(doc, "sheets");
  for (size_t i = 0; i < sheets.size(); ++i) {
    const nlohmann::json& sheet = sheets[i];
    const std::string visibility = text_or(sheet, "visibility", "Visible");
    // A visible sheet prints as "* Data: used A1:C3, 9 cells" when active; any other visibility is
    // added in parentheses after the name. A sheet without a usedRange string shows "(empty)".
    write_line(fmt::format("{} {}{}: used {}, {} cells", active == i ? "*" : " ", text_or(sheet, "name", "?"),
                           visibility != "Visible" ? fmt::format(" ({})", visibility) : std::string(),
                           text_or(sheet, "usedRange", "(empty)"), count_member(sheet, "cells").value_or(0)));
    for (const nlohmann::json& table : array_member(sheet, "tables")) {
      write_line(fmt::format("    table {} {} ({})", text_or(table, "name", "?"),
                             text_or(table, "range", "?"), text_or(table, "style", "")));
    }
    for (const nlohmann::json& chart : array_member(sheet, "charts")) {
      // Indexing a const JSON object requires the key to exist, so contains() has to be tested
      // before the title is read.
      const bool titled = chart.is_object() && chart.contains("title") && chart["title"].is_string();
      // Copied as it stands, whatever its JSON type, with null for an absent member;
      // core::reply_text makes the text.
      const nlohmann::json series =
          chart.is_object() && chart.contains("series") ? chart["series"] : nlohmann::json(nullptr);
      write_line(
          fmt::format("    chart {}{} at {}, {} series", text_or(chart, "kind", "?"),
                      titled ? fmt::format(" \"{}\"", chart["title"].get<std::string>()) : std::string(),
                      text_or(chart, "at", "?"), core::reply_text(series)));
    }
    if (sheet.is_object() && sheet.contains("autofilter") && sheet["autofilter"].is_string()) {
      write_line("    filter " + sheet["autofilter"].get<std::string>());
    }
  }
  const nlohmann::json& names = array_member(doc, "names");
  if (!names.empty()) {
    write_line("names:");
    for (const nlohmann::json& name : names)
      write_line(fmt::format("  {} {}", text_or(name, "name", "?"), text_or(name, "refersTo", "")));
  }
}

}  // namespace

// The file operand has two uses: it is the path to open and the heading of the text listing when
// the document has no title.
core::Result<void> cli_info(Args args) {
  auto parsed = cli_parse_options(args, {}, kJson);
  if (!parsed) return parsed.failure();
  if (parsed->positionals.empty()) return missing("<file>");
  if (parsed->positionals.size() > 1) return unexpected(parsed->positionals[1]);
  const std::string& file = parsed->positionals[0];
  auto engine = cli_open_path(file);
  if (!engine) return engine.failure();
  auto doc = cli_run_command(*engine, "document.inspect", nlohmann::json::object());
  if (!doc) return doc.failure();
  if (has_flag(*parsed, "json")) {
    write_line(write_json_pretty(*doc));
  } else {
    print_inspection(*doc, file);
  }
  return {};
}

core::Result<void> cli_eval(Args args) {
  static constexpr std::string_view kValued[] = {"in", "sheet", "cell"};
  auto parsed = cli_parse_options(args, kValued, kJson);
  if (!parsed) return parsed.failure();
  if (parsed->positionals.empty()) return missing("<formula>");
  if (parsed->positionals.size() > 1) return unexpected(parsed->positionals[1]);
  // The engine without a file serves formulas that need no workbook. With --in it is replaced, and
  // the one test below then covers failures of either source.
  core::Result<engine::Engine> engine = blank_engine();
  if (auto in = last_option_value(*parsed, "in")) engine = cli_open_path(*in);
  if (!engine) return engine.failure();
  // Sheet activation precedes the evaluation because the formula's parameters carry no sheet name
  // of their own.
  if (auto activated = cli_activate_sheet(*engine, last_option_value(*parsed, "sheet")); !activated)
    return activated;
  const std::string& operand = parsed->positionals[0];
  // The equals sign is optional for the caller: both "1+2" and "=1+2" are evaluated as "=1+2".
  const std::string formula = operand.starts_with('=') ? operand : "=" + operand;
  // A formula that does not parse is the caller's mistake, not a #NAME? result.
  if (std::optional<std::string> syntax = calc::formula_text_syntax_error(formula))
    return core::fail(*syntax);
  nlohmann::json params = {{"formula", formula}};
  // The cell is passed on only when given, so the command can tell its absence from an empty text.
  if (auto cell = last_option_value(*parsed, "cell")) params["cell"] = *cell;
  auto value = cli_run_command(*engine, "formulas.evaluate", std::move(params));
  if (!value) return value.failure();
  write_line(has_flag(*parsed, "json") ? core::reply_text(*value) : value_text(*value));
  return {};
}

core::Result<void> cli_cat_command(Args args) {
  static constexpr std::string_view kValued[] = {"range", "sheet"};
  static constexpr std::string_view kFlags[] = {"formulas", "csv"};
  auto parsed = cli_parse_options(args, kValued, kFlags);
  if (!parsed) return parsed.failure();
  if (parsed->positionals.empty()) return missing("<file>");
  if (parsed->positionals.size() > 1) return unexpected(parsed->positionals[1]);
  auto engine = cli_open_path(parsed->positionals[0]);
  if (!engine) return engine.failure();
  return cli_cat(*engine, last_option_value(*parsed, "range"), last_option_value(*parsed, "sheet"),
                 has_flag(*parsed, "formulas"), has_flag(*parsed, "csv"));
}

// Reads the range twice with the same range and sheet: once plain, to learn which cells are
// numbers, and once formatted, for the texts to show. Both reads succeed before anything is
// printed. Row and column indices are used across the two replies, so neither may be filtered or
// reordered here.
core::Result<void> cli_cat(engine::Engine& engine, const std::optional<std::string>& range,
                           const std::optional<std::string>& sheet, bool formulas, bool csv) {
  nlohmann::json params = nlohmann::json::object();
  if (range) params["range"] = *range;
  if (sheet) params["sheet"] = *sheet;
  auto raw = cli_run_command(engine, "sheet.read", params);
  if (!raw) return raw.failure();
  // The same parameter object is extended, not rebuilt, which keeps both reads on the same cells.
  params["formatted"] = true;
  params["formulas"] = formulas;
  auto shown = cli_run_command(engine, "sheet.read", params);
  if (!shown) return shown.failure();

  std::vector<std::vector<std::string>> rows;
  for (const nlohmann::json& row : array_member(*shown, "values")) {
    std::vector<std::string>& texts = rows.emplace_back();
    // The empty row added above stays in place, so later rows keep the index they have in the raw
    // reply.
    if (!row.is_array()) continue;
    for (const nlohmann::json& value : row)
      texts.push_back(value.is_string() ? value.get<std::string>() : value_text(value));
  }
  // CSV keeps tabs and line feeds inside cells, as quoting preserves them, and needs no widths. It
  // therefore leaves before the table code alters the texts.
  if (csv) {
    for (const auto& texts : rows) {
      std::string line;
      for (size_t c = 0; c < texts.size(); ++c) {
        if (c != 0) line += ',';
        line += csv_escape(texts[c], ',');
      }
      write_line(std::move(line));
    }
    return {};
  }
  const nlohmann::json& raw_rows = array_member(*raw, "values");
  std::vector<size_t> widths;
  for (auto& texts : rows) {
    // Rows may differ in length, so the widths grow to the longest row seen; a new column starts
    // at 0.
    if (texts.size() > widths.size()) widths.resize(texts.size(), 0);
    for (size_t c = 0; c < texts.size(); ++c) {
      // A tab or line feed inside a cell would break the alignment, so each becomes one blank
      // before the width is measured.
      std::replace(texts[c].begin(), texts[c].end(), '\t', ' ');
      std::replace(texts[c].begin(), texts[c].end(), '\n', ' ');
      widths[c] = std::max(widths[c], display_char_count(texts[c]));
    }
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    std::string line;
    for (size_t c = 0; c < rows[r].size(); ++c) {
      if (c != 0) line += "  ";
      const std::string& text = rows[r][c];
      // Cannot go below zero, since widths[c] is the maximum over this very column, measured by
      // the same function on the same text.
      const size_t pad = widths[c] - display_char_count(text);
      // Numbers are padded on the left and all else on the right: with a width of 5, the number 42
      // prints as three blanks and "42". Formula listings align left throughout. The bounds tests
      // cover a raw reply that is shorter than the shown one.
      const bool numeric = !formulas && r < raw_rows.size() && raw_rows[r].is_array() &&
                           c < raw_rows[r].size() && raw_rows[r][c].is_number();
      if (numeric) line.append(pad, ' ');
      line += text;
      if (!numeric) line.append(pad, ' ');
    }
    // Padding of the last column would otherwise leave blanks at the end of the line. A row of
    // empty cells shrinks to an empty line but is still printed.
    while (!line.empty() && std::string_view(" \t\r\v\f").find(line.back()) != std::string_view::npos)
      line.pop_back();
    write_line(std::move(line));
  }
  return {};
}

core::Result<void> cli_commands(Args args) {
  static constexpr std::string_view kValued[] = {"search"};
  auto parsed = cli_parse_options(args, kValued, kJson);
  if (!parsed) return parsed.failure();
  // The --search option wins over a bare word; the word counts only when the option is absent.
  std::optional<std::string> search = last_option_value(*parsed, "search");
  if (!search && !parsed->positionals.empty()) search = parsed->positionals[0];
  engine::Engine engine = bare_engine();
  std::vector<engine::CommandInfo> entries = engine::list_command_infos(engine);
  if (search) entries = engine::filter_command_infos(std::move(entries), *search);

  if (has_flag(*parsed, "json")) {
    nlohmann::json list = nlohmann::json::array();
    for (const engine::CommandInfo& info : entries) list.push_back(engine::serialize_command_info(info));
    write_line(write_json_pretty(list));
    return {};
  }
  // The longest id sets the label column, so all entries must be measured before the first is
  // printed.
  size_t width = 0;
  for (const engine::CommandInfo& info : entries) width = std::max(width, display_char_count(info.id));
  for (const engine::CommandInfo& info : entries) {
    std::string label = info.label;
    // The ellipsis takes several bytes in UTF-8, hence the cut below by its size rather than by
    // one character.
    constexpr std::string_view kEllipsis = "\u2026";
    while (label.ends_with(kEllipsis)) label.resize(label.size() - kEllipsis.size());
    std::string line = info.id;
    line.append(width - display_char_count(info.id), ' ');
    line += "  ";
    line += label;
    if (!info.menu.empty()) line += fmt::format(" ({})", fmt::join(info.menu, " > "));
    if (info.shortcut) line += fmt::format(" [{}]", *info.shortcut);
    write_line(std::move(line));
    // Labels start at width + 2 and parameters two columns further in: with a longest id of 12, at
    // columns 14 and 16 counted from 0.
    write_line(std::string(width + 4, ' ') + info.params);
  }
  // The count stays off stdout, so piped output holds nothing but the entries.
  write_stderr_line(fmt::format("{} commands", entries.size()));
  return {};
}

core::Result<void> cli_functions(Args args) {
  static constexpr std::string_view kValued[] = {"search", "category"};
  auto parsed = cli_parse_options(args, kValued, kJson);
  if (!parsed) return parsed.failure();
  std::optional<std::string> search = last_option_value(*parsed, "search");
  if (!search && !parsed->positionals.empty()) search = parsed->positionals[0];
  nlohmann::json params = nlohmann::json::object();
  if (search) params["search"] = *search;
  if (auto category = last_option_value(*parsed, "category")) params["category"] = *category;
  engine::Engine engine = bare_engine();
  // Search and category are both handed to the command, which does the filtering; nothing is
  // filtered on this side.
  auto list = cli_run_command(engine, "formulas.functions", std::move(params));
  if (!list) return list.failure();
  if (has_flag(*parsed, "json")) {
    write_line(write_json_pretty(*list));
    return {};
  }
  size_t count = 0;
  if (list->is_array()) {
    for (const nlohmann::json& row : *list) {
      // The inner call is the fallback of the outer one: the signature, else the name, else "?".
      write_line(text_or(row, "signature", text_or(row, "name", "?")));
      write_line(fmt::format("    {}: {}", text_or(row, "category", ""), text_or(row, "description", "")));
    }
    count = list->size();
  }
  write_stderr_line(fmt::format("{} functions", count));
  return {};
}

}  // namespace cli
