/*
 * Runs a list of commands on one engine, then saves and prints as asked. Each --cmd value or
 * script line is parsed into an id and JSON params, and the steps run in the order their options
 * were given. The first failure ends the run before --out or --print is reached. A script is
 * parsed whole before its first step runs, but steps of earlier options have been applied by then.
 */
#include "cli_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fmt/format.h>

#include "cli_args.h"
#include "cli_output.h"
#include "cli_runner.h"
#include "core/reply_text.h"
#include "core/value_json.h"
#include "engine/engine_error.h"
#include "engine/file/file_read.h"
#include "engine/programmatic.h"
#include "formula/char_class.h"

namespace cli {

namespace {

// A command line is at most as long as a message the MCP server reads.
constexpr size_t kMaxScriptLineBytes = 16'777'216;
constexpr std::string_view kScriptLineTooLarge = "message too large (16 MB max)";

// `label` tells where the step came from, "--cmd" or a place such as "setup.jsonl:3", and is used
// only in the message of a failed step.
struct RunStep {
  std::string id;
  nlohmann::json params;
  std::string label;
};

// `error` is written only on failure, so read it only after an empty return.
std::optional<nlohmann::json> parse_json(std::string_view text, std::string& error) {
  auto parsed = core::parse_json_text(text);
  if (!parsed) {
    error = parsed.error();
    return std::nullopt;
  }
  return std::move(parsed).value();
}

// Reads a file line by line, never holding more of one line than the limit.
class ScriptLines {
 public:
  // Takes over an open, non-null file and closes it in the destructor; a copy would close it
  // twice.
  explicit ScriptLines(std::FILE* file) : file_(file) {}
  ~ScriptLines() { std::fclose(file_); }
  ScriptLines(const ScriptLines&) = delete;
  ScriptLines& operator=(const ScriptLines&) = delete;

  // Stop reading after TooLarge: the rest of the long line is still unread, and another call would
  // return it as a line of its own.
  enum class Status { Line, End, TooLarge, Error };
  // The next line without its line feed; `ended` tells whether one ended it.
  Status next(std::string& line, bool& ended) {
    line.clear();
    ended = false;
    for (;;) {
      if (pos_ == len_) {
        len_ = std::fread(buffer_, 1, sizeof buffer_, file_);
        pos_ = 0;
        // fread gives 0 both at the end and on failure, and ferror tells them apart. The file
        // "a\nb" yields "a" with `ended` true, then "b" with `ended` false, then End.
        if (len_ == 0) {
          if (std::ferror(file_)) return Status::Error;
          return line.empty() ? Status::End : Status::Line;  // a last line without a line feed
        }
      }
      const char* start = buffer_ + pos_;
      // A line may span several reads. One of 70,000 bytes that starts a buffer adds 65,536 bytes,
      // finds no line feed, refills, and adds the other 4,464.
      const void* lf = std::memchr(start, '\n', len_ - pos_);
      const size_t take = lf ? size_t(static_cast<const char*>(lf) - start) : len_ - pos_;
      // One byte beyond the limit is left for a carriage return.
      if (line.size() + take > kMaxScriptLineBytes + 1) return Status::TooLarge;
      line.append(start, take);
      pos_ += take;
      if (lf) {
        // Steps over the line feed, which `take` left out, so the next call starts on the
        // following line.
        ++pos_;
        ended = true;
        return Status::Line;
      }
    }
  }

