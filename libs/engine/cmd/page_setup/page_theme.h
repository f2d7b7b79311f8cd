#pragma once

// Document themes: the seven preset colour sets and the command that applies
// a preset, or twelve colours of the caller's, to the workbook.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

struct PageThemePreset {
  std::string_view name;
  std::array<uint32_t, 12> colors;  // lt1, dk1, lt2, dk2, accent1-6, hlink, folHlink
};

std::span<const PageThemePreset> page_theme_presets();

CommandResult cmd_page_layout_theme(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kPageLayoutTheme;
}  // namespace commands

}  // namespace engine
