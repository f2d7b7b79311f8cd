#pragma once

// file.new (a blank workbook or a sample) and file.properties (the six
// document property texts).

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

// {sample?}: a text names a sample to build and open under its title; any
// other value gives a blank workbook. Answers {index, title}.
CommandResult cmd_file_new(Engine& engine, const nlohmann::json& params);
// Each of title, subject, author, company, keywords, description that is a
// string replaces that property; answers all six afterwards.
CommandResult cmd_file_properties(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kFileNew;
extern const CommandDef kFileProperties;
}  // namespace commands

}  // namespace engine