 private:
  std::FILE* file_;
  char buffer_[65536];
  // The bytes from pos_ up to len_ are read but not yet handed out; when the two are equal, next()
  // reads again.
  size_t pos_ = 0, len_ = 0;
};

core::Result<std::vector<RunStep>> script_steps(const std::string& path) {
  // The same checks, and messages, as for a workbook: a regular file only.
  engine::Outcome<std::string> checked = engine::read_file_head(path, 0);
  if (!checked) return core::fail(engine::engine_error_display(checked.error()));
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return core::fail(fmt::format("{}: {}", path, std::strerror(errno)));
  // From here on `lines` owns the file and closes it on every return.
  ScriptLines lines(file);
  std::vector<RunStep> steps;
  std::string text;
  bool ended = false;
  // Blank and comment lines are counted too, so the number in a label or message is the line's
  // real place in the script.
  for (size_t number = 1;; ++number) {
    const ScriptLines::Status status = lines.next(text, ended);
    if (status == ScriptLines::Status::End) break;
    if (status == ScriptLines::Status::Error)
      return core::fail(fmt::format("{}: {}", path, std::strerror(errno)));
    if (status == ScriptLines::Status::TooLarge)
      return core::fail(fmt::format("{}:{}: {}", path, number, kScriptLineTooLarge));
    if (formula::first_invalid_utf8(text))
      return core::fail(fmt::format("{}: the file is not valid UTF-8", path));
    std::string_view line = text;
    // Drops the carriage return of a CRLF ending, the one byte next() allows beyond the limit.
    if (ended && line.ends_with('\r')) line.remove_suffix(1);
    auto parsed = cli_parse_command_line(line);
    if (!parsed) return core::fail(fmt::format("{}:{}: {}", path, number, parsed.error()));
    // The result wraps an optional: a bad line has already returned as a failure, and an empty
    // optional is a blank or comment line that adds no step.
    if (*parsed)
      steps.push_back(
          {std::move((*parsed)->id), std::move((*parsed)->params), fmt::format("{}:{}", path, number)});
    if (!ended) break;
  }
  return steps;
}

core::Result<engine::Engine> run_engine(const ParsedArgs& parsed) {
  const std::optional<std::string> in = last_option_value(parsed, "in");
  const std::optional<std::string> sample = last_option_value(parsed, "sample");
  if (in && sample) return core::fail("give --in or --sample, not both");
  if (in) return cli_open_path(*in);
  if (sample) {
    engine::Engine engine = bare_engine();
    // file.new runs on a bare engine because blank_engine() would already hold a blank document.
    auto made = cli_run_command(engine, "file.new", nlohmann::json{{"sample", *sample}});
    if (!made) return made.failure();
    return engine;
  }
  // With neither option the steps start from a blank document.
  return blank_engine();
}

}  // namespace

core::Result<std::optional<TextCommand>> cli_parse_command_line(std::string_view line) {
  // Trimming comes before the size check, so surrounding space does not count towards the limit.
  line = formula::trim_unicode_space(line);
  if (line.size() > kMaxScriptLineBytes) return core::fail(std::string(kScriptLineTooLarge));
  // Comment marks count only at the start of the line; later in it they are parsed as part of the
  // command.
  if (line.empty() || line.starts_with('#') || line.starts_with("//")) return std::optional<TextCommand>();
  std::string error;
  if (line.starts_with('{')) {
    std::optional<nlohmann::json> object = parse_json(line, error);
    if (!object) return core::fail("bad JSON: " + error);
    const nlohmann::json* name = nullptr;
    if (object->is_object()) {
      // `command` wins over `id`: {"command":"a","id":"b"} runs "a". A `command` that is not a
      // string fails even when `id` is one.
      const auto command = object->find("command");
      const auto id = object->find("id");
      if (command != object->end()) {
        name = &*command;
      } else if (id != object->end()) {
        name = &*id;
      }
    }
    if (!name || !name->is_string()) return core::fail("JSON command needs a `command` field");
    // `name` is set only for an object, so this lookup never meets another JSON type. Missing
    // params become {}, while given ones pass on whatever their type.
    const auto params = object->find("params");
    return std::optional<TextCommand>(
        TextCommand{name->get<std::string>(), params != object->end() ? *params : nlohmann::json::object()});
  }
  // Cuts at the first separator only, so `x={"f":"=A1"}` gives the id `x`, and the equals sign
  // inside the JSON stays.
  const size_t separator = line.find_first_of("= \t");
  if (separator == std::string_view::npos)
    return std::optional<TextCommand>(TextCommand{std::string(line), nlohmann::json::object()});
  const std::string id(line.substr(0, separator));
  const std::string_view rest = formula::trim_unicode_space(line.substr(separator + 1));
  if (rest.empty()) return std::optional<TextCommand>(TextCommand{id, nlohmann::json::object()});
  std::optional<nlohmann::json> params = parse_json(rest, error);
  if (!params) return core::fail(fmt::format("{}: bad JSON params: {}", id, error));
  return std::optional<TextCommand>(TextCommand{id, std::move(*params)});
}

core::Result<void> cli_run(Args args) {
  static constexpr std::string_view kValued[] = {"in", "sample", "cmd", "script", "out", "print", "sheet"};
  static constexpr std::string_view kFlags[] = {"quiet", "csv", "formulas", "overwrite"};
  auto parsed = cli_parse_options(args, kValued, kFlags);
  if (!parsed) return parsed.failure();
  if (!parsed->positionals.empty())
    return core::fail(fmt::format("unexpected argument `{}`", parsed->positionals[0]));
  auto engine = run_engine(*parsed);
  if (!engine) return engine.failure();
  const KeptToExit kept(*engine);
  const bool quiet = has_flag(*parsed, "quiet");

  // Counts across all options: after two --cmd options, the first command of a script is step 3.
  size_t counter = 0;
  // Relies on `options` keeping command-line order, which lets --cmd and --script be mixed. Other
  // option names leave `steps` empty.
  for (const auto& [name, value] : parsed->options) {
    std::vector<RunStep> steps;
    if (name == "cmd") {
      auto command = cli_parse_command_line(value);
      if (!command) return command.failure();
      if (*command) steps.push_back({std::move((*command)->id), std::move((*command)->params), "--cmd"});
    } else if (name == "script") {
      auto read = script_steps(value);
      if (!read) return read.failure();
      steps = std::move(read).value();
    }
    for (RunStep& step : steps) {
      ++counter;
      // Only the params are moved; the id is still needed for the error text and the reply line.
      auto result = cli_run_command(*engine, step.id, std::move(step.params));
      if (!result)
        return core::fail(fmt::format("step {} ({}, {}): {}", counter, step.label, step.id, result.error()));
      if (quiet || result->is_null()) continue;
      nlohmann::json line = {{"command", step.id}, {"result", std::move(result).value()}};
      // Written step by step, so the results of earlier steps are already out when a later one
      // fails.
      write_stdout(core::reply_text(line) + "\n");
    }
  }

  if (const std::optional<std::string> out = last_option_value(*parsed, "out")) {
    // The input file changed by another program meanwhile is replaced only when asked.
    nlohmann::json save{{"path", *out}};
    if (has_flag(*parsed, "overwrite")) save["overwrite"] = true;
    // Called directly, not through cli_run_command, which would reduce the error to text;
    // console_save_error needs its kind.
    engine::CommandResult result = engine::engine_execute_programmatic(*engine, "file.save", std::move(save));
    if (!result) return core::fail(console_save_error(result.error(), *out));
    const nlohmann::json& saved = result.value();
    const nlohmann::json bytes =
        saved.is_object() && saved.contains("bytes") ? saved["bytes"] : nlohmann::json();
    // What the file could not carry is told as `convert` tells it.
    if (saved.is_object() && saved.contains("warnings") && saved["warnings"].is_array()) {
      for (const nlohmann::json& warning : saved["warnings"])
        if (warning.is_string()) write_stderr_line("Warning: " + warning.get<std::string>());
    }
    if (saved.is_object() && saved.contains("notice") && saved["notice"].is_string())
      write_stderr_line("Warning: " + saved["notice"].get<std::string>());
    write_stderr_line(fmt::format("wrote {} ({} bytes)", *out, core::reply_text(bytes)));
  }
  const std::optional<std::string> sheet = last_option_value(*parsed, "sheet");
  // Printing comes after all steps and the save. Each --print prints in turn, even under --quiet,
  // while the last --sheet applies to them all.
  for (const auto& [name, value] : parsed->options) {
    if (name != "print") continue;
    // No value and "used" both pass no range to cli_cat.
    const std::optional<std::string> range =
        value.empty() || value == "used" ? std::nullopt : std::optional(value);
    if (auto printed =
            cli_cat(*engine, range, sheet, has_flag(*parsed, "formulas"), has_flag(*parsed, "csv"));
        !printed)
      return printed;
  }
  return {};
}

}  // namespace cli
