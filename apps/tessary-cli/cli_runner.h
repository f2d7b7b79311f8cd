#pragma once

// The engines a subcommand works on, and every command it runs.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/result.h"
#include "engine/engine.h"
#include "engine/engine_error.h"

namespace cli {

// The command's result, or its error's display text. The warnings of a
// file.open go to standard error as "Warning: {}" lines.
core::Result<nlohmann::json> cli_run_command(engine::Engine& engine, std::string_view id,
                                             nlohmann::json params);

// A save's error as the console tells it: the refusal to replace a file
// changed since it was read names the option that replaces it anyway.
std::string console_save_error(const engine::EngineError& error, std::string_view path);

engine::Engine bare_engine();
engine::Engine blank_engine();
// A bare engine with the file opened and active, or file.open's error text.
core::Result<engine::Engine> cli_open_path(std::string_view path);

// Keeps a subcommand's engine, when the subcommand leaves, to the end of the
// program instead of destroying it: the program ends right after, and the
// operating system takes a large workbook's memory back at once, where
// freeing it cell by cell costs a tenth of a second.
class KeptToExit {
 public:
  explicit KeptToExit(engine::Engine& engine) : engine_(engine) {}
  ~KeptToExit();
  KeptToExit(const KeptToExit&) = delete;
  KeptToExit& operator=(const KeptToExit&) = delete;

 private:
  engine::Engine& engine_;
};

// Activates the sheet named by a --sheet option: a plain digit string (one
// optional "+") is a sheet index unless a sheet bears that name.
core::Result<void> cli_activate_sheet(engine::Engine& engine, const std::optional<std::string>& sheet);

}  // namespace cli
