/*
 * Creates the engines that subcommands work on and runs commands on them by id. Opening a file and
 * activating a sheet both go through cli_run_command, which turns engine errors into display text.
 * As a subcommand returns, KeptToExit takes its engine over.
 */
#include "cli_runner.h"

#include <charconv>
#include <new>
#include <vector>

#include "cli_output.h"
#include "core/ascii.h"
#include "engine/engine_error.h"
#include "engine/file/file_identity.h"
#include "engine/programmatic.h"
#include "model/workbook.h"

namespace cli {

namespace {

// The index a sheet text stands for: digits after at most one "+", within
// 64 bits.
std::optional<uint64_t> sheet_index_text(std::string_view text) {
  // "+3" gives 3, but "++3" keeps a plus sign and fails the digit test below.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  uint64_t index = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
  // A number too large for 64 bits, such as 18446744073709551616, gives no index, and the caller
  // then treats the text as a name.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return index;
}

bool has_sheet_named(const engine::Engine& engine, std::string_view name) {
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc || !doc->workbook) return false;
  for (const auto& sheet : doc->workbook->sheets)
    if (core::ascii_iequals(sheet->name, name)) return true;
  return false;
}

}  // namespace

core::Result<nlohmann::json> cli_run_command(engine::Engine& engine, std::string_view id,
                                             nlohmann::json params) {
  engine::CommandResult result = engine::engine_execute_programmatic(engine, id, std::move(params));
  if (!result) return core::fail(engine::engine_error_display(result.error()));
  // Other commands' warnings are not printed here; they stay in the result for the caller.
  if (id == "file.open" && result.value().is_object()) {
    const auto warnings = result.value().find("warnings");
    if (warnings != result.value().end() && warnings->is_array()) {
      for (const nlohmann::json& warning : *warnings)
        if (warning.is_string()) write_stderr_line("Warning: " + warning.get<std::string>());
    }
  }
  return std::move(result).value();
}

std::string console_save_error(const engine::EngineError& error, std::string_view path) {
  // Only OutputOccupied is reworded; its display text is rebuilt around `path` and the --overwrite
  // hint.
  if (error.kind != engine::EngineErrorKind::OutputOccupied) return engine::engine_error_display(error);
  return engine::engine_error_display(
      engine::changed_on_disk_error(path, "run again with --overwrite to replace it"));
}

engine::Engine bare_engine() { return engine::engine_new(); }

engine::Engine blank_engine() {
  engine::Engine engine = engine::engine_new();
  engine::create_blank_document(engine);
  return engine;
}

core::Result<engine::Engine> cli_open_path(std::string_view path) {
  engine::Engine engine = bare_engine();
  auto opened = cli_run_command(engine, "file.open", nlohmann::json{{"path", std::string(path)}});
  if (!opened) return opened.failure();
  return engine;
}

KeptToExit::~KeptToExit() {
  // Never destroyed, and reachable to the end, so no leak checker reports it.
  static auto* const kept = new std::vector<engine::Engine>();
  try {
    // engine_ refers to the caller's variable, which must still be alive here, so declare the
    // guard after the engine. That variable is left moved-from.
    kept->push_back(std::move(engine_));
  } catch (const std::bad_alloc&) {
    // Destroyed where it is, as it would have been.
  }
}

core::Result<void> cli_activate_sheet(engine::Engine& engine, const std::optional<std::string>& sheet) {
  if (!sheet) return {};
  nlohmann::json params = nlohmann::json::object();
  const std::optional<uint64_t> index = sheet_index_text(*sheet);
  // "2" is sent as the number 2 unless a sheet is named "2"; then, or without an active document,
  // it is sent as a string.
  if (index && engine.has_active_document() && !has_sheet_named(engine, *sheet)) {
    params["sheet"] = *index;
  } else {
    params["sheet"] = *sheet;
  }
  auto activated = cli_run_command(engine, "sheet.activate", std::move(params));
  if (!activated) return activated.failure();
  return {};
}

}  // namespace cli
