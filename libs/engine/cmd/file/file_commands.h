#pragma once

// The file family: opening, saving, encoding, exporting and closing
// documents, the calculation options and the window switch.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

CommandResult cmd_file_open(Engine& engine, const nlohmann::json& params);
CommandResult cmd_file_save(Engine& engine, const nlohmann::json& params);
CommandResult cmd_file_save_as(Engine& engine, const nlohmann::json& params);
CommandResult cmd_file_save_bytes(Engine& engine, const nlohmann::json& params);
CommandResult cmd_file_close(Engine& engine, const nlohmann::json& params);
CommandResult cmd_file_export_csv(Engine& engine, const nlohmann::json& params);
CommandResult cmd_file_export_html(Engine& engine, const nlohmann::json& params);
CommandResult cmd_file_options(Engine& engine, const nlohmann::json& params);
CommandResult cmd_window_activate(Engine& engine, const nlohmann::json& params);

// Base64 text as the file commands take it: a "data:...," prefix is skipped,
// white space and "=" are ignored; none when another character is outside
// the alphabet.
std::optional<std::string> base64_decode_text(std::string_view text);

// The message shown for an open's notices (the password notice left out):
// the first five, and a count of the rest; none when there are none.
std::optional<std::string> import_warning_message(std::span<const std::string> notices);

namespace commands {
extern const CommandDef kFileOpen;
extern const CommandDef kFileSave;
extern const CommandDef kFileSaveAs;
extern const CommandDef kFileSaveBytes;
extern const CommandDef kFileClose;
extern const CommandDef kFileExportCsv;
extern const CommandDef kFileExportHtml;
extern const CommandDef kFileOptions;
extern const CommandDef kWindowActivate;
}  // namespace commands

}  // namespace engine
